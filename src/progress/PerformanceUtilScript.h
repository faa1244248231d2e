#pragma once
// Measures the frame rate while the game runs, reports it in coarse bins to analytics, and
// adapts the automatic graphics level to what the device achieves: every 10 s (the first report
// after 5 s, the repeating ones from 15 s) the average since the last report picks the level.
// Optionally draws the frame rate in a small box at the bottom of the screen; --show-fps draws it
// only in a scene without a frame-rate counter (FPS) of its own, so that one rate is shown.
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

class PerformanceUtilScript : public platform::Component {
public:

    bool showGUI = false;
    // Running average since the last report, each new sample weighing one half; 0 means no
    // sample. Carried across scenes until the next report resets it.
    static inline float avgFPS = 0.0f;
    std::string FPSstring;
    float FPSupdateTime = 0.0f;

    // The analytics bin and the automatic level for an average frame rate.
    static std::string_view fpsBin(float averageFps);
    static QualityManager::QualityMode modeFor(float averageFps);

    void awake() override;
    void start() override;
    void onGUI() override;
    // Named operation "sendAnalytics": report the average, apply the level it calls for, start
    // a new average. Nothing without a sample.
    void sendAnalytics();

    static void reflect(platform::ClassBuilder<PerformanceUtilScript>& b);

private:
    void sample(float rate);
    void refreshLabel(float rate);
    bool designerShowGUI_ = false;
};
