/*
 * Ties the shared slider-and-toggle row to the stored master volume and its on/off state, and
 * passes changes on to SoundEffects through apply().
 */
#include "ui/VolumeSliderScript.h"

#include "audio/SoundEffects.h"
#include "platform/content/Fields.h"
#include "progress/GameSettings.h"

namespace Aerolith::UI {

namespace {

// The base class stores this record's address, so it must outlive every row.
constexpr SliderToggleUIScript::Level kVolume{&GameSettings::volume, &GameSettings::setVolume, &GameSettings::volumeState,
                                           &GameSettings::setVolumeState};

}  // namespace

VolumeSliderScript::VolumeSliderScript() : SliderToggleUIScript(kVolume) {}

void VolumeSliderScript::apply() { SoundEffects::setVolume(); }

void VolumeSliderScript::reflect(platform::ClassBuilder<VolumeSliderScript>& b) {
    b.inherit<SliderToggleUIScript>();
}

}  // namespace Aerolith::UI
