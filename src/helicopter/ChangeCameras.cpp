/*
 * Takes over the scene's main camera for a new aircraft, switches the view between its cameras,
 * and turns the active one into a wreck view once the body is fully frozen. The static index is
 * the link to Follow, whose physics step moves the main camera only while that index is 0. Setup
 * in awake has to come first, since it fills entry 0 and finds the body that update watches.
 */
#include "helicopter/ChangeCameras.h"

#include "helicopter/Follow.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Math.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"

using platform::Vector3;
namespace math = platform::math;

namespace {
// Share of the way the wreck view moves each frame: a slow rise, one hundredth of a metre.
constexpr float kWreckViewFraction = 0.01f;
}  // namespace

void ChangeCameras::reflect(platform::ClassBuilder<ChangeCameras>& b) {
    b.field("cameras", &ChangeCameras::cameras);
    b.field("distance", &ChangeCameras::distance);
    b.field("height", &ChangeCameras::height);
    b.field("damping", &ChangeCameras::damping);
}

// Gives null both for an index outside the list and for an entry that holds no camera, so callers
// need a single test.
platform::Camera* ChangeCameras::cameraAt(int index) const {
    if (index < 0 || static_cast<size_t>(index) >= cameras.size()) return nullptr;
    return cameras[static_cast<size_t>(index)].get();
}

void ChangeCameras::awake() {
    currentCamera = 0;
    // Slot 0 must exist before the main camera is stored in it; without a tagged camera it keeps
    // what the scene gave it.
    if (cameras.empty()) cameras.resize(1);

    platform::GameObject* mainObject = platform::GameObject::findWithTag("MainCamera");
    platform::Camera* main = mainObject ? mainObject->getComponent<platform::Camera>() : nullptr;
    if (main) {
        cameras[0] = main;
    } else {
        platform::Log::warning("\"" + name() + "\": no camera tagged MainCamera; the chase view is missing");
    }

    if (Follow* chase = mainObject ? mainObject->getComponent<Follow>() : nullptr) {
        chase_ = chase;
        chase->distance = distance;
        chase->height = height;
        chase->damping = damping;
        chase->target = &transform();
        platform::Transform& camera = mainObject->transform();
        // The offset is in the aircraft's own space: with distance 10 and height 5, an unrotated,
        // unscaled aircraft at the origin puts the camera at (0, 5, -10).
        camera.setPosition(transform().transformPoint(Vector3(0.0f, height, -distance)));
        // Aimed at once: the chase would otherwise swing round from wherever the scene left it.
        camera.lookAt(transform().position());
        // Ends a fixed-offset view that disableRotation may have left on the shared main camera.
        chase->enableRotation();
    }

    thisRigidbody = getComponent<platform::Rigidbody>();

    if (platform::Camera* first = cameraAt(0)) {
        for (size_t i = 0; i < cameras.size(); ++i) {
            platform::Camera* camera = cameras[i].get();
            if (!camera) continue;
            camera->farClipPlane = first->farClipPlane;
            camera->backgroundColor = first->backgroundColor;
        }
    }
    for (size_t i = 0; i < cameras.size(); ++i) {
        if (platform::Camera* camera = cameras[i].get()) camera->setEnabled(static_cast<int>(i) == currentCamera);
    }
}

void ChangeCameras::switchCamera() {
    if (cameras.empty()) return;
    const int count = static_cast<int>(cameras.size());
    // Another model may have left a larger index behind.
    const int active = currentCamera >= 0 && currentCamera < count ? currentCamera : 0;
    if (platform::Camera* camera = cameraAt(active)) camera->setEnabled(false);
    // With three cameras, 2 wraps to 0; a leftover index of 4 counts as 0, so the next is 1.
    currentCamera = (active + 1) % count;
    if (platform::Camera* camera = cameraAt(currentCamera)) camera->setEnabled(true);
}

void ChangeCameras::update() {
    platform::Rigidbody* body = thisRigidbody.get();
    // Every freeze bit must be set; a body frozen on some axes only is still flying.
    if (!body || (body->constraints & platform::FreezeAll) != platform::FreezeAll) return;
    // Left enabled, the chase would pull the main camera back on its next physics step. Other
    // cameras need no such stop.
    if (currentCamera == 0) {
        if (Follow* chase = chase_.get()) chase->setEnabled(false);
    }
    platform::Camera* active = cameraAt(currentCamera);
    if (!active) return;
    platform::Transform& view = active->transform();
    const Vector3 position = view.position();
    view.setPosition(math::lerp(position, position + math::up, kWreckViewFraction));
    const platform::Quaternion from = view.rotation();
    // The present forward direction serves as the up hint, so the top of the picture keeps
    // pointing the way the view was looking.
    platform::Quaternion down = math::lookRotation(-math::up, view.forward());
    if (glm::dot(from, down) < 0.0f) down = -down;  // the short way round
    // A linear blend of two unit quaternions comes out shorter than one, hence the normalising.
    // The share is per frame, so the turn slows as it nears straight down.
    view.setRotation(glm::normalize(glm::lerp(from, down, kWreckViewFraction)));
}
