// The moving parts of an aeroplane following the pilot's controls: surface angles, the flaps'
// easing and snap, the propeller's spin and the gear's triggers and clips.
#include <memory>
#include <string>

#include "../platform/EngineFixture.h"
#include "input/InputManager.h"
#include "plane/PlaneGear.h"
#include "plane/PlaneParts.h"
#include "plane/PlaneScript.h"
#include "platform/render/Effects.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/content/Content.h"
#include "platform/input/Input.h"
#include "support/LogCapture.h"

namespace {

using Aerolith::InputManager;
using platform::GameObject;
using platform::Vector3;

// Sets the static control record, runs frames and reads back what the parts did to their own
// transforms, animators or emitters. The parts know nothing of each other: they share only
// InputManager, the keyboard state and PlaneScript::wingTrails, so a test steers them all by
// writing those. Control surfaces follow within one frame, whereas flaps, clips and puffs need
// many, and the frame counts rest on a step of 0.02 seconds. Angles are read back between 0 and
// 360, so 331 is folded to -29 before it is compared.
float signedDegrees(float degrees) { return degrees > 180.0f ? degrees - 360.0f : degrees; }

// The controls and key states are static and outlive a test, so they are reset on both sides of
// each one. Without that, a gear left up or a throttle left open would leak into the next test.
class PlanePartsTest : public testing_support::EngineTest {
protected:
    void SetUp() override {
        // Must come before clip(), which builds its asset by the type name AnimationClip.
        platform::registerAnimTypes();
        InputManager::resetControls();
        platform::Input::reset();
    }
    void TearDown() override {
        InputManager::resetControls();
        platform::Input::reset();
    }
    static void controls(float pitch, float roll, float rudder) {
        InputManager::pitch = pitch;
        InputManager::roll = roll;
        InputManager::rudder = rudder;
    }
    // Wraps `fields`, which must be a complete JSON object, in an asset description and builds it
    // as content would be built. The cast gives null if the result is another kind of asset. The
    // name matters, since the gear script plays its clips by name.
    static std::shared_ptr<platform::AnimationClip> clip(const std::string& name, const std::string& fields) {
        return std::dynamic_pointer_cast<platform::AnimationClip>(platform::buildAsset(
            platform::parseContentText(R"({"asset": "AnimationClip", "fields": )" + fields + "}", name + ".json", name)));
    }
};

TEST_F(PlanePartsTest, SurfacesDeflectByTheirControlsAndKeepTheirOtherAxes) {
    struct Row {
        const char* what;
        float pitch, roll, rudder;
        float leftAileron, rightAileron, elevator, rudderAngle, stick;
    };
    // The part-less kinds use their one multiplier for both shares, as PlaneAileron's LEFT and
    // RIGHT do with both multipliers at 1.
    const Row rows[] = {
        {"centred", 0, 0, 0, 0, 0, 0, 0, 0},
        {"full right roll", 0, 1, 0, 29, -29, 0, 0, 29},
        {"full left roll", 0, -1, 0, -29, 29, 0, 0, -29},
        {"full pull", 1, 0, 0, -29, -29, -29, 0, 0},
        {"half push, half right", -0.5f, 0.5f, 0, 29, 0, 14.5f, 0, 14.5f},
        {"full right rudder", 0, 0, 1, 0, 0, 0, -29, 0},
        {"half left rudder", 0, 0, -0.5f, 0, 0, 0, 14.5f, 0},
    };
    GameObject* plane = GameObject::create("Plane");
    // Hangs a part under the plane with a given rest pose. The driven axis rests at 0 in each
    // pose, so the angle read later is the deflection itself.
    auto part = [&](const char* name, Vector3 rest) {
        GameObject* o = GameObject::create(name);
        o->transform().setParent(&plane->transform(), false);
        o->transform().setLocalEulerAngles(rest);
        return o;
    };
    // A swept hinge: the axes a surface does not drive have values of their own to keep.
    const Vector3 rest{0.0f, 12.0f, 4.0f};
    GameObject* left = part("AileronLeft", rest);
    GameObject* right = part("AileronRight", rest);
    GameObject* elevator = part("Elevator", rest);
    GameObject* leftOld = part("LeftOld", rest);
    GameObject* rightOld = part("RightOld", rest);
    GameObject* rudder = part("Rudder", {3.0f, 0.0f, 5.0f});
    GameObject* stick = part("CabinStick", rest);
    // Left, right and centre share one class and differ only in `part`; the two older classes
    // below must give the same angles as LEFT and RIGHT.
    left->addComponent<PlaneAileron>()->part = PlaneAileron::Part::LEFT;
    right->addComponent<PlaneAileron>()->part = PlaneAileron::Part::RIGHT;
    elevator->addComponent<PlaneAileron>()->part = PlaneAileron::Part::CENTER;
    leftOld->addComponent<PlaneLeftAileron>();
    rightOld->addComponent<PlaneRightAileron>();
    auto* rudderPart = rudder->addComponent<PlaneRudder>();
    auto* stickPart = stick->addComponent<PlaneCabinJoystick>();

    // The rows run on the same objects without a reset. A surface that added to its angle would
    // fail at the third row, where full left after full right must read -29 and not 0.
    for (const Row& r : rows) {
        controls(r.pitch, r.roll, r.rudder);
        frames(1);
        // A pull contributes -29 x pitch to each surface, and roll adds 29 x roll on the left and
        // takes it off on the right. Half push with half right is therefore 14.5 + 14.5 = 29 on
        // the left and 14.5 - 14.5 = 0 on the right.
        auto x = [](GameObject* o) { return signedDegrees(o->transform().localEulerAngles().x); };
        EXPECT_NEAR(x(left), r.leftAileron, 1e-3f) << r.what;
        EXPECT_NEAR(x(right), r.rightAileron, 1e-3f) << r.what;
        EXPECT_NEAR(x(elevator), r.elevator, 1e-3f) << r.what;
        EXPECT_NEAR(x(leftOld), r.leftAileron, 1e-3f) << r.what;
        EXPECT_NEAR(x(rightOld), r.rightAileron, 1e-3f) << r.what;
        EXPECT_NEAR(signedDegrees(rudder->transform().localEulerAngles().y), r.rudderAngle, 1e-3f) << r.what;
        EXPECT_NEAR(signedDegrees(stick->transform().localEulerAngles().z), r.stick, 1e-3f) << r.what;
        for (GameObject* o : {left, right, elevator, leftOld, rightOld}) {
            EXPECT_NEAR(o->transform().localEulerAngles().y, rest.y, 1e-3f) << r.what << " " << o->name();
            EXPECT_NEAR(o->transform().localEulerAngles().z, rest.z, 1e-3f) << r.what << " " << o->name();
        }
        EXPECT_NEAR(rudder->transform().localEulerAngles().x, 3.0f, 1e-3f) << r.what;
        EXPECT_NEAR(rudder->transform().localEulerAngles().z, 5.0f, 1e-3f) << r.what;
        EXPECT_NEAR(stick->transform().localEulerAngles().x, 0.0f, 1e-3f) << "the stick zeroes its other axes";
        EXPECT_NEAR(stick->transform().localEulerAngles().y, 0.0f, 1e-3f);
        EXPECT_FLOAT_EQ(rudderPart->VertRot, -r.rudder);
        EXPECT_FLOAT_EQ(stickPart->VertRot, -r.pitch);
        EXPECT_FLOAT_EQ(stickPart->AxisRot, r.roll);
        EXPECT_FLOAT_EQ(stickPart->sum, 0.0f);
    }

    // The multipliers: the pitch share by `multiplier`, the roll share by `multiplierForRoll`.
    EXPECT_FLOAT_EQ(PlaneAileron::deflection(PlaneAileron::Part::LEFT, 0.5f, -0.5f, 1.0f, 2.0f), -14.5f - 29.0f);
    // -29 x 1 x 0.5 for pitch and the same again for roll make -29. The centre part in the next
    // line leaves roll out, so its roll multiplier of 3 changes nothing.
    EXPECT_FLOAT_EQ(PlaneAileron::deflection(PlaneAileron::Part::RIGHT, 1.0f, 1.0f, 0.5f, 0.5f), -29.0f);
    EXPECT_FLOAT_EQ(PlaneAileron::deflection(PlaneAileron::Part::CENTER, -1.0f, 1.0f, 0.5f, 3.0f), 14.5f);
}

TEST_F(PlanePartsTest, FlapsEaseOutSmoothlyAndSnapTheLastTwentiethOfADegree) {
    GameObject* wing = GameObject::create("Wing");
    // The wing is turned so that local and world angles differ; otherwise a flap working in the
    // wrong frame would go unnoticed.
    wing->transform().setEulerAngles({0.0f, 30.0f, 0.0f});
    GameObject* flap = GameObject::create("FlapLeft");
    flap->transform().setParent(&wing->transform(), false);
    flap->transform().setLocalEulerAngles({0.0f, 8.0f, 0.0f});
    flap->addComponent<PlaneFlaps>();
    GameObject* worldFlap = GameObject::create("FlapRight");
    worldFlap->transform().setParent(&wing->transform(), false);
    worldFlap->addComponent<FlapsScript>();

    frames(10);
    EXPECT_NEAR(signedDegrees(flap->transform().localEulerAngles().x), 0.0f, 1e-4f) << "flaps in: nothing moves";

    InputManager::flaps = -1.0f;
    // Only x moves, to -29; the 8 degrees on y belong to the rest pose and must survive the whole
    // way.
    const platform::Quaternion target = platform::math::euler(-29.0f, 8.0f, 0.0f);
    float previous = rotationAngle(flap->transform().localRotation(), target);
    float beforeThat = previous;
    int frame = 0;
    // The limit of 2000 turns a flap that never arrives into a failure instead of an endless loop.
    // Each frame leaves 96 percent of the angle, so 29 degrees fall below 0.05 after about 156
    // frames.
    for (; frame < 2000 && rotationAngle(flap->transform().localRotation(), target) > 1e-4f; ++frame) {
        frames(1);
        const float left = rotationAngle(flap->transform().localRotation(), target);
        ASSERT_LT(left, previous) << "frame " << frame << ": the flap always moves on toward the target";
        if (frame == 0) {
            // 29 x 2 x 0.02 = 1.16 degrees.
            EXPECT_NEAR(previous - left, 29.0f * 2.0f * 0.02f, 0.02f) << "the first step is 2 x dt of the way";
        }
        // Two distances are kept because, once the loop ends, `previous` is already the one after
        // the snap, near 0.
        beforeThat = previous;
        previous = left;
    }
    ASSERT_LT(frame, 2000) << "the flap never arrived";
    EXPECT_GT(frame, 100) << "smoothly, not at once";
    // `beforeThat` is where the flap stood in the frame it snapped from.
    EXPECT_LT(beforeThat, 0.05f) << "it snapped only from below 0.05 degrees";
    // Dividing by 0.96 undoes one frame of easing. About 0.0498 becomes 0.0518, still above the
    // threshold, so the snap did not come a frame late.
    EXPECT_GT(beforeThat / (1.0f - 2.0f * 0.02f), 0.05f) << "and at the first frame below it";
    EXPECT_NEAR(flap->transform().localEulerAngles().y, 8.0f, 1e-3f);
    const platform::Quaternion arrived = flap->transform().localRotation();
    frames(3);
    // Exact equality, because even a tiny rewrite each frame would let the rotation drift.
    EXPECT_EQ(flap->transform().localRotation(), arrived) << "at the target nothing is written";

    // The world-frame flap: its world roll goes to -15, its world heading stays the wing's.
    frames(400);
    EXPECT_NEAR(signedDegrees(worldFlap->transform().eulerAngles().z), -15.0f, 1e-3f);
    EXPECT_NEAR(worldFlap->transform().eulerAngles().y, 30.0f, 1e-3f);

    InputManager::flaps = 0.0f;
    frames(600);
    EXPECT_NEAR(signedDegrees(flap->transform().localEulerAngles().x), 0.0f, 1e-4f);
    EXPECT_NEAR(signedDegrees(worldFlap->transform().eulerAngles().z), 0.0f, 1e-4f);
}

TEST_F(PlanePartsTest, ThePropellerSpinsWithTheThrottleAndNeverCreeps) {
    struct Row {
        float throttle, speed;
    };
    // Up to 0.02 the propeller stands still. From there it jumps to at least 0.3, so 0.03 and 0.1
    // turn alike, then it follows the throttle and is capped at 1, as the 1.4 row shows.
    const Row rows[] = {{0.0f, 0.0f}, {0.01f, 0.0f}, {0.02f, 0.0f}, {0.03f, 0.3f}, {0.1f, 0.3f}, {0.8f, 0.8f}, {1.0f, 1.0f}, {1.4f, 1.0f}};
    GameObject* propeller = GameObject::create("Propeller");
    auto* spin = propeller->addComponent<platform::Animator>();
    spin->states = {{"Spin", clip("Spin", R"({"loop": true, "curves": [{"path": "", "property": "Rotation",
        "keys": [[0, 0, 0, 0], [1, 0, 0, 360]]}]})"), 1.0f}};
    // The states were assigned directly, so the animator has to rebuild before it can play them.
    spin->rebuild();
    propeller->addComponent<PlanePropellerScript>();
    for (const Row& r : rows) {
        InputManager::lift = r.throttle;
        frames(1);
        EXPECT_FLOAT_EQ(spin->speed, r.speed) << "throttle " << r.throttle;
    }
    EXPECT_FALSE(spin->applyRootMotion);
    InputManager::lift = 0.0f;
    frames(1);
    // Read only after a frame with the throttle closed, so that the spin left over from the last
    // row does not count as creep.
    const float still = propeller->transform().localEulerAngles().z;
    frames(20);
    EXPECT_FLOAT_EQ(propeller->transform().localEulerAngles().z, still) << "a closed throttle holds the blades";
}

// Gives the same control to both ways of animating a gear. The script has to act on the change and
// not on the level: acting on every frame would restart the clip or leave a trigger waiting.
TEST_F(PlanePartsTest, TheGearAnimatesOnlyWhenTheGearControlChanges) {
    constexpr const char* kUp = R"({"curves": [{"path": "Leg", "property": "Rotation", "keys": [[0, 0, 0, 0], [1, 90, 0, 0]]}]})";
    constexpr const char* kDown = R"({"curves": [{"path": "Leg", "property": "Rotation", "keys": [[0, 90, 0, 0], [1, 0, 0, 0]]}]})";
    auto gearRoot = [](const char* name) {
        GameObject* root = GameObject::create(name);
        GameObject* leg = GameObject::create("Leg");
        leg->transform().setParent(&root->transform(), false);
        return root;
    };
    // One gear with a state machine, one with plain clips.
    GameObject* withMachine = gearRoot("Gear");
    auto* machine = withMachine->addComponent<platform::Animator>();
    machine->parameters = {{"open", platform::AnimatorParameterType::Trigger, false},
                           {"close", platform::AnimatorParameterType::Trigger, false}};
    // Down and Lowered both mean a lowered gear but are separate states, so the test can tell a
    // gear that never moved from one that came back.
    machine->states = {{"Down", nullptr, 1.0f}, {"Up", clip("gearUp", kUp), 1.0f}, {"Lowered", clip("gearDown", kDown), 1.0f}};
    machine->transitions = {{"", "Up", "close", "", true}, {"", "Lowered", "open", "", true}};
    machine->rebuild();
    auto* gearA = withMachine->addComponent<AnimateGear>();
    GameObject* withClips = gearRoot("OldGear");
    auto* clips = withClips->addComponent<platform::Animation>();
    // With this off, a playing clip can only have been started by the gear script.
    clips->playAutomatically = false;
    clips->clips = {clip("gearUp", kUp), clip("gearDown", kDown)};
    withClips->addComponent<AnimateGear>();

    auto leg = [](GameObject* root) { return signedDegrees(root->transform().find("Leg")->localEulerAngles().x); };
    frames(30);
    EXPECT_EQ(machine->currentStateName(), "Down") << "gear held down: nothing happens";
    EXPECT_FALSE(clips->isPlaying());
    EXPECT_TRUE(gearA->opened);

    InputManager::landingGear = false;
    frames(2);  // the trigger is set in one frame and taken by the machine in the next
    EXPECT_EQ(machine->currentStateName(), "Up");
    EXPECT_TRUE(clips->isPlaying("gearUp"));
    EXPECT_FALSE(gearA->opened);
    // 60 frames are 1.2 seconds, enough for the one-second clip to reach its last key.
    frames(60);
    EXPECT_NEAR(leg(withMachine), 90.0f, 0.01f);
    EXPECT_NEAR(leg(withClips), 90.0f, 0.01f);
    // The machine used up the trigger when it changed state. One still set here would mean that
    // the script sets it again while the control stays put.
    EXPECT_FALSE(machine->isTriggerSet("close")) << "held up, no trigger waits";

    InputManager::landingGear = true;
    frames(60);
    EXPECT_EQ(machine->currentStateName(), "Lowered");
    EXPECT_NEAR(leg(withMachine), 0.0f, 0.01f);
    EXPECT_NEAR(leg(withClips), 0.0f, 0.01f);
    EXPECT_FALSE(machine->isTriggerSet("open"));
}

TEST_F(PlanePartsTest, DesktopKeysRaiseAndLowerTheGearFlags) {
    GameObject* model = GameObject::create("Model");
    auto* a = model->addComponent<platform::Animator>();
    a->parameters = {{"Lon", platform::AnimatorParameterType::Bool, false}, {"Gear", platform::AnimatorParameterType::Bool, false}};
    a->rebuild();
    // GearLight writes Lon and PA46 writes Gear, on one shared animator and with the same two
    // keys, so a single press must reach both.
    auto* light = model->addComponent<GearLight>();
    light->anim = a;
    auto* pa46 = model->addComponent<PA46>();
    pa46->anim = a;
    // Press and release each get a frame of their own, and endFrame closes the input of each, so
    // the key counts as newly pressed in one frame only.
    auto press = [this](platform::Key key) {
        platform::Input::setKey(key, true);
        frames(1);
        platform::Input::endFrame();
        platform::Input::setKey(key, false);
        frames(1);
        platform::Input::endFrame();
    };
    press(platform::Key::C);
    EXPECT_TRUE(a->getBool("Lon"));
    EXPECT_TRUE(a->getBool("Gear"));
    EXPECT_TRUE(light->Lon && pa46->Gea);
    // No key is held during these frames, so the flag must be stored and not copied from the key.
    frames(5);
    EXPECT_TRUE(a->getBool("Lon")) << "the flag stays until V";
    press(platform::Key::V);
    EXPECT_FALSE(a->getBool("Lon"));
    EXPECT_FALSE(a->getBool("Gear"));
}

}  // namespace

namespace {

TEST_F(PlanePartsTest, WingTipTrailsRunWhileTheFlightModelAsksForThemAndFadeAfter) {
    GameObject* plane = GameObject::create("Plane");
    {
        // A flight model with no body says so and stays out of the way: here only its say on
        // the trails counts.
        testing_support::LogCapture quiet;
        plane->addComponent<Aerolith::PlaneScript>();
    }
    GameObject* tip = GameObject::create("AileronLeft");
    tip->transform().setParent(&plane->transform(), false);
    auto* emitter = tip->addComponent<platform::PuffEmitter>();
    // The rate is set before ActivateTrails is added. The script writes 0 while there is no trail
    // and must later give back this 40, so it has to remember the value.
    emitter->rate = 40.0f;
    emitter->lifetime = 1.5f;
    auto* trails = tip->addComponent<ActivateTrails>();
    trails->emitters = {emitter};
    // A trail emitter off any aeroplane never trails.
    GameObject* loose = GameObject::create("Loose");
    // This emitter has no PlaneScript above it, so the shared flag must not start it even when it
    // is true.
    auto* looseEmitter = loose->addComponent<platform::PuffEmitter>();
    looseEmitter->rate = 40.0f;
    loose->addComponent<ActivateTrails>()->emitters = {looseEmitter};

    struct Step {
        bool wingTrails;
        float rate;
    };
    // The flag goes on, off and on again to show that the full rate returns after a pause. The
    // last step leaves it on for the puffs counted below.
    for (const Step& s : {Step{false, 0.0f}, Step{true, 40.0f}, Step{false, 0.0f}, Step{true, 40.0f}}) {
        Aerolith::PlaneScript::wingTrails = s.wingTrails;
        frames(1);
        EXPECT_FLOAT_EQ(emitter->rate, s.rate) << "wingTrails " << s.wingTrails;
        EXPECT_TRUE(emitter->enabled()) << "never switched off, so its puffs fade";
        EXPECT_FLOAT_EQ(looseEmitter->rate, 0.0f);
    }
    // 45 frames are 0.9 seconds, shorter than a puff's 1.5, so even the first puffs are still
    // alive.
    frames(45);
    EXPECT_FALSE(emitter->puffs().empty());
    // 150 frames are 3 seconds, twice the lifetime of a puff. Ending on false also matters because
    // the flag is static and the fixture does not reset it.
    Aerolith::PlaneScript::wingTrails = false;
    frames(150);
    EXPECT_TRUE(emitter->puffs().empty()) << "the trail fades once it stops";
}

}  // namespace
