#include "helicopter/HelicopterAudioScript.h"

#include "platform/audio/Audio.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

namespace Aerolith::Helicopter {

namespace {
constexpr float kRotorStartVolume = 0.1f;
constexpr float kRotorFullVolume = 0.5f;
constexpr float kRotorSwellSeconds = 1.5f;
}  // namespace

void HelicopterAudioScript::reflect(platform::ClassBuilder<HelicopterAudioScript>& b) {
    b.field("rotorSound", &HelicopterAudioScript::rotorSound);
    b.field("crushSound", &HelicopterAudioScript::crushSound);
}

void HelicopterAudioScript::awake() { audioSource = getComponent<platform::AudioSource>(); }

void HelicopterAudioScript::setRotorSound() {
    platform::AudioSource* source = audioSource.get();
    if (!source) return;
    source->setClip(rotorSound);
    source->play();
    source->setVolume(kRotorStartVolume);
    source->fadeTo(kRotorFullVolume, kRotorSwellSeconds);
}

void HelicopterAudioScript::setCrushSound() {
    platform::AudioSource* source = audioSource.get();
    if (!source) return;
    source->setClip(crushSound);
    source->setLoop(false);
    source->play();
}

void HelicopterAudioScript::stopAudio() {
    if (platform::AudioSource* source = audioSource.get()) source->stop();
}

void HelicopterAudioScript::setPitch(float pitch) {
    if (platform::AudioSource* source = audioSource.get()) source->setPitch(pitch);
}

}  // namespace Aerolith::Helicopter
