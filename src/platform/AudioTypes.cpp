/*
 * Enters the platform's audio and video classes in its type registry, so that one call covers both
 * kinds.
 */
#include "platform/AudioTypes.h"

#include "platform/Audio.h"
#include "platform/AudioVideo.h"
#include "platform/Fields.h"

namespace platform {

void registerAudioTypes() {
    TypeRegistry::add<AudioClip>();
    TypeRegistry::add<AudioMixer>();
    TypeRegistry::add<AudioSource>();
    TypeRegistry::add<VideoClip>();
    TypeRegistry::add<VideoPlayer>();
}

}  // namespace platform
