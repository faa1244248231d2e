// The state component's rules, on a helicopter built in code. Its body is kinematic so that the
// commands and states under test are not blurred by the flight they would cause; the collisions
// and trigger entries are handed to it directly.
#include "helicopter/HelicopterManagerScript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>

#include "../platform/EngineFixture.h"
#include "app/Launch.h"
#include "helicopter/HelicopterControllerScript.h"
#include "input/InputTypes.h"
#include "input/UIInputData.h"
#include "platform/content/Content.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/physics/Physics.h"
#include "progress/GameplayData.h"
#include "progress/ProgressTypes.h"

namespace {

using Aerolith::UIInputData;
using Aerolith::Helicopter::HelicopterManagerScript;
using platform::Vector3;

// Prepares the content, the layers and the registered types without starting the game, and gives
// each test its own input and progress objects.
class HelicopterManagerTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // The content root comes first because the layer table is loaded from there. Without the
        // table, the PlayerDamaged and Water lookups in the tests would have no names to find.
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::Layers::loadFromContent();
        app::registerTypes();
        UIInputData::resetInstanceForTests();
        GameplayData::resetInstanceForTests();
        // Taken after the reset, so that the reference belongs to the new object and not to the
        // one just dropped.
        UIInputData& input = UIInputData::instance();
        input.getJoysticAxisInput().value = {0.0f, 0.0f};
        input.getJoysticPressedInput().value = false;
        input.getEngineInput().value = {0.0f, 0.0f};
        input.getEnginePressedInput().value = false;
    }
    void TearDown() override {
        UIInputData::resetInstanceForTests();
        GameplayData::resetInstanceForTests();
    }

    struct Heli {
        platform::GameObject* object;
        HelicopterControllerScript* controller;
        HelicopterManagerScript* manager;
    };

    // Mass 1000 and durability 5000: impacts below 1250 N s are landings.
    Heli spawn(Vector3 position = {0.0f, 0.0f, 0.0f}) {
        // Built inactive, the way content is, so that every designer value is in place at awake.
        auto* object = platform::GameObject::create("Helicopter");
        object->setActive(false);
        object->transform().setPosition(position);
        auto* body = object->addComponent<platform::Rigidbody>();
        body->mass = 1000.0f;
        body->drag = 4.0f;
        body->angularDrag = 3.0f;
        body->isKinematic = true;
        object->addComponent<platform::BoxCollider>();
        auto* marker = platform::GameObject::create("CenterOfMass");
        // The marker is the helicopter's first child, and ContactsByStateAndImpulse relies on that
        // when it reads child(0) to see whether the damaged layer reaches the children.
        marker->transform().setParent(&object->transform(), false);
        auto* controller = object->addComponent<HelicopterControllerScript>();
        controller->centerOfMass = &marker->transform();
        auto* manager = object->addComponent<HelicopterManagerScript>();
        // Pitch, roll and vertical get different factors, so a command scaled by another axis's
        // factor gives a wrong number instead of passing by chance.
        manager->settings.pitchForceMultiplier = 2.0f;
        manager->settings.rollForceMultiplier = 3.0f;
        manager->settings.verticalForceMultiplier = 4.0f;
        manager->settings.maxAltitude = 100.0f;
        manager->settings.durability = 5000.0f;
        object->setActive(true);
        frames(1);  // start
        return {object, controller, manager};
    }

    // The direction is not normalised, so it has to be a unit vector for `impulse` to be the real
    // strength of the blow.
    static platform::Collision impact(float impulse, Vector3 direction = {0.0f, 1.0f, 0.0f}) {
        platform::Collision c;
        c.impulse = direction * impulse;
        return c;
    }

    UIInputData& input() { return UIInputData::instance(); }
};

TEST_F(HelicopterManagerTest, StickDeadZoneShapesRollAndPitch) {
    struct Row {
        // The dead zone of 0.25 is subtracted, not just cut off, so the command grows from zero
        // without a jump and ends at 0.75. A full stick gives 3 * 0.75 = 2.25 for roll and 2 *
        // 0.75 = 1.5 for pitch.
        float stick, command;  // command before the multiplier
    } rows[] = {{0.2f, 0.0f}, {-0.2f, 0.0f}, {0.25f, 0.0f}, {0.5f, 0.25f}, {1.0f, 0.75f}, {-1.0f, -0.75f}};
    Heli h = spawn();
    h.manager->setState(HState::InAir);
    for (const Row& row : rows) {
        input().getJoysticAxisInput().value = {row.stick, row.stick};
        input().getJoysticPressedInput().value = true;
        // The input is read once per frame, so the commands on the controller are up to date after
        // one frame.
        frames(1);
        EXPECT_FLOAT_EQ(h.controller->zTurnValue, 3.0f * row.command) << "roll at " << row.stick;
        EXPECT_FLOAT_EQ(h.controller->xTurnValue, 2.0f * row.command) << "pitch at " << row.stick;
    }
}

TEST_F(HelicopterManagerTest, VerticalCommandAboveTheCeilingAndDuringTakeoff) {
    struct Row {
        const char* what;
        HState state;
        // Above the ceiling the expected share equals 1 / 1.1^10 = 0.38554, which makes the
        // command 4 * 0.38554 = 1.542. In takeoff it is 0.1 plus 0.1 per metre above the last
        // landing point: 0.5 at 4 m and 1 at 9 m.
        float height, throttle, share;  // yEngineValue = throttle * verticalForceMultiplier * share
    } rows[] = {
        {"below maxAltitude: all of it", HState::InAir, 50.0f, 1.0f, 1.0f},
        {"at 1.1 x maxAltitude: about 39 %", HState::InAir, 110.0f, 1.0f, 0.38554f},
        {"descending above the ceiling is never held back", HState::InAir, 110.0f, -1.0f, 1.0f},
        {"takeoff on the landing point: 10 %", HState::Takeoff, 0.0f, 1.0f, 0.1f},
        {"takeoff 4 m up: 50 %", HState::Takeoff, 4.0f, 1.0f, 0.5f},
        {"takeoff 9 m up: all of it", HState::Takeoff, 9.0f, 1.0f, 1.0f},
    };
    for (const Row& row : rows) {
        Heli h = spawn({0.0f, row.height, 0.0f});
        // Written after spawning, so that it replaces whatever the start left there. With the
        // landing point at height 0, the row's height is also the height climbed since takeoff.
        GameplayData::instance().lastLandedPosition = {0.0f, 0.0f, 0.0f};
        h.manager->setState(row.state);
        input().getEngineInput().value = {0.0f, row.throttle};
        frames(1);
        EXPECT_NEAR(h.controller->yEngineValue, row.throttle * 4.0f * row.share, 1e-4f) << row.what;
        // Removed before the next row, so that no second helicopter reads the same input.
        platform::destroy(h.object);
        frames(1);
    }
}

TEST_F(HelicopterManagerTest, ContactsByStateAndImpulse) {
    struct Row {
        const char* what;
        HState before;
        float impulse;
        HState after;
        // In the rows without an explosion, WATER is simply what the field holds before anything
        // has gone wrong, so expecting it means that no reason was written.
        DeathReason reason;
        Vector3 from{0.0f, 1.0f, 0.0f};  // the way the impulse pushes the helicopter
    } rows[] = {
        {"the drop after spawning never explodes", HState::OnStart, 1.0e6f, HState::Landed, DeathReason::WATER},
        {"just below the tolerance is a landing", HState::InAir, 1249.9f, HState::Landed, DeathReason::WATER},
        {"at the tolerance it is a crash", HState::InAir, 1250.0f, HState::Explosion, DeathReason::BAD_LANDING},
        {"taking off counts the same", HState::Takeoff, 1250.0f, HState::Explosion, DeathReason::BAD_LANDING},
        {"a falling wreck explodes at any touch", HState::Crashing, 1.0f, HState::Explosion,
         DeathReason::HIT_CRASH_IN_AIR},
        {"on the ground contacts do nothing", HState::Landed, 1.0e6f, HState::Landed, DeathReason::WATER},
        {"a soft knock from the side leaves it flying", HState::InAir, 1000.0f, HState::InAir, DeathReason::WATER,
         {1.0f, 0.0f, 0.0f}},
        {"a hard one from the side is a crash", HState::InAir, 1250.0f, HState::Explosion, DeathReason::BAD_LANDING,
         {1.0f, 0.0f, 0.0f}},
    };
    const int damaged = platform::Layers::nameToLayer("PlayerDamaged");
    for (const Row& row : rows) {
        Heli h = spawn({0.0f, 5.0f, 0.0f});
        // Written straight to the controller and not through setState, so the row tests the
        // contact alone, without the effects of entering the state.
        h.controller->state = row.before;
        // Non-zero commands serve as markers: a landing or an explosion has to clear them, and a
        // soft knock from the side has to leave them as they are.
        h.controller->zEngineValue = 7.0f;
        h.controller->yEngineValue = 1.0f;
        h.manager->onCollisionEnter(impact(row.impulse, row.from));
        EXPECT_EQ(h.controller->state, row.after) << row.what;
        if (row.before == HState::InAir && row.after == HState::InAir) {
            EXPECT_EQ(h.controller->zEngineValue, 7.0f) << row.what << ": the pilot keeps the controls";
        }
        EXPECT_EQ(h.manager->deathReason, row.reason) << row.what;
        const bool destroyed = row.after == HState::Explosion;
        // Comparing the two booleans checks both directions: an explosion moves the object to the
        // damaged layer, and other outcomes must not. The next line asks the same of the child.
        EXPECT_EQ(h.object->layer() == damaged, destroyed) << row.what;
        EXPECT_EQ(h.object->transform().child(0)->gameObject().layer() == damaged, destroyed) << row.what;
        if (row.before != row.after) {
            // Nobody flies a landed helicopter or a wreck: no thrust is left over from the flight.
            EXPECT_EQ(h.controller->zEngineValue, 0.0f) << row.what;
            EXPECT_EQ(h.controller->yEngineValue, 0.0f) << row.what;
        }
        if (row.after == HState::Landed && row.before != HState::Landed) {
            // The helicopter was spawned at height 5, so this shows that the landing stored its
            // own position.
            EXPECT_FLOAT_EQ(GameplayData::instance().lastLandedPosition.y, 5.0f) << row.what;
        }
        platform::destroy(h.object);
        frames(1);
    }
}

// Mass 1000 and durability 5000: the helicopter takes 1250 N s.
TEST_F(HelicopterManagerTest, AContactIsALandingOnlyOnGroundItCanStandOn) {
    using Touch = HelicopterManagerScript::Touch;
    const Vector3 level{0.0f, 1.0f, 0.0f};
    const Vector3 wall{0.0f, 0.0f, -1.0f};
    // A unit vector leaning from straight up towards +x: 0 degrees gives (0, 1, 0) and 90 gives
    // (1, 0, 0). It serves both as the slope of the ground and as the helicopter's up axis.
    auto tilted = [](float degrees) { return Vector3{std::sin(glm::radians(degrees)), std::cos(glm::radians(degrees)), 0.0f}; };
    struct Row {
        const char* what;
        // The whole impulse is weighed, friction included: the glancing scrape has 1000 into the
        // wall and 800 along it, together about 1281, which is over 1250. The normal alone would
        // pass as a bump.
        Vector3 impulse, normal, up, velocity;
        // Tells whether the contact lies below the centre of mass. Level ground and a gentle
        // impulse are not enough for a landing without it, as the row with the tail boom shows.
        bool underneath;
        Touch touch;
    } rows[] = {
        {"set down straight", level * 1000.0f, level, level, {}, true, Touch::Landing},
        {"set down too hard", level * 1300.0f, level, level, {}, true, Touch::Crash},
        {"on a 30 degree slope", tilted(30.0f) * 1000.0f, tilted(30.0f), level, {}, true, Touch::Landing},
        {"on a 50 degree slope it cannot stand", tilted(50.0f) * 1000.0f, tilted(50.0f), level, {}, true, Touch::Bump},
        {"pitched 20 degrees for forward flight", level * 1000.0f, level, tilted(20.0f), {}, true, Touch::Landing},
        {"lying on its side", level * 1000.0f, level, tilted(90.0f), {}, true, Touch::Bump},
        {"the tail boom on a roof edge, above the centre of mass", level * 1000.0f, level, level, {}, false,
         Touch::Bump},
        {"nose against a wall", wall * 1000.0f, wall, level, {}, true, Touch::Bump},
        {"into a wall too hard", wall * 1300.0f, wall, level, {}, true, Touch::Crash},
        {"a glancing scrape: its friction counts", Vector3{0.0f, 0.0f, -1000.0f} + Vector3{-800.0f, 0.0f, 0.0f}, wall,
         level, {}, true, Touch::Crash},
        {"sliding along a wall does not count as sliding on the ground", wall * 1000.0f, wall, level,
         {20.0f, 0.0f, 0.0f}, true, Touch::Bump},
        {"set down sliding slowly", level * 800.0f, level, level, {0.5f, 0.0f, 0.0f}, true, Touch::Landing},
        {"set down sliding fast: the skids have to stop it", level * 800.0f, level, level, {5.0f, 0.0f, 0.0f}, true,
         Touch::Crash},
        {"the descent itself is not a slide", level * 1000.0f, level, level, {0.0f, -5.0f, 0.0f}, true,
         Touch::Landing},
    };
    for (const Row& row : rows) {
        HelicopterManagerScript::ContactReading contact;
        contact.impulse = row.impulse;
        contact.normal = row.normal;
        contact.up = row.up;
        contact.velocity = row.velocity;
        contact.underneath = row.underneath;
        // The call needs just the reading, the durability and the mass, in that order, so no
        // helicopter is spawned. For the slow slide, the momentum of 1000 * 0.5 = 500 plainly
        // added to 800 would exceed 1250, yet a landing is expected; at 5 m/s it is 5000 and a
        // crash.
        EXPECT_EQ(HelicopterManagerScript::judgeContact(contact, 5000.0f, 1000.0f), row.touch) << row.what;
    }
}

TEST_F(HelicopterManagerTest, WaterAfterAHardImpactChangesTheReasonButReportsOnce) {
    // The process id keeps test runs going on at the same time from writing to one another's file.
    const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("aerolith-manager-" + std::to_string(::getpid()) + ".jsonl");
    {
        // The trace lives in its own block so that it is gone, and its file complete, before the
        // lines are read back below.
        platform::Trace trace(file);
        platform::Trace::use(&trace);
        Heli h = spawn({0.0f, 5.0f, 0.0f});
        h.manager->setState(HState::InAir);
        auto* water = platform::GameObject::create("Water");
        water->setLayer(platform::Layers::nameToLayer("Water"));
        water->setTag("Untagged");
        auto* volume = water->addComponent<platform::BoxCollider>();
        volume->isTrigger = true;

        h.manager->onCollisionEnter(impact(5000.0f));
        EXPECT_EQ(h.manager->deathReason, DeathReason::BAD_LANDING);
        // 0.1 s is still ahead of the report at 0.2 s, so the water can change the reason before
        // it is written out.
        run(0.1);
        h.manager->onTriggerEnter(*volume);
        EXPECT_EQ(h.manager->deathReason, DeathReason::WATER_CRASH);
        run(3.5);  // past the report at 0.2 s and the removal at 3 s
        // Unhooked before the block ends, as the global pointer would otherwise refer to a
        // destroyed trace.
        platform::Trace::use(nullptr);
    }
    std::ifstream in(file);
    std::string line, deaths;
    int count = 0;
    while (std::getline(in, line)) {
        // Each event is one line of JSON, so a text search will do, but it depends on the writer
        // putting no spaces around the colon.
        if (line.find("\"type\":\"death\"") == std::string::npos) continue;
        ++count;
        deaths += line;
    }
    std::filesystem::remove(file);
    // Two counts would mean that the impact and the water each reported a death; the collected
    // lines are printed to show which.
    EXPECT_EQ(count, 1) << deaths;
    EXPECT_NE(deaths.find("\"reason\":\"WATER_CRASH\""), std::string::npos) << deaths;
}

TEST_F(HelicopterManagerTest, UpsideDownIsSetUprightOnceIn8Seconds) {
    Heli h = spawn({0.0f, 20.0f, 0.0f});
    h.manager->setState(HState::InAir);
    platform::Transform& t = h.object->transform();
    // Reads the angle anew at each call, so it shows the attitude after the frames that have just
    // run.
    auto roll = [&] { return t.eulerAngles().z; };

    // The body is kinematic, so no flight force turns it and a change of roll comes from the
    // correction. This first one also starts the 8 s wait.
    t.setEulerAngles({10.0f, 30.0f, 180.0f});
    frames(1);
    EXPECT_NEAR(roll(), 0.0f, 1e-3f);
    EXPECT_NEAR(t.eulerAngles().y, 30.0f, 1e-3f) << "heading kept";

    t.setEulerAngles({10.0f, 30.0f, 170.0f});
    // One wait is split in two: 7.8 s after the first correction the roll is still untouched, and
    // another 0.3 s brings the total to 8.1 s, just past the limit.
    run(7.8);
    EXPECT_NEAR(roll(), 170.0f, 1e-3f) << "a second roll-over within 8 s is left alone";
    run(0.3);
    EXPECT_NEAR(roll(), 0.0f, 1e-3f) << "and corrected once the 8 s are over";
}

}  // namespace
