// An aeroplane's sound as its flight drives it: the engine idling from the start and rising with
// the lever and the spooled thrust, the rush of the air with the speed, and the crash taking
// over from both. Then every aeroplane the game ships, as its prefab wires its sound. The tests
// run without a sound device, so what is heard is read off the sources' settings; that a flight
// is heard at all is measured through the built game (tests/app/MixLoudnessTest.cpp).
#include "plane/PlaneAudioScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "../game/GameFixture.h"
#include "input/InputManager.h"
#include "plane/PlaneScript.h"
#include "platform/audio/Audio.h"
#include "platform/content/Resources.h"

namespace plane_audio_test {

using Aerolith::InputManager;
using Aerolith::PlaneAudioScript;
using Aerolith::PlaneScript;
using platform::AudioSource;
using platform::GameObject;

constexpr const char* kAeroplane = R"([{
  "name": "Plane",
  "components": [
    {"class": "Rigidbody", "fields": {"mass": 1000, "isKinematic": true}},
    {"class": "BoxCollider"},
    {"class": "PlaneScript", "fields": {"maxThrust": 20, "speedSettings": {"maxVelocity": 60}}},
    {"class": "AudioSource", "fields": {"playOnAwake": false, "loop": true}},
    {"class": "PlaneAudioScript", "fields": {"engineSound": "Audio/PropEngine", "windSound": "Audio/AirRush",
                                            "crushSound": "Audio/Crash", "windSource": "Plane/AirRush",
                                            "engineVolume": 0.6, "windVolume": 0.4, "idlePitch": 0.5}}
  ],
  "children": [{"name": "AirRush", "components": [{"class": "AudioSource", "fields": {"playOnAwake": false, "volume": 0}}]}]
}])";

class PlaneAudioTest : public game_testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        InputManager::resetControls();
    }
    void TearDown() override {
        InputManager::resetControls();
        GameTest::TearDown();
    }

    struct Heard {
        PlaneScript* plane;
        PlaneAudioScript* audio;
        AudioSource* engine;
        AudioSource* wind;
    };

    Heard spawn() {
        GameObject* root = buildScene(kAeroplane).at(0);
        frames(1);
        Heard h{root->getComponent<PlaneScript>(), root->getComponent<PlaneAudioScript>(),
                root->getComponent<AudioSource>(), root->transform().find("AirRush")->gameObject().getComponent<AudioSource>()};
        return h;
    }
};

TEST_F(PlaneAudioTest, TheEngineIdlesFromTheStartAndRisesWithTheLeverAndTheThrust) {
    Heard h = spawn();
    ASSERT_TRUE(h.audio->engineSound && h.audio->windSound && h.audio->crushSound);
    EXPECT_EQ(h.engine->clip(), h.audio->engineSound) << "heard on the runway before the throttle is touched";
    EXPECT_TRUE(h.engine->loop());
    EXPECT_NEAR(h.engine->pitch(), 0.5f, 1e-4f);
    EXPECT_NEAR(h.engine->volume(), 0.6f * PlaneAudioScript::kIdleVolume, 1e-4f);

    // Each step up in power is higher and louder than the last; full power plays the clip as made
    // at the designer's volume.
    struct Step {
        const char* what;
        float lever, thrust;
    } steps[] = {{"idle", 0.0f, 0.0f}, {"lever opened, engine not spooled yet", 1.0f, 0.0f},
                 {"spooling up", 1.0f, 0.5f}, {"full power", 1.0f, 1.0f}};
    float lastPitch = 0.0f, lastVolume = 0.0f;
    for (const Step& s : steps) {
        h.audio->follow(s.lever, s.thrust, 0.0f);
        EXPECT_GE(h.engine->pitch(), lastPitch) << s.what;
        EXPECT_GE(h.engine->volume(), lastVolume) << s.what;
        if (s.lever > 0.0f) {
            EXPECT_GT(h.engine->pitch(), lastPitch) << s.what;
            EXPECT_GT(h.engine->volume(), lastVolume) << s.what;
        }
        lastPitch = h.engine->pitch();
        lastVolume = h.engine->volume();
    }
    EXPECT_NEAR(lastPitch, 1.0f, 1e-4f);
    EXPECT_NEAR(lastVolume, 0.6f, 1e-4f);
    // Values out of range (a lever read past its end, thrust over the maximum) stay at full.
    h.audio->follow(3.0f, 7.0f, 0.0f);
    EXPECT_NEAR(h.engine->pitch(), 1.0f, 1e-4f);
    EXPECT_NEAR(h.engine->volume(), 0.6f, 1e-4f);

    // The frame reads the lever of the input record: opening it is heard at once.
    h.audio->follow(0.0f, 0.0f, 0.0f);
    InputManager::lift = 1.0f;
    frames(1);
    EXPECT_GT(h.engine->pitch(), 0.5f + 1e-3f);
}

TEST_F(PlaneAudioTest, TheAirRushesLouderAndBrighterWithTheSpeed) {
    Heard h = spawn();
    EXPECT_EQ(h.wind->clip(), h.audio->windSound);
    EXPECT_TRUE(h.wind->loop());
    EXPECT_EQ(h.wind->volume(), 0.0f) << "silent at rest";
    float lastVolume = -1.0f, lastPitch = 0.0f;
    for (float speed : {0.0f, 0.25f, 0.5f, 1.0f}) {
        h.audio->follow(0.0f, 0.0f, speed);
        EXPECT_GT(h.wind->volume(), lastVolume) << speed;
        EXPECT_GE(h.wind->pitch(), lastPitch) << speed;
        lastVolume = h.wind->volume();
        lastPitch = h.wind->pitch();
    }
    EXPECT_NEAR(lastVolume, 0.4f, 1e-4f) << "the designer's level at the top speed";
    h.audio->follow(0.0f, 0.0f, 5.0f);
    EXPECT_LE(h.wind->volume(), 1.0f) << "a dive past the top speed never asks for more than full";
    // The engine's pitch does not bend the air: they play on separate sources.
    EXPECT_NE(h.wind, h.engine);
}

TEST_F(PlaneAudioTest, TheCrashTakesOverOnceAndNothingElseIsHeardAfter) {
    Heard h = spawn();
    h.audio->follow(1.0f, 1.0f, 1.0f);
    h.plane->isDamaged = true;
    frames(1);
    EXPECT_TRUE(h.audio->crashed());
    EXPECT_EQ(h.engine->clip(), h.audio->crushSound);
    EXPECT_FALSE(h.engine->loop()) << "the crash is heard once";
    EXPECT_NEAR(h.engine->pitch(), 1.0f, 1e-4f);
    EXPECT_NEAR(h.engine->volume(), 0.6f, 1e-4f) << "no louder than the engine at full";
    const float rush = h.wind->volume();
    // The wreck's later frames and any late control input leave the crash alone.
    InputManager::lift = 1.0f;
    h.audio->follow(0.0f, 0.0f, 1.0f);
    frames(3);
    EXPECT_EQ(h.engine->clip(), h.audio->crushSound);
    EXPECT_NEAR(h.engine->pitch(), 1.0f, 1e-4f);
    EXPECT_EQ(h.wind->volume(), rush) << "the rush of a wreck no longer follows the speed";
}

// A prefab whose sound is missing a clip or points its rush at no object flies silent without a
// word in a test of behaviour: every shipped aeroplane is checked as it is built.
TEST_F(PlaneAudioTest, EveryShippedAeroplaneHasItsEngineRushAndCrashWired) {
    int seen = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(AEROLITH_CONTENT_DIR) + "/Planes")) {
        if (entry.path().extension() != ".json") continue;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        auto prefab = platform::Resources::load<platform::Prefab>("Planes/" + name);
        ASSERT_TRUE(prefab);
        GameObject* made = platform::instantiate(*prefab, {0.0f, 500.0f, 0.0f}, platform::Quaternion{1.0f, 0.0f, 0.0f, 0.0f});
        ASSERT_NE(made, nullptr);
        const auto* audio = made->getComponent<PlaneAudioScript>();
        ASSERT_NE(audio, nullptr);
        EXPECT_TRUE(audio->engineSound && audio->windSound && audio->crushSound);
        const AudioSource* engine = audio->audioSource.get();
        const AudioSource* wind = audio->windSource.get();
        ASSERT_TRUE(engine && wind);
        EXPECT_NE(engine, wind);
        for (const AudioSource* source : {engine, wind}) {
            ASSERT_TRUE(source->outputAudioMixerGroup());
            EXPECT_EQ(source->outputAudioMixerGroup()->name, "Sound") << "the player's sound level applies";
        }
        platform::destroy(made);
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

}  // namespace plane_audio_test
