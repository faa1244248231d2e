// The look and sound of a helicopter as its state component drives them over a flight, and the
// paint every model takes from the player's choice. The test helicopter is kinematic; collisions
// and trigger entries are handed to its state component directly.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../game/GameFixture.h"
#include "helicopter/HelicopterAudioScript.h"
#include "helicopter/HelicopterControllerScript.h"
#include "helicopter/HelicopterManagerScript.h"
#include "helicopter/HelicopterVisualEffetsScript.h"
#include "input/UIInputData.h"
#include "platform/audio/Audio.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "progress/HelicopterColorData.h"
#include "progress/HelicopterDataScript.h"

namespace {

using Aerolith::UIInputData;
using Aerolith::Helicopter::HelicopterAudioScript;
using Aerolith::Helicopter::HelicopterManagerScript;
using Aerolith::Helicopter::HelicopterVisualEffetsScript;
using platform::GameObject;

// Three rotor entries: two animated ones with different multipliers, and one without an
// animation player whose disc must still be switched.
constexpr const char* kHelicopter = R"([{
  "name": "Heli",
  "components": [
    {"class": "Rigidbody", "fields": {"mass": 1000, "isKinematic": true}},
    {"class": "BoxCollider"},
    {"class": "HelicopterControllerScript", "fields": {"centerOfMass": "Heli/CenterOfMass"}},
    {"class": "HelicopterManagerScript", "fields": {"settings": {"durability": 5000}}},
    {"class": "AudioSource", "fields": {"playOnAwake": false, "loop": true}},
    {"class": "HelicopterAudioScript", "fields": {"rotorSound": "Audio/Rotor", "crushSound": "Audio/Crash"}},
    {"class": "HelicopterVisualEffetsScript", "fields": {
      "fallSmoke": "Heli/FallSmoke", "explosion": "Heli/Explosion", "renderers": ["Heli/Body"],
      "rotorAnimatons": [
        {"name": "Main", "animation": "Heli/Main", "speedMultiplayer": 1, "additionalRotor": "Heli/Main/Blur"},
        {"name": "Tail", "animation": "Heli/Tail", "speedMultiplayer": 2.5, "additionalRotor": "Heli/Tail/Blur"},
        {"name": "Stub", "additionalRotor": "Heli/StubBlur"}]}}
  ],
  "children": [
    {"name": "CenterOfMass"},
    {"name": "Body", "components": [{"class": "MeshRenderer"}]},
    {"name": "Main", "components": [{"class": "SpinAnimation"}], "children": [{"name": "Blur", "active": false}]},
    {"name": "Tail", "components": [{"class": "SpinAnimation"}], "children": [{"name": "Blur", "active": false}]},
    {"name": "StubBlur", "active": false},
    {"name": "FallSmoke", "active": false},
    {"name": "Explosion", "active": false}
  ]
}])";

// Adds a fresh input object to the game fixture. The throttle lives in a singleton, so one left
// held by a test would otherwise spin up the rotor in the next.
class HelicopterEffectsTest : public game_testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        UIInputData::resetInstanceForTests();
    }
    void TearDown() override {
        // Input is reset while the game fixture is still up, the reverse of the order in SetUp.
        UIInputData::resetInstanceForTests();
        GameTest::TearDown();
    }

    // Plain pointers into the scene, owned by it. They are good until the scene is left, so a test
    // that loops over rows spawns a new set for each one.
    struct Heli {
        GameObject* root;
        HelicopterManagerScript* manager;
        HelicopterVisualEffetsScript* effects;
        HelicopterAudioScript* audio;
        platform::AudioSource* source;
        platform::SpinAnimation* main;
        platform::SpinAnimation* tail;
        GameObject* blurs[3];
        GameObject* smoke;
        GameObject* explosion;

        // Not the opposite of blursHidden: with one blur on and two off both return false, so a
        // partly switched set fails either check. activeSelf reads the object's own flag, whatever
        // its parents are.
        bool blursShown() const { return blurs[0]->activeSelf() && blurs[1]->activeSelf() && blurs[2]->activeSelf(); }
        bool blursHidden() const { return !blurs[0]->activeSelf() && !blurs[1]->activeSelf() && !blurs[2]->activeSelf(); }
    };

    Heli spawn() {
        GameObject* root = buildScene(kHelicopter).at(0);
        frames(1);  // start: rotor speed 0, state OnStart
        Heli h{};
        h.root = root;
        h.manager = root->getComponent<HelicopterManagerScript>();
        h.effects = root->getComponent<HelicopterVisualEffetsScript>();
        h.audio = root->getComponent<HelicopterAudioScript>();
        h.source = root->getComponent<platform::AudioSource>();
        // The indices follow the order of rotorAnimatons in the scene text: Main, Tail, Stub. Stub
        // has no animation, so only its blur is picked up below.
        h.main = h.effects->rotorAnimatons[0].animation.get();
        h.tail = h.effects->rotorAnimatons[1].animation.get();
        for (int i = 0; i < 3; ++i) h.blurs[i] = h.effects->rotorAnimatons[i].additionalRotor.get();
        h.smoke = h.effects->fallSmoke.get();
        h.explosion = h.effects->explosion.get();
        return h;
    }

    // With mass 1000 and durability 5000 the helicopter takes less than 1250 N s. The tests use 10
    // for a soft touch and a million for a crash, both far from that limit.
    static platform::Collision impact(float impulse) {
        platform::Collision c;
        c.impulse = {0.0f, impulse, 0.0f};
        return c;
    }

    void holdThrottle(bool held) {
        UIInputData& input = UIInputData::instance();
        // The lever position and the pressed flag are set together, so a release also brings the
        // lever back to zero. The values stay in the singleton, which keeps the throttle held over
        // the frames that follow.
        input.getEngineInput().value = {0.0f, held ? 1.0f : 0.0f};
        input.getEnginePressedInput().value = held;
    }

    // Frames until the rotor reaches full speed, when the state component starts its rise, at
    // most `limit`.
    bool runUntilRising(const Heli& h, int limit) {
        for (int i = 0; i < limit; ++i) {
            // An exact comparison, so it relies on the rotor speed stopping at exactly 1 rather
            // than close to it.
            if (h.manager->rotorSpeed == 1.0f) return true;
            frames(1);
        }
        // Checks once more after the last frame, so a rotor that gets there in frame number
        // `limit` still counts.
        return h.manager->rotorSpeed == 1.0f;
    }
};

TEST_F(HelicopterEffectsTest, RotorSpeedSetsEachRotorsPlaybackSpeedTimesItsMultiplier) {
    Heli h = spawn();
    // The start's first write of 0 reached the animations although nothing had run before.
    EXPECT_FLOAT_EQ(h.main->speed, 0.0f);
    EXPECT_FLOAT_EQ(h.tail->speed, 0.0f);

    // Each value differs from the one before it, beginning with the 0 from the start, so each call
    // has something to write. The list ends with 0 so that the repeated 0 below is a value already
    // held.
    const float values[] = {0.25f, 1.0f, 0.6f, 0.0f};
    for (float value : values) {
        h.effects->setRotorSpeed(value);
        EXPECT_FLOAT_EQ(h.effects->rotorSpeed(), value);
        EXPECT_FLOAT_EQ(h.main->speed, 1.0f * value) << value;
        EXPECT_FLOAT_EQ(h.tail->speed, 2.5f * value) << value;
    }

    // The value it already has leaves the animations alone.
    h.main->speed = 7.0f;
    // The 7 is a marker: it survives only if the call leaves the animation untouched, as a write
    // would put 0 there.
    h.effects->setRotorSpeed(0.0f);
    EXPECT_FLOAT_EQ(h.main->speed, 7.0f);
}

// Follows the whole chain: the throttle in the input, the rotor speed in the state component, the
// effects component, and then each animation with its multiplier.
TEST_F(HelicopterEffectsTest, SpinUpOnThePadDrivesTheRotorAnimations) {
    Heli h = spawn();
    h.manager->onCollisionEnter(impact(10.0f));  // settles: Landed
    holdThrottle(true);
    frames(50);  // 1 s at 0.5 per second
    EXPECT_NEAR(h.manager->rotorSpeed, 0.5f, 1e-4f);
    // The effects must hold the same value as the state component in the same frame, with no lag
    // between them.
    EXPECT_FLOAT_EQ(h.effects->rotorSpeed(), h.manager->rotorSpeed);
    EXPECT_FLOAT_EQ(h.main->speed, h.manager->rotorSpeed);
    EXPECT_FLOAT_EQ(h.tail->speed, 2.5f * h.manager->rotorSpeed);

    holdThrottle(false);
    // Ten frames are 0.2 s, and at 0.5 per second the speed falls by 0.1, from 0.5 to 0.4.
    frames(10);
    EXPECT_NEAR(h.main->speed, 0.4f, 1e-4f);  // winding down as fast
}

// Goes through one short flight: spin-up on the pad, the start of the rise, the delayed blurs,
// takeoff, and a soft contact that takes the blurs away again.
TEST_F(HelicopterEffectsTest, ExtraRotorsAppearHalfASecondAfterTheRotorSoundAndGoOnLanding) {
    Heli h = spawn();
    EXPECT_TRUE(h.blursHidden());
    h.manager->onCollisionEnter(impact(10.0f));
    holdThrottle(true);
    // Full speed takes about 100 frames, so 150 leaves a second to spare. The half second below is
    // counted from the frame in which this returns, hence the ASSERT.
    ASSERT_TRUE(runUntilRising(h, 150));  // the rotor reaches full speed after 2 s
    EXPECT_EQ(h.source->clip(), h.audio->rotorSound);
    EXPECT_TRUE(h.source->loop()) << "the model's looping is kept";
    EXPECT_TRUE(h.blursHidden());

    // 24 frames are 0.48 s and two more make 0.52 s, so the switch at 0.5 s is caught between the
    // two checks without depending on the exact frame.
    frames(24);  // just under half a second
    EXPECT_TRUE(h.blursHidden());
    frames(2);
    EXPECT_TRUE(h.blursShown()) << "the entry without an animation player is switched too";

    frames(50);  // Takeoff, the collective still pulled: the loaded rotor sounds above its cruise
    ASSERT_EQ(h.manager->state(), HState::Takeoff);
    EXPECT_GT(h.source->volume(), HelicopterAudioScript::kRotorFullVolume);
    EXPECT_GT(h.source->pitch(), 1.0f);

    // No frame runs between this contact and the checks, so the landing has to hide the blurs
    // during the call itself.
    h.manager->onCollisionEnter(impact(10.0f));  // soft: a landing
    EXPECT_EQ(h.manager->state(), HState::Landed);
    EXPECT_TRUE(h.blursHidden());
    EXPECT_FALSE(h.smoke->activeSelf());
    EXPECT_FALSE(h.explosion->activeSelf());
}

TEST_F(HelicopterEffectsTest, RotorSoundStartsQuietAndSwells) {
    Heli h = spawn();
    // Called on the audio component directly with no throttle held, so the swelling below does not
    // come from a rotor gaining speed.
    h.audio->setRotorSound();
    EXPECT_EQ(h.source->clip(), h.audio->rotorSound);
    EXPECT_FLOAT_EQ(h.source->volume(), 0.1f);
    frames(40);  // 0.8 s of 1.5
    EXPECT_GT(h.source->volume(), 0.1f);
    EXPECT_LT(h.source->volume(), 0.5f);
    // 80 frames make 1.6 s, just past the 1.5 s ramp, so the volume must have stopped at 0.5 and
    // not gone beyond it.
    frames(40);
    EXPECT_FLOAT_EQ(h.source->volume(), 0.5f);

    h.audio->setPitch(1.3f);
    EXPECT_FLOAT_EQ(h.source->pitch(), 1.3f);
}

TEST_F(HelicopterEffectsTest, TheRotorIsHeardSpinningUpAndWindingDown) {
    Heli h = spawn();
    h.manager->onCollisionEnter(impact(10.0f));  // on the pad
    holdThrottle(true);
    // One frame of throttle turns the rotor to just 0.01, which is already enough to bring in the
    // rotor clip.
    frames(1);
    EXPECT_EQ(h.source->clip(), h.audio->rotorSound) << "heard from the first turn of the rotor";

    // On the pad the throttle only spins the rotor: pitch and level rise with its speed alone.
    float lastVolume = 0.0f, lastPitch = 0.0f;
    // The speed gains 0.01 per frame, so after the first frame and these 40 it is about 0.41. That
    // is well short of full speed, so the rise does not begin and the collective adds no load.
    for (int step = 0; step < 4; ++step) {
        frames(10);
        const float speed = h.manager->rotorSpeed;
        SCOPED_TRACE(speed);
        // Volume grows from 0 and pitch from kIdlePitch, both in a straight line with the rotor
        // speed, to reach kRotorFullVolume and 1 at full speed.
        EXPECT_NEAR(h.source->volume(), HelicopterAudioScript::kRotorFullVolume * speed, 1e-4f);
        EXPECT_NEAR(h.source->pitch(), HelicopterAudioScript::kIdlePitch + (1.0f - HelicopterAudioScript::kIdlePitch) * speed, 1e-4f);
        EXPECT_GT(h.source->volume(), lastVolume);
        EXPECT_GT(h.source->pitch(), lastPitch);
        lastVolume = h.source->volume();
        lastPitch = h.source->pitch();
    }

    // Let go before lifting off: the rotor and its sound come back down together.
    holdThrottle(false);
    // 30 frames take the speed from about 0.41 down to 0.11. It stays above zero, so each step
    // still has to be lower than the one before.
    for (int step = 0; step < 3; ++step) {
        frames(10);
        EXPECT_LT(h.source->volume(), lastVolume);
        EXPECT_LT(h.source->pitch(), lastPitch);
        lastVolume = h.source->volume();
        lastPitch = h.source->pitch();
    }
}

TEST_F(HelicopterEffectsTest, TheCollectiveLoadsTheRotorInTheAir) {
    // Zero collective gives the plain cruise sound, and a full pull or push moves pitch and volume
    // by the same share up or down. The order matters: each row's target differs from the sound it
    // starts with, which the lag check needs.
    struct Row {
        float collective;
        float pitch, volume;
    } rows[] = {
        {1.0f, 1.0f + HelicopterAudioScript::kLoadPitch, 0.5f * (1.0f + HelicopterAudioScript::kLoadVolume)},
        {0.0f, 1.0f, 0.5f},
        {-1.0f, 1.0f - HelicopterAudioScript::kLoadPitch, 0.5f * (1.0f - HelicopterAudioScript::kLoadVolume)},
    };
    Heli h = spawn();
    h.manager->onCollisionEnter(impact(10.0f));
    holdThrottle(true);
    ASSERT_TRUE(runUntilRising(h, 150));
    // Skips the takeoff; the body is kinematic, so the helicopter stays where it is while the
    // collective changes.
    h.manager->setState(HState::InAir);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.collective);
        UIInputData::instance().getEngineInput().value = {0.0f, row.collective};
        // After 0.06 s the pitch has to be still on its way, more than 0.001 from the target; the
        // 3 s that follow are there to let it settle.
        frames(3);
        // A change of collective is taken up over a moment, not in one step.
        EXPECT_GT(std::abs(h.source->pitch() - row.pitch), 1e-3f);
        frames(150);
        EXPECT_NEAR(h.source->pitch(), row.pitch, 1e-3f);
        EXPECT_NEAR(h.source->volume(), row.volume, 2e-3f);
    }
}

TEST_F(HelicopterEffectsTest, AfterTheCrashTheRotorIsNotHeardAgain) {
    Heli h = spawn();
    h.manager->onCollisionEnter(impact(10.0f));
    holdThrottle(true);
    ASSERT_TRUE(runUntilRising(h, 150));
    h.audio->setCrushSound();
    // Asks for the rotor sound at full speed after the crash. Crash clip, no loop and pitch 1 have
    // to survive the call, or a running rotor would talk over the crash.
    h.audio->follow(1.0f, 1.0f, 0.02f);
    EXPECT_EQ(h.source->clip(), h.audio->crushSound);
    EXPECT_FALSE(h.source->loop());
    EXPECT_FLOAT_EQ(h.source->pitch(), 1.0f) << "the crash plays as made, not at the rotor's pitch";
}

TEST_F(HelicopterEffectsTest, EachWayOfDyingShowsItsEffectsAndPlaysTheCrashOnce) {
    // What is shown depends on the state before the blow: a hard landing from flight explodes
    // without smoke, while a falling wreck and a fall into water show both.
    struct Row {
        const char* what;
        HState before;
        bool water;  // an untagged trigger volume rather than a hard contact
        bool smoke;
        DeathReason reason;
    } rows[] = {
        {"hard landing", HState::InAir, false, false, DeathReason::BAD_LANDING},
        {"falling wreck hits something", HState::Crashing, false, true, DeathReason::HIT_CRASH_IN_AIR},
        {"water", HState::InAir, true, true, DeathReason::WATER_CRASH},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        Heli h = spawn();
        // The first contact after spawning counts as settling, however hard it is. It is used up
        // here so that the blow below is judged by the row's own state.
        h.manager->onCollisionEnter(impact(10.0f));
        h.manager->setState(row.before);
        // The blurs are switched on by hand, so the check that the explosion hides them has
        // something to find.
        h.effects->setAdditionalRotors(true);
        if (row.water) {
            // Where the volume stands does not matter, since its entry is handed over by the call
            // below instead of being found by the physics.
            GameObject* volume = GameObject::create("Volume");
            auto* trigger = volume->addComponent<platform::BoxCollider>();
            trigger->isTrigger = true;
            h.manager->onTriggerEnter(*trigger);
        } else {
            h.manager->onCollisionEnter(impact(1.0e6f));
        }
        EXPECT_EQ(h.manager->state(), HState::Explosion);
        EXPECT_EQ(h.manager->deathReason, row.reason);
        EXPECT_TRUE(h.explosion->activeSelf());
        EXPECT_EQ(h.smoke->activeSelf(), row.smoke);
        EXPECT_EQ(h.source->clip(), h.audio->crushSound);
        EXPECT_FALSE(h.source->loop());
        // Holds for the hard landing alone; the other two rows make no claim about the blurs.
        if (row.before == HState::InAir && !row.water) {
            EXPECT_TRUE(h.blursHidden());
        }
        leaveScene();
        frames(1);
    }
}

// Plays two launches for each model: the first stores a colour and its finish, the second loads
// the data again, creates the model, and compares its renderers with the stored paint.
TEST_F(HelicopterEffectsTest, EveryModelWearsTheChosenPaintWithItsStoredFinish) {
    // Runs over the names in the enum, so a new helicopter type needs its data asset under "Data/"
    // with the same name, and at least two colours, to pass.
    for (auto name : platform::EnumNames<HelicopterType>::names) {
        SCOPED_TRACE(std::string(name));
        const HelicopterType type = *platform::parseEnum<HelicopterType>(name);
        {
            auto data = platform::Resources::load<HelicopterDataScript>("Data/" + std::string(name));
            ASSERT_TRUE(data);
            data->setColorIndex(1);
            auto paint = data->getHelicopterColorData(1);
            ASSERT_TRUE(paint);
            // The two finish values differ, so smoothness and metallic stored under each other's
            // key would show up.
            paint->setSmoothness(0.85f);
            paint->setMetallic(0.65f);
        }
        // A later launch: the finish comes from the store, not from the material last written.
        restartGame();
        GameManager::resetForTests();
        // The choice has to be made before the model is created, because the paint is read from it
        // and no frame runs before the checks.
        PlayerModel::instance().setCurrentHelicopterType(type);
        auto data = platform::Resources::load<HelicopterDataScript>("Data/" + std::string(name));
        auto paint = data->getHelicopterColorData(1);
        ASSERT_TRUE(paint && paint->hlicopterMaterial);

        auto model = data->getModel();
        ASSERT_TRUE(model);
        GameObject* helicopter = platform::instantiate(*model);
        auto* effects = helicopter->getComponent<HelicopterVisualEffetsScript>();
        ASSERT_TRUE(effects);
        EXPECT_EQ(effects->currentMaterial, paint->hlicopterMaterial);
        ASSERT_FALSE(effects->renderers.empty());
        for (const auto& renderer : effects->renderers) {
            ASSERT_TRUE(renderer);
            EXPECT_EQ(renderer->material, paint->hlicopterMaterial) << renderer->gameObject().name();
        }
        EXPECT_FLOAT_EQ(paint->hlicopterMaterial->getFloat("_Glossiness"), 0.85f);
        EXPECT_FLOAT_EQ(paint->hlicopterMaterial->getFloat("_Metallic"), 0.65f);

        // Nothing to paint with keeps the paint.
        effects->setColor(nullptr);
        EXPECT_EQ(effects->renderers.front()->material, paint->hlicopterMaterial);

        // Every rotor spins through its entry, and every effect starts hidden.
        ASSERT_FALSE(effects->rotorAnimatons.empty());
        for (const auto& rotor : effects->rotorAnimatons) {
            // EXPECT is enough for the animation, which is just tested for presence. The extra
            // rotor gets an ASSERT because the next line dereferences it.
            EXPECT_TRUE(rotor.animation) << rotor.name;
            ASSERT_TRUE(rotor.additionalRotor) << rotor.name;
            EXPECT_FALSE(rotor.additionalRotor->activeSelf()) << rotor.name;
        }
        ASSERT_TRUE(effects->fallSmoke && effects->explosion);
        EXPECT_FALSE(effects->fallSmoke->activeSelf());
        EXPECT_FALSE(effects->explosion->activeSelf());
        EXPECT_TRUE(helicopter->getComponent<HelicopterAudioScript>()->audioSource);
        leaveScene();
    }
}

}  // namespace
