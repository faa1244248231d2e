#pragma once
// The settings page's row for the master volume, applied to the listener (paused while switched off).
//
// Designer fields: slider, percentText, toggle. Main thread only.
#include "ui/SliderToggleUIScript.h"

namespace Aerolith::UI {

class VolumeSliderScript : public SliderToggleUIScript {
public:
    VolumeSliderScript();

    static void reflect(platform::ClassBuilder<VolumeSliderScript>& b);

protected:
    void apply() override;
};

}  // namespace Aerolith::UI
