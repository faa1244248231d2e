#include "audio/SoundEffects.h"

#include "platform/audio/Audio.h"
#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/core/GameObject.h"
#include "platform/diagnostics/Log.h"
#include "progress/GameSettings.h"

namespace Aerolith {

namespace {
constexpr float kSilence = -80.0f;
constexpr float kRange = 60.0f;  // decibels from slider 0 to slider 100
constexpr std::string_view kSoundParameter = "SoundVolume";
constexpr std::string_view kMusicParameter = "MusicVolume";
}  // namespace

void SoundEffects::reflect(platform::ClassBuilder<SoundEffects>& b) {
    b.field("checkPointSound", &SoundEffects::checkPointSound);
    b.field("winSound", &SoundEffects::winSound);
    b.field("pauseSound", &SoundEffects::pauseSound);
    b.field("buttonClick", &SoundEffects::buttonClick);
    b.field("buttonClick2", &SoundEffects::buttonClick2);
    b.field("buttonClick3", &SoundEffects::buttonClick3);
    b.field("buttonClickFail", &SoundEffects::buttonClickFail);
    b.field("unlockedSound", &SoundEffects::unlockedSound);
    b.field("unlockedFailedSound", &SoundEffects::unlockedFailedSound);
}

void SoundEffects::awake() {
    instance = this;
    audioSource = getComponent<platform::AudioSource>();
}

void SoundEffects::start() {
    // Every scene load applies the stored settings, whatever the last scene left behind.
    applySettings();
}

void SoundEffects::applySettings() {
    setVolume();
    setSound();
    setMusic();
}

void SoundEffects::playSound(const std::shared_ptr<platform::AudioClip>& clip) { playSound(clip, 1.0f); }

void SoundEffects::playSound(const std::shared_ptr<platform::AudioClip>& clip, float volumeScale) {
    SoundEffects* current = instance.get();
    platform::AudioSource* source = current ? current->audioSource.get() : nullptr;
    if (!source || !clip) return;
    source->playOneShot(clip, volumeScale);
}

float SoundEffects::mixerLevel(bool on, int level) {
    if (!on) return kSilence;
    return static_cast<float>(level) / 100.0f * kRange + kSilence;
}

void SoundEffects::setVolume() {
    GameSettings& settings = GameSettings::instance();
    platform::AudioListener::setPause(!settings.volumeState());
    // The stored level is 0..100 and the listener's full scale is 1: passed on unscaled, every
    // level from 1 up would be full volume and the master slider would only tell silence from sound.
    platform::AudioListener::setVolume(static_cast<float>(settings.volume()) / 100.0f);
}

void SoundEffects::setSound() {
    GameSettings& settings = GameSettings::instance();
    audioMixer().setFloat(kSoundParameter, mixerLevel(settings.soundState(), settings.sound()));
}

void SoundEffects::setMusic() {
    GameSettings& settings = GameSettings::instance();
    audioMixer().setFloat(kMusicParameter, mixerLevel(settings.musicState(), settings.music()));
}

void SoundEffects::pauseGameSounds(bool state) {
    if (state) {
        audioMixer().setFloat(kMusicParameter, kSilence);
    } else {
        setMusic();
    }
}

platform::AudioMixer& SoundEffects::audioMixer() {
    if (!audioMixerCached) {
        audioMixerCached = platform::Resources::load<platform::AudioMixer>(platform::AudioMixer::kResourcePath);
        if (!audioMixerCached) {
            // Without the asset the levels go nowhere; a mixer of no groups takes them harmlessly.
            platform::Log::error("SoundEffects: no mixer at \"AudioMixer\"; sound and music levels are not applied");
            audioMixerCached = std::make_shared<platform::AudioMixer>();
        }
    }
    return *audioMixerCached;
}

}  // namespace Aerolith
