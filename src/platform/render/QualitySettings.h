#pragma once
// Graphics quality: six presets from the lowest (index 0) to the best (index 5), and the
// individual settings a preset is made of. The renderer reads the current values when it sets
// up a frame; the game chooses a preset from the player's setting and may then adjust single
// settings to the frame rate it achieves.
//
// Process-wide state, main thread only. Setting a single value leaves qualityLevel() as it was:
// it names the preset last applied, not a summary of the current values.
#include <array>
#include <string_view>

#include "platform/core/Enums.h"

namespace platform {

enum class ShadowQuality { Disable, HardOnly, All };
enum class ShadowResolution { Low, Medium, High, VeryHigh };
// Enable: only textures that ask for anisotropic filtering get it; ForceEnable: every texture.
enum class AnisotropicFiltering { Disable, Enable, ForceEnable };

template <>
struct EnumNames<ShadowQuality> {
    static constexpr std::array<std::string_view, 3> names{"Disable", "HardOnly", "All"};
};
template <>
struct EnumNames<ShadowResolution> {
    static constexpr std::array<std::string_view, 4> names{"Low", "Medium", "High", "VeryHigh"};
};
template <>
struct EnumNames<AnisotropicFiltering> {
    static constexpr std::array<std::string_view, 3> names{"Disable", "Enable", "ForceEnable"};
};

class QualitySettings {
public:
    static constexpr int levelCount = 6;
    // The preset the game starts with, before any setting is applied: the medium one.
    static constexpr int launchLevel = 2;

    // Applies every value of a preset. An index outside 0..levelCount-1 is refused with a log
    // line and nothing changes.
    static void setQualityLevel(int index);
    static int qualityLevel();
    // "VeryLow" .. "Best"; empty for an index that names no preset.
    static std::string_view levelName(int index);

    static ShadowQuality shadows();
    static void setShadows(ShadowQuality quality);
    static ShadowResolution shadowResolution();
    static void setShadowResolution(ShadowResolution resolution);
    static AnisotropicFiltering anisotropicFiltering();
    static void setAnisotropicFiltering(AnisotropicFiltering mode);
    // Multisample count: 0 (off), 2, 4 or 8. Any other count is refused with a log line and the
    // old value kept, since a driver would silently pick something else.
    static int antiAliasing();
    static void setAntiAliasing(int samples);
    // Edge smoothing as one pass over the finished 3D picture: the presets without
    // multisampling take it instead, since a software renderer cannot afford multisampling.
    static bool postAntiAliasing();
    static void setPostAntiAliasing(bool on);
    // Lighting worked out for every pixel (highlights, the sky's reflection as each pixel sees
    // it) or at the corners of the surfaces and blended across them, which a software renderer
    // draws in a fraction of the time. The sea is lit per pixel either way.
    static bool pixelLighting();
    static void setPixelLighting(bool on);
    // Multiplies the far clipping distance of every camera (1 draws as far as the scene asks).
    static float viewDistanceScale();
    // The share of the window's width and height the 3D picture is drawn at before it is scaled
    // up to the window (the interface is always drawn at full size). 1 draws it at full size.
    // Values outside kMinRenderScale..1 are refused with a log line and the old value kept.
    static constexpr float kMinRenderScale = 0.25f;
    static float renderScale();
    static void setRenderScale(float scale);
    // A preset's own render scale, which the automatic level lowers from; 1 for an index that
    // names no preset.
    static float levelRenderScale(int index);

    // Back to the launch preset, as a new process starts.
    static void resetForTests();
};

}  // namespace platform
