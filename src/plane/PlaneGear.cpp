#include "plane/PlaneGear.h"

#include <algorithm>

#include "input/InputManager.h"
#include "plane/PlaneScript.h"
#include "platform/anim/Animation.h"
#include "platform/anim/Animator.h"
#include "platform/content/Fields.h"
#include "platform/input/Input.h"
#include "platform/render/Effects.h"

using Aerolith::InputManager;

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

void AnimateGear::awake() {
    anim = getComponent<platform::Animator>();
    clips_ = getComponent<platform::Animation>();
}

void AnimateGear::update() {
    const bool down = InputManager::landingGear;
    if (down == opened) return;
    if (platform::Animator* a = anim.get()) {
        a->setTrigger(down ? "open" : "close");
    } else if (platform::Animation* clips = clips_.get()) {
        clips->play(down ? "gearDown" : "gearUp");
    }
    opened = down;
}

void GearLight::reflect(platform::ClassBuilder<GearLight>& b) { b.field("anim", &GearLight::anim); }

void GearLight::update() {
    using platform::Input;
    using platform::Key;
    platform::Animator* a = anim.get();
    if (Input::getKeyDown(Key::C)) {
        Lon = true;
        if (a) a->setBool("Lon", true);
    }
    if (Input::getKeyDown(Key::V)) {
        Lon = false;
        if (a) a->setBool("Lon", false);
    }
}

void PA46::reflect(platform::ClassBuilder<PA46>& b) { b.field("anim", &PA46::anim); }

void PA46::update() {
    using platform::Input;
    using platform::Key;
    platform::Animator* a = anim.get();
    if (Input::getKeyDown(Key::C)) {
        Gea = true;
        if (a) a->setBool("Gear", true);
    }
    if (Input::getKeyDown(Key::V)) {
        Gea = false;
        if (a) a->setBool("Gear", false);
    }
}

void ActivateTrails::reflect(platform::ClassBuilder<ActivateTrails>& b) { b.field("emitters", &ActivateTrails::emitters); }

void ActivateTrails::start() {
    plane_ = gameObject().getComponentInParent<Aerolith::PlaneScript>();
    rates_.clear();
    rates_.reserve(emitters.size());
    for (const auto& e : emitters) rates_.push_back(e ? e->rate : 0.0f);
    update();
}

void ActivateTrails::update() {
    const bool trailing = plane_ && Aerolith::PlaneScript::wingTrails;
    for (size_t i = 0; i < emitters.size(); ++i) {
        if (platform::PuffEmitter* e = emitters[i].get()) e->rate = trailing ? rates_[i] : 0.0f;
    }
}
