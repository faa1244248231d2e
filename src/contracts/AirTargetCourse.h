#pragma once
// A timed course of air targets of its own, apart from the paid jobs: leaving the start zone
// starts the clock and shows the first target; each target reached shows the next, the last one
// the final target; reaching that, or running out of time, ends the course and hides them all.
// It pays nothing and opens no page: what the player sees is which target is shown. It counts
// the aircraft itself, or (with haveCargo) a cargo carried through the targets on the hook.
//
// One course a scene: the start zone is hidden once left and never shown again.
//
// Designer fields of CheckPointController: airTargetContent (its children are the targets, in
// order), finallyContract, startContract, contractTime (whole seconds), haveCargo. Of CheckPoint:
// start, finaly, airTarget (which role its trigger volume plays).
// Main thread only.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/core/Routine.h"

namespace platform {
class Collider;
class GameObject;
}  // namespace platform

class CheckPointController : public platform::Component {
public:
    platform::Ref<platform::GameObject> airTargetContent;
    platform::Ref<platform::GameObject> finallyContract;
    platform::Ref<platform::GameObject> startContract;
    int contractTime = 0;  // seconds left, counted down in place
    bool haveCargo = false;
    std::vector<platform::Ref<platform::GameObject>> airTargets;

    // Index of the target now shown.
    static int activateAirTAregtID;
    // The course of the scene: the one set, or else the first found.
    static CheckPointController* instance();
    static void setInstance(CheckPointController* controller);

    static void reflect(platform::ClassBuilder<CheckPointController>& b);
    void awake() override;
    void start() override;
    void onDestroy() override;

    void StartedContract();
    void CheckpointConnected();
    void FinishedContract();
    // Whether the course is running (started, not yet finished).
    bool running() const { return static_cast<bool>(countdown_); }

private:
    platform::Routine countdown();
    int targetCount() const;
    platform::GameObject* targetAt(int index) const;

    platform::RoutineHandle countdown_;
    bool started_ = false;
    bool ended_ = false;
};

class CheckPoint : public platform::Component {
public:
    bool start = false;
    bool finaly = false;
    bool airTarget = false;

    static void reflect(platform::ClassBuilder<CheckPoint>& b);
    void onTriggerEnter(platform::Collider& other) override;
    void onTriggerExit(platform::Collider& other) override;

private:
    // Whether `other` is what the course counts: the cargo, or the aircraft.
    static bool counts(const CheckPointController& course, const platform::Collider& other);
};
