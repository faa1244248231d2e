#pragma once
// The retained widgets on screen: every active object with a RectTransform draws its Text,
// Button, Toggle or Slider through Gui, in hierarchy order (later ones on top), and the mouse
// reaches them as a player expects:
//   Button  fires onClick when the left button goes up over the widget it went down on
//   Toggle  flips the same way
//   Slider  follows the pointer from the press until the release
//   Joystick takes the press so that nothing below it does; it follows the pointer itself
// Only the topmost widget under the pointer takes a press; one that is disabled or not
// interactable takes it and does nothing, as a greyed-out button does. Text never blocks.
//
// Runs every frame of a windowed run, paused or not (the UI works while the game is paused).
// Without a GUI frame (headless, tests) it still delivers the mouse: only the drawing is skipped.
// Main thread only; a frame allocates nothing once the widget count has been seen.
#include <vector>

#include "platform/Gui.h"
#include "platform/Object.h"

namespace platform {

class World;
class GameObject;
class Component;
class Button;
class Toggle;
class Slider;
class Joystick;
class Text;

class WidgetPass {
public:
    void run(World& world);

private:
    struct Entry {
        GuiRect rect;
        Button* button = nullptr;
        Toggle* toggle = nullptr;
        Slider* slider = nullptr;
        Joystick* joystick = nullptr;
        Text* text = nullptr;
        Component* widget() const;
    };
    void collect(GameObject& object, const ScreenRect& parent, float screenHeight);
    void deliverPointer();
    void draw() const;

    std::vector<Entry> entries_;
    Ref<Component> pressed_;
    Ref<Component> hovered_;
};

}  // namespace platform
