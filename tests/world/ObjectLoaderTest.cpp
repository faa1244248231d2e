// Island streaming around the aircraft: where the load and unload borders lie, the analytics
// each load sends, and where distances are measured from before the aircraft exists.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "platform/core/Transform.h"
#include "progress/GameSettings.h"
#include "progress/PlayerModel.h"
#include "world/ObjectLoader.h"

namespace {

using platform::GameObject;
using platform::Vector3;

// Exercises an island loader through scenes built from JSON, with a tagged object standing in for
// the aircraft. The tests place or move that object, run frames so the loader's check comes round,
// and then read the loader's public state and the event names the fixture collected. The first
// check loads synchronously, while later ones stream at intervals, so tests run either one frame
// or a whole interval. Cases in a loop share the engine, the event list and the singletons, so
// each clears what it counts and leaves its scene before the next.
constexpr float kLoadDistance = 5500.0f;
constexpr float kRadius = 500.0f;
constexpr float kRange = kLoadDistance + kRadius;  // the loader's L
constexpr int kFramesPerCheck = 160;               // a little over one 3-second interval at 0.02 s

class ObjectLoaderTest : public game_testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Aerolith::GameSettings::instance().objectLoadDistance = kLoadDistance;
        // Streamed loads finish at the next frame, so a run does not depend on the loader thread.
        engine->resources().setWaitForBackgroundWork(true);
    }

    // A loader at the origin for the Rocky island, and optionally an aircraft `distance` away.
    ObjectLoader* makeLoader(const std::string& prefab, std::optional<float> playerDistance) {
        // The prefab name goes into the JSON unescaped, so it must hold no quotes or backslashes.
        // The array stays open here because the aircraft may still be appended before the closing
        // bracket.
        std::string objects = R"([{"name": "Island", "components": [{"class": "ObjectLoader", "fields": {"prefabName": ")" +
                              prefab + R"(", "objectRadius": )" + std::to_string(kRadius) + "}}]}";
        if (playerDistance) {
            // A 3-4-5 triangle puts the aircraft at exactly the wanted ground distance off both
            // axes: for 6000 it stands at x 3600, z 4800. The height of 300 must not count, or the
            // cases on the border would tip over.
            objects += R"(, {"name": "Aircraft", "tag": "Player", "position": [)" + std::to_string(*playerDistance * 0.6f) +
                       ", 300, " + std::to_string(*playerDistance * 0.8f) + "]}";
        }
        objects += "]";
        // The island is listed first, so the front root is the one carrying the loader, with or
        // without an aircraft.
        const auto roots = buildScene(objects);
        return roots.front()->getComponent<ObjectLoader>();
    }
    // Needs a scene made with a player distance, since the tagged object is used without a null
    // check. The distance lies wholly along z, so it is exact.
    static void moveAircraft(float distance) {
        GameObject::findWithTag("Player")->transform().setPosition(Vector3{0.0f, 300.0f, distance});
    }
    int loadEvents(const std::string& prefab) const {
        return static_cast<int>(std::count(events.names.begin(), events.names.end(), "load_island_" + prefab));
    }
    // Placed means more than loaded: the island must hang directly under its loader, with no
    // offset of its own, and be active in the hierarchy. With nothing loaded the result is false.
    static bool islandPlaced(const ObjectLoader& loader) {
        GameObject* island = loader.loadedObject.get();
        return island && island->transform().parent() == &loader.transform() &&
               island->transform().localPosition() == Vector3{0.0f} && island->activeInHierarchy();
    }
};

struct FirstCheckCase {
    float distance;
    bool loaded;
};

TEST_F(ObjectLoaderTest, FirstCheckLoadsAtOnceOnlyStrictlyInsideTheRange) {
    // With a range of 6000, 5999 loads and 6000 itself does not, which pins the comparison as
    // strict.
    for (const FirstCheckCase c : {FirstCheckCase{0.0f, true}, {kRange - 1.0f, true}, {kRange, false},
                                   {kRange + 500.0f, false}, {kRange + 2000.0f, false}}) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        // Events pile up across cases, so without this the count for 5999 would include the load
        // at distance 0.
        events.names.clear();
        ObjectLoader* loader = makeLoader("Rocky", c.distance);
        frames(1);
        EXPECT_EQ(islandPlaced(*loader), c.loaded);
        EXPECT_EQ(loadEvents("Rocky"), c.loaded ? 1 : 0);
        // Loaded at the first check means loaded synchronously: nothing is left pending.
        EXPECT_FALSE(loader->loadingInProgress);
        // The old island and aircraft must be gone before the next case, which builds another
        // object with the same Player tag.
        leaveScene();
        frames(1);
    }
}

struct LeaveCase {
    float distance;
    bool stillLoaded;
};

TEST_F(ObjectLoaderTest, UnloadsOnlyBeyondTheMarginAndStreamsBackOnReturn) {
    // Unloading has a margin of 1000 beyond the load range: at 7000 the island stays, at 7001 it
    // goes. Between 6000 and 7000 a loaded island is kept although an unloaded one would not be
    // fetched, so an aircraft circling at the border causes no repeated loads.
    for (const LeaveCase c : {LeaveCase{kRange - 1.0f, true}, {kRange + 1.0f, true}, {kRange + 1000.0f, true},
                              {kRange + 1001.0f, false}, {20000.0f, false}}) {
        SCOPED_TRACE("distance " + std::to_string(c.distance));
        events.names.clear();
        ObjectLoader* loader = makeLoader("Rocky", 100.0f);
        frames(1);
        ASSERT_TRUE(islandPlaced(*loader));
        // This reference turns false once its object is destroyed, which is how destruction is
        // told apart from the loader merely dropping its own reference.
        platform::Ref<GameObject> first = loader->loadedObject;

        moveAircraft(c.distance);
        frames(kFramesPerCheck);
        EXPECT_EQ(static_cast<bool>(loader->loadedObject), c.stillLoaded);
        EXPECT_EQ(static_cast<bool>(first), c.stillLoaded) << "an unloaded island is destroyed, not hidden";
        EXPECT_EQ(loader->transform().children().empty(), !c.stillLoaded);

        // Coming back streams the island in again, through a new load and a new event.
        moveAircraft(200.0f);
        frames(kFramesPerCheck);
        EXPECT_TRUE(islandPlaced(*loader));
        EXPECT_EQ(loadEvents("Rocky"), c.stillLoaded ? 1 : 2);
        // A kept island must be the very same object after the return; a reloaded one must be a
        // new instance.
        EXPECT_EQ(loader->loadedObject == first, c.stillLoaded);
        EXPECT_EQ(loader->transform().children().size(), 1u);
        leaveScene();
        frames(1);
    }
}

TEST_F(ObjectLoaderTest, AnIslandReachedInFlightStreamsInWithoutASecondRequest) {
    // Starting at 9000 makes the first check find nothing, so the later load has to take the
    // streamed path.
    ObjectLoader* loader = makeLoader("Rocky", kRange + 3000.0f);
    frames(1);
    ASSERT_FALSE(loader->loadedObject);
    moveAircraft(1000.0f);
    // Two checks while the island comes in must not start a second load.
    frames(2 * kFramesPerCheck);
    EXPECT_TRUE(islandPlaced(*loader));
    EXPECT_EQ(loadEvents("Rocky"), 1);
    EXPECT_EQ(loader->transform().children().size(), 1u);
}

TEST_F(ObjectLoaderTest, APlacedIslandKeepsNoContentTreeOnEitherPath) {
    for (const bool streamed : {false, true}) {
        SCOPED_TRACE(streamed ? "streamed in flight" : "loaded at the first check");
        ObjectLoader* loader = makeLoader("Rocky", streamed ? kRange + 3000.0f : 100.0f);
        frames(1);
        if (streamed) {
            moveAircraft(1000.0f);
            frames(kFramesPerCheck);
        }
        ASSERT_TRUE(islandPlaced(*loader));
        EXPECT_FALSE(engine->resources().isCached("Islands/Rocky")) << "the built island needs its prefab no more";
        leaveScene();
        frames(1);
    }
}

TEST_F(ObjectLoaderTest, AHiddenIslandLoadsNothingUntilShownAgain) {
    ObjectLoader* loader = makeLoader("Rocky", kRange + 3000.0f);
    frames(1);
    loader->gameObject().setActive(false);
    moveAircraft(100.0f);
    frames(kFramesPerCheck);
    EXPECT_FALSE(loader->loadedObject);
    EXPECT_EQ(loadEvents("Rocky"), 0);
    loader->gameObject().setActive(true);
    frames(kFramesPerCheck);
    EXPECT_TRUE(islandPlaced(*loader));
    EXPECT_EQ(loadEvents("Rocky"), 1);
}

TEST_F(ObjectLoaderTest, AnEmptyNameNeverLoadsNorReports) {
    // The aircraft stands right at the island, so distance cannot be what prevents the load.
    ObjectLoader* loader = makeLoader("", 0.0f);
    frames(2 * kFramesPerCheck);
    EXPECT_FALSE(loader->loadedObject);
    EXPECT_FALSE(loader->loadingInProgress) << "a load that places nothing must not block later ones";
    EXPECT_TRUE(loader->transform().children().empty());
    // Searches for the bare prefix, because an event sent for an empty name would have nothing
    // after it.
    for (const std::string& name : events.names) EXPECT_EQ(name.rfind("load_island_", 0), std::string::npos) << name;
}

struct ReferenceCase {
    GameMode mode;
    float startDistance;  // of the "StartPosition" object
    float savedDistance;  // of the saved flight position
    bool loaded;
};

TEST_F(ObjectLoaderTest, BeforeTheAircraftExistsDistancesComeFromTheStartOrTheSavedFlight) {
    const float near = 1000.0f, far = kRange + 3000.0f;
    // One point is always near (1000) and the other far (9000), so the outcome reveals which was
    // measured from. Try, Training and Mission use the start object; Free and Job use the saved
    // flight.
    for (const ReferenceCase c : {ReferenceCase{GameMode::Try, near, far, true}, {GameMode::Try, far, near, false},
                                  {GameMode::Free, near, far, false}, {GameMode::Free, far, near, true},
                                  {GameMode::Job, far, near, true}, {GameMode::Training, near, far, true},
                                  {GameMode::Mission, far, near, false}}) {
        SCOPED_TRACE(std::string(platform::enumName(c.mode)) + " start " + std::to_string(c.startDistance));
        GameManager::instance().gameMode = c.mode;
        // The stored point is read one unit higher; only the ground distance matters here.
        PlayerModel::instance().savePosition(Vector3{0.0f, 50.0f, c.savedDistance}, platform::math::identity, "Home");
        // Built ahead of the loader so that the start object already exists at the first check;
        // the loader's own scene then brings no aircraft.
        buildScene(R"([{"name": "Start", "tag": "StartPosition", "position": [0, 0, )" + std::to_string(c.startDistance) +
                   "]}]");
        ObjectLoader* loader = makeLoader("Rocky", std::nullopt);
        frames(1);
        EXPECT_EQ(static_cast<bool>(loader->loadedObject), c.loaded);
        leaveScene();
        frames(1);
    }
}

// The island is where its job point stands, or else a home; only an island with neither is
// where the designer's offset puts it. Heights never count.
TEST_F(ObjectLoaderTest, TheIslandCentreIsItsJobPointElseAHomeElseTheOffset) {
    const std::string job = R"({"name": "Desk", "position": [-200, 20, -20], "components": [{"class": "JobPositionScript"}]})";
    const std::string home = R"({"name": "Loft", "position": [110, 5, -35], "components": [{"class": "HomePositionScript"}]})";
    // Stands exactly where the active job point does, so wrongly counting it would give x 800
    // instead of the home's or the offset's centre.
    const std::string hiddenJob = R"({"name": "Closed", "active": false, "position": [-200, 20, -20],
        "components": [{"class": "JobPositionScript"}]})";
    struct Case {
        const char* what;
        std::string children;
        Vector3 centre;  // the loader stands at (1000, 50, 2000), its offset (0, 0, -300)
    };
    // Child positions add to the loader's: the job point gives 1000 - 200 = 800 and 2000 - 20 =
    // 1980, with the height set to 0. The home is listed before the job point, so taking the first
    // match found would fail.
    const std::vector<Case> cases = {
        {"a job point and a home", home + "," + job, {800.0f, 0.0f, 1980.0f}},
        {"a job point deeper down than a home", home + R"(, {"name": "Jobs", "children": [)" + job + "]}", {800.0f, 0.0f, 1980.0f}},
        {"only a home", home, {1110.0f, 0.0f, 1965.0f}},
        {"a home and an inactive job point", hiddenJob + "," + home, {1110.0f, 0.0f, 1965.0f}},
        {"neither", R"({"name": "Pad", "position": [0, 1, 0]})", {1000.0f, 0.0f, 1700.0f}},
        {"only an inactive job point", hiddenJob, {1000.0f, 0.0f, 1700.0f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto roots = buildScene(R"([{"name": "Island", "position": [1000, 50, 2000], "components": [{"class": "ObjectLoader",
            "fields": {"distanceFromCenter": [0, 0, -300]}}], "children": [)" + c.children + "]}]");
        const ObjectLoader* loader = roots.front()->getComponent<ObjectLoader>();
        // No frame has run yet, so the centre must be settled by the time the scene is built.
        EXPECT_EQ(loader->ownPosition, c.centre);
        leaveScene();
        frames(1);
    }
}

TEST(ObjectLoaderDistance, IgnoresHeight) {
    // Only x and z differ by 3 and 4, giving 5; the 905 between the heights would swamp that if it
    // counted.
    EXPECT_FLOAT_EQ(ObjectLoader::calculateDistance(Vector3{3.0f, 900.0f, 0.0f}, Vector3{0.0f, -5.0f, 4.0f}), 5.0f);
}

}  // namespace
