/*
 * Hands the sound components to the type registry one class at a time; a new loadable sound class
 * needs its own line here.
 */
#include "audio/AudioGameTypes.h"

#include "audio/ClickSound.h"
#include "audio/GameMusicScript.h"
#include "audio/MusicScript.h"
#include "audio/SoundEffects.h"
#include "platform/content/Fields.h"

void registerAudioGameTypes() {
    platform::TypeRegistry::add<Aerolith::SoundEffects>();
    platform::TypeRegistry::add<MusicScript>();
    platform::TypeRegistry::add<GameMusicScript>();
    platform::TypeRegistry::add<ClickSound>();
}
