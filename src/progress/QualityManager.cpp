#include "progress/QualityManager.h"

#include <algorithm>
#include <string>

#include "common/StoredKeys.h"
#include "platform/diagnostics/Log.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "services/NativeController.h"

using platform::AnisotropicFiltering;
using platform::QualitySettings;
using platform::ShadowQuality;

QualityManager::QualityMode QualityManager::currentMode() {
    const std::string stored =
        platform::PlayerPrefs::getString(StoredKeys::qualityManagerQualitymode, platform::enumName(defaultMode));
    if (const auto mode = platform::parseEnum<QualityMode>(stored)) return *mode;
    platform::Log::warning("stored \"" + std::string(StoredKeys::qualityManagerQualitymode) + "\" holds \"" + stored +
                           "\", which is no quality level; " + std::string(platform::enumName(defaultMode)) +
                           " is used");
    return defaultMode;
}

void QualityManager::setCurrentMode(QualityMode mode) {
    _currentMode = mode;
    platform::PlayerPrefs::setString(StoredKeys::qualityManagerQualitymode, platform::enumName(mode));
}

void QualityManager::setQualitySettings() {
    const QualityMode mode = currentMode();
    NativeController::trackEvent("quality " + std::string(platform::enumName(mode)));
    setQualitySettings(mode);
}

float QualityManager::renderScaleShare(QualityMode mode) {
    // Every automatic level gives up multisampling, so the picture pass smooths the edges in its
    // place; a multisampled preset would otherwise come out stair-stepped.
    if (mode != QualityMode::NONE) QualitySettings::setPostAntiAliasing(true);
    switch (mode) {
        case QualityMode::LOW: return 0.7f;
        case QualityMode::NORMAL: return 0.85f;
        case QualityMode::NONE:
        case QualityMode::HIGH:
        case QualityMode::BEST: return 1.0f;
    }
    return 1.0f;
}

void QualityManager::setQualitySettings(QualityMode mode) {
    if (mode == _currentMode) return;
    if (platform::enumName(mode).empty()) {
        platform::Log::warning("QualityManager: no quality level " + std::to_string(static_cast<int>(mode)) +
                               "; nothing changed");
        return;
    }
    // Anti-aliasing is never worth its cost on the phones this level adapts to; shadows only
    // at the top, where they are affordable. Below HIGH the 3D picture is first drawn smaller
    // than the preset draws it, which costs no detail, before LOW also gives up filtering.
    if (mode != QualityMode::NONE) {
        const float presetScale = QualitySettings::levelRenderScale(QualitySettings::qualityLevel());
        QualitySettings::setRenderScale(std::max(QualitySettings::kMinRenderScale, presetScale * renderScaleShare(mode)));
    }
    switch (mode) {
        case QualityMode::LOW:
            QualitySettings::setAntiAliasing(0);
            QualitySettings::setShadows(ShadowQuality::Disable);
            QualitySettings::setAnisotropicFiltering(AnisotropicFiltering::Enable);
            break;
        case QualityMode::NORMAL:
        case QualityMode::HIGH:
            QualitySettings::setAntiAliasing(0);
            QualitySettings::setShadows(ShadowQuality::Disable);
            QualitySettings::setAnisotropicFiltering(AnisotropicFiltering::ForceEnable);
            break;
        case QualityMode::BEST:
            QualitySettings::setAntiAliasing(0);
            QualitySettings::setShadows(ShadowQuality::HardOnly);
            QualitySettings::setShadowResolution(platform::ShadowResolution::Medium);
            QualitySettings::setAnisotropicFiltering(AnisotropicFiltering::ForceEnable);
            break;
        case QualityMode::NONE:
            break;
    }
    setCurrentMode(mode);
}

void QualityManager::resetForTests() { _currentMode = QualityMode::NONE; }
