#pragma once
// The camera switcher of an aircraft model. Entry 0 of `cameras` is the scene's main camera (with
// its chase behaviour, Follow), taken over when the model is created; the other entries are
// cameras mounted on the model (a cockpit or rear view). The camera button cycles through them.
//
// When created it resets the shared index to 0, hands the main camera's chase behaviour this
// aircraft with its own distance, height and damping, puts the camera behind and above it, copies
// the main camera's view distance and background to every camera, and leaves exactly the main
// camera enabled: a new aircraft always starts in the chase view, whichever camera the last
// flight ended on, and the model's own cameras draw only while chosen.
//
// Every frame, once the aircraft's body has every position and rotation frozen (a destroyed
// plane), the active camera drifts up and turns to look down on the wreck, and the chase stops.
//
// Designer fields: cameras (entry 0 may be null), distance, height, damping.
// Main thread only.
#include "game/GameScreens.h"
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Camera;
class Rigidbody;
}  // namespace platform

class Follow;

class ChangeCameras : public platform::Component, public CameraSwitcher {
public:
    // Index of the active camera in `cameras`, shared by every switcher (one aircraft flies at a time).
    static inline int currentCamera = 0;

    std::vector<platform::Ref<platform::Camera>> cameras;
    float distance = 10.0f;  // given to the main camera's chase behaviour
    float height = 5.0f;
    float damping = 4.0f;
    platform::Ref<platform::Rigidbody> thisRigidbody;

    // Disables the active camera and enables the next one, back to the main camera after the last.
    void switchCamera() override;

    void awake() override;
    void update() override;

    static void reflect(platform::ClassBuilder<ChangeCameras>& b);

private:
    platform::Camera* cameraAt(int index) const;

    platform::Ref<Follow> chase_;
};
