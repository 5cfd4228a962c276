/*
 * Steers the scheduler with a hand-set clock and checks which jobs a pump runs, in what order, on
 * which thread and at what cost. Jobs are queued with a lane and a due time, and RunDue runs those
 * due by the time it is given. The tests read plain variables written by lane jobs right after
 * RunDue, so they rely on it returning after those jobs have finished.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "sim/SimScheduler.h"

namespace virel::sim {
namespace {

TEST(SimSchedulerTest, RunsDueJobsOnTheirLanesInTimeOrderOneAtATime) {
    double clock = 10;
    SimScheduler scheduler([&] { return clock; });
    auto a = scheduler.AddLane("a");
    auto b = scheduler.AddLane("b");
    std::mutex mutex;
    std::vector<std::string> seen;
    // Inside a job Now() gives the job's due time, not the clock: a1 notes 10.2 while the clock
    // stands at 10.6.
    auto note = [&](std::string what) {
        std::lock_guard lock(mutex);
        seen.push_back(what + "@" + std::to_string(scheduler.Now()));
    };
    scheduler.At(b, 10.5, [&] { note("b1"); });
    scheduler.At(a, 10.2, [&] {
        note("a1");
        // Scheduled from a lane: relative to the running job's time, and still due in this pump.
        scheduler.After(b, 0.1, [&] { note("b0"); });
    });
    scheduler.At(a, 11.0, [&] { note("a2"); });
    scheduler.At(a, 10.5, [&] { note("a3"); });

    EXPECT_EQ(scheduler.RunDue(10.1), 0u);
    clock = 10.6;
    // Four jobs count: a1, b1, a3 and b0, which a1 queued during the pump for 10.2 + 0.1 = 10.3.
    // a2 waits for 11.0.
    EXPECT_EQ(scheduler.RunDue(10.6), 4u);
    EXPECT_EQ(seen, (std::vector<std::string>{"a1@10.200000", "b0@10.300000", "b1@10.500000", "a3@10.500000"}))
        << "same time: scheduling order";
    EXPECT_EQ(scheduler.NextDue(), 11.0);
    EXPECT_EQ(scheduler.Now(), 10.6) << "the main thread reads the clock";

    std::thread::id ran;
    scheduler.At(a, 10.6, [&] { ran = std::this_thread::get_id(); });
    scheduler.RunDue(10.6);
    EXPECT_EQ(ran, scheduler.LaneThread(a));
    EXPECT_NE(ran, std::this_thread::get_id());
    EXPECT_NE(scheduler.LaneThread(a), scheduler.LaneThread(b));
}

TEST(SimSchedulerTest, StopDropsWhatIsWaitingAndRefusesMore) {
    SimScheduler scheduler([] { return 0.0; });
    auto lane = scheduler.AddLane("x");
    int runs = 0;
    scheduler.At(lane, 1, [&] { ++runs; });
    scheduler.Stop();
    scheduler.At(lane, 1, [&] { ++runs; });
    EXPECT_EQ(scheduler.RunDue(5), 0u);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(scheduler.PendingCount(), 0u);
}

TEST(SimSchedulerTest, AThrowingJobIsLoggedAndTheNextOnesRun) {
    SimScheduler scheduler([] { return 0.0; });
    auto lane = scheduler.AddLane("x");
    int runs = 0;
    scheduler.At(lane, 0, [] { throw std::runtime_error("boom"); });
    scheduler.At(lane, 0, [&] { ++runs; });
    // The job that threw is counted as run too.
    EXPECT_EQ(scheduler.RunDue(0), 2u);
    EXPECT_EQ(runs, 1);
}

TEST(SimSchedulerTest, OnlyPumpsThatRunJobsCountTheMainThreadsTime) {
    SimScheduler scheduler([] { return 0.0; });
    auto lane = scheduler.AddLane("x");
    for (int i = 0; i < 100; ++i) scheduler.RunDue(0);
    EXPECT_EQ(scheduler.PumpCpuSeconds(), 0) << "a pump with nothing due reads no clock";

    // The lane works for 5 ms while the main thread waits for it.
    std::atomic<bool> done{false};
    // The job spins instead of sleeping so that the lane burns processor time. A sleep would stay
    // below the limit even if lane time were counted.
    scheduler.At(lane, 0, [&] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(5);
        while (std::chrono::steady_clock::now() < until) {
        }
        done = true;
    });
    EXPECT_EQ(scheduler.RunDue(0), 1u);
    EXPECT_TRUE(done);
    const double afterJob = scheduler.PumpCpuSeconds();
    EXPECT_GT(afterJob, 0);
    EXPECT_LT(afterJob, 0.004) << "the lane's own time is not the main thread's";
    scheduler.RunDue(0);
    EXPECT_EQ(scheduler.PumpCpuSeconds(), afterJob);
}

}  // namespace
}  // namespace virel::sim
