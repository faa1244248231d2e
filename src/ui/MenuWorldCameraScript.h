#pragma once
// The main menu's drifting camera: every frame it moves `speed` metres along world +z, and when
// its local z comes within 1.5 * speed of zLocalPositionEndPoint it jumps back to the local z it
// started at. The drift is per frame, not per second, as the showcase was tuned that way.
//
// Designer fields: speed, zLocalPositionEndPoint.
// Main thread only.
#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Transform;
}  // namespace platform

namespace Aerolith {

class MenuWorldCameraScript : public platform::Component {
public:
    float speed = 0.5f;
    float zLocalPositionEndPoint = 2025.0f;
    float startLocalPositionZ = 0.0f;  // at creation
    platform::Ref<platform::Transform> thisTransform;

    static void reflect(platform::ClassBuilder<MenuWorldCameraScript>& b);

    void awake() override;
    void update() override;
};

}  // namespace Aerolith
