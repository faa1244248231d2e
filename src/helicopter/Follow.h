#pragma once
// The chase behaviour of the scene's main camera: trails the player's aircraft from behind and
// above, on the physics step so that it moves in step with the body it follows.
//
// Each step, while the main camera is the active one (ChangeCameras::currentCamera is 0):
//   - without a target, takes the transform of the object tagged "Player" and waits for the next
//     step (the switcher of a new aircraft normally hands itself over instead);
//   - eases toward target - target forward * distance + up * height (or target - differenceVector
//     with rotation following off): sideways by clamp(step * damping), five times faster in
//     height, and turns toward the target by step * rotationDamping (or at once);
//   - above maxHeight, stretches the view distance in proportion to the target's height
//     (twice the normal distance at twice maxHeight), so the islands stay in sight from high up;
//     back below it, the normal view distance returns.
//
// The camera never dips below waterLevel (the world's water surface, when the scene has one) by
// less than a swimmer's eye height, and while the target is under the surface it looks at the
// spot above it: a wreck sinking into the sea would otherwise drag the view down through the
// surface, to the sea floor. The camera adds "camera" (its position) to every trace sample.
//
// Designer fields: target, distance, height, damping, smoothRotation, rotationDamping, maxHeight,
// waterLevel. Main thread only.
#include <limits>

#include "platform/core/Trace.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Camera;
class Transform;
}  // namespace platform

class Follow : public platform::Component, public platform::TraceSampleSource {
public:
    platform::Ref<platform::Transform> target;
    float distance = 1.0f;
    float height = 3.0f;
    float damping = 5.0f;          // position easing rate, per second
    bool smoothRotation = true;
    float rotationDamping = 10.0f;  // rotation easing rate, per second
    float maxHeight = 1700.0f;      // metres
    // World height of the water surface the camera stays above; none by default.
    float waterLevel = -std::numeric_limits<float>::infinity();
    bool isRotationEnabled = true;
    // The view distance set at creation (GameSettings.visibilityDistance).
    float normalFarClipPlane = 0.0f;
    platform::Vector3 differenceVector{0.0f};
    platform::Transform* thisTransform = nullptr;
    platform::Ref<platform::Camera> thisCamera;

    // Keeps the present world offset to the target and stops turning with its facing.
    void disableRotation();
    void enableRotation();

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void fixedUpdate() override;
    void addSampleFields(platform::TraceRecord& sample) override;

    static void reflect(platform::ClassBuilder<Follow>& b);

private:
    bool farPlaneStretched_ = false;
};
