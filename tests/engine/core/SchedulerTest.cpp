/*
 * Pins down when delayed calls, repeating calls and coroutines run, counted in frames and in game
 * time. The tests start them through a component on a host object, step the loop with chosen frame
 * lengths and count what ran. Delays, waits and fixed steps follow scaled time, so a time scale of
 * 0 holds them without dropping them. Calls and routines are cancelled by name, and they also
 * depend on their object: destroying it drops its calls, deactivating it stops its routines.
 */
#include <gtest/gtest.h>

#include "CoreFixture.h"
#include "engine/core/Scheduler.h"
#include "engine/core/Time.h"

namespace engine::testing {
namespace {

class Host : public Component {};

class SchedulerTest : public CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        host = &GameObject::Create("host").AddComponent<Host>();
    }
    Host* host = nullptr;
};

TEST_F(SchedulerTest, DelayedCallIsDueOnTheFirstFrameThatReachesItsDeadline) {
    struct Case {
        float delay;
        std::vector<float> deltas;
        int firesOnFrame;  // 1-based, 0 = never
    };
    // In the first case the sum is 0.99 after four frames and 1.01 after five, so the call fires
    // on frame 5. Four deltas of 0.25 reach 1.0 exactly and fire on frame 4, so meeting the
    // deadline is enough. With sixty deltas of 1/60, rounding must not leave the sum just short of
    // 1.0.
    const Case cases[] = {
        {1.0f, {0.3f, 0.3f, 0.3f, 0.09f, 0.02f}, 5},
        {1.0f, {0.25f, 0.25f, 0.25f, 0.25f, 0.25f}, 4},
        {0.0f, {0.1f, 0.1f}, 1},
        {1.0f, std::vector<float>(60, 1.0f / 60.0f), 60},
        {2.0f, {0.3f, 0.3f, 0.3f}, 0},
        // A stalled frame counts at most a third of a second of game time.
        {1.0f, {2.0f, 2.0f, 2.0f}, 3},
    };
    for (const Case& c : cases) {
        // Restarts the frame count, so that frameCount() in the callback is the frame number
        // within this case. The case then makes its own host instead of using the fixture's.
        Loop::Reset();
        Host& h = GameObject::Create("h").AddComponent<Host>();
        int firedOn = 0;
        h.Invoke("Timer", c.delay, [&] { firedOn = static_cast<int>(Time::frameCount()); });
        for (float dt : c.deltas) Loop::Frame(dt);
        EXPECT_EQ(firedOn, c.firesOnFrame) << "delay " << c.delay;
    }
}

TEST_F(SchedulerTest, TimeScaleZeroFreezesDelayedCalls) {
    int fired = 0;
    host->Invoke("Timer", 0.5f, [&] { ++fired; });
    Time::timeScale = 0.0f;
    Loop::Run(100, 0.1f);
    EXPECT_EQ(fired, 0);
    Time::timeScale = 1.0f;
    // Five frames of 0.1 make up the whole 0.5 delay, so the frozen call was held and not lost.
    Loop::Run(5, 0.1f);
    EXPECT_EQ(fired, 1);
}

TEST_F(SchedulerTest, RepeatingCallsAndCancelByName) {
    int ticks = 0, other = 0;
    host->InvokeRepeating("Tick", 0.1f, 0.1f, [&] { ++ticks; });
    host->Invoke("Other", 10.0f, [&] { ++other; });
    Loop::Run(10, 0.1f);
    // The first tick is due at 0.1 and the tenth at 1.0, so rounding in the repeated deadlines
    // must not cost a tick.
    EXPECT_EQ(ticks, 10);
    host->CancelInvoke("Tick");
    EXPECT_FALSE(host->IsInvoking("Tick"));
    EXPECT_TRUE(host->IsInvoking("Other"));
    Loop::Run(10, 0.1f);
    EXPECT_EQ(ticks, 10);
}

TEST_F(SchedulerTest, CallScheduledDuringAPassRunsFromTheNextPassOn) {
    std::vector<int> order;
    host->Invoke("First", 0.0f, [&] {
        order.push_back(1);
        // This call has no delay and is due at once, yet it waits for the next pass. Otherwise a
        // call that schedules itself with zero delay would keep one pass going for ever.
        host->Invoke("Second", 0.0f, [&] { order.push_back(2); });
    });
    Loop::Frame(0.01f);
    EXPECT_EQ(order, (std::vector<int>{1}));
    Loop::Frame(0.01f);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST_F(SchedulerTest, CancellingEveryPendingCallOfANameFromInsideOne) {
    // Three calls; the first to run cancels the rest of its name, as a label-clearing call does.
    int runs = 0;
    for (float d : {1.0f, 1.5f, 2.0f})
        host->Invoke("Hide", d, [&] {
            // Removes the calls due at 1.5 and 2.0 from inside the one due at 1.0. The callback
            // still uses its captures on the next line, so it must stay alive while its own name
            // is cancelled.
            host->CancelInvoke("Hide");
            ++runs;
        });
    Loop::Run(30, 0.1f);
    EXPECT_EQ(runs, 1);
}

TEST_F(SchedulerTest, DestroyingTheOwnerCancelsItsCalls) {
    int fired = 0;
    host->Invoke("Later", 0.5f, [&] { ++fired; });
    GameObject::Destroy(host->gameObject());
    Loop::Run(10, 0.1f);
    EXPECT_EQ(fired, 0);
    // A count of zero shows that the call was removed, not merely skipped when its time came.
    EXPECT_EQ(Scheduler::Get().pendingInvokes(), 0u);
}

// ---- routines

Routine Counter(int& steps, float wait) {
    // The loop has no end, so the routine lasts until something stops it. It counts before it
    // waits, which makes steps 1 as soon as it is started. The counter is held by reference and
    // must outlive the routine.
    for (;;) {
        ++steps;
        co_await WaitForSeconds{wait};
    }
}

Routine TwoFrames(std::vector<std::int64_t>& frames) {
    frames.push_back(Time::frameCount());
    co_await NextFrame{};
    frames.push_back(Time::frameCount());
    co_await NextFrame{};
    frames.push_back(Time::frameCount());
}

TEST_F(SchedulerTest, RoutineRunsAtOnceThenOncePerFrame) {
    std::vector<std::int64_t> frames;
    Loop::Frame(0.01f);  // frame 1
    host->StartCoroutine("Two", TwoFrames(frames));
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1}));
    // The routine needs two of these three frames; the third must add nothing, and the finished
    // routine no longer counts as running.
    Loop::Run(3, 0.01f);
    EXPECT_EQ(frames, (std::vector<std::int64_t>{1, 2, 3}));
    EXPECT_FALSE(host->IsRunning("Two"));
}

TEST_F(SchedulerTest, WaitForSecondsNeverResumesInTheFrameItBegan) {
    int steps = 0;
    host->StartCoroutine("C", Counter(steps, 0.0f));
    EXPECT_EQ(steps, 1);
    // A frame of no length still ends a wait of zero seconds, but only one step is taken in it, so
    // the endless loop cannot spin inside a single frame.
    Loop::Frame(0.0f);
    EXPECT_EQ(steps, 2);
    Loop::Frame(0.0f);
    EXPECT_EQ(steps, 3);
}

TEST_F(SchedulerTest, WaitForSecondsFollowsScaledTime) {
    int steps = 0;
    host->StartCoroutine("C", Counter(steps, 0.25f));
    Loop::Run(2, 0.1f);
    EXPECT_EQ(steps, 1);
    Loop::Frame(0.1f);  // 0.3 >= 0.25
    EXPECT_EQ(steps, 2);
    Time::timeScale = 0.0f;
    Loop::Run(50, 0.1f);
    EXPECT_EQ(steps, 2);
}

// Names longer than the scheduler keeps are stored cut, and looked up cut the same way, so the whole name
// still finds, cancels and stops what it started.
TEST_F(SchedulerTest, ALongNameFindsWhatItStarted) {
    const std::string longName(80, 'n');
    int calls = 0, steps = 0;
    host->Invoke(longName, 0.5f, [&] { ++calls; });
    host->StartCoroutine(longName, Counter(steps, 0.01f));
    EXPECT_TRUE(host->IsInvoking(longName));
    EXPECT_TRUE(host->IsRunning(longName));
    host->CancelInvoke(longName);
    host->StopCoroutine(longName);
    EXPECT_FALSE(host->IsInvoking(longName));
    EXPECT_FALSE(host->IsRunning(longName));
    // This runs 1.2 s, well past the 0.5 delay and the 0.01 wait, so a call or routine missed by
    // the cut name would show in the counts. The one step left is the one taken at the start.
    Loop::Run(60, 0.02f);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(steps, 1);
}

TEST_F(SchedulerTest, StopCoroutineEndsEveryInstanceOfThatName) {
    int a = 0, b = 0, c = 0;
    host->StartCoroutine("Load", Counter(a, 0.01f));
    host->StartCoroutine("Load", Counter(b, 0.01f));
    host->StartCoroutine("Other", Counter(c, 0.01f));
    host->StopCoroutine("Load");
    Loop::Run(5, 0.02f);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    // One step at the start and one in each of the five frames, as a frame of 0.02 outlasts the
    // 0.01 wait.
    EXPECT_EQ(c, 6);
}

Routine StopsItself(Component& owner, int& steps) {
    ++steps;
    co_await NextFrame{};
    ++steps;
    // The body is still running here, and a coroutine may not be destroyed before it is suspended.
    // It therefore goes on to the next co_await, and only then does the stop end it.
    owner.StopCoroutine("Self");
    co_await NextFrame{};
    ++steps;  // never reached
}

TEST_F(SchedulerTest, RoutineMayStopItselfWhileRunning) {
    int steps = 0;
    host->StartCoroutine("Self", StopsItself(*host, steps));
    Loop::Run(5, 0.01f);
    EXPECT_EQ(steps, 2);
    EXPECT_EQ(Scheduler::Get().runningRoutines(), 0u);
}

TEST_F(SchedulerTest, DeactivatingTheObjectStopsItsRoutines) {
    int steps = 0;
    host->StartCoroutine("C", Counter(steps, 0.0f));
    host->gameObject().SetActive(false);
    Loop::Run(5, 0.01f);
    EXPECT_EQ(steps, 1);
    // The body runs at once when a routine starts, so an unchanged count shows that not even its
    // first part ran.
    host->StartCoroutine("C", Counter(steps, 0.0f));
    EXPECT_EQ(steps, 1) << "an inactive object starts no routine";
}

TEST_F(SchedulerTest, WaitUntilChecksFromTheNextFrame) {
    bool open = false;
    int steps = 0;
    // The lambda captures nothing and takes its variables as parameters, because a coroutine keeps
    // its parameters in its own frame, while captures stay in the lambda object and die with it.
    auto gate = [](bool& flag, int& n) -> Routine {
        co_await WaitUntil{[&flag] { return flag; }};
        ++n;
    };
    host->StartCoroutine("Gate", gate(open, steps));
    Loop::Run(3, 0.01f);
    EXPECT_EQ(steps, 0);
    open = true;
    Loop::Frame(0.01f);
    EXPECT_EQ(steps, 1);
}

TEST_F(SchedulerTest, FixedStepsFollowScaledTime) {
    struct Physics : Component {
        int steps = 0;
        void FixedUpdate() override { ++steps; }
    };
    auto& p = GameObject::Create("p").AddComponent<Physics>();
    Loop::Frame(0.0f);
    // Drops any step taken in the first, zero-length frame, so the counts below start from 0.
    p.steps = 0;
    Loop::Run(10, 0.05f);  // 0.5 s of game time: 25 steps of 0.02
    EXPECT_EQ(p.steps, 25);
    Time::timeScale = 0.0f;
    Loop::Run(10, 0.05f);
    EXPECT_EQ(p.steps, 25);
    Time::timeScale = 0.5f;
    // Ten frames of 0.04 at half speed give 0.2 s, which is 10 steps of 0.02 on top of the 25.
    Loop::Run(10, 0.04f);  // 0.2 s of game time
    EXPECT_EQ(p.steps, 35);
}

}  // namespace
}  // namespace engine::testing
