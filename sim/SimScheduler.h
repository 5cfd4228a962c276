#pragma once
// The simulator's clock and threads. Jobs are scheduled at a time on a lane (a worker thread of its
// own: the device, the plug-in's scan thread, its callback thread). The main thread pumps once per
// frame: every job due by the frame's time runs on its lane, one job at a time in (time, scheduling)
// order, each waited for before the next starts, and jobs that those jobs schedule run in the same
// pump when they are due by then. So work happens on the simulator's threads, yet the outcome on a
// virtual clock is the same every run. Times are seconds of the engine's real time.
#include <condition_variable>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace virel::sim {

class SimScheduler {
public:
    using Job = std::function<void()>;
    using LaneId = size_t;

    // clock gives the time as the main thread sees it (default: the engine's real time).
    explicit SimScheduler(std::function<double()> clock = {});
    ~SimScheduler();
    SimScheduler(const SimScheduler&) = delete;
    SimScheduler& operator=(const SimScheduler&) = delete;

    // Starts a worker thread.
    LaneId AddLane(std::string name);

    // From any thread.
    void At(LaneId lane, double time, Job job);
    void After(LaneId lane, double delay, Job job) { At(lane, Now() + delay, std::move(job)); }
    // On a lane: the time of the job that runs; elsewhere: the clock.
    double Now() const;
    std::optional<double> NextDue() const;
    size_t PendingCount() const;
    std::thread::id LaneThread(LaneId lane) const;

    // Main thread: runs what is due at now; returns how many jobs ran.
    size_t RunDue(double now);
    // The main thread's CPU time (seconds) spent in pumps that ran jobs: handing them to the lanes
    // and waiting for them. A real radio's threads cost the app nothing of the kind.
    double PumpCpuSeconds() const;
    // Stops the threads and drops every job still waiting.
    void Stop();

private:
    struct Lane;
    struct Entry {
        LaneId lane;
        Job job;
    };
    // The next job of the pump under way when it is due (the caller holds mutex_).
    Lane* TakeDueLocked(uint64_t pump, Job& job);
    static void Hand(Lane& lane, Job job, uint64_t pump);
    // On a lane: runs the job, then the pump's next due jobs while they are its own; hands the next
    // one to its lane, or gives the pump back to the main thread when none is due.
    void RunPumpJobs(Lane& lane, Job job, uint64_t pump);

    std::function<double()> clock_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    mutable std::mutex mutex_;
    std::map<std::pair<double, uint64_t>, Entry> queue_;
    uint64_t nextSequence_ = 0;
    double current_ = 0;  // time of the running job, or of the last pump
    bool stopped_ = false;
    // The pump under way: the jobs due by pumpUntil_ pass from lane to lane, one at a time, without
    // a round trip through the main thread, which waits until the last of them gives the pump back.
    uint64_t pump_ = 0;
    std::optional<double> pumpUntil_;
    size_t pumpRan_ = 0;
    Lane* pumpLane_ = nullptr;  // running the pump's job; null once the pump is given back
    std::condition_variable pumpBack_;
    double pumpCpuSeconds_ = 0;
};

}  // namespace virel::sim
