#include "app/ScriptPilot.h"

#include <cmath>
#include <cstdio>

#include "helicopter/HelicopterManagerScript.h"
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

// How far down the pilot looks for the ground it sets down on.
constexpr float kGroundRay = 5000.0f;

std::string metres(const Vector3& v) {
    char text[96];
    std::snprintf(text, sizeof text, "(%.1f, %.1f, %.1f)", v.x, v.y, v.z);
    return text;
}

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
    for (const char* own : {"Player", "PlayerDamaged"}) {
        const int layer = platform::Layers::nameToLayer(own);
        if (layer >= 0) mask &= ~(1u << layer);
    }
    platform::RaycastHit hit;
    if (platform::Physics::raycast(reading.position + Vector3{0.0f, 1.0f, 0.0f}, -platform::math::up, hit, kGroundRay,
                                   mask)) {
        reading.groundFound = true;
        reading.groundHeight = hit.point.y;
    }
    return reading;
}

bool usable(const HelicopterManagerScript* manager) {
    return manager && manager->helicopter && manager->helicopter->thisRigidbody && manager->thisTransform;
}

bool lost(HState state) { return state == HState::Crashing || state == HState::Explosion; }

}  // namespace

ScriptPilot::ScriptPilot() = default;

ScriptPilot::~ScriptPilot() = default;

HelicopterManagerScript* ScriptPilot::helicopter() {
    HelicopterManagerScript* manager = helicopter_.get();
    if (!usable(manager)) {
        manager = platform::findObjectOfType<HelicopterManagerScript>();
        helicopter_ = manager;
    }
    return usable(manager) ? manager : nullptr;
}

ScriptPilot::Status ScriptPilot::start(const ScriptCommand& command) {
    command_ = command.kind == CommandKind::Land ? "land" : "fly to";
    line_ = command.line;
    pending_ = command;
    busy_ = true;
    begun_ = false;
    startedAt_ = platform::Time::timeAsDouble();
    // The target is set at once, so that a failure before the helicopter shows names it.
    if (command.kind == CommandKind::FlyTo) pilot_.flyTo(command.position, command.speed / 3.6f);
    return step();
}

void ScriptPilot::begin(const HelicopterManagerScript& manager) {
    if (!controls_) controls_ = std::make_unique<Aerolith::PilotControls>();
    const PilotReading reading = readingOf(manager);
    const PilotAircraft aircraft = figuresOf(manager);
    const bool onGround = reading.state == HState::OnStart || reading.state == HState::Landed;
    if (pending_.kind == CommandKind::Land) {
        pilot_.land(reading);
        const float height = reading.groundFound ? reading.position.y - reading.groundHeight : 0.0f;
        limit_ = FlightPilot::timeLimit(0.0f, -height, 1.0f, aircraft, false);
    } else {
        const Vector3 offset = pending_.position - reading.position;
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

ScriptPilot::Status ScriptPilot::step() {
    if (busy_ && !begun_) {
        // A script may start flying before the scene has put its helicopter down.
        HelicopterManagerScript* manager = helicopter();
        if (!manager) {
            if (platform::Time::timeAsDouble() - startedAt_ <= kHelicopterWait) return Status::Busy;
            return fail("lost", "there is no helicopter to fly", Vector3{0.0f});
        }
        begin(*manager);
    }
    if (!pilot_.engaged()) return busy_ ? Status::Busy : Status::Idle;
    HelicopterManagerScript* manager = helicopter();
    if (!manager || lost(manager->state())) {
        const Vector3 where = manager ? manager->thisTransform->position() : Vector3{0.0f};
        if (busy_) return fail("lost", "the helicopter was destroyed", where);
        pilot_.stop();
        controls_->release();
        return Status::Idle;
    }
    const PilotReading reading = readingOf(*manager);
    const Aerolith::PilotSticks sticks = pilot_.steer(reading, figuresOf(*manager));
    if (!controls_->write(sticks)) {
        if (busy_) return fail("interrupted", "another input took the sticks", reading.position);
        // A point reached is held only until someone else steers.
        platform::Log::info("pilot: another input took the sticks; the pilot lets go");
        pilot_.stop();
        controls_->release();
        return Status::Idle;
    }
    if (!busy_) return Status::Idle;
    if (pilot_.progress() == PilotProgress::Landed) {
        controls_->release();
        finish("landed", reading.position);
        return Status::Idle;
    }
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

void ScriptPilot::finish(const std::string& event, const Vector3& position) {
    busy_ = false;
    const double seconds = platform::Time::timeAsDouble() - startedAt_;
    platform::Trace::record("pilot", {{"command", command_}, {"line", line_}, {"event", event},
                                      {"target", pilot_.target()}, {"pos", position}, {"seconds", seconds}});
    char text[160];
    std::snprintf(text, sizeof text, "pilot: %s (line %d) %s at %s after %.1f s", command_.c_str(), line_, event.c_str(),
                  metres(position).c_str(), seconds);
    platform::Log::info(text);
}

ScriptPilot::Status ScriptPilot::fail(const std::string& event, const std::string& why, const Vector3& position) {
    busy_ = false;
    const double seconds = platform::Time::timeAsDouble() - startedAt_;
    platform::Trace::record("pilot", {{"command", command_}, {"line", line_}, {"event", event},
                                      {"target", pilot_.target()}, {"pos", position}, {"seconds", seconds}});
    std::string text = "pilot: " + command_ + " (line " + std::to_string(line_) + ")";
    if (command_ == "fly to") text += " " + metres(pilot_.target());
    text += " failed: " + why + "; the helicopter is at " + metres(position);
    platform::Log::error(text);
    pilot_.stop();
    if (controls_) controls_->release();
    return Status::Failed;
}

}  // namespace app
