#include "input/FlightPilot.h"

#include <algorithm>
#include <cmath>

#include "input/UIInputData.h"

namespace Aerolith {

using platform::Vector2;
using platform::Vector3;

namespace {

// Position loop: wanted ground speed per metre of distance (1/s). With the velocity loop's 0.4 s
// this is about critically damped: the approach slows into the point without passing it.
constexpr float kPositionGain = 0.6f;
// Velocity loop: thrust asked beyond the wanted velocity per m/s of velocity error. The thrust
// follows the stick with a one-second lag, which this shortens to about 0.4 s.
constexpr float kVelocityGain = 1.5f;
// Altitude loop: wanted climb rate per metre of height error (1/s); the vertical thrust takes
// hold within a few hundredths of a second, so this can be firm.
constexpr float kAltitudeGain = 1.0f;
// A little feedback on the climb rate, against what the inverse thrust law does not know (the
// takeoff ramp's leftover speed, a touch of the ground).
constexpr float kClimbRateGain = 0.5f;
// Rudder: full deflection from this heading error on, in proportion below it.
constexpr float kFullRudderDegrees = 30.0f;
// Nearer than this the bearing swings with every metre of drift: the pilot keeps its heading
// and slides the rest of the way.
constexpr float kTurnDistance = 20.0f;
// Landing: wanted sink rate per metre of height above the ground, between a touchdown rate that
// any skid survives and the pilot's descent limit.
constexpr float kLandingGain = 0.5f;
constexpr float kTouchdownRate = 1.0f;
// Drift allowed while setting down, m/s.
constexpr float kLandingSlide = 3.0f;
// Climb limit: a share of the full-throttle climb, kept off the stop so the altitude loop can
// still push, and an absolute cap for the strongest engines.
constexpr float kClimbShare = 0.8f;
constexpr float kClimbCap = 8.0f;
// The top of the speeds a flight asks for, as a share of the aircraft's top forward speed: the
// rest is the velocity loop's headroom.
constexpr float kCruiseShare = 0.9f;
// Time limits: slack over the straight flight, and fixed margins for the turn and approach and
// for a takeoff from the pad (rotor spin-up, lift-off, climb-out).
constexpr float kTimeSlack = 1.5f;
constexpr float kApproachMargin = 20.0f;
constexpr float kTakeoffMargin = 15.0f;

Vector2 flat(const Vector3& v) { return {v.x, v.z}; }

Vector2 flatDirection(const Vector3& v) {
    const Vector2 h = flat(v);
    const float length = glm::length(h);
    return length < 1e-5f ? Vector2{0.0f, 0.0f} : h / length;
}

// The heading of a flat direction in degrees, clockwise from +z seen from above (the way the
// rudder turns the helicopter with a positive command).
float headingOf(const Vector2& direction) { return glm::degrees(std::atan2(direction.x, direction.y)); }

float wrapDegrees(float degrees) {
    float d = std::fmod(degrees, 360.0f);
    if (d > 180.0f) d -= 360.0f;
    if (d <= -180.0f) d += 360.0f;
    return d;
}

bool flying(HState state) { return state == HState::InAir; }

}  // namespace

float PilotAircraft::fullClimb() const { return gravity * (verticalForceMultiplier - 1.0f / drag); }

float PilotAircraft::throttleFor(float verticalSpeed) const {
    // The steady vertical speed at throttle y is g * (y * multiplier - 1 / drag), so the throttle
    // for a speed is that law turned round; at 0 it is the throttle that exactly hovers.
    return (verticalSpeed / gravity + 1.0f / drag) / verticalForceMultiplier;
}

float FlightPilot::climbRate(const PilotAircraft& aircraft) {
    return std::clamp(kClimbShare * aircraft.fullClimb(), 0.5f, kClimbCap);
}

float FlightPilot::cruiseSpeed(float speed, const PilotAircraft& aircraft) {
    return std::clamp(speed, 0.5f, kCruiseShare * aircraft.forwardSpeed);
}

float FlightPilot::timeLimit(float distance, float rise, float speed, const PilotAircraft& aircraft, bool onGround) {
    const float across = distance / cruiseSpeed(speed, aircraft);
    const float upOrDown = std::fabs(rise) / (rise > 0.0f ? climbRate(aircraft) : kDescentRate);
    return kTimeSlack * std::max(across, upOrDown) + kApproachMargin + (onGround ? kTakeoffMargin : 0.0f);
}

void FlightPilot::flyTo(const Vector3& target, float speed) {
    task_ = Task::FlyTo;
    progress_ = PilotProgress::Working;
    target_ = target;
    speed_ = speed;
    climbingOut_ = false;
}

void FlightPilot::land(const PilotReading& reading) {
    // A point the pilot holds is where the script meant the helicopter to be: it sets down under
    // that, not wherever the approach drifted to within the arrival radius.
    if (task_ != Task::Hold) target_ = reading.position;
    task_ = Task::Land;
    progress_ = PilotProgress::Working;
    climbingOut_ = false;
}

void FlightPilot::stop() {
    task_ = Task::None;
    climbingOut_ = false;
}

PilotSticks FlightPilot::steer(const PilotReading& reading, const PilotAircraft& aircraft) {
    PilotSticks released;
    switch (task_) {
        case Task::None: return released;
        case Task::FlyTo: {
            // A point on the ground can be reached by touching down on it: then it is there, and
            // does not take off again to come back down.
            if (reading.state == HState::Landed && glm::length(target_ - reading.position) < kArrivalRadius) {
                task_ = Task::Hold;
                progress_ = PilotProgress::Arrived;
                return released;
            }
            if (reading.state == HState::Landed || reading.state == HState::Takeoff) {
                // Throttle up and nothing else: the rotor spins up, the helicopter lifts off and
                // the takeoff ramp carries it clear of the pad.
                climbingOut_ = true;
                PilotSticks sticks;
                sticks.throttle = {0.0f, 1.0f};
                sticks.throttleHeld = true;
                return sticks;
            }
            if (!flying(reading.state)) return released;  // still dropping onto the pad, or lost
            const float clearHeight = reading.takeoffHeight + kClimbOut;
            if (climbingOut_ && reading.position.y < clearHeight - 1.0f) {
                // Straight up first: sliding off the pad at skid height catches its edge.
                const Vector3 above{reading.position.x, clearHeight, reading.position.z};
                return hover(reading, aircraft, above, 0.0f, kDescentRate, false);
            }
            climbingOut_ = false;
            const PilotSticks sticks = hover(reading, aircraft, target_, cruiseSpeed(speed_, aircraft), kDescentRate, true);
            if (glm::length(target_ - reading.position) < kArrivalRadius) {
                task_ = Task::Hold;
                progress_ = PilotProgress::Arrived;
            }
            return sticks;
        }
        case Task::Hold:
            if (!flying(reading.state)) return released;
            return hover(reading, aircraft, target_, cruiseSpeed(speed_, aircraft), kDescentRate, false);
        case Task::Land:
            if (reading.state == HState::Landed) {
                task_ = Task::None;
                progress_ = PilotProgress::Landed;
                return released;
            }
            if (reading.state != HState::InAir && reading.state != HState::Takeoff) return released;
            return descend(reading, aircraft);
    }
    return released;
}

PilotSticks FlightPilot::hover(const PilotReading& reading, const PilotAircraft& aircraft, const Vector3& point,
                               float maxSpeed, float maxDescent, bool turnToPoint) const {
    PilotSticks sticks;
    sticks.cyclicHeld = true;
    sticks.throttleHeld = true;  // the rudder counts only while the throttle stick is held

    const Vector3 offset = point - reading.position;
    const float wantedClimb = std::clamp(kAltitudeGain * offset.y, -maxDescent, climbRate(aircraft));
    const float climbCommand = wantedClimb + kClimbRateGain * (wantedClimb - reading.velocity.y);
    sticks.throttle.y = std::clamp(aircraft.throttleFor(climbCommand), -1.0f, 1.0f);

    const Vector2 across = flat(offset);
    const float distance = glm::length(across);
    const float wantedSpeed = std::min(maxSpeed, kPositionGain * distance);
    const Vector2 wanted = distance > 1e-4f ? across * (wantedSpeed / distance) : Vector2{0.0f, 0.0f};
    const Vector2 thrust = wanted + kVelocityGain * (wanted - flat(reading.velocity));

    const Vector2 forward = flatDirection(reading.forward);
    const Vector2 right = flatDirection(reading.right);
    Vector2 cyclic{glm::dot(thrust, right) / aircraft.sideSpeed, glm::dot(thrust, forward) / aircraft.forwardSpeed};
    // Beyond full deflection the whole command shrinks, so the thrust keeps its direction.
    const float largest = std::max(std::fabs(cyclic.x), std::fabs(cyclic.y));
    if (largest > 1.0f) cyclic /= largest;
    sticks.cyclic = cyclic;

    if (turnToPoint && distance > kTurnDistance && glm::length(forward) > 0.0f) {
        const float error = wrapDegrees(headingOf(across) - headingOf(forward));
        sticks.throttle.x = std::clamp(error / kFullRudderDegrees, -1.0f, 1.0f);
    }
    return sticks;
}

PilotSticks FlightPilot::descend(const PilotReading& reading, const PilotAircraft& aircraft) const {
    // Hold the spot across, and sink at a rate that falls with the height left.
    const float height = reading.groundFound ? reading.position.y - reading.groundHeight : 1.0e4f;
    const float sink = std::clamp(kLandingGain * height, kTouchdownRate, kDescentRate);
    const Vector3 below{target_.x, reading.position.y - sink / kAltitudeGain, target_.z};
    return hover(reading, aircraft, below, kLandingSlide, sink, false);
}

PilotControls::PilotControls() {
    const UIInputData& data = UIInputData::instance();
    cyclic_ = data.joysticAxisInput;
    cyclicHeld_ = data.joysticPressedInput;
    throttle_ = data.engineJoystickInput;
    throttleHeld_ = data.engineJoystickActiveInput;
}

PilotControls::~PilotControls() { release(); }

bool PilotControls::write(const PilotSticks& sticks) {
    // The first write after a release takes the sticks as a grab would; after that the pilot
    // keeps them only while no other input grabs them.
    const bool started = !engaged_;
    engaged_ = true;
    const bool cyclicOurs = cyclic_->claim(*this, started, true);
    const bool throttleOurs = throttle_->claim(*this, started, true);
    if (cyclicOurs) {
        cyclic_->value = sticks.cyclic;
        cyclicHeld_->value = sticks.cyclicHeld;
    }
    if (throttleOurs) {
        throttle_->value = sticks.throttle;
        throttleHeld_->value = sticks.throttleHeld;
    }
    return cyclicOurs && throttleOurs;
}

void PilotControls::release() {
    engaged_ = false;
    const auto letGo = [this](platform::Vector2Variable& axis, platform::BoolVariable& held) {
        if (!axis.heldBy(*this)) return;
        axis.value = {0.0f, 0.0f};
        held.value = false;
        axis.claim(*this, false, false);
    };
    if (cyclic_) letGo(*cyclic_, *cyclicHeld_);
    if (throttle_) letGo(*throttle_, *throttleHeld_);
}

}  // namespace Aerolith
