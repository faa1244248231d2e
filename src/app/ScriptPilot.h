#pragma once
// The script's side of the automation pilot (input/FlightPilot.h): "fly to" and "land" hand
// their target to the pilot, and the script waits while it flies. Once a frame, before the
// frame, it reads the current helicopter, lets the pilot steer and writes the sticks.
//
// A flight ends when the helicopter is within FlightPilot::kArrivalRadius of the point (the
// pilot then holds it there until the next command that steers: another "fly to", "land", or a
// key, stick or mouse the script or a player moves); a landing ends when the helicopter's state
// is Landed (the pilot then lets go). Either fails, with an error in the log and in the trace,
// when its time limit of game time passes (FlightPilot::timeLimit), when the helicopter is
// destroyed or gone, or when another input takes the sticks mid-task; the run then stops.
//
// Each task leaves "pilot" records in the trace:
//   {"type":"pilot","command":"fly to","line":4,"event":"start","target":[..],"pos":[..],
//    "speed":60.0,"limit":41.5}
//   {"type":"pilot","command":"fly to","line":4,"event":"arrived","target":[..],"pos":[..],
//    "seconds":23.1}
// with event "landed" for a landing, and "timed out", "lost" or "interrupted" for a failure.
// "fly rings" flies an aeroplane through the level's rings: each ring is a "fly to" of its own in
// the trace; a ring missed is flown at again, four times at most ("missed" then fails the task),
// and the task ends ("rings" event, with the count flown through) once no ring has been up for a
// few seconds, or the flight is over.
#include <memory>
#include <string>

#include "app/AutomationScript.h"
#include "input/FlightPilot.h"
#include "input/PlanePilot.h"
#include "platform/core/Object.h"

namespace Aerolith::Helicopter {
class HelicopterManagerScript;
}
namespace Aerolith {
class InputManager;
class PlaneScript;
}

class CheckpointScript;

namespace app {

class ScriptPilot {
public:
    enum class Status {
        Idle,    // no task (the pilot may be holding a point it reached)
        Busy,    // a task runs: the script waits
        Failed,  // the task failed and was logged; the run should stop
    };

    ScriptPilot();
    ~ScriptPilot();
    ScriptPilot(const ScriptPilot&) = delete;
    ScriptPilot& operator=(const ScriptPilot&) = delete;

    // Starts a FlyTo or Land command, and steers for this frame. The task begins (its trace record
    // and its time limit) once there is a helicopter; it fails when none comes within a few
    // seconds.
    Status start(const ScriptCommand& command);
    // Once a frame, before the frame's update.
    Status step();
    bool busy() const { return busy_; }
    const Aerolith::PlanePilot& planePilot() const { return planePilot_; }

private:
    Aerolith::Helicopter::HelicopterManagerScript* helicopter();
    // The aeroplane's side: the same tasks, flown by PlanePilot through InputManager's record.
    Aerolith::PlaneScript* plane();
    void beginPlane(Aerolith::PlaneScript& plane);
    Status stepPlane(Aerolith::PlaneScript& plane);
    void writePlaneControls(const Aerolith::PlaneControls& controls);
    // "fly rings": the next ring to fly through, or none left (yet).
    bool aimAtNextRing();
    bool planeControlsTaken() const;
    void begin(const Aerolith::Helicopter::HelicopterManagerScript& manager);
    Status fail(const std::string& event, const std::string& why, const platform::Vector3& position);
    void finish(const std::string& event, const platform::Vector3& position);

    Aerolith::FlightPilot pilot_;
    std::unique_ptr<Aerolith::PilotControls> controls_;
    platform::Ref<Aerolith::Helicopter::HelicopterManagerScript> helicopter_;
    Aerolith::PlanePilot planePilot_;
    platform::Ref<Aerolith::PlaneScript> plane_;
    platform::Ref<Aerolith::InputManager> inputManager_;  // the scene's, looked up once per scene
    bool flyingPlane_ = false;
    bool planeWritten_ = false;
    Aerolith::PlaneControls planeWrote_;
    std::string command_;  // "fly to" or "land", as the trace names it
    ScriptCommand pending_;
    int line_ = 0;
    bool begun_ = false;
    double startedAt_ = 0.0;  // game time
    double limit_ = 0.0;
    bool busy_ = false;
    // "fly rings": the ring flown at and how often, and how long none has been up.
    platform::Ref<::CheckpointScript> ring_;
    bool ringAimed_ = false;
    // The ring at the point flown to, when there is one: its own trigger tells it was passed.
    platform::Ref<::CheckpointScript> target_;
    bool targetIsRing_ = false;
    int ringTries_ = 0;
    int ringsPassed_ = 0;
    double noRingSince_ = -1.0;
};

}  // namespace app
