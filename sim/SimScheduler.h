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
    // Stops the threads and drops every job still waiting.
    void Stop();

private:
    struct Lane;
    struct Entry {
        LaneId lane;
        Job job;
    };
    bool RunOnLane(Lane& lane, Job job);

    std::function<double()> clock_;
    std::vector<std::unique_ptr<Lane>> lanes_;
    mutable std::mutex mutex_;
    std::map<std::pair<double, uint64_t>, Entry> queue_;
    uint64_t nextSequence_ = 0;
    double current_ = 0;  // time of the running job, or of the last pump
    bool stopped_ = false;
};

}  // namespace virel::sim
