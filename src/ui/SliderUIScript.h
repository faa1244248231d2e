#pragma once
// A slider with its percent text, for a level the player sets (with a callback that hears each
// change) or for a value only shown, such as a helicopter's rating (without one: the slider then
// ignores the player).
//
// Designer fields: slider, percentText. Main thread only.
#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Slider;
class Text;
}  // namespace platform

namespace Aerolith::UI {

class SliderUIScript : public platform::Component {
public:
    platform::Ref<platform::Slider> slider;
    platform::Ref<platform::Text> percentText;
    // Hears every change the player makes; empty for a read-only slider.
    std::function<void(float)> sliderCallback;

    // Shows `percent` (a fraction: 0.75 reads "75%") without firing any handler. With a callback
    // the slider takes the player's changes; without one it is made non-interactive.
    virtual void init(float percent, std::function<void(float)> callback = {});
    // The callback, then the percent text: the value cut to a whole number and "%".
    virtual void onChangeSlider(float value);
    // Makes onChangeSlider the slider's only handler.
    virtual void setSlider();

    static void reflect(platform::ClassBuilder<SliderUIScript>& b);

protected:
    // The percent text for a level of 0..100: cut to a whole number, then "%".
    void showPercent(float value);
};

}  // namespace Aerolith::UI
