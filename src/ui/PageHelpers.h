#pragma once
// Small things every page does: play a click through the scene's sound effects, named by member
// so a page reads as which sound it makes (playPageSound(&SoundEffects::buttonClick2)), and set
// a text or show an object that the scene may have left out. Nothing plays in a scene without
// sound effects; a reference left empty is skipped.
#include <memory>
#include <string>
#include <utility>

#include "audio/SoundEffects.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/gui/Widgets.h"

namespace Aerolith::UI {

using PageSound = std::shared_ptr<platform::AudioClip> SoundEffects::*;

inline void playPageSound(PageSound clip) {
    if (SoundEffects* sounds = SoundEffects::instance.get()) SoundEffects::playSound(sounds->*clip);
}

inline void setPageText(const platform::Ref<platform::Text>& text, std::string value) {
    if (platform::Text* shown = text.get()) shown->setText(std::move(value));
}

inline void setPageObjectShown(const platform::Ref<platform::GameObject>& object, bool shown) {
    if (platform::GameObject* target = object.get()) target->setActive(shown);
}

}  // namespace Aerolith::UI
