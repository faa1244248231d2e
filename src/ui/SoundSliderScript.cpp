/*
 * Ties the shared slider-and-toggle row to the stored sound level and its on/off state, and passes
 * changes on to SoundEffects through apply().
 */
#include "ui/SoundSliderScript.h"

#include "audio/SoundEffects.h"
#include "platform/content/Fields.h"
#include "progress/GameSettings.h"

namespace Aerolith::UI {

namespace {

// Needs static storage, because the base class keeps only a pointer to it.
constexpr SliderToggleUIScript::Level kSound{&GameSettings::sound, &GameSettings::setSound, &GameSettings::soundState,
                                           &GameSettings::setSoundState};

}  // namespace

SoundSliderScript::SoundSliderScript() : SliderToggleUIScript(kSound) {}

void SoundSliderScript::apply() { SoundEffects::setSound(); }

void SoundSliderScript::reflect(platform::ClassBuilder<SoundSliderScript>& b) {
    b.inherit<SliderToggleUIScript>();
}

}  // namespace Aerolith::UI
