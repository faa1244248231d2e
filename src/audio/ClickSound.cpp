/*
 * Compares the touched button's name with its own each frame and plays its clip through
 * SoundEffects on a match.
 */
#include "audio/ClickSound.h"

#include "audio/SoundEffects.h"
#include "input/InputManager.h"
#include "platform/audio/Audio.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

void ClickSound::reflect(platform::ClassBuilder<ClickSound>& b) { b.field("sound", &ClickSound::sound); }

void ClickSound::awake() { gameObjectName = gameObject().name(); }

void ClickSound::update() {
    const std::string& clicked = Aerolith::InputManager::clickedButton;
    // Without the empty test, an object with no name would match whenever no button is reported.
    if (!clicked.empty() && clicked == gameObjectName) Aerolith::SoundEffects::playSound(sound);
}
