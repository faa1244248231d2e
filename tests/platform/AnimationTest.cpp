// Clips sampled at their keys and between them, and the two players: clips by name with their
// speeds, and the state machine's triggers and flags.
#include <memory>
#include <string>

#include "EngineFixture.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "support/LogCapture.h"

using testing_support::LogCapture;

using namespace platform;

namespace {

// Fixture for both players: clips are built from JSON text through the content loader, put on
// small object trees and stepped with frames(), and the tests then read the pose back from the
// transforms. A frame is 0.02 s here, so 50 frames make one second; the expected angles below all
// rest on that.
class AnimationTest : public testing_support::EngineTest {
protected:
    // The content below names its types by string, such as "AnimationClip", so they are registered
    // before a test body builds anything.
    void SetUp() override { registerAnimTypes(); }

    // `fields` is spliced in as raw JSON, so it must be a complete object with its own braces;
    // only the outer one is closed here.
    static std::shared_ptr<AnimationClip> clip(const std::string& name, const std::string& fields) {
        // The cast gives null if the asset built is of another type, so a test that dereferences
        // the clip should check it first.
        return std::dynamic_pointer_cast<AnimationClip>(
            buildAsset(parseContentText(R"({"asset": "AnimationClip", "fields": )" + fields + "}", name + ".json", name)));
    }
    // A hinge with a flap below it, as a gear leg hangs on its root.
    GameObject* hinge() {
        GameObject* root = GameObject::create("Gear");
        // The name is a key: the curves' path "Leg" and the find() in legAngleX both look it up.
        GameObject* leg = GameObject::create("Leg");
        leg->transform().setParent(&root->transform(), false);
        return root;
    }
    // Maps the angle into -180 to 180, so that a pose a hair below zero compares as near zero:
    // 359.995 becomes -0.005, not an error of almost a full turn.
    static float legAngleX(GameObject* root) {
        const float x = root->transform().find("Leg")->localEulerAngles().x;
        return x > 180.0f ? x - 360.0f : x;
    }
};

// One second each at 90 degrees a second, or 1.8 degrees a frame. The second starts where the
// first ends, so playing them in turn makes no jump.
constexpr const char* kRetract = R"({"curves": [{"path": "Leg", "property": "Rotation", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]}]})";
constexpr const char* kExtend = R"({"curves": [{"path": "Leg", "property": "Rotation", "keys": [[0, 90, 0, 0], [1, 0, 0, 0]]}]})";

TEST_F(AnimationTest, CurvesHoldTheirEndsAndInterpolateBetweenKeys) {
    auto c = clip("Slide", R"({"curves": [{"path": "", "property": "Position",
        "keys": [[0, 0, 0, 0], [1, 10, 0, 0], [3, 10, 20, 0]]}]})");
    ASSERT_TRUE(c);
    const AnimationCurve& curve = c->curves[0];
    struct Row {
        float time;
        Vector3 value;
    };
    // Times outside the keys (-1 and 9) hold the nearest end. 0.25 lies a quarter of the way to x
    // = 10, giving 2.5; 2.0 is halfway between the keys at 1 and 3, giving y = 10.
    const Row rows[] = {{-1.0f, {0, 0, 0}}, {0.0f, {0, 0, 0}}, {0.25f, {2.5f, 0, 0}}, {1.0f, {10, 0, 0}},
                        {2.0f, {10, 10, 0}}, {3.0f, {10, 20, 0}}, {9.0f, {10, 20, 0}}};
    for (const Row& r : rows) {
        const Vector3 v = curve.sample(r.time);
        EXPECT_NEAR(v.x, r.value.x, 1e-5f) << "t=" << r.time;
        EXPECT_NEAR(v.y, r.value.y, 1e-5f) << "t=" << r.time;
    }
    EXPECT_FLOAT_EQ(c->duration(), 3.0f) << "without a length, the last key ends the clip";

    struct Wrap {
        bool loop;
        float played, local;
    };
    // With a length of 3, a clip that does not loop clamps (4 to 3, -1 to 0), while a looping one
    // wraps: 4 is 1 into the second lap, and 6 is exactly two laps, which reads as 0 and not 3.
    const Wrap wraps[] = {{false, 4.0f, 3.0f}, {false, -1.0f, 0.0f}, {true, 4.0f, 1.0f}, {true, 6.0f, 0.0f}, {true, 2.5f, 2.5f}};
    for (const Wrap& w : wraps) {
        c->loop = w.loop;
        EXPECT_NEAR(c->localTime(w.played), w.local, 1e-5f) << "loop=" << w.loop << " played=" << w.played;
    }
}

TEST_F(AnimationTest, BadKeysAreContentErrorsWithTheirPlace) {
    struct Case {
        const char* fields;
        const char* says;
    };
    // Each row breaks one rule: key order, an empty key list, the size of a key, the property's
    // name. `says` is only a fragment the message must contain.
    const Case cases[] = {
        {R"({"curves": [{"path": "", "property": "Rotation", "keys": [[1, 0, 0, 0], [0, 1, 0, 0]]}]})", "time order"},
        {R"({"curves": [{"path": "", "property": "Rotation", "keys": []}]})", "at least one key"},
        {R"({"curves": [{"path": "", "property": "Rotation", "keys": [[0, 1, 2]]}]})", "4 numbers"},
        {R"({"curves": [{"path": "", "property": "Spin", "keys": [[0, 0, 0, 0]]}]})", "Position, Rotation, Scale"},
    };
    for (const Case& c : cases) {
        try {
            clip("Bad", c.fields);
            ADD_FAILURE() << "accepted " << c.fields;
        } catch (const ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << e.what();
            // Only the curve's place is required, so a path that goes deeper, down to the key,
            // passes as well.
            EXPECT_NE(e.jsonPath().find("/fields/curves/0"), std::string::npos) << e.jsonPath();
        }
    }
}

TEST_F(AnimationTest, RotationKeysTurnWholeTurnsAtTheClipAndOverallSpeed) {
    GameObject* propeller = GameObject::create("Propeller");
    auto* player = propeller->addComponent<Animation>();
    // 0 and 360 degrees are the same orientation, so this turns only if the angles themselves are
    // interpolated; blending the two orientations would leave the propeller still.
    player->clips = {clip("Spin", R"({"loop": true, "curves": [{"path": "", "property": "Rotation",
        "keys": [[0, 0, 0, 0], [1, 0, 0, 360]]}]})")};
    // With automatic play off, the clip's time starts at play(), which the frame counts below rely
    // on.
    player->playAutomatically = false;
    ASSERT_TRUE(player->state("Spin"));
    EXPECT_EQ(player->state("Nothing"), nullptr);
    player->state("Spin")->speed = 0.5f;
    player->speed = 0.5f;
    ASSERT_TRUE(player->play("Spin"));
    frames(25);  // 0.5 s at a quarter speed: an eighth of a turn
    EXPECT_NEAR(propeller->transform().localEulerAngles().z, 45.0f, 0.01f);
    // The state's 0.5 still applies, so the product is 1. The clip goes on from where it was: 45 +
    // 360 degrees wraps back to 45.
    player->speed = 2.0f;
    frames(50);  // one second more, at a whole turn a second: the same pose, still turning
    EXPECT_NEAR(propeller->transform().localEulerAngles().z, 45.0f, 0.01f);
    EXPECT_TRUE(player->isPlaying("Spin"));

    LogCapture log;
    EXPECT_FALSE(player->play("Spinn"));
    EXPECT_TRUE(log.mentions("Spinn"));
    EXPECT_TRUE(player->isPlaying("Spin")) << "a wrong name leaves what plays alone";
}

TEST_F(AnimationTest, AClipThatDoesNotLoopHoldsItsLastPoseAndStops) {
    GameObject* gear = hinge();
    auto* player = gear->addComponent<Animation>();
    player->clips = {clip("gearUp", kRetract), clip("gearDown", kExtend)};
    player->playAutomatically = false;
    player->play("gearUp");
    frames(25);
    EXPECT_NEAR(legAngleX(gear), 45.0f, 0.01f);
    EXPECT_TRUE(player->isPlaying("gearUp"));
    // 75 frames in all are 1.5 s, well past the clip's one second, so the pose must be held after
    // the player has stopped.
    frames(50);
    EXPECT_NEAR(legAngleX(gear), 90.0f, 0.01f);
    EXPECT_FALSE(player->isPlaying());
    player->play("gearDown");
    // No frame runs between play() and this check, so play() itself has to leave the leg at the
    // first key's pose.
    EXPECT_NEAR(legAngleX(gear), 90.0f, 0.01f) << "a clip starts from its first key at once";
    frames(60);
    EXPECT_NEAR(legAngleX(gear), 0.0f, 0.01f);
}

TEST_F(AnimationTest, UnscaledPlayersRunWhileTheGameIsPaused) {
    GameObject* scaled = GameObject::create("Scaled");
    GameObject* unscaled = GameObject::create("Unscaled");
    for (GameObject* o : {scaled, unscaled}) {
        auto* player = o->addComponent<Animation>();
        player->clip = clip("Turn", R"({"loop": true, "curves": [{"path": "", "property": "Rotation", "keys": [[0, 0, 0, 0], [1, 0, 0, 360]]}]})");
        player->unscaledTime = o == unscaled;
    }
    frames(1);  // start plays the default clip, and the frame runs it a step
    const float before = scaled->transform().localEulerAngles().z;
    // The scale is set through a static call and is not tied to either player, so it is put back
    // to 1 once the paused frames have run.
    Time::setTimeScale(0.0f);
    frames(10);
    Time::setTimeScale(1.0f);
    EXPECT_NEAR(scaled->transform().localEulerAngles().z, before, 0.01f);
    // Ten frames are 0.2 s, and 0.2 of a 360 degree turn is 72.
    EXPECT_NEAR(unscaled->transform().localEulerAngles().z, before + 72.0f, 0.01f);
}

class AnimatorTest : public AnimationTest {
protected:
    Animator* gearMachine(GameObject* gear) {
        auto* a = gear->addComponent<Animator>();
        a->parameters = {{"open", AnimatorParameterType::Trigger, false},
                         {"close", AnimatorParameterType::Trigger, false},
                         {"Lon", AnimatorParameterType::Bool, false}};
        // No default state is named, and the tests expect the machine to begin in "Down", the
        // first in the list.
        a->states = {{"Down", nullptr, 1.0f}, {"Retract", clip("gearUp", kRetract), 1.0f}, {"Extend", clip("gearDown", kExtend), 1.0f},
                     {"LampOn", nullptr, 1.0f}};
        // Each row reads from, to, trigger, flag, flag value. An empty `from` lets the transition
        // leave any state. The lamp pair watches one flag for opposite values, so the state
        // follows "Lon" both ways.
        a->transitions = {{"", "Retract", "close", "", true}, {"", "Extend", "open", "", true},
                          {"Down", "LampOn", "", "Lon", true}, {"LampOn", "Down", "", "Lon", false}};
        a->rebuild();  // the fields were set after it woke
        return a;
    }
};

TEST_F(AnimatorTest, ATriggerFiresItsTransitionOnceAndIsConsumed) {
    GameObject* gear = hinge();
    Animator* a = gearMachine(gear);
    EXPECT_EQ(a->currentStateName(), "Down");
    frames(5);
    EXPECT_NEAR(legAngleX(gear), 0.0f, 0.01f) << "a state without a clip keeps the model's pose";

    a->setTrigger("close");
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Retract");
    EXPECT_FALSE(a->isTriggerSet("close")) << "the transition consumed it";
    frames(60);
    EXPECT_NEAR(legAngleX(gear), 90.0f, 0.01f);

    // Set again in the state it leads to, it waits: it is not consumed by a re-entry.
    a->setTrigger("close");
    frames(3);
    EXPECT_EQ(a->currentStateName(), "Retract");
    EXPECT_NEAR(legAngleX(gear), 90.0f, 0.01f);
    EXPECT_TRUE(a->isTriggerSet("close"));
    // Left set, the waiting "close" could fire as soon as "open" had moved the machine to
    // "Extend", since its transition starts from any state.
    a->resetTrigger("close");

    a->setTrigger("open");
    // One frame takes the transition and 25 more turn the leg 45 degrees. The tolerance of 1 is
    // under a frame's 1.8 degrees, so a step too many or too few fails.
    frames(26);
    EXPECT_EQ(a->currentStateName(), "Extend");
    EXPECT_NEAR(legAngleX(gear), 90.0f - 45.0f, 1.0f);
}

TEST_F(AnimatorTest, FlagsHoldTheirValueAndSpeedZeroFreezesTheState) {
    GameObject* gear = hinge();
    Animator* a = gearMachine(gear);
    EXPECT_FALSE(a->getBool("Lon"));
    a->setBool("Lon", true);
    // Several frames, so that a flag used up by the first transition would show.
    frames(3);
    EXPECT_EQ(a->currentStateName(), "LampOn");
    EXPECT_TRUE(a->getBool("Lon")) << "a flag is not consumed";
    a->setBool("Lon", false);
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Down");

    a->setTrigger("close");
    frames(10);
    a->speed = 0.0f;
    // Ten frames leave the leg partway to 90, so there is still travel left for the check after
    // the speed is restored.
    const float held = legAngleX(gear);
    frames(20);
    EXPECT_NEAR(legAngleX(gear), held, 1e-4f);
    a->speed = 1.0f;
    frames(5);
    EXPECT_GT(legAngleX(gear), held);

    LogCapture log;
    EXPECT_FALSE(a->setTrigger("Lon")) << "a flag is not a trigger";
    // "Gear" is not among this machine's parameters; the call fails and the log names it.
    EXPECT_FALSE(a->setBool("Gear", true));
    EXPECT_TRUE(log.mentions("\"Gear\""));
}

TEST_F(AnimatorTest, AMachineFromContentReportsWhatItCannotUse) {
    LogCapture log;
    // Here the fields arrive with the object, so no rebuild() follows as it does in gearMachine.
    // "Off" is listed first, which makes starting in "On" proof that defaultState is honoured.
    const ContentFile file = parseContentText(R"({"prefab": {"name": "Lamp", "components": [{"class": "Animator", "fields": {
        "parameters": [{"name": "Gear", "type": "Bool"}],
        "states": [{"name": "Off"}, {"name": "On"}],
        "defaultState": "On",
        "applyRootMotion": false,
        "transitions": [{"from": "On", "to": "Off", "flag": "Gear", "flagValue": false},
                        {"from": "Off", "to": "Dim", "flag": "Gear"}]}}]}})", "lamp.json", "Lamp");
    std::vector<GameObject*> built = buildObjects(file, nullptr);
    ASSERT_EQ(built.size(), 1u);
    Animator* a = built[0]->getComponent<Animator>();
    ASSERT_TRUE(a);
    EXPECT_FALSE(a->applyRootMotion);
    EXPECT_EQ(a->currentStateName(), "On");
    EXPECT_TRUE(log.mentions("\"Dim\"")) << "a transition to a state that is not there is reported";
    frames(1);
    EXPECT_EQ(a->currentStateName(), "Off") << "the flag starts false as declared";
    // This meets the flag of the only transition out of "Off", the one to the missing "Dim", so
    // staying put shows it was dropped and not merely waiting.
    a->setBool("Gear", true);
    frames(2);
    EXPECT_EQ(a->currentStateName(), "Off") << "the broken transition never fires";
}

}  // namespace
