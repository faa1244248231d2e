#pragma once
// The retained widgets on screen: every active object with a RectTransform draws its UIImage (at
// the bottom), then its Button, Toggle or Slider, then its Text, through Gui, in hierarchy order
// (later objects on top), and the mouse
// reaches them as a player expects:
//   Button  fires onClick when the left button goes up over the widget it went down on
//   Toggle  flips the same way
//   Slider  follows the pointer from the press until the release
//   Joystick takes the press so that nothing below it does; it follows the pointer itself
// Sizes follow the CanvasScaler of the widget's canvas (Layout.h): rectangles, texts, roundings
// and outlines alike. Only the topmost widget under the pointer takes a press; one that is disabled or not
// interactable takes it and does nothing, as a greyed-out button does. Text and UIImage never block.
//
// Runs every frame of a windowed run, paused or not (the UI works while the game is paused).
// Without a GUI frame (headless, tests) it still delivers the mouse: only the drawing is skipped.
// Main thread only; a frame allocates nothing once the widget count has been seen.
#include <vector>

#include "platform/core/Object.h"
#include "platform/gui/Gui.h"

namespace platform {

class World;
class GameObject;
class Component;
class Button;
class Toggle;
class Slider;
class Joystick;
class Text;
class UIImage;

class WidgetPass {
public:
    void run(World& world);

private:
    struct Entry {
        GuiRect rect;
        float scale = 1.0f;  // window pixels per canvas unit
        float turn = 0.0f;   // degrees, counter-clockwise on the screen (the object's local z)
        Button* button = nullptr;
        Toggle* toggle = nullptr;
        Slider* slider = nullptr;
        Joystick* joystick = nullptr;
        Text* text = nullptr;
        UIImage* image = nullptr;
        Component* widget() const;
    };
    void collect(GameObject& object, const ScreenRect& parent, float scale, float screenHeight);
    void deliverPointer();
    void draw() const;

    std::vector<Entry> entries_;
    Ref<Component> pressed_;
    Ref<Component> hovered_;
};

}  // namespace platform
