#pragma once
// The audio classes content may name: AudioClip, AudioMixer, AudioSource, VideoClip, VideoPlayer.

namespace platform {

// Adds them to the TypeRegistry; call once at start-up, before any content is read.
void registerAudioTypes();

}  // namespace platform
