#pragma once
// The settings page's row for the sound-effects level, applied to the mixer group "SoundVolume".
//
// Designer fields: slider, percentText, toggle. Main thread only.
#include "ui/SliderToggleUIScript.h"

namespace Aerolith::UI {

class SoundSliderScript : public SliderToggleUIScript {
public:
    SoundSliderScript();

    static void reflect(platform::ClassBuilder<SoundSliderScript>& b);

protected:
    void apply() override;
};

}  // namespace Aerolith::UI
