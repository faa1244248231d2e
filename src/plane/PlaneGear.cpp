/*
 * Drives animated parts from the pilot's shared control values, which each component polls in its
 * own update. The gear has the longest path: AnimateGear compares the control with the position it
 * last started, plays the matching clip, and switches the wheel colliders through carry, with a
 * delay that loweringSeconds measured in awake. PA46 writes the same gear control from the
 * keyboard, so AnimateGear picks up a key press the next time it updates. Propeller and trails
 * only scale a speed or a rate, and the keyboard helpers do nothing while the game is paused.
 */
#include "plane/PlaneGear.h"

#include <algorithm>

#include "common/TimerUtil.h"
#include "input/InputManager.h"
#include "plane/PlaneScript.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Effects.h"

using Aerolith::InputManager;

// For example, throttle 0.02 gives 0, 0.1 is lifted to 0.3, 0.7 stays 0.7, and anything above 1 is
// held at 1.
float PlanePropellerScript::spinSpeed(float throttle) { return throttle > 0.02f ? std::clamp(throttle, 0.3f, 1.0f) : 0.0f; }

void PlanePropellerScript::reflect(platform::ClassBuilder<PlanePropellerScript>&) {}

void PlanePropellerScript::start() {
    anim = getComponent<platform::Animator>();
    if (platform::Animator* a = anim.get()) a->applyRootMotion = false;
}

void PlanePropellerScript::update() {
    if (platform::Animator* a = anim.get()) a->speed = spinSpeed(InputManager::lift);
}

void AnimateGear::reflect(platform::ClassBuilder<AnimateGear>& b) { b.field("opened", &AnimateGear::opened); }

namespace {
// How long the clip that lowers the gear plays: that of the state the trigger "open" leads to, or
// the clip "gearDown"; none (the wheels carry at once) without either.
float loweringSeconds(platform::Animator* machine, platform::Animation* clips) {
    // An Animator decides alone: if it has no usable "open" transition the answer is 0, even when
    // an Animation sits beside it. A clip's length is divided by its playback rate, so 3 seconds
    // at machine speed 1.5 and state speed 1 take 2 seconds. A rate of 0 or less is passed over,
    // which also avoids dividing by zero.
    if (machine) {
        for (const platform::Animator::Transition& t : machine->transitions) {
            if (t.trigger != "open") continue;
            for (const platform::Animator::State& state : machine->states) {
                const float rate = machine->speed * state.speed;
                if (state.name == t.to && state.clip && rate > 0.0f) return state.clip->duration() / rate;
            }
        }
        return 0.0f;
    }
    if (clips) {
        if (platform::AnimationState* state = clips->state("gearDown"); state && state->clip) {
            const float rate = clips->speed * state->speed;
            if (rate > 0.0f) return state->clip->duration() / rate;
        }
    }
    return 0.0f;
}
}  // namespace

void AnimateGear::awake() {
    anim = getComponent<platform::Animator>();
    clips_ = getComponent<platform::Animation>();
    std::vector<platform::WheelCollider*> found;
    // The wheel list is gathered once here, so wheels added under the gear later would not be
    // switched by carry.
    gameObject().getComponentsInChildren(found, true);
    wheels_.clear();
    for (platform::WheelCollider* wheel : found) {
        wheels_.emplace_back(wheel);
        std::vector<platform::Collider*> touches;
        wheel->gameObject().getComponents(touches);
        for (platform::Collider* touch : touches) {
            if (touch->isTrigger) wheels_.emplace_back(touch);
        }
    }
    extendSeconds_ = loweringSeconds(anim.get(), clips_.get());
    carrying_ = true;
}

void AnimateGear::carry(bool on) {
    carrying_ = on;
    for (const auto& wheel : wheels_) {
        if (platform::Component* c = wheel.get()) c->setEnabled(on);
    }
}

// Starts a clip only when the control changes. Raising drops the wheels at once; lowering sets a
// deadline, so a gear lowered at time 10 with a 4 second clip carries from 14. Raising it again
// before then cancels the wait, because the last test also needs opened. With a length of 0 the
// wheels come back in this same call.
void AnimateGear::update() {
    const bool down = InputManager::landingGear;
    if (down != opened) {
        if (platform::Animator* a = anim.get()) {
            a->setTrigger(down ? "open" : "close");
        } else if (platform::Animation* clips = clips_.get()) {
            clips->play(down ? "gearDown" : "gearUp");
        }
        opened = down;
        if (down) lockedAt_ = platform::Time::time() + extendSeconds_;
        else if (carrying_) carry(false);
    }
    if (opened && !carrying_ && platform::Time::time() >= lockedAt_) carry(true);
}

void GearLight::reflect(platform::ClassBuilder<GearLight>& b) { b.field("anim", &GearLight::anim); }

void GearLight::update() {
    // Under the pause page the aeroplane takes no keys.
    if (TimerUtil::paused()) return;
    using platform::Input;
    using platform::Key;
    platform::Animator* a = anim.get();
    if (Input::getKeyDown(Key::C)) {
        Lon = true;
        if (a) a->setBool("Lon", true);
    }
    // Tested after C, so if both keys go down in one frame the flag ends up cleared.
    if (Input::getKeyDown(Key::V)) {
        Lon = false;
        if (a) a->setBool("Lon", false);
    }
}

void PA46::reflect(platform::ClassBuilder<PA46>& b) { b.field("anim", &PA46::anim); }

void PA46::update() {
    if (TimerUtil::paused()) return;
    using platform::Input;
    using platform::Key;
    platform::Animator* a = anim.get();
    if (Input::getKeyDown(Key::C)) {
        Gea = true;
        if (a) a->setBool("Gear", true);
        InputManager::landingGear = true;
    }
    if (Input::getKeyDown(Key::V)) {
        Gea = false;
        if (a) a->setBool("Gear", false);
        InputManager::landingGear = false;
    }
}

void ActivateTrails::reflect(platform::ClassBuilder<ActivateTrails>& b) { b.field("emitters", &ActivateTrails::emitters); }

// The designed rates must be stored before the first update, which overwrites them with 0. A
// missing emitter still gets an entry, so that both lists share one index. The closing update
// stops the trails from emitting at their designed rate before the first frame.
void ActivateTrails::start() {
    plane_ = gameObject().getComponentInParent<Aerolith::PlaneScript>();
    rates_.clear();
    rates_.reserve(emitters.size());
    for (const auto& e : emitters) rates_.push_back(e ? e->rate : 0.0f);
    update();
}

void ActivateTrails::update() {
    // The wingTrails flag belongs to the class, not to one aeroplane; plane_ only tells whether
    // this model sits under a PlaneScript at all.
    const bool trailing = plane_ && Aerolith::PlaneScript::wingTrails;
    for (size_t i = 0; i < emitters.size(); ++i) {
        if (platform::PuffEmitter* e = emitters[i].get()) e->rate = trailing ? rates_[i] : 0.0f;
    }
}
