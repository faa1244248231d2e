// A locked island is never a silent blank: coming to one, the player is told once per approach
// that it is locked and where it is opened, and the open sea's word keeps quiet meanwhile.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../game/GameFixture.h"
#include "platform/core/GameObject.h"
#include "platform/gui/Gui.h"
#include "platform/gui/Widgets.h"
#include "platform/core/Transform.h"
#include "support/GameRun.h"
#include "ui/LockedIslandNoticeScript.h"

namespace {

using Aerolith::UI::LockedIslandNoticeScript;
using platform::Vector3;

class LockedIslandNoticeTest : public game_testing::GameTest {
protected:
    LockedIslandNoticeScript* notice = nullptr;
    std::vector<platform::GameObject*> roots;

    void build() {
        // Port locked (its root switched off, as the game manager leaves it), the City open.
        roots = buildScene(R"([
            {"name": "City", "position": [0, 0, 0], "components": [
                {"class": "IslandLoaderScript", "fields": {"island": "City"}},
                {"class": "ObjectLoader", "fields": {"prefabName": "", "objectRadius": 500, "distanceFromCenter": [0, 0, -300]}}]},
            {"name": "Port", "position": [3500, 0, 2000], "components": [
                {"class": "IslandLoaderScript", "fields": {"island": "Port"}},
                {"class": "ObjectLoader", "fields": {"prefabName": "", "objectRadius": 500}}]},
            {"name": "Canvas", "components": [
                {"class": "LockedIslandNoticeScript", "fields": {"reach": 1000, "rearm": 500, "showSeconds": 5,
                 "detailLine": "Canvas/Detail"}}],
             "children": [{"name": "Detail", "active": false, "components": [{"class": "Text"}]}]}
        ])");
        roots[1]->setActive(false);
        notice = roots[2]->getComponent<LockedIslandNoticeScript>();
        frames(1);
    }
    // A point `d` metres west of the Port's centre.
    static Vector3 westOfPort(float d) { return {3500.0f - d, 60.0f, 2000.0f}; }
};

TEST_F(LockedIslandNoticeTest, OnceAnApproachWithinReachOfTheCoastAndAgainAfterTheMargin) {
    build();
    ASSERT_NE(notice, nullptr);
    struct Step {
        const char* what;
        Vector3 at;
        bool near;
    };
    const Step steps[] = {
        {"over the City", {0.0f, 60.0f, 0.0f}, false},
        {"just short of the reach", westOfPort(1501.0f), false},
        {"within the reach", westOfPort(1499.0f), true},
        {"over the Port's place", westOfPort(0.0f), true},
        {"out again, inside the margin", westOfPort(1999.0f), true},
        {"out past the margin", westOfPort(2001.0f), false},
        {"inside the margin, coming back", westOfPort(1700.0f), false},
        {"within the reach again", westOfPort(1400.0f), true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        notice->check(s.at);
        EXPECT_EQ(notice->nearLockedIsland(), s.near);
    }
    // The City is open: being over it is never a locked island's approach.
    for (const auto& w : notice->watched()) {
        if (w.island == Islands::City) {
            EXPECT_FALSE(w.near);
        }
    }
}

// Where to open the island goes on the line under the message, for as long as the message shows.
TEST_F(LockedIslandNoticeTest, TheLineUnderTheMessageSaysWhereToOpenItAndGoes) {
    build();
    platform::Text* detail = notice->detailLine.get();
    ASSERT_NE(detail, nullptr);
    notice->check(westOfPort(100.0f));
    EXPECT_TRUE(detail->gameObject().activeSelf());
    EXPECT_EQ(detail->text(), LockedIslandNoticeScript::kWhereToOpen);
    frames(200);  // four seconds
    EXPECT_TRUE(detail->gameObject().activeSelf());
    frames(75);
    EXPECT_FALSE(detail->gameObject().activeSelf());
}

TEST_F(LockedIslandNoticeTest, AnIslandOpenedMeanwhileSaysNothingMore) {
    build();
    notice->check(westOfPort(100.0f));
    ASSERT_TRUE(notice->nearLockedIsland());
    roots[1]->setActive(true);  // as the map's unlock shows it
    EXPECT_FALSE(notice->nearLockedIsland()) << "the open sea may speak again";
    notice->check(westOfPort(100.0f));
    EXPECT_FALSE(notice->nearLockedIsland());
}

TEST_F(LockedIslandNoticeTest, MissionsAndTrainingHaveNoLockedIslandsToTellOf) {
    GameManager::instance().gameMode = GameMode::Mission;
    build();
    notice->check(westOfPort(0.0f));
    EXPECT_FALSE(notice->nearLockedIsland());
    GameManager::instance().gameMode = GameMode::Job;
}

// The message line of the display is 640 canvas units wide with 26-pixel text, the line under it
// 600 wide with 20-pixel text; both have rounded ends.
TEST(LockedIslandNotice, TheWordsFitTheirLinesForEveryIslandName) {
    for (const char* name : {"Airfield", "Capital City", "Green Hills", "Harbour", "Rocky Peaks"}) {
        const std::string text = LockedIslandNoticeScript::message(name);
        EXPECT_EQ(text.rfind(name, 0), 0u);
        EXPECT_LE(platform::Gui::textSize(text, 26.0f).x, 640.0f - 2.0f * 26.0f) << text;
    }
    EXPECT_NE(LockedIslandNoticeScript::kWhereToOpen.find("Map"), std::string::npos);
    EXPECT_LE(platform::Gui::textSize(LockedIslandNoticeScript::kWhereToOpen, 20.0f).x, 600.0f - 2.0f * 17.0f);
}

// A whole flight from the City out to the Port, which a new game has not opened: held over its
// place it is told once; flown out past the margin and back, once more. With the Port bought, the
// same flight tells nothing of it.
TEST(LockedIslandNotice, AFlightToALockedIslandIsToldOncePerApproach) {
    struct Case {
        std::map<std::string, int> stored;
        size_t told;
    };
    for (const Case& c : {Case{{}, 2u}, Case{{{"island_unlocked_Port", 1}}, 0u}}) {
        SCOPED_TRACE(c.told);
        app_test::TempDir dir;
        const testing_support::GameRun run = testing_support::play(
            dir,
            {"--scene", "World New", "--mode", "Free", "--script",
             std::string(AEROLITH_TEST_DIR) + "/scenarios/world_locked_island.txt"},
            c.stored);
        std::vector<nlohmann::json> locked, sea;
        for (const nlohmann::json& n : run.of("notice")) (n.contains("island") ? locked : sea).push_back(n);
        ASSERT_EQ(locked.size(), c.told);
        const auto arrivals = [&] {
            std::vector<double> t;
            for (const nlohmann::json& p : run.of("pilot")) {
                if (p["event"] == "arrived") t.push_back(p["t"]);
            }
            return t;
        }();
        ASSERT_EQ(arrivals.size(), 3u) << "the pilot flew the whole route";
        if (c.told == 0) continue;
        for (const nlohmann::json& n : locked) {
            EXPECT_EQ(n["island"], "Port");
            EXPECT_EQ(n["text"], LockedIslandNoticeScript::message("Harbour"));
            EXPECT_EQ(n["detail"], LockedIslandNoticeScript::kWhereToOpen);
        }
        // The first on the way in, the second on the way in again after flying out.
        EXPECT_LT(locked[0]["t"].get<double>(), arrivals[0]);
        EXPECT_GT(locked[1]["t"].get<double>(), arrivals[1]);
        EXPECT_LT(locked[1]["t"].get<double>(), arrivals[2]);
        // The way home is not said over the locked island's word while the helicopter is there.
        for (const nlohmann::json& n : sea) {
            const double t = n["t"];
            EXPECT_FALSE(t > locked[0]["t"].get<double>() && t < arrivals[0] + 6.0) << "open sea at " << t;
        }
    }
}

}  // namespace
