/*
 * Keeps a level slider and a mute toggle in step with one audio setting, reached through the
 * member pointers in level_. A change to either control is stored first, and the controls are then
 * set from the result without notifying, so they do not set each other off.
 */
#include "ui/SliderToggleUIScript.h"

#include <cmath>

#include "audio/SoundEffects.h"
#include "platform/content/Fields.h"
#include "platform/gui/Widgets.h"
#include "progress/GameSettings.h"

namespace Aerolith::UI {

void SliderToggleUIScript::init() {
    if (!level_) return;
    GameSettings& settings = GameSettings::instance();
    const bool on = (settings.*level_->state)();
    // The toggle means muted, the opposite of the stored on state.
    setToggle(!on);
    setSlider(on ? static_cast<float>((settings.*level_->level)()) : 0.0f);
}

void SliderToggleUIScript::setSlider(float value) {
    platform::Slider* s = slider.get();
    if (!s) return;
    s->onValueChanged.removeAllListeners();
    s->setValueWithoutNotify(value);
    showPercent(value);
    setSlider();
}

void SliderToggleUIScript::setToggle(bool state) {
    platform::Toggle* t = toggle.get();
    if (!t) return;
    // This runs again after each slider change; without the removal, listeners would pile up and
    // one press would run onToggle() several times.
    t->onValueChanged.removeAllListeners();
    t->setIsOnWithoutNotify(state);
    t->onValueChanged.addListener([self = platform::Ref<SliderToggleUIScript>(this)](bool on) {
        if (SliderToggleUIScript* script = self.get()) script->onToggle(on);
    });
}

void SliderToggleUIScript::onToggle(bool muted) {
    if (SoundEffects* sounds = SoundEffects::instance.get()) SoundEffects::playSound(sounds->buttonClick2);
    if (!level_) return;
    GameSettings& settings = GameSettings::instance();
    (settings.*level_->setState)(!muted);
    // Unmuting brings the stored level back.
    setSlider(muted ? 0.0f : static_cast<float>((settings.*level_->level)()));
    apply();
}

void SliderToggleUIScript::onChangeSlider(float value) {
    if (!level_) {
        SliderUIScript::onChangeSlider(value);
        return;
    }
    // A value below 1 counts as silence: 0.6 is cut to 0 and mutes, while 42.7 is stored as 42.
    // The level must be stored before onToggle(), which reads it back to place the slider.
    const int whole = static_cast<int>(std::trunc(value));
    (GameSettings::instance().*level_->setLevel)(whole);
    setToggle(whole == 0);
    // The state follows the level, and a click sounds at every change.
    onToggle(whole == 0);
    apply();
}

void SliderToggleUIScript::reflect(platform::ClassBuilder<SliderToggleUIScript>& b) {
    b.inherit<SliderUIScript>();
    b.field("toggle", &SliderToggleUIScript::toggle);
}

}  // namespace Aerolith::UI
