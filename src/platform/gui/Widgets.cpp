/*
 * Keeps the values of the retained widgets within their rules and lets scripts operate them.
 * Toggle and Slider compare a new value with the stored one and fire their event only on a change;
 * a slider's value is first fitted to its range in assign(). ColorTween writes a blended colour
 * into its object's Text or UIImage on each update and disables itself at the end.
 * WidgetAutomation finds a widget by path, refuses with a logged reason if it could not take a
 * press, and otherwise goes through the same public calls, so listeners are notified as usual.
 */
#include "platform/gui/Widgets.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "platform/content/Fields.h"
#include "platform/core/Time.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Log.h"

namespace platform {

void Selectable::reflect(ClassBuilder<Selectable>& b) { b.field("interactable", &Selectable::interactable_); }

void Button::reflect(ClassBuilder<Button>& b) { b.inherit<Selectable>(); }

namespace {
// One slot shared by all buttons. It holds the latest press until it is taken or forgotten, and a
// second press before that replaces the first.
std::string pressedButtonName;
}  // namespace

void Button::press() {
    // Stored before the listeners run, so they can already take the name, and a press made from
    // inside a listener remains the latest.
    pressedButtonName.assign(gameObject().name());
    onClick.invoke();
}

// Taking the name also clears it, so a press is reported once; `out` comes back empty when there
// was none since.
void Button::takePressedName(std::string& out) {
    out.assign(pressedButtonName);
    pressedButtonName.clear();
}

void Button::forgetPressed() { pressedButtonName.clear(); }

void Toggle::setIsOn(bool on) {
    // Stopping here on an unchanged value also keeps two toggles that set each other from looping.
    // The state is stored before the event, so a listener reading isOn() sees the new value.
    if (isOn_ == on) return;
    isOn_ = on;
    onValueChanged.invoke(on);
}

void Toggle::reflect(ClassBuilder<Toggle>& b) {
    b.inherit<Selectable>();
    b.field("isOn", &Toggle::isOn_);
}

float Slider::fit(float value) const {
    // Bounds set the wrong way round still give a usable range instead of a stuck slider.
    const float low = std::min(minValue_, maxValue_);
    const float high = std::max(minValue_, maxValue_);
    float fitted = std::clamp(value, low, high);
    if (!wholeNumbers_) return fitted;
    // Rounding can step over a fractional bound: in 0.5..3.5 the value 3.5 rounds to 4 and is
    // brought back to 3. In 0.2..0.8 lowest is 1 and highest 0, so there is no whole number to
    // pick.
    const float lowest = std::ceil(low), highest = std::floor(high);
    // A range with no whole number in it keeps the clamped value rather than leave the range.
    return lowest <= highest ? std::clamp(std::round(fitted), lowest, highest) : fitted;
}

// Returns true only when the stored value changed, which setValue() uses to decide on the event.
bool Slider::assign(float value) {
    // A NaN compares false with everything, so clamping would not stop it and the equality test
    // below would report a change every time.
    if (std::isnan(value)) {
        Log::error(fmt::format("\"{}\": a slider value must be a number; it stays {}", name(), value_));
        return false;
    }
    const float fitted = fit(value);
    if (fitted == value_) return false;
    value_ = fitted;
    return true;
}

void Slider::setValue(float value) {
    // Listeners get the fitted value: asking for 12 on a 0..10 slider reports 10, and asking again
    // reports nothing.
    if (assign(value)) onValueChanged.invoke(value_);
}

void Slider::setValueWithoutNotify(float value) { assign(value); }

float Slider::normalizedValue() const {
    // Avoids a division by zero when the range is a single point.
    if (minValue_ == maxValue_) return 0.0f;
    // Measured from minValue_ even when the bounds are reversed: with min 10 and max 0, a value of
    // 2.5 gives -7.5 / -10 = 0.75.
    return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::setMinValue(float minValue) {
    minValue_ = minValue;
    // Fits the stored value to the new range and notifies if it moves. Changing both bounds in
    // turn can notify twice: at 5 in 0..10, a minimum of 20 gives the range 10..20 and the value
    // 10, then a maximum of 30 gives 20.
    setValue(value_);
}

void Slider::setMaxValue(float maxValue) {
    maxValue_ = maxValue;
    setValue(value_);
}

void Slider::setWholeNumbers(bool wholeNumbers) {
    wholeNumbers_ = wholeNumbers;
    setValue(value_);
}

// reflect() binds value_ directly, bypassing fit(), so the starting value is brought into range
// here, without an event.
void Slider::awake() { setValueWithoutNotify(value_); }

void Slider::reflect(ClassBuilder<Slider>& b) {
    b.inherit<Selectable>();
    b.field("minValue", &Slider::minValue_);
    b.field("maxValue", &Slider::maxValue_);
    b.field("wholeNumbers", &Slider::wholeNumbers_);
    b.field("value", &Slider::value_);
}

void Text::setFontSize(float size) {
    // The negated test refuses a NaN as well as a negative size.
    if (!(size >= 0.0f)) {
        Log::error(fmt::format("\"{}\": a font size must be 0 or more; it stays {}", name(), fontSize_));
        return;
    }
    fontSize_ = size;
}

void Text::reflect(ClassBuilder<Text>& b) {
    b.field("text", &Text::text_);
    b.field("color", &Text::color_);
    b.field("fontSize", &Text::fontSize_);
    b.field("alignment", &Text::alignment_);
}

Color UIImage::fill() const {
    if (!sprite_) return color_;
    const Color& tint = sprite_->tint;
    // The tint multiplies alpha too: 0.5 on a tint of 0.5 gives 0.25.
    return {color_.r * tint.r, color_.g * tint.g, color_.b * tint.b, color_.a * tint.a};
}

void UIImage::reflect(ClassBuilder<UIImage>& b) {
    b.field("color", &UIImage::color_);
    b.field("sprite", &UIImage::sprite_);
    b.field("shape", &UIImage::shape_);
    b.field("rounding", &UIImage::rounding_);
    b.field("outline", &UIImage::outline_);
}

// Reuses the tween already on the object, so a new start replaces a running fade instead of
// competing with it.
ColorTween& ColorTween::start(GameObject& object, Color from, Color to, float seconds) {
    ColorTween* tween = object.getComponent<ColorTween>();
    if (!tween) tween = object.addComponent<ColorTween>();
    tween->from_ = from;
    tween->to_ = to;
    // A negative time becomes 0, which makes the first update() go straight to the end colour.
    tween->duration_ = std::max(seconds, 0.0f);
    tween->elapsed_ = 0.0f;
    // Shows the first colour at once, without waiting for an update().
    tween->apply(0.0f);
    // Needed for a reused tween, which is disabled after it finishes or is stopped.
    tween->setEnabled(true);
    return *tween;
}

void ColorTween::stop(GameObject& object) {
    // The colour stays where the fade had got to.
    if (ColorTween* tween = object.getComponent<ColorTween>()) tween->setEnabled(false);
}

void ColorTween::update() {
    // Unscaled time keeps a fade moving while game time is slowed or stopped.
    elapsed_ += Time::unscaledDeltaTime();
    const float t = duration_ > 0.0f ? std::min(elapsed_ / duration_, 1.0f) : 1.0f;
    apply(t);
    // Comes after apply(), so the end colour is written before the tween switches off.
    if (t >= 1.0f) setEnabled(false);
}

void ColorTween::apply(float t) const {
    const Color c{from_.r + (to_.r - from_.r) * t, from_.g + (to_.g - from_.g) * t, from_.b + (to_.b - from_.b) * t,
                  from_.a + (to_.a - from_.a) * t};
    // Text has priority: on an object with both, the image keeps its colour.
    if (Text* text = getComponent<Text>()) text->setColor(c);
    else if (UIImage* image = getComponent<UIImage>()) image->setColor(c);
}

void ColorTween::reflect(ClassBuilder<ColorTween>&) {}

namespace {

// The object at `path`, or nullptr after saying why the press is refused.
GameObject* reachableObject(std::string_view action, std::string_view path) {
    GameObject* object = World::current().findByPath(path);
    if (!object) {
        Log::warning(fmt::format("automation: {} \"{}\" did nothing: there is no object at that path", action, path));
        return nullptr;
    }
    if (!object->activeInHierarchy()) {
        const GameObject* inactive = object;
        // Climbs to the nearest object that is itself switched off, so the message names the
        // cause. The parent test ends the climb at the root.
        while (inactive->activeSelf() && inactive->transform().parent())
            inactive = &inactive->transform().parent()->gameObject();
        const std::string why = inactive == object ? std::string("the object is inactive")
                                                   : fmt::format("its parent \"{}\" is inactive", inactive->name());
        Log::warning(fmt::format("automation: {} \"{}\" did nothing: {}", action, path, why));
        return nullptr;
    }
    return object;
}

// Whether a widget found on a reachable object takes the press, saying why not.
bool accepts(std::string_view action, std::string_view path, const Selectable& widget) {
    // A widget that is both disabled and not interactable is reported as disabled.
    const char* why = !widget.enabled()        ? "is disabled"
                      : !widget.interactable() ? "is not interactable"
                                               : nullptr;
    if (!why) return true;
    Log::warning(
        fmt::format("automation: {} \"{}\" did nothing: its {} {}", action, path, widget.classInfo().name(), why));
    return false;
}

void missingWidget(std::string_view action, std::string_view path, std::string_view widget) {
    Log::warning(fmt::format("automation: {} \"{}\" did nothing: the object has no {}", action, path, widget));
}

}  // namespace

bool WidgetAutomation::click(std::string_view path) {
    GameObject* object = reachableObject("click", path);
    if (!object) return false;
    // Button is tried first, and if it refuses, a Toggle on the same object is not tried.
    if (Button* button = object->getComponent<Button>()) {
        if (!accepts("click", path, *button)) return false;
        button->press();
        return true;
    }
    if (Toggle* toggle = object->getComponent<Toggle>()) {
        if (!accepts("click", path, *toggle)) return false;
        toggle->setIsOn(!toggle->isOn());
        return true;
    }
    missingWidget("click", path, "Button or Toggle");
    return false;
}

bool WidgetAutomation::setToggle(std::string_view path, bool on) {
    GameObject* object = reachableObject("toggle", path);
    if (!object) return false;
    Toggle* toggle = object->getComponent<Toggle>();
    if (!toggle) {
        missingWidget("toggle", path, "Toggle");
        return false;
    }
    if (!accepts("toggle", path, *toggle)) return false;
    toggle->setIsOn(on);
    // True means the toggle accepted the call, even if it already had this state and fired no
    // event.
    return true;
}

bool WidgetAutomation::setSlider(std::string_view path, float value) {
    GameObject* object = reachableObject("slider", path);
    if (!object) return false;
    Slider* slider = object->getComponent<Slider>();
    if (!slider) {
        missingWidget("slider", path, "Slider");
        return false;
    }
    if (!accepts("slider", path, *slider)) return false;
    // The slider may store another value than the one asked for, since setValue() fits it to the
    // range.
    slider->setValue(value);
    return true;
}

}  // namespace platform
