// The islands' silhouettes on the horizon: shown exactly while the island's own scenery is not
// there, whether it is out of range, locked (its root hidden) or has no loader at all.
#include <gtest/gtest.h>

#include <string>

#include "../game/GameFixture.h"
#include "platform/core/Transform.h"
#include "platform/render/Rendering.h"
#include "progress/GameSettings.h"
#include "world/FarScenery.h"
#include "world/ObjectLoader.h"

namespace {

using platform::GameObject;
using platform::Vector3;

constexpr float kSilhouetteLoadDistance = 5500.0f;
constexpr int kSilhouetteFramesPerCheck = 160;  // a little over the loader's 3-second interval at 0.02 s

class FarSceneryTest : public game_testing::GameTest {
protected:
    void SetUp() override {
        GameTest::SetUp();
        Aerolith::GameSettings::instance().objectLoadDistance = kSilhouetteLoadDistance;
        engine->resources().setWaitForBackgroundWork(true);
    }

    // The Rocky island's loader at the origin, its silhouette following `follows`, and the
    // aircraft `distance` away.
    FarScenery* makeScene(const std::string& follows, float distance) {
        const std::string objects =
            R"([{"name": "Island", "components": [{"class": "ObjectLoader", "fields": {"prefabName": "Rocky", "objectRadius": 500}}]},
                {"name": "Rocky Far", "components": [{"class": "FarScenery", "fields": {"prefabName": ")" +
            follows + R"("}}], "children": [{"name": "Far Hill"}]},
                {"name": "Aircraft", "tag": "Player", "position": [0, 300, )" +
            std::to_string(distance) + "]}]";
        const auto roots = buildScene(objects);
        return roots[1]->getComponent<FarScenery>();
    }
    static bool hillShown(const FarScenery& far) {
        return far.transform().children().front()->gameObject().activeSelf();
    }
};

struct ShownCase {
    const char* what;
    std::string follows;
    float distance;
    bool rootActive;
    bool shown;
};

TEST_F(FarSceneryTest, ShowsExactlyWhileTheSceneryIsMissing) {
    for (const ShownCase& c : {ShownCase{"in range: the scenery stands there", "Rocky", 100.0f, true, false},
                               {"out of range", "Rocky", 20000.0f, true, true},
                               {"locked: its root is hidden", "Rocky", 100.0f, false, true},
                               {"no loader of that island", "Atlantis", 100.0f, true, true}}) {
        SCOPED_TRACE(c.what);
        FarScenery* far = makeScene(c.follows, c.distance);
        if (!c.rootActive) GameObject::find("Island")->setActive(false);
        frames(kSilhouetteFramesPerCheck);
        EXPECT_EQ(far->shown(), c.shown);
        EXPECT_EQ(hillShown(*far), c.shown);
        EXPECT_TRUE(far->gameObject().activeSelf()) << "the silhouette's own object keeps its timer running";
        leaveScene();
        frames(1);
    }
}

TEST_F(FarSceneryTest, ComesBackWhenTheIslandUnloadsAndGoesWhenItReturns) {
    FarScenery* far = makeScene("Rocky", 100.0f);
    frames(kSilhouetteFramesPerCheck);
    ASSERT_FALSE(hillShown(*far));
    GameObject::findWithTag("Player")->transform().setPosition(Vector3{0.0f, 300.0f, 20000.0f});
    frames(kSilhouetteFramesPerCheck);
    EXPECT_TRUE(hillShown(*far));
    GameObject::findWithTag("Player")->transform().setPosition(Vector3{0.0f, 300.0f, 100.0f});
    frames(2 * kSilhouetteFramesPerCheck);
    EXPECT_FALSE(hillShown(*far));
}

// An island placed within loading range but wholly inside the closed haze shows nothing of its
// own: its silhouette stands in until the camera comes well within sight of its shore.
TEST_F(FarSceneryTest, StandsInForAPlacedIslandLostInTheHaze) {
    FarScenery* far = makeScene("Rocky", 4000.0f);
    buildScene(R"([{"name": "Eye", "position": [0, 300, 4000], "components": [{"class": "Camera", "fields": {"farClipPlane": 5000}}]}])");
    platform::GameObject* eye = GameObject::find("Eye");
    platform::GameObject* aircraft = GameObject::findWithTag("Player");
    // The haze closes at 2,376 m; the island reaches 500 m from its root.
    platform::RenderSettings::current().fogDistance = 1800.0f;
    struct Step {
        float distance;
        bool shown;
    };
    for (const Step& step : {Step{4000.0f, true}, {3000.0f, true}, {2700.0f, true}, {2500.0f, false}, {2700.0f, false},
                             {3000.0f, true}}) {
        SCOPED_TRACE(step.distance);
        eye->transform().setPosition({0.0f, 300.0f, step.distance});
        aircraft->transform().setPosition({0.0f, 300.0f, step.distance});
        frames(kSilhouetteFramesPerCheck);
        ASSERT_TRUE(GameObject::find("Island")->getComponent<ObjectLoader>()->loadedObject.get()) << "placed all along";
        EXPECT_EQ(hillShown(*far), step.shown);
    }
    platform::RenderSettings::reset();
}

TEST_F(FarSceneryTest, AFarSilhouetteIsDrawnNearerAndSmallerOnTheSameLineOfSight) {
    FarScenery* far = makeScene("Rocky", 20000.0f);
    const auto roots = buildScene(R"([{"name": "Eye", "position": [0, 300, 20000], "components": [{"class": "Camera"}]}])");
    frames(kSilhouetteFramesPerCheck);
    ASSERT_TRUE(far->shown());
    const Vector3 eye{0.0f, 300.0f, 20000.0f};
    const Vector3 home{0.0f};
    const Vector3 drawn = far->transform().position();
    EXPECT_NEAR(glm::length(drawn - eye), FarScenery::kPullIn, 0.5f);
    const float scale = FarScenery::kPullIn / glm::length(home - eye);
    EXPECT_NEAR(far->transform().localScale().x, scale, 1e-4f);
    // On the line from the eye to the island: the island's pixels, not somewhere beside them.
    EXPECT_LT(glm::length(glm::cross(glm::normalize(drawn - eye), glm::normalize(home - eye))), 1e-4f);

    // Hidden once the island is there and in sight, and put back where the island lies.
    GameObject::findWithTag("Player")->transform().setPosition(Vector3{0.0f, 300.0f, 100.0f});
    GameObject::find("Eye")->transform().setPosition(Vector3{0.0f, 300.0f, 100.0f});
    frames(2 * kSilhouetteFramesPerCheck);
    ASSERT_FALSE(far->shown());
    EXPECT_EQ(far->transform().position(), home);
    EXPECT_EQ(far->transform().localScale(), Vector3{1.0f});
}

}  // namespace
