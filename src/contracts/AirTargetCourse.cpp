/*
 * Runs one timed course as a small state machine driven by trigger volumes. A CheckPoint filters
 * what passes through it and calls the controller that instance() returns, which shows the targets
 * one after another. start() has to fill airTargets before StartedContract looks for the first of
 * them. From then on the static index and countdown_ carry the progress, and a set countdown_ is
 * what lets a CheckPoint count an entry. Both ways to end, the final target and the clock, meet in
 * FinishedContract.
 */
#include "contracts/AirTargetCourse.h"

#include "platform/content/Fields.h"
#include "platform/core/GameObject.h"
#include "platform/core/Trace.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/diagnostics/Log.h"
#include "platform/physics/Physics.h"

namespace {

platform::Ref<CheckPointController> courseInstance;

// What a tester needs of a course: when it started, each target reached and how it ended, and
// where to fly next while it runs.
void recordCourse(const char* event, int index, const platform::GameObject* next) {
    if (!platform::Trace::current()) return;
    if (next) {
        platform::Trace::record("course", {{"event", event}, {"index", index}, {"next", next->transform().position()}});
    } else {
        platform::Trace::record("course", {{"event", event}, {"index", index}});
    }
}

}  // namespace

int CheckPointController::activateAirTAregtID = 0;

// Searches the scene only while the kept reference is empty, and keeps what it finds for later
// calls. The result can be null, which the callers in CheckPoint test for.
CheckPointController* CheckPointController::instance() {
    if (CheckPointController* set = courseInstance.get()) return set;
    courseInstance = platform::findObjectOfType<CheckPointController>();
    return courseInstance.get();
}

void CheckPointController::setInstance(CheckPointController* controller) { courseInstance = controller; }

void CheckPointController::reflect(platform::ClassBuilder<CheckPointController>& b) {
    b.field("airTargetContent", &CheckPointController::airTargetContent);
    b.field("finallyContract", &CheckPointController::finallyContract);
    b.field("startContract", &CheckPointController::startContract);
    b.field("contractTime", &CheckPointController::contractTime);
    b.field("haveCargo", &CheckPointController::haveCargo);
}

void CheckPointController::awake() {
    // The course of a new scene, not the one of the scene before.
    if (!courseInstance) courseInstance = this;
}

// Clears the reference only if it still points here, so another course put in by setInstance keeps
// its place.
void CheckPointController::onDestroy() {
    if (courseInstance.get() == this) courseInstance.reset();
}

// Takes the targets in child order, which is the order they are flown in, and hides them until
// their turn comes. A missing final target is logged but does not stop the course.
void CheckPointController::start() {
    airTargets.clear();
    if (platform::GameObject* content = airTargetContent.get()) {
        for (platform::Transform* child : content->transform().children()) airTargets.emplace_back(&child->gameObject());
    }
    if (!finallyContract) platform::Log::error("Finaly target not found");
    for (const auto& target : airTargets) {
        if (platform::GameObject* object = target.get()) object->setActive(false);
    }
}

// Counts the children as they are now, while targetAt reads the list taken in start(). The two
// agree as long as no child is added or removed in between.
int CheckPointController::targetCount() const {
    const platform::GameObject* content = airTargetContent.get();
    return content ? content->transform().childCount() : 0;
}

platform::GameObject* CheckPointController::targetAt(int index) const {
    if (index < 0 || index >= static_cast<int>(airTargets.size())) return nullptr;
    return airTargets[static_cast<size_t>(index)].get();
}

void CheckPointController::StartedContract() {
    // Several colliders of one aircraft leave the zone in the same step; the first starts it.
    if (started_) return;
    started_ = true;
    countdown_ = startRoutine(countdown());
    // The index is static and outlives a controller, so it has to be set back for each course.
    activateAirTAregtID = 0;
    if (platform::GameObject* zone = startContract.get()) zone->setActive(false);
    platform::GameObject* first = targetAt(0);
    // A course without targets goes straight to its final target.
    if (!first) first = finallyContract.get();
    if (first) first->setActive(true);
    platform::Log::info("Air target course started");
    recordCourse("started", 0, first);
}

// Hides the target just reached, moves the index on and shows what comes next. With three targets,
// reaching index 2 makes it 3, no longer below the count, so the final target is shown.
void CheckPointController::CheckpointConnected() {
    if (platform::GameObject* reached = targetAt(activateAirTAregtID)) reached->setActive(false);
    const int reachedIndex = activateAirTAregtID;
    ++activateAirTAregtID;
    platform::GameObject* next = nullptr;
    if (activateAirTAregtID < targetCount()) {
        next = targetAt(activateAirTAregtID);
    } else {
        next = finallyContract.get();
    }
    if (next) next->setActive(true);
    recordCourse("target", reachedIndex, next);
}

void CheckPointController::FinishedContract() {
    if (countdown_) stopRoutine(countdown_);
    countdown_ = {};
    for (const auto& target : airTargets) {
        if (platform::GameObject* object = target.get()) object->setActive(false);
    }
    if (platform::GameObject* final = finallyContract.get()) final->setActive(false);
    // The hiding above runs on each call, but the end is logged and traced once, and only for a
    // course that was started.
    if (started_ && !ended_) {
        ended_ = true;
        platform::Log::info("Air target course finished");
        recordCourse(contractTime < 0 ? "timed out" : "finished", activateAirTAregtID, nullptr);
    }
}

// Counts contractTime down in place and ends once it is below zero. A value of 3 is waited on at
// 3, 2, 1 and 0, so the end comes after four waits with -1 left, and that negative value is how
// FinishedContract tells a timeout from a finish.
platform::Routine CheckPointController::countdown() {
    while (contractTime >= 0) {
        co_await platform::waitSeconds(1.0f);
        --contractTime;
    }
    // Ending from inside the countdown: it must not stop itself midway.
    countdown_ = {};
    FinishedContract();
}

void CheckPoint::reflect(platform::ClassBuilder<CheckPoint>& b) {
    b.field("start", &CheckPoint::start);
    b.field("finaly", &CheckPoint::finaly);
    b.field("airTarget", &CheckPoint::airTarget);
}

bool CheckPoint::counts(const CheckPointController& course, const platform::Collider& other) {
    return other.gameObject().compareTag(course.haveCargo ? "cargo" : "Player");
}

void CheckPoint::onTriggerExit(platform::Collider& other) {
    CheckPointController* course = CheckPointController::instance();
    if (!start || !course || !counts(*course, other)) return;
    course->StartedContract();
}

void CheckPoint::onTriggerEnter(platform::Collider& other) {
    CheckPointController* course = CheckPointController::instance();
    if (!course || !counts(*course, other)) return;
    // Only while the course runs: a target shown by hand, or a final target reached after the
    // time ran out, counts nothing.
    if (!course->running()) return;
    // A volume marked both airTarget and finaly acts as a target, since that role is tested first.
    if (airTarget) {
        course->CheckpointConnected();
    } else if (finaly) {
        course->FinishedContract();
    }
}
