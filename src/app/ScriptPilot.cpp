/*
 * Flies a scripted task, frame by frame, with either a helicopter or an aeroplane. start() stores
 * the command and calls step(), which waits for an aircraft and then has begin() or beginPlane()
 * set the time limit. Later calls of step() read the motion and the ground, let the pilot object
 * steer, write its controls, and end the task through finish() or fail(). busy_ marks a running
 * task, begun_ that an aircraft took it up, and flyingPlane_ which pilot object is meant. The
 * pilot can stay engaged after a task, so step() has work to do while idle too.
 */
#include "app/ScriptPilot.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

#include "common/TimerUtil.h"
#include "game/GameManager.h"
#include "helicopter/HelicopterManagerScript.h"
#include "input/InputManager.h"
#include "levels/CheckpointScript.h"
#include "levels/FinishPositionScript.h"
#include "plane/PlaneScript.h"
#include "platform/content/Tags.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"
#include "progress/GameplayData.h"

namespace app {

using Aerolith::FlightPilot;
using Aerolith::PilotAircraft;
using Aerolith::PilotProgress;
using Aerolith::PilotReading;
using Aerolith::Helicopter::HelicopterManagerScript;
using platform::Vector3;

namespace {

// How long a task waits for a helicopter to fly, game seconds: a scene puts its helicopter in
// its first frames.
constexpr double kHelicopterWait = 5.0;

// How long "fly rings" waits for a random chain's next ring before it counts the level flown.
constexpr double kNoRingWait = 3.0;

// How far down the pilot looks for the ground it sets down on.
constexpr float kGroundRay = 5000.0f;

std::string metres(const Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
}

// Follows helicopter and thisRigidbody without a check, so the manager must have passed usable()
// first. Gravity is passed on as a positive length, not as a downward vector.
PilotAircraft figuresOf(const HelicopterManagerScript& manager) {
    PilotAircraft aircraft;
    aircraft.forwardSpeed = manager.settings.forwardForceMultiplier;
    aircraft.sideSpeed = manager.settings.sideForceMultiplier;
    aircraft.verticalForceMultiplier = manager.settings.verticalForceMultiplier;
    aircraft.drag = manager.helicopter->thisRigidbody->drag;
    aircraft.gravity = glm::length(platform::Physics::gravity());
    return aircraft;
}

PilotReading readingOf(const HelicopterManagerScript& manager) {
    PilotReading reading;
    const platform::Transform& transform = *manager.thisTransform;
    reading.state = manager.state();
    reading.position = transform.position();
    reading.velocity = manager.helicopter->thisRigidbody->velocity();
    reading.forward = transform.forward();
    reading.right = transform.right();
    reading.takeoffHeight = GameplayData::instance().lastLandedPosition.y;
    // The helicopter's own colliders are not ground.
    uint32_t mask = ~0u;
    // A negative layer means the name is not defined, and shifting by it would be undefined
    // behaviour, so it is skipped. A layer numbered 8, for example, clears bit 8 and leaves the
    // mask at 0xFFFFFEFF.
    for (const char* own : {"Player", "PlayerDamaged"}) {
        const int layer = platform::Layers::nameToLayer(own);
        if (layer >= 0) mask &= ~(1u << layer);
    }
    platform::RaycastHit hit;
    // The ray starts one metre above the aircraft's origin, so ground level with the origin, or
    // slightly above it, is still hit. Without a hit groundFound is not set, and callers must test
    // it before using groundHeight.
    if (platform::Physics::raycast(reading.position + Vector3{0.0f, 1.0f, 0.0f}, -platform::math::up, hit, kGroundRay,
                                   mask)) {
        reading.groundFound = true;
        reading.groundHeight = hit.point.y;
    }
    return reading;
}

// Checks each pointer that figuresOf() and readingOf() follow; a null manager is accepted and
// gives false.
bool usable(const HelicopterManagerScript* manager) {
    return manager && manager->helicopter && manager->helicopter->thisRigidbody && manager->thisTransform;
}

bool lost(HState state) { return state == HState::Crashing || state == HState::Explosion; }

}  // namespace

ScriptPilot::ScriptPilot() = default;

ScriptPilot::~ScriptPilot() = default;

// Keeps the manager found last and searches the scene again once that one is no longer usable, as
// after a scene change. Returns null while the scene has no complete helicopter, so callers can
// simply ask again next frame.
HelicopterManagerScript* ScriptPilot::helicopter() {
    HelicopterManagerScript* manager = helicopter_.get();
    if (!usable(manager)) {
        manager = platform::findObjectOfType<HelicopterManagerScript>();
        helicopter_ = manager;
    }
    return usable(manager) ? manager : nullptr;
}

// Replaces whatever task was running and resets the ring bookkeeping. Taking the first step here
// means that a helicopter or aeroplane already in the scene gets its first controls in this same
// call, and that the returned status may already be Failed.
ScriptPilot::Status ScriptPilot::start(const ScriptCommand& command) {
    // This text goes into the trace and the log, and fail() compares it with "fly to" to decide
    // whether to name the target, so the two places must change together.
    command_ = command.kind == CommandKind::Land ? "land" : "fly to";
    line_ = command.line;
    // A copy is kept because the task may begin some frames later, and because aimAtNextRing()
    // overwrites its position for every ring.
    pending_ = command;
    busy_ = true;
    begun_ = false;
    // Until an aircraft is found this times the wait for one; begin() and beginPlane() set it
    // again, so the wait does not use up the flight's limit.
    startedAt_ = platform::Time::timeAsDouble();
    ring_ = nullptr;
    ringAimed_ = false;
    ringTries_ = 0;
    ringsPassed_ = 0;
    // A negative value means that no wait for a next ring is running; stepPlane() tests the sign.
    noRingSince_ = -1.0;
    // The target is set at once, so that a failure before the helicopter shows names it.
    if (command.kind == CommandKind::FlyTo && !command.rings) pilot_.flyTo(command.position, command.speed / 3.6f);
    // A new task begins again on whatever flies by then.
    if (flyingPlane_) begun_ = false;
    return step();
}

// Runs once per helicopter task, on the first step that finds a usable manager. A landing is given
// to the pilot here because it needs a reading of the ground, while a flight to a point already
// got its target in start().
void ScriptPilot::begin(const HelicopterManagerScript& manager) {
    if (!controls_) controls_ = std::make_unique<Aerolith::PilotControls>();
    const PilotReading reading = readingOf(manager);
    const PilotAircraft aircraft = figuresOf(manager);
    const bool onGround = reading.state == HState::OnStart || reading.state == HState::Landed;
    if (pending_.kind == CommandKind::Land) {
        pilot_.land(reading);
        // With the aircraft at height 120 and the ground at 20 this is 100, passed on as a
        // vertical offset of -100 with no horizontal distance. Without ground below it the height
        // counts as 0.
        const float height = reading.groundFound ? reading.position.y - reading.groundHeight : 0.0f;
        limit_ = FlightPilot::timeLimit(0.0f, -height, 1.0f, aircraft, false);
    } else {
        const Vector3 offset = pending_.position - reading.position;
        // Horizontal distance and height difference are passed separately: an offset of (300, 50,
        // 400) gives 500 m across and 50 m up. Starting from the ground is passed on as well.
        limit_ = FlightPilot::timeLimit(std::hypot(offset.x, offset.z), offset.y, pilot_.speed(), aircraft, onGround);
    }
    begun_ = true;
    startedAt_ = platform::Time::timeAsDouble();
    const Vector3& target = pilot_.target();
    if (pending_.kind == CommandKind::Land) {
        platform::Trace::record("pilot", {{"command", command_}, {"line", line_}, {"event", "start"}, {"target", target},
                                          {"pos", reading.position}, {"limit", limit_}});
    } else {
        platform::Trace::record("pilot", {{"command", command_}, {"line", line_}, {"event", "start"}, {"target", target},
                                          {"pos", reading.position},
                                          {"speed", FlightPilot::cruiseSpeed(pilot_.speed(), aircraft) * 3.6f},
                                          {"limit", limit_}});
    }
}

// The order matters: a begun aeroplane task goes to stepPlane(), a task not yet begun looks for
// its aircraft, and what remains is the helicopter's steering. Idle means that no task is running,
// not that nobody steers.
ScriptPilot::Status ScriptPilot::step() {
    if (flyingPlane_ && begun_) {
        if (Aerolith::PlaneScript* aeroplane = plane()) return stepPlane(*aeroplane);
        // A task cannot go on without its aeroplane and fails; with no task running the pilot just
        // stops, and clearing flyingPlane_ sends later steps down the helicopter's path.
        if (busy_) return fail("lost", "the aeroplane is gone", Vector3{0.0f});
        planePilot_.stop();
        flyingPlane_ = false;
        return Status::Idle;
    }
    if (busy_ && !begun_) {
        // A script may start flying before the scene has put its helicopter down.
        HelicopterManagerScript* manager = helicopter();
        // A usable helicopter takes precedence; an aeroplane is looked for only when there is
        // none.
        if (!manager) {
            if (Aerolith::PlaneScript* aeroplane = plane()) {
                // The first ring must be aimed at before beginPlane(), which reads the position
                // that aimAtNextRing() stores in pending_. A level may put up its rings late, so
                // their absence is tolerated for the same five seconds as a missing aircraft.
                if (pending_.rings && !aimAtNextRing()) {
                    if (platform::Time::timeAsDouble() - startedAt_ <= kHelicopterWait) return Status::Busy;
                    return fail("lost", "the level has no ring to fly through", aeroplane->thisTransform->position());
                }
                beginPlane(*aeroplane);
                return stepPlane(*aeroplane);
            }
            if (platform::Time::timeAsDouble() - startedAt_ <= kHelicopterWait) return Status::Busy;
            return fail("lost", "there is no helicopter to fly", Vector3{0.0f});
        }
        if (pending_.rings) return fail("lost", "fly rings is for an aeroplane", manager->thisTransform->position());
        begin(*manager);
    }
    if (!pilot_.engaged()) return busy_ ? Status::Busy : Status::Idle;
    HelicopterManagerScript* manager = helicopter();
    // The helicopter is looked up again on each step because it may vanish or start crashing
    // between frames. Its position is reported as the origin when there is no manager to ask.
    if (!manager || lost(manager->state())) {
        const Vector3 where = manager ? manager->thisTransform->position() : Vector3{0.0f};
        if (busy_) return fail("lost", "the helicopter was destroyed", where);
        pilot_.stop();
        controls_->release();
        return Status::Idle;
    }
    const PilotReading reading = readingOf(*manager);
    const Aerolith::PilotSticks sticks = pilot_.steer(reading, figuresOf(*manager));
    // A false result means that something else moved the sticks. It is tested before arrival and
    // the time limit, so an interrupted task is reported as interrupted even if it would have
    // ended on this frame.
    if (!controls_->write(sticks)) {
        if (busy_) return fail("interrupted", "another input took the sticks", reading.position);
        // A point reached is held only until someone else steers.
        platform::Log::info("pilot: another input took the sticks; the pilot lets go");
        pilot_.stop();
        controls_->release();
        return Status::Idle;
    }
    // From here on only the running task is judged; a pilot holding its point after the task has
    // already been steered for this frame.
    if (!busy_) return Status::Idle;
    if (pilot_.progress() == PilotProgress::Landed) {
        controls_->release();
        finish("landed", reading.position);
        return Status::Idle;
    }
    // Unlike after a landing, the sticks are not released: the pilot stays engaged and holds the
    // point on later steps until a new task starts or another input steers.
    if (pilot_.progress() == PilotProgress::Arrived) {
        finish("arrived", reading.position);
        return Status::Idle;
    }
    if (platform::Time::timeAsDouble() - startedAt_ > limit_) {
        const float remaining = glm::length(pilot_.target() - reading.position);
        char why[96];
        std::snprintf(why, sizeof why, "timed out after %.0f s, %.0f m short", limit_, remaining);
        return fail("timed out", why, reading.position);
    }
    return Status::Busy;
}

// Ends the task with a record and a log line but leaves pilots and controls alone, since some
// callers keep holding or fly on to the next ring. Callers that want the controls let go must do
// it themselves.
void ScriptPilot::finish(const std::string& event, const Vector3& position) {
    busy_ = false;
    const double seconds = platform::Time::timeAsDouble() - startedAt_;
    platform::Trace::record("pilot", {{"command", command_}, {"line", line_}, {"event", event},
                                      {"target", flyingPlane_ ? planePilot_.target() : pilot_.target()}, {"pos", position}, {"seconds", seconds}});
    char text[160];
    std::snprintf(text, sizeof text, "pilot: %s (line %d) %s at %s after %.1f s", command_.c_str(), line_, event.c_str(),
                  metres(position).c_str(), seconds);
    platform::Log::info(text);
}

// Ends the task and lets go of everything. Both pilots are stopped whichever was flying, and
// controls_ is tested because it stays null until a helicopter task has begun.
ScriptPilot::Status ScriptPilot::fail(const std::string& event, const std::string& why, const Vector3& position) {
    busy_ = false;
    const double seconds = platform::Time::timeAsDouble() - startedAt_;
    platform::Trace::record("pilot", {{"command", command_}, {"line", line_}, {"event", event},
                                      {"target", flyingPlane_ ? planePilot_.target() : pilot_.target()}, {"pos", position}, {"seconds", seconds}});
    std::string text = "pilot: " + command_ + " (line " + std::to_string(line_) + ")";
    if (command_ == "fly to") text += " " + metres(flyingPlane_ ? planePilot_.target() : pilot_.target());
    text += " failed: " + why + (flyingPlane_ ? "; the aeroplane is at " : "; the helicopter is at ") + metres(position);
    platform::Log::error(text);
    pilot_.stop();
    planePilot_.stop();
    if (controls_) controls_->release();
    return Status::Failed;
}

// --- aeroplanes ------------------------------------------------------------------------------

namespace {

Aerolith::PlaneFigures planeFiguresOf(const Aerolith::PlaneScript& plane) {
    Aerolith::PlaneFigures f;
    f.liftStart = plane.liftSettings.velocityRangeForLift.x;
    f.liftFull = plane.liftSettings.velocityRangeForLift.y;
    f.maxVelocity = plane.speedSettings.maxVelocity;
    f.hasLandingGear = plane.wheels.hasLandingGear;
    // The rates the control torques settle at: torque / (inertia * angular drag), at 50 m/s.
    const platform::Rigidbody& body = *plane.thisRigidbody;
    const Vector3 inertia = body.inertiaTensor();
    // The floor keeps the divisions below finite for a body without angular drag.
    const float drag = std::max(body.angularDrag, 1e-3f);
    // With a sensitivity of 1, an inertia of 10000 and a drag of 2 this gives 42000 / 20000 = 2.1.
    // An axis with zero inertia keeps the default rate of PlaneFigures instead of dividing by
    // zero.
    if (inertia.z > 0.0f) f.rollRate = plane.controls.rollSensitivity * 42.0f * 1000.0f / (inertia.z * drag);
    if (inertia.x > 0.0f) f.pitchRate = plane.controls.pitchSensitivity * 41.0f * 1000.0f / (inertia.x * drag);
    if (inertia.y > 0.0f) f.yawRate = plane.controls.rudderSensitivity * 20.0f * 1000.0f / (inertia.y * drag);
    f.bankYaw = plane.controls.rollToRudderConvention;
    return f;
}

// The aeroplane's counterpart of readingOf(), with the same ray and the same excluded layers. It
// follows thisTransform and thisRigidbody unchecked; plane() has tested only the second.
Aerolith::PlaneReading planeReadingOf(const Aerolith::PlaneScript& plane) {
    Aerolith::PlaneReading r;
    const platform::Transform& t = *plane.thisTransform;
    r.position = t.position();
    r.velocity = plane.thisRigidbody->velocity();
    r.forward = t.forward();
    r.right = t.right();
    r.angularVelocity = plane.thisRigidbody->angularVelocity();
    r.grounded = plane.isGrounded;
    uint32_t mask = ~0u;
    for (const char* own : {"Player", "PlayerDamaged"}) {
        const int layer = platform::Layers::nameToLayer(own);
        if (layer >= 0) mask &= ~(1u << layer);
    }
    platform::RaycastHit hit;
    if (platform::Physics::raycast(r.position + Vector3{0.0f, 1.0f, 0.0f}, -platform::math::up, hit, kGroundRay, mask)) {
        r.groundFound = true;
        r.groundHeight = hit.point.y;
    }
    return r;
}

// The runway nearest the aeroplane, landed from the end on its side; with `under`, only one the
// aeroplane stands on (or is within a few metres of).
bool nearestRunway(const Aerolith::PlaneReading& reading, Aerolith::RunwayLine& out, bool under = false) {
    const int layer = platform::Layers::nameToLayer("Runway");
    // Without a "Runway" layer there can be no match, and the caller falls back to landing
    // straight ahead.
    if (layer < 0) return false;
    std::vector<platform::BoxCollider*> boxes;
    platform::findObjectsOfType(boxes);
    float best = std::numeric_limits<float>::infinity();
    for (const platform::BoxCollider* box : boxes) {
        if (box->gameObject().layer() != layer || box->isTrigger) continue;
        const platform::Transform& t = box->transform();
        const Vector3 scale = t.lossyScale();
        const Vector3 size = box->size * scale;
        // The longer horizontal side of the box is taken as the runway's direction, so a runway
        // may be modelled along either axis.
        const bool alongZ = size.z >= size.x;
        Vector3 axis = t.rotation() * (alongZ ? platform::math::forward : platform::math::right);
        axis.y = 0.0f;
        // An axis that points straight up or down has no horizontal part left and could not be
        // normalised.
        if (glm::length(axis) < 1e-4f) continue;
        axis = glm::normalize(axis);
        // Half the height is added so that the centre lies on the runway's upper surface, where
        // the wheels touch, and not in the middle of the box.
        const Vector3 centre = t.transformPoint(box->center) + Vector3{0.0f, 0.5f * size.y, 0.0f};
        const Vector3 from{reading.position.x - centre.x, 0.0f, reading.position.z - centre.z};
        const float distance = glm::length(from);
        // Distance is measured level and to the runway's centre, not to its nearest edge, so a
        // long runway can lose to a short one whose centre is closer.
        if (distance >= best) continue;
        if (under) {
            const float length = alongZ ? size.z : size.x;
            const float width = alongZ ? size.x : size.z;
            const float along = std::fabs(glm::dot(from, axis));
            const float across = std::fabs(glm::dot(from, Vector3{axis.z, 0.0f, -axis.x}));
            // A runway 1000 m long and 30 m wide accepts points up to 505 m along and 20 m across
            // from its centre. A box rejected here leaves best untouched, so it cannot hide a
            // later one that fits.
            if (along > 0.5f * length + 5.0f || across > 0.5f * width + 5.0f) continue;
        }
        best = distance;
        // Landed towards the far end from where the aeroplane is: the way in is on its side.
        out.centre = centre;
        // With the axis along +z and the aeroplane 800 m on the -z side, the dot product is -800
        // and the axis is kept, so the landing heads towards +z. From the other side it is
        // reversed.
        out.direction = glm::dot(axis, from) <= 0.0f ? axis : -axis;
        out.length = alongZ ? size.z : size.x;
    }
    // best stays infinite when no box was accepted, and then out has not been written.
    return std::isfinite(best);
}

// The level's ring at `point`, not yet passed; none where no ring is there.
CheckpointScript* ringAt(const Vector3& point) {
    std::vector<CheckpointScript*> rings;
    platform::findObjectsOfType(rings);
    for (CheckpointScript* ring : rings) {
        if (ring->passed) continue;
        // The command names a point, not a ring, so a ring within three metres of it counts as the
        // one meant.
        if (glm::length(ring->transform().position() - point) > 3.0f) continue;
        return ring;
    }
    return nullptr;
}

// The way through a ring: a ring is a thin trigger, passed along its axis.
Vector3 ringAxisOf(const CheckpointScript& ring) {
    const Vector3 axis = ring.transform().forward();
    // The result is level but not of unit length: a ring tilted by 60 degrees gives a vector half
    // as long.
    return Vector3{axis.x, 0.0f, axis.z};
}

// What the pilot plans a ring's line by: the half-size of its trigger, and on a fixed course the
// ring after it ("Checkpoint <n+1>"); a random chain shows its next ring only once this one is
// passed.
Aerolith::RingCourse courseOf(const CheckpointScript& ring) {
    Aerolith::RingCourse course;
    if (const platform::BoxCollider* box = ring.getComponent<platform::BoxCollider>()) {
        const Vector3 size = box->size * ring.transform().lossyScale();
        course.halfWidth = 0.5f * std::fabs(size.x);
        course.halfHeight = 0.5f * std::fabs(size.y);
    }
    const std::string& name = ring.gameObject().name();
    if (name.rfind("Checkpoint ", 0) != 0) return course;
    // The prefix is 11 characters long, so "Checkpoint 3" yields 3 and the ring looked for is
    // "Checkpoint 4". The match is on the exact name.
    const std::string next = "Checkpoint " + std::to_string(std::atoi(name.c_str() + 11) + 1);
    std::vector<CheckpointScript*> rings;
    platform::findObjectsOfType(rings);
    for (const CheckpointScript* other : rings) {
        if (other->passed || !other->isActiveAndEnabled() || other->gameObject().name() != next) continue;
        course.after = other->transform().position();
        course.hasAfter = true;
        break;
    }
    return course;
}

}  // namespace

// Searches again when the remembered aeroplane is gone or has no sensors, and returns null until
// sensors and body are both there, so a half-started aeroplane counts as not yet present.
Aerolith::PlaneScript* ScriptPilot::plane() {
    Aerolith::PlaneScript* found = plane_.get();
    if (!found || !found->sensors) {
        found = platform::findObjectOfType<Aerolith::PlaneScript>();
        plane_ = found;
    }
    return found && found->sensors && found->thisRigidbody ? found : nullptr;
}

// Called at the start of a task and again for each ring of a chain. It restarts the clock, so the
// limit and the two seconds of grace in stepPlane() apply to each ring separately.
void ScriptPilot::beginPlane(Aerolith::PlaneScript& aeroplane) {
    flyingPlane_ = true;
    planeWritten_ = false;
    const Aerolith::PlaneReading reading = planeReadingOf(aeroplane);
    const Aerolith::PlaneFigures figures = planeFiguresOf(aeroplane);
    const float cruise = Aerolith::PlanePilot::cruiseSpeed(pending_.speed / 3.6f, figures);
    if (pending_.kind == CommandKind::Land) {
        Aerolith::RunwayLine runway;
        // A level's finish zone lies on the runway it is to be landed on: that one, whichever is
        // nearer. The way in is still the end on the aeroplane's side.
        Aerolith::PlaneReading towards = reading;
        std::vector<FinishPositionScript*> finishes;
        platform::findObjectsOfType(finishes);
        for (const FinishPositionScript* zone : finishes) {
            if (!zone->isActiveAndEnabled()) continue;
            towards.position = zone->transform().position();
            break;
        }
        // A position differing from the aeroplane's means that a finish zone was found; the runway
        // must then lie under that zone, not merely be the nearest to it.
        const bool found = nearestRunway(towards, runway, towards.position != reading.position);
        if (found && towards.position != reading.position) {
            const Vector3 from{reading.position.x - runway.centre.x, 0.0f, reading.position.z - runway.centre.z};
            // nearestRunway() chose the direction as seen from the finish zone, so it is chosen
            // again from the aeroplane. If the aeroplane is 500 m ahead of the centre along the
            // direction, the dot product is positive and the direction is reversed.
            if (glm::dot(runway.direction, from) > 0.0f) runway.direction = -runway.direction;
        }
        if (!found) {
            // No runway: set down straight ahead where it is, as on a field.
            runway.centre = reading.position;
            runway.centre.y = reading.groundFound ? reading.groundHeight : 0.0f;
            runway.direction = Vector3{reading.forward.x, 0.0f, reading.forward.z};
            runway.length = 2.0f * Aerolith::PlanePilot::kFinalLength;
        }
        planePilot_.land(runway, reading);
        const float way = glm::length(planePilot_.target() - reading.position) + Aerolith::PlanePilot::kTurnInLength;
        const float approach = std::max(1.0f, Aerolith::PlanePilot::approachSpeed(figures));
        // The time for a full circle, its circumference divided by the speed. The radius is taken
        // at 1.3 times the approach speed, which makes the estimate more generous.
        const double turn = 2.0 * 3.14159265 * Aerolith::PlanePilot::turnRadius(approach * 1.3f) / approach;
        // For a way of 4000 m at 40 m/s this is 150 s for the distance plus 120 s in reserve, 270
        // s in all, with two full turns on top.
        limit_ = 1.5 * way / approach + 2.0 * turn + 120.0;
    } else {
        Aerolith::RunwayLine standing;
        const bool onRunway = reading.grounded && nearestRunway(reading, standing, true);
        CheckpointScript* ring = ringAt(pending_.position);
        target_ = ring;
        // target_ is null both when there was no ring and once a ring has been destroyed; this
        // flag tells the two apart when stepPlane() asks whether the ring was passed.
        targetIsRing_ = ring != nullptr;
        const Aerolith::RingCourse course = ring ? courseOf(*ring) : Aerolith::RingCourse{};
        planePilot_.flyTo(pending_.position, cruise, reading, ring ? ringAxisOf(*ring) : Vector3{0.0f},
                          onRunway ? &standing : nullptr, ring ? &course : nullptr);
        const Vector3 offset = pending_.position - reading.position;
        // Straight there, plus a full turn and the climb, plus the take-off.
        const double turn = 2.0 * 3.14159265 * Aerolith::PlanePilot::turnRadius(cruise) / cruise;
        // For 3000 m at 50 m/s and 300 m of climb from the ground this is 90 + 100 + 60 + 90 = 340
        // s, plus the turn.
        limit_ = 1.5 * std::hypot(offset.x, offset.z) / cruise + turn + std::fabs(offset.y) / 3.0 + 60.0 +
                 (reading.grounded ? 90.0 : 0.0);
    }
    begun_ = true;
    startedAt_ = platform::Time::timeAsDouble();
    platform::Trace::record("pilot", {{"command", command_}, {"line", line_}, {"event", "start"},
                                      {"target", planePilot_.target()}, {"pos", reading.position},
                                      {"speed", cruise * 3.6f}, {"limit", limit_}});
}

// Counts the ring just passed, if any, then picks the next and puts its position into pending_ for
// beginPlane(). A missed ring may be picked again; false means that no ring is up at the moment.
bool ScriptPilot::aimAtNextRing() {
    // A ring passed is gone a frame later.
    if (ringAimed_ && (!ring_.get() || ring_.get()->passed)) {
        // ringAimed_ is cleared together with the count, so a passed ring is counted once even if
        // this is called every frame while waiting for the next.
        ++ringsPassed_;
        ringAimed_ = false;
        ring_ = nullptr;
    }
    CheckpointScript* best = nextCheckpointToFly();
    if (!best) return false;
    ring_ = best;
    ringAimed_ = true;
    pending_.position = best->transform().position();
    return true;
}

// Compares roll, pitch and lift with what was written last; a difference above the small tolerance
// means that someone else has written since. The remaining controls are not compared. Before the
// first write there is nothing to compare with.
bool ScriptPilot::planeControlsTaken() const {
    if (!planeWritten_) return false;
    auto moved = [](float a, float b) { return std::fabs(a - b) > 1e-4f; };
    return moved(Aerolith::InputManager::roll, planeWrote_.roll) || moved(Aerolith::InputManager::pitch, planeWrote_.pitch) ||
           moved(Aerolith::InputManager::lift, planeWrote_.lift);
}

void ScriptPilot::writePlaneControls(const Aerolith::PlaneControls& c) {
    Aerolith::InputManager::roll = c.roll;
    Aerolith::InputManager::pitch = c.pitch;
    Aerolith::InputManager::lift = c.lift;
    Aerolith::InputManager::flaps = c.flaps;
    Aerolith::InputManager::landingGear = c.landingGear;
    Aerolith::InputManager::groundBrake = c.groundBrake;
    // The rudder goes through the scene's manager when there is one, and directly into the shared
    // value when there is none; the other controls are written directly in both cases.
    if (!inputManager_) inputManager_ = platform::findObjectOfType<Aerolith::InputManager>();
    if (Aerolith::InputManager* manager = inputManager_.get()) manager->newRudder = c.rudder;
    else Aerolith::InputManager::rudder = c.rudder;
    planeWrote_ = c;
    planeWritten_ = true;
}

// Checks run from the most final to the least: destroyed, level over, controls taken. Then the
// controls are written, and only after that is progress judged, so the frame that ends a task is
// still steered.
ScriptPilot::Status ScriptPilot::stepPlane(Aerolith::PlaneScript& aeroplane) {
    const Aerolith::PlaneReading reading = planeReadingOf(aeroplane);
    if (aeroplane.isDamaged) {
        planeWritten_ = false;
        if (busy_) return fail("lost", "the aeroplane was destroyed", reading.position);
        planePilot_.stop();
        return Status::Idle;
    }
    if (!planePilot_.engaged()) return busy_ ? Status::Busy : Status::Idle;
    // The win or death page stops the clock for good: nothing the task waits for can happen, so
    // it ends here and the script goes on (to the page's buttons, say).
    if (busy_ && GameManager::instance().isGameFinished && TimerUtil::paused()) {
        const bool landed = pending_.kind == CommandKind::Land && reading.grounded;
        planePilot_.stop();
        // Forgetting the last write keeps later changes to the controls from being taken for an
        // interruption.
        planeWritten_ = false;
        finish(landed ? "landed" : "flight over", reading.position);
        return Status::Idle;
    }
    // The scene's control record is put to rest as its manager starts, a frame or so after the
    // aeroplane, and in a window the on-screen yoke eases back to its rest over the first second
    // or so, writing as it goes: that is not somebody taking the controls.
    const bool settled = platform::Time::timeAsDouble() - startedAt_ > 2.0;
    if (settled && planeControlsTaken()) {
        planeWritten_ = false;
        if (busy_) return fail("interrupted", "another input took the controls", reading.position);
        platform::Log::info("pilot: another input took the controls; the pilot lets go");
        planePilot_.stop();
        return Status::Idle;
    }
    writePlaneControls(planePilot_.steer(reading, planeFiguresOf(aeroplane), platform::Time::deltaTime()));
    if (!busy_) return Status::Idle;
    if (planePilot_.progress() == Aerolith::PlaneProgress::Landed) {
        finish("landed", reading.position);
        return Status::Idle;
    }
    // A ring flown at is there once it says it was passed (it is gone the frame after), whatever
    // the pilot made of the crossing.
    const bool ringPassed = targetIsRing_ && (!target_.get() || target_.get()->passed);
    // While a wait for the next ring runs, noRingSince_ keeps this branch open, although the
    // pilot's progress may no longer say it arrived.
    if (pending_.rings && (planePilot_.progress() == Aerolith::PlaneProgress::Arrived || noRingSince_ >= 0.0 || ringPassed)) {
        // The arrival is reported on the first frame only, not on each frame of the wait. finish()
        // clears busy_, which is set again because the chain as a whole is still running.
        if (noRingSince_ < 0.0) {
            finish("arrived", reading.position);
            busy_ = true;
        }
        // The next ring, or the same one again when it was missed; a chain puts up its next
        // ring only as the last is passed.
        const CheckpointScript* last = ring_.get();
        if (aimAtNextRing()) {
            // The same ring coming back means that it was missed. Misses one to three start
            // another try and the fourth fails the task; any other ring sets the count back to
            // zero.
            if (ring_.get() == last && ++ringTries_ >= 4) {
                return fail("missed", "cannot get through " + last->gameObject().name(), reading.position);
            }
            if (ring_.get() != last) ringTries_ = 0;
            noRingSince_ = -1.0;
            beginPlane(aeroplane);
            return Status::Busy;
        }
        if (noRingSince_ < 0.0) noRingSince_ = platform::Time::timeAsDouble();
        // Within these three seconds the aeroplane is still steered above, and the search is
        // repeated every frame. After that the missing ring is taken as the end of the chain,
        // which counts as success.
        if (platform::Time::timeAsDouble() - noRingSince_ < kNoRingWait) return Status::Busy;
        busy_ = false;
        platform::Trace::record("pilot", {{"command", command_}, {"line", line_}, {"event", "rings"},
                                          {"passed", ringsPassed_}, {"pos", reading.position}});
        platform::Log::info("pilot: fly rings (line " + std::to_string(line_) + ") flew through " +
                            std::to_string(ringsPassed_) + " rings");
        return Status::Idle;
    }
    // Ring chains have returned above, so this ends a flight to a single point. Landings are
    // excluded by the kind and end at the Landed check instead.
    if ((planePilot_.progress() == Aerolith::PlaneProgress::Arrived || ringPassed) && pending_.kind == CommandKind::FlyTo) {
        finish("arrived", reading.position);
        return Status::Idle;
    }
    if (platform::Time::timeAsDouble() - startedAt_ > limit_) {
        const float remaining = glm::length(planePilot_.target() - reading.position);
        char why[96];
        std::snprintf(why, sizeof why, "timed out after %.0f s, %.0f m short", limit_, remaining);
        return fail("timed out", why, reading.position);
    }
    return Status::Busy;
}

}  // namespace app
