#include "platform/render/QualitySettings.h"

#include <string>

#include "platform/diagnostics/Log.h"

namespace platform {

namespace {

struct Preset {
    std::string_view name;
    ShadowQuality shadows;
    ShadowResolution shadowResolution;
    AnisotropicFiltering anisotropicFiltering;
    int antiAliasing;
    bool postAntiAliasing;
    bool pixelLighting;
    float viewDistanceScale;
    float renderScale;
};

// Each step up costs more than the one below and looks no worse, so that the game can move one
// step at a time when the frame rate asks for it. The low presets mostly save fill rate
// (shadows, filtering, and a 3D picture drawn smaller and scaled up, since a software renderer
// pays for every pixel); only the lowest two also draw less far, since the islands are large.
// The multisampled presets are for real GPUs and draw at full size; the others smooth their
// edges in one pass over the picture instead, and draw it a few lines smaller to pay for it
// (the pass costs a software renderer about a tenth of a frame; a smoothed picture at 0.57 of
// the window looks better than a stair-stepped one at 0.6). The presets without multisampling
// light the surfaces at their corners rather than per pixel: the shading is most of what a
// software renderer spends on a frame. The lowest two draw the picture smaller still (0.4 and
// 0.45 of the window), which costs them detail but not the look of the scene. Medium draws at
// half the window's width and height: its shadows and full view distance already cost it twice
// what the lowest presets spend, and each pixel of its picture costs a software renderer about
// as much again as the rest of the frame does per pixel of the window.
constexpr std::array<Preset, QualitySettings::levelCount> presets{{
    {"VeryLow", ShadowQuality::Disable, ShadowResolution::Low, AnisotropicFiltering::Disable, 0, true, false, 0.4f, 0.4f},
    {"Low", ShadowQuality::Disable, ShadowResolution::Low, AnisotropicFiltering::Disable, 0, true, false, 0.7f, 0.45f},
    {"Medium", ShadowQuality::HardOnly, ShadowResolution::Low, AnisotropicFiltering::Enable, 0, true, false, 1.0f, 0.5f},
    {"MediumHigh", ShadowQuality::HardOnly, ShadowResolution::Medium, AnisotropicFiltering::Enable, 2, false, true, 1.0f, 1.0f},
    {"High", ShadowQuality::All, ShadowResolution::Medium, AnisotropicFiltering::Enable, 2, false, true, 1.0f, 1.0f},
    {"Best", ShadowQuality::All, ShadowResolution::High, AnisotropicFiltering::ForceEnable, 4, false, true, 1.0f, 1.0f},
}};

struct State {
    int level = QualitySettings::launchLevel;
    ShadowQuality shadows = presets[QualitySettings::launchLevel].shadows;
    ShadowResolution shadowResolution = presets[QualitySettings::launchLevel].shadowResolution;
    AnisotropicFiltering anisotropicFiltering = presets[QualitySettings::launchLevel].anisotropicFiltering;
    int antiAliasing = presets[QualitySettings::launchLevel].antiAliasing;
    bool postAntiAliasing = presets[QualitySettings::launchLevel].postAntiAliasing;
    bool pixelLighting = presets[QualitySettings::launchLevel].pixelLighting;
    float viewDistanceScale = presets[QualitySettings::launchLevel].viewDistanceScale;
    float renderScale = presets[QualitySettings::launchLevel].renderScale;
};

State state;

}  // namespace

void QualitySettings::setQualityLevel(int index) {
    if (index < 0 || index >= levelCount) {
        Log::warning("QualitySettings: no quality preset " + std::to_string(index) + " (0.." +
                     std::to_string(levelCount - 1) + "); the current settings are kept");
        return;
    }
    const Preset& p = presets[static_cast<size_t>(index)];
    state.level = index;
    state.shadows = p.shadows;
    state.shadowResolution = p.shadowResolution;
    state.anisotropicFiltering = p.anisotropicFiltering;
    state.antiAliasing = p.antiAliasing;
    state.postAntiAliasing = p.postAntiAliasing;
    state.pixelLighting = p.pixelLighting;
    state.viewDistanceScale = p.viewDistanceScale;
    state.renderScale = p.renderScale;
}

int QualitySettings::qualityLevel() { return state.level; }

std::string_view QualitySettings::levelName(int index) {
    return index >= 0 && index < levelCount ? presets[static_cast<size_t>(index)].name : std::string_view{};
}

ShadowQuality QualitySettings::shadows() { return state.shadows; }
void QualitySettings::setShadows(ShadowQuality quality) { state.shadows = quality; }
ShadowResolution QualitySettings::shadowResolution() { return state.shadowResolution; }
void QualitySettings::setShadowResolution(ShadowResolution resolution) { state.shadowResolution = resolution; }
AnisotropicFiltering QualitySettings::anisotropicFiltering() { return state.anisotropicFiltering; }
void QualitySettings::setAnisotropicFiltering(AnisotropicFiltering mode) { state.anisotropicFiltering = mode; }
int QualitySettings::antiAliasing() { return state.antiAliasing; }

void QualitySettings::setAntiAliasing(int samples) {
    if (samples != 0 && samples != 2 && samples != 4 && samples != 8) {
        Log::warning("QualitySettings: anti-aliasing takes 0, 2, 4 or 8 samples, not " + std::to_string(samples) +
                     "; kept at " + std::to_string(state.antiAliasing));
        return;
    }
    state.antiAliasing = samples;
}

bool QualitySettings::postAntiAliasing() { return state.postAntiAliasing; }
void QualitySettings::setPostAntiAliasing(bool on) { state.postAntiAliasing = on; }

bool QualitySettings::pixelLighting() { return state.pixelLighting; }
void QualitySettings::setPixelLighting(bool on) { state.pixelLighting = on; }

float QualitySettings::viewDistanceScale() { return state.viewDistanceScale; }
float QualitySettings::renderScale() { return state.renderScale; }

void QualitySettings::setRenderScale(float scale) {
    // Written as a negation so that NaN is refused too.
    if (!(scale >= kMinRenderScale && scale <= 1.0f)) {
        Log::warning("QualitySettings: the render scale takes " + std::to_string(kMinRenderScale) + " to 1, not " +
                     std::to_string(scale) + "; kept at " + std::to_string(state.renderScale));
        return;
    }
    state.renderScale = scale;
}

float QualitySettings::levelRenderScale(int index) {
    return index >= 0 && index < levelCount ? presets[static_cast<size_t>(index)].renderScale : 1.0f;
}

void QualitySettings::resetForTests() { state = State{}; }

}  // namespace platform
