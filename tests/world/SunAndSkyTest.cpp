// The sun object and the sky: the wind sound's rule, the sun that stands still at every hour, and
// the sky that takes its look from the time of day.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "../game/GameFixture.h"
#include "missions/Level.h"
#include "platform/audio/Audio.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/WallClock.h"
#include "platform/gui/TextMesh.h"
#include "platform/render/Rendering.h"
#include "progress/GameSettings.h"
#include "world/DaySkyScript.h"
#include "world/DayTimeModel.h"
#include "world/SunLightScript.h"

namespace {

using platform::Color;

// The world's sun and sky as the world scene sets them up, with made-up looks that are easy to
// tell apart.
constexpr const char* kSunAndSky = R"([
  {"name": "Sun", "components": [
    {"class": "Light", "fields": {"intensity": 3.25, "flare": "World/Flares/Sun"}},
    {"class": "AudioSource", "fields": {"clip": "Audio/Wind", "loop": true, "volume": 0.5}},
    {"class": "SunLightScript", "fields": {"sun": "Sun"}}]},
  {"name": "Sky", "components": [
    {"class": "DaySkyScript", "fields": {"sun": "Sun", "changeRate": 0.1, "updateInterval": 0.25,
      "sunLook": {"zenith": [0, 0, 1, 1], "horizon": [0, 0.5, 1, 1], "lightColor": [1, 1, 1, 1]},
      "cloudLook": {"zenith": [1, 0.5, 0, 1], "horizon": [1, 0.7, 0.5, 1], "lightColor": [1, 0.6, 0.3, 1],
                    "starAmount": 0.1, "nightLights": 0.3},
      "moonLook": {"zenith": [0, 0, 0.1, 1], "horizon": [0, 0, 0.2, 1], "lightColor": [0.3, 0.4, 0.6, 1],
                   "starAmount": 1, "moonAmount": 1, "nightLights": 1}}}]}
])";

// Fixture for the sun and sky tests. The three pointers are null until build() fills them from the
// scene it has just made, and each pass of a looping test calls build() again before using them.
class SunAndSkyTest : public game_testing::GameTest {
protected:
    platform::GameObject* sun = nullptr;
    platform::Light* light = nullptr;
    platform::AudioSource* wind = nullptr;

    // The wall clock is pinned to half past ten on a June morning, so no result depends on the
    // hour at which the tests run.
    void SetUp() override {
        GameTest::SetUp();
        platform::RenderSettings::reset();
        platform::WallClock::startAt(platform::DateTime::fromCivil(2026, 6, 1, 10, 30, 0, 0));
    }
    // Time scale, wall clock and render settings are shared state that outlasts a test, so each is
    // put back here. The render settings are reset once more after the base fixture has finished
    // its own teardown.
    void TearDown() override {
        platform::Time::setTimeScale(1.0f);
        platform::WallClock::useSystemClock();
        GameTest::TearDown();
        platform::RenderSettings::reset();
    }

    // A mission level gives a fixed hour and wind, whatever the clock and settings say.
    void flyLevel(int dayHour, int windPercent) {
        // Only the game's state changes here, not the scene. A test calls it before build() to
        // have the level in force from the first frame, or later to change the wind in a running
        // scene.
        auto level = std::make_shared<Level>(1, "Test", Level::GameType::CheckPoints);
        level->dayHour = dayHour;
        level->windPercent = windPercent;
        GameManager::instance().gameMode = GameMode::Mission;
        GameManager::instance().setCurrentLevel(level);
    }
    // Frames are counted at 0.02 s each. Adding a half before the cast rounds to the nearest
    // frame, so 2.1 s gives 105 even when the division lands just under it.
    void run(double seconds) { frames(static_cast<int>(seconds / 0.02 + 0.5)); }
    void build() {
        buildScene(kSunAndSky);
        sun = engine->world().findByPath("Sun");
        light = sun->getComponent<platform::Light>();
        wind = sun->getComponent<platform::AudioSource>();
    }
};

// Winds of 25 and 24 percent sit on either side of the rule's threshold. At 25 the volume is set
// to 0.45 and then eased a tenth of the way to 0.6 * 0.15 = 0.09, giving 0.414. At 24 it is only
// eased, from the scene's 0.5 towards 0.084, giving 0.4584.
TEST_F(SunAndSkyTest, WindSoundFollowsTheWindFromTheFirstTick) {
    struct Case {
        int windPercent;
        float volume;  // after the first tick, from the scene's 0.5
    };
    const Case cases[] = {
        {25, 0.9f * 0.45f + 0.06f * 0.15f},  // the upper branch sets it outright, then eases
        {24, 0.5f + (0.6f * 0.14f - 0.5f) * 0.1f},  // below it, only the tenth of the way
        {100, 0.9f * 1.0f + 0.06f * 0.9f},
        {-40, 0.45f},  // towards silence
    };
    // Each case needs a freshly built scene, because the expected values start from the scene's
    // volume of 0.5 and cover a single tick.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.windPercent);
        flyLevel(12, c.windPercent);
        build();
        frames(1);
        EXPECT_NEAR(wind->volume(), c.volume, 1e-5f);
        leaveScene();
        frames(1);
    }
}

TEST_F(SunAndSkyTest, NegativeWindSilencesAndAPausedGameKeepsTheVolume) {
    flyLevel(12, -40);
    build();
    // Losing a tenth each tick, 0.5 falls below 0.01 after 38 ticks, so five seconds leaves plenty
    // of room.
    run(5.0);
    EXPECT_LT(wind->volume(), 0.01f);

    GameManager::instance().setCurrentLevel(nullptr);
    flyLevel(12, 24);
    // The target at 24 percent is 0.084. This run has to stop while the volume is still short of
    // it, or the last check would have no rise left to see.
    run(1.0);
    const float easing = wind->volume();
    EXPECT_GT(easing, 0.01f);
    platform::Time::setTimeScale(0.0f);
    run(2.0);
    EXPECT_FLOAT_EQ(wind->volume(), easing);
    platform::Time::setTimeScale(1.0f);
    run(0.5);
    EXPECT_GT(wind->volume(), easing);
}

// Both time modes are held to the same intensity, aim and flare.
TEST_F(SunAndSkyTest, TheSunStandsStillAndShinesAlikeDayAndNight) {
    for (TimeMode mode : {TimeMode::ALWAYS_DAY, TimeMode::ALWAYS_NIGHT}) {
        SCOPED_TRACE(platform::enumName(mode));
        GameManager::instance().gameMode = GameMode::Free;
        Aerolith::GameSettings::instance().setTimeMode(mode);
        build();
        const auto flare = light->flare;
        // Without a flare from the scene, the later comparison could pass with both sides empty.
        ASSERT_TRUE(flare);
        frames(1);
        EXPECT_FLOAT_EQ(light->intensity, 3.25f * 0.79999995f);
        // Comparing the turned forward vectors checks where the sun points, whichever of the
        // equivalent forms the rotation is stored in.
        const platform::Vector3 aim = sun->transform().rotation() * platform::math::forward;
        const platform::Vector3 fixed = platform::math::euler(36.0f, 36.000008f, 0.0f) * platform::math::forward;
        EXPECT_LT(glm::length(aim - fixed), 1e-5f);

        // Whatever changes them, the next update (two seconds on) puts them back.
        light->intensity = 0.1f;
        light->flare.reset();
        sun->transform().setRotation(platform::math::identity);
        run(2.1);
        EXPECT_FLOAT_EQ(light->intensity, 3.25f * 0.79999995f);
        EXPECT_EQ(light->flare, flare);
        EXPECT_LT(glm::length(sun->transform().rotation() * platform::math::forward - fixed), 1e-5f);
        leaveScene();
        frames(1);
    }
}

// Colours are compared exactly after one frame, so any blending from an earlier look at the start
// would fail. Hours 7 and 20 must give the same look.
TEST_F(SunAndSkyTest, TheSkyTakesTheLookOfTheHourAtOnceAtStart) {
    struct Case {
        int hour;
        Color zenith;
        Color light;
        float stars;
        float lamps;
    };
    const Case cases[] = {
        {12, {0, 0, 1, 1}, {1, 1, 1, 1}, 0.0f, 0.0f},            // SUN
        {7, {1, 0.5f, 0, 1}, {1, 0.6f, 0.3f, 1}, 0.1f, 0.3f},    // CLOUD, morning
        {20, {1, 0.5f, 0, 1}, {1, 0.6f, 0.3f, 1}, 0.1f, 0.3f},   // CLOUD, evening
        {2, {0, 0, 0.1f, 1}, {0.3f, 0.4f, 0.6f, 1}, 1.0f, 1.0f}, // MOON
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hour);
        flyLevel(c.hour, 0);
        build();
        frames(1);
        const platform::RenderSettings& settings = platform::RenderSettings::current();
        EXPECT_FALSE(settings.followCamera);
        EXPECT_EQ(settings.skyZenith, c.zenith);
        EXPECT_EQ(settings.fogColor, settings.skyHorizon) << "the fog meets the horizon";
        EXPECT_EQ(light->color, c.light);
        EXPECT_FLOAT_EQ(settings.starAmount, c.stars);
        EXPECT_FLOAT_EQ(settings.nightLights, c.lamps) << "the windows and lamps light with the look";
        leaveScene();
        frames(1);
        EXPECT_TRUE(platform::RenderSettings::current().followCamera) << "the look goes with the scene";
    }
}

TEST_F(SunAndSkyTest, NightComesOnGradually) {
    flyLevel(12, 0);
    build();
    // This frame lets the sky take the noon look. If the night level were set before it, the sky
    // would start with the night look at once and nothing would be gradual.
    frames(1);
    auto night = std::make_shared<Level>(2, "Night", Level::GameType::CheckPoints);
    night->dayHour = 2;
    GameManager::instance().setCurrentLevel(night);
    run(1.0);
    const float stars = platform::RenderSettings::current().starAmount;
    EXPECT_GT(stars, 0.0f);
    EXPECT_LT(stars, 0.2f) << "a second in, night has barely begun";
    run(40.0);
    EXPECT_GT(platform::RenderSettings::current().starAmount, 0.95f);
    // Blue goes from the day's 1 to the night's 0.6, so being within 0.02 means 95 percent of the
    // change is done, the same measure as for the stars.
    EXPECT_NEAR(light->color.b, 0.6f, 0.02f);
}

// The free flight cases show the hour of the time mode, not the pinned clock's 10:30. In the full
// line, hour 20 gives CLOUD, 30 is the wind passed to flyLevel, and the trailing space is part of
// the text.
TEST_F(SunAndSkyTest, TheClockTextShowsTheTimeOrTheFullLine) {
    struct Case {
        bool full;
        int levelHour;  // -1: free flight
        TimeMode mode;
        const char* text;
    };
    const Case cases[] = {
        {false, -1, TimeMode::ALWAYS_NIGHT, "01:00"},
        {false, -1, TimeMode::ALWAYS_DAY, "15:00"},
        {false, 20, TimeMode::ALWAYS_DAY, "20:00"},  // a mission's hour wins
        {true, 20, TimeMode::ALWAYS_DAY, "20:00CLOUD w(30%) "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        Aerolith::GameSettings::instance().setTimeMode(c.mode);
        if (c.levelHour >= 0) {
            flyLevel(c.levelHour, 30);
        } else {
            // The current level is not cleared here. The free cases come first in the table, so no
            // mission level has been set by the time they run.
            GameManager::instance().gameMode = GameMode::Free;
        }
        // The script finds its text by object name, and here that is the object it sits on itself.
        buildScene(std::string(R"([{"name": "Clock", "components": [{"class": "TextMesh"},
            {"class": "DayTimeScript", "fields": {"timeText": "Clock", "showFullDayInfo": )") +
                   (c.full ? "true" : "false") + "}}]}]");
        frames(1);
        EXPECT_EQ(engine->world().findByPath("Clock")->getComponent<platform::TextMesh>()->text, c.text);
        leaveScene();
        frames(1);
    }
}

}  // namespace
