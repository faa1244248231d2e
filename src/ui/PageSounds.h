#pragma once
// Pages play their clicks through the scene's sound effects, named by member so a page reads as
// which sound it makes: playPageSound(&SoundEffects::buttonClick2). Nothing plays in a scene
// without sound effects.
#include <memory>

#include "audio/SoundEffects.h"

namespace Aerolith::UI {

using PageSound = std::shared_ptr<platform::AudioClip> SoundEffects::*;

inline void playPageSound(PageSound clip) {
    if (SoundEffects* sounds = SoundEffects::instance.get()) SoundEffects::playSound(sounds->*clip);
}

}  // namespace Aerolith::UI
