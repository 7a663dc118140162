/*
 * Drives coroutines, delayed calls and fixed steps by hand-run frames and checks when each one
 * advances. Waiter supplies routines that set a flag or raise a counter once their wait is over,
 * so a test starts one, runs frames or seconds, and reads the result. A start call already runs
 * the routine up to its first wait, which is why step counts begin at 1. Tests that change the
 * time scale put it back to 1 at the end.
 */
#include "engine/core/log.hpp"
#include "engine/core/time.hpp"
#include "fixture.hpp"

using namespace engine;

namespace {

struct Waiter : Component {
    bool gameDone = false, realDone = false, untilDone = false, afterOther = false;
    int steps = 0;
    bool flag = false;
    Routine WaitGame(double s) {
        co_await WaitForSeconds{s};
        gameDone = true;
    }
    Routine WaitReal(double s) {
        co_await WaitForSecondsRealtime{s};
        realDone = true;
    }
    Routine WaitFlag() {
        // The condition reads the member through this on each test, so a later change to flag is
        // seen.
        co_await WaitUntil{[this] { return flag; }};
        untilDone = true;
    }
    Routine Counter() {
        // Never ends by itself, so it shows whether something outside has ended it: steps stops
        // rising.
        for (;;) {
            ++steps;
            co_await NextFrame{};
        }
    }
    Routine WaitsForOther() {
        // Awaits the inner routine's handle, so afterOther stays false until WaitGame has run to
        // its end.
        co_await StartCoroutine(WaitGame(0.5));
        afterOther = true;
    }
};

using RoutineTest = WorldTest;

TEST_F(RoutineTest, GameTimeWaitStretchesWithTheTimeScaleAndRealTimeWaitDoesNot) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    Time::set_timeScale(0.0001f);
    w->StartCoroutine(w->WaitGame(1.0));
    w->StartCoroutine(w->WaitReal(1.0));
    // Ten real seconds at this scale are 0.001 of game time, far short of the 1.0 waited for.
    Seconds(10);
    EXPECT_FALSE(w->gameDone);
    EXPECT_TRUE(w->realDone);
    Time::set_timeScale(1.0f);
    Seconds(1.1);
    EXPECT_TRUE(w->gameDone);
}

TEST_F(RoutineTest, GameTimeWaitEndsOnTheFrameItsTimeIsReached) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    frameTime = 0.1;
    w->StartCoroutine(w->WaitGame(0.3));
    // Two frames of 0.1 reach 0.2; the third reaches 0.3 and must end the wait in that same frame.
    Frames(2);
    EXPECT_FALSE(w->gameDone);
    Frames(1);
    EXPECT_TRUE(w->gameDone);
}

TEST_F(RoutineTest, FirstStepRunsInsideTheStartCallThenOncePerFrame) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->Counter());
    EXPECT_EQ(w->steps, 1);
    Frames(3);
    EXPECT_EQ(w->steps, 4);
}

TEST_F(RoutineTest, UntilIsTestedOncePerFrameAndAwaitingARoutineWaitsForIt) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    w->StartCoroutine(w->WaitFlag());
    w->StartCoroutine(w->WaitsForOther());
    Frames(5);
    EXPECT_FALSE(w->untilDone);
    w->flag = true;
    Frames(1);
    EXPECT_TRUE(w->untilDone);
    Seconds(0.6);
    EXPECT_TRUE(w->afterOther);
}

TEST_F(RoutineTest, RoutinesEndWithDeactivationDestroyOrStopButNotWithDisable) {
    auto* go = GameObject::Create("w");
    auto* w = go->AddComponent<Waiter>();
    auto h = w->StartCoroutine(w->Counter());
    w->set_enabled(false);
    Frames(1);
    EXPECT_EQ(w->steps, 2) << "a disabled component's routines go on";
    // No frame runs between the two calls, so going inactive must end the routine at once. Coming
    // back does not revive it, and steps stays at 2.
    go->SetActive(false);
    go->SetActive(true);
    Frames(2);
    EXPECT_EQ(w->steps, 2);
    EXPECT_FALSE(h.running());

    auto h2 = w->StartCoroutine(w->Counter());
    // The start call has already raised steps from 2 to 3; stopping before the next frame keeps it
    // there.
    w->StopCoroutine(h2);
    Frames(1);
    EXPECT_EQ(w->steps, 3);

    w->StartCoroutine(w->Counter());
    Destroy(go);
    Frames(2);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, NoRoutineStartsOnAnInactiveObject) {
    auto* go = GameObject::Create("w");
    auto* w = go->AddComponent<Waiter>();
    go->SetActive(false);
    auto h = w->StartCoroutine(w->Counter());
    EXPECT_FALSE(h.running());
    // Zero rather than 1 shows that not even the first step inside the start call has run.
    EXPECT_EQ(w->steps, 0);
}

TEST_F(RoutineTest, RoutineMayDestroyItsOwnObject) {
    struct SelfDestruct : Component {
        bool after = false;
        Routine Run() {
            co_await NextFrame{};
            Destroy(&gameObject());
            after = true;  // the frame is still alive until this step ends
            co_await NextFrame{};
        }
    };
    auto* s = GameObject::Create("s")->AddComponent<SelfDestruct>();
    // Compared with null after the object is gone, when the plain pointer s may no longer be used.
    Ref<SelfDestruct> ref = s;
    s->StartCoroutine(s->Run());
    Frames(1);
    EXPECT_TRUE(ref == nullptr);
    EXPECT_EQ(world.routineCount(), 0u);
}

TEST_F(RoutineTest, DelayedCallFiresOnceAndACancelledOneNever) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    int fired = 0, cancelled = 0, keyed = 0;
    w->Invoke([&] { ++fired; }, 0.5);
    w->Invoke([&] { ++cancelled; }, 0.5, "retry");
    w->Invoke([&] { ++keyed; }, 0.2, "other");
    EXPECT_TRUE(w->IsInvoking("retry"));
    // Only the call with this key goes; the one without a key and the one keyed "other" must still
    // fire.
    w->CancelInvoke("retry");
    EXPECT_FALSE(w->IsInvoking("retry"));
    Seconds(1);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(cancelled, 0);
    EXPECT_EQ(keyed, 1);
    w->Invoke([&] { ++fired; }, 0.5);
    Seconds(0.2);
    // Without a key it also drops the keyless call, here 0.2 seconds into its 0.5.
    w->CancelInvoke();
    Seconds(1);
    EXPECT_EQ(fired, 1);
}

TEST_F(RoutineTest, DelayedCallsFollowGameTime) {
    auto* w = GameObject::Create("w")->AddComponent<Waiter>();
    int fired = 0;
    w->Invoke([&] { ++fired; }, 2.0);
    Time::set_timeScale(0.5f);
    Seconds(3);
    EXPECT_EQ(fired, 0);
    // 3 seconds at half speed made 1.5 of game time; 4.1 make 2.05, just past the 2.0 asked for.
    Seconds(1.1);
    EXPECT_EQ(fired, 1);
    Time::set_timeScale(1.0f);
}

TEST_F(RoutineTest, FixedStepsFollowScaledTime) {
    struct Counter : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto* c = GameObject::Create("c")->AddComponent<Counter>();
    Seconds(1);
    // Fifty steps a second means a fixed step of 0.02 seconds. The margin of one allows for where
    // the last frame falls.
    EXPECT_NEAR(c->steps, 50, 1);
    c->steps = 0;
    Time::set_timeScale(0.0001f);
    Seconds(10);
    EXPECT_EQ(c->steps, 0);
    Time::set_timeScale(0.3f);
    Seconds(1);
    // 0.3 seconds of game time hold 15 steps of 0.02.
    EXPECT_NEAR(c->steps, 15, 1);
    Time::set_timeScale(1.0f);
}

}  // namespace
