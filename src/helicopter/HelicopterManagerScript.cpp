/*
 * Runs a helicopter's life from the drop onto the pad to its destruction. Each frame update turns
 * the touch input into command values for the controller beside it, spins the rotor while landed,
 * and feeds the sound. Routines carry the timed steps: lift-off, righting after a roll-over, and
 * the speed and altitude samples. Collisions and triggers end a flight by way of settle or
 * doDestroy. The state field on the controller ties these together, and start must have found the
 * controller and body before any of it acts.
 */
#include "helicopter/HelicopterManagerScript.h"

#include <algorithm>
#include <cmath>

#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "helicopter/HelicopterAudioScript.h"
#include "helicopter/HelicopterVisualEffetsScript.h"
#include "input/UIInputData.h"
#include "platform/content/Fields.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "progress/GameplayData.h"
#include "progress/Registry.h"

namespace Aerolith::Helicopter {

using platform::Vector3;
namespace math = platform::math;

namespace {
constexpr float kDeadZone = 0.25f;
constexpr float kRotorRate = 0.5f;          // rotor speed per second, up and down
constexpr float kRiseAltitude = 3.0f;       // metres above the landing point that count as flying
constexpr float kSampleSeconds = 0.5f;
constexpr float kRecoveryLockSeconds = 8.0f;
constexpr float kImpulsePerDurability = 0.00025f;
// Standing ground: no steeper than 40 degrees, the skids stay put on anything gentler; and the
// helicopter within 30 degrees of upright, twice the tilt the cyclic gives, so a touchdown
// while pitched for forward flight still counts.
const float kStandingSlopeCos = std::cos(glm::radians(40.0f));
const float kUprightCos = std::cos(glm::radians(30.0f));
}  // namespace

void HelicopterManagerScript::Settings::reflectRecord(platform::RecordBuilder<Settings>& b) {
    b.field("verticalForceMultiplier", &Settings::verticalForceMultiplier);
    b.field("forwardForceMultiplier", &Settings::forwardForceMultiplier);
    b.field("sideForceMultiplier", &Settings::sideForceMultiplier);
    b.field("rudderForceMultiplier", &Settings::rudderForceMultiplier);
    b.field("rollForceMultiplier", &Settings::rollForceMultiplier);
    b.field("pitchForceMultiplier", &Settings::pitchForceMultiplier);
    b.field("maxAltitude", &Settings::maxAltitude);
    b.field("durability", &Settings::durability);
}

void HelicopterManagerScript::reflect(platform::ClassBuilder<HelicopterManagerScript>& b) {
    b.field("settings", &HelicopterManagerScript::settings);
    b.operation("afterDestroy", &HelicopterManagerScript::afterDestroy);
}

float HelicopterManagerScript::calculateTurnValue(float value) {
    if (std::fabs(value) < kDeadZone) return 0.0f;
    return value > 0.0f ? value - kDeadZone : value + kDeadZone;
}

// Above maxAltitude a climbing throttle fades steeply: with a ceiling of 100, at height 110 the
// factor is (100/110)^10, about 0.39. At the ceiling itself it is 1, so there is no jump. Descent
// keeps its full strength at any height, and the first test also keeps heights below the ceiling
// from boosting the lift.
float HelicopterManagerScript::verticalCommand(float throttle, float verticalForceMultiplier, float height,
                                               float maxAltitude) {
    if (height < maxAltitude || throttle < 0.0f) return throttle * verticalForceMultiplier;
    return throttle * verticalForceMultiplier * std::pow(maxAltitude / height, 10.0f);
}

// Lift grows from a tenth at the pad to full at 9 metres; 4 metres gives 0.5. The 0.1 keeps the
// command from being zero at pad height, where the flight model would press the helicopter down
// instead of lifting it.
float HelicopterManagerScript::takeoffRamp(float height, float landedHeight) {
    return std::clamp(std::fabs(height - landedHeight) / 10.0f + 0.1f, 0.0f, 1.0f);
}

// Mass on the right makes this a limit on the change of velocity: durability 20000 allows 20000 *
// 0.00025 = 5 units of impulse per unit of mass. An impulse exactly at the limit is not survived.
bool HelicopterManagerScript::isSurvivable(float impulse, float durability, float mass) {
    return impulse < durability * mass * kImpulsePerDurability;
}

HelicopterManagerScript::Touch HelicopterManagerScript::judgeContact(const ContactReading& contact, float durability,
                                                                      float mass) {
    // All three must hold: a gentle slope, an upright helicopter and contact from below. A wall or
    // a rotor strike therefore cannot count as a landing, however soft.
    const bool standing = contact.normal.y >= kStandingSlopeCos && contact.up.y >= kUprightCos && contact.underneath;
    Vector3 taken = contact.impulse;
    if (standing) {
        // Taking out the part along the normal leaves the motion along the surface: on flat ground
        // (3, -1, 0) becomes (3, 0, 0).
        const Vector3 slide = contact.velocity - contact.normal * glm::dot(contact.velocity, contact.normal);
        taken -= slide * mass;
    }
    // Strength is judged first, so a hard touchdown on good ground is still a crash.
    if (!isSurvivable(glm::length(taken), durability, mass)) return Touch::Crash;
    return standing ? Touch::Landing : Touch::Bump;
}

HelicopterManagerScript::ContactReading HelicopterManagerScript::readContact(const platform::Collision& collision,
                                                                             const platform::Rigidbody& body,
                                                                             const platform::Transform& transform) {
    ContactReading reading;
    reading.impulse = collision.impulse;
    reading.up = transform.up();
    // Relative to what was hit, so a moving body underneath is allowed for; a collider without a
    // rigid body counts as standing still.
    reading.velocity = body.velocity() - (collision.rigidbody ? collision.rigidbody->velocity() : Vector3{0.0f});
    Vector3 normal{0.0f}, point{0.0f};
    for (const platform::ContactPoint& c : collision.contacts) {
        normal += c.normal;
        point += c.point;
    }
    if (!collision.contacts.empty()) {
        point /= static_cast<float>(collision.contacts.size());
        // Compared along the helicopter's own up axis, not the world's, so a roof contact while
        // upside down is not taken for the skids.
        reading.underneath = glm::dot(point - body.worldCenterOfMass(), reading.up) < 0.0f;
    } else {
        // Without contact points, what pushed the helicopter tells where the surface faces.
        normal = collision.impulse;
    }
    // Opposing normals can cancel out; the reading then keeps its default normal rather than
    // dividing by nearly zero.
    if (glm::length(normal) > 1e-6f) reading.normal = glm::normalize(normal);
    return reading;
}

void HelicopterManagerScript::setState(HState next) {
    if (!helicopter || helicopter->state == next) return;
    // A routine still waiting to lift off must not bring a wreck back to life.
    if (helicopter->state == HState::Explosion) return;
    helicopter->state = next;
    platform::Trace::record("state", {{"name", next}});
    platform::Log::info(name() + ": " + std::string(platform::enumName(next)));
}

void HelicopterManagerScript::start() {
    UIInputData& input = UIInputData::instance();
    engine = &input.getEngineInput();
    engineActive = &input.getEnginePressedInput();
    joystick = &input.getJoysticAxisInput();
    joystickActive = &input.getJoysticPressedInput();

    thisTransform = &transform();
    helicopter = getComponent<HelicopterControllerScript>();
    helicopterAudio = getComponent<HelicopterAudioScript>();
    visualEffcets = getComponent<HelicopterVisualEffetsScript>();
    body_ = getComponent<platform::Rigidbody>();
    if (!helicopter || !body_) {
        platform::Log::error("HelicopterManagerScript on \"" + name() +
                             "\" needs a HelicopterControllerScript and a Rigidbody beside it; it does nothing");
        // The other callbacks test this pointer before they act, so clearing it keeps a late
        // collision or trigger from using missing parts.
        helicopter = nullptr;
        setEnabled(false);
        return;
    }
    gameplay_ = &GameplayData::instance();
    waterLayer_ = platform::Layers::nameToLayer("Water");
    damagedLayer_ = platform::Layers::nameToLayer("PlayerDamaged");

    setRotorSpeed(0.0f);
    // Set directly because setState returns early when the state is unchanged, which would leave
    // the first state out of the trace.
    helicopter->state = HState::OnStart;
    platform::Trace::record("state", {{"name", HState::OnStart}});
    startRoutine(getHorizontalSpeed());
}

void HelicopterManagerScript::onEnable() { platform::Trace::addSampleSource(*this); }

void HelicopterManagerScript::onDisable() { platform::Trace::removeSampleSource(*this); }

void HelicopterManagerScript::update() {
    if (TimerUtil::paused() || !helicopter) return;
    const HState current = helicopter->state;
    const float dt = platform::Time::deltaTime();
    const Vector3 position = thisTransform->position();

    if (current == HState::Takeoff || current == HState::InAir) {
        // A window of 45 degrees either side of upside down, on angles counted from 0 to 360.
        const float roll = thisTransform->eulerAngles().z;
        // The recovery routine would end at once while locked; not starting it saves its frame.
        if (roll > 135.0f && roll < 225.0f && !lockRotation) startRoutine(helicopterRotation());

        // During takeoff only the lift command is written; the turning and horizontal commands
        // stay at the zeros settle left.
        if (current == HState::InAir) {
            const platform::Vector2Variable& stick = *joystick;
            helicopter->xTurnValue = settings.pitchForceMultiplier * calculateTurnValue(stick.value.y);
            helicopter->yTurnValue = engineActive->value ? settings.rudderForceMultiplier * engine->value.x : 0.0f;
            helicopter->zTurnValue = settings.rollForceMultiplier * calculateTurnValue(stick.value.x);
            const bool held = joystickActive->value;
            // With dt as the blend factor the thrust closes about 63% of the gap in one second,
            // and a released stick eases it back to zero the same way. The raw stick is used here,
            // without the dead zone.
            helicopter->xEngineValue =
                math::lerp(helicopter->xEngineValue, held ? stick.value.x * settings.sideForceMultiplier : 0.0f, dt);
            helicopter->zEngineValue =
                math::lerp(helicopter->zEngineValue, held ? stick.value.y * settings.forwardForceMultiplier : 0.0f, dt);
        }

        // The throttle counts whether or not its stick is held: a released stick reads 0.
        helicopter->yEngineValue =
            verticalCommand(engine->value.y, settings.verticalForceMultiplier, position.y, settings.maxAltitude);
        if (current == HState::Takeoff) {
            helicopter->yEngineValue *= takeoffRamp(position.y, gameplay_->lastLandedPosition.y);
        }
    }

    Registry::vehicleCurrentPosition = position;

    if (current == HState::Landed) {
        if (engineActive->value && engine->value.y > 0.0f) {
            // From rest the rotor needs two seconds of raised throttle. The clamp lands on exactly
            // 1, which makes the equality test below reliable; risingStarted keeps later frames
            // from starting a second lift-off.
            setRotorSpeed(std::clamp(rotorSpeed + kRotorRate * dt, 0.0f, 1.0f));
            if (rotorSpeed == 1.0f && !risingStarted) risingStarted = startRoutine(rising());
        } else {
            setRotorSpeed(std::clamp(rotorSpeed - kRotorRate * dt, 0.0f, 1.0f));
        }
    }

    if (helicopterAudio) {
        const bool flying = current == HState::Takeoff || current == HState::InAir;
        helicopterAudio->follow(rotorSpeed, flying ? engine->value.y : 0.0f, dt);
    }
}

// Supplies the altitude that rising waits on, so the change to InAir can come up to one sample
// after the height is really passed. The first wait gives the loop a full interval to measure.
platform::Routine HelicopterManagerScript::getHorizontalSpeed() {
    cachedPosition = thisTransform->position();
    gameplay_->flightSpeed = 0.0f;
    gameplay_->flightAltitude = 0.0f;
    co_await platform::waitSeconds(kSampleSeconds);
    for (;;) {
        const Vector3 position = thisTransform->position();
        gameplay_->flightAltitude = position.y;
        Vector3 travelled = position - cachedPosition;
        travelled.y = 0.0f;
        cachedPosition = position;
        // The distance covered over the ground in one sample, with the fraction cut off: 7.9
        // metres becomes 7.
        gameplay_->flightSpeed = std::trunc(glm::length(travelled));
        co_await platform::waitSeconds(kSampleSeconds);
    }
}

platform::Routine HelicopterManagerScript::rising() {
    // Half a second of rotor sound, half a second with the extra rotors showing, then lift.
    if (helicopterAudio) helicopterAudio->setRotorSound();
    co_await platform::waitSeconds(0.5f);
    if (visualEffcets) visualEffcets->setAdditionalRotors(true);
    co_await platform::waitSeconds(0.5f);
    setState(HState::Takeoff);
    co_await platform::waitUntil(
        [this] { return gameplay_->flightAltitude - gameplay_->lastLandedPosition.y > kRiseAltitude; });
    setState(HState::InAir);
}

platform::Routine HelicopterManagerScript::helicopterRotation() {
    if (lockRotation) co_return;
    // Set before the wait, so update does not start another recovery in the meantime. Only the
    // roll is reset; pitch and heading stay.
    lockRotation = true;
    const Vector3 euler = thisTransform->eulerAngles();
    thisTransform->setEulerAngles({euler.x, euler.y, 0.0f});
    co_await platform::waitSeconds(kRecoveryLockSeconds);
    lockRotation = false;
}

// The position stored here is the zero height for takeoffRamp and for the climb test in rising.
// Clearing risingStarted allows the next lift-off.
void HelicopterManagerScript::settle() {
    gameplay_->lastLandedPosition = thisTransform->position();
    setState(HState::Landed);
    risingStarted = {};
    // The rotor is not stopped here: it winds down on the pad and its sound with it.
    releaseControls();
}

void HelicopterManagerScript::setRotorSpeed(float value) {
    rotorSpeed = value;
    if (visualEffcets) visualEffcets->setRotorSpeed(value);
}

void HelicopterManagerScript::hideAdditionalRotors() {
    if (visualEffcets) visualEffcets->setAdditionalRotors(false);
}

void HelicopterManagerScript::showExplosion() {
    if (visualEffcets) visualEffcets->showExplosion();
}

void HelicopterManagerScript::showSmoke() {
    if (visualEffcets) visualEffcets->showSmoke();
}

// The flight model goes on applying the last commands in every state, and update writes none after
// landing or an explosion, so they must be zeroed here.
void HelicopterManagerScript::releaseControls() {
    helicopter->xTurnValue = helicopter->yTurnValue = helicopter->zTurnValue = 0.0f;
    helicopter->xEngineValue = helicopter->yEngineValue = helicopter->zEngineValue = 0.0f;
}

void HelicopterManagerScript::onCollisionEnter(const platform::Collision& collision) {
    if (!helicopter) return;
    switch (helicopter->state) {
        case HState::OnStart:
            // The drop onto the pad after spawning: whatever the impulse, it settles.
            settle();
            break;
        case HState::Takeoff:
        case HState::InAir:
        {
            const ContactReading reading = readContact(collision, *body_, *thisTransform);
            const Touch touch = judgeContact(reading, settings.durability, helicopter->mass());
            platform::Trace::record("contact", {{"touch", touch},
                                                {"with", collision.gameObject ? collision.gameObject->name() : std::string()},
                                                {"impulse", reading.impulse},
                                                {"normal", reading.normal}});
            switch (touch) {
                case Touch::Landing:
                    settle();
                    hideAdditionalRotors();
                    break;
                case Touch::Crash:
                    setState(HState::Explosion);
                    showExplosion();
                    hideAdditionalRotors();
                    deathReason = DeathReason::BAD_LANDING;
                    doDestroy();
                    break;
                case Touch::Bump:
                    // It flies on: settling here would cut the thrust in mid-air and drop it.
                    break;
            }
            break;
        }
        // Already lost in the air: the first contact ends it, with no look at its strength.
        case HState::Crashing:
            setState(HState::Explosion);
            showSmoke();
            showExplosion();
            deathReason = DeathReason::HIT_CRASH_IN_AIR;
            doDestroy();
            break;
        // Contacts on the pad are not judged, so a parked helicopter takes no damage from them.
        case HState::Landed:
        case HState::Explosion: break;
    }
}

void HelicopterManagerScript::onTriggerEnter(platform::Collider& other) {
    if (!helicopter) return;
    const platform::GameObject& volume = other.gameObject();
    // Contract points, checkpoints and homes carry tags of their own; water and bare volumes kill.
    if (volume.layer() != waterLayer_ && !volume.compareTag("Untagged")) return;
    setState(HState::Explosion);
    showExplosion();
    showSmoke();
    deathReason = DeathReason::WATER_CRASH;
    helicopter->freezeAll();
    doDestroy();
}

// Runs once, however many contacts and triggers report the same wreck. The layer test also covers
// an object already moved to the damaged layer, and a negative layer number means that none was
// found to move it to.
void HelicopterManagerScript::doDestroy() {
    if (destroyed_ || gameObject().layer() == damagedLayer_) return;
    destroyed_ = true;
    helicopter->freezeAll();
    releaseControls();
    if (damagedLayer_ >= 0) setLayerRecursively(transform(), damagedLayer_);
    if (helicopterAudio) helicopterAudio->setCrushSound();
    platform::destroy(&gameObject(), 3.0f);
    // The name must match the operation registered in reflect. The 0.2 seconds must stay below the
    // 3 seconds above, because the call needs this object alive; callers set deathReason before
    // then.
    invoke("afterDestroy", 0.2f);
}

void HelicopterManagerScript::afterDestroy() {
    helicopter->freezeAll();
    platform::Log::info(std::string("helicopter destroyed: ") + std::string(platform::enumName(deathReason)));
    GameManager::instance().doDeathAction(deathReason);
}

void HelicopterManagerScript::setLayerRecursively(platform::Transform& root, int layer) {
    root.gameObject().setLayer(layer);
    for (platform::Transform* child : root.children()) setLayerRecursively(*child, layer);
}

// Sampling is switched on by onEnable, independently of start, so the parts may not have been
// found yet.
void HelicopterManagerScript::addSampleFields(platform::TraceRecord& sample) {
    if (!helicopter) return;
    sample.add("pos", thisTransform->position());
    sample.add("vel", body_->velocity());
    sample.add("rot", thisTransform->eulerAngles());
    sample.add("state", helicopter->state);
    sample.add("rotor", rotorSpeed);
}

}  // namespace Aerolith::Helicopter
