/*
 * Hands the shared slider row the GameSettings accessors for music, a getter and setter for the
 * level and another pair for the on/off state, and adds only the step that passes a change on to
 * SoundEffects.
 */
#include "ui/MusicSliderScript.h"

#include "audio/SoundEffects.h"
#include "platform/content/Fields.h"
#include "progress/GameSettings.h"

namespace Aerolith::UI {

namespace {

constexpr SliderToggleUIScript::Level kMusic{&GameSettings::music, &GameSettings::setMusic, &GameSettings::musicState,
                                           &GameSettings::setMusicState};

}  // namespace

MusicSliderScript::MusicSliderScript() : SliderToggleUIScript(kMusic) {}

void MusicSliderScript::apply() { if (forMenu) SoundEffects::setMusic(); }

void MusicSliderScript::reflect(platform::ClassBuilder<MusicSliderScript>& b) {
    b.inherit<SliderToggleUIScript>();
    b.field("forMenu", &MusicSliderScript::forMenu);
}

}  // namespace Aerolith::UI
