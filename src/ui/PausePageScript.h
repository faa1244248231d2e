#pragma once
// The page that interrupts a flight. Showing it stops the clock and the game sounds; only the
// change back to the in-flight display or a new scene lets the flight go on.
//
// Buttons below the page are bound by object name the first time the page shows (pages start
// hidden, so they are not awake before that): "Continue", "Back", "Map", "Settings", "Retry" and
// "Menu" to the operation of the same name.
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
}

namespace Aerolith::UI {

class PausePageScript : public AbstractUIScript {
public:
    void show() override;
    void hide() override;
    void onContinue();
    void onBack();
    void onMap();
    void onSettings();
    void onRetry();
    void onMenu();

    static void reflect(platform::ClassBuilder<PausePageScript>& b);

private:
    bool buttonsBound_ = false;
};

}  // namespace Aerolith::UI
