// The flight cameras on a scene built in code: a main camera with its chase behaviour, and an
// aircraft facing +x that carries a switcher with two mounted cameras.
#include "helicopter/ChangeCameras.h"

#include <gtest/gtest.h>

#include <string>

#include "../platform/EngineFixture.h"
#include "app/Launch.h"
#include "helicopter/Follow.h"
#include "platform/content/Content.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/gui/Widgets.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"
#include "progress/GameSettings.h"

namespace {

using platform::Camera;
using platform::GameObject;
using platform::Vector3;
namespace math = platform::math;

constexpr float kViewDistance = 5000.0f;  // visibilityDistance of the shipped GameSettings

// Plain pointers into the scene that keep nothing alive: once a test destroys object, none of the
// four may be used again.
struct Aircraft {
    GameObject* object;
    ChangeCameras* switcher;
    Camera* chaseView;
    Camera* cockpit;
};

class CamerasTest : public testing_support::EngineTest {
protected:
    GameObject* mainObject = nullptr;
    Camera* mainCamera = nullptr;
    Follow* chase = nullptr;

    void SetUp() override {
        // The content root has to be set before the layers are read from content on the next line.
        platform::setContentRoot(AEROLITH_CONTENT_DIR);
        platform::Layers::loadFromContent();
        app::registerTypes();
        Aerolith::GameSettings::resetInstanceForTests();
        // currentCamera is static and outlives a test, so an index left by one test would
        // otherwise reach the next; TearDown clears it again for tests outside this fixture.
        ChangeCameras::currentCamera = 0;

        mainObject = GameObject::create("Main Camera");
        mainObject->setTag("MainCamera");
        mainObject->transform().setPosition({0.0f, 50.0f, -100.0f});
        mainCamera = mainObject->addComponent<Camera>();
        mainCamera->backgroundColor = {0.1f, 0.2f, 0.3f, 1.0f};
        chase = mainObject->addComponent<Follow>();
    }
    void TearDown() override {
        Aerolith::GameSettings::resetInstanceForTests();
        ChangeCameras::currentCamera = 0;
    }

    // Built inactive, as content is, so that the switcher finds its fields in place when created.
    Aircraft spawn(Vector3 position) {
        GameObject* object = GameObject::create("Helicopter");
        object->setActive(false);
        object->setTag("Player");
        object->transform().setPosition(position);
        // A yaw of 90 turns the nose from +z to +x, so "behind" means a smaller x in the tests
        // below.
        object->transform().setEulerAngles({0.0f, 90.0f, 0.0f});
        auto mounted = [&](const char* name, bool enabled) {
            GameObject* point = GameObject::create(name);
            point->transform().setParent(&object->transform(), false);
            auto* camera = point->addComponent<Camera>();
            // Differs from kViewDistance on purpose: the first test's check for 5000 on the
            // mounted cameras can pass only if the value is replaced after this line.
            camera->farClipPlane = 300.0f;
            camera->setEnabled(enabled);
            return camera;
        };
        // The chase camera starts enabled, so a result of "main" after a spawn shows that it was
        // switched off and not merely never on.
        Aircraft a{object, nullptr, mounted("ChaseCameraPoint", true), mounted("CockpitCamera", false)};
        a.switcher = object->addComponent<ChangeCameras>();
        // The null at index 0 holds the main camera's place: the tests expect "main" when
        // currentCamera is 0, and the two mounted cameras follow it in switching order.
        a.switcher->cameras = {nullptr, a.chaseView, a.cockpit};
        object->setActive(true);
        return a;
    }

    // Which of the three cameras are enabled: "main", "chase", "cockpit", space separated.
    std::string enabledCameras(const Aircraft& a) const {
        std::string out;
        // Names are joined in a fixed order, so one string comparison checks all three cameras at
        // once: two left on give "main chase", none gives an empty string.
        auto add = [&out](bool on, const char* name) {
            if (on) out += (out.empty() ? "" : " ") + std::string(name);
        };
        add(mainCamera->enabled(), "main");
        add(a.chaseView->enabled(), "chase");
        add(a.cockpit->enabled(), "cockpit");
        return out;
    }

    // The dot product of two unit vectors is the cosine of the angle between them, so 0.999 allows
    // about 2.6 degrees. The point must not be the camera's own position, which cannot be
    // normalized.
    void expectLooksAt(const Vector3& point) const {
        const Vector3 toPoint = glm::normalize(point - mainObject->transform().position());
        EXPECT_GT(glm::dot(mainObject->transform().forward(), toPoint), 0.999f);
    }

    // The tolerance bounds the straight-line distance, not each axis separately.
    static void expectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
        EXPECT_LT(glm::length(actual - expected), tolerance)
            << what << ": (" << actual.x << ", " << actual.y << ", " << actual.z << ")";
    }
};

TEST_F(CamerasTest, ANewAircraftTakesOverTheMainCameraBehindIt) {
    EXPECT_FLOAT_EQ(mainCamera->farClipPlane, kViewDistance);
    ChangeCameras::currentCamera = 2;  // where the last flight ended
    Aircraft a = spawn({10.0f, 0.0f, 20.0f});

    // No frame runs between the spawn and these checks, so the camera must already have left (0,
    // 50, -100) when the aircraft became active.
    EXPECT_EQ(ChangeCameras::currentCamera, 0);
    EXPECT_EQ(enabledCameras(a), "main") << "only the chase view draws at the start";
    EXPECT_EQ(chase->target.get(), &a.object->transform());
    // 10 m behind (the aircraft faces +x) and 5 m above, looking at it.
    expectNear(mainObject->transform().position(), {0.0f, 5.0f, 20.0f}, 1e-3f, "placed");
    expectLooksAt({10.0f, 0.0f, 20.0f});
    for (Camera* camera : {a.chaseView, a.cockpit}) {
        EXPECT_FLOAT_EQ(camera->farClipPlane, kViewDistance);
        EXPECT_EQ(camera->backgroundColor, mainCamera->backgroundColor);
    }
}

TEST_F(CamerasTest, TheChaseTrailsTheTargetAndStretchesTheViewHighUp) {
    Aircraft a = spawn({10.0f, 0.0f, 20.0f});
    a.object->transform().setPosition({200.0f, 40.0f, 20.0f});
    run(0.1);
    const Vector3 early = mainObject->transform().position();
    EXPECT_GT(early.x, 0.0f);
    EXPECT_LT(early.x, 150.0f) << "eased, not jumped";
    // Compares the fraction of the way covered on each axis, as the distances differ: 40 up from 5
    // to 45, and 190 along from 0 to 190. A camera at y 15 and x 19 would have covered 0.25 and
    // 0.1.
    EXPECT_GT((early.y - 5.0f) / 40.0f, (early.x - 0.0f) / 190.0f) << "height follows faster than the side";
    run(4.0);
    expectNear(mainObject->transform().position(), {190.0f, 45.0f, 20.0f}, 0.05f, "settled behind and above");
    expectLooksAt({200.0f, 40.0f, 20.0f});

    // The expected distances fit kViewDistance times height / 1700 with a floor of one: 2550 /
    // 1700 gives 1.5, while 100 stays at 1. With the highest row first, the later ones also show
    // the view shrinking back.
    struct Row {
        float height, viewDistance;
    } rows[] = {{3400.0f, 2.0f * kViewDistance}, {1700.0f, kViewDistance}, {2550.0f, 1.5f * kViewDistance},
                {100.0f, kViewDistance}};
    for (const Row& row : rows) {
        a.object->transform().setPosition({200.0f, row.height, 20.0f});
        frames(2);
        EXPECT_FLOAT_EQ(mainCamera->farClipPlane, row.viewDistance) << "at " << row.height << " m";
    }
}

TEST_F(CamerasTest, TheCameraButtonCyclesTheModelsCameras) {
    Aircraft a = spawn({10.0f, 0.0f, 20.0f});
    GameObject* button = GameObject::create("Camera");
    button->addComponent<platform::Button>()->onClick.addListener([&] { a.switcher->switchCamera(); });

    // Three cameras but four clicks, so the last one shows the cycle starting over after the main
    // camera.
    const char* expected[] = {"chase", "cockpit", "main", "chase"};
    for (const char* cameras : expected) {
        ASSERT_TRUE(platform::WidgetAutomation::click("Camera"));
        EXPECT_EQ(enabledCameras(a), cameras);
    }

    // While a mounted camera is up, the main camera stays where it is.
    const Vector3 parked = mainObject->transform().position();
    a.object->transform().setPosition({300.0f, 80.0f, 20.0f});
    run(1.0);
    EXPECT_EQ(mainObject->transform().position(), parked);
    // The loop above ended on the chase camera, so two clicks lead through the cockpit back to the
    // main camera.
    platform::WidgetAutomation::click("Camera");
    platform::WidgetAutomation::click("Camera");
    run(0.5);
    EXPECT_NE(mainObject->transform().position(), parked) << "back on the main camera, the chase resumes";
}

TEST_F(CamerasTest, WithoutATargetTheChaseFindsThePlayer) {
    Aircraft a = spawn({10.0f, 0.0f, 20.0f});
    platform::destroy(a.object);
    frames(2);
    EXPECT_FALSE(chase->target) << "the aircraft is gone";

    // Made only after the old aircraft is gone, so a single object carries the Player tag. It has
    // no switcher to hand it to the chase, which must find it by itself.
    GameObject* next = GameObject::create("Plane");
    next->setTag("Player");
    next->transform().setPosition({-50.0f, 10.0f, 0.0f});  // faces +z
    frames(1);
    EXPECT_EQ(chase->target.get(), &next->transform());
    run(4.0);
    // Facing +z, 10 m behind is z = 0 - 10 and 5 m above is y = 10 + 5.
    expectNear(mainObject->transform().position(), {-50.0f, 15.0f, -10.0f}, 0.05f, "behind the new target");
}

TEST_F(CamerasTest, AWreckWithEveryAxisFrozenIsWatchedFromAbove) {
    Aircraft a = spawn({10.0f, 0.0f, 20.0f});
    auto* body = a.object->addComponent<platform::Rigidbody>();
    // Kinematic and without gravity, the body stays at its spawn point, so the height gained below
    // is the camera's own movement.
    body->isKinematic = true;
    body->useGravity = false;
    // Set by hand because the body is added after spawn has already activated the switcher.
    a.switcher->thisRigidbody = body;
    frames(10);
    EXPECT_TRUE(chase->enabled()) << "a moving aircraft keeps the chase";

    body->setConstraints(platform::FreezeRotationZ);  // a helicopter's own freeze
    frames(10);
    EXPECT_TRUE(chase->enabled());

    body->setConstraints(platform::FreezeAll);
    const Vector3 before = mainObject->transform().position();
    // Measures how far the view points down: 0 is level, 1 is straight down. From 10 m behind and
    // 5 m above it starts near 0.45, so it must end above about 0.55.
    const float pitchBefore = glm::dot(mainObject->transform().forward(), -math::up);
    frames(100);
    EXPECT_FALSE(chase->enabled());
    EXPECT_GT(mainObject->transform().position().y, before.y + 0.5f) << "rises";
    EXPECT_GT(glm::dot(mainObject->transform().forward(), -math::up), pitchBefore + 0.1f) << "turns to look down";
}

}  // namespace
