#pragma once
// The base of a scene's menu controller: the single registered instance of each concrete
// controller class, delayed calls of its own operations by name, and the back button.
//
//   class GameMenuController : public MenuController<GameMenuController> { ... };
//   if (GameMenuController* menu = GameMenuController::instance.get()) menu->invokeMethod("openDeathMenu", 1.0f);
//
// A controller registers itself when it is created; a later one of the same class replaces the
// earlier. `instance` is a safe reference: once its scene has been left and the controller is
// gone it reads as empty, until the next scene's controller registers. Anyone may also set it.
//
// Main thread only.
#include <string_view>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/diagnostics/Log.h"
#include "platform/input/Input.h"

template <class T>
class MenuController : public platform::Component {
public:
    static inline platform::Ref<T> instance;

    // Calls this controller's operation `method` (declared in its reflect()) once, after
    // `invokeTime` seconds of game time: the delay stands still while the game is paused. Any
    // number of requests may be pending; a name the controller does not have calls nothing and
    // logs a warning.
    void invokeMethod(std::string_view method, float invokeTime) { invoke(method, invokeTime); }

    virtual void backButtonPressed() { platform::Log::info("back button pressed"); }

    // Subclasses that override awake must call this first.
    void awake() override { instance = static_cast<T*>(this); }

protected:
    MenuController() = default;
};

namespace Aerolith::UI::Generic {

// The same base, with a handler a controller can call once a frame to hear the back button.
template <class T>
class MenuController : public ::MenuController<T> {
public:
    // The platform reports the device's back key as Escape.
    void backButtonHandler() {
        if (platform::Input::getKeyDown(platform::Key::Escape)) this->backButtonPressed();
    }

protected:
    MenuController() = default;
};

}  // namespace Aerolith::UI::Generic
