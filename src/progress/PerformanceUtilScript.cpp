#include "progress/PerformanceUtilScript.h"

#include <cstdio>

#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/gui/Gui.h"
#include "platform/gui/Layout.h"
#include "services/DiagnosticsDisplay.h"
#include "services/FPS.h"
#include "services/NativeController.h"

namespace {

constexpr float kLabelRefreshSeconds = 0.5f;
constexpr platform::Color kBox{0.0f, 0.0f, 0.0f, 0.55f};
constexpr platform::Color kLabel{1.0f, 1.0f, 1.0f, 1.0f};

}  // namespace

std::string_view PerformanceUtilScript::fpsBin(float averageFps) {
    if (averageFps < 25.0f) return "FPS 0-25";
    if (averageFps < 30.0f) return "FPS 25-30";
    if (averageFps < 35.0f) return "FPS 30-35";
    if (averageFps < 40.0f) return "FPS 35-40";
    return "FPS 40+";
}

QualityManager::QualityMode PerformanceUtilScript::modeFor(float averageFps) {
    using Mode = QualityManager::QualityMode;
    if (averageFps < 25.0f) return Mode::LOW;
    if (averageFps < 35.0f) return Mode::NORMAL;
    if (averageFps < 40.0f) return Mode::HIGH;
    return Mode::BEST;
}

void PerformanceUtilScript::awake() {
    designerShowGUI_ = showGUI;
    showGUI = showGUI || DiagnosticsDisplay::forced;
}

void PerformanceUtilScript::start() {
    // The command line asks for the frame rate once: where the scene has a counter of its own
    // (which it switches on), this box would be a second one beside it.
    if (showGUI && DiagnosticsDisplay::forced && !designerShowGUI_ && platform::findObjectOfType<FPS>(false)) {
        showGUI = false;
    }
    invoke("sendAnalytics", 5.0f);
    invokeRepeating("sendAnalytics", 15.0f, 10.0f);
    QualityManager::setQualitySettings();
}

void PerformanceUtilScript::onGUI() {
    const float frame = platform::Time::unscaledDeltaTime();
    if (platform::Time::timeScale() != 1.0f || frame <= 0.0f) return;
    const float rate = 1.0f / frame;
    if (showGUI) {
        if (platform::Time::time() > FPSupdateTime) refreshLabel(rate);
        const float width = static_cast<float>(platform::Screen::width());
        const float height = static_cast<float>(platform::Screen::height());
        const platform::GuiRect box{width * 0.5f - 40.0f, height - 20.0f, 180.0f, 20.0f};
        platform::Gui::rect(box, kBox, 4.0f);
        platform::Gui::label(box, FPSstring, kLabel, 16.0f);
    }
    sample(rate);
}

void PerformanceUtilScript::sample(float rate) { avgFPS = avgFPS == 0.0f ? rate : (avgFPS + rate) * 0.5f; }

void PerformanceUtilScript::refreshLabel(float rate) {
    // Two decimals, and no zero before the point below 1, as the "#.00" pattern writes it.
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(rate));
    const char* shown = n > 1 && digits[0] == '0' ? digits + 1 : digits;
    // Assigning into the kept string reuses its storage.
    FPSstring.assign("FPS: ");
    FPSstring.append(shown);
    FPSupdateTime = platform::Time::time() + kLabelRefreshSeconds;
}

void PerformanceUtilScript::sendAnalytics() {
    if (avgFPS == 0.0f) return;
    NativeController::trackEvent(fpsBin(avgFPS));
    QualityManager::setQualitySettings(modeFor(avgFPS));
    avgFPS = 0.0f;
}

void PerformanceUtilScript::reflect(platform::ClassBuilder<PerformanceUtilScript>& b) {
    b.field("showGUI", &PerformanceUtilScript::showGUI);
    b.operation("sendAnalytics", &PerformanceUtilScript::sendAnalytics);
}
