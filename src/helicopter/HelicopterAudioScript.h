#pragma once
// The sound of a helicopter: the rotor while it spins, the crash when it is destroyed. It plays
// on the sound source of its own object, whose looping the model's data sets; the state
// component beside it (HelicopterManagerScript) decides when, and tells it every frame how fast
// the rotor turns and how hard the pilot pulls the collective.
//
// The rotor is heard as it flies: its pitch and loudness follow the rotor speed, so the spin-up
// on the pad rises from a low growl and a landing winds down to silence, and in the air a
// pulled collective loads the blades (a little higher and louder) while a lowered one unloads
// them.
//
// A paused flight is a silent one: while the game clock stands still the rotor is held where it
// is and goes on from there when the flight does. A crash plays to its end.
//
// Designer fields: rotorSound, crushSound.
// Main thread only.
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class AudioClip;
class AudioSource;
}  // namespace platform

namespace Aerolith::Helicopter {

class HelicopterAudioScript : public platform::Component {
public:
    std::shared_ptr<platform::AudioClip> rotorSound;
    std::shared_ptr<platform::AudioClip> crushSound;
    platform::Ref<platform::AudioSource> audioSource;  // on the same object, found at creation

    // The rotor at full speed and a neutral collective.
    static constexpr float kRotorFullVolume = 0.5f;
    // Pitch of the rotor just turning; full speed plays the clip as made.
    static constexpr float kIdlePitch = 0.4f;
    // A full pull of the collective: this much louder (as a factor) and higher; a full push the
    // same amount quieter and lower.
    static constexpr float kLoadVolume = 0.25f;
    static constexpr float kLoadPitch = 0.05f;
    // The blades take up a change of collective over about this long, so a jab on the key is not
    // a step in the sound.
    static constexpr float kLoadSeconds = 0.4f;

    static void reflect(platform::ClassBuilder<HelicopterAudioScript>& b);

    // Starts quiet and swells, so the engine is heard spinning up rather than switched on. When
    // the rotor already sounds (it was heard spinning up on the pad) it carries on as it is.
    void setRotorSound();
    void setCrushSound();
    void stopAudio();
    void setPitch(float pitch);

    // Each frame: the rotor speed 0..1 and the collective -1..1 (0 on the ground, where the
    // throttle only spins the rotor up). A turning rotor sounds; a rotor at rest falls silent.
    // After the crash the rotor is not heard again.
    void follow(float rotorSpeed, float collective, float dt);

    void awake() override;
    void update() override;

private:
    bool rotorSounding() const;
    // Pauses the source as the clock stops and resumes it as the clock runs again.
    void followClock();
    bool heldForPause_ = false;
    bool crashed_ = false;
    float load_ = 0.0f;  // the collective as the blades feel it
};

}  // namespace Aerolith::Helicopter
