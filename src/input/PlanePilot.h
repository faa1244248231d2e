#pragma once
// The automation's pilot for aeroplanes: takes off from a runway, flies to a point, and lands on
// a runway, by moving the same controls a player moves (InputManager's record: roll, pitch,
// throttle, flaps, gear, brake and the rudder's target). The law is a pure function of a
// reading of the aeroplane, so it can be checked without a game; the script's side writes its
// result into the record.
//
// The law, every loop a proportional one:
//   heading    bearing error -> wanted bank (30 degrees at most, 10 below 40 m over the ground)
//              -> wanted roll rate -> roll, through the aeroplane's own roll rate at its speed;
//              the flight model turns a banked aeroplane by itself;
//   height     height error -> wanted climb or sink rate -> wanted flight path -> pitch, through
//              its pitch rate (the airframe's damping lines the velocity up with the nose within
//              about a second, so the nose is where the path goes);
//   speed      throttle past half at all times in the air (below it lift halves and the nose
//              drops by itself), more for the cruise speed.
// A ring on a course whose next ring is known is flown along a line planned through it with
// that next ring in view (RingLine): crossed halfway round the turn it makes, the turn onward
// already begun as it is crossed, its height climbed to on the way. The bank follows the line's
// own turn just ahead, with the drift off the line taken out on top, and a crossing counts only
// inside the ring's trigger. Otherwise, a ring met near its axis is flown along the axis: the line through it, joined from the side
// at an angle that shrinks as the line nears, so that the turn onto it is led by the turn radius
// the aeroplane really flies at its speed and bank. Anything else is flown straight at (on past
// it first when it lies inside the turn). It is there when it crosses the plane through the
// point across the way it came. A sharp turn onto a near ring is flown with the flaps out: their
// lift keeps the height a clean wing loses in a steep bank.
// Take-off: on the ground it taxis slowly to a point low down ahead (onto the runway), turns
// onto the runway it stands on, the way with the most of it ahead, then opens the throttle with
// the flaps out along the centre line (the rudder steers the nose wheel) until the lift carries
// it; straight ahead to 60 m over the ground, gear and flaps up, then on course. Landing: onto
// the runway's centre line at once wherever the turn onto it, the offset and the height still fit
// before it (otherwise first to a point well out on the line), joined at an angle that shrinks as
// the line nears; the height held while it turns, then one straight path down from there of 3.5
// to 8 degrees with gear and flaps out at the approach speed; a flare whose sink eases off as
// the wheels near the runway, and on the ground throttle closed and the brakes on until it
// stands. Too high or off the line in the last few hundred metres, it goes round.
#include "platform/core/Math.h"

namespace Aerolith {

// What the pilot knows of the aeroplane.
struct PlaneFigures {
    float liftStart = 20.0f;  // m/s: no lift below it
    float liftFull = 40.0f;   // m/s: full lift from it
    float maxVelocity = 120.0f;
    bool hasLandingGear = false;
    // Steady roll, pitch and yaw rates (rad/s) at full deflection, at 50 m/s and above.
    float rollRate = 1.0f;
    float pitchRate = 0.5f;
    // Steady yaw rate (rad/s) at full rudder, at 30 m/s and above, and the share of it a bank
    // gives by itself per unit of the bank's sine (the airframe yaws into its bank).
    float yawRate = 0.0f;
    float bankYaw = 0.0f;

    // The rates at a speed: the control torques grow with the speed up to 50 m/s.
    float rollRateAt(float speed) const;
    float yawRateAt(float speed) const;
    float pitchRateAt(float speed) const;
};

struct PlaneReading {
    platform::Vector3 position{0.0f};
    platform::Vector3 velocity{0.0f};
    platform::Vector3 forward = platform::math::forward;
    platform::Vector3 right = platform::math::right;
    platform::Vector3 angularVelocity{0.0f};  // rad/s, world axes
    bool grounded = true;
    bool groundFound = false;  // something solid below
    float groundHeight = 0.0f;
};

struct PlaneControls {
    float roll = 0.0f;    // +1 rolls to the left (the flight model's sense)
    float pitch = 0.0f;   // +1 pitches the nose down
    float rudder = 0.0f;  // +1 yaws and steers to the right
    float lift = 0.0f;
    float flaps = 0.0f;   // -1 out
    bool landingGear = true;
    bool groundBrake = false;
};

// A runway as the pilot lands on it: its middle on the surface, the direction it is landed in
// (unit, horizontal) and its length.
struct RunwayLine {
    platform::Vector3 centre{0.0f};
    platform::Vector3 direction{0.0f, 0.0f, 1.0f};
    float length = 1000.0f;
};

enum class PlaneProgress { Working, Arrived, Landed };

// A ring on a course, as the pilot plans its line through it: the ring after it (when the course
// shows it), and the half-size of the ring's trigger, across and up, which a crossing must keep
// inside.
struct RingCourse {
    platform::Vector3 after{0.0f};
    bool hasAfter = false;
    float halfWidth = 18.0f;
    float halfHeight = 18.0f;
};

// The line planned through a ring: a smooth curve from where the leg begins, leaving along the
// way it flies there, to the ring, met along the way it is to be crossed; past the ring it bends
// on towards the ring after as a course turning steadily would (straight on without one), so
// that the turn is already flown as the ring is crossed. Sampled once as the leg begins, so that following it costs a short search a frame.
class RingLine {
public:
    static constexpr int kSamples = 24;
    static constexpr int kBeyond = 10;  // on past the ring, towards the one after

    // `after`: the ring after this one, or none (then the line runs on straight).
    void build(const platform::Vector3& from, const platform::Vector3& leaving, const platform::Vector3& ring,
               const platform::Vector3& crossing, const platform::Vector3* after = nullptr);
    bool built() const { return count_ > 0; }

    // Where the aeroplane stands against the line: signed metres right of it, the line's heading
    // there (degrees), its turn (degrees a metre, + to the right) `ahead` metres on, and its height
    // `heightAhead` metres on.
    struct Fix {
        float across = 0.0f;
        float heading = 0.0f;
        float curvature = 0.0f;
        float height = 0.0f;
        float along = 0.0f;  // metres along the line from its start
    };
    Fix track(const platform::Vector3& position, float ahead, float heightAhead);
    float length() const { return count_ > 0 ? distance_[count_ - 1] : 0.0f; }

private:
    float headingAt(int segment) const;
    platform::Vector3 points_[kSamples + kBeyond];
    float distance_[kSamples + kBeyond] = {};
    int count_ = 0;
    int nearest_ = 0;  // the segment found last: the search starts there
};

class PlanePilot {
public:
    static constexpr float kGlideSlopeDegrees = 3.5f;
    static constexpr float kFinalLength = 1500.0f;
    static constexpr float kTurnInLength = 2500.0f;
    static constexpr float kClimbOut = 60.0f;  // metres over the ground before turning on course

    // How close counts as there: an aeroplane cannot stop, so it passes within this radius (m)
    // horizontally and 25 m in height, and then circles the point.
    static float arrivalRadius(float speed);
    // Of a turn at the pilot's largest bank.
    static float turnRadius(float speed);
    // The speed flown: the one asked for, but never slower than 1.2 x full-lift speed nor faster
    // than 0.9 x the top speed.
    static float cruiseSpeed(float asked, const PlaneFigures& figures);
    // Approach speed: full-lift speed, where the flaps hold it up with some to spare.
    static float approachSpeed(const PlaneFigures& figures);

    // `through`: the way the point is to be passed (horizontal; zero for the way from here).
    // `runway`: the one it stands on, lined up with before the take-off roll.
    // `course`: for a ring, the ring after it and the ring's size.
    void flyTo(const platform::Vector3& target, float speed, const PlaneReading& reading,
               const platform::Vector3& through = platform::Vector3{0.0f}, const RunwayLine* runway = nullptr,
               const RingCourse* course = nullptr);
    void land(const RunwayLine& runway, const PlaneReading& reading);
    void stop() { engaged_ = false; }
    bool engaged() const { return engaged_; }
    PlaneProgress progress() const { return progress_; }
    const platform::Vector3& target() const { return target_; }
    // Landing, on the final's line (or flaring at its end), not on the way to the turn-in point.
    bool onFinal() const { return landing_ && (phase_ == Phase::Final || phase_ == Phase::Flare); }

    PlaneControls steer(const PlaneReading& reading, const PlaneFigures& figures, float dt);

    // The pieces of the law, for checking on their own.
    static float headingOf(const platform::Vector3& direction);  // degrees, 0 along +z, 90 along +x
    static float wrapDegrees(float degrees);                     // to -180..180
    static float bankOf(const PlaneReading& reading);            // degrees, + right wing down
    static float pitchOf(const PlaneReading& reading);           // degrees, + nose up
    // The turn radius flown now at `bank` degrees, from the turn rate the airframe really gives.
    float radiusAt(float speed, float bank) const;
    // How fast it really turns for its bank, against a level turn's rate (learnt in flight).
    float turnEfficiency() const { return turnEfficiency_; }
    // The largest bank for the height over the ground: the wing tips keep off it.
    static float bankLimit(float over);
    // The way a ring is crossed (horizontal, unit): halfway between the way in from `from` and the
    // way on to the ring after it, turned no further than kRingSlant from the ring's axis either
    // way, since a ring met from its side is a thin slab; but a ring come at from further round
    // than that is crossed straight in, edge-on.
    static platform::Vector3 crossingWay(const platform::Vector3& from, const platform::Vector3& ring,
                                          const platform::Vector3* after, const platform::Vector3& axis);
    static constexpr float kRingSlant = 45.0f;
    // Whether a crossing of the ring's plane, `across` metres to its side and `up` metres over its
    // middle, went through it, the aeroplane's own half-size `body` counted.
    static bool throughRing(float across, float up, const RingCourse& ring, float body = 1.0f);

private:
    enum class Phase { Taxi, LineUp, TakeoffRoll, ClimbOut, Cruise, Loiter, ToTurnIn, Final, Flare, Rollout, Stopped };
    PlaneControls cruiseAlong(const PlaneReading& reading, const PlaneFigures& figures, float over);
    PlaneControls taxi(const PlaneReading& reading, float headingWanted, float speedWanted);
    void learnTurn(const PlaneReading& reading, const PlaneFigures& figures, float dt);
    PlaneControls fly(const PlaneReading& reading, const PlaneFigures& figures, float headingWanted, float heightWanted,
                      float speedWanted, float maxBank);
    PlaneControls flyBanked(const PlaneReading& reading, const PlaneFigures& figures, float bankWanted, float heightWanted,
                            float speedWanted, float maxBank);
    PlaneControls followLine(const PlaneReading& reading, const PlaneFigures& figures, float over);
    float glideHeight(const platform::Vector3& position) const;
    bool canJoin(const PlaneReading& reading) const;
    float steepest() const;  // degrees: the steepest final path for this aeroplane
    void joinFinal(const PlaneReading& reading, bool direct);
    float reachable(float wanted, float distance, float heading, float speed);

    bool engaged_ = false;
    PlaneProgress progress_ = PlaneProgress::Working;
    Phase phase_ = Phase::Cruise;
    platform::Vector3 target_{0.0f};
    float speed_ = 40.0f;
    float runwayHeading_ = 0.0f;  // held along the ground on take-off
    float takeoffHeight_ = 0.0f;
    bool landing_ = false;
    bool extending_ = false;  // flying on past a point too close to turn onto
    platform::Vector3 line_{0.0f, 0.0f, 1.0f};  // the way the point is passed
    bool ring_ = false;       // the point is a ring, passed along its axis
    platform::Vector3 axis_{0.0f, 0.0f, 1.0f};  // a ring's
    bool alongAxis_ = false;  // flying the ring's axis in
    bool wasBefore_ = false;  // has been on the near side of the point
    bool ringFlaps_ = false;  // flaps out for a sharp turn onto the ring, until it is passed
    float turnEfficiency_ = 1.0f;
    float lastTrack_ = 0.0f;
    float lastBank_ = 0.0f;
    bool hadTrack_ = false;  // the turn rate flown against a level turn's at the same bank
    RunwayLine runway_;
    RunwayLine takeoffRunway_;
    bool onRunway_ = false;  // takeoffRunway_ is the one it stands on
    platform::Vector3 threshold_{0.0f};
    float glide_ = kGlideSlopeDegrees;  // the final's path down, degrees
    float liftFull_ = 40.0f;            // the figures', kept for the plan of the final
    bool onPath_ = false;               // lined up on the final and going down its path
    float holdHeight_ = 0.0f;           // kept while it turns onto the final's line
    bool direct_ = false;               // the final joined from the side, not from the turn-in point
    // A ring's planned line, while it is flown along it (until the ring's plane is crossed).
    RingCourse course_;
    bool hasCourse_ = false;
    bool onLine_ = false;
    RingLine ringLine_;
};

}  // namespace Aerolith
