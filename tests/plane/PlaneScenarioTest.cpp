// Aeroplanes flown through the built game from the Airport's runway, judged by the trace: every
// aeroplane of the levels through a take-off, a circuit and a landing by the automation pilot,
// and the two crashes a pilot meets first, on the runway and in the sea.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../app/AppTestSupport.h"
#include "support/GameRun.h"

namespace {

using app_test::TempDir;
using nlohmann::json;
using testing_support::GameRun;
using testing_support::play;

std::string scenario(const std::string& name) { return std::string(AEROLITH_TEST_DIR) + "/scenarios/" + name; }

GameRun flyPlane(const TempDir& dir, const std::string& plane, const std::string& script) {
    // The Airport is bought: its runway is where aeroplanes start.
    return play(dir, {"--scene", "World New", "--mode", "Free", "--vehicle", plane, "--script", scenario(script)},
                {{"island_unlocked_Airport", 1}});
}

// The names as the level catalogs write them, from the content the generator made.
std::vector<std::string> fleet() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(std::string(AEROLITH_CONTENT_DIR) + "/Planes"))
        if (entry.path().extension() == ".json") names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

class EveryPlane : public testing::TestWithParam<std::string> {};

TEST_P(EveryPlane, TakesOffFliesACircuitAndLandsOnTheRunway) {
    TempDir dir;
    const GameRun run = flyPlane(dir, GetParam(), "plane_circuit.txt");
    std::vector<std::string> events;
    json landed;
    for (const json& p : run.of("pilot")) {
        if (p["event"] == "start") continue;
        events.push_back(p["event"]);
        if (p["event"] == "landed") landed = p;
    }
    ASSERT_EQ(events, (std::vector<std::string>{"arrived", "arrived", "landed"}));
    EXPECT_TRUE(run.of("death").empty());
    // Standing on Runway 09 of the Airport: 1500 m along x from -4750, 45 m wide about z = 2750,
    // its surface at 1.2 m.
    const double x = landed["pos"][0], y = landed["pos"][1], z = landed["pos"][2];
    EXPECT_GT(x, -4750.0);
    EXPECT_LT(x, -3250.0);
    EXPECT_NEAR(z, 2750.0, 22.5);
    EXPECT_NEAR(y, 1.2, 0.6);
    // It flew: off the ground and up to the circuit's height, and down again only on the runway.
    double highest = 0.0;
    bool airborne = false;
    for (const json& s : run.of("sample")) {
        if (!s.contains("grounded")) continue;
        highest = std::max(highest, s["pos"][1].get<double>());
        if (!s["grounded"].get<bool>()) airborne = true;
    }
    EXPECT_TRUE(airborne);
    EXPECT_GT(highest, 180.0);
}

INSTANTIATE_TEST_SUITE_P(Fleet, EveryPlane, testing::ValuesIn(fleet()), [](const auto& info) {
    std::string name = info.param;
    for (char& c : name) {
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    }
    return name;
});

TEST(PlaneFleet, HoldsEveryAeroplaneTheLevelsName) {
    EXPECT_EQ(fleet(), (std::vector<std::string>{"Airbus A380", "Airliner ATR 42", "Airliner7", "Amphian", "Antonov An-22",
                                                 "Beech Baron", "Boeing 777", "Cessna 182", "DHC-2 Beaver", "Eurofighter",
                                                 "PLZ 104", "Piper PA46"}));
}

// A crash ends the flight as the helicopter's does: the reason reported once, the two death
// events with the aeroplane's name, and the death page a second later.
TEST(PlaneCrash, OnTheRunwayAndInTheSeaReachTheDeathPageWithTheirReason) {
    struct Case {
        const char* script;
        const char* reason;
    };
    for (const Case& c : {Case{"plane_runway_crash.txt", "BAD_LANDING_RUNWAY"}, Case{"plane_sea_crash.txt", "WATER_CRASH"}}) {
        SCOPED_TRACE(c.script);
        TempDir dir;
        const GameRun run = flyPlane(dir, "Cessna 182", c.script);
        const auto deaths = run.of("death");
        ASSERT_EQ(deaths.size(), 1u);
        EXPECT_EQ(deaths[0]["reason"], c.reason);
        const auto names = run.gameplayEventNames();
        EXPECT_NE(std::find(names.begin(), names.end(), std::string("crash_") + c.reason + "_Cessna 182"), names.end());
        EXPECT_NE(std::find(names.begin(), names.end(), "die_game_Free_Cessna 182"), names.end());
        json deathPage;
        for (const json& page : run.of("page")) {
            if (page["name"] == "DeathPageScript") deathPage = page;
        }
        ASSERT_FALSE(deathPage.is_null()) << "no death page";
        EXPECT_NEAR(deathPage["t"].get<double>() - deaths[0]["t"].get<double>(), 1.0, 0.05);
        // The crash itself came 0.2 s before the report, with its effect.
        const auto crashes = run.of("plane");
        ASSERT_EQ(crashes.size(), 1u);
        EXPECT_NEAR(deaths[0]["t"].get<double>() - crashes[0]["t"].get<double>(), 0.2, 0.03);
    }
}

// A fresh player has not bought the Airport, where an aeroplane from the command line starts: the
// flight brings the island in for itself, as a level does, and unlocks nothing.
TEST(PlaneLaunch, AFreshPlayersAeroplaneStandsOnTheAirportsRunwayWithoutUnlockingIt) {
    TempDir dir;
    app_test::writeFile(dir / "roll.txt", "wait 1\ncontrols 0 0 0.6\nwait 6\nquit\n");
    const GameRun run = play(dir, {"--scene", "World New", "--mode", "Free", "--vehicle", "Cessna 182", "--script",
                                   (dir / "roll.txt").string()});
    EXPECT_TRUE(run.of("death").empty());
    for (const std::string& warning : run.warnings()) EXPECT_EQ(warning.find("runway"), std::string::npos) << warning;
    for (const json& notice : run.of("notice")) ADD_FAILURE() << "told " << notice["text"];
    for (const json& pref : run.of("pref")) EXPECT_NE(pref["key"], "island_unlocked_Airport");
    // Rolling down Runway 09 on its wheels: on the runway's surface, and gathering speed.
    const auto samples = run.of("sample");
    ASSERT_FALSE(samples.empty());
    const json& last = samples.back();
    ASSERT_TRUE(last.contains("grounded"));
    EXPECT_TRUE(last["grounded"].get<bool>());
    EXPECT_NEAR(last["pos"][1].get<double>(), 1.2, 0.6);
    EXPECT_NEAR(last["pos"][2].get<double>(), 2750.0, 22.5);
    const double vx = last["vel"][0], vz = last["vel"][2];
    EXPECT_GT(std::hypot(vx, vz), 5.0);
    const platform::PreferencesStore store(dir / "prefs.sqlite3");
    EXPECT_EQ(store.getInt("island_unlocked_Airport", 0), 0) << "the next flight sees it locked";
}

TEST(PlaneLaunch, AnUnknownAeroplaneIsAUsageError) {
    TempDir dir;
    const app_test::ProcessResult run =
        app_test::runAerolith({"--headless", "--scene", "World New", "--vehicle", "Sopwith Camel"}, dir);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.err.find("--vehicle: no aeroplane \"Sopwith Camel\""), std::string::npos) << run.err;
}

}  // namespace

namespace {

// The aeroplanes are the generator's output: content edited by hand, or a generator changed
// without running it, shows here.
TEST(PlaneContent, IsWhatTheGeneratorMakes) {
    TempDir dir;
    const std::string command = "python3 '" + std::string(AEROLITH_TEST_DIR) + "/../tools/planes/make_planes.py' --out '" +
                                dir.path().string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(dir.path() / "Planes" / "Cessna 182.json"));
    for (const auto& entry : std::filesystem::recursive_directory_iterator(dir.path())) {
        if (!entry.is_regular_file()) continue;
        const auto relative = std::filesystem::relative(entry.path(), dir.path());
        SCOPED_TRACE(relative.string());
        EXPECT_EQ(app_test::readFile(entry.path()),
                  app_test::readFile(std::filesystem::path(AEROLITH_CONTENT_DIR) / relative))
            << "run python3 tools/planes/make_planes.py";
    }
}

}  // namespace

namespace {

// What the moving parts and the cameras are found by: every aeroplane carries the names the
// parts' animation and the camera switcher look for, a propeller or a jet, and a retractable
// gear's root exactly when its flight model says it has one.
TEST(PlaneContent, EveryAeroplaneCarriesTheNamedParts) {
    for (const std::string& plane : fleet()) {
        SCOPED_TRACE(plane);
        const json prefab =
            json::parse(app_test::readFile(std::string(AEROLITH_CONTENT_DIR) + "/Planes/" + plane + ".json"))["prefab"];
        std::vector<std::string> names;
        std::function<void(const json&)> walk = [&](const json& object) {
            names.push_back(object.value("name", ""));
            for (const json& child : object.value("children", json::array())) walk(child);
        };
        walk(prefab);
        auto has = [&](const std::string& name) { return std::find(names.begin(), names.end(), name) != names.end(); };
        for (const char* name : {"AileronLeft", "AileronRight", "Elevator", "Rudder", "FlapLeft", "FlapRight", "CabinStick",
                                 "CenterOfMass", "ChaseCameraPoint", "CockpitCamera"})
            EXPECT_TRUE(has(name)) << "no " << name;
        EXPECT_TRUE(has("Propeller") || (has("PropellerLeft") && has("PropellerRight")) || has("Jet"));
        EXPECT_EQ(prefab["tag"], "Player");
        EXPECT_EQ(prefab["layer"], "Player");
        bool retractable = false;
        for (const json& component : prefab["components"]) {
            if (component["class"] == "PlaneScript") retractable = component["fields"]["wheels"]["hasLandingGear"];
        }
        EXPECT_EQ(has("Gear"), retractable);
    }
}

}  // namespace
