#include "helicopter/HelicopterAudioScript.h"

#include <algorithm>

#include "common/TimerUtil.h"
#include "platform/audio/Audio.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

namespace Aerolith::Helicopter {

namespace {
constexpr float kRotorStartVolume = 0.1f;
constexpr float kRotorSwellSeconds = 1.5f;
}  // namespace

void HelicopterAudioScript::reflect(platform::ClassBuilder<HelicopterAudioScript>& b) {
    b.field("rotorSound", &HelicopterAudioScript::rotorSound);
    b.field("crushSound", &HelicopterAudioScript::crushSound);
}

void HelicopterAudioScript::awake() { audioSource = getComponent<platform::AudioSource>(); }

void HelicopterAudioScript::update() { followClock(); }

void HelicopterAudioScript::followClock() {
    const bool hold = TimerUtil::paused() && !crashed_;
    if (hold == heldForPause_) return;
    heldForPause_ = hold;
    platform::AudioSource* source = audioSource.get();
    if (!source) return;
    if (hold) source->pause();
    else source->unPause();
}

bool HelicopterAudioScript::rotorSounding() const {
    const platform::AudioSource* source = audioSource.get();
    return source && rotorSound && source->clip() == rotorSound && source->isPlaying();
}

void HelicopterAudioScript::setRotorSound() {
    platform::AudioSource* source = audioSource.get();
    if (!source) return;
    followClock();
    // Restarting a rotor that spun up in the player's ears would drop it to a whisper at lift-off.
    if (rotorSounding()) return;
    crashed_ = false;
    source->setClip(rotorSound);
    source->play();
    source->setVolume(kRotorStartVolume);
    source->fadeTo(kRotorFullVolume, kRotorSwellSeconds);
}

void HelicopterAudioScript::setCrushSound() {
    platform::AudioSource* source = audioSource.get();
    if (!source) return;
    crashed_ = true;
    if (heldForPause_) source->unPause();
    heldForPause_ = false;
    source->stopFade();
    source->setClip(crushSound);
    source->setLoop(false);
    // As made, at the level the rotor flew at: the crash is the same machine, not a louder one.
    source->setPitch(1.0f);
    source->setVolume(kRotorFullVolume);
    source->play();
}

void HelicopterAudioScript::stopAudio() {
    if (platform::AudioSource* source = audioSource.get()) source->stop();
}

void HelicopterAudioScript::setPitch(float pitch) {
    if (platform::AudioSource* source = audioSource.get()) source->setPitch(pitch);
}

void HelicopterAudioScript::follow(float rotorSpeed, float collective, float dt) {
    platform::AudioSource* source = audioSource.get();
    if (!source || !rotorSound || crashed_) return;
    // Before the source is judged: held for a pause it is not playing, and would be started over.
    followClock();
    rotorSpeed = std::clamp(rotorSpeed, 0.0f, 1.0f);
    collective = std::clamp(collective, -1.0f, 1.0f);
    load_ += (collective - load_) * std::clamp(dt / kLoadSeconds, 0.0f, 1.0f);

    if (rotorSpeed <= 0.0f) {
        if (source->clip() == rotorSound && source->isPlaying()) source->stop();
        load_ = 0.0f;
        return;
    }
    if (source->clip() != rotorSound || !source->isPlaying()) {
        source->setClip(rotorSound);
        source->play();
    }
    // The rotor speed is the swell now: a fixed swell running beside it would fight it.
    source->stopFade();
    source->setVolume(std::min(1.0f, kRotorFullVolume * rotorSpeed * (1.0f + kLoadVolume * load_)));
    source->setPitch((kIdlePitch + (1.0f - kIdlePitch) * rotorSpeed) * (1.0f + kLoadPitch * load_));
}

}  // namespace Aerolith::Helicopter
