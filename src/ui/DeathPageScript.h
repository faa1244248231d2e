#pragma once
// The page after the helicopter is destroyed or a mission is lost. Showing it stops the flight
// (clock and music); its buttons leave through a scene load.
//
// Buttons below the page are bound by object name the first time the page shows (pages start
// hidden, so they are not awake before that): "Retry" to onRetry, "Menu" to onMenu.
#include <string>

#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
class Text;
}  // namespace platform

namespace Aerolith::UI {

class DeathPageScript : public AbstractUIScript {
public:
    platform::Ref<platform::Text> moneyText;
    platform::Ref<platform::Text> starsText;
    // The page's heading and the line under it, rewritten when a level's time ran out: the
    // designed texts tell of a destroyed aircraft.
    platform::Ref<platform::Text> titleText;
    platform::Ref<platform::Text> subtitleText;

    void show() override;
    void onRetry();
    void onMenu();

    static void reflect(platform::ClassBuilder<DeathPageScript>& b);

private:
    bool buttonsBound_ = false;
    std::string designedTitle_;
    std::string designedSubtitle_;
};

}  // namespace Aerolith::UI
