#pragma once
// The settings page's row for the sound-effects level, applied to the mixer group "SoundVolume".
//
// Designer fields: slider, percentText, toggle. Main thread only.
#include "ui/SliderToggleUIScript.h"

namespace Aerolith::UI {

class SoundSliderScript : public SliderToggleUIScript {
public:
    void init() override;
    void onToggle(bool state) override;
    void onChangeSlider(float value) override;

    static void reflect(platform::ClassBuilder<SoundSliderScript>& b);

protected:
    void apply() override;
};

}  // namespace Aerolith::UI
