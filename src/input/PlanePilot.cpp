#include "input/PlanePilot.h"

#include <algorithm>
#include <cmath>

namespace Aerolith {

using platform::Vector3;

namespace {
constexpr float kDeg = 57.29578f;
constexpr float kMaxBank = 30.0f;
constexpr float kLowBank = 10.0f;         // below 40 m over the ground
constexpr float kBankGain = 1.5f;         // wanted roll rate (deg/s) per degree of bank error
constexpr float kMaxRollRate = 30.0f;     // deg/s
constexpr float kHeadingGain = 1.0f;      // degrees of bank per degree of heading error
constexpr float kPathGain = 0.6f;         // wanted pitch rate (deg/s) per degree of path error
constexpr float kHeightGain = 0.25f;      // wanted climb (m/s) per metre of height error
constexpr float kMaxPathDegrees = 9.0f;   // climb and descent angle
constexpr float kMaxPitchRate = 8.0f;     // deg/s
constexpr float kMinAirThrottle = 0.55f;  // below half lift halves
constexpr float kFlareHeight = 8.0f;
constexpr float kFlareSink = 1.0f;
constexpr float kLookAhead = 800.0f;      // along the centre line, for the final's heading
constexpr float kStoppedSpeed = 1.5f;

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

Vector3 level(const Vector3& v) { return {v.x, 0.0f, v.z}; }
}  // namespace

float PlaneFigures::rollRateAt(float speed) const {
    return rollRate * (std::clamp(speed, 10.0f, 50.0f) - 8.0f) / 42.0f;
}

float PlaneFigures::pitchRateAt(float speed) const {
    return pitchRate * (std::clamp(speed, 10.0f, 50.0f) - 9.0f) / 41.0f;
}

float PlanePilot::turnRadius(float speed) { return speed * speed / (9.81f * std::tan(kMaxBank / kDeg)); }

float PlanePilot::arrivalRadius(float speed) { return std::max(80.0f, 3.0f * speed); }

float PlanePilot::cruiseSpeed(float asked, const PlaneFigures& figures) {
    return clampf(asked, 1.4f * figures.liftFull, std::max(1.4f * figures.liftFull, 0.9f * figures.maxVelocity));
}

float PlanePilot::approachSpeed(const PlaneFigures& figures) { return figures.liftFull; }

float PlanePilot::headingOf(const Vector3& direction) { return std::atan2(direction.x, direction.z) * kDeg; }

float PlanePilot::wrapDegrees(float degrees) {
    float d = std::fmod(degrees + 180.0f, 360.0f);
    if (d < 0.0f) d += 360.0f;
    return d - 180.0f;
}

float PlanePilot::bankOf(const PlaneReading& reading) { return std::asin(clampf(-reading.right.y, -1.0f, 1.0f)) * kDeg; }

float PlanePilot::pitchOf(const PlaneReading& reading) {
    return std::asin(clampf(reading.forward.y, -1.0f, 1.0f)) * kDeg;
}

void PlanePilot::flyTo(const Vector3& target, float speed, const PlaneReading& reading) {
    engaged_ = true;
    landing_ = false;
    progress_ = PlaneProgress::Working;
    target_ = target;
    speed_ = speed;
    extending_ = false;
    if (reading.grounded) {
        phase_ = Phase::TakeoffRoll;
        runwayHeading_ = headingOf(level(reading.forward));
        takeoffHeight_ = reading.position.y;
    } else {
        phase_ = Phase::Cruise;
    }
}

void PlanePilot::land(const RunwayLine& runway, const PlaneReading& reading) {
    engaged_ = true;
    landing_ = true;
    progress_ = PlaneProgress::Working;
    runway_ = runway;
    extending_ = false;
    runway_.direction = glm::normalize(level(runway.direction));
    // Touching down a little past the near end leaves the rest to stop on.
    threshold_ = runway_.centre - runway_.direction * (0.5f * runway_.length - std::min(200.0f, 0.15f * runway_.length));
    target_ = threshold_;
    runwayHeading_ = headingOf(runway_.direction);
    const Vector3 offset = level(reading.position - threshold_);
    const float along = -glm::dot(offset, runway_.direction);  // distance before the threshold
    const float across = std::fabs(glm::dot(offset, Vector3{runway_.direction.z, 0.0f, -runway_.direction.x}));
    const float headingError = std::fabs(wrapDegrees(runwayHeading_ - headingOf(level(reading.velocity))));
    // Already lined up some way out: straight down the final.
    phase_ = (along > kFinalLength * 0.8f && along < 3.0f * kTurnInLength && across < 400.0f && headingError < 30.0f)
                 ? Phase::Final
                 : Phase::ToTurnIn;
    if (reading.grounded) phase_ = Phase::Rollout;
}

// A point inside the turning circle cannot be flown to: fly on until it can, then turn.
float PlanePilot::reachable(float wanted, float distance, float heading, float speed) {
    const float radius = turnRadius(std::max(speed, 1.0f));
    const float off = std::fabs(wrapDegrees(wanted - heading));
    if (!extending_ && off > 60.0f && distance < 2.0f * radius) extending_ = true;
    if (extending_ && distance > 2.6f * radius) extending_ = false;
    return extending_ ? heading : wanted;
}

float PlanePilot::glideHeight(const Vector3& position) const {
    const float along = -glm::dot(level(position - threshold_), runway_.direction);
    return runway_.centre.y + std::tan(kGlideSlopeDegrees / kDeg) * std::max(0.0f, along);
}

PlaneControls PlanePilot::fly(const PlaneReading& reading, const PlaneFigures& figures, float headingWanted,
                              float heightWanted, float speedWanted, float maxBank) {
    PlaneControls c;
    const float v = glm::length(reading.velocity);
    const float heading = headingOf(level(reading.forward));
    const float bankWanted = clampf(kHeadingGain * wrapDegrees(headingWanted - heading), -maxBank, maxBank);
    const float bank = bankOf(reading);
    const float rateWanted = clampf(kBankGain * (bankWanted - bank), -kMaxRollRate, kMaxRollRate);
    const float rollMax = std::max(1e-3f, figures.rollRateAt(v) * kDeg);
    c.roll = -clampf(rateWanted / rollMax, -1.0f, 1.0f);

    const float climbLimit = std::sin(kMaxPathDegrees / kDeg) * std::max(v, 1.0f);
    const float climbWanted = clampf(kHeightGain * (heightWanted - reading.position.y), -climbLimit, climbLimit);
    const float pathWanted = std::asin(clampf(climbWanted / std::max(v, 1.0f), -0.5f, 0.5f)) * kDeg;
    const float path = std::asin(clampf(reading.velocity.y / std::max(v, 1.0f), -1.0f, 1.0f)) * kDeg;
    // Banked, a part of the pitch turns the aeroplane instead: the path loop asks that much more.
    const float pitchRateWanted = clampf(kPathGain * (pathWanted - path), -kMaxPitchRate, kMaxPitchRate);
    const float pitchMax = std::max(1e-3f, figures.pitchRateAt(v) * kDeg);
    c.pitch = -clampf(pitchRateWanted / pitchMax, -1.0f, 1.0f);

    c.lift = clampf(0.75f + 0.08f * (speedWanted - v), kMinAirThrottle, 1.0f);
    // Too slow: all the thrust there is, whatever the speed asked.
    if (v < 1.1f * figures.liftFull) c.lift = 1.0f;
    c.landingGear = !figures.hasLandingGear;
    return c;
}

PlaneControls PlanePilot::steer(const PlaneReading& reading, const PlaneFigures& figures, float /*dt*/) {
    PlaneControls c;
    if (!engaged_) return c;
    const float v = glm::length(reading.velocity);
    const float ground = reading.groundFound ? reading.groundHeight : reading.position.y - 1000.0f;
    const float over = reading.position.y - ground;
    const float heading = headingOf(level(reading.forward));
    const float cruise = cruiseSpeed(speed_, figures);
    auto groundSteer = [&](PlaneControls& k) {
        k.rudder = clampf(0.08f * wrapDegrees(runwayHeading_ - heading), -1.0f, 1.0f);
        // Wings level and the nose on the ground.
        const float bank = bankOf(reading);
        k.roll = clampf(bank / 10.0f, -1.0f, 1.0f);
        k.pitch = clampf(pitchOf(reading) / 5.0f, -1.0f, 1.0f);
    };

    switch (phase_) {
        case Phase::TakeoffRoll:
            groundSteer(c);
            c.lift = 1.0f;
            c.flaps = -1.0f;
            c.landingGear = true;
            if (!reading.grounded && reading.position.y - takeoffHeight_ > 3.0f) phase_ = Phase::ClimbOut;
            return c;
        case Phase::ClimbOut: {
            c = fly(reading, figures, runwayHeading_, takeoffHeight_ + kClimbOut + 100.0f, cruise, 5.0f);
            c.lift = 1.0f;
            c.flaps = over < kClimbOut ? -1.0f : 0.0f;
            c.landingGear = over < 30.0f || !figures.hasLandingGear;
            if (over > kClimbOut && v > 1.1f * figures.liftFull) phase_ = landing_ ? Phase::ToTurnIn : Phase::Cruise;
            return c;
        }
        case Phase::Cruise:
        case Phase::Loiter: {
            const Vector3 to = level(target_ - reading.position);
            const float distance = glm::length(to);
            float wanted = headingOf(to);
            if (phase_ == Phase::Loiter) {
                // Round the point: tangent on the circle, leaning in when outside it.
                const float radius = arrivalRadius(cruise) * 1.5f;
                wanted += clampf(90.0f - (distance - radius) * 0.3f, 0.0f, 150.0f);
            }
            if (phase_ == Phase::Cruise) wanted = reachable(wanted, distance, heading, v);
            c = fly(reading, figures, wanted, target_.y, cruise, over < 40.0f ? kLowBank : kMaxBank);
            if (phase_ == Phase::Cruise && distance < arrivalRadius(v) && std::fabs(target_.y - reading.position.y) < 25.0f) {
                phase_ = Phase::Loiter;
                progress_ = PlaneProgress::Arrived;
            }
            return c;
        }
        case Phase::ToTurnIn: {
            // Slowed down for the way in already, gear and flaps out: the turns are tighter. The
            // turn-in point is far enough out that the turn onto the line is over before the
            // final begins.
            const float wayIn = approachSpeed(figures) * 1.1f;
            const Vector3 turnIn = threshold_ - runway_.direction * (kTurnInLength + 3.0f * turnRadius(wayIn));
            const float height = glideHeight(turnIn);
            const Vector3 to = level(turnIn - reading.position);
            c = fly(reading, figures, reachable(headingOf(to), glm::length(to), heading, v), height, wayIn, kMaxBank);
            c.landingGear = true;
            c.flaps = -1.0f;
            c.lift = clampf(0.6f + 0.1f * (wayIn - v), 0.52f, 1.0f);
            if (glm::length(to) < std::max(300.0f, 0.5f * turnRadius(wayIn))) phase_ = Phase::Final;
            return c;
        }
        case Phase::Final: {
            const Vector3 offset = level(reading.position - threshold_);
            const float along = glm::dot(offset, runway_.direction);  // negative before the threshold
            const float across = glm::dot(offset, Vector3{runway_.direction.z, 0.0f, -runway_.direction.x});
            // Aiming further along the line than a turn takes, so that it rolls out on it
            // instead of swinging across.
            const float lookAhead = std::max(kLookAhead, 1.5f * turnRadius(std::max(v, 1.0f)));
            const Vector3 aim = threshold_ + runway_.direction * (along + lookAhead);
            // Off the line it stays up at the height of the way in until it is back on it.
            float height = glideHeight(reading.position);
            if (std::fabs(across) > 150.0f) height = std::max(height, glideHeight(threshold_ - runway_.direction * kFinalLength));
            // Not lined up by the last few hundred metres: round again.
            if (along > -400.0f && (std::fabs(across) > 40.0f || reading.position.y > height + 30.0f)) {
                phase_ = Phase::ToTurnIn;
                return fly(reading, figures, runwayHeading_, glideHeight(threshold_ - runway_.direction * kTurnInLength),
                           cruise, kMaxBank);
            }
            const bool close = along > -kFinalLength * 1.2f;
            c = fly(reading, figures, headingOf(level(aim - reading.position)), height, approachSpeed(figures),
                    close ? 15.0f : kMaxBank);
            c.landingGear = true;
            c.flaps = -1.0f;
            c.lift = clampf(0.6f + 0.1f * (approachSpeed(figures) - v), 0.52f, 1.0f);
            if (reading.position.y - runway_.centre.y < kFlareHeight && along > -600.0f) phase_ = Phase::Flare;
            if (reading.grounded && along > -600.0f) phase_ = Phase::Rollout;
            return c;
        }
        case Phase::Flare: {
            const Vector3 offset = level(reading.position - threshold_);
            const float along = glm::dot(offset, runway_.direction);
            const Vector3 aim = threshold_ + runway_.direction * (along + std::max(kLookAhead, 1.5f * turnRadius(std::max(v, 1.0f))));
            // Sink at a fixed rate whatever the height: the wanted height is always just below.
            c = fly(reading, figures, headingOf(level(aim - reading.position)),
                    reading.position.y - kFlareSink / kHeightGain, approachSpeed(figures), 5.0f);
            c.landingGear = true;
            c.flaps = -1.0f;
            c.lift = clampf(0.6f + 0.1f * (approachSpeed(figures) - v), 0.52f, 1.0f);
            if (reading.grounded) phase_ = Phase::Rollout;
            return c;
        }
        case Phase::Rollout:
            groundSteer(c);
            c.lift = 0.0f;
            c.flaps = 0.0f;
            c.landingGear = true;
            c.groundBrake = true;
            if (v < kStoppedSpeed) {
                phase_ = Phase::Stopped;
                progress_ = PlaneProgress::Landed;
            }
            return c;
        case Phase::Stopped:
            c.lift = 0.0f;
            c.groundBrake = true;
            return c;
    }
    return c;
}

}  // namespace Aerolith
