/*
 * Drives two looping sources, engine and wind, from the aeroplane's state, and swaps the engine
 * loop for a crash clip once the plane is damaged. Each update first matches the sources to the
 * game's pause, then either starts the crash or turns throttle, thrust and speed into fractions
 * for follow. crashed_ makes the change final: after it, update and follow leave both sources
 * alone until awake runs again.
 */
#include "plane/PlaneAudioScript.h"

#include <algorithm>

#include "common/TimerUtil.h"
#include "plane/PlaneScript.h"
#include "platform/audio/Audio.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"

namespace Aerolith {

void PlaneAudioScript::reflect(platform::ClassBuilder<PlaneAudioScript>& b) {
    b.field("engineSound", &PlaneAudioScript::engineSound);
    b.field("windSound", &PlaneAudioScript::windSound);
    b.field("crushSound", &PlaneAudioScript::crushSound);
    b.field("windSource", &PlaneAudioScript::windSource);
    b.field("engineVolume", &PlaneAudioScript::engineVolume);
    b.field("windVolume", &PlaneAudioScript::windVolume);
    b.field("idlePitch", &PlaneAudioScript::idlePitch);
}

float PlaneAudioScript::enginePower(float lever, float thrust) {
    lever = std::clamp(lever, 0.0f, 1.0f);
    thrust = std::clamp(thrust, 0.0f, 1.0f);
    // The two weights add up to 1, so the mix never leaves 0..1, and equal lever and thrust give
    // that same value back.
    return kLeverShare * lever + (1.0f - kLeverShare) * thrust;
}

float PlaneAudioScript::windLevel(float speedFraction) {
    // Rushing air is heard with the square of the speed: nothing while taxiing, a roar in a dive.
    const float f = std::clamp(speedFraction, 0.0f, 1.2f);
    // Half of top speed gives a level of 0.25. The clamp's lower bound matters too, since squaring
    // would turn a negative fraction into sound.
    return std::min(1.0f, f * f);
}

void PlaneAudioScript::awake() {
    audioSource = getComponent<platform::AudioSource>();
    plane_ = getComponent<PlaneScript>();
    crashed_ = false;
}

void PlaneAudioScript::start() {
    // The engine runs from the moment the aeroplane is in the world: it is heard idling on the
    // runway before the pilot touches the throttle.
    if (platform::AudioSource* engine = audioSource.get(); engine && engineSound) {
        engine->setClip(engineSound);
        engine->setLoop(true);
        engine->setPitch(idlePitch);
        engine->setVolume(engineVolume * kIdleVolume);
        engine->play();
    }
    if (platform::AudioSource* wind = windSource.get(); wind && windSound) {
        wind->setClip(windSound);
        wind->setLoop(true);
        // The wind loop plays silently from the start, so follow only has to raise its volume.
        wind->setVolume(0.0f);
        wind->play();
    }
}

void PlaneAudioScript::followClock() {
    // A crashed plane is never held, so the crash clip plays on through a pause.
    const bool hold = TimerUtil::paused() && !crashed_;
    // Acts only when the pause state changes, so each source is paused or resumed once per change.
    if (hold == heldForPause_) return;
    heldForPause_ = hold;
    for (platform::AudioSource* source : {audioSource.get(), windSource.get()}) {
        if (!source) continue;
        if (hold) source->pause();
        else source->unPause();
    }
}

void PlaneAudioScript::update() {
    followClock();
    if (crashed_ || !plane_ || heldForPause_) return;
    if (plane_->isDamaged) {
        setCrushSound();
        return;
    }
    // maxThrust is in thousands of the unit thrust uses: 50 becomes 50000, and a thrust of 25000
    // then gives 0.5. A zero maximum, here or for speed, gives 0 instead of a division by zero.
    const float maxThrust = static_cast<float>(plane_->maxThrust) * 1000.0f;
    const float thrust = maxThrust > 0.0f ? plane_->thrust.value() / maxThrust : 0.0f;
    const float top = plane_->speedSettings.maxVelocity;
    const float speed = plane_->sensors && top > 0.0f ? plane_->sensors->worldVelocity() / top : 0.0f;
    follow(plane_->throttle(), thrust, speed);
}

void PlaneAudioScript::follow(float lever, float thrust, float speedFraction) {
    if (crashed_) return;
    const float power = enginePower(lever, thrust);
    // The clip check leaves the source alone while it holds some other clip.
    if (platform::AudioSource* engine = audioSource.get(); engine && engineSound && engine->clip() == engineSound) {
        engine->setVolume(std::min(1.0f, engineVolume * (kIdleVolume + (1.0f - kIdleVolume) * power)));
        // Runs from idlePitch at no power to 1 at full power; an idlePitch of 0.6 gives 0.8 at
        // half power.
        engine->setPitch(idlePitch + (1.0f - idlePitch) * power);
    }
    if (platform::AudioSource* wind = windSource.get(); wind && windSound) {
        const float level = windLevel(speedFraction);
        wind->setVolume(std::min(1.0f, windVolume * level));
        wind->setPitch(kWindPitchLow + (kWindPitchHigh - kWindPitchLow) * std::min(1.0f, speedFraction));
    }
}

void PlaneAudioScript::setCrushSound() {
    if (crashed_) return;
    // Set before the sources change, so a repeated call returns above and cannot restart the clip.
    crashed_ = true;
    if (platform::AudioSource* wind = windSource.get()) wind->stop();
    platform::AudioSource* engine = audioSource.get();
    if (!engine) return;
    if (heldForPause_) engine->unPause();
    // Cleared so that the next followClock sees no change and does not resume the sources, the
    // stopped wind among them.
    heldForPause_ = false;
    engine->stopFade();
    engine->setClip(crushSound);
    engine->setLoop(false);
    // The engine loop may have left the pitch near idle, which would slow the crash clip.
    engine->setPitch(1.0f);
    // At the engine's full level: the crash is the same machine, not a louder one.
    engine->setVolume(engineVolume);
    if (crushSound) engine->play();
    else engine->stop();
}

}  // namespace Aerolith
