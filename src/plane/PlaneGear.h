#pragma once
// The animated parts of an aeroplane model: the propeller's spin follows the throttle, the
// retractable gear goes up and down with the gear control, and two keyboard helpers of desktop
// builds raise a flag on a gear animator. ActivateTrails holds the wing-tip trail emitters.
//
// Main thread only.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
template <class T>
class ClassBuilder;
class Animator;
class Animation;
class PuffEmitter;
}  // namespace platform

// On the propeller, beside its Animator whose state spins it.
class PlanePropellerScript : public platform::Component {
public:
    platform::Ref<platform::Animator> anim;

    // The spin's playback speed for a throttle: still at idle (0.02 or less), then never slower
    // than 0.3 so that a turning propeller always reads as turning, and full speed at full
    // throttle.
    static float spinSpeed(float throttle);

    static void reflect(platform::ClassBuilder<PlanePropellerScript>& b);
    void start() override;
    void update() override;
};

// On the gear's root. With an Animator it sets the triggers "open" (gear going down) and "close"
// (going up); without one it plays the clips "gearDown" and "gearUp" of the object's Animation.
// `opened` starts true, as the gear control does, so the first change is a gear-up.
//
// The wheels under the gear (their WheelColliders and the touch triggers beside them) go with it:
// they stop carrying the aeroplane the moment the gear starts up, as its legs fold away into the
// wings and the belly, and carry it again only once the gear is fully down, when the clip that
// lowers it has run its length. With the gear up an aeroplane sits and slides on its hull, and a
// landing on it is judged as the hull's touch of the ground.
class AnimateGear : public platform::Component {
public:
    platform::Ref<platform::Animator> anim;  // may be absent
    bool opened = true;

    static void reflect(platform::ClassBuilder<AnimateGear>& b);
    void awake() override;
    void update() override;

    // Whether the wheels under the gear carry the aeroplane: the gear is down and locked.
    bool wheelsCarry() const { return carrying_; }
    // Seconds from the gear control going down to the wheels carrying again.
    float extendSeconds() const { return extendSeconds_; }

private:
    void carry(bool on);

    platform::Ref<platform::Animation> clips_;
    std::vector<platform::Ref<platform::Component>> wheels_;  // wheel colliders and their triggers
    float extendSeconds_ = 0.0f;
    float lockedAt_ = 0.0f;  // game time at which a lowered gear is down
    bool carrying_ = true;
};

// Desktop keys for a gear animator's flag "Lon": C sets it, V clears it. The aeroplanes carry it
// on their landing light, on the front of a gear leg, whose animator lights it by the flag.
class GearLight : public platform::Component {
public:
    platform::Ref<platform::Animator> anim;
    bool Lon = false;

    static void reflect(platform::ClassBuilder<GearLight>& b);
    void update() override;
};

// The same keys for the flag "Gear", on the Piper PA46's gear. The gear the flag stands for is the
// real one: C lowers it and V raises it through the gear control, as G and the GEAR button do, so
// the legs, the wheels and the lamp on the display all follow; a flag that moved only a picture
// of the gear would leave the aeroplane on wheels the player saw fold away.
class PA46 : public platform::Component {
public:
    platform::Ref<platform::Animator> anim;
    bool Gea = false;

    static void reflect(platform::ClassBuilder<PA46>& b);
    void update() override;
};

// The wing-tip trail emitters of a model. They trail while the flight model says the wing tips
// would (PlaneScript's wingTrails: hard manoeuvres high and fast) on the aeroplane they belong
// to, and emit nothing otherwise; an emitter is never switched off, so the puffs already out
// fade as they should instead of hanging in the air.
class ActivateTrails : public platform::Component {
public:
    std::vector<platform::Ref<platform::PuffEmitter>> emitters;

    static void reflect(platform::ClassBuilder<ActivateTrails>& b);
    void start() override;
    void update() override;

private:
    std::vector<float> rates_;  // each emitter's designed rate, while trailing
    platform::Ref<platform::Component> plane_;
};
