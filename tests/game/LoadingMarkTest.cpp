// The loading pages' mark: started by its controller at the clip's speed, and turning while a
// load covers a paused game.
#include <string>

#include "../platform/EngineFixture.h"
#include "app/Launch.h"
#include "game/LoadingAnimationConrollerScript.h"
#include "platform/anim/Animation.h"
#include "platform/content/Content.h"
#include "platform/content/Resources.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"

namespace {

using platform::GameObject;

// These tests load the shipped marks from the content folder, so the content root, the layers and
// the component types must be in place before a prefab is read. Each test hangs the mark under a
// hidden page, shows the page, and then compares the mark's turn between frames.
class LoadingMarkTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::Layers::loadFromContent();
        app::registerTypes();
    }
    // The time scale is process-wide, and a failed ASSERT leaves the test body before its own
    // reset. Restoring it here keeps a paused clock out of the next test.
    void TearDown() override { platform::Time::setTimeScale(1.0f); }

    // Angles above 180 become negative, so a clockwise turn from 0 reads as a falling number: 350
    // gives -10. Comparisons hold only while the mark stays short of a half turn, where the value
    // would jump from -180 to 180.
    static float turn(GameObject* mark) {
        const float z = mark->transform().localEulerAngles().z;
        return z > 180.0f ? z - 360.0f : z;
    }
};

TEST_F(LoadingMarkTest, BothPagesMarksSpinWhileTheGameIsPaused) {
    for (const char* path : {"UI/LoadingMark", "Menu/LoadingMark"}) {
        SCOPED_TRACE(path);
        auto prefab = platform::Resources::load<platform::Prefab>(path);
        ASSERT_TRUE(prefab);
        // The page is hidden until a load starts, and the game is often paused when it does.
        GameObject* page = GameObject::create("LoadingPage");
        page->setActive(false);
        GameObject* mark = platform::instantiate(*prefab, &page->transform());
        auto* controller = mark->getComponent<LoadingAnimationConrollerScript>();
        ASSERT_TRUE(controller);
        platform::Time::setTimeScale(0.0f);
        frames(5);
        EXPECT_FLOAT_EQ(turn(mark), 0.0f) << "still while the page is hidden";

        page->setActive(true);
        // The controller starts the clip once the page is shown, so one frame passes before the
        // player is asked about it.
        frames(1);
        auto* player = mark->getComponent<platform::Animation>();
        ASSERT_TRUE(player->isPlaying(controller->animationName));
        EXPECT_FLOAT_EQ(player->state(controller->animationName)->speed, controller->animationSpeed);
        const float first = turn(mark);
        frames(10);
        const float later = turn(mark);
        EXPECT_LT(later, first - 20.0f) << "it turns clockwise, paused game or not";
        const float size = mark->transform().localScale().x;
        frames(10);
        EXPECT_NE(mark->transform().localScale().x, size) << "and pulses";
        platform::destroy(page);
        frames(1);
        platform::Time::setTimeScale(1.0f);
    }
}

TEST_F(LoadingMarkTest, TheControllerGivesTheClipItsSpeed) {
    auto prefab = platform::Resources::load<platform::Prefab>("UI/LoadingMark");
    ASSERT_TRUE(prefab);
    float turned[2] = {};
    const float speeds[2] = {1.0f, 2.0f};
    for (int i = 0; i < 2; ++i) {
        GameObject* page = GameObject::create("LoadingPage");
        page->setActive(false);
        GameObject* mark = platform::instantiate(*prefab, &page->transform());
        // The speed is set while the page is still hidden, before the controller starts the clip
        // with it.
        mark->getComponent<LoadingAnimationConrollerScript>()->animationSpeed = speeds[i];
        page->setActive(true);
        frames(1);
        // Measuring from after the first frame gives both speeds the same five frames to turn in.
        const float start = turn(mark);
        frames(5);
        turned[i] = start - turn(mark);
        platform::destroy(page);
        frames(1);
    }
    // Clockwise angles fall, so start minus end is positive. Without this check two marks that
    // stand still would pass the next one, as 0 is twice 0.
    EXPECT_GT(turned[0], 0.0f);
    EXPECT_NEAR(turned[1], 2.0f * turned[0], 0.01f);
}

}  // namespace
