#pragma once
// The game's short sounds and the player's volume settings. One per scene that needs sounds; the
// last one created is the current instance, and every one-shot plays on its audio source.
//
// Volume settings. The master level and its switch go to the listener (the whole output, one-shots
// included); the sound and music levels go to the mixer parameters "SoundVolume" and
// "MusicVolume", linear in decibels from -80 (slider 0, or switched off) to -20 (slider 100).
// They are applied once at start-up, before the first scene makes a sound, then before the first
// frame of every scene and again by the settings page. How loud a mixer level sounds is the
// mixer asset's business (its faders and response), not this component's.
//
// Designer fields: the clips below.
// Main thread only.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class AudioClip;
class AudioMixer;
class AudioSource;
}  // namespace platform

namespace Aerolith {

class SoundEffects : public platform::Component {
public:
    static inline platform::Ref<SoundEffects> instance;

    platform::Ref<platform::AudioSource> audioSource;  // found at creation
    std::shared_ptr<platform::AudioClip> checkPointSound;
    std::shared_ptr<platform::AudioClip> winSound;
    std::shared_ptr<platform::AudioClip> pauseSound;
    std::shared_ptr<platform::AudioClip> buttonClick;
    std::shared_ptr<platform::AudioClip> buttonClick2;
    std::shared_ptr<platform::AudioClip> buttonClick3;
    std::shared_ptr<platform::AudioClip> buttonClickFail;
    std::shared_ptr<platform::AudioClip> unlockedSound;
    std::shared_ptr<platform::AudioClip> unlockedFailedSound;

    static void reflect(platform::ClassBuilder<SoundEffects>& b);

    // Once, over whatever plays. Without a current instance there is nowhere to play it.
    static void playSound(const std::shared_ptr<platform::AudioClip>& clip);
    static void playSound(const std::shared_ptr<platform::AudioClip>& clip, float volumeScale);
    static void setVolume();
    static void setSound();
    static void setMusic();
    // All three, in that order.
    static void applySettings();
    // Mutes the music group while a page covers the flight; false restores the stored level.
    static void pauseGameSounds(bool state);
    // Loaded on first use and kept for the rest of the run.
    static platform::AudioMixer& audioMixer();

    // Decibels for a stored slider level 0..100 and its switch.
    static float mixerLevel(bool on, int level);

    void awake() override;
    void start() override;

private:
    static inline std::shared_ptr<platform::AudioMixer> audioMixerCached;
};

}  // namespace Aerolith
