#pragma once
// Retained UI widgets: their state and change notifications. Drawing and pointer input come from
// the windowed driver; a headless run keeps the same state and lets an automation script press
// widgets through WidgetAutomation, exactly as a player's click would.
//
// Designer fields (set in content):
//   Button  interactable
//   Toggle  isOn, interactable
//   Slider  minValue, maxValue, wholeNumbers, value, interactable
//   Text    text
//
// Game code changes a widget through its setters; setX notifies the listeners when the value
// changes, setXWithoutNotify does not (for code that mirrors a stored setting into a widget and
// must not hear its own change back). Main thread only.
#include <string>
#include <string_view>
#include <utility>

#include "platform/Component.h"
#include "platform/Event.h"
#include "platform/Reflection.h"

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
    void press() { onClick.invoke(); }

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

class Text : public Component {
public:
    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }

    static void reflect(ClassBuilder<Text>& b);

private:
    std::string text_;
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
