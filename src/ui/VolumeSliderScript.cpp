#include "ui/VolumeSliderScript.h"

#include "audio/SoundEffects.h"
#include "platform/content/Fields.h"
#include "progress/GameSettings.h"

namespace Aerolith::UI {

namespace {

constexpr SliderToggleUIScript::Level kVolume{&GameSettings::volume, &GameSettings::setVolume, &GameSettings::volumeState,
                                           &GameSettings::setVolumeState};

}  // namespace

void VolumeSliderScript::init() { showLevel(kVolume); }

void VolumeSliderScript::onToggle(bool state) { toggleLevel(kVolume, state); }

void VolumeSliderScript::onChangeSlider(float value) { changeLevel(kVolume, value); }

void VolumeSliderScript::apply() { SoundEffects::setVolume(); }

void VolumeSliderScript::reflect(platform::ClassBuilder<VolumeSliderScript>& b) {
    b.inherit<SliderToggleUIScript>();
}

}  // namespace Aerolith::UI
