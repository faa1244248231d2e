/*
 * Flies an aeroplane as a rigid body and decides when it is destroyed. Each frame update copies
 * the controls, tracks ground contact and steers the wheel; each physics step fixedUpdate applies
 * a control torque, the wheel torques and one summed force. Contact callbacks judge speed against
 * the limits, either at once or by leaving a pending touch that the next update or fixedUpdate
 * settles. A crash moves the object to the damaged layer, which makes later contacts ignored, and
 * afterDestroy reports the death 0.2 seconds later. Nearly everything relies on the sensors that
 * awake creates last.
 */
#include "plane/PlaneScript.h"

#include <algorithm>
#include <cmath>

#include "game/GameManager.h"
#include "input/InputManager.h"
#include "platform/content/Fields.h"
#include "platform/content/Resources.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "progress/GameplayData.h"
#include "progress/Registry.h"
#include "world/DayTimeModel.h"

namespace Aerolith {

using platform::Vector3;

namespace {
constexpr float kSuspensionDistance = 0.1f;
// A lever below this is written back as 0 by getThrustForce, and the wheels are not driven forward
// until it is exceeded.
constexpr float kThrottleDeadZone = 0.07f;
constexpr float kGroundThrottle = 0.3f;     // below it the engines give no thrust on the ground
constexpr float kGroundedDrift = 0.5f;      // metres of height change that end the grounded state
// Touching water faster than this is a crash with an effect; at or below it the flight ends as
// WATER, without one.
constexpr float kWaterCrashSpeed = 20.0f;
// Both damping factors are multiplied by mass and speed, so the deceleration does not depend on
// the airframe's weight: 10 units of vertical speed give an acceleration of 9.
constexpr float kUpDamping = 0.9f;
constexpr float kSideDamping = 0.7f;
constexpr float kWindScale = 40.0f;
constexpr float kGroundWindDivisor = 50.0f;
const Vector3 kWorldUp{0.0f, 1.0f, 0.0f};

bool isZero(const Vector3& v) { return v.x == 0.0f && v.y == 0.0f && v.z == 0.0f; }
}  // namespace

void PlaneScript::Wheels::reflectRecord(platform::RecordBuilder<Wheels>& b) {
    b.field("rotationWheel", &Wheels::rotationWheel);
    b.field("rotationWheelMultipier", &Wheels::rotationWheelMultipier);
    b.field("wheelRoationMaxAngle", &Wheels::wheelRoationMaxAngle);
    b.field("hasLandingGear", &Wheels::hasLandingGear);
}

void PlaneScript::Controls::reflectRecord(platform::RecordBuilder<Controls>& b) {
    b.field("rudderSensitivity", &Controls::rudderSensitivity);
    b.field("rollSensitivity", &Controls::rollSensitivity);
    b.field("pitchSensitivity", &Controls::pitchSensitivity);
    b.field("rollToRudderConvention", &Controls::rollToRudderConvention);
}

void PlaneScript::DragSettings::reflectRecord(platform::RecordBuilder<DragSettings>& b) {
    b.field("baseDragMultiplier", &DragSettings::baseDragMultiplier);
    b.field("groundDragMultiplier", &DragSettings::groundDragMultiplier);
    b.field("landingGearDragMultiplier", &DragSettings::landingGearDragMultiplier);
    b.field("flapsDragMultiplier", &DragSettings::flapsDragMultiplier);
}

void PlaneScript::LiftSettings::reflectRecord(platform::RecordBuilder<LiftSettings>& b) {
    b.field("flapsLiftParameter", &LiftSettings::flapsLiftParameter);
    b.field("velocityLiftParameter", &LiftSettings::velocityLiftParameter);
    b.field("velocityRangeForLift", &LiftSettings::velocityRangeForLift);
}

void PlaneScript::SpeedSettings::reflectRecord(platform::RecordBuilder<SpeedSettings>& b) {
    b.field("maxVelocity", &SpeedSettings::maxVelocity);
    b.field("maxTerrainSpeed", &SpeedSettings::maxTerrainSpeed);
    b.field("maxRunwaySpeed", &SpeedSettings::maxRunwaySpeed);
    b.field("maxCollisionSpeed", &SpeedSettings::maxCollisionSpeed);
    b.field("maxFallVerticalSpeed", &SpeedSettings::maxFallVerticalSpeed);
}

void PlaneScript::reflect(platform::ClassBuilder<PlaneScript>& b) {
    b.field("wheels", &PlaneScript::wheels);
    b.field("controls", &PlaneScript::controls);
    b.field("destroyEffects", &PlaneScript::destroyEffects);
    b.field("dragSettings", &PlaneScript::dragSettings);
    b.field("liftSettings", &PlaneScript::liftSettings);
    b.field("speedSettings", &PlaneScript::speedSettings);
    b.field("centerOfMass", &PlaneScript::centerOfMass);
    b.field("maxThrust", &PlaneScript::maxThrust);
    b.field("wheelTorqueThrust", &PlaneScript::wheelTorqueThrust);
    b.field("maxHeight", &PlaneScript::maxHeight);
    b.field("brakeForce", &PlaneScript::brakeForce);
    // The name must stay the same as the string given to invoke in onTriggerEnter and doDestroy,
    // which schedule this method by name.
    b.operation("afterDestroy", &PlaneScript::afterDestroy);
}

PlaneScript::PlaneScript() = default;
PlaneScript::~PlaneScript() = default;

float PlaneScript::mass() const { return thisRigidbody ? thisRigidbody->mass : 0.0f; }

float PlaneScript::throttle() const { return InputManager::lift; }

void PlaneScript::awake() {
    // The flag is shared by the class, so a value left by an earlier aeroplane has to be cleared
    // here.
    wingTrails = false;
    thisTransform = &transform();
    thisRigidbody = getComponent<platform::Rigidbody>();
    runwayLayer_ = platform::Layers::nameToLayer("Runway");
    detectorLayer_ = platform::Layers::nameToLayer("PlayerDetector");
    damagedLayer_ = platform::Layers::nameToLayer("PlayerDamaged");
    // Leaving early keeps sensors null. The start, physics and contact methods test that pointer
    // before they touch the body, so it doubles as the sign that setup succeeded.
    if (!thisRigidbody) {
        platform::Log::error("PlaneScript on \"" + name() + "\" needs a Rigidbody beside it; it does nothing");
        setEnabled(false);
        return;
    }
    // The marker's local position is used unconverted, so the marker is expected directly under
    // the aeroplane's root. This has to come before the steering test below, which compares
    // against the centre of mass.
    if (platform::Transform* marker = centerOfMass.get()) thisRigidbody->setCenterOfMass(marker->localPosition());
    setIsGrounded();
    wheels.rotationWheelCollider = nullptr;
    wheels.steerSense = 1.0f;
    if (platform::Transform* steer = wheels.rotationWheel.get()) {
        wheels.rotationWheelCollider = steer->gameObject().getComponentInChildren<platform::WheelCollider>(true);
        // A steering wheel behind the centre of mass along the aeroplane's own z axis is a tail
        // wheel, and its steering angle is reversed.
        if (thisTransform->inverseTransformPoint(steer->position()).z < thisRigidbody->centerOfMass().z)
            wheels.steerSense = -1.0f;
    }
    wheels.wheelColliders.clear();
    gameObject().getComponentsInChildren(wheels.wheelColliders, true);
    for (platform::WheelCollider* wheel : wheels.wheelColliders) {
        wheel->steerAngle = 0.0f;
        wheel->suspensionDistance = kSuspensionDistance;
    }
    isDamaged = false;
    deathReason = DeathReason::UNKOWN;
    sensors = std::make_unique<Sensors>(*thisTransform, *thisRigidbody);
}

void PlaneScript::start() {
    if (sensors) startRoutine(sampleFlight());
}

// The display shows the speed and height of whatever is flown; the helicopters write these every
// half second (metres over the ground in that time, and the height), and an aeroplane does the same.
platform::Routine PlaneScript::sampleFlight() {
    GameplayData& gameplay = GameplayData::instance();
    Vector3 cached = thisTransform->position();
    gameplay.flightSpeed = 0.0f;
    gameplay.flightAltitude = 0.0f;
    for (;;) {
        // Distance is measured per half second and not converted: flying level at 40 metres per
        // second covers 20 metres, so the display value is 20. Height change is left out of the
        // distance, and fractions are cut off rather than rounded.
        co_await platform::waitSeconds(0.5f);
        const Vector3 position = thisTransform->position();
        gameplay.flightAltitude = position.y;
        gameplay.flightSpeed = std::trunc(glm::length(Vector3{position.x - cached.x, 0.0f, position.z - cached.z}));
        cached = position;
    }
}

// Paired with onDisable, so the trace samples this aeroplane only while it is enabled.
void PlaneScript::onEnable() { platform::Trace::addSampleSource(*this); }

void PlaneScript::onDisable() { platform::Trace::removeSampleSource(*this); }

void PlaneScript::setIsGrounded() {
    isGrounded = true;
    lastGroundedHeight = thisTransform ? thisTransform->position().y : 0.0f;
}

// The order matters: drift in height first ends the grounded state, then any wheel still touching
// restores it and moves the reference height along. Rolling up a slope thus stays grounded. With
// no wheel touching and a reference of 12, a height of 12.4 still counts as grounded and 12.6 does
// not.
void PlaneScript::updateGrounded() {
    if (std::fabs(thisTransform->position().y - lastGroundedHeight) > kGroundedDrift) isGrounded = false;
    for (const platform::WheelCollider* wheel : wheels.wheelColliders) {
        if (wheel->isGrounded()) setIsGrounded();
    }
}

void PlaneScript::update() {
    // Settled before the damage test, because settling can itself crash the aeroplane and the rest
    // of the frame must then be skipped.
    if (groundTouch_ != GroundTouch::None) settleGroundTouch();
    if (isDamaged || !sensors) return;
    updateGrounded();
    // Fixed gear holds the shared control down, so steering and the gear's drag multiplier always
    // apply to such an aeroplane.
    if (!wheels.hasLandingGear) InputManager::landingGear = true;
    rollInput = InputManager::roll;
    pitchInput = InputManager::pitch;
    rudderInput = InputManager::rudder;
    Registry::vehicleCurrentPosition = thisTransform->position();
    // Despite its name, this receives the aeroplane's own rotation.
    Registry::cameraRotation = thisTransform->rotation();
    updateWingTrails();
    updateLandingGearSteering();
}

void PlaneScript::updateWingTrails() {
    wingTrails = (std::fabs(rollInput) > 0.5f || std::fabs(pitchInput) > 0.5f) && thisTransform->position().y > 150.0f &&
                 sensors->worldVelocity() > 35.0f;
}

// Steering fades with speed: up to 7 the full angle is available, at 14 half of it, so a maximum
// of 30 degrees gives 15 at full rudder. From 30 upward, or with the rudder centred, the wheel is
// straightened once; the steerAngle test keeps that from repeating every frame.
void PlaneScript::updateLandingGearSteering() {
    if (!InputManager::landingGear) return;
    const float v = sensors->worldVelocity();
    if (v < 30.0f && rudderInput != 0.0f) {
        const float f = v > 7.0f ? 7.0f / v : 1.0f;
        // Right rudder swings the nose right: a nose wheel turns right for it, a tail wheel left.
        rotateFrontWheel(f * wheels.wheelRoationMaxAngle * rudderInput * wheels.steerSense);
    } else if (wheels.rotationWheelCollider && wheels.rotationWheelCollider->steerAngle != 0.0f) {
        rotateFrontWheel(0.0f);
    }
}

void PlaneScript::rotateFrontWheel(float angle) {
    // The visible wheel and its collider are turned separately, and either may be missing. Only y
    // changes on the model, so its other two angles survive.
    if (platform::Transform* steer = wheels.rotationWheel.get()) {
        const Vector3 euler = steer->localEulerAngles();
        steer->setLocalEulerAngles({euler.x, angle, euler.z});
    }
    if (wheels.rotationWheelCollider) wheels.rotationWheelCollider->steerAngle = angle;
}

void PlaneScript::fixedUpdate() {
    if (groundTouch_ != GroundTouch::None) settleGroundTouch();
    if (isDamaged || !sensors) return;
    updatePlaneRotation();
    applyWheelMotorForces();
    const Vector3 force = getThrustForce() + getRelativeUpForce() + getRelativeDownForce() + getRelativeSideForce() +
                          getRelativeBackForce();
    // Outside missions and training there is no level to take weather from, so the wind model is
    // asked with null.
    const Level* level = GameManager::instance().isMissionOrTraining() ? GameManager::instance().getCurrentLevel().get()
                                                                       : nullptr;
    Vector3 wind = DayTimeModel::instance().getWindVector(level) * kWindScale;
    // On the ground the total wind factor falls from 40 to 0.8, so that a parked or rolling
    // aeroplane is barely pushed.
    if (isGrounded) wind /= kGroundWindDivisor;
    // The wind pushes the aircraft; it is not also added as a torque. A force vector taken as a
    // turning moment, the same for every airframe, rolled and pitched a light aircraft in a storm
    // with a third of its control authority about every axis at once, and an airliner not at all.
    const Vector3 total = force + wind;
    if (!isZero(total)) thisRigidbody->addForce(total);
}

Vector3 PlaneScript::controlTorque() {
    const float v = sensors->worldVelocity();
    float P = 0.0f, R = 0.0f, Y = 0.0f;
    // Control authority grows with speed and then levels off. At speed 30 and sensitivities of 1,
    // pitch gets 21000, roll 22000 and rudder 20000. Rudder stops growing at 30, pitch and roll at
    // 50. At 10 or below all three are 0.
    if (v > 10.0f) {
        const float fast = std::clamp(v, 10.0f, 50.0f);
        P = controls.pitchSensitivity * (fast - 9.0f) * 100.0f * 10.0f;
        R = controls.rollSensitivity * (fast - 8.0f) * 100.0f * 10.0f;
        Y = controls.rudderSensitivity * (std::clamp(v, 10.0f, 30.0f) - 10.0f) * 100.0f * 10.0f;
    }
    const Vector3 up = thisTransform->up();
    const Vector3 forward = thisTransform->forward();
    const Vector3 right = thisTransform->right();
    Vector3 torque{0.0f};
    // The pilot's torque starts only at 15, although P is already set above 10; between the two, P
    // serves the automatic nose lowering below. The third term adds yaw in proportion to the bank,
    // scaled by rollToRudderConvention, so a value of 0 there switches the coupling off.
    if (v >= 15.0f) {
        torque = up * (rudderInput * Y) + forward * (rollInput * R) +
                 up * (sensors->rollOrientation() * Y * controls.rollToRudderConvention) + right * (pitchInput * P);
    }
    // A slow aeroplane with the engines back lowers its nose by itself, so that it gathers speed
    // instead of hanging in a stall.
    const float liftFull = liftSettings.velocityRangeForLift.y;
    const float hv = sensors->horizontalVelocity();
    // All conditions must hold: airborne, pitchOrientation still above -0.4, lever under 0.35, and
    // horizontal speed between 1 and twice the full lift speed. With full lift at 40 the upper
    // bound is 80.
    const bool slow = !isGrounded && sensors->pitchOrientation() > -0.4f && hv > 1.0f && hv < 2.0f * liftFull &&
                      throttle() < 0.35f;
    if (slow) {
        // Said once as it begins, not every step it lasts.
        if (!noseDowning_) platform::Log::info("nose downing based on slow engines");
        // The slower the flight, the stronger the push: with full lift at 40, a horizontal speed
        // of 39 gives 0.2 of P, and 79 gives 0.1. Since P is 0 at a speed of 10 or below, nothing
        // is added there.
        torque += right * (P * (2.0f * liftFull / (hv + 1.0f)) * 0.1f);
    }
    noseDowning_ = slow;
    return torque;
}

void PlaneScript::updatePlaneRotation() { thisRigidbody->addTorque(controlTorque()); }

Vector3 PlaneScript::getThrustForce() {
    // Writes to the shared control, not a local copy, so other readers of the lever see exactly 0
    // as well.
    if (InputManager::lift < kThrottleDeadZone) InputManager::lift = 0.0f;
    const float lift = InputManager::lift;
    if (isGrounded && lift < kGroundThrottle) return Vector3{0.0f};
    const float height = sensors->height();
    // Thrust falls with the cube of the excess height: at twice maxHeight an eighth remains. The
    // same law limits speed beyond maxVelocity below.
    const float h = height > maxHeight ? std::pow(maxHeight / height, 3.0f) : 1.0f;
    const float v = sensors->worldVelocity();
    float s = v > speedSettings.maxVelocity ? std::pow(speedSettings.maxVelocity / v, 3.0f) : 1.0f;
    const float halfStart = 0.5f * liftSettings.velocityRangeForLift.x;
    // Thrust builds up during the first part of the take-off roll. With lift starting at 40,
    // halfStart is 20: at rest the factor is 0.05, at speed 9 it is 0.5, and it reaches 1 at 19.
    // The added 1 keeps some thrust at standstill, without which the aeroplane could not start
    // rolling by thrust.
    if (halfStart > v + 1.0f) s = (v + 1.0f) / halfStart;
    thrust.setValue(h * s * lift * static_cast<float>(maxThrust) * 1000.0f);
    return thisTransform->forward() * thrust.value();
}

Vector3 PlaneScript::getRelativeUpForce() const {
    const float m = mass();
    const float vf = sensors->relativeForwardVelocity();
    const float vu = sensors->relativeUpVelocity();
    const platform::Vector2 range = liftSettings.velocityRangeForLift;
    const Vector3 up = thisTransform->up();
    Vector3 lift{0.0f};
    if (vf > range.x) {
        // The direction halfway between the aeroplane's up and the world's up: banked 60 degrees,
        // lift leans only 30. A bank therefore pulls the aeroplane sideways while keeping more
        // height than lift along its own up would.
        const Vector3 sum = up + kWorldUp;
        // Upside down the two cancel: no direction to lift along, so no lift.
        const float length = glm::length(sum);
        if (length > 1e-4f) {
            const Vector3 d = sum / length;
            // A range whose two ends meet lifts fully as soon as lift starts.
            const float span = range.y - range.x;
            // Lift grows linearly across the range: from 20 to 40, a forward speed of 30 gives
            // 0.5.
            const float k = span > 0.0f ? std::clamp((vf - range.x) / span, 0.0f, 1.0f) : 1.0f;
            const float W = m * glm::length(platform::Physics::gravity());
            float c = liftSettings.velocityLiftParameter;
            if (InputManager::flaps == -1.0f) c += liftSettings.flapsLiftParameter;
            const float lever = throttle();
            // The lever shapes lift in two bands. At 0.5 the factor is 0.55, just above it about
            // 1.05, and at full lever 1.1, so lift nearly doubles on crossing the middle.
            const float t = lever * 0.1f + (lever > 0.5f ? 1.0f : 0.5f);
            lift = d * (k * W * c * t);
        }
    }
    // Damps sinking along the aeroplane's own up axis, also below lift speed. A mass of 1000
    // sinking at 5 is pushed up with 4500. getRelativeDownForce is the counterpart for rising,
    // with the same factor.
    if (vu < 0.0f) lift += up * (std::fabs(vu) * m * kUpDamping);
    return lift;
}

Vector3 PlaneScript::getRelativeDownForce() const {
    const float vu = sensors->relativeUpVelocity();
    if (vu > 0.0f) return -thisTransform->up() * (std::fabs(vu) * mass() * kUpDamping);
    return Vector3{0.0f};
}

Vector3 PlaneScript::getRelativeSideForce() const {
    // Opposes sideways slip, so that the flight path follows the nose. The gear and ground
    // multipliers are shared with the forward drag, and both apply when the gear is down on the
    // ground.
    Vector3 side = -thisTransform->right() * (sensors->relativeSideVelocity() * mass() * kSideDamping);
    if (InputManager::landingGear) side *= dragSettings.landingGearDragMultiplier;
    if (isGrounded) side *= dragSettings.groundDragMultiplier;
    return side;
}

// Drag grows with the square of forward speed, and the gear, flap and ground multipliers stack.
// For a mass of 1000 and a base multiplier of 0.01, b is 10 before those, and a speed of 20 gives
// 800 backward. Moving backward or standing still gives none.
Vector3 PlaneScript::getRelativeBackForce() {
    const float vf = sensors->relativeForwardVelocity();
    if (vf <= 0.0f) return Vector3{0.0f};
    float b = dragSettings.baseDragMultiplier * mass();
    if (InputManager::landingGear) b *= dragSettings.landingGearDragMultiplier;
    if (InputManager::flaps == -1.0f) b *= dragSettings.flapsDragMultiplier;
    if (isGrounded) b *= dragSettings.groundDragMultiplier;
    relativeBackDrag.setValue(b);
    return thisTransform->forward() * (relativeBackDrag.value() * vf * vf * -0.2f);
}

// Overwrites all three values on every wheel, so when it is called more than once in a step the
// last call wins.
void PlaneScript::updateWheels(float motorTorque, float brakeTorque, float forwardStiffness) {
    for (platform::WheelCollider* wheel : wheels.wheelColliders) {
        wheel->forwardStiffness = forwardStiffness;
        wheel->brakeTorque = brakeTorque * 0.35f;
        wheel->motorTorque = motorTorque;
    }
}

// Wheels are driven only on the ground and below the speed where lift begins; after that thrust
// alone accelerates the aeroplane. Reverse takes precedence over the lever, and the torque scales
// with mass.
void PlaneScript::applyWheelMotorForces() {
    const float m = mass();
    const float lift = InputManager::lift;
    bool driven = false;
    if (isGrounded && sensors->worldVelocity() < liftSettings.velocityRangeForLift.x) {
        if (InputManager::reverse == 1.0f) {
            updateWheels(-wheelTorqueThrust * m, 0.0f, 1.0f);
            driven = true;
        } else if (lift > kThrottleDeadZone) {
            updateWheels(wheelTorqueThrust * m * lift, 0.0f, 1.0f);
            driven = true;
        }
    }
    // Every wheel receives the same torque, so the front one can answer for all. Once it reads 0
    // the release is not repeated, and the empty test protects the access to it.
    if (!driven && !wheels.wheelColliders.empty() && wheels.wheelColliders.front()->motorTorque != 0.0f)
        updateWheels(0.0f, 0.0f, 0.0f);
    // Comes last so that braking replaces any motor torque set earlier in the step.
    if (InputManager::groundBrake) updateWheels(0.0f, brakeForce * m, 1.0f);
}

// Walks the whole hierarchy with an explicit stack, because each object carries its own layer. The
// root's layer is what the contact handlers and doDestroy test afterwards.
void PlaneScript::moveToDamagedLayer() {
    if (damagedLayer_ < 0) return;
    std::vector<platform::Transform*> stack{thisTransform};
    while (!stack.empty()) {
        platform::Transform* t = stack.back();
        stack.pop_back();
        t->gameObject().setLayer(damagedLayer_);
        for (platform::Transform* child : t->children()) stack.push_back(child);
    }
}

void PlaneScript::crash(DeathReason reason, int effectNumber, const std::string& logLine) {
    platform::Log::info(logLine);
    // Must be set before doDestroy, which writes the reason into the trace.
    deathReason = reason;
    doDestroy(effectNumber);
}

void PlaneScript::onTriggerEnter(platform::Collider& other) {
    if (!sensors || gameObject().layer() == damagedLayer_) return;
    const platform::GameObject& volume = other.gameObject();
    const float v = sensors->worldVelocity();
    if (volume.name() == "WaterCollider") {
        if (v > kWaterCrashSpeed) {
            deathReason = DeathReason::WATER_CRASH;
            doDestroy(0);
        } else {
            // Slow contact with water leaves isDamaged false, so the flight model keeps running
            // until afterDestroy stops the body 0.2 seconds later.
            moveToDamagedLayer();
            deathReason = DeathReason::WATER;
            invoke("afterDestroy", 0.2f);
        }
        return;
    }
    // Wheels and other parts of aeroplanes are not ground, so touching them neither lands nor
    // destroys this one.
    if (volume.compareTag("PlaneWheelCollider") || volume.compareTag("Plane")) return;
    const float vertical = std::fabs(thisRigidbody->velocity().y);
    const bool runway = runwayLayer_ >= 0 && volume.layer() == runwayLayer_;
    if (!isGrounded) {
        if (runway) {
            // The runway is what it came down on, whatever else the same step touched.
            groundTouch_ = GroundTouch::None;
            if (v > speedSettings.maxRunwaySpeed || vertical > speedSettings.maxFallVerticalSpeed)
                crash(DeathReason::BAD_LANDING_RUNWAY, 1, "destroyed because of wheel collision with runway");
        } else if (volume.layer() != detectorLayer_) {
            // Judged once every contact of the step is in: a wheel coming down hard can reach
            // the ground under a runway's slab in the same step as the slab itself.
            const bool hard = v > speedSettings.maxTerrainSpeed || vertical > 1.5f * speedSettings.maxFallVerticalSpeed;
            // A hard touch is not softened by a later gentle one in the same step, and the
            // greatest vertical speed is kept for the log. Terrain allows one and a half times the
            // runway's vertical limit: with a limit of 5, a runway fails above 5 and terrain above
            // 7.5.
            if (groundTouch_ != GroundTouch::Hard) groundTouch_ = hard ? GroundTouch::Hard : GroundTouch::Soft;
            groundTouchVertical_ = std::max(groundTouchVertical_, vertical);
            // Leaves isGrounded unset for now, so that a runway touched later in the same step is
            // still judged as a landing and can discard this pending touch.
            return;
        }
    }
    if (volume.layer() != detectorLayer_) setIsGrounded();
}

// Takes the pending touch and clears it first, so it is handled once, by whichever of update or
// fixedUpdate runs next. A soft touch just grounds the aeroplane.
void PlaneScript::settleGroundTouch() {
    const GroundTouch touch = groundTouch_;
    groundTouch_ = GroundTouch::None;
    const float vertical = groundTouchVertical_;
    groundTouchVertical_ = 0.0f;
    if (touch == GroundTouch::None || gameObject().layer() == damagedLayer_) return;
    if (touch == GroundTouch::Hard)
        crash(DeathReason::BAD_LANDING, 1, "destroyed because of wheel collision with other object " + std::to_string(vertical));
    setIsGrounded();
}

void PlaneScript::onCollisionEnter(const platform::Collision& collision) {
    if (!sensors || gameObject().layer() == damagedLayer_) return;
    const platform::Collider* own = collision.thisCollider;
    // Only colliders tagged as the aeroplane's body are judged here; a collision of any other part
    // merely grounds it.
    if (own && own->gameObject().compareTag("PlaneCollider")) {
        // The body's velocity has already been turned by the impact when this is told: judge the
        // speed it hit with, else a head-on hit that stops it dead would read as a gentle one.
        const Vector3 before = -collision.relativeVelocity +
                               (collision.rigidbody ? collision.rigidbody->velocity() : Vector3{0.0f});
        // Uses the higher of the present speed and the speed before impact, and below it the more
        // downward of the two vertical speeds, so neither reading can hide a hard hit.
        const float v = std::max(sensors->worldVelocity(), glm::length(before));
        const float vertical = std::min(thisRigidbody->velocity().y, before.y);
        const bool sinking = vertical < -speedSettings.maxFallVerticalSpeed;
        const std::string line = "destroyed because of plane collision with other object";
        // The limit in the air is 70 percent of that on the ground: with maxCollisionSpeed 20, a
        // hit above 14 destroys a flying aeroplane, while a grounded one survives up to 20.
        // Sinking faster than the fall limit is fatal in both cases.
        if ((v > 0.7f * speedSettings.maxCollisionSpeed || sinking) && !isGrounded)
            crash(DeathReason::HIT_CRASH_IN_AIR, 1, line);
        else if ((v > speedSettings.maxCollisionSpeed || sinking) && isGrounded)
            crash(DeathReason::HIT_CRASH_ON_GROUND, 1, line);
    }
    // Has to follow the judging, which still needs to know whether the aeroplane was in the air
    // when it hit.
    setIsGrounded();
}

void PlaneScript::doDestroy(int effectNumber) {
    // The damaged layer marks a destruction already under way, so a second contact cannot spawn
    // another effect.
    if (gameObject().layer() == damagedLayer_) return;
    // An effect number outside the list, or an empty entry, only skips the effect; the destruction
    // goes on.
    if (effectNumber >= 0 && static_cast<size_t>(effectNumber) < destroyEffects.size()) {
        if (const platform::Prefab* effect = destroyEffects[static_cast<size_t>(effectNumber)].get()) {
            if (platform::GameObject* made = platform::instantiate(*effect, thisTransform->position(),
                                                                   platform::Quaternion{1.0f, 0.0f, 0.0f, 0.0f})) {
                made->setActive(true);
            }
        }
    }
    moveToDamagedLayer();
    // Stops controls and forces at once, while the body itself keeps moving until afterDestroy
    // freezes it.
    isDamaged = true;
    platform::Trace::record("plane", {{"event", "crash"}, {"reason", deathReason}, {"pos", thisTransform->position()}});
    invoke("afterDestroy", 0.2f);
}

void PlaneScript::afterDestroy() {
    // Guards against more than one scheduled call, so the game manager hears of one death per
    // aeroplane.
    if (deathReported_) return;
    deathReported_ = true;
    isDamaged = true;
    if (thisRigidbody) {
        thisRigidbody->setVelocity(Vector3{0.0f});
        thisRigidbody->setAngularVelocity(Vector3{0.0f});
        thisRigidbody->setConstraints(platform::FreezeAll);
    }
    platform::Log::info(std::string("aeroplane destroyed: ") + std::string(platform::enumName(deathReason)));
    GameManager::instance().doDeathAction(deathReason);
}

void PlaneScript::addSampleFields(platform::TraceRecord& sample) {
    // Sensors exist only when a Rigidbody was found, so this one test also covers the body used
    // below.
    if (!sensors) return;
    sample.add("pos", thisTransform->position());
    sample.add("vel", thisRigidbody->velocity());
    sample.add("rot", thisTransform->eulerAngles());
    sample.add("grounded", isGrounded);
    sample.add("thrust", thrust.value());
}

}  // namespace Aerolith
