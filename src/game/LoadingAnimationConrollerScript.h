#pragma once
// Starts a looping animation of a loading page (a mark that spins while a scene loads): before
// its first frame it gives the clip its speed and plays it. The animation player runs on
// unscaled time, since a load may start from a paused game.
//
// The menu scene has its own copy of the class (Aerolith.UI.MainMenu); both behave alike.
//
// Designer fields: animation, animationName, animationSpeed.
// Main thread only.
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Animation;
}  // namespace platform

class LoadingAnimationConrollerScript : public platform::Component {
public:
    platform::Ref<platform::Animation> animation;
    std::string animationName;
    float animationSpeed = 1.0f;

    static void reflect(platform::ClassBuilder<LoadingAnimationConrollerScript>& b);
    void start() override;
};

namespace Aerolith::UI::MainMenu {

class LoadingAnimationConrollerScript : public ::LoadingAnimationConrollerScript {
public:
    static void reflect(platform::ClassBuilder<LoadingAnimationConrollerScript>& b);
};

}  // namespace Aerolith::UI::MainMenu
