#pragma once
// A level slider paired with a mute toggle (on means muted), kept consistent: a slider at 0 is
// muted, and muting shows 0 without forgetting the stored level. The music, sound and master
// volume rows derive from it and say which stored setting they show and how it is applied.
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

    using SliderUIScript::init;
    using SliderUIScript::setSlider;
    // Shows the stored setting; each time the page is shown. Nothing here: the subclasses know it.
    virtual void init();
    // Sets the slider and its text from code: no handler hears it.
    virtual void setSlider(float value);
    // The player flipped the toggle: a click.
    virtual void onToggle(bool state);
    // Sets the toggle from code: no handler hears it.
    virtual void setToggle(bool state);

    static void reflect(platform::ClassBuilder<SliderToggleUIScript>& b);

protected:
    // The steps the three rows share; apply() is each row's own way to the sound.
    void showLevel(const Level& level);
    void toggleLevel(const Level& level, bool muted);
    void changeLevel(const Level& level, float value);
    virtual void apply() {}
};

}  // namespace Aerolith::UI
