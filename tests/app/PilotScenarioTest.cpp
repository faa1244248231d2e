// The automation pilot in the built game, judged by the trace: every helicopter of the fleet
// takes off from the test range's pad, flies to a point 300 m away and holds it, flies back and
// lands on the pad; tasks that cannot be done stop the run with an error that says where the
// helicopter is; a bad "fly to" line is refused before the run; and one flight out over the City
// and back, in the world.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "AppTestSupport.h"
#include "app/Launch.h"
#include "common/SharedTypes.h"
#include "common/StoredKeys.h"
#include "input/FlightPilot.h"
#include "platform/core/Math.h"
#include "platform/prefs/PreferencesStore.h"
#include "support/WindowedRun.h"

static void PrintTo(HelicopterType type, std::ostream* out) { *out << platform::enumName(type); }

namespace {

using app_test::TempDir;
using nlohmann::json;
using ::testing::HasSubstr;

platform::Vector3 vec(const json& v) { return {v[0].get<float>(), v[1].get<float>(), v[2].get<float>()}; }

double flatDistance(const platform::Vector3& a, const platform::Vector3& b) {
    return std::hypot(double(a.x - b.x), double(a.z - b.z));
}

struct Sample {
    double t = 0.0;
    platform::Vector3 pos{0.0f}, vel{0.0f}, rot{0.0f};
    std::string state;
};

struct PilotRun {
    app_test::ProcessResult process;
    std::vector<json> records;
    std::string traceText;

    std::vector<json> of(const std::string& type) const { return app_test::ofType(records, type); }
    std::vector<std::string> states() const {
        std::vector<std::string> names;
        for (const json& s : of("state")) names.push_back(s["name"]);
        return names;
    }
    std::vector<std::string> errors() const {
        std::vector<std::string> texts;
        for (const json& log : of("log")) {
            if (log["level"] == "error") texts.push_back(log["text"]);
        }
        return texts;
    }
    // "start 2", "arrived 2", ...: what the pilot did, line by line.
    std::vector<std::string> pilotEvents() const {
        std::vector<std::string> events;
        for (const json& p : of("pilot")) events.push_back(p["event"].get<std::string>() + " " + std::to_string(p["line"].get<int>()));
        return events;
    }
    std::vector<Sample> samples(double from = 0.0, double to = 1e9) const {
        std::vector<Sample> out;
        for (const json& s : of("sample")) {
            if (!s.contains("pos") || s["t"] < from || s["t"] > to) continue;
            out.push_back({s["t"].get<double>(), vec(s["pos"]), vec(s["vel"]), vec(s["rot"]), s["state"]});
        }
        return out;
    }
};

PilotRun fly(const TempDir& dir, const std::string& script, HelicopterType type = HelicopterType::Devezorad,
             std::vector<std::string> args = {"--headless", "--scene", "TestRange"}) {
    const auto prefs = dir / "prefs.sqlite3";
    std::filesystem::remove(prefs);
    {
        platform::PreferencesStore store(prefs);
        store.setInt(StoredKeys::currentHelicopterType, static_cast<int>(type));
    }
    app_test::writeFile(dir / "flight.txt", script);
    const auto trace = dir / "trace.jsonl";
    for (const std::string& a : {std::string("--seed"), std::string("7"), std::string("--clock"),
                                 std::string("2026-06-01T10:30:00"), std::string("--script"), (dir / "flight.txt").string(),
                                 std::string("--trace"), trace.string(), std::string("--prefs"), prefs.string()}) {
        args.push_back(a);
    }
    PilotRun run;
    run.process = app_test::runAerolith(args, dir);
    if (std::filesystem::exists(trace)) {
        run.records = app_test::readTrace(trace);
        run.traceText = app_test::readFile(trace);
    }
    return run;
}

// The catalogue's top forward speed of a model (m/s), as its data is tuned to it.
double topSpeedOf(HelicopterType type) {
    std::ifstream in(std::string(AEROLITH_CONTENT_DIR) + "/Data/" + std::string(platform::enumName(type)) + ".json");
    const json params = json::parse(in, nullptr, false)["fields"]["helicopterParams"];
    return 12.0 + 24.0 * params["speed"].get<double>();
}

const platform::Vector3 kFarPoint{212.0f, 30.0f, -212.0f};  // 300 m from the pad, clear of the block
const platform::Vector3 kAbovePad{0.0f, 20.0f, 0.0f};
constexpr double kPadTop = 1.5;
constexpr double kCruise = 60.0 / 3.6;  // the default speed, m/s

// Lines 2, 3, 4 and 5 are the pilot's.
const std::string kRoundTrip =
    "wait 1\n"
    "fly to 212 30 -212\n"
    "wait 4\n"
    "fly to 0 20 0\n"
    "land\n"
    "wait 1\n"
    "quit\n";

class PilotFleet : public testing::TestWithParam<HelicopterType> {};

TEST_P(PilotFleet, TakesOffFliesOutAndBackAndLandsOnThePad) {
    TempDir dir;
    const PilotRun run = fly(dir, kRoundTrip, GetParam());
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.errors(), std::vector<std::string>{});
    EXPECT_EQ(run.pilotEvents(),
              (std::vector<std::string>{"start 2", "arrived 2", "start 4", "arrived 4", "start 5", "landed 5"}));
    // One takeoff and one landing: it never touched the ground on the way, and nothing broke.
    EXPECT_EQ(run.states(), (std::vector<std::string>{"OnStart", "Landed", "Takeoff", "InAir", "Landed"}));
    EXPECT_EQ(run.of("death"), std::vector<json>{});
    const std::vector<json> pilot = run.of("pilot");
    ASSERT_EQ(pilot.size(), 6u);

    // Out: the cruise is the speed asked for, and the flight takes not much longer than the
    // distance at that speed plus the takeoff.
    const double outStart = pilot[0]["t"], outArrived = pilot[1]["t"];
    double fastest = 0.0;
    for (const Sample& s : run.samples(outStart, outArrived)) fastest = std::max(fastest, std::hypot(double(s.vel.x), double(s.vel.z)));
    EXPECT_NEAR(fastest, kCruise, 0.05 * kCruise);
    EXPECT_LT(pilot[1]["seconds"].get<double>(), 300.0 / kCruise + 25.0);
    // Facing where it goes (the point's bearing, clockwise from +z), as a player flies.
    const std::vector<Sample> out = run.samples(outStart, outArrived);
    ASSERT_FALSE(out.empty());
    EXPECT_NEAR(out.back().rot.y, glm::degrees(std::atan2(double(kFarPoint.x), double(kFarPoint.z))), 10.0);

    // Holding: through the wait after arriving, the helicopter stays at the point.
    const std::vector<Sample> held = run.samples(outArrived, pilot[2]["t"]);
    ASSERT_GE(held.size(), 10u);
    for (const Sample& s : held) {
        EXPECT_LT(glm::length(s.pos - kFarPoint), Aerolith::FlightPilot::kArrivalRadius) << "at " << s.t;
    }

    // Back and down: under the point it came back to, on the pad, and gently.
    EXPECT_LT(glm::length(vec(pilot[3]["pos"]) - kAbovePad), Aerolith::FlightPilot::kArrivalRadius);
    const Sample last = run.samples().back();
    EXPECT_EQ(last.state, "Landed");
    EXPECT_LT(flatDistance(last.pos, kAbovePad), 1.0);
    EXPECT_NEAR(last.pos.y, kPadTop, 0.1);
    std::optional<Sample> lastInAir;
    for (const Sample& s : run.samples(pilot[4]["t"])) {
        if (s.state == "InAir") lastInAir = s;
    }
    ASSERT_TRUE(lastInAir);
    EXPECT_GT(lastInAir->vel.y, -1.5) << "touches down softly";
}

INSTANTIATE_TEST_SUITE_P(EveryHelicopter, PilotFleet,
                         testing::Values(HelicopterType::Devezorad, HelicopterType::Bell407GXiPolice,
                                         HelicopterType::HC2Puma, HelicopterType::BellAH1Cobra,
                                         HelicopterType::AH64Apache, HelicopterType::MH6LittleBird,
                                         HelicopterType::Mi24Hind, HelicopterType::EC145,
                                         HelicopterType::NewsCopter, HelicopterType::EasterHeli),
                         [](const testing::TestParamInfo<HelicopterType>& info) {
                             return std::string(platform::enumName(info.param));
                         });

TEST(Pilot, FliesAtTheSpeedAskedUpToWhatTheHelicopterCanDo) {
    struct Case {
        HelicopterType type;
        std::string speed;  // km/h on the line
        double expected;    // m/s
    };
    // The slowest model of the fleet and the fastest.
    const double slowTop = topSpeedOf(HelicopterType::Devezorad);
    ASSERT_GT(topSpeedOf(HelicopterType::EasterHeli), 1.2 * 90.0 / 3.6);
    const Case cases[] = {
        {HelicopterType::Devezorad, "30", 30.0 / 3.6},
        {HelicopterType::EasterHeli, "90", 90.0 / 3.6},
        // Beyond its top speed a model flies just below it, keeping something in hand to steer.
        {HelicopterType::Devezorad, "300", 0.9 * slowTop},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(platform::enumName(c.type)) + " at " + c.speed + " km/h");
        TempDir dir;
        const PilotRun run = fly(dir, "fly to 212 30 -212 " + c.speed + "\nquit\n", c.type);
        ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
        const std::vector<json> pilot = run.of("pilot");
        ASSERT_EQ(run.pilotEvents(), (std::vector<std::string>{"start 1", "arrived 1"}));
        EXPECT_NEAR(pilot[0]["speed"].get<double>(), c.expected * 3.6, 0.01);
        double fastest = 0.0;
        for (const Sample& s : run.samples(pilot[0]["t"], pilot[1]["t"])) {
            fastest = std::max(fastest, std::hypot(double(s.vel.x), double(s.vel.z)));
        }
        EXPECT_NEAR(fastest, c.expected, 0.05 * c.expected);
    }
}

// A task that cannot be done stops the run there: the error names the line, the target and
// where the helicopter is, the trace says how it ended, and nothing after it runs.
TEST(Pilot, ATaskThatCannotBeDoneStopsTheRunSayingWhere) {
    struct Case {
        std::string name;
        std::string script;
        std::string event;
        std::string why;
        std::string target;
    };
    const Case cases[] = {
        {"far underground", "wait 1\nfly to 0 -100 0\nfly to 0 20 0\nquit\n", "timed out", "timed out after",
         "(0.0, -100.0, 0.0)"},
        {"into the lake", "wait 1\nfly to -35 -5 0\nfly to 0 20 0\nquit\n", "lost", "the helicopter was destroyed",
         "(-35.0, -5.0, 0.0)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const PilotRun run = fly(dir, c.script);
        EXPECT_EQ(run.process.exitCode, app::kExitPilotFailed);
        EXPECT_EQ(run.pilotEvents(), (std::vector<std::string>{"start 2", c.event + " 2"})) << "line 3 never runs";
        ASSERT_EQ(run.errors().size(), 1u);
        const std::string error = run.errors()[0];
        EXPECT_THAT(error, HasSubstr("fly to (line 2) " + c.target));
        EXPECT_THAT(error, HasSubstr(c.why));
        const json ended = run.of("pilot").back();
        char where[64];
        const platform::Vector3 pos = vec(ended["pos"]);
        std::snprintf(where, sizeof where, "the helicopter is at (%.1f, %.1f, %.1f)", pos.x, pos.y, pos.z);
        EXPECT_THAT(error, HasSubstr(where));
        ASSERT_FALSE(run.records.empty());
        EXPECT_EQ(run.records.back()["type"], "quit");
        EXPECT_EQ(run.records.back()["reason"], "pilot");
        if (c.event == "timed out") {
            // It gave up when its time was up, not before, and not long after.
            const json started = run.of("pilot").front();
            EXPECT_NEAR(ended["t"].get<double>() - started["t"].get<double>(), started["limit"].get<double>(), 0.05);
        }
    }
}

// After arriving the pilot holds the point only until someone else steers: a key pressed
// there flies the helicopter as it would with nobody else at the controls.
TEST(Pilot, HoldsThePointUntilAKeyTakesOver) {
    TempDir dir;
    const PilotRun run = fly(dir, "fly to 0 20 -30\nwait 2\nkey down Down\nwait 8\nkey up Down\nwait 1\nquit\n");
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.errors(), std::vector<std::string>{});
    EXPECT_EQ(run.pilotEvents(), (std::vector<std::string>{"start 1", "arrived 1"}));
    bool letGo = false;
    for (const json& log : run.of("log")) letGo = letGo || log["text"].get<std::string>().find("the pilot lets go") != std::string::npos;
    EXPECT_TRUE(letGo);
    // Down held all the way is a landing, right under the point the pilot left it at.
    EXPECT_EQ(run.states(), (std::vector<std::string>{"OnStart", "Landed", "Takeoff", "InAir", "Landed"}));
    const Sample last = run.samples().back();
    EXPECT_EQ(last.state, "Landed");
    EXPECT_LT(flatDistance(last.pos, {0.0f, 0.0f, -30.0f}), Aerolith::FlightPilot::kArrivalRadius + 1.0);
}

TEST(Pilot, BadFlyLinesAreRefusedBeforeTheRunByLine) {
    const std::pair<std::string, std::string> cases[] = {
        {"fly to 10 20", "fly to needs X Y Z"},
        {"fly to 10 20 30 0", "fly to SPEED must be km/h above 0"},
        {"land here", "unexpected \"here\" after land"},
    };
    for (const auto& [line, problem] : cases) {
        SCOPED_TRACE(line);
        TempDir dir;
        const PilotRun run = fly(dir, "wait 1\n\n" + line + "\nquit\n");
        EXPECT_EQ(run.process.exitCode, app::kExitUsage);
        EXPECT_THAT(run.process.err, HasSubstr("flight.txt:3: "));
        EXPECT_THAT(run.process.err, HasSubstr(problem));
        EXPECT_EQ(run.of("pilot"), std::vector<json>{});
    }
}

TEST(Pilot, TheSameScriptFliesTheSameWay) {
    TempDir first, second;
    const PilotRun a = fly(first, kRoundTrip, HelicopterType::MH6LittleBird);
    const PilotRun b = fly(second, kRoundTrip, HelicopterType::MH6LittleBird);
    ASSERT_EQ(a.process.exitCode, 0) << a.process.err;
    ASSERT_FALSE(a.traceText.empty());
    // The traces name their own folders (the prefs file) nowhere in the records compared.
    EXPECT_EQ(a.pilotEvents(), b.pilotEvents());
    EXPECT_EQ(a.of("pilot"), b.of("pilot"));
    EXPECT_EQ(a.of("sample"), b.of("sample"));
}

// From the City's pad out over the towers (the tallest stands 78 m) to the middle of the city
// and back, in the world as a player flies it.
TEST(Pilot, FliesOverTheCityAndBackToItsPad) {
    TempDir dir;
    const PilotRun run = fly(dir, "wait 1\nfly to 0 100 -300\nfly to 0 30 0\nland\nwait 1\nquit\n", HelicopterType::Devezorad,
                             {"--headless", "--scene", "World New", "--mode", "Free"});
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.errors(), std::vector<std::string>{});
    EXPECT_EQ(run.pilotEvents(),
              (std::vector<std::string>{"start 2", "arrived 2", "start 3", "arrived 3", "start 4", "landed 4"}));
    EXPECT_EQ(run.states(), (std::vector<std::string>{"OnStart", "Landed", "Takeoff", "InAir", "Landed"}));
    EXPECT_EQ(run.of("death"), std::vector<json>{});
    const std::vector<json> spawns = run.of("spawn");
    ASSERT_EQ(spawns.size(), 1u);
    const platform::Vector3 pad = vec(spawns[0]["pos"]) - platform::Vector3{0.0f, 2.0f, 0.0f};
    const Sample last = run.samples().back();
    EXPECT_EQ(last.state, "Landed");
    EXPECT_LT(flatDistance(last.pos, pad), 1.0);
    EXPECT_NEAR(last.pos.y, pad.y, 0.1) << "on the pad";
}

// In a window the waits are on the wall clock, and the pilot flies the same: a short hop off
// the pad and back down, with pictures kept for a person to look at.
TEST(Pilot, FliesInAWindowToo) {
    testing_support::WindowedRun windowed;
    if (!windowed.available()) GTEST_SKIP() << "no window: " << windowed.whyNot();
    TempDir dir;
    const std::filesystem::path out = std::filesystem::path(AEROLITH_BINARY_DIR) / "artefacts" / "pilot";
    std::filesystem::create_directories(out);
    const std::string script = "wait 1\nfly to 0 12 -30\nscreenshot " + (out / "arrived.png").string() +
                               "\nwait 0.1\nland\nwait 0.5\nquit\n";
    const PilotRun run = fly(dir, script, HelicopterType::Devezorad, {"--scene", "TestRange", "--window", "640x360"});
    ASSERT_EQ(run.process.exitCode, 0) << run.process.err;
    EXPECT_EQ(run.pilotEvents(), (std::vector<std::string>{"start 2", "arrived 2", "start 5", "landed 5"}));
    EXPECT_EQ(run.states(), (std::vector<std::string>{"OnStart", "Landed", "Takeoff", "InAir", "Landed"}));
    EXPECT_TRUE(std::filesystem::exists(out / "arrived.png"));
}

}  // namespace
