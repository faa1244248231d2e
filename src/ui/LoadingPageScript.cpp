#include "ui/LoadingPageScript.h"

#include <cmath>

#include "game/SceneLoaderScript.h"
#include "platform/content/Fields.h"
#include "platform/gui/Widgets.h"

namespace Aerolith::UI {

namespace {
constexpr float kLead = 0.1f;
}

std::string LoadingPageScript::percentText(float value) {
    // nearbyint rounds halves to even in the default rounding mode.
    return std::to_string(static_cast<int>(std::nearbyint(value * 100.0f))) + "%";
}

void LoadingPageScript::reflect(platform::ClassBuilder<LoadingPageScript>& b) {
    b.inherit<AbstractUIScript>();
    b.field("slider", &LoadingPageScript::slider);
    b.field("percent", &LoadingPageScript::percent);
}

void LoadingPageScript::update() {
    const auto& load = SceneLoaderScript::async;
    if (!load) return;
    platform::Slider* bar = slider.get();
    if (!bar) return;
    // The bar caps the value at its own maximum.
    bar->setValueWithoutNotify(load->progress() + kLead);
    if (platform::Text* text = percent.get()) text->setText(percentText(bar->value()));
}

}  // namespace Aerolith::UI
