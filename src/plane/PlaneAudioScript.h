#pragma once
// The sound of an aeroplane: its engine, the air rushing past it, and the crash when it is
// destroyed. It sits on the aircraft's root object beside PlaneScript, whose controls and
// speeds it follows every frame.
//
// The engine is heard from the moment the aeroplane is in the world: it idles low on the runway,
// and its pitch and loudness rise with the throttle lever at once (the pilot hears the lever) and
// with the thrust the engines have spooled up to (the slow swell of a take-off roll). The rush of
// the air is silent at rest and grows with the airspeed, so a dive is heard as well as seen.
// Both play on sources routed to the "Sound" group, so the player's sound level applies.
//
// A paused flight is a silent one: while the game clock stands still the engine and the rush are
// held where they are, and go on from there when the flight does. A crash plays to its end.
//
// Designer fields: engineSound, windSound, crushSound, windSource (the second source, on a child
// object), engineVolume, windVolume, idlePitch.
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

namespace Aerolith {

class PlaneScript;

class PlaneAudioScript : public platform::Component {
public:
    std::shared_ptr<platform::AudioClip> engineSound;
    std::shared_ptr<platform::AudioClip> windSound;
    std::shared_ptr<platform::AudioClip> crushSound;
    platform::Ref<platform::AudioSource> windSource;
    platform::Ref<platform::AudioSource> audioSource;  // on the same object, found at creation
    float engineVolume = 0.5f;   // the engine at full throttle and full thrust
    float windVolume = 0.5f;     // the rush at the aeroplane's top speed
    float idlePitch = 0.6f;      // the engine idling; full power plays the clip as made

    // How the engine's level is shared between the lever and the spooled thrust, and how quiet
    // an idling engine is next to a full one.
    static constexpr float kLeverShare = 0.4f;
    static constexpr float kIdleVolume = 0.45f;
    // The rush's pitch from a crawl to the top speed: faster air is brighter air.
    static constexpr float kWindPitchLow = 0.75f;
    static constexpr float kWindPitchHigh = 1.25f;

    static void reflect(platform::ClassBuilder<PlaneAudioScript>& b);

    // The engine's power as heard, 0 (idle) to 1 (full), from the lever 0..1 and the thrust as a
    // fraction 0..1 of its maximum.
    static float enginePower(float lever, float thrust);
    // The rush's loudness factor 0..1 for an airspeed as a fraction of the top speed.
    static float windLevel(float speedFraction);

    // Each frame: the lever, the thrust fraction and the airspeed fraction. After the crash only
    // the crash is heard.
    void follow(float lever, float thrust, float speedFraction);
    void setCrushSound();

    void awake() override;
    void start() override;
    void update() override;

    bool crashed() const { return crashed_; }

private:
    // Pauses both sources as the clock stops and resumes them as it runs again.
    void followClock();

    PlaneScript* plane_ = nullptr;
    bool crashed_ = false;
    bool heldForPause_ = false;
};

}  // namespace Aerolith
