/*
 * Simulates a hook on a line under a helicopter and the catching, holding and releasing of a
 * cargo. Discover_Cargo picks a cargo and hands it to Cargo_Connection, whose routines lower the
 * line and draw the cargo in until CargoHookCatch reports a touch. A joint then ties the cargo to
 * the hook, and further routines wind the line up, give the joint its real strength and watch for
 * its loss. The routines work together through findCargo, cargo, fixedJoint and lineLength;
 * fixedUpdate turns lineLength into forces and lateUpdate draws the result.
 */
#include "contracts/CargoHook.h"

#include <algorithm>
#include <cmath>
#include <glm/gtx/quaternion.hpp>
#include <limits>

#include "contracts/ContractsManagerScript.h"
#include "platform/content/Fields.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"
#include <string>
#include "platform/physics/Physics.h"
#include "platform/render/Rendering.h"

namespace Aerolith::Contracts {

namespace {

constexpr float kInfinity = std::numeric_limits<float>::infinity();
// How much of the line's stretch one step takes back: enough to hold a heavy cargo, little
// enough not to kick the hook.
constexpr float kStretchBias = 0.2f;
// Squared distances from the hook: beyond this the hook gives up reaching for a cargo; the cargo
// is pulled in between the two nearer ones.
constexpr float kGiveUp2 = 350.0f;
// As plain distances, the cargo is pulled while it is between about 1.2 and 6.7 metres from the
// hook, and the reach is given up beyond about 18.7 metres.
constexpr float kPullNear2 = 1.5f;
constexpr float kPullFar2 = 45.0f;
constexpr float kPullRate = 2.0f;
// Applied to both break limits once the cargo is firmly on: a breakForce of 3000 gives a joint
// that holds up to 15000.
constexpr float kFirmFactor = 5.0f;
constexpr float kHookClearance = 0.25f;
// The line: newtons per metre of stretch, and its damping as a share of critical.
constexpr float kLineStiffness = 25000.0f;
constexpr float kLineDamping = 0.6f;

// Stays squared to save the root, so results may only be compared with squared limits such as the
// ones above or reach * reach.
float distance2(const platform::Vector3& a, const platform::Vector3& b) {
    const platform::Vector3 d = a - b;
    return glm::dot(d, d);
}

}  // namespace

void Hook_Parameters::reflect(platform::ClassBuilder<Hook_Parameters>& b) {
    b.field("spring", &Hook_Parameters::spring);
    b.field("damper", &Hook_Parameters::damper);
    b.field("breakForce", &Hook_Parameters::breakForce);
    b.field("BreakTorque", &Hook_Parameters::BreakTorque);
}

void Cargo_Connection::reflect(platform::ClassBuilder<Cargo_Connection>& b) {
    b.field("_hookParameters", &Cargo_Connection::_hookParameters);
    b.field("ColliderId", &Cargo_Connection::ColliderId);
    b.field("restLength", &Cargo_Connection::restLength);
    b.field("maxLength", &Cargo_Connection::maxLength);
    b.field("lowerSpeed", &Cargo_Connection::lowerSpeed);
    b.field("hookMass", &Cargo_Connection::hookMass);
    b.field("hookRadius", &Cargo_Connection::hookRadius);
    b.field("hookMaterial", &Cargo_Connection::hookMaterial);
    b.field("lineMaterial", &Cargo_Connection::lineMaterial);
}

void Cargo_Connection::awake() {
    if (Hook_Parameters* parameters = _hookParameters.get()) {
        breakForce = parameters->breakForce;
        BreakTorque = parameters->BreakTorque;
    }
}

void Cargo_Connection::onEnable() { makeHook(); }

// Stopping the routines comes first, so none of them acts on the references cleared below. It also
// means they can't tidy up after themselves: a checkCargo stopped while waiting would leave
// LockChechkCargo set, and the next one would return at once without watching its cargo.
void Cargo_Connection::onDisable() {
    stopAllRoutines();
    LockChechkCargo = false;
    findCargo = false;
    if (platform::FixedJoint* joint = fixedJoint.get()) platform::destroy(joint);
    fixedJoint.reset();
    cargo.reset();
    otherCargo.reset();
    dropHook();
}

platform::Rigidbody* Cargo_Connection::helicopterBody() const {
    return gameObject().getComponentInParent<platform::Rigidbody>();
}

// Builds the hook, the line and the sling as separate objects. The early return keeps a second
// call from making another set, and dropHook clears the reference so that the next onEnable builds
// anew.
void Cargo_Connection::makeHook() {
    if (hook) return;
    const int layer = std::max(0, platform::Layers::nameToLayer("Cargo"));
    lineLength = restLength;
    platform::GameObject* body = platform::GameObject::create("CargoHook");
    // Kept inactive until the body, the trigger and the catch's connection are all set, so that it
    // doesn't take part in the world half built.
    body->setActive(false);
    body->setLayer(layer);
    // Tagged, so the helicopter does not take its catch for a bare volume.
    body->setTag("CargoHook");
    body->transform().setPosition(transform().position() - platform::Vector3(0.0f, restLength, 0.0f));
    auto* mesh = body->addComponent<platform::MeshRenderer>();
    mesh->shape = platform::MeshShape::Sphere;
    mesh->size = platform::Vector3(0.45f);
    mesh->material = hookMaterial;
    auto* catchZone = body->addComponent<platform::SphereCollider>();
    catchZone->isTrigger = true;
    catchZone->radius = hookRadius;
    auto* rigidbody = body->addComponent<platform::Rigidbody>();
    rigidbody->mass = hookMass;
    rigidbody->drag = 0.3f;
    rigidbody->angularDrag = 2.0f;
    body->addComponent<CargoHookCatch>()->connection = this;
    body->setActive(true);
    hook = &body->transform();
    rb = rigidbody;

    platform::GameObject* rope = platform::GameObject::create("CargoLine");
    rope->setLayer(layer);
    auto* ropeMesh = rope->addComponent<platform::MeshRenderer>();
    ropeMesh->shape = platform::MeshShape::Cylinder;
    ropeMesh->size = platform::Vector3(0.06f, 1.0f, 0.06f);
    ropeMesh->material = lineMaterial;
    ropeMesh->castShadows = false;
    line = &rope->transform();

    platform::GameObject* strap = platform::GameObject::create("CargoSling");
    strap->setLayer(layer);
    auto* strapMesh = strap->addComponent<platform::MeshRenderer>();
    strapMesh->shape = platform::MeshShape::Cylinder;
    strapMesh->size = platform::Vector3(0.06f, 1.0f, 0.06f);
    strapMesh->material = lineMaterial;
    strapMesh->castShadows = false;
    // Hidden until lateUpdate finds a cargo on the hook.
    strap->setActive(false);
    sling = &strap->transform();
    // Places the line at once, so it isn't seen at its creation pose before the next regular
    // update.
    lateUpdate();
}

void Cargo_Connection::dropHook() {
    if (platform::Transform* h = hook.get()) platform::destroy(&h->gameObject());
    if (platform::Transform* l = line.get()) platform::destroy(&l->gameObject());
    if (platform::Transform* strap = sling.get()) platform::destroy(&strap->gameObject());
    hook.reset();
    line.reset();
    sling.reset();
    rb.reset();
}

platform::Vector3 Cargo_Connection::hookPosition() const {
    const platform::Transform* h = hook.get();
    return h ? h->position() : transform().position();
}

// Keeps the hook within lineLength of the holder by impulses along the line. It works out the
// outward speed the hook is about to have, the speed it should have instead, and the impulse
// between the two, capped by what a damped spring would pull. Without a hook body or a helicopter
// body there is nothing to solve.
void Cargo_Connection::fixedUpdate() {
    platform::Rigidbody* hookBody = rb.get();
    platform::Rigidbody* helicopter = helicopterBody();
    if (!hookBody || !helicopter) return;
    const platform::Vector3 anchor = transform().position();
    restOnGround(*hookBody, anchor);
    const platform::Vector3 offset = hookBody->position() - anchor;
    const float distance = glm::length(offset);
    // A slack line pulls nothing, and a distance near zero gives no direction to divide by.
    if (distance <= lineLength || distance < 1e-4f) return;
    const platform::Vector3 along = offset / distance;
    const float dt = platform::Time::fixedDeltaTime();
    // The joint makes the cargo move with the hook, so its mass counts in what the line has to
    // hold.
    float hanging = hookBody->mass;
    if (platform::FixedJoint* joint = fixedJoint.get(); joint && cargo) {
        if (const auto* load = cargo->gameObject().getComponent<platform::Rigidbody>()) hanging += load->mass;
    }
    // The outward speed the coming step would give the hook: its own, gravity's, less the
    // helicopter's (whose lift holds it up against gravity).
    const platform::Vector3 hookVelocity = hookBody->velocity() + platform::Physics::gravity() * dt;
    // `along` points from the holder to the hook, so a positive value means that the line is being
    // stretched.
    const float outward = glm::dot(hookVelocity - helicopter->velocity(), along);
    // Negative, so the hook should come back a little. With a stretch of 0.1 m and a step of 0.02
    // s this is -0.2 * 0.1 / 0.02, or -1 metre a second.
    const float wanted = -kStretchBias * (distance - lineLength) / dt;
    const float change = wanted - outward;
    // The hook already comes back fast enough. A line can pull but not push, so nothing is done.
    if (change >= 0.0f) return;
    // The mass that two bodies pulled together show to an impulse between them: 1000 kg on each
    // side gives 500. The lower bound on the helicopter's mass keeps the division from meeting
    // zero.
    const float effectiveMass = 1.0f / (1.0f / hanging + 1.0f / std::max(helicopter->mass, 1.0f));
    // The line gives a little: its pull is never more than a stiff spring's with some damping,
    // so a jerk is spread over a few steps instead of one, and only a hard one breaks the joint.
    const float stretch = distance - lineLength;
    const float damping = kLineDamping * 2.0f * std::sqrt(kLineStiffness * effectiveMass);
    const float tension = kLineStiffness * stretch + damping * std::max(0.0f, outward);
    // The smaller of the two wins. With 500 kg, a stretch of 0.1 m, no outward speed and a step of
    // 0.02 s, the full correction would be 500 newton seconds, but the spring allows only 2500 N *
    // 0.02 s = 50.
    const float pull = std::min(effectiveMass * -change, tension * dt);
    const platform::Vector3 impulse = along * -pull;
    // All on the hook: what hangs on it follows through the joint, so the joint carries the pull.
    hookBody->addForce(impulse, platform::ForceMode::Impulse);
    // The opposite impulse acts at the holder and not at the centre of mass, so a load swinging to
    // one side can also tilt the helicopter.
    helicopter->addForceAtPosition(-impulse, anchor, platform::ForceMode::Impulse);
}

// Lifts a hook that has sunk below its clearance over the ground and takes away its fall. The mask
// leaves out the aircraft, cargo and trigger layers, so the ray doesn't take one of those for
// ground.
void Cargo_Connection::restOnGround(platform::Rigidbody& hookBody, const platform::Vector3& anchor) {
    // The hook only catches (its collider is a trigger), so the ground under the line holds it up:
    // one ray a step, from the holder down past the hook.
    static const uint32_t mask = ~((1u << platform::Layers::nameToLayer("Player")) |
                                   (1u << platform::Layers::nameToLayer("PlayerDamaged")) |
                                   (1u << platform::Layers::nameToLayer("Cargo")) | (1u << platform::Layers::nameToLayer("Trigger")));
    const platform::Vector3 at = hookBody.position();
    platform::RaycastHit hit;
    const platform::Vector3 from(at.x, anchor.y, at.z);
    // The ray reaches one metre past the hook: from a holder at height 20 with the hook at 10 it
    // is 11 metres long.
    if (!platform::Physics::raycast(from, platform::Vector3(0.0f, -1.0f, 0.0f), hit, anchor.y - at.y + 1.0f, mask)) return;
    const float floor = hit.point.y + kHookClearance;
    if (at.y >= floor) return;
    hookBody.movePosition(platform::Vector3(at.x, floor, at.z));
    platform::Vector3 v = hookBody.velocity();
    // Only a falling hook is slowed, so one being pulled up keeps its speed. Halving the sideways
    // speed makes it drag on the ground instead of sliding on.
    if (v.y < 0.0f) hookBody.setVelocity(platform::Vector3(v.x * 0.5f, 0.0f, v.z * 0.5f));
}

namespace {

// A unit cylinder along y stretched between two points.
void stretchBetween(platform::Transform& strand, const platform::Vector3& top, const platform::Vector3& bottom) {
    const platform::Vector3 span = bottom - top;
    const float length = glm::length(span);
    strand.setPosition(top + span * 0.5f);
    // Two points that almost meet give no direction, so the last rotation stays, and the scale
    // below is kept above zero.
    if (length > 1e-4f) strand.setRotation(glm::rotation(platform::Vector3(0.0f, 1.0f, 0.0f), span / length));
    strand.setLocalScale(platform::Vector3(1.0f, std::max(length, 0.01f), 1.0f));
}

}  // namespace

void Cargo_Connection::lateUpdate() {
    platform::Transform* rope = line.get();
    if (!rope) return;
    stretchBetween(*rope, transform().position(), hookPosition());
    // The joint holds a cargo a little way below the hook's catch; without the sling drawn
    // across that gap, a cargo on the hook looks as if it floated free under it.
    if (platform::Transform* strap = sling.get()) {
        const platform::Transform* load = cargo.get();
        // Switched only when the state changes, not on each frame.
        if (strap->gameObject().activeSelf() != (load != nullptr)) strap->gameObject().setActive(load != nullptr);
        if (load) stretchBetween(*strap, hookPosition(), load->position());
    }
}

// Starts the reach for a cargo, unless one is already held. findCargo has to be set before the
// routine starts, since its loop and that of CargoGo run only while it is true.
void Cargo_Connection::AddCargo(platform::GameObject& other) {
    if (cargo) return;
    otherCargo = &other.transform();
    findCargo = true;
    startRoutine(hookTransformation());
}

// Lowers the line towards the cargo while CargoGo, started alongside, draws the cargo in. The loop
// ends when cargoTouched or ExitCargo clears findCargo. If the cargo disappears or gets too far
// away, the line is wound up again.
platform::Routine Cargo_Connection::hookTransformation() {
    startRoutine(CargoGo());
    while (findCargo) {
        const platform::Transform* target = otherCargo.get();
        if (!target || distance2(hookPosition(), target->position()) > kGiveUp2) {
            startRoutine(hookPipeTransform());
            co_return;
        }
        // Down towards the cargo while it is still below the hook.
        if (target->position().y < hookPosition().y && lineLength < maxLength)
            lineLength = std::min(maxLength, lineLength + platform::Time::deltaTime() * lowerSpeed);
        co_await platform::nextFrame();
    }
}

// After a second's delay, moves the cargo towards the hook by a share of the remaining gap each
// frame: at 0.02 s that is 4 percent, so it slows as it comes near. Inside the near limit it is
// left alone, and the catch has to meet it.
platform::Routine Cargo_Connection::CargoGo() {
    co_await platform::waitSeconds(1.0f);
    while (!cargo && findCargo) {
        platform::Transform* target = otherCargo.get();
        if (!target) co_return;
        const platform::Vector3 goal = hookPosition();
        const float d2 = distance2(goal, target->position());
        if (d2 > kPullNear2 && d2 < kPullFar2) {
            // Capped at 1, so a long frame puts the cargo at the hook and not beyond it.
            const float t = std::clamp(platform::Time::deltaTime() * kPullRate, 0.0f, 1.0f);
            target->setPosition(target->position() + (goal - target->position()) * t);
            if (auto* body = target->gameObject().getComponent<platform::Rigidbody>()) {
                // The position is set by hand here, so speed gathered from falling or turning is
                // cleared before it can work against the pull.
                body->setVelocity(platform::Vector3(0.0f));
                body->setAngularVelocity(platform::Vector3(0.0f));
            }
        }
        co_await platform::nextFrame();
    }
}

// Turns a touch into a hold: the first tagged cargo with a body is joined to the hook, and
// clearing findCargo ends both reaching loops. It needn't be the cargo that was reached for.
void Cargo_Connection::cargoTouched(platform::Collider& other) {
    if (ColliderId != 0 || cargo || !other.gameObject().compareTag("cargo")) return;
    platform::GameObject& load = other.gameObject();
    // A cargo without a body cannot hang on a joint: nothing to hold.
    if (!load.getComponent<platform::Rigidbody>()) return;
    cargo = &load.transform();
    findCargo = false;
    platform::FixedJoint* joint = load.getComponent<platform::FixedJoint>();
    if (!joint) joint = load.addComponent<platform::FixedJoint>();
    // Unbreakable at first, so the jolt of the catch can't tear the cargo off before getCargo sets
    // the real limits.
    joint->breakForce = kInfinity;
    joint->breakTorque = kInfinity;
    joint->connectedBody = rb.get();
    fixedJoint = joint;
    startRoutine(getCargo());
}

// Finishes the catch in two steps: after one second the line starts winding up, and after another
// the joint gets its real limits and the manager is told. A joint gone by then ends the routine,
// so a cargo released that early is reported neither as taken nor as lost.
platform::Routine Cargo_Connection::getCargo() {
    if (!fixedJoint) co_return;
    co_await platform::waitSeconds(1.0f);
    startRoutine(hookPipeTransform());
    co_await platform::waitSeconds(1.0f);
    platform::FixedJoint* joint = fixedJoint.get();
    if (!joint) co_return;
    joint->breakForce = kFirmFactor * static_cast<float>(breakForce);
    joint->breakTorque = kFirmFactor * static_cast<float>(BreakTorque);
    if (ContractsManagerScript* manager = ContractsManagerScript::instance.get()) manager->onGetCargo();
    startRoutine(checkCargo());
}

// Waits for the joint to go, whether ExitCargo destroyed it or it broke, and reports the loss from
// this one place. The lock keeps a second watcher from reporting the same loss twice.
platform::Routine Cargo_Connection::checkCargo() {
    if (LockChechkCargo) co_return;
    LockChechkCargo = true;
    co_await platform::waitUntil([this] { return !fixedJoint; });
    // A broken joint doesn't pass through ExitCargo, so the cargo has to be cleared here before
    // the hook can catch again.
    cargo.reset();
    LockChechkCargo = false;
    if (ContractsManagerScript* manager = ContractsManagerScript::instance.get()) manager->onLostCargo();
}

// Winds the line up to its rest length. From 18 to 4 metres at one metre a second this takes about
// 14 seconds, and a line already at rest length ends it at once.
platform::Routine Cargo_Connection::hookPipeTransform() {
    while (lineLength > restLength) {
        lineLength = std::max(restLength, lineLength - platform::Time::deltaTime() * lowerSpeed);
        co_await platform::nextFrame();
    }
}

// Lets go of a held cargo or, with none held, calls off a reach. The manager isn't told here:
// checkCargo does that when it sees the joint gone.
void Cargo_Connection::ExitCargo() {
    if (cargo) {
        if (platform::FixedJoint* joint = fixedJoint.get()) platform::destroy(joint);
        cargo.reset();
    }
    findCargo = false;
    startRoutine(hookPipeTransform());
}

// Sets the length in one go, without the gradual winding of hookPipeTransform.
void Cargo_Connection::forceTransformationToBack() { lineLength = restLength; }

void CargoHookCatch::onTriggerEnter(platform::Collider& other) {
    if (Cargo_Connection* hookOwner = connection.get()) hookOwner->cargoTouched(other);
}

void Discover_Cargo::reflect(platform::ClassBuilder<Discover_Cargo>& b) {
    b.field("_connection", &Discover_Cargo::_connection);
    b.operation("TakeCargo", &Discover_Cargo::TakeCargo);
    b.operation("letGoCargo", &Discover_Cargo::letGoCargo);
}

// Takes the list of cargos anew each time the object is enabled; one tagged later is not offered
// until the next time. It also makes this the control that the manager and the key input use.
void Discover_Cargo::onEnable() {
    Cargos.clear();
    std::vector<platform::GameObject*> found;
    platform::GameObject::findGameObjectsWithTag("cargo", found);
    for (platform::GameObject* object : found) Cargos.emplace_back(object);
    if (ContractsManagerScript* manager = ContractsManagerScript::instance.get()) manager->discoverCargo = this;
    if (auto* keys = platform::findObjectOfType<DesctopInputsScript>()) keys->helicopter = this;
}

// Gives up the key input only if it still points here, so another helicopter that has taken over
// keeps it.
void Discover_Cargo::onDisable() {
    if (auto* keys = platform::findObjectOfType<DesctopInputsScript>(); keys && keys->helicopter.get() == this)
        keys->helicopter.reset();
}

bool Discover_Cargo::hasCargo() const {
    const Cargo_Connection* connection = _connection.get();
    return connection && connection->hasCargo();
}

// One control for both directions: with a cargo on the hook it lets go, otherwise it reaches for
// the nearest active one. Distances are measured from this object, not from the hook.
void Discover_Cargo::TakeCargo() {
    Cargo_Connection* connection = _connection.get();
    if (!connection) return;
    // Stills the hook first, so that it doesn't start a reach or a release while swinging.
    if (platform::Rigidbody* hookBody = connection->rb.get()) hookBody->setVelocity(platform::Vector3(0.0f));
    if (connection->hasCargo()) {
        connection->ExitCargo();
        return;
    }
    const platform::Vector3 here = transform().position();
    platform::GameObject* nearest = nullptr;
    float best = std::numeric_limits<float>::infinity();
    for (const platform::Ref<platform::GameObject>& candidate : Cargos) {
        platform::GameObject* object = candidate.get();
        if (!object || !object->activeInHierarchy()) continue;
        const float d2 = distance2(object->transform().position(), here);
        if (d2 < best) {
            best = d2;
            nearest = object;
        }
    }
    // The list may be empty or out of reach. With a reach of 17.32 the squared limit is about 300,
    // and a cargo exactly at the limit is not taken.
    if (nearest && best < reach * reach) {
        connection->AddCargo(*nearest);
        return;
    }
    // With nothing in reach, each call flips OpenClose, and only the one that turns it on winds
    // the line up.
    const bool wasOpen = OpenClose;
    OpenClose = !OpenClose;
    if (!wasOpen) connection->startRoutine(connection->hookPipeTransform());
}

void Discover_Cargo::letGoCargo() {
    if (Cargo_Connection* connection = _connection.get()) connection->ExitCargo();
}

}  // namespace Aerolith::Contracts
