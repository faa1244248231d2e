#pragma once
// Retained UI widgets: their state and change notifications. Drawing and pointer input come from
// the windowed driver; a headless run keeps the same state and lets an automation script press
// widgets through WidgetAutomation, exactly as a player's click would.
//
// Designer fields (set in content):
//   Button  interactable
//   Toggle  isOn, interactable
//   Slider  minValue, maxValue, wholeNumbers, value, interactable
//   Text    text, color, fontSize (0: fitted to the rectangle), alignment (Left, Center, Right)
//   UIImage color, sprite (its tint multiplies the colour), shape (Rect, Circle, Star), rounding,
//           outline (a colour; transparent draws none)
//
// Game code changes a widget through its setters; setX notifies the listeners when the value
// changes, setXWithoutNotify does not (for code that mirrors a stored setting into a widget and
// must not hear its own change back). Main thread only.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Reflection.h"
#include "platform/gui/Gui.h"
#include "platform/render/Rendering.h"

namespace platform {

// What every pressable widget has: a switch that makes it ignore the player.
class Selectable : public Component {
public:
    bool interactable() const { return interactable_; }
    void setInteractable(bool interactable) { interactable_ = interactable; }

    static void reflect(ClassBuilder<Selectable>& b);

protected:
    bool interactable_ = true;
};

class Button : public Selectable {
public:
    Event<> onClick;

    // What a click does once it has reached the button: callers (the drivers) have checked that
    // the button is active, enabled and interactable.
    void press();

    // The name of the button pressed last, kept until the game takes it. Presses arrive between
    // frames (automation) or in the GUI pass after the frame's update, so whoever reports them to
    // the game (the fixed-wing input record) takes them at the top of the next frame, and every
    // reader in that frame sees the same one. Reuses `out`'s storage.
    static void takePressedName(std::string& out);
    // Drops a press not taken yet: the one that started a scene load is not news to the next.
    static void forgetPressed();

    static void reflect(ClassBuilder<Button>& b);
};

class Toggle : public Selectable {
public:
    Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    void setIsOn(bool on);
    void setIsOnWithoutNotify(bool on) { isOn_ = on; }

    static void reflect(ClassBuilder<Toggle>& b);

private:
    bool isOn_ = false;
};

class Slider : public Selectable {
public:
    Event<float> onValueChanged;

    float value() const { return value_; }
    // Clamped to minValue..maxValue and rounded when wholeNumbers is set; a value that is not a
    // number is refused with a log line and the old value kept.
    void setValue(float value);
    void setValueWithoutNotify(float value);
    // Where the value sits between the bounds, 0..1 (0 when the bounds are equal).
    float normalizedValue() const;

    float minValue() const { return minValue_; }
    float maxValue() const { return maxValue_; }
    bool wholeNumbers() const { return wholeNumbers_; }
    // Changing the range or the rounding re-fits the value, and notifies if that changes it.
    void setMinValue(float minValue);
    void setMaxValue(float maxValue);
    void setWholeNumbers(bool wholeNumbers);

    // Content sets the fields in any order, so the value is fitted to its range once they are all
    // in, without a notification: nobody listens yet.
    void awake() override;

    static void reflect(ClassBuilder<Slider>& b);

private:
    float fit(float value) const;
    bool assign(float value);

    float minValue_ = 0.0f;
    float maxValue_ = 1.0f;
    bool wholeNumbers_ = false;
    float value_ = 0.0f;
};

template <>
struct EnumNames<TextAlign> {
    static constexpr std::array<std::string_view, 3> names{"Left", "Center", "Right"};
};

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    // Keeps the text's buffer when the new text fits, so a figure rewritten every frame does not
    // allocate.
    void setText(std::string_view text) { text_.assign(text); }

    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    // Pixels; 0 fits the size to the widget's rectangle. Negative sizes are refused.
    float fontSize() const { return fontSize_; }
    void setFontSize(float size);
    TextAlign alignment() const { return alignment_; }
    void setAlignment(TextAlign alignment) { alignment_ = alignment; }

    static void reflect(ClassBuilder<Text>& b);

private:
    std::string text_;
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    float fontSize_ = 0.0f;
    TextAlign alignment_ = TextAlign::Center;
};

enum class ImageShape { Rect, Circle, Star };

template <>
struct EnumNames<ImageShape> {
    static constexpr std::array<std::string_view, 3> names{"Rect", "Circle", "Star"};
};

// A picture filling its rectangle: panels, icons, backgrounds. Drawn beneath every other widget of
// its object. The colour the game sets is multiplied by the sprite's tint; a sprite with a texture
// shows that picture in the colour (the shape then comes from the picture's alpha), and falls back
// to the flat shape when the file cannot be used.
class UIImage : public Component {
public:
    Color color() const { return color_; }
    void setColor(Color color) { color_ = color; }
    const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
    void setSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
    ImageShape shape() const { return shape_; }
    float rounding() const { return rounding_; }
    Color outline() const { return outline_; }
    // What is drawn: the colour times the sprite's tint.
    Color fill() const;

    static void reflect(ClassBuilder<UIImage>& b);

private:
    Color color_{1.0f, 1.0f, 1.0f, 1.0f};
    std::shared_ptr<Sprite> sprite_;
    ImageShape shape_ = ImageShape::Rect;
    float rounding_ = 0.0f;
    Color outline_{0.0f, 0.0f, 0.0f, 0.0f};
};

// Runs the colour of the Text on its object (of its UIImage when it has no Text, so that a text
// on its own backing panel flashes the text) from one colour to another, on unscaled time so
// that it plays while the game is paused too. Idle (disabled) until started;
// it disables itself when it has arrived or is stopped. Starting again restarts from `from`.
class ColorTween : public Component {
public:
    // Starts a tween on `object`, adding the component the first time.
    static ColorTween& start(GameObject& object, Color from, Color to, float seconds);
    // Stops a tween running on `object`; the colour stays where it is.
    static void stop(GameObject& object);

    bool running() const { return enabled(); }
    void update() override;

    static void reflect(ClassBuilder<ColorTween>& b);

private:
    void apply(float t) const;

    Color from_, to_;
    float duration_ = 0.0f;
    float elapsed_ = 0.0f;
};

// Presses widgets by object path ("Canvas/Settings/Sound"), as a tester's script does. When the
// press cannot happen (no such object, no such widget on it, the object or one of its parents is
// inactive, the widget is disabled or not interactable) nothing changes and one warning says
// which widget and why. Each call returns whether the press happened.
class WidgetAutomation {
public:
    // Presses the object's Button; on an object with a Toggle and no Button, flips the toggle.
    static bool click(std::string_view path);
    static bool setToggle(std::string_view path, bool on);
    static bool setSlider(std::string_view path, float value);
};

}  // namespace platform
