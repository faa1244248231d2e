// Timers and step-wise routines on game time, and what pausing (time scale 0) does to them.
#include <string>
#include <vector>

#include "EngineFixture.h"
#include "platform/content/Fields.h"
#include "platform/core/Scheduler.h"

using namespace platform;

namespace {

// Records what the timers and routines do, so a test can compare text and counters afterwards. The
// counters start at zero with each new component, and SetUp makes a new one for each test.
class Clockwork : public Component {
public:
    std::vector<std::string> calls;
    int ticks = 0;
    int frames = 0;
    bool stopSelf = false;
    RoutineHandle child;

    static void reflect(ClassBuilder<Clockwork>& b) {
        // Timers find an operation by this text, so the names passed to invoke and cancelInvoke
        // must match the ones registered here.
        b.operation("ring", &Clockwork::ring);
        b.operation("tick", &Clockwork::tick);
        b.operation("cancelTicks", &Clockwork::cancelTicks);
    }
    // The entry carries the game time of the call, which depends on frame rounding; the timer test
    // therefore looks at the number of entries and not at their text.
    void ring() { calls.push_back("ring@" + std::to_string(Time::time())); }
    void tick() { ++ticks; }
    void cancelTicks() { cancelInvoke("tick"); }

    Routine waitGameTime(float seconds) {
        co_await waitSeconds(seconds);
        calls.push_back("waited");
    }
    Routine waitRealTime(float seconds) {
        co_await waitRealSeconds(seconds);
        calls.push_back("real");
    }
    // The first pass runs inside startRoutine, before any frame, so frames is already 1 when
    // startRoutine returns. With stopSelf set, the body goes on after stopAllRoutines up to the
    // co_await and is not resumed from there.
    Routine countFrames() {
        for (;;) {
            ++frames;
            if (stopSelf) stopAllRoutines();
            co_await nextFrame();
        }
    }
    Routine parent() {
        calls.push_back("parent begins");
        // The inner routine runs to its end before this one goes on, so "waited" lands between the
        // two parent entries.
        co_await waitGameTime(0.5f);
        calls.push_back("parent ends");
    }
    // The lambda keeps the pointer and reads through it at each check, so the flag must outlive
    // the routine.
    Routine until(bool* flag) {
        co_await waitUntil([flag] { return *flag; });
        calls.push_back("condition");
    }
    Routine failing() {
        // Without this wait the exception would be thrown inside startRoutine; with it, the throw
        // comes when the scheduler resumes the routine in a later frame.
        co_await nextFrame();
        throw std::runtime_error("boom");
    }
};

class SchedulerTest : public testing_support::EngineTest {
protected:
    Clockwork* clock = nullptr;
    void SetUp() override { clock = GameObject::create("clock")->addComponent<Clockwork>(); }
};

TEST_F(SchedulerTest, TimersCallNamedOperationsOnGameTime) {
    clock->invoke("ring", 0.1f);
    clock->invokeRepeating("tick", 0.0f, 0.1f);
    EXPECT_TRUE(clock->isInvoking("ring"));
    // A frame is 0.02 s by default: four frames reach 0.08, short of the 0.1 s delay, and two more
    // reach 0.12. Neither check falls on the due time itself, where rounding would decide.
    run(0.08);
    EXPECT_TRUE(clock->calls.empty());
    run(0.04);
    ASSERT_EQ(clock->calls.size(), 1u);
    EXPECT_FALSE(clock->isInvoking("ring")) << "a one-shot timer is gone once it has run";

    Time::setTimeScale(0.0f);
    const int ticksBefore = clock->ticks;
    run(1.0);
    EXPECT_EQ(clock->ticks, ticksBefore) << "timers stop while paused";
    Time::setTimeScale(1.0f);
    run(1.0);
    // Ten calls fit into one second at 0.1 s; the tolerance of one covers where in its interval
    // the timer was paused.
    EXPECT_NEAR(clock->ticks - ticksBefore, 10, 1);

    // The cancel comes from an operation that a timer calls, so the set of timers changes while it
    // is being processed.
    clock->invoke("cancelTicks", 0.0f);
    run(0.1);
    const int ticksAfterCancel = clock->ticks;
    run(0.5);
    EXPECT_EQ(clock->ticks, ticksAfterCancel) << "an operation may cancel timers while timers run";
}

TEST_F(SchedulerTest, UnknownOperationsAndBadIntervalsAreRefused) {
    Log::setQuiet(true);
    clock->invoke("noSuchThing", 0.0f);
    clock->invokeRepeating("tick", 0.0f, 0.0f);
    Log::setQuiet(false);
    EXPECT_FALSE(clock->isInvoking(""));
    EXPECT_FALSE(clock->callOperation("noSuchThing"));
    EXPECT_TRUE(clock->callOperation("tick"));
}

TEST_F(SchedulerTest, GameTimeWaitsFreezeWhilePausedRealTimeWaitsDoNot) {
    clock->startRoutine(clock->waitGameTime(0.5f));
    clock->startRoutine(clock->waitRealTime(0.5f));
    clock->startRoutine(clock->countFrames());
    Time::setTimeScale(0.0f);
    // Read after startRoutine, which has already counted once, so the difference is the number of
    // frames alone: 2.0 / 0.02 = 100.
    const int framesBefore = clock->frames;
    run(2.0);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"real"}));
    EXPECT_EQ(clock->frames - framesBefore, 100) << "next-frame waits keep running while paused";
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    Time::setTimeScale(1.0f);
    // The paused two seconds count for nothing, so the full 0.5 s is still to come; the extra 0.02
    // s is one frame of margin for rounding.
    run(0.52);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"real", "waited"}));
}

TEST_F(SchedulerTest, RoutinesStopWithTheirObject) {
    clock->startRoutine(clock->countFrames());
    frames(3);
    const int counted = clock->frames;
    clock->gameObject().setActive(false);
    frames(3);
    EXPECT_EQ(clock->frames, counted) << "deactivation ends routines";
    clock->gameObject().setActive(true);
    frames(3);
    EXPECT_EQ(clock->frames, counted) << "and they do not come back by themselves";

    clock->startRoutine(clock->countFrames());
    // The component goes with its object, so clock must not be used after this.
    destroy(&clock->gameObject());
    frames(2);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(SchedulerTest, RoutinesCanStopThemselvesAndAwaitOthers) {
    clock->stopSelf = true;
    clock->startRoutine(clock->countFrames());
    frames(3);
    EXPECT_EQ(clock->frames, 1) << "stopping itself ends the routine at its next wait";

    clock->startRoutine(clock->parent());
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"parent begins"})) << "a routine runs at once to its first wait";
    run(0.6);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"parent begins", "waited", "parent ends"}));

    bool flag = false;
    clock->calls.clear();
    RoutineHandle handle = clock->startRoutine(clock->until(&flag));
    frames(5);
    EXPECT_TRUE(engine.routines().isRunning(handle));
    flag = true;
    frames(1);
    EXPECT_EQ(clock->calls, (std::vector<std::string>{"condition"}));
    EXPECT_FALSE(engine.routines().isRunning(handle));
}

TEST_F(SchedulerTest, AFailingRoutineIsReportedAndEnds) {
    std::string logged;
    Log::setQuiet(true);
    Log::setListener([&](LogLevel, std::string_view text) { logged = std::string(text); });
    clock->startRoutine(clock->failing());
    frames(2);
    // The listener writes to a local string by reference and has to be removed before that string
    // goes out of scope.
    Log::setListener({});
    Log::setQuiet(false);
    EXPECT_NE(logged.find("boom"), std::string::npos);
    EXPECT_EQ(engine.routines().runningCount(), 0u);
}

TEST_F(SchedulerTest, FixedStepsFollowScaledTimeWithACap) {
    struct Counter : FixedStepper {
        int steps = 0;
        void step(float) override { ++steps; }
    } counter;
    engine.addFixedStepper(&counter);
    // Frames of 1/45 s do not divide evenly into the fixed step, so the remainder has to carry
    // over: one step per frame would give 45, not 50.
    run(1.0, 1.0 / 45.0);
    EXPECT_NEAR(counter.steps, 50, 1);
    Time::setTimeScale(0.0f);
    run(1.0);
    EXPECT_NEAR(counter.steps, 50, 1) << "physics stops while paused";
    Time::setTimeScale(1.0f);
    counter.steps = 0;
    // At fifty steps a second, five seconds would ask for about 250 steps in one frame; the cap
    // decides instead.
    engine.frame(5.0);
    EXPECT_EQ(counter.steps, engine.time().maxFixedStepsPerFrame) << "a stall does not run away";
    // The engine was given a pointer to a local object, so it is taken out before the object's
    // scope ends.
    engine.removeFixedStepper(&counter);
}

}  // namespace
