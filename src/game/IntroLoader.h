#pragma once
// An intro driven by an animation instead of a video: the animation calls the two operations
// by name. The first starts loading the next scene with its activation held back, the second
// shows the loader and lets the scene in. Meanwhile an icon spins.
#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
template <class T>
class ClassBuilder;
class AsyncOperation;
class GameObject;
}  // namespace platform

class IntroLoader : public platform::Component {
public:
    std::string sceneToLoad;                             // set in the scene
    platform::Ref<platform::GameObject> loaderHolder;    // shown when the scene may start
    platform::Ref<platform::GameObject> loaderIcon;      // spins about its own z axis
    float speed = 0.0f;                                  // degrees per second
    std::shared_ptr<platform::AsyncOperation> asyncLoad;

    static void reflect(platform::ClassBuilder<IntroLoader>& b);

    void awake() override;
    void update() override;
    void LoadSceneAfterAnimation();
    void EnableScene();

private:
    platform::Routine LoadSceneAsync(std::string scene);
    // The scene may start once it is loaded, whichever of the two comes first.
    bool enableRequested_ = false;
};
