/*
 * Pins down when a routine started on a component runs and resumes: at once up to its first wait,
 * then in the frame that its wait condition selects. The parameterized cases share one pattern, in
 * which a routine writes the frame count into a variable of the test after its wait and the test
 * steps the engine until that variable changes. The remaining tests cover the end-of-frame phase,
 * stopping, exceptions, refusal on an inactive object and a result set by another thread. Time
 * moves through explicit Engine calls, so the frame numbers can be worked out by hand.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <thread>

#include "platform/engine/Engine.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"
#include "platform/engine/Time.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

// StartCoroutine is called on a component, so the tests attach this one, which adds no behaviour
// of its own.
class Host : public Component {
    VIREL_COMPONENT("Test.Host")
};

using RoutineFactory = std::function<Routine(uint64_t& resumedAt)>;

struct ResumeCase {
    const char* name;
    // The routine keeps the reference in its coroutine frame, so the variable passed in must
    // outlive it. The lambdas below capture nothing, since a coroutine lambda's captures live in
    // the closure and not in the frame.
    RoutineFactory make;
    double timeScale;
    uint64_t expectedFrame;  // frame count at resumption; frames are 0.1 s apart, start at frame 1
};

void PrintTo(const ResumeCase& c, std::ostream* os) { *os << c.name; }

class RoutineResumeTest : public testing::EngineTest, public ::testing::WithParamInterface<ResumeCase> {};

TEST_P(RoutineResumeTest, ResumesOnTheFirstFrameAtOrAfterItsCondition) {
    const ResumeCase& c = GetParam();
    Time::SetScale(c.timeScale);
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    Engine::Step(0.1);  // frame 1: the wait begins here
    uint64_t resumedAt = 0;
    host->StartCoroutine(c.make(resumedAt));
    // Zero means not resumed yet, which works because the count is already 1 when the wait begins.
    // The limit of 30 frames turns a routine that never resumes into a failed comparison instead
    // of an endless loop.
    for (int i = 0; i < 30 && resumedAt == 0; ++i) Engine::Step(0.1);
    EXPECT_EQ(resumedAt, c.expectedFrame);
}

// Waits begin at frame 1 (t = start + 0.1); frame n is at start + 0.1 n.
INSTANTIATE_TEST_SUITE_P(
    Waits, RoutineResumeTest,
    ::testing::Values(
        ResumeCase{"NextFrame",
                   [](uint64_t& at) -> Routine {
                       co_await NextFrame{};
                       at = Time::FrameCount();
                   },
                   1.0, 2},
        ResumeCase{"SecondsExactlyOnAFrame",
                   [](uint64_t& at) -> Routine {
                       // Due at 0.1 + 0.3 = 0.4, the time of frame 4; a rounding error in the
                       // summed steps must not push it to frame 5.
                       co_await WaitForSeconds{0.3};
                       at = Time::FrameCount();
                   },
                   1.0, 4},
        ResumeCase{"SecondsBetweenFrames",
                   [](uint64_t& at) -> Routine {
                       // Due at 0.35, between frame 3 (0.3) and frame 4 (0.4), so the later one
                       // resumes it.
                       co_await WaitForSeconds{0.25};
                       at = Time::FrameCount();
                   },
                   1.0, 4},
        ResumeCase{"ZeroSecondsStillWaitsAFrame",
                   [](uint64_t& at) -> Routine {
                       co_await WaitForSeconds{0};
                       at = Time::FrameCount();
                   },
                   1.0, 2},
        ResumeCase{"ScaledSecondsAtHalfSpeed",
                   [](uint64_t& at) -> Routine {
                       // Half speed adds 0.05 scaled seconds a frame, so 0.3 takes six frames: 1 +
                       // 6 = 7.
                       co_await WaitForSeconds{0.3};
                       at = Time::FrameCount();
                   },
                   0.5, 7},
        ResumeCase{"RealtimeIgnoresTheScale",
                   [](uint64_t& at) -> Routine {
                       // With scale 0 the scaled clock stands still, yet this wait still counts
                       // 0.1 a frame and ends three frames after frame 1.
                       co_await WaitForSecondsRealtime{0.3};
                       at = Time::FrameCount();
                   },
                   0.0, 4},
        ResumeCase{"UntilAConditionOnFrameCount",
                   [](uint64_t& at) -> Routine {
                       co_await WaitUntil{[] { return Time::FrameCount() >= 5; }};
                       at = Time::FrameCount();
                   },
                   1.0, 5},
        ResumeCase{"WhileAConditionHolds",
                   [](uint64_t& at) -> Routine {
                       co_await WaitWhile{[] { return Time::FrameCount() < 3; }};
                       at = Time::FrameCount();
                   },
                   1.0, 3},
        ResumeCase{"AlreadyTrueConditionWaitsAFrame",
                   [](uint64_t& at) -> Routine {
                       // Even a condition that holds at once costs a frame, so a loop around such
                       // a wait can't spin inside a single frame.
                       co_await WaitUntil{[] { return true; }};
                       at = Time::FrameCount();
                   },
                   1.0, 2},
        ResumeCase{"NestedRoutineResumesOuterInTheSameFrame",
                   [](uint64_t& at) -> Routine {
                       // The inner wait is due at 0.1 + 0.2 = 0.3, frame 3. A hand-over that cost
                       // a frame of its own would give 4.
                       co_await [](void) -> Routine { co_await WaitForSeconds{0.2}; }();
                       at = Time::FrameCount();
                   },
                   1.0, 3},
        ResumeCase{"TaskCompletedByADelay",
                   [](uint64_t& at) -> Routine {
                       co_await Tasks::Delay(0.2);
                       at = Time::FrameCount();
                   },
                   1.0, 3}),
    [](const auto& info) { return std::string(info.param.name); });

class RoutineTest : public testing::EngineTest {};

TEST_F(RoutineTest, StartedRoutineRunsAtOnceUpToItsFirstWait) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    int step = 0;
    host->StartCoroutine([](int& s) -> Routine {
        s = 1;
        co_await NextFrame{};
        s = 2;
    }(step));
    EXPECT_EQ(step, 1);
    Engine::Step();
    EXPECT_EQ(step, 2);
}

TEST_F(RoutineTest, EndOfFrameResumesInTheSameFrame) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    Engine::Step();
    uint64_t at = 0;
    host->StartCoroutine([](uint64_t& a) -> Routine {
        // Started between frames 1 and 2, so the first end of frame it meets is that of frame 2.
        // The second wait begins inside that phase and ends in frame 3, giving 3 * 100 = 300; the
        // factor tells the two writes apart.
        co_await EndOfFrame{};
        a = Time::FrameCount();
        co_await EndOfFrame{};
        a = Time::FrameCount() * 100;
    }(at));
    EXPECT_EQ(at, 0u);
    Engine::Step();
    EXPECT_EQ(at, 2u);
    Engine::Step();
    EXPECT_EQ(at, 300u) << "a wait for the end of the frame begun during that phase means the next one";
}

TEST_F(RoutineTest, StopDestroysTheFrameAndItsNestedRoutines) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    auto alive = std::make_shared<int>(0);
    std::weak_ptr<int> watch = alive;
    // The pointer is a parameter taken by value, so it lives in the coroutine frame and is
    // released when that frame is destroyed.
    auto inner = [](std::shared_ptr<int> keep) -> Routine {
        for (;;) {
            ++*keep;
            co_await NextFrame{};
        }
    };
    auto outer = [&](std::shared_ptr<int> keep) -> Routine { co_await inner(std::move(keep)); };
    // Moving leaves the test with just the weak pointer. The strong one passes through the outer
    // frame into the inner one, so its expiry proves that the nested frame went too.
    Coroutine handle = host->StartCoroutine(outer(std::move(alive)));
    Engine::RunFrames(2);
    EXPECT_FALSE(watch.expired());
    host->StopCoroutine(handle);
    // No step comes in between: StopCoroutine has destroyed the frames by the time it returns.
    EXPECT_TRUE(watch.expired());
}

TEST_F(RoutineTest, ThrowingNestedRoutinePropagatesToItsParent) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    std::string caught;
    host->StartCoroutine([](std::string& out) -> Routine {
        try {
            // The throw comes after a wait, so it happens inside Engine::Step while the parent is
            // suspended at this co_await. It is rethrown here, which is why an ordinary try block
            // catches it.
            co_await []() -> Routine {
                co_await NextFrame{};
                throw std::runtime_error("inner failed");
            }();
        } catch (const std::exception& e) {
            out = e.what();
        }
    }(caught));
    Engine::Step();
    EXPECT_EQ(caught, "inner failed");
}

TEST_F(RoutineTest, UncaughtExceptionEndsTheRoutineAndIsLogged) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    ScopedLogCapture log;
    bool after = false;
    host->StartCoroutine([](bool& a) -> Routine {
        co_await NextFrame{};
        throw std::logic_error("bad");
        a = true;
    }(after));
    // The throw falls in the first of these frames; the other two would show a second resumption
    // or a repeated log entry.
    Engine::RunFrames(3);
    EXPECT_FALSE(after);
    EXPECT_EQ(log->Messages(LogType::Exception), std::vector<std::string>{"std::logic_error: bad"});
}

TEST_F(RoutineTest, RefusedOnAnInactiveObject) {
    auto* go = GameObject::Create("sleepy");
    auto* host = go->AddComponent<Host>();
    go->SetActive(false);
    ScopedLogCapture log;
    bool ran = false;
    // Calling the lambda only creates the routine; its body waits for StartCoroutine to run it.
    // Hence ran stays false when the start is refused, and the handle returned tests as false.
    Coroutine c = host->StartCoroutine([](bool& r) -> Routine {
        r = true;
        co_return;
    }(ran));
    EXPECT_FALSE(c);
    EXPECT_FALSE(ran);
    EXPECT_TRUE(log->Contains("Coroutine couldn't be started because the game object 'sleepy' is inactive!"));
}

TEST_F(RoutineTest, RoutineAwaitsAResultProducedOnAnotherThread) {
    auto* host = GameObject::Create("host")->AddComponent<Host>();
    TaskCompletionSource<int> source;
    int got = 0;
    host->StartCoroutine([](Task<int> t, int& out) -> Routine { out = co_await t; }(source.GetTask(), got));
    // Copies of a source share one task, so the worker can complete it through its own copy. The
    // join makes sure that the result is set before the check below, which shows that the routine
    // still waits for a frame on the main thread.
    std::thread([source] { source.TrySetResult(42); }).join();
    EXPECT_EQ(got, 0);
    Engine::Step();
    EXPECT_EQ(got, 42);
}

}  // namespace
}  // namespace virel::engine
