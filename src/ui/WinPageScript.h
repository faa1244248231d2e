#pragma once
// The page after a won mission or training level: the level's name, the stars the win earned,
// and the way on: the next level (while there is one), the same level again, or the menu.
// Showing it stops the clock, as the death page does: the flight is over.
//
// Buttons below the page are bound by object name the first time the page shows: "Next",
// "Retry" and "Menu".
//
// Main thread only.
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Object.h"
#include "ui/AbstractUIScript.h"

namespace platform {
template <class T>
class ClassBuilder;
class GameObject;
class Text;
class UIImage;
}  // namespace platform

namespace Aerolith::UI {

class WinPageScript : public AbstractUIScript {
public:
    platform::Ref<platform::Text> levelText;          // the level's name
    std::vector<platform::Ref<platform::UIImage>> stars;  // one per star, lit up to the rating
    platform::Color starOnColor{1.0f, 0.8f, 0.15f, 1.0f};
    platform::Color starOffColor{0.3f, 0.34f, 0.42f, 1.0f};
    platform::Ref<platform::GameObject> nextButton;   // hidden after the last level

    void show() override;
    void onNext();
    void onRetry();
    void onMenu();

    static void reflect(platform::ClassBuilder<WinPageScript>& b);

private:
    bool buttonsBound_ = false;
};

}  // namespace Aerolith::UI
