// The levels' scenery as tools/levels/make_levels.py writes it: the committed files are the tool's
// output, the tool judged its routes against the figures of the game's own catalogs, and every
// level has what its goal rule needs (a start, enough checkpoints, a chain that goes on, a finish
// zone), with every reference naming an object that is there.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "../app/AppTestSupport.h"
#include "missions/Level.h"
#include "missions/Levels.h"
#include "missions/TrainingLevels.h"
#include "support/GameRun.h"

namespace {

using nlohmann::json;

json readContent(const std::string& path) {
    return json::parse(app_test::readFile(std::string(AEROLITH_CONTENT_DIR) + "/" + path + ".json"))["prefab"];
}

// What a tool prints, or the empty string when it fails.
std::string run(const std::string& command, int* status) {
    std::string out;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return out;
    char buffer[4096];
    while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) out.append(buffer, n);
    *status = pclose(pipe);
    return out;
}

const std::string kTool = "python3 " + std::string(AEROLITH_TEST_DIR) + "/../tools/levels/make_levels.py";

TEST(LevelContent, IsWhatItsToolWrites) {
    int status = -1;
    const std::string said = run(kTool + " --check 2>&1", &status);
    EXPECT_EQ(status, 0) << said;
}

bool hasComponent(const json& object, const std::string& cls) {
    for (const json& c : object.value("components", json::array())) {
        if (c["class"] == cls) return true;
    }
    return false;
}

const json* component(const json& object, const std::string& cls) {
    if (!object.contains("components")) return nullptr;
    for (const json& c : object.at("components")) {
        if (c["class"] == cls) return &c;
    }
    return nullptr;
}

const json* child(const json& object, const std::string& name) {
    if (!object.contains("children")) return nullptr;
    for (const json& c : object.at("children")) {
        if (c["name"] == name) return &c;
    }
    return nullptr;
}

// An object path from a prefab's root, as content references are written.
const json* resolve(const json& root, const std::string& path) {
    const json* at = &root;
    size_t from = 0;
    while (at && from <= path.size()) {
        const size_t slash = path.find('/', from);
        at = child(*at, path.substr(from, slash == std::string::npos ? std::string::npos : slash - from));
        if (slash == std::string::npos) break;
        from = slash + 1;
    }
    return at;
}

struct Counts {
    int checkpoints = 0, bornPoints = 0, starters = 0, finishes = 0, starts = 0;
};

Counts count(const json& level) {
    Counts c;
    for (const json& object : level.at("children")) {
        if (hasComponent(object, "CheckpointScript") || object.value("instance", "") == "Levels/Checkpoint") ++c.checkpoints;
        if (const json* born = component(object, "CheckpointBornPositionScript")) {
            ++c.bornPoints;
            if (born->at("fields").value("isStarter", false)) ++c.starters;
        }
        if (hasComponent(object, "FinishPositionScript")) ++c.finishes;
        if (object.value("name", "") == "LevelStart" && object.value("tag", "") == "StartPosition") ++c.starts;
    }
    return c;
}

// Judges one level object against its catalog record; `root` is the file's root, from which the
// chain's references are written.
void judge(const json& root, const json& level, const Level& record) {
    SCOPED_TRACE(record.name);
    const Counts c = count(level);
    EXPECT_EQ(level.value("active", true), false) << "kept inactive until its loader picks it";
    EXPECT_EQ(c.starts, 1) << "one LevelStart, tagged for the streaming";
    switch (record.gameType) {
        case Level::GameType::CheckPoints:
            // The rule wins once every registered checkpoint is passed: a level without any would be
            // won by the first pass of nothing.
            EXPECT_GE(c.checkpoints, 1);
            if (record.neededCheckpointsCount > 0) {
                EXPECT_EQ(c.checkpoints, record.neededCheckpointsCount);
            }
            break;
        case Level::GameType::RandomCheckPoints: {
            EXPECT_EQ(c.starters, 1);
            EXPECT_GE(c.bornPoints - c.starters, 2);
            EXPECT_GT(record.neededCheckpointsCount, 0);
            std::set<std::string> reached;
            for (const json& object : level["children"]) {
                const json* born = component(object, "CheckpointBornPositionScript");
                if (!born) continue;
                const json& fields = born->at("fields");
                EXPECT_EQ(fields["checkpointPrefab"], "Levels/Checkpoint");
                // Every point leads on: a chain with a dead end would stop short of the count.
                EXPECT_FALSE(fields["nearPositions"].empty()) << object["name"];
                for (const json& near : fields["nearPositions"]) {
                    const json* target = resolve(root, near.get<std::string>());
                    ASSERT_NE(target, nullptr) << near;
                    EXPECT_TRUE(component(*target, "CheckpointBornPositionScript")) << near;
                    EXPECT_NE(near.get<std::string>().substr(near.get<std::string>().rfind('/') + 1), object["name"])
                        << "a point is not its own neighbour";
                    reached.insert(near.get<std::string>());
                }
            }
            EXPECT_EQ(static_cast<int>(reached.size()), c.bornPoints - c.starters) << "every point can be reached";
            // A ring born at a point takes the point's facing: faced along the world's axes instead
            // of the ways into it, most rings would be met edge-on. Each is met, on the average of
            // the points that lead to it, well inside square-on to its face.
            std::map<const json*, std::vector<double>> arrivals;
            for (const json& object : level["children"]) {
                const json* born = component(object, "CheckpointBornPositionScript");
                if (!born || born->at("fields").value("isStarter", false)) continue;
                for (const json& near : born->at("fields")["nearPositions"]) {
                    const json* target = resolve(root, near.get<std::string>());
                    if (!target) continue;
                    const json& a = object["position"];
                    const json& b = (*target)["position"];
                    arrivals[target].push_back(std::atan2(b[0].get<double>() - a[0].get<double>(), b[2].get<double>() - a[2].get<double>()) *
                                               180.0 / 3.14159265358979);
                }
            }
            for (const auto& [target, headings] : arrivals) {
                const double yaw = target->contains("rotation") ? (*target)["rotation"][1].get<double>() : 0.0;
                double off = 0.0;
                for (double h : headings) off += std::fabs(std::remainder(h - yaw, 180.0));
                EXPECT_LE(off / static_cast<double>(headings.size()), 50.0) << (*target)["name"] << " is met edge-on";
            }
            break;
        }
        case Level::GameType::FinalPosition:
            EXPECT_GE(c.finishes, 1);
            if (record.neededCheckpointsCount > 0) {
                EXPECT_EQ(c.checkpoints, record.neededCheckpointsCount);
            }
            break;
    }
}

TEST(LevelContent, EveryMissionHasWhatItsGoalRuleNeedsAtItsIndex) {
    const json root = readContent("Levels/Missions");
    EXPECT_TRUE(hasComponent(root, "LevelLoader"));
    const Levels& catalog = Levels::instance();
    ASSERT_EQ(static_cast<int>(root["children"].size()), catalog.getLevelCount());
    for (int i = 0; i < catalog.getLevelCount(); ++i) {
        const std::shared_ptr<const Level> record = catalog.getByIndex(i);
        ASSERT_TRUE(record);
        const json& level = root["children"][static_cast<size_t>(i)];
        EXPECT_EQ(level["name"], record->name) << "child " << i << " is mission id " << i;
        EXPECT_TRUE(hasComponent(level, "LevelScript"));
        judge(root, level, *record);
    }
}

TEST(LevelContent, EveryTrainingLevelHasWhatItsGoalRuleNeedsWhereItsLoaderLooks) {
    const json root = readContent("Levels/Training");
    const json* loader = component(root, "TrainingLevelLoader");
    ASSERT_NE(loader, nullptr);
    TrainingLevels& catalog = TrainingLevels::instance();
    for (const auto& [group, key] : std::vector<std::pair<std::string, std::string>>{
             {"TAKEOFF", "takeoff"}, {"FLIGHT", "flight"}, {"LANDING", "landing"}}) {
        SCOPED_TRACE(group);
        const json& fields = loader->at("fields");
        const json* container = resolve(root, fields[key + "LevelContainer"].get<std::string>());
        ASSERT_NE(container, nullptr);
        EXPECT_EQ((*container)["name"], group);
        catalog.setGroup(group);
        ASSERT_EQ(fields[key + "Levels"].size(), catalog.getLevels().size());
        for (size_t id = 0; id < fields[key + "Levels"].size(); ++id) {
            const std::shared_ptr<const Level> record = catalog.getByIndex(static_cast<int>(id));
            ASSERT_TRUE(record);
            const json* level = resolve(root, fields[key + "Levels"][id].get<std::string>());
            ASSERT_NE(level, nullptr) << fields[key + "Levels"][id];
            EXPECT_EQ((*level)["name"], record->name) << "index " << id << " is the level's id";
            judge(root, *level, *record);
        }
    }
    catalog.setGroup("TAKEOFF");
}

// The routes were judged for time against these figures: they must be the catalogs' own.
TEST(LevelContent, TheToolJudgedItsRoutesByTheCatalogsFigures) {
    int status = -1;
    const json rows = json::parse(run(kTool + " --rows", &status));
    ASSERT_EQ(status, 0);
    std::map<std::string, std::shared_ptr<const Level>> records;
    for (int i = 0; i < Levels::instance().getLevelCount(); ++i) {
        auto level = Levels::instance().getByIndex(i);
        records[level->name] = level;
    }
    TrainingLevels& training = TrainingLevels::instance();
    for (const char* group : {"TAKEOFF", "FLIGHT", "LANDING"}) {
        training.setGroup(group);
        for (int i = 0; i < 4; ++i) {
            auto level = training.getByIndex(i);
            records[level->name] = level;
        }
    }
    training.setGroup("TAKEOFF");
    ASSERT_EQ(rows.size(), records.size());
    for (const json& row : rows) {
        SCOPED_TRACE(row["name"].get<std::string>());
        ASSERT_TRUE(records.count(row["name"]));
        const Level& level = *records[row["name"]];
        EXPECT_EQ(row["vehicleName"], level.vehicleName);
        EXPECT_EQ(row["neededCheckpointsCount"], level.neededCheckpointsCount);
        EXPECT_FLOAT_EQ(row["gameTimeLimit"].get<float>(), level.gameTimeLimit);
        EXPECT_FLOAT_EQ(row["checkPointTimeToAdd"].get<float>(), level.checkPointTimeToAdd);
        EXPECT_FLOAT_EQ(row["goodFinishTime"].get<float>(), level.goodFinishTime);
    }
}

// The shipped scenery played through the built game: the first takeoff lesson, flown off the
// long runway through its two rings by the automation pilot, is won with three stars.
TEST(LevelContent, TheFirstTakeoffLessonAsShippedIsWonThroughItsRings) {
    app_test::TempDir dir;
    const testing_support::GameRun run = testing_support::play(
        dir, {"--scene", "World New", "--mode", "Training", "--level", "0", "--script",
              std::string(AEROLITH_TEST_DIR) + "/scenarios/level_takeoff_1_shipped.txt"},
        {{"island_unlocked_Airport", 1}});
    const auto events = run.eventNames();
    EXPECT_NE(std::find(events.begin(), events.end(), "win_Training_0"), events.end());
    bool threeStars = false;
    for (const json& log : run.of("log")) threeStars = threeStars || log["text"] == "you won: 3 stars";
    EXPECT_TRUE(threeStars);
    EXPECT_TRUE(run.of("death").empty());
}

}  // namespace
