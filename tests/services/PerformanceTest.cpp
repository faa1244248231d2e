// The frame-rate monitor: its average, the bins it reports, the automatic graphics level it
// picks from them, and when it re-evaluates.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../game/GameFixture.h"
#include "platform/core/Time.h"
#include "platform/gui/Widgets.h"
#include "platform/prefs/PlayerPrefs.h"
#include "platform/render/QualitySettings.h"
#include "progress/PerformanceUtilScript.h"
#include "services/Debuger.h"
#include "services/DiagnosticsDisplay.h"

namespace {

using Mode = QualityManager::QualityMode;

class PerformanceTest : public game_testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        PerformanceUtilScript::avgFPS = 0.0f;
    }
    void TearDown() override {
        PerformanceUtilScript::avgFPS = 0.0f;
        DiagnosticsDisplay::forced = false;
        platform::Time::setTimeScale(1.0f);
        GameTest::TearDown();
    }
    void placeMonitor() { buildScene(R"([{"name": "Diagnostics", "components": [{"class": "PerformanceUtilScript"}]}])"); }
    long reports() const {
        return std::count_if(events.names.begin(), events.names.end(), [](const std::string& n) { return n.rfind("FPS ", 0) == 0; });
    }
};

TEST_F(PerformanceTest, AverageChoosesTheBinAndTheLevel) {
    placeMonitor();
    frames(1);
    struct Case {
        float average;
        const char* bin;
        Mode mode;
    };
    const Case cases[] = {
        {12.0f, "FPS 0-25", Mode::LOW},     {24.99f, "FPS 0-25", Mode::LOW},   {25.0f, "FPS 25-30", Mode::NORMAL},
        {30.0f, "FPS 30-35", Mode::NORMAL}, {34.99f, "FPS 30-35", Mode::NORMAL}, {35.0f, "FPS 35-40", Mode::HIGH},
        {39.99f, "FPS 35-40", Mode::HIGH},  {40.0f, "FPS 40+", Mode::BEST},     {90.0f, "FPS 40+", Mode::BEST},
    };
    auto* monitor = platform::GameObject::find("Diagnostics")->getComponent<PerformanceUtilScript>();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.average);
        PerformanceUtilScript::avgFPS = c.average;
        monitor->sendAnalytics();
        EXPECT_EQ(events.names.back(), c.bin);
        EXPECT_EQ(QualityManager::currentMode(), c.mode);
        EXPECT_EQ(PerformanceUtilScript::avgFPS, 0.0f) << "a report starts a new average";
    }
}

TEST_F(PerformanceTest, EachSampleWeighsOneHalfAndPausedFramesAreNotSampled) {
    placeMonitor();
    frames(1, 1.0 / 30.0);
    frames(1, 1.0 / 50.0);
    EXPECT_NEAR(PerformanceUtilScript::avgFPS, 40.0f, 1e-3f);
    frames(1, 1.0 / 10.0);
    EXPECT_NEAR(PerformanceUtilScript::avgFPS, 25.0f, 1e-3f);

    PerformanceUtilScript::avgFPS = 0.0f;
    for (float scale : {0.0f, 0.5f}) {
        platform::Time::setTimeScale(scale);
        frames(10);
    }
    EXPECT_EQ(PerformanceUtilScript::avgFPS, 0.0f);
    const size_t before = events.names.size();
    platform::GameObject::find("Diagnostics")->getComponent<PerformanceUtilScript>()->sendAnalytics();
    EXPECT_EQ(events.names.size(), before) << "no sample, no report";
}

TEST_F(PerformanceTest, StoredLevelAppliesAtStartThenTheRateIsReEvaluatedEveryTenSeconds) {
    platform::PlayerPrefs::setString("QualityManager_qualitymode", "LOW");
    placeMonitor();
    frames(1);
    EXPECT_EQ(events.names.at(0), "quality LOW");
    EXPECT_EQ(platform::QualitySettings::anisotropicFiltering(), platform::AnisotropicFiltering::Enable);

    // 50 frames a second: each report says 40+ and climbs to the best level.
    const struct {
        double until;
        long reports;
    } checkpoints[] = {{4.9, 0}, {5.1, 1}, {14.9, 1}, {15.1, 2}, {24.9, 2}, {25.1, 3}, {35.1, 4}};
    double now = 0.02;
    for (const auto& c : checkpoints) {
        frames(static_cast<int>((c.until - now) / 0.02 + 0.5));
        now = c.until;
        EXPECT_EQ(reports(), c.reports) << "at " << c.until << " s";
    }
    EXPECT_EQ(events.names.back(), "FPS 40+");
    EXPECT_EQ(QualityManager::currentMode(), Mode::BEST);
    EXPECT_EQ(platform::QualitySettings::shadows(), platform::ShadowQuality::HardOnly);
}

// The switch shows the on-screen log and one frame rate: the shipped diagnostics' own counter,
// not the monitor's box beside it; a scene with the monitor alone gets the box.
TEST_F(PerformanceTest, TheCommandLineSwitchShowsTheLogAndOneFrameRate) {
    for (bool shown : {false, true}) {
        SCOPED_TRACE(shown);
        DiagnosticsDisplay::forced = shown;
        platform::GameObject* root = buildScene(R"([{"instance": "UI/Diagnostics"}])").at(0);
        frames(3, 1.0 / 45.0);
        EXPECT_FALSE(root->getComponent<PerformanceUtilScript>()->showGUI);
        EXPECT_EQ(root->getComponent<PerformanceUtilScript>()->FPSstring, "");
        EXPECT_EQ(root->getComponent<Debuger>()->guiMode, shown);
        EXPECT_EQ(root->transform().find("FPS")->gameObject().getComponent<platform::Text>()->text(), shown ? "45 FPS " : "");
        leaveScene();
        frames(1);
    }
    DiagnosticsDisplay::forced = true;
    placeMonitor();
    frames(3, 1.0 / 45.0);
    auto* monitor = platform::GameObject::find("Diagnostics")->getComponent<PerformanceUtilScript>();
    EXPECT_TRUE(monitor->showGUI);
    EXPECT_EQ(monitor->FPSstring, "FPS: 45.00");
}

TEST(Debuger, KeepsTheLatestLinesThatFit) {
    Debuger::text.clear();
    for (int i = 0; i < Debuger::kMaxLines + 5; ++i) Debuger::Log("line " + std::to_string(i));
    EXPECT_EQ(std::count(Debuger::text.begin(), Debuger::text.end(), '\n'), Debuger::kMaxLines);
    EXPECT_EQ(Debuger::text.rfind("\nline 5\n", 0), 0u) << "the oldest lines went first";
    EXPECT_NE(Debuger::text.find("line " + std::to_string(Debuger::kMaxLines + 4)), std::string::npos);
    Debuger::text.clear();
}

}  // namespace
