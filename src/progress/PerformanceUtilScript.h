#pragma once
// Measures the frame rate while the game runs, reports it in coarse bins to analytics, and
// adapts the automatic graphics level to what the device achieves: every 10 s (the first report
// after 5 s, the repeating ones from 15 s). Optionally draws the frame rate in a small box at the
// bottom of the screen; --show-fps draws it only in a scene without a frame-rate counter (FPS) of
// its own, so that one rate is shown.
//
// The analytics bin comes from the running average in which each sample weighs one half, as the
// dashboards have always been fed. The level does not: that average is mostly the last few frames,
// so one slow frame before a report flipped the level every 10 s in flight. The level follows
// AdaptiveLevel, which reads the mean over the whole window and settles.
//
// Samples are taken on each drawing pass while the time scale is exactly 1, so a paused or
// slowed game measures nothing and a report after a fully paused stretch changes nothing.
//
// Designer fields: showGUI. Main thread only; a pass allocates nothing.
#include <string>
#include <string_view>

#include "platform/core/Component.h"
#include "progress/QualityManager.h"

namespace platform {
template <class T>
class ClassBuilder;
}

// Chooses the automatic level from the mean frame rate of each report window. It moves one level
// at a time; it goes down when the mean falls below the band of the current level, and up only
// when the mean, less what the next level is expected to cost, still lies inside the next level's
// band. That cost is learnt from the windows either side of each change (until then the next
// level is assumed to take kAssumedStepCost times as long a frame). The window right after a
// change only measures, so a steady scene never changes level at two reports in a row, and once a
// step up has failed the learnt cost keeps it from being tried again at the same frame rate.
class AdaptiveLevel {
public:
    using Mode = QualityManager::QualityMode;
    static constexpr float kAssumedStepCost = 1.25f;

    // The level to apply after a window at `current` whose mean frame rate was `meanFps`.
    Mode next(Mode current, float meanFps);
    // The lowest mean frame rate a level is kept at.
    static float lowerBound(Mode mode);
    // Forget what was learnt, as a new process starts.
    void reset() { *this = AdaptiveLevel{}; }

private:
    // Frame-time ratio of level i + 1 over level i; 0 while unknown.
    float _stepCost[5]{};
    Mode _lastMode = Mode::NONE;
    float _lastMean = 0.0f;
    bool _justChanged = false;
};

class PerformanceUtilScript : public platform::Component {
public:

    bool showGUI = false;
    // False holds the graphics preset as chosen: reports still go to analytics, but no automatic
    // level is applied, neither the stored one at start nor a new one. Benchmarks that time a
    // named preset need this.
    static inline bool adaptiveQuality = true;
    // Running average since the last report, each new sample weighing one half; 0 means no
    // sample. Carried across scenes until the next report resets it.
    static inline float avgFPS = 0.0f;
    // The report window the level is chosen from: sampled frames and their summed duration.
    // Static with avgFPS, for the same reason.
    static inline long windowFrames = 0;
    static inline double windowSeconds = 0.0;
    static inline AdaptiveLevel adaptive{};
    std::string FPSstring;
    float FPSupdateTime = 0.0f;

    // The analytics bin and the level whose band holds a frame rate.
    static std::string_view fpsBin(float averageFps);
    static QualityManager::QualityMode modeFor(float averageFps);

    void awake() override;
    void start() override;
    void onGUI() override;
    // Named operation "sendAnalytics": report the average, apply the level it calls for, start
    // a new average. Nothing without a sample.
    void sendAnalytics();

    static void reflect(platform::ClassBuilder<PerformanceUtilScript>& b);
    // As a new process starts: no sample, nothing learnt.
    static void resetForTests();

private:
    void sample(float frameSeconds);
    void refreshLabel(float rate);
    bool designerShowGUI_ = false;
};
