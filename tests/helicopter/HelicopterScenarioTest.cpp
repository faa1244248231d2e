// Whole flights on the test range: the built game, run headless with a script from
// tests/scenarios, judged by its trace. Times come from the script itself, so that a script can
// be retimed without touching these tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "app/AutomationScript.h"
#include "app/Launch.h"

namespace {

using app_test::TempDir;
using nlohmann::json;

struct Sample {
    double t = 0.0;
    double y = 0.0;
    double vy = 0.0;
    std::string state;
    double rotor = 0.0;
    double speed = 0.0;  // horizontal, m/s
};

struct Contact {
    double t = 0.0;
    std::string touch;  // Landing, Bump or Crash
    std::string with;
};

struct Flight {
    std::vector<std::pair<double, std::string>> states;  // every state change, in order
    std::vector<Sample> samples;                         // while a helicopter exists
    std::vector<Contact> contacts;                       // judged in flight
    std::vector<std::string> deaths;
    std::string scriptPath;

    std::vector<std::string> stateNames() const {
        std::vector<std::string> names;
        for (const auto& s : states) names.push_back(s.second);
        return names;
    }
    // Time of the first change to `name` at or after `from`; -1 when there is none.
    double when(const std::string& name, double from = 0.0) const {
        for (const auto& s : states) {
            if (s.second == name && s.first >= from) return s.first;
        }
        return -1.0;
    }
    const Sample* lastSampleBefore(double t) const {
        const Sample* found = nullptr;
        for (const Sample& s : samples) {
            if (s.t < t) found = &s;
        }
        return found;
    }
    const Sample* firstSampleAfter(double t) const {
        for (const Sample& s : samples) {
            if (s.t > t) return &s;
        }
        return nullptr;
    }
};

std::string scenario(const std::string& name) { return std::string(AEROLITH_TEST_DIR) + "/scenarios/" + name; }

// The time of the first frame that sees the `occurrence`-th key command of `kind` for `key`.
double keyTime(const std::string& script, app::CommandKind kind, platform::Key key, int occurrence = 0) {
    const double dt = app::LaunchOptions{}.frameSeconds;
    long frames = 0;
    const app::AutomationScript commands = app::AutomationScript::load(script);
    for (const app::ScriptCommand& c : commands.commands()) {
        if (c.kind == app::CommandKind::Wait) frames += app::framesForWait(c.seconds, dt);
        if (c.kind == kind && c.key == key && occurrence-- == 0) return static_cast<double>(frames + 1) * dt;
    }
    ADD_FAILURE() << "no such key command in " << script;
    return 0.0;
}

Flight fly(const std::string& name, const TempDir& dir) {
    Flight flight;
    flight.scriptPath = scenario(name);
    const auto trace = dir / "trace.jsonl";
    const app_test::ProcessResult run = app_test::runAerolith(
        {"--headless", "--scene", "TestRange", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--script",
         flight.scriptPath, "--trace", trace.string(), "--prefs", (dir / "prefs.sqlite3").string()},
        dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    for (const json& r : app_test::readTrace(trace)) {
        const std::string type = r.value("type", "");
        if (type == "state") flight.states.emplace_back(r["t"].get<double>(), r["name"].get<std::string>());
        if (type == "death") flight.deaths.push_back(r["reason"].get<std::string>());
        if (type == "sample" && r.contains("pos")) {
            flight.samples.push_back({r["t"].get<double>(), r["pos"][1].get<double>(), r["vel"][1].get<double>(),
                                      r["state"], r["rotor"], std::hypot(r["vel"][0].get<double>(), r["vel"][2].get<double>())});
        }
        if (type == "contact") flight.contacts.push_back({r["t"].get<double>(), r["touch"], r["with"]});
        if (type == "log" && r.value("level", "") == "error") ADD_FAILURE() << "error logged: " << r["text"];
    }
    return flight;
}

// Every flight starts the same way: the helicopter appears above the pad and settles on it
// before anyone touches a key.
void expectSpawnDrop(const Flight& flight, double firstKey) {
    ASSERT_GE(flight.states.size(), 2u);
    EXPECT_EQ(flight.states[0].second, "OnStart");
    EXPECT_EQ(flight.states[1].second, "Landed");
    EXPECT_LT(flight.states[1].first, firstKey);
}

using platform::Key;
using app::CommandKind;

TEST(HelicopterScenario, SpinUpTakeoffAndClimbOut) {
    TempDir dir;
    const Flight f = fly("helicopter_takeoff.txt", dir);
    const double press = keyTime(f.scriptPath, CommandKind::KeyDown, Key::Up);
    expectSpawnDrop(f, press);
    EXPECT_EQ(f.stateNames(), (std::vector<std::string>{"OnStart", "Landed", "Takeoff", "InAir"}));

    // The rotor winds up at half its speed per second of throttle, so it is full after 2 s...
    for (const Sample& s : f.samples) {
        if (s.t < press) {
            EXPECT_EQ(s.rotor, 0.0) << "at " << s.t;
        } else if (s.t < press + 1.95) {
            EXPECT_NEAR(s.rotor, 0.5 * (s.t - press), 0.03) << "at " << s.t;
        }
    }
    // ...and the takeoff follows a second later, though the throttle was let go in between.
    EXPECT_LT(keyTime(f.scriptPath, CommandKind::KeyUp, Key::Up), f.when("Takeoff"));
    EXPECT_NEAR(f.when("Takeoff"), press + 3.0, 0.05);

    // Flying means 3 m above the pad by the half-second altitude samples.
    const double padHeight = f.lastSampleBefore(press)->y;
    const Sample* first = f.firstSampleAfter(f.when("InAir"));
    ASSERT_NE(first, nullptr);
    EXPECT_GT(first->y - padHeight, 3.0);
    EXPECT_GT(f.samples.back().vy, 1.0) << "still climbing with Up held";
}

TEST(HelicopterScenario, HandsOffHoverHoldsItsHeight) {
    TempDir dir;
    const Flight f = fly("helicopter_hover.txt", dir);
    const double release = keyTime(f.scriptPath, CommandKind::KeyUp, Key::Up);
    expectSpawnDrop(f, keyTime(f.scriptPath, CommandKind::KeyDown, Key::Up));
    ASSERT_GT(f.when("InAir"), 0.0);
    ASSERT_LT(f.when("InAir"), release) << "the script lets go only once the helicopter flies";

    const Sample* reference = f.firstSampleAfter(release);
    ASSERT_NE(reference, nullptr);
    int held = 0;
    for (const Sample& s : f.samples) {
        if (s.t < reference->t || s.t > reference->t + 10.0) continue;
        EXPECT_EQ(s.state, "InAir") << "at " << s.t;
        EXPECT_NEAR(s.y, reference->y, 1.0) << "at " << s.t;
        ++held;
    }
    EXPECT_GE(f.samples.back().t, reference->t + 10.0) << "the run covers ten seconds of hover";
    EXPECT_GT(held, 0);
}

TEST(HelicopterScenario, HoldingDownOntoThePadIsASoftLanding) {
    TempDir dir;
    const Flight f = fly("helicopter_soft_landing.txt", dir);
    const double down = keyTime(f.scriptPath, CommandKind::KeyDown, Key::Down);
    expectSpawnDrop(f, keyTime(f.scriptPath, CommandKind::KeyDown, Key::Up));
    ASSERT_GT(f.when("InAir"), 0.0);
    EXPECT_GT(f.when("Landed", down), down);
    EXPECT_EQ(f.when("Explosion"), -1.0);
    EXPECT_TRUE(f.deaths.empty());
    ASSERT_FALSE(f.samples.empty());
    EXPECT_EQ(f.samples.back().state, "Landed");
}

TEST(HelicopterScenario, ArrivingLowAndFastAtThePadIsABadLanding) {
    TempDir dir;
    const Flight f = fly("helicopter_hard_landing.txt", dir);
    const double inbound = keyTime(f.scriptPath, CommandKind::KeyDown, Key::W);
    expectSpawnDrop(f, keyTime(f.scriptPath, CommandKind::KeyDown, Key::Up));
    ASSERT_GT(f.when("InAir"), 0.0);
    EXPECT_EQ(f.when("Landed", f.when("InAir")), -1.0) << "it never touches down before the pad";
    const double crash = f.when("Explosion");
    EXPECT_GT(crash, inbound);
    const Sample* before = f.lastSampleBefore(crash);
    ASSERT_NE(before, nullptr);
    EXPECT_LT(before->y, 1.5) << "below the top of the pad";
    EXPECT_EQ(f.deaths, std::vector<std::string>{"BAD_LANDING"});
}

TEST(HelicopterScenario, TheMouseOnTheThrottleStickTakesOffAndLettingGoStopsTheClimb) {
    TempDir dir;
    const Flight f = fly("helicopter_mouse_sticks.txt", dir);
    const double press = keyTime(f.scriptPath, CommandKind::MouseDown, Key::None);
    const double release = keyTime(f.scriptPath, CommandKind::MouseUp, Key::None);
    expectSpawnDrop(f, press);
    EXPECT_EQ(f.stateNames(), (std::vector<std::string>{"OnStart", "Landed", "Takeoff", "InAir"}));
    EXPECT_NEAR(f.when("Takeoff"), press + 3.0, 0.05) << "the rotor winds up as with the Up key";
    const Sample* held = f.lastSampleBefore(release);
    ASSERT_NE(held, nullptr);
    EXPECT_GT(held->vy, 1.0) << "climbing while the stick is held up";
    ASSERT_GT(f.samples.back().t, release + 3.0);
    EXPECT_LT(std::abs(f.samples.back().vy), 0.5) << "the stick at rest reads centred";
}

TEST(HelicopterScenario, SinkingIntoThePondIsAWaterCrash) {
    TempDir dir;
    const Flight f = fly("helicopter_water.txt", dir);
    expectSpawnDrop(f, keyTime(f.scriptPath, CommandKind::KeyDown, Key::Up));
    ASSERT_GT(f.when("InAir"), 0.0);
    EXPECT_GT(f.when("Explosion"), f.when("InAir"));
    EXPECT_EQ(f.deaths, std::vector<std::string>{"WATER_CRASH"});
}

// Touchdowns and knocks in flight, each flown for real on the range: what the helicopter met, how
// fast it was going along the ground just before, and what became of it. Only ground it can
// stand on makes a landing; a touch anywhere else that it survives leaves it flying.
TEST(HelicopterScenario, TouchdownsAndKnocksAreJudgedByImpulseAndWhereTheyHappen) {
    struct Row {
        const char* script;
        const char* with;         // what the first contact in flight is with
        double minSpeed, maxSpeed;  // horizontal m/s at the last sample before it
        const char* touch;
        const char* finalState;
        std::vector<std::string> deaths;
    } rows[] = {
        {"helicopter_soft_landing.txt", "LandingPad", 0.0, 0.5, "Landing", "Landed", {}},
        {"helicopter_slow_touchdown.txt", "Ground", 2.0, 4.0, "Landing", "Landed", {}},
        {"helicopter_cruise_touchdown.txt", "Ground", 15.0, 40.0, "Crash", "Explosion", {"BAD_LANDING"}},
        {"helicopter_wall_hit.txt", "CrashBlock", 18.0, 40.0, "Crash", "Explosion", {"BAD_LANDING"}},
        {"helicopter_wall_brush.txt", "CrashBlock", 1.5, 2.5, "Bump", "InAir", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.script);
        TempDir dir;
        const Flight f = fly(row.script, dir);
        const double flying = f.when("InAir");
        ASSERT_GT(flying, 0.0);
        ASSERT_FALSE(f.contacts.empty());
        const Contact& first = f.contacts.front();
        EXPECT_EQ(first.with, row.with);
        const Sample* before = f.lastSampleBefore(first.t);
        ASSERT_NE(before, nullptr);
        EXPECT_GE(before->speed, row.minSpeed);
        EXPECT_LE(before->speed, row.maxSpeed);
        EXPECT_EQ(first.touch, row.touch);
        EXPECT_EQ(f.samples.back().state, row.finalState);
        EXPECT_EQ(f.deaths, row.deaths);
        if (std::string(row.touch) == "Bump") {
            // Still flying: never set down against the wall, and Up takes it clear over the block.
            EXPECT_EQ(f.when("Landed", flying), -1.0);
            const double up = keyTime(f.scriptPath, CommandKind::KeyDown, Key::Up, 1);
            const Sample* atPress = f.lastSampleBefore(up);
            ASSERT_NE(atPress, nullptr);
            EXPECT_GT(f.samples.back().y, atPress->y + 5.0) << "climbs when asked to";
        }
    }
}

}  // namespace
