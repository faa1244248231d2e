#include "ui/SoundSliderScript.h"

#include "audio/SoundEffects.h"
#include "platform/content/Fields.h"
#include "progress/GameSettings.h"

namespace Aerolith::UI {

namespace {

constexpr SliderToggleUIScript::Level kSound{&GameSettings::sound, &GameSettings::setSound, &GameSettings::soundState,
                                           &GameSettings::setSoundState};

}  // namespace

void SoundSliderScript::init() { showLevel(kSound); }

void SoundSliderScript::onToggle(bool state) { toggleLevel(kSound, state); }

void SoundSliderScript::onChangeSlider(float value) { changeLevel(kSound, value); }

void SoundSliderScript::apply() { SoundEffects::setSound(); }

void SoundSliderScript::reflect(platform::ClassBuilder<SoundSliderScript>& b) {
    b.inherit<SliderToggleUIScript>();
}

}  // namespace Aerolith::UI
