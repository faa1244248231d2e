/*
 * Enters the audio classes in the TypeRegistry, where the content parser looks class names up.
 */
#include "platform/audio/AudioTypes.h"

#include "platform/audio/Audio.h"
#include "platform/content/Fields.h"

namespace platform {

void registerAudioTypes() {
    TypeRegistry::add<AudioClip>();
    TypeRegistry::add<AudioMixer>();
    TypeRegistry::add<AudioSource>();
}

}  // namespace platform
