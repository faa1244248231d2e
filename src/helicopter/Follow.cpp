/*
 * Moves the main camera after its target on each physics step: it works out a wanted point, eases
 * towards it, holds the result above the water and then aims from there. ChangeCameras supplies
 * the target and distances, and its shared index pauses the whole step while another camera is
 * active. The view distance read in awake is the base that high flight stretches and that a
 * descent restores.
 */
#include "helicopter/Follow.h"

#include <algorithm>

#include "helicopter/ChangeCameras.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Rendering.h"
#include "progress/GameSettings.h"

using platform::Vector3;
namespace math = platform::math;

namespace {
// Height settles five times faster than the sideways position, so that climbs and descents
// never take the aircraft out of the picture.
constexpr float kHeightDampingFactor = 5.0f;
// How far above the water surface the camera stays: a swimmer's eye, clear of the near plane.
constexpr float kWaterClearance = 1.5f;
}  // namespace

void Follow::reflect(platform::ClassBuilder<Follow>& b) {
    b.field("target", &Follow::target);
    b.field("distance", &Follow::distance);
    b.field("height", &Follow::height);
    b.field("damping", &Follow::damping);
    b.field("smoothRotation", &Follow::smoothRotation);
    b.field("rotationDamping", &Follow::rotationDamping);
    b.field("maxHeight", &Follow::maxHeight);
    b.field("waterLevel", &Follow::waterLevel);
}

// Registration follows the enabled state, so a chase that has been switched off adds no camera
// position to the trace.
void Follow::onEnable() { platform::Trace::addSampleSource(*this); }

void Follow::onDisable() { platform::Trace::removeSampleSource(*this); }

void Follow::addSampleFields(platform::TraceRecord& sample) { sample.add("camera", transform().position()); }

// Stores target minus camera, which fixedUpdate subtracts again, so the view doesn't jump: target
// (0, 10, 0) and camera (0, 15, -10) give (0, -5, 10). Without a target the previous offset stays.
void Follow::disableRotation() {
    if (platform::Transform* t = target.get()) differenceVector = t->position() - thisTransform->position();
    isRotationEnabled = false;
}

void Follow::enableRotation() { isRotationEnabled = true; }

void Follow::awake() {
    isRotationEnabled = true;
    thisTransform = &transform();
    thisCamera = getComponent<platform::Camera>();
    normalFarClipPlane = Aerolith::GameSettings::instance().visibilityDistance;
    if (platform::Camera* camera = thisCamera.get()) camera->farClipPlane = normalFarClipPlane;
}

void Follow::fixedUpdate() {
    if (ChangeCameras::currentCamera != 0) return;
    platform::Transform* followed = target.get();
    if (!followed) {
        // The search repeats each step until a player exists; following starts on the step after
        // it is found.
        if (platform::GameObject* player = platform::GameObject::findWithTag("Player")) target = &player->transform();
        return;
    }

    const float step = platform::Time::deltaTime();
    const Vector3 targetPosition = followed->position();
    // Forward includes pitch, so a nose-down aircraft raises the wanted point and a nose-up one
    // lowers it, while height is added along world up.
    const Vector3 wanted = isRotationEnabled
                               ? targetPosition - followed->forward() * distance + math::up * height
                               : targetPosition - differenceVector;
    Vector3 position = thisTransform->position();
    // At damping 5 and a step of 0.02 s, this closes 0.1 of the gap sideways and 0.5 in height.
    // The clamp keeps a long step from overshooting the wanted point.
    const float sideways = math::clamp01(step * damping);
    position.x = math::lerp(position.x, wanted.x, sideways);
    position.z = math::lerp(position.z, wanted.z, sideways);
    position.y = math::lerp(position.y, wanted.y, math::clamp01(step * damping * kHeightDampingFactor));
    // Applied after the easing, so the limit holds on every step; the default of minus infinity
    // leaves the height unchanged.
    position.y = std::max(position.y, waterLevel + kWaterClearance);
    thisTransform->setPosition(position);

    Vector3 lookAt = targetPosition;
    lookAt.y = std::max(lookAt.y, waterLevel);
    const platform::Quaternion look = math::lookRotation(lookAt - position, math::up);
    thisTransform->setRotation(smoothRotation ? math::slerp(thisTransform->rotation(), look, step * rotationDamping)
                                              : look);

    platform::Camera* camera = thisCamera.get();
    if (!camera) return;
    if (targetPosition.y > maxHeight) {
        // The ratio starts at 1 at maxHeight, so the distance grows without a jump: with 1700, a
        // target at 2550 sees 1.5 times as far.
        camera->farClipPlane = normalFarClipPlane * targetPosition.y / maxHeight;
        farPlaneStretched_ = true;
    } else if (farPlaneStretched_) {
        // Only undo our own stretch, so a view distance set by anyone else stays as they left it.
        camera->farClipPlane = normalFarClipPlane;
        farPlaneStretched_ = false;
    }
}
