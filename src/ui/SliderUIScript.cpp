/*
 * Fills a slider and its label from code and sends the player's moves back out. init() stores the
 * callback and setSlider() installs the listener, which passes each change to onChangeSlider();
 * that runs the callback first and rewrites the text afterwards. Either widget may be unset, and
 * its part is then skipped.
 */
#include "ui/SliderUIScript.h"

#include <cmath>
#include <string>
#include <utility>

#include "platform/content/Fields.h"
#include "platform/diagnostics/Culture.h"
#include "platform/gui/Widgets.h"

namespace Aerolith::UI {

void SliderUIScript::init(float percent, std::function<void(float)> callback) {
    if (platform::Slider* s = slider.get()) s->setValueWithoutNotify(percent);
    if (platform::Text* text = percentText.get()) text->setText(platform::formatFloat(percent * 100.0f) + "%");
    sliderCallback = std::move(callback);
    if (sliderCallback) {
        setSlider();
    } else if (platform::Slider* s = slider.get()) {
        s->setInteractable(false);
    }
}

void SliderUIScript::onChangeSlider(float value) {
    if (sliderCallback) sliderCallback(value);
    showPercent(value);
}

void SliderUIScript::setSlider() {
    platform::Slider* s = slider.get();
    if (!s) return;
    // Clearing first keeps repeated init() calls from stacking listeners, which would run the
    // callback several times per move.
    s->onValueChanged.removeAllListeners();
    // The slider may outlive this script (another object of the page), so the listener checks.
    s->onValueChanged.addListener([self = platform::Ref<SliderUIScript>(this)](float value) {
        if (SliderUIScript* script = self.get()) script->onChangeSlider(value);
    });
}

void SliderUIScript::showPercent(float value) {
    // Cuts toward zero rather than rounding: 74.9 reads "74%".
    if (platform::Text* text = percentText.get())
        text->setText(std::to_string(static_cast<int>(std::trunc(value))) + "%");
}

void SliderUIScript::reflect(platform::ClassBuilder<SliderUIScript>& b) {
    b.field("slider", &SliderUIScript::slider);
    b.field("percentText", &SliderUIScript::percentText);
}

}  // namespace Aerolith::UI
