/*
 * Turns frame times into an optional on-screen rate, an analytics event and a graphics level. Each
 * measured drawing pass feeds a running average and a window of frames and seconds, both shared by
 * all instances. The timed sendAnalytics() reads them, passes the window's mean to AdaptiveLevel
 * and clears them. AdaptiveLevel compares consecutive windows, so next() must be called once per
 * window, in order.
 */
#include "progress/PerformanceUtilScript.h"

#include <algorithm>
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

// Bounds belong to the upper bin: exactly 25 is reported as "FPS 25-30".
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

// These bounds repeat the limits in modeFor; the two must change together, or a level picked there
// could be dropped at the next report.
float AdaptiveLevel::lowerBound(Mode mode) {
    switch (mode) {
        case Mode::NORMAL: return 25.0f;
        case Mode::HIGH: return 35.0f;
        case Mode::BEST: return 40.0f;
        default: return 0.0f;
    }
}

AdaptiveLevel::Mode AdaptiveLevel::next(Mode current, float meanFps) {
    const int level = static_cast<int>(current);
    const int last = static_cast<int>(_lastMode);
    // The windows either side of a one-level change tell what the upper of the two costs.
    if (_lastMean > 0.0f && meanFps > 0.0f && last >= 1 && level >= 1) {
        // Means of 60 before a step up and 48 after it give 60 / 48 = 1.25, stored under the lower
        // level. The floor of 1 keeps a scene that became lighter meanwhile from making the higher
        // level look cheaper.
        if (level == last + 1) _stepCost[last] = std::max(1.0f, _lastMean / meanFps);
        if (level == last - 1) _stepCost[level] = std::max(1.0f, meanFps / _lastMean);
    }
    // Remembered before the early returns below, so the next window has something to compare with.
    _lastMode = current;
    _lastMean = meanFps;
    // No level applied yet (or a stored NONE): take the band the rate lies in.
    if (level < 1 || level > 4) return PerformanceUtilScript::modeFor(meanFps);
    // The cost of the change was already learnt above; the level now rests for one window.
    if (_justChanged) {
        _justChanged = false;
        return current;
    }
    int chosen = level;
    // LOW has the bound 0, which a mean cannot fall below, so there is no step down from it.
    if (meanFps < lowerBound(current)) {
        chosen = level - 1;
    } else if (level < 4) {
        const float cost = _stepCost[level] > 0.0f ? _stepCost[level] : kAssumedStepCost;
        // For a bound of 40 and the assumed cost 1.25, a mean of 50 gives 40 and steps up, while
        // 49 gives 39.2 and stays.
        if (meanFps / cost >= lowerBound(static_cast<Mode>(level + 1))) chosen = level + 1;
    }
    _justChanged = chosen != level;
    return static_cast<Mode>(chosen);
}

void PerformanceUtilScript::awake() {
    // Saved before the command line can overwrite showGUI, because start() must know whether the
    // designer asked for the box.
    designerShowGUI_ = showGUI;
    showGUI = showGUI || DiagnosticsDisplay::forced;
}

void PerformanceUtilScript::start() {
    // The command line asks for the frame rate once: where the scene has a counter of its own
    // (which it switches on), this box would be a second one beside it.
    if (showGUI && DiagnosticsDisplay::forced && !designerShowGUI_ && platform::findObjectOfType<FPS>(false)) {
        showGUI = false;
    }
    // The name must match the operation registered in reflect().
    invoke("sendAnalytics", 5.0f);
    invokeRepeating("sendAnalytics", 15.0f, 10.0f);
    if (adaptiveQuality) QualityManager::setQualitySettings();
}

void PerformanceUtilScript::onGUI() {
    const float frame = platform::Time::unscaledDeltaTime();
    // A frame time of zero would make the division below fail, so such a pass is skipped.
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
    sample(frame);
}

void PerformanceUtilScript::sample(float frameSeconds) {
    const float rate = 1.0f / frameSeconds;
    // Rates of 60, 30 and 30 give 60, then 45, then 37.5.
    avgFPS = avgFPS == 0.0f ? rate : (avgFPS + rate) * 0.5f;
    // Frames and time are summed apart so that long frames count by their length: nine frames of
    // 0.01 s and one of 0.11 s make 10 / 0.2 = 50 a second.
    ++windowFrames;
    windowSeconds += frameSeconds;
}

void PerformanceUtilScript::refreshLabel(float rate) {
    // Two decimals, and no zero before the point below 1, as the "#.00" pattern writes it.
    char digits[32];
    const int n = std::snprintf(digits, sizeof digits, "%.2f", static_cast<double>(rate));
    // 0.50 is shown as ".50", and 59.94 stays whole.
    const char* shown = n > 1 && digits[0] == '0' ? digits + 1 : digits;
    // Assigning into the kept string reuses its storage.
    FPSstring.assign("FPS: ");
    FPSstring.append(shown);
    FPSupdateTime = platform::Time::time() + kLabelRefreshSeconds;
}

void PerformanceUtilScript::sendAnalytics() {
    // Without a sample there is no rate to report, and the level stays as it is.
    if (avgFPS == 0.0f) return;
    NativeController::trackEvent(fpsBin(avgFPS));
    if (adaptiveQuality && windowSeconds > 0.0) {
        const auto mean = static_cast<float>(static_cast<double>(windowFrames) / windowSeconds);
        QualityManager::setQualitySettings(adaptive.next(QualityManager::currentMode(), mean));
    }
    // Cleared even when adaptiveQuality is off, so each report covers only its own stretch.
    avgFPS = 0.0f;
    windowFrames = 0;
    windowSeconds = 0.0;
}

void PerformanceUtilScript::resetForTests() {
    avgFPS = 0.0f;
    windowFrames = 0;
    windowSeconds = 0.0;
    adaptive.reset();
    adaptiveQuality = true;
}

void PerformanceUtilScript::reflect(platform::ClassBuilder<PerformanceUtilScript>& b) {
    b.field("showGUI", &PerformanceUtilScript::showGUI);
    b.operation("sendAnalytics", &PerformanceUtilScript::sendAnalytics);
}
