#pragma once
// The settings page's row for the music level, applied to the mixer group "MusicVolume".
//
// Designer fields: slider, percentText, toggle, forMenu. Main thread only.
#include "ui/SliderToggleUIScript.h"

namespace Aerolith::UI {

class MusicSliderScript : public SliderToggleUIScript {
public:
    // Applies changes to the mixer at once. In the flight the music group stays muted while a page
    // covers it, so the world's copy of the page only stores the level.
    bool forMenu = true;

    MusicSliderScript();

    static void reflect(platform::ClassBuilder<MusicSliderScript>& b);

protected:
    void apply() override;
};

}  // namespace Aerolith::UI
