/*
 * Drifts the camera by a fixed step each frame and wraps it back to its starting depth, which
 * awake() must have stored first.
 */
#include "ui/MenuWorldCameraScript.h"

#include <cmath>

#include "platform/content/Fields.h"
#include "platform/core/Transform.h"

namespace Aerolith {

void MenuWorldCameraScript::reflect(platform::ClassBuilder<MenuWorldCameraScript>& b) {
    b.field("speed", &MenuWorldCameraScript::speed);
    b.field("zLocalPositionEndPoint", &MenuWorldCameraScript::zLocalPositionEndPoint);
}

void MenuWorldCameraScript::awake() {
    thisTransform = &transform();
    startLocalPositionZ = transform().localPosition().z;
}

void MenuWorldCameraScript::update() {
    platform::Transform& moved = *thisTransform;
    moved.setPosition(moved.position() + platform::Vector3{0.0f, 0.0f, speed});
    platform::Vector3 local = moved.localPosition();
    // A step may pass the end without landing on it, so nearness is tested: at speed 0.5 the
    // margin is 0.75, and 2024.5 already wraps.
    if (std::abs(zLocalPositionEndPoint - local.z) < 1.5f * speed) {
        local.z = startLocalPositionZ;
        moved.setLocalPosition(local);
    }
}

}  // namespace Aerolith
