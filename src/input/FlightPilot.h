#pragma once
// The automation's pilot: flies the helicopter to a point, or sets it down, by moving the same
// two sticks a player moves. It pushes nothing itself; what it writes goes through the shared
// stick values (UIInputData) and the helicopter's own controls, so a scripted flight meets the
// flight model exactly as a player's does.
//
// The control law is a cascade, every loop a proportional one around the aircraft's own
// figures (which the caller reads from the model's data):
//   altitude   height error -> wanted climb rate (capped) -> throttle through the inverse of the
//              vertical thrust law, so the throttle that holds a rate is known, not searched for;
//   heading    bearing error -> rudder, only while the point is far enough for a bearing to mean
//              something;
//   position   distance -> wanted ground velocity toward the point (the cruise speed, falling
//              in proportion to the distance on approach) -> velocity error -> cyclic, in the
//              helicopter's own frame (forward and sideways thrust differ).
// The cyclic's thrust follows the stick with a lag of about a second (the helicopter eases it
// in); the gains are set around that lag: the velocity loop closes in about 0.4 s and the
// position loop on top of it is just short of overshooting.
//
// The law is a pure function of a reading of the helicopter, so it can be checked without a
// game; PilotControls writes its result into the shared values.
#include <memory>

#include "common/SharedTypes.h"
#include "platform/content/SharedValues.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace Aerolith {

// What the pilot knows of the aircraft: the figures the flight model settles at.
struct PilotAircraft {
    float forwardSpeed = 20.0f;  // m/s, cyclic full forward
    float sideSpeed = 10.0f;     // m/s, cyclic full over
    float verticalForceMultiplier = 0.7f;
    float drag = 25.0f;
    float gravity = 9.81f;

    // Steady climb rate at full throttle, m/s.
    float fullClimb() const;
    // The throttle that holds a vertical speed (m/s, up positive), before the stick's limits.
    float throttleFor(float verticalSpeed) const;
};

// The helicopter as the pilot sees it at the start of a frame.
struct PilotReading {
    HState state = HState::OnStart;
    platform::Vector3 position{0.0f};
    platform::Vector3 velocity{0.0f};
    platform::Vector3 forward = platform::math::forward;  // the helicopter's own axes
    platform::Vector3 right = platform::math::right;
    float takeoffHeight = 0.0f;  // height of the last landing (the pad it lifts off from)
    bool groundFound = false;    // whether anything solid lies below
    float groundHeight = 0.0f;   // height of it
};

struct PilotSticks {
    platform::Vector2 cyclic{0.0f, 0.0f};  // x right, y forward
    bool cyclicHeld = false;
    platform::Vector2 throttle{0.0f, 0.0f};  // x yaw right, y climb
    bool throttleHeld = false;
};

enum class PilotProgress {
    Working,  // the task goes on
    Arrived,  // within kArrivalRadius of the point; the pilot now holds it
    Landed,   // on the ground, sticks let go
};

class FlightPilot {
public:
    // How close to the point counts as there, in metres (straight-line distance).
    static constexpr float kArrivalRadius = 4.0f;
    // Lifting off, the helicopter climbs this far above the pad before it moves away.
    static constexpr float kClimbOut = 8.0f;
    // The cruise speed when a script names none: comfortably below the slowest model's top speed.
    static constexpr float kDefaultSpeedKmh = 60.0f;

    // Starts flying to `target` at `speed` m/s (capped below the aircraft's top forward speed).
    void flyTo(const platform::Vector3& target, float speed);
    // Starts setting down under the point where the helicopter is now, or under the point it
    // holds after a flight.
    void land(const PilotReading& reading);
    // Ends whatever task there is; steer() then lets go of the sticks.
    void stop();

    bool engaged() const { return task_ != Task::None; }
    bool holding() const { return task_ == Task::Hold; }
    const platform::Vector3& target() const { return target_; }
    float speed() const { return speed_; }

    // One frame of control: the sticks to hold until the next frame, and how far the task has come.
    PilotSticks steer(const PilotReading& reading, const PilotAircraft& aircraft);
    PilotProgress progress() const { return progress_; }

    // The game time a flight of `distance` metres across and `rise` metres up or down may take at
    // `speed` m/s before it counts as lost: one and a half times the straight flight at the
    // pilot's speeds, plus a margin for the turn and the approach, plus a takeoff from the pad.
    static float timeLimit(float distance, float rise, float speed, const PilotAircraft& aircraft, bool onGround);
    // The speed a flight uses for `speed` asked of this aircraft: kept below its top speed.
    static float cruiseSpeed(float speed, const PilotAircraft& aircraft);
    // Vertical speed limits of the pilot, m/s (both positive).
    static float climbRate(const PilotAircraft& aircraft);
    static constexpr float kDescentRate = 4.0f;

private:
    enum class Task { None, FlyTo, Hold, Land };

    PilotSticks hover(const PilotReading& reading, const PilotAircraft& aircraft, const platform::Vector3& point,
                      float maxSpeed, float maxDescent, bool turnToPoint) const;
    PilotSticks descend(const PilotReading& reading, const PilotAircraft& aircraft) const;

    Task task_ = Task::None;
    PilotProgress progress_ = PilotProgress::Working;
    platform::Vector3 target_{0.0f};
    float speed_ = 0.0f;
    bool climbingOut_ = false;
};

// Writes the pilot's sticks into the four shared values of flight, holding their claims as any
// input does: a player who grabs a stick or presses a key takes that stick over, and write()
// then says so.
class PilotControls : public platform::Object {
public:
    PilotControls();
    ~PilotControls() override;

    // False when another input holds either stick: the pilot has lost the controls.
    bool write(const PilotSticks& sticks);
    // Centres both sticks and gives up their claims, if it holds them.
    void release();

private:
    std::shared_ptr<platform::Vector2Variable> cyclic_, throttle_;
    std::shared_ptr<platform::BoolVariable> cyclicHeld_, throttleHeld_;
    bool engaged_ = false;
};

}  // namespace Aerolith
