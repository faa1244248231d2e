// Every helicopter of the catalogue flies one circuit on the test range (take off, hover, fly
// forward, turn, land; tests/scenarios/helicopter_fleet.txt) and is judged by its trace against
// what its catalogue ratings ask for. The ratings are read from the catalogue itself and turned
// into flight figures by the tuning method of HelicopterManagerScript.h, so a model whose data
// drifts from its ratings, or a rating changed without retuning the model, shows up here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <ostream>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "app/AutomationScript.h"
#include "app/Launch.h"
#include "common/SharedTypes.h"
#include "common/StoredKeys.h"
#include "platform/core/Math.h"
#include "platform/prefs/PreferencesStore.h"

// Test names and messages show the helicopter by name rather than as raw bytes.
static void PrintTo(HelicopterType type, std::ostream* out) { *out << platform::enumName(type); }

// Its own namespace: the tests compile several sources as one unit, and the helicopter scenario
// test beside this one has a Sample and a Flight of its own.
namespace fleet_scenario {
namespace {

using app::CommandKind;
using app_test::TempDir;
using nlohmann::json;
using platform::Key;

// What the catalogue's ratings (0..1) ask of a model.
struct Expected {
    double topSpeed = 0.0;  // m/s, cyclic full forward
    double climb = 0.0;     // m/s, throttle full up
    double yawRate = 0.0;   // degrees per second, rudder full over
};

Expected expectedFor(HelicopterType type) {
    const std::string name(platform::enumName(type));
    std::ifstream in(std::string(AEROLITH_CONTENT_DIR) + "/Data/" + name + ".json");
    EXPECT_TRUE(in) << "no catalogue entry for " << name;
    const json params = json::parse(in, nullptr, false)["fields"]["helicopterParams"];
    Expected e;
    e.topSpeed = 12.0 + 24.0 * params["speed"].get<double>();
    e.climb = 4.0 + 7.0 * params["engine"].get<double>();
    e.yawRate = 40.0 + 50.0 * params["controls"].get<double>();
    return e;
}

struct Sample {
    double t = 0.0;
    platform::Vector3 pos{0.0f}, vel{0.0f}, rot{0.0f};
    std::string state;
};

struct Flight {
    std::vector<std::pair<double, std::string>> states;
    std::vector<Sample> samples;
    std::vector<std::string> deaths;
    std::vector<std::string> logs;

    double when(const std::string& name, double from = 0.0) const {
        for (const auto& s : states) {
            if (s.second == name && s.first >= from) return s.first;
        }
        return -1.0;
    }
    std::vector<Sample> between(double from, double to) const {
        std::vector<Sample> out;
        for (const Sample& s : samples) {
            if (s.t >= from && s.t <= to) out.push_back(s);
        }
        return out;
    }
};

const std::string kScript = std::string(AEROLITH_TEST_DIR) + "/scenarios/helicopter_fleet.txt";

// The time of the first frame that sees the `occurrence`-th key command of `kind` for `key`.
double keyTime(CommandKind kind, Key key, int occurrence = 0) {
    const double dt = app::LaunchOptions{}.frameSeconds;
    long frames = 0;
    const app::AutomationScript script = app::AutomationScript::load(kScript);
    for (const app::ScriptCommand& c : script.commands()) {
        if (c.kind == CommandKind::Wait) frames += app::framesForWait(c.seconds, dt);
        if (c.kind == kind && c.key == key && occurrence-- == 0) return static_cast<double>(frames + 1) * dt;
    }
    ADD_FAILURE() << "no such key command in " << kScript;
    return 0.0;
}

platform::Vector3 vec(const json& v) {
    return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()};
}

Flight fly(HelicopterType type, const TempDir& dir) {
    const auto prefs = dir / "prefs.sqlite3";
    {
        platform::PreferencesStore store(prefs);
        store.setInt(StoredKeys::currentHelicopterType, static_cast<int>(type));
    }
    const auto trace = dir / "trace.jsonl";
    const app_test::ProcessResult run = app_test::runAerolith(
        {"--headless", "--scene", "TestRange", "--seed", "7", "--clock", "2026-06-01T10:30:00", "--script", kScript,
         "--trace", trace.string(), "--prefs", prefs.string()},
        dir);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    Flight flight;
    for (const json& r : app_test::readTrace(trace)) {
        const std::string kind = r.value("type", "");
        if (kind == "state") flight.states.emplace_back(r["t"].get<double>(), r["name"].get<std::string>());
        if (kind == "death") flight.deaths.push_back(r.dump());
        if (kind == "log") {
            flight.logs.push_back(r["text"].get<std::string>());
            if (r.value("level", "") == "error") ADD_FAILURE() << "error logged: " << r["text"];
        }
        if (kind == "sample" && r.contains("pos")) {
            flight.samples.push_back({r["t"].get<double>(), vec(r["pos"]), vec(r["vel"]), vec(r["rot"]), r["state"]});
        }
    }
    return flight;
}

// Heading change from a to b in degrees, the short way round.
double headingStep(double a, double b) {
    double d = std::fmod(b - a, 360.0);
    if (d > 180.0) d -= 360.0;
    if (d <= -180.0) d += 360.0;
    return d;
}

class FleetScenario : public testing::TestWithParam<HelicopterType> {};

TEST_P(FleetScenario, FliesTheCircuitAsItsRatingsAsk) {
    const HelicopterType type = GetParam();
    const std::string name(platform::enumName(type));
    const Expected expected = expectedFor(type);
    TempDir dir;
    const Flight f = fly(type, dir);
    ASSERT_FALSE(f.samples.empty());

    // The chosen model is the one that flew: its state changes are logged under its name.
    bool ownLog = false;
    for (const std::string& line : f.logs) ownLog = ownLog || line.rfind(name + ": ", 0) == 0;
    EXPECT_TRUE(ownLog) << "no log line from the model " << name;

    const double upDown = keyTime(CommandKind::KeyDown, Key::Up);
    const double upUp = keyTime(CommandKind::KeyUp, Key::Up);
    const double wDown = keyTime(CommandKind::KeyDown, Key::W);
    const double wUp = keyTime(CommandKind::KeyUp, Key::W);
    const double rightDown = keyTime(CommandKind::KeyDown, Key::Right);
    const double rightUp = keyTime(CommandKind::KeyUp, Key::Right);
    const double downDown = keyTime(CommandKind::KeyDown, Key::Down);

    ASSERT_GE(f.states.size(), 2u);
    EXPECT_EQ(f.states[0].second, "OnStart");
    EXPECT_EQ(f.states[1].second, "Landed");
    EXPECT_LT(f.states[1].first, upDown) << "settles on the pad before anyone touches a key";
    const double inAir = f.when("InAir", upDown);
    ASSERT_GT(inAir, 0.0);
    ASSERT_LT(inAir + 1.0, upUp) << "the script lets go only well after the helicopter flies";

    // Climb: once flying, full thrust holds a steady vertical speed. The first sample after the
    // switch may still see the takeoff ramp, so the window starts a sample later.
    const std::vector<Sample> climb = f.between(inAir + 0.3, upUp - 0.05);
    ASSERT_GE(climb.size(), 2u);
    const auto [slowest, fastest] = std::minmax_element(
        climb.begin(), climb.end(), [](const Sample& a, const Sample& b) { return a.vel.y < b.vel.y; });
    EXPECT_NEAR(slowest->vel.y, expected.climb, 0.1 * expected.climb) << "at " << slowest->t;
    EXPECT_NEAR(fastest->vel.y, expected.climb, 0.1 * expected.climb) << "at " << fastest->t;

    // Hover: hands off, the height holds within a metre for ten seconds.
    const std::vector<Sample> afterRelease = f.between(upUp, wDown);
    ASSERT_FALSE(afterRelease.empty());
    const Sample reference = afterRelease.front();
    ASSERT_LE(reference.t + 10.0, wDown);
    for (const Sample& s : f.between(reference.t, reference.t + 10.0)) {
        EXPECT_EQ(s.state, "InAir") << "at " << s.t;
        EXPECT_NEAR(s.pos.y, reference.pos.y, 1.0) << "hovering at " << s.t;
    }

    // Top speed: the fastest horizontal speed with the cyclic forward.
    double top = 0.0;
    for (const Sample& s : f.between(wDown, wUp)) top = std::max(top, std::hypot(double(s.vel.x), double(s.vel.z)));
    EXPECT_NEAR(top, expected.topSpeed, 0.1 * expected.topSpeed);

    // Turn: the heading sweeps right at a steady rate once the rudder has taken hold.
    const std::vector<Sample> turn = f.between(rightDown + 0.5, rightUp - 0.05);
    ASSERT_GE(turn.size(), 3u);
    double swept = 0.0;
    for (size_t i = 1; i < turn.size(); ++i) swept += headingStep(turn[i - 1].rot.y, turn[i].rot.y);
    const double yawRate = swept / (turn.back().t - turn.front().t);
    EXPECT_NEAR(yawRate, expected.yawRate, 0.1 * expected.yawRate);

    // Landing: holding Down all the way to the ground is a soft landing.
    const double landed = f.when("Landed", downDown);
    EXPECT_GT(landed, downDown) << "touches down with Down held";
    EXPECT_EQ(f.when("Explosion"), -1.0);
    EXPECT_EQ(f.deaths, std::vector<std::string>{});
    EXPECT_EQ(f.samples.back().state, "Landed");
}

INSTANTIATE_TEST_SUITE_P(EveryHelicopter, FleetScenario,
                         testing::Values(HelicopterType::Devezorad, HelicopterType::Bell407GXiPolice,
                                         HelicopterType::HC2Puma, HelicopterType::BellAH1Cobra,
                                         HelicopterType::AH64Apache, HelicopterType::MH6LittleBird,
                                         HelicopterType::Mi24Hind, HelicopterType::EC145,
                                         HelicopterType::NewsCopter, HelicopterType::EasterHeli),
                         [](const testing::TestParamInfo<HelicopterType>& info) {
                             return std::string(platform::enumName(info.param));
                         });

}  // namespace
}  // namespace fleet_scenario
