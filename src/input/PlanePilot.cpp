#include "input/PlanePilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <cstdio>
#include <cstdlib>

namespace Aerolith {

using platform::Vector3;

namespace {
constexpr float kDeg = 57.29578f;
constexpr float kMaxBank = 50.0f;
constexpr float kLowBank = 10.0f;         // below 40 m over the ground
constexpr float kBankGain = 1.5f;         // wanted roll rate (deg/s) per degree of bank error
constexpr float kMaxRollRate = 30.0f;     // deg/s
constexpr float kHeadingGain = 2.0f;      // degrees of bank per degree of heading error
constexpr float kPathGain = 0.6f;         // wanted pitch rate (deg/s) per degree of path error
constexpr float kHeightGain = 0.35f;      // wanted climb (m/s) per metre of height error
constexpr float kMaxPathDegrees = 18.0f;  // climb and descent angle
constexpr float kMaxPitchRate = 16.0f;
constexpr float kPitchAuthority = 2.0f;    // deg/s
constexpr float kMinAirThrottle = 0.55f;  // below half lift halves
constexpr float kFlareHeight = 8.0f;
constexpr float kFlareSink = 1.0f;
// The steepest path down a final: with the flaps out the drag holds the speed on it, but no
// steeper than sinks this fast at the approach speed, which a flare still takes out.
constexpr float kSteepGlide = 6.0f;
constexpr float kSteepSink = 4.0f;
// The most bank on a final, and how far out it is to be lined up and on its path.
constexpr float kFinalBank = 30.0f;
constexpr float kSettled = 500.0f;
constexpr float kLookAhead = 800.0f;      // along the centre line, for the final's heading
constexpr float kStoppedSpeed = 1.5f;
constexpr float kTaxiSpeed = 8.0f;
constexpr float kTaxiGateHeight = 20.0f;  // a point this low over the ground is taxied to
constexpr float kTaxiReach = 3000.0f;
// A ring is flown at straight from within this many degrees of its axis.
constexpr float kRingApproach = 50.0f;
// Crossing a ring's plane further off than this is a miss: it comes round for another go.
constexpr float kRingReach = 60.0f;
// Within this distance of a ring the flaps come out for the turn onto it.
constexpr float kFlapsReach = 500.0f;
// and only for a sharp turn onto it: on a gentle course the clean wing is steadier.
constexpr float kFlapsTurn = 35.0f;
// The steepest bank along a ring's line, where the rudder turns the aeroplane.
constexpr float kLineBank = 30.0f;
constexpr float kDriftLead = 1.5f;  // seconds
// The steepest climb a line to a ring is laid for (rise over run).
constexpr float kLineClimb = 0.12f;

float clampf(float v, float lo, float hi) { return std::min(std::max(v, lo), hi); }

Vector3 level(const Vector3& v) { return {v.x, 0.0f, v.z}; }

// Where it goes, not where the nose points: in a crosswind the two part.
float trackOf(const PlaneReading& reading) {
    const Vector3 flat = level(reading.velocity);
    if (reading.grounded || glm::length(flat) < 5.0f) return PlanePilot::headingOf(level(reading.forward));
    return PlanePilot::headingOf(flat);
}
}  // namespace

float PlaneFigures::rollRateAt(float speed) const {
    return rollRate * (std::clamp(speed, 10.0f, 50.0f) - 8.0f) / 42.0f;
}

float PlaneFigures::yawRateAt(float speed) const { return yawRate * (std::clamp(speed, 10.0f, 30.0f) - 10.0f) / 20.0f; }

float PlaneFigures::pitchRateAt(float speed) const {
    return pitchRate * (std::clamp(speed, 10.0f, 50.0f) - 9.0f) / 41.0f;
}

float PlanePilot::turnRadius(float speed) { return speed * speed / (9.81f * std::tan(kMaxBank / kDeg)); }

float PlanePilot::arrivalRadius(float speed) { return std::max(80.0f, 3.0f * speed); }

float PlanePilot::cruiseSpeed(float asked, const PlaneFigures& figures) {
    return clampf(asked, 1.2f * figures.liftFull, std::max(1.2f * figures.liftFull, 0.9f * figures.maxVelocity));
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

void PlanePilot::flyTo(const Vector3& target, float speed, const PlaneReading& reading, const Vector3& through,
                       const RunwayLine* runway, const RingCourse* course) {
    engaged_ = true;
    landing_ = false;
    progress_ = PlaneProgress::Working;
    target_ = target;
    speed_ = speed;
    extending_ = false;
    wasBefore_ = false;
    ringFlaps_ = false;
    Vector3 way = level(through);
    if (glm::length(way) < 1e-3f) way = level(target - reading.position);
    if (glm::length(way) < 1e-3f) way = level(reading.forward);
    line_ = glm::length(way) > 1e-6f ? glm::normalize(way) : platform::math::forward;
    ring_ = glm::length(level(through)) > 1e-3f;
    axis_ = ring_ ? glm::normalize(level(through)) : line_;
    // A ring is passed either way through: the way that goes from here to it, or a point on the
    // ground would count as passed before it is reached.
    if (ring_ && glm::dot(line_, level(target - reading.position)) < 0.0f) line_ = -line_;
    alongAxis_ = false;
    hasCourse_ = ring_ && course != nullptr;
    if (hasCourse_) course_ = *course;
    // A line is planned through every ring: a random chain's ring faces the ways its spawn point
    // is come to, so it is met as squarely as a laid-out course's, with no ring after it known.
    onLine_ = hasCourse_;
    ringLine_ = RingLine{};
    onRunway_ = runway != nullptr;
    if (runway) takeoffRunway_ = *runway;
    if (reading.grounded) {
        takeoffHeight_ = reading.position.y;
        const float low = target.y - (reading.groundFound ? reading.groundHeight : reading.position.y);
        const float far = glm::length(level(target - reading.position));
        const float rolling = glm::length(level(reading.velocity));
        Vector3 runwayAxis{0.0f};
        if (onRunway_) {
            runwayAxis = glm::normalize(level(takeoffRunway_.direction));
            if (glm::dot(runwayAxis, level(target - reading.position)) < 0.0f) runwayAxis = -runwayAxis;
        }
        // A ring standing on the runway ahead is taken in the take-off roll, on the centre line,
        // not taxied to: a level that puts one there gives seconds, not minutes, to reach it.
        bool onTheRoll = false;
        if (onRunway_) {
            const Vector3 fromMiddle = level(target - takeoffRunway_.centre);
            const float across = std::fabs(glm::dot(fromMiddle, Vector3{runwayAxis.z, 0.0f, -runwayAxis.x}));
            const float along = std::fabs(glm::dot(fromMiddle, runwayAxis));
            onTheRoll = across < 8.0f && along < 0.5f * takeoffRunway_.length + 300.0f;
        }
        if (low < kTaxiGateHeight && far < kTaxiReach && !onTheRoll) {
            // A point down on the ground ahead: taxied to, as onto a runway from the apron.
            phase_ = Phase::Taxi;
            wasBefore_ = true;
        } else if (onTheRoll) {
            runwayHeading_ = headingOf(runwayAxis);
            // Already rolling down it (the last ring was on the runway too): on with the roll.
            const bool lined = std::fabs(wrapDegrees(runwayHeading_ - headingOf(level(reading.forward)))) < 10.0f;
            phase_ = lined && rolling > 2.0f * kTaxiSpeed ? Phase::TakeoffRoll : Phase::LineUp;
        } else if (onRunway_ && rolling > 2.0f * kTaxiSpeed) {
            // Rolling fast already: no stopping to line up, the take-off goes on the way it goes.
            const float forward = headingOf(level(reading.forward));
            const float axisHeading = headingOf(glm::normalize(level(takeoffRunway_.direction)));
            runwayHeading_ = std::fabs(wrapDegrees(axisHeading - forward)) < 90.0f ? axisHeading : wrapDegrees(axisHeading + 180.0f);
            phase_ = Phase::TakeoffRoll;
        } else if (onRunway_) {
            // Whichever way has the more runway ahead of it.
            Vector3 axis = glm::normalize(level(takeoffRunway_.direction));
            if (glm::dot(axis, level(takeoffRunway_.centre - reading.position)) < 0.0f) axis = -axis;
            runwayHeading_ = headingOf(axis);
            phase_ = Phase::LineUp;
        } else {
            phase_ = Phase::TakeoffRoll;
            runwayHeading_ = headingOf(level(reading.forward));
        }
    } else {
        phase_ = Phase::Cruise;
    }
}

float PlanePilot::bankLimit(float over) {
    return kLowBank + (kMaxBank - kLowBank) * clampf((over - 12.0f) / 18.0f, 0.0f, 1.0f);
}

float PlanePilot::radiusAt(float speed, float bank) const {
    const float tanBank = std::tan(clampf(std::fabs(bank), 3.0f, 60.0f) / kDeg);
    return speed * speed / (9.81f * tanBank * turnEfficiency_);
}

PlaneControls PlanePilot::taxi(const PlaneReading& reading, float headingWanted, float speedWanted) {
    PlaneControls c;
    const float v = glm::length(level(reading.velocity));
    const float heading = headingOf(level(reading.forward));
    const float error = wrapDegrees(headingWanted - heading);
    c.rudder = clampf(0.05f * error, -1.0f, 1.0f);
    c.roll = clampf(bankOf(reading) / 10.0f, -1.0f, 1.0f);
    c.pitch = clampf(pitchOf(reading) / 5.0f, -1.0f, 1.0f);
    // The wheel motor alone moves it below the engines' ground throttle; slower in a turn.
    const float wanted = speedWanted * clampf(1.2f - std::fabs(error) / 60.0f, 0.35f, 1.0f);
    c.lift = clampf(0.12f + 0.08f * (wanted - v), 0.08f, 0.28f);
    c.groundBrake = v > wanted + 2.0f;
    c.flaps = 0.0f;
    c.landingGear = true;
    return c;
}

Vector3 PlanePilot::crossingWay(const Vector3& from, const Vector3& ring, const Vector3* after, const Vector3& axis) {
    Vector3 in = level(ring - from);
    in = glm::length(in) > 1e-3f ? glm::normalize(in) : platform::math::forward;
    Vector3 way = in;
    if (after) {
        Vector3 on = level(*after - ring);
        if (glm::length(on) > 1e-3f) {
            const Vector3 sum = in + glm::normalize(on);
            // A course that doubles back has no halfway: the way in stands.
            if (glm::length(sum) > 0.2f) way = glm::normalize(sum);
        }
    }
    Vector3 flat = level(axis);
    if (glm::length(flat) < 1e-3f) return way;
    flat = glm::normalize(flat);
    if (glm::dot(flat, way) < 0.0f) flat = -flat;
    // Come at from far round its side, it is flown straight through edge-on, along the slab: a
    // line held to a metre or two passes, and a swing round onto its face would cost a long loop.
    if (std::fabs(wrapDegrees(headingOf(in) - headingOf(glm::dot(flat, in) < 0.0f ? -flat : flat))) > kRingSlant) return in;
    const float off = wrapDegrees(headingOf(way) - headingOf(flat));
    if (std::fabs(off) <= kRingSlant) return way;
    const float h = (headingOf(flat) + (off > 0.0f ? kRingSlant : -kRingSlant)) / kDeg;
    return Vector3{std::sin(h), 0.0f, std::cos(h)};
}

bool PlanePilot::throughRing(float across, float up, const RingCourse& ring, float body) {
    return std::fabs(across) < ring.halfWidth + body && std::fabs(up) < ring.halfHeight + body;
}

namespace {
// A cubic from a to b leaving along m0 and arriving along m1 (horizontal), at t in 0..1.
Vector3 hermite(const Vector3& a, const Vector3& m0, const Vector3& b, const Vector3& m1, float t) {
    const float t2 = t * t, t3 = t2 * t;
    return a * (2.0f * t3 - 3.0f * t2 + 1.0f) + m0 * (t3 - 2.0f * t2 + t) + b * (-2.0f * t3 + 3.0f * t2) + m1 * (t3 - t2);
}
}  // namespace

void RingLine::build(const Vector3& from, const Vector3& leaving, const Vector3& ring, const Vector3& crossing,
                     const Vector3* after) {
    const Vector3 a = level(from);
    const Vector3 b = level(ring);
    const float span = std::max(glm::length(b - a), 1.0f);
    // Tangents as long as the leg: the curve leaves and meets at the ways asked without a loop.
    const Vector3 m0 = level(leaving) * span;
    const Vector3 m1 = level(crossing) * span;
    for (int i = 0; i < kSamples; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(kSamples - 1);
        Vector3 p = hermite(a, m0, b, m1, t);
        p.y = from.y + (ring.y - from.y) * t;
        points_[i] = p;
    }
    const Vector3 flat = after ? level(*after - ring) : Vector3{0.0f};
    if (glm::length(flat) > 1.0f) {
        // Met the way a steady turn would meet it: the chord turned on past by as much as the
        // crossing is turned back from it.
        const float chord = glm::length(flat);
        const float h = (2.0f * PlanePilot::headingOf(flat) - PlanePilot::headingOf(level(crossing))) / 57.29578f;
        const Vector3 onward{std::sin(h), 0.0f, std::cos(h)};
        const Vector3 c = level(*after);
        for (int i = 0; i < kBeyond - 2; ++i) {
            const float t = static_cast<float>(i + 1) / static_cast<float>(kBeyond - 2);
            Vector3 p = hermite(b, level(crossing) * chord, c, onward * chord, t);
            p.y = ring.y + (after->y - ring.y) * t;
            points_[kSamples + i] = p;
        }
        for (int i = 0; i < 2; ++i) {
            Vector3 p = c + onward * (150.0f * static_cast<float>(i + 1));
            p.y = after->y;
            points_[kSamples + kBeyond - 2 + i] = p;
        }
    } else {
        for (int i = 0; i < kBeyond; ++i) {
            Vector3 p = b + level(crossing) * (60.0f * static_cast<float>(i + 1));
            p.y = ring.y;
            points_[kSamples + i] = p;
        }
    }
    count_ = kSamples + kBeyond;
    distance_[0] = 0.0f;
    for (int i = 1; i < count_; ++i) distance_[i] = distance_[i - 1] + glm::length(level(points_[i] - points_[i - 1]));
    nearest_ = 0;
}

float RingLine::headingAt(int segment) const {
    const int i = std::clamp(segment, 0, count_ - 2);
    return PlanePilot::headingOf(level(points_[i + 1] - points_[i]));
}

RingLine::Fix RingLine::track(const Vector3& position, float ahead, float heightAhead) {
    Fix fix;
    if (count_ < 2) return fix;
    // The nearest segment from a little behind the last one on: the line is short enough to
    // look along all of it, and never far back, where a line that bends round could come near.
    float best = std::numeric_limits<float>::infinity();
    int found = nearest_;
    float foundU = 0.0f;
    const Vector3 p = level(position);
    for (int i = std::max(0, nearest_ - 2); i <= count_ - 2; ++i) {
        const Vector3 a = level(points_[i]);
        const Vector3 d = level(points_[i + 1]) - a;
        const float len2 = std::max(glm::dot(d, d), 1e-6f);
        const float u = clampf(glm::dot(p - a, d) / len2, 0.0f, 1.0f);
        const float gap = glm::length(p - (a + d * u));
        if (gap < best) {
            best = gap;
            found = i;
            foundU = u;
        }
    }
    nearest_ = found;
    const Vector3 a = level(points_[found]);
    const Vector3 d = level(points_[found + 1]) - a;
    const float len = std::max(glm::length(d), 1e-3f);
    const Vector3 dir = d / len;
    fix.along = distance_[found] + foundU * len;
    fix.across = glm::dot(p - a, Vector3{dir.z, 0.0f, -dir.x});
    fix.heading = PlanePilot::headingOf(dir);
    // The turn and the height a little on, where the aeroplane will be once its bank follows.
    const float up = std::min(fix.along + heightAhead, distance_[count_ - 1]);
    int k = found;
    while (k < count_ - 2 && distance_[k + 1] < up) ++k;
    const float w = clampf((up - distance_[k]) / std::max(distance_[k + 1] - distance_[k], 1e-3f), 0.0f, 1.0f);
    fix.height = points_[k].y + (points_[k + 1].y - points_[k].y) * w;
    const float on = std::min(fix.along + ahead, distance_[count_ - 1]);
    int j = found;
    while (j < count_ - 2 && distance_[j + 1] < on) ++j;
    const int before = std::max(j - 1, 0);
    const int after = std::min(j + 1, count_ - 2);
    const float run = std::max(0.5f * (distance_[after + 1] + distance_[after]) - 0.5f * (distance_[before + 1] + distance_[before]), 1.0f);
    fix.curvature = after > before ? PlanePilot::wrapDegrees(headingAt(after) - headingAt(before)) / run : 0.0f;
    return fix;
}

// Along a ring's planned line: the turn the line makes just ahead, flown at the bank that
// gives it, with the drift off the line and the heading against it taken out on top; its
// height is the line's a couple of seconds on, so that a climb to a higher ring starts early.
PlaneControls PlanePilot::followLine(const PlaneReading& reading, const PlaneFigures& figures, float over) {
    const float v = std::max(glm::length(reading.velocity), 1.0f);
    const float heading = trackOf(reading);
    const float cruiseV = cruiseSpeed(speed_, figures);
    const float maxBank = bankLimit(over);
    const Vector3 offset = level(reading.position - target_);
    // Through the ring's own plane, crossed slantwise or square: where it is crossed is what the
    // trigger judges. Only a ring flown edge-on is judged across the line instead.
    Vector3 face = glm::dot(axis_, line_) >= 0.0f ? axis_ : -axis_;
    if (std::fabs(wrapDegrees(headingOf(face) - headingOf(line_))) > kRingSlant + 10.0f) face = line_;
    const Vector3 side{face.z, 0.0f, -face.x};
    const float along = glm::dot(offset, face);
    if (along < 0.0f) wasBefore_ = true;
    if (along >= 0.0f && wasBefore_) {
        if (throughRing(glm::dot(offset, side), reading.position.y - target_.y, course_)) {
            phase_ = Phase::Loiter;
            progress_ = PlaneProgress::Arrived;
            return fly(reading, figures, headingOf(line_), target_.y, cruiseV, maxBank);
        }
        // Missed: round again, the ordinary way.
        onLine_ = false;
        wasBefore_ = false;
        return cruiseAlong(reading, figures, over);
    }
    // A slow-rolling airframe is late into every bank: it looks further on and closes the line
    // more gently, or it swings across it ever wider.
    const float lag = clampf(25.0f / std::max(figures.rollRateAt(v) * kDeg, 1.0f), 0.3f, 4.0f);
    const RingLine::Fix fix = ringLine_.track(reading.position, v * (0.8f + 0.7f * lag), 2.0f * v);
    const float reach = v * (2.2f + 1.2f * lag);
    // Where it will be across the line a moment on: the track follows the nose a second or so
    // late, so the drift is taken out before it shows as distance.
    const float drift = v * std::sin(wrapDegrees(heading - fix.heading) / kDeg);
    const float headingWanted = fix.heading - std::atan2(fix.across + kDriftLead * drift, reach) * kDeg;
    const float rate = fix.curvature * v + (0.7f / (1.0f + 0.8f * lag)) * wrapDegrees(headingWanted - heading);  // deg/s
    const float bank = std::atan(v * (rate / kDeg) / (9.81f * std::max(turnEfficiency_, 0.3f))) * kDeg;
    // Far off the line (blown wide, or a line it could not turn onto), the ordinary way in.
    if (std::fabs(fix.across) > std::max(3.0f * radiusAt(v, maxBank), 250.0f)) onLine_ = false;
    const float height = fix.height;
    // Lift stops growing at full-lift speed, so a clean wing banked sinks and turns slowly; the
    // flaps' lift holds the height and tightens the turn. Out for the whole of a short leg, or
    // wherever the line turns hard.
    if ((std::fabs(bank) > 15.0f || ringLine_.length() < kFlapsReach + 300.0f) &&
        glm::length(level(target_ - reading.position)) < kFlapsReach)
        ringFlaps_ = true;
    // The turn is mostly the rudder's: a steep bank in this airframe costs height and turns
    // little, while the nose yawed round at a modest bank keeps the lift under it. The bank
    // gives its own share of yaw; the rudder the rest.
    const float yawFull = figures.yawRateAt(v);
    float rudder = 0.0f;
    float banked = bank;
    if (yawFull > 1e-3f) {
        banked = clampf(bank, -kLineBank, kLineBank);
        const float fromBank = std::sin(bankOf(reading) / kDeg) * figures.bankYaw * yawFull;
        rudder = clampf((rate / kDeg - fromBank) / yawFull, -1.0f, 1.0f);
    }
    PlaneControls c = flyBanked(reading, figures, banked, height, cruiseV, maxBank);
    c.rudder = rudder;
    if (ringFlaps_ && over < 400.0f) c.flaps = -1.0f;
    return c;
}

// Towards the point. A ring met within kRingApproach of its axis is flown along the axis: onto
// the line through it, joined at an angle that shrinks as it nears, so that the turn onto it
// starts about one turn radius out (the radius flown at this speed and bank) and the last of the
// offset is gone before the ring. Met from further round (a ring is a box as wide as it is tall
// and a few metres thick, so it is passed from any side), and for a bare point, it is flown
// straight at, on past it first when it lies inside the turn.
PlaneControls PlanePilot::cruiseAlong(const PlaneReading& reading, const PlaneFigures& figures, float over) {
    const float v = std::max(glm::length(reading.velocity), 1.0f);
    const float heading = trackOf(reading);
    const float cruiseV = cruiseSpeed(speed_, figures);
    const float maxBank = bankLimit(over);
    const float radius = radiusAt(v, maxBank);
    const Vector3 to = level(target_ - reading.position);
    const float distance = glm::length(to);
    const float bearing = headingOf(to);
    if (onLine_ && !ringLine_.built() && target_.y - reading.position.y > kLineClimb * distance + 20.0f) {
        // Too far below the ring to climb to it on the way: round in a climbing turn first,
        // flaps out, until the climb left fits the way there.
        PlaneControls c = fly(reading, figures, heading + 25.0f, target_.y, cruiseV, std::min(maxBank, 30.0f));
        c.lift = 1.0f;
        if (over < 400.0f) c.flaps = -1.0f;
        return c;
    }
    if (onLine_ && !ringLine_.built()) {
        // The line is laid from where the cruise begins, leaving the way the aeroplane goes.
        Vector3 leaving = level(reading.velocity);
        if (glm::length(leaving) < 5.0f) leaving = level(reading.forward);
        leaving = glm::normalize(leaving);
        const Vector3 crossing = crossingWay(reading.position, target_, course_.hasAfter ? &course_.after : nullptr, axis_);
        // A ring too near for the turn onto it is come at the ordinary way. One well round to
        // the side or behind is turned towards first, and the line laid once the turn left to
        // make is one a line can bend through.
        const float turn = std::fabs(wrapDegrees(headingOf(crossing) - headingOf(leaving)));
        const float toRing = std::fabs(wrapDegrees(bearing - headingOf(leaving)));
        if (distance < 1.5f * radius && turn > 60.0f) {
            onLine_ = false;
        } else if ((turn > 90.0f || toRing > 60.0f) && distance > 2.5f * radius) {
            PlaneControls c = fly(reading, figures, bearing, target_.y, cruiseV, maxBank);
            if (std::fabs(wrapDegrees(bearing - heading)) > 30.0f && over < 400.0f) c.flaps = -1.0f;
            return c;
        } else if (turn > 90.0f || toRing > 100.0f) {
            onLine_ = false;
        } else {
            ringLine_.build(reading.position, leaving, target_, crossing, course_.hasAfter ? &course_.after : nullptr);
            line_ = crossing;
        }
    }
    if (onLine_) return followLine(reading, figures, over);
    if (ring_) {
        const float approach = std::fabs(wrapDegrees(bearing - headingOf(axis_)));
        const float approachBack = std::fabs(wrapDegrees(bearing - headingOf(-axis_)));
        const Vector3 axis = approach <= approachBack ? axis_ : -axis_;
        const float off = std::min(approach, approachBack);
        // Decided while there is room to line up; close in the choice stands.
        if (distance > std::max(radius, 200.0f)) {
            alongAxis_ = alongAxis_ ? off < kRingApproach + 10.0f : off < kRingApproach;
            if (alongAxis_) line_ = axis;
        }
    }
    // The way it is passed is the way it is come at, fixed once it is near.
    if (!alongAxis_ && distance > std::max(2.0f * radius, 300.0f)) line_ = glm::normalize(to);
    const Vector3 side{line_.z, 0.0f, -line_.x};  // the line's right
    const Vector3 offset = -to;
    const float along = glm::dot(offset, line_);  // negative before the point
    const float across = glm::dot(offset, side);
    const float lineHeading = headingOf(line_);
    if (along < 0.0f) wasBefore_ = true;
    // Crossing the plane through the point across the line, near it: there. Whether a ring was
    // flown through the ring itself tells.
    const bool near = ring_ ? std::fabs(across) < kRingReach && std::fabs(reading.position.y - target_.y) < kRingReach
                            : std::fabs(across) < std::max(arrivalRadius(v), 0.6f * radius);
    if (along >= 0.0f && wasBefore_ && near) {
        phase_ = Phase::Loiter;
        progress_ = PlaneProgress::Arrived;
        return fly(reading, figures, lineHeading, target_.y, cruiseV, maxBank);
    }
    if (along >= 0.0f) wasBefore_ = false;
    float wanted = bearing;
    if (alongAxis_) {
        const float lead = clampf(0.5f * std::fabs(along), 60.0f, std::max(radius, 60.0f));
        // Where it will be across the line a moment on, so that it does not swing past.
        const float acrossRate = glm::dot(level(reading.velocity), side);
        // A slow-rolling airframe takes longer to stop a drift across: it looks further ahead.
        const float ahead = clampf(1.5f + 25.0f / std::max(figures.rollRateAt(v) * kDeg, 1.0f), 1.5f, 6.0f);
        const float intercept = std::atan2(across + ahead * acrossRate, lead) * kDeg;
        wanted = lineHeading - clampf(intercept, -75.0f, 75.0f);
    }
    // A point inside the circle it would turn on cannot be flown through: on straight until it
    // lies outside, then the turn.
    const float turnSide = wrapDegrees(bearing - heading) >= 0.0f ? 1.0f : -1.0f;
    const float h = heading / kDeg;
    const Vector3 right{std::cos(h), 0.0f, -std::sin(h)};
    const Vector3 centre = level(reading.position) + right * (turnSide * radius);
    const float fromCentre = glm::length(level(target_) - centre);
    if (!extending_ && fromCentre < radius && std::fabs(wrapDegrees(bearing - heading)) > 20.0f) extending_ = true;
    if (extending_ && fromCentre > 1.25f * radius) extending_ = false;
    if (extending_) wanted = heading;
    // Threading rings, the flaps stay out: their lift holds the height in a steep turn that
    // the clean wing loses, and the slower pace tightens the turns.
    if (ring_ && distance < kFlapsReach && std::fabs(wrapDegrees(wanted - heading)) > kFlapsTurn) ringFlaps_ = true;
    const bool threading = ringFlaps_ && over < 400.0f;
    PlaneControls c = fly(reading, figures, wanted, target_.y, cruiseV, maxBank);
    if (threading) c.flaps = -1.0f;
    return c;
}

void PlanePilot::land(const RunwayLine& runway, const PlaneReading& reading) {
    engaged_ = true;
    landing_ = true;
    progress_ = PlaneProgress::Working;
    runway_ = runway;
    extending_ = false;
    runway_.direction = glm::normalize(level(runway.direction));
    // Touching down a little past the near end leaves the rest to stop on; on a short strip
    // as near the end as can be aimed at.
    threshold_ = runway_.centre - runway_.direction * (0.5f * runway_.length - std::min(200.0f, (runway_.length < 1000.0f ? 0.07f : 0.15f) * runway_.length));
    target_ = threshold_;
    runwayHeading_ = headingOf(runway_.direction);
    phase_ = Phase::ToTurnIn;
    glide_ = kGlideSlopeDegrees;
    if (canJoin(reading)) joinFinal(reading, true);
    if (reading.grounded) phase_ = Phase::Rollout;
}

// Whether the centre line can be joined from here and the runway still be met lined up and on a
// path no steeper than the flaps hold: room ahead for the turn onto it, for the offset and for
// the height, with some straight final left over.
bool PlanePilot::canJoin(const PlaneReading& reading) const {
    const Vector3 offset = level(reading.position - threshold_);
    const float along = -glm::dot(offset, runway_.direction);  // distance before the threshold
    const float across = std::fabs(glm::dot(offset, Vector3{runway_.direction.z, 0.0f, -runway_.direction.x}));
    const float off = std::fabs(wrapDegrees(runwayHeading_ - trackOf(reading)));
    if (off > 100.0f || along < kSettled) return false;
    const float radius = radiusAt(std::max(glm::length(reading.velocity), 1.0f), kFinalBank);
    const float turn = radius * std::sin(std::min(off, 90.0f) / kDeg) + radius * (1.0f - std::cos(std::min(off, 90.0f) / kDeg));
    const float height = reading.position.y - runway_.centre.y;
    const float down = height / std::tan((steepest() + 1.0f) / kDeg);
    return along > std::max(turn + 1.2f * across + kSettled, down + 200.0f);
}

float PlanePilot::steepest() const {
    return clampf(std::asin(clampf(kSteepSink / std::max(liftFull_, 1.0f), 0.0f, 1.0f)) * kDeg, kGlideSlopeDegrees, kSteepGlide);
}

// Onto the final: the path down is the usual one, or steeper (up to what the flaps hold) when it
// is joined high and close, so that no height is left over to lose at the end.
void PlanePilot::joinFinal(const PlaneReading& reading, bool direct) {
    const float along = -glm::dot(level(reading.position - threshold_), runway_.direction);
    const float height = reading.position.y - runway_.centre.y;
    glide_ = direct ? clampf(std::atan2(height, std::max(along - 200.0f, 1.0f)) * kDeg, kGlideSlopeDegrees, steepest())
                    : kGlideSlopeDegrees;
    direct_ = direct;
    holdHeight_ = reading.position.y;
    onPath_ = false;
    phase_ = Phase::Final;
}

// A point inside the turning circle cannot be flown to: fly on until it can, then turn.
float PlanePilot::reachable(float wanted, float distance, float heading, float speed) {
    const float radius = radiusAt(std::max(speed, 1.0f), kMaxBank);
    const float off = std::fabs(wrapDegrees(wanted - heading));
    if (!extending_ && off > 60.0f && distance < 2.0f * radius) extending_ = true;
    if (extending_ && distance > 2.6f * radius) extending_ = false;
    return extending_ ? heading : wanted;
}

float PlanePilot::glideHeight(const Vector3& position) const {
    const float along = -glm::dot(level(position - threshold_), runway_.direction);
    return runway_.centre.y + std::tan(glide_ / kDeg) * std::max(0.0f, along);
}

PlaneControls PlanePilot::fly(const PlaneReading& reading, const PlaneFigures& figures, float headingWanted,
                              float heightWanted, float speedWanted, float maxBank) {
    return flyBanked(reading, figures, kHeadingGain * wrapDegrees(headingWanted - trackOf(reading)), heightWanted,
                     speedWanted, maxBank);
}

PlaneControls PlanePilot::flyBanked(const PlaneReading& reading, const PlaneFigures& figures, float bankAsked,
                                    float heightWanted, float speedWanted, float maxBank) {
    PlaneControls c;
    const float v = glm::length(reading.velocity);
    // A short steep climb is traded from the speed, as long as there is speed to spare.
    const float spare = clampf((v - 1.1f * figures.liftFull) / (0.2f * figures.liftFull), 0.0f, 1.0f);
    const float climbLimit = std::sin((4.0f + (kMaxPathDegrees - 4.0f) * spare) / kDeg) * std::max(v, 1.0f);
    const float sinkLimit = std::sin(kMaxPathDegrees / kDeg) * std::max(v, 1.0f);
    const float climbWanted = clampf(kHeightGain * (heightWanted - reading.position.y), -sinkLimit, climbLimit);
    const float pathWanted = std::asin(clampf(climbWanted / std::max(v, 1.0f), -0.5f, 0.5f)) * kDeg;
    const float path = std::asin(clampf(reading.velocity.y / std::max(v, 1.0f), -1.0f, 1.0f)) * kDeg;
    // Sinking away in a steep bank the elevator only tightens the turn: the wings come level
    // first, and the turn is taken up again once the path is back.
    const float sinking = std::max(heightWanted > reading.position.y ? -path : 0.0f, 0.5f * (pathWanted - path));
    const float bankRoom = maxBank * clampf(1.0f - (sinking - 3.0f) / 8.0f, 0.3f, 1.0f);
    const float bankWanted = clampf(bankAsked, -bankRoom, bankRoom);
    const float bank = bankOf(reading);
    const float rateWanted = clampf(kBankGain * (bankWanted - bank), -kMaxRollRate, kMaxRollRate);
    const float rollMax = std::max(1e-3f, figures.rollRateAt(v) * kDeg);
    c.roll = -clampf(rateWanted / rollMax, -1.0f, 1.0f);

    // Banked, lift holds up less of the weight: the nose comes up by that much more.
    const float bankNow = std::fabs(bank);
    const float turning = (1.0f / std::cos(std::min(bankNow, 60.0f) / kDeg) - 1.0f) * 6.0f;
    const float pitchRateWanted = clampf(kPathGain * (pathWanted - path) + turning, -kMaxPitchRate, kMaxPitchRate);
    const float pitchMax = std::max(1e-3f, figures.pitchRateAt(v) * kDeg);
    // The airframe's damping eats much of the elevator: the rate it reaches is well below the
    // torque's steady figure, so the loop asks for more.
    c.pitch = -clampf(kPitchAuthority * pitchRateWanted / pitchMax, -1.0f, 1.0f);

    c.lift = clampf(0.75f + 0.08f * (speedWanted - v) + 0.4f * (1.0f / std::cos(std::min(bankNow, 60.0f) / kDeg) - 1.0f),
                    kMinAirThrottle, 1.0f);
    // Too slow: all the thrust there is, whatever the speed asked.
    if (v < 1.1f * figures.liftFull) c.lift = 1.0f;
    c.landingGear = !figures.hasLandingGear;
    return c;
}

void PlanePilot::learnTurn(const PlaneReading& reading, const PlaneFigures& figures, float dt) {
    const Vector3 flat = level(reading.velocity);
    const float v = glm::length(reading.velocity);
    const float track = headingOf(flat);
    const bool had = hadTrack_;
    const float rate = had && dt > 0.0f ? wrapDegrees(track - lastTrack_) / kDeg / dt : 0.0f;
    lastTrack_ = track;
    hadTrack_ = glm::length(flat) > 1.0f;
    const float bank = bankOf(reading);
    const float rollRate = std::fabs(bank - lastBank_) / std::max(dt, 1e-3f);
    lastBank_ = bank;
    // Only a steady bank tells: rolling in or out, the track lags behind.
    if (!had || reading.grounded || std::fabs(bank) < 15.0f || rollRate > 3.0f || v < figures.liftFull || dt <= 0.0f) return;
    const float level = 9.81f * std::tan(bank / kDeg) / v;
    const float seen = clampf(rate / level, 0.5f, 1.3f);
    const float k = std::min(1.0f, dt / 8.0f);
    turnEfficiency_ += (seen - turnEfficiency_) * k;
}

PlaneControls PlanePilot::steer(const PlaneReading& reading, const PlaneFigures& figures, float dt) {
    PlaneControls c;
    if (!engaged_) return c;
    const float v = glm::length(reading.velocity);
    const float ground = reading.groundFound ? reading.groundHeight : reading.position.y - 1000.0f;
    const float over = reading.position.y - ground;
    const float heading = headingOf(level(reading.forward));
    const float cruise = cruiseSpeed(speed_, figures);
    learnTurn(reading, figures, dt);
    liftFull_ = figures.liftFull;

    auto groundSteer = [&](PlaneControls& k) {
        k.rudder = clampf(0.08f * wrapDegrees(runwayHeading_ - heading), -1.0f, 1.0f);
        // Wings level and the nose on the ground.
        const float bank = bankOf(reading);
        k.roll = clampf(bank / 10.0f, -1.0f, 1.0f);
        k.pitch = clampf(pitchOf(reading) / 5.0f, -1.0f, 1.0f);
    };

    switch (phase_) {
        case Phase::Taxi: {
            const Vector3 to = level(target_ - reading.position);
            const float along = glm::dot(level(reading.position - target_), line_);
            c = taxi(reading, headingOf(to), kTaxiSpeed);
            if (along >= 0.0f) {
                progress_ = PlaneProgress::Arrived;
                // Held there, still rolling, until the next task.
                c.lift = 0.0f;
                c.groundBrake = v > 3.0f;
            }
            return c;
        }
        case Phase::LineUp: {
            c = taxi(reading, runwayHeading_, kTaxiSpeed * 0.75f);
            if (std::fabs(wrapDegrees(runwayHeading_ - heading)) < 4.0f) phase_ = Phase::TakeoffRoll;
            return c;
        }
        case Phase::TakeoffRoll: {
            groundSteer(c);
            if (onRunway_) {
                // Back onto the centre line as it rolls: aimed at a point on it ahead.
                const Vector3 axis = glm::normalize(level(takeoffRunway_.direction)) *
                                     (std::fabs(wrapDegrees(headingOf(level(takeoffRunway_.direction)) - runwayHeading_)) < 90.0f ? 1.0f : -1.0f);
                const float along = glm::dot(level(reading.position - takeoffRunway_.centre), axis);
                const Vector3 aim = level(takeoffRunway_.centre) + axis * (along + 120.0f + 2.0f * v);
                const float wanted = headingOf(aim - level(reading.position));
                c.rudder = clampf(0.08f * wrapDegrees(wanted - heading), -1.0f, 1.0f);
            }
            c.lift = 1.0f;
            c.flaps = -1.0f;
            c.landingGear = true;
            if (!reading.grounded && reading.position.y - takeoffHeight_ > 3.0f) phase_ = Phase::ClimbOut;
            return c;
        }
        case Phase::ClimbOut: {
            // A point low on the climb-out ahead is flown through at its height, not overflown.
            const Vector3 offset = level(reading.position - target_);
            const float along = glm::dot(offset, line_);
            const bool ahead = !landing_ && std::fabs(wrapDegrees(headingOf(line_) - runwayHeading_)) < 20.0f &&
                               std::fabs(glm::dot(offset, Vector3{line_.z, 0.0f, -line_.x})) < 60.0f && along < 0.0f;
            const float climbTo = takeoffHeight_ + kClimbOut + 100.0f;
            c = fly(reading, figures, runwayHeading_, ahead ? std::min(climbTo, std::max(target_.y, takeoffHeight_ + 15.0f)) : climbTo,
                    cruise, 5.0f);
            c.lift = 1.0f;
            c.flaps = over < kClimbOut ? -1.0f : 0.0f;
            c.landingGear = over < 30.0f || !figures.hasLandingGear;
            if (!landing_) {
                if (along < 0.0f) wasBefore_ = true;
                if (along >= 0.0f && wasBefore_ && progress_ == PlaneProgress::Working) {
                    progress_ = PlaneProgress::Arrived;
                    phase_ = Phase::Loiter;
                    return c;
                }
            }
            if ((over > kClimbOut || (ahead && over > 15.0f)) && v > 1.1f * figures.liftFull)
                phase_ = landing_ ? Phase::ToTurnIn : Phase::Cruise;
            return c;
        }
        case Phase::Cruise:
            return cruiseAlong(reading, figures, over);
        case Phase::Loiter: {
            // On along the line for a while, then round the point.
            const Vector3 to = level(target_ - reading.position);
            const float distance = glm::length(to);
            const float radius = std::max(radiusAt(std::max(v, 1.0f), bankLimit(over)), 150.0f);
            float wanted = headingOf(line_);
            if (distance > 2.0f * radius) wanted = headingOf(to) + clampf(90.0f - (distance - radius) * 0.3f, 0.0f, 150.0f);
            return fly(reading, figures, wanted, target_.y, cruise, bankLimit(over));
        }
        case Phase::ToTurnIn: {
            // Slowed down for the last of the way in, gear and flaps out: the turns are tighter.
            // The turn-in point is far enough out that the turn onto the line is over before
            // the final begins.
            if (canJoin(reading)) {
                joinFinal(reading, true);
                return steer(reading, figures, 0.0f);
            }
            const float wayIn = approachSpeed(figures) * 1.1f;
            const Vector3 turnIn = threshold_ - runway_.direction * (kTurnInLength + 3.0f * turnRadius(wayIn));
            glide_ = kGlideSlopeDegrees;
            const float height = glideHeight(turnIn);
            const Vector3 to = level(turnIn - reading.position);
            // Far out it comes at a cruise pace (the clock runs for the stars), slowing down
            // and dressing for the final only over the last stretch.
            const float farOff = clampf((glm::length(to) - 1200.0f) / 1500.0f, 0.0f, 1.0f);
            const float pace = wayIn + (std::max(cruise, wayIn) - wayIn) * farOff;
            c = fly(reading, figures, reachable(headingOf(to), glm::length(to), heading, v), height, pace, kMaxBank);
            c.landingGear = farOff < 1.0f;
            c.flaps = farOff < 1.0f ? -1.0f : 0.0f;
            if (farOff <= 0.0f) c.lift = clampf(0.6f + 0.1f * (wayIn - v), 0.52f, 1.0f);
            if (glm::length(to) < std::max(300.0f, 0.5f * turnRadius(wayIn))) joinFinal(reading, false);
            return c;
        }
        case Phase::Final: {
            const Vector3 offset = level(reading.position - threshold_);
            const float along = glm::dot(offset, runway_.direction);  // negative before the threshold
            const float across = glm::dot(offset, Vector3{runway_.direction.z, 0.0f, -runway_.direction.x});
            const float above = reading.position.y - runway_.centre.y;
            float headingWanted = runwayHeading_;
            float height = glideHeight(reading.position);
            float bankMost = kMaxBank;
            bool goRound = false;
            if (direct_) {
                // Onto the line at an angle that shrinks as it nears, judged by where it will be
                // across it a moment on, so that it rolls out on the line instead of swinging
                // across.
                const Vector3 side{runway_.direction.z, 0.0f, -runway_.direction.x};
                const float acrossRate = glm::dot(level(reading.velocity), side);
                const float radius = radiusAt(std::max(v, 1.0f), kFinalBank);
                const float lead = clampf(0.3f * std::fabs(along), 100.0f, std::max(radius, 100.0f));
                const float ahead = clampf(1.5f + 25.0f / std::max(figures.rollRateAt(v) * kDeg, 1.0f), 1.5f, 6.0f);
                const float intercept = clampf(std::atan2(across + ahead * acrossRate, lead) * kDeg, -60.0f, 60.0f);
                headingWanted = runwayHeading_ - intercept;
                // Still turning onto the line it holds its height: a descending aeroplane is
                // let bank less, and the turn would swing it far across. Once lined up (or out of
                // room to wait) it goes down one straight path from where it is.
                if (!onPath_) {
                    const float turning = std::fabs(wrapDegrees(runwayHeading_ - trackOf(reading)));
                    const bool room = -along > above / std::tan((steepest() + 2.0f) / kDeg) + 200.0f;
                    if (room && (std::fabs(across) > 120.0f || turning > 25.0f)) {
                        height = std::max(height, holdHeight_);
                    } else {
                        onPath_ = true;
                        glide_ = clampf(std::atan2(above, std::max(-along - 100.0f, 1.0f)) * kDeg, kGlideSlopeDegrees, steepest() + 2.0f);
                        height = glideHeight(reading.position);
                    }
                }
                bankMost = kFinalBank;
                // Not lined up by the last few hundred metres, or too high to get down.
                const bool wide = std::fabs(across) > 25.0f + 0.1f * std::max(-along, 0.0f);
                const bool high = above > 25.0f + std::max(-along, 0.0f) * std::tan((steepest() + 2.0f) / kDeg);
                goRound = along > -350.0f && (wide || high);
                // Near the ground never down faster than a flare takes out, however far above
                // the path: the rest is a go-round.
                const float pathSink = std::max(v, 1.0f) * std::sin(glide_ / kDeg);
                const float sinkMost = std::max(clampf(0.1f * above, 2.5f, kSteepSink + 1.0f), pathSink + 1.0f);
                if (above < 60.0f) height = std::max(height, reading.position.y - sinkMost / kHeightGain);
            } else {
                // From the turn-in point, lined up or nearly: aimed further along the line than a
                // turn takes, so that it rolls out on it instead of swinging across; off the line
                // it stays up at the height of the way in until it is back on it.
                const float lookAhead = std::max(kLookAhead, 1.5f * turnRadius(std::max(v, 1.0f)));
                const Vector3 aim = threshold_ + runway_.direction * (along + lookAhead);
                headingWanted = headingOf(level(aim - reading.position));
                if (std::fabs(across) > 150.0f) height = std::max(height, glideHeight(threshold_ - runway_.direction * kFinalLength));
                goRound = along > -400.0f && (std::fabs(across) > 40.0f || reading.position.y > height + 30.0f);
                if (along > -kFinalLength * 1.2f) bankMost = 15.0f;
            }
            if (goRound) {
                phase_ = Phase::ToTurnIn;
                return fly(reading, figures, runwayHeading_, glideHeight(threshold_ - runway_.direction * kTurnInLength),
                           cruise, kMaxBank);
            }
            // The far part of the final is flown faster, settling to the approach speed by the
            // last kilometre, where the flare wants it.
            const float approach = approachSpeed(figures);
            float pace = approach + (1.2f * approach - approach) * clampf((-along - 1000.0f) / 800.0f, 0.0f, 1.0f);
            // Turning onto the line it keeps some speed in hand: a banked wing at the approach
            // speed has no lift to spare and sinks, and a sinking aeroplane is let bank less.
            if (direct_ && std::fabs(wrapDegrees(runwayHeading_ - trackOf(reading))) > 20.0f) pace = std::max(pace, 1.25f * approach);
            c = fly(reading, figures, headingWanted, height, pace, std::min(bankMost, bankLimit(over)));
            c.landingGear = true;
            c.flaps = -1.0f;
            c.lift = clampf(0.6f + 0.1f * (pace - v), 0.52f, 1.0f);
            // A steeper path sinks faster: the flare starts higher to take it out.
            const float flareAt = direct_ ? std::max(kFlareHeight, 2.0f * -reading.velocity.y) : kFlareHeight;
            if (above < flareAt && along > -600.0f) phase_ = Phase::Flare;
            if (reading.grounded && along > -600.0f) phase_ = Phase::Rollout;
            return c;
        }
        case Phase::Flare: {
            const Vector3 offset = level(reading.position - threshold_);
            const float along = glm::dot(offset, runway_.direction);
            const Vector3 aim = threshold_ + runway_.direction * (along + std::max(kLookAhead, 1.5f * turnRadius(std::max(v, 1.0f))));
            // Off a steep path the sink eases off as the wheels near the runway: a fixed gentle
            // one all the way down floats a fast aeroplane past the end of a short strip.
            const float sink = direct_ ? clampf(0.5f + 0.3f * (reading.position.y - runway_.centre.y), 0.8f, 3.0f) : kFlareSink;
            c = fly(reading, figures, headingOf(level(aim - reading.position)),
                    reading.position.y - sink / kHeightGain, approachSpeed(figures), 5.0f);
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
