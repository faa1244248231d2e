// The waypointer arrow: half of the remaining turn each frame, shown only while it has a goal.
#include <gtest/gtest.h>

#include "../platform/EngineFixture.h"
#include "navigation/WaypointerScript.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"

namespace {

using Aerolith::WaypointerScript;
using platform::GameObject;
using platform::Vector3;

// Drives the waypointer frame by frame and measures its turn from outside, as the angle between
// the object's forward axis and the goal. The script sits on the parent, which does the turning,
// while the child arrow is only shown or hidden. Enabling stores a goal and the following frames
// turn towards it, so each test needs at least one frame before it reads an angle.
class WaypointerTest : public testing_support::EngineTest {
protected:
    GameObject* pointer = nullptr;
    GameObject* arrow = nullptr;
    WaypointerScript* waypointer = nullptr;

    void SetUp() override {
        pointer = GameObject::create("Waypointer");
        pointer->transform().setPosition({5.0f, 10.0f, 5.0f});
        arrow = GameObject::create("Arrow");
        arrow->transform().setParent(&pointer->transform(), false);
        waypointer = pointer->addComponent<WaypointerScript>();
        // The child is attached before this first frame, in which the script starts up and hides
        // it.
        frames(1);
    }
    // The goal is a point in the world, not a direction. With the pointer away from the origin, a
    // script that mixed up the two would miss these angles.
    float angleToGoal(const Vector3& goal) const {
        return platform::math::angle(pointer->transform().forward(), goal - pointer->transform().position());
    }
};

TEST_F(WaypointerTest, RegistersAndHidesItsArrowUntilAGoalIsSet) {
    EXPECT_EQ(WaypointerScript::instance.get(), waypointer);
    EXPECT_FALSE(arrow->activeSelf());
    EXPECT_FALSE(waypointer->state);
}

TEST_F(WaypointerTest, EachFrameClosesHalfOfTheRemainingAngle) {
    const Vector3 goal = pointer->transform().position() + Vector3{100.0f, 0.0f, 0.0f};  // 90 degrees to the right
    waypointer->enableArrow(goal);
    EXPECT_TRUE(arrow->activeSelf());
    for (float expected : {45.0f, 22.5f, 11.25f}) {
        frames(1);
        EXPECT_NEAR(angleToGoal(goal), expected, 0.01f);
    }
    // Halving alone leaves 11.25 / 2^20 degrees, far below the tolerance.
    frames(20);
    EXPECT_NEAR(angleToGoal(goal), 0.0f, 0.01f);
}

TEST_F(WaypointerTest, ADisabledArrowKeepsItsRotationAndTurnsOnFromThere) {
    const Vector3 right = pointer->transform().position() + Vector3{100.0f, 0.0f, 0.0f};
    waypointer->enableArrow(right);
    frames(1);
    waypointer->disableArrow();
    EXPECT_FALSE(arrow->activeSelf());
    const platform::Quaternion held = pointer->transform().rotation();
    frames(5);
    EXPECT_EQ(pointer->transform().rotation(), held) << "an idle arrow does not turn";

    // Now 45 degrees off the right; pointing back to the left is 135 degrees away, halved.
    const Vector3 left = pointer->transform().position() + Vector3{-100.0f, 0.0f, 0.0f};
    waypointer->enableArrow(left);
    frames(1);
    EXPECT_NEAR(angleToGoal(left), 67.5f, 0.01f);
}

TEST_F(WaypointerTest, AGoalAtItsOwnPositionLeavesTheRotationAlone) {
    const platform::Quaternion before = pointer->transform().rotation();
    waypointer->enableArrow(pointer->transform().position());
    frames(3);
    // Compared exactly: a goal at zero distance gives no direction to turn to, so the rotation
    // must come through unchanged.
    EXPECT_EQ(pointer->transform().rotation(), before);
}

}  // namespace
