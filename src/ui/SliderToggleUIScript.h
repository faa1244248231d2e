#pragma once
// A level slider paired with a mute toggle (on means muted), kept consistent: a slider at 0 is
// muted, and muting shows 0 without forgetting the stored level. The music, sound and master
// volume rows derive from it and say which stored setting they show and how it is applied; made
// without a stored setting, its toggle only clicks and its slider is a plain one.
//
// Designer fields: slider, percentText, toggle. The slider's range is 0..100.
// Main thread only.
#include "platform/core/Object.h"
#include "ui/SliderUIScript.h"

namespace platform {
class Toggle;
}

namespace Aerolith {
class GameSettings;
}

namespace Aerolith::UI {

class SliderToggleUIScript : public SliderUIScript {
public:
    // One stored level with its on/off switch.
    struct Level {
        int (GameSettings::*level)() const;
        void (GameSettings::*setLevel)(int);
        bool (GameSettings::*state)() const;
        void (GameSettings::*setState)(bool);
    };

    platform::Ref<platform::Toggle> toggle;

    SliderToggleUIScript() = default;

    using SliderUIScript::init;
    using SliderUIScript::setSlider;
    // Shows the stored setting; each time the page is shown.
    virtual void init();
    // Sets the slider and its text from code: no handler hears it.
    virtual void setSlider(float value);
    // The player flipped the toggle: a click, and the stored setting follows.
    virtual void onToggle(bool state);
    // The player moved the slider: the stored level, the toggle and a click follow.
    void onChangeSlider(float value) override;
    // Sets the toggle from code: no handler hears it.
    virtual void setToggle(bool state);

    static void reflect(platform::ClassBuilder<SliderToggleUIScript>& b);

protected:
    // `level` names a setting that lives as long as the program.
    explicit SliderToggleUIScript(const Level& level) : level_(&level) {}
    // Each row's own way to the sound, after its setting changed.
    virtual void apply() {}

private:
    const Level* level_ = nullptr;
};

}  // namespace Aerolith::UI
