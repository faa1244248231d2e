#include "audio/AudioGameTypes.h"

#include "audio/ClickSound.h"
#include "audio/GameMusicScript.h"
#include "audio/MusicScript.h"
#include "audio/SoundEffects.h"
#include "helicopter/HelicopterAudioScript.h"
#include "helicopter/HelicopterVisualEffetsScript.h"
#include "platform/Fields.h"

void registerAudioGameTypes() {
    platform::TypeRegistry::add<Aerolith::SoundEffects>();
    platform::TypeRegistry::add<MusicScript>();
    platform::TypeRegistry::add<GameMusicScript>();
    platform::TypeRegistry::add<ClickSound>();
    platform::TypeRegistry::add<Aerolith::Helicopter::HelicopterVisualEffetsScript>();
    platform::TypeRegistry::add<Aerolith::Helicopter::HelicopterAudioScript>();
}
