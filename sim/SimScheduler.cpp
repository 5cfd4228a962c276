/*
 * Runs timed jobs in order of their due time, each on its lane's thread, while the caller of
 * RunDue waits. RunDue starts a numbered pump and hands the first due job to its lane. When a job
 * ends, that lane's thread takes the next due one itself, runs it or hands it on, and wakes RunDue
 * once none is left. mutex_ guards the queue and the pump's state; each lane has its own mutex for
 * its job slot, and the two are not held together.
 */
#include "sim/SimScheduler.h"

#include <time.h>

#include <chrono>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace virel::sim {
namespace {
// The scheduler whose job runs on this thread.
thread_local const SimScheduler* t_laneOwner = nullptr;
// A job that has not finished by then is stuck (a bug); the pump gives up on it.
constexpr auto kJobLimit = std::chrono::seconds(10);

// Counts only the calling thread's processor time, so the waiting in RunDue adds next to nothing.
double ThreadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}
}  // namespace

// The slot holds a single job, and a filled slot is what wakes the thread.
struct SimScheduler::Lane {
    std::string name;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    Job job;
    uint64_t pump = 0;  // of the job
    bool stop = false;
};

SimScheduler::SimScheduler(std::function<double()> clock)
    : clock_(clock ? std::move(clock) : std::function<double()>([] { return engine::Time::Realtime(); })) {}

SimScheduler::~SimScheduler() { Stop(); }

SimScheduler::LaneId SimScheduler::AddLane(std::string name) {
    auto lane = std::make_unique<Lane>();
    lane->name = std::move(name);
    Lane* raw = lane.get();
    // The thread keeps a raw pointer, which stays valid when lanes_ grows because only the
    // unique_ptr moves.
    raw->thread = std::thread([this, raw] {
        t_laneOwner = this;
        for (;;) {
            Job job;
            uint64_t pump = 0;
            {
                std::unique_lock lock(raw->mutex);
                raw->cv.wait(lock, [raw] { return raw->stop || raw->job; });
                if (raw->stop) return;
                job = std::move(raw->job);
                // A moved-from job need not test as empty; without this the wait could return at
                // once for a job already taken.
                raw->job = nullptr;
                pump = raw->pump;
            }
            RunPumpJobs(*raw, std::move(job), pump);
        }
    });
    std::lock_guard lock(mutex_);
    lanes_.push_back(std::move(lane));
    return lanes_.size() - 1;
}

void SimScheduler::At(LaneId lane, double time, Job job) {
    std::lock_guard lock(mutex_);
    // After Stop, or for an unknown lane, the job is discarded without notice.
    if (stopped_ || lane >= lanes_.size()) return;
    // The sequence number keeps jobs with equal times in the order they were scheduled.
    queue_.emplace(std::make_pair(time, nextSequence_++), Entry{lane, std::move(job)});
}

double SimScheduler::Now() const {
    // Inside a job the time is the job's own, not the clock's. A job due at 1.5 in a pump up to
    // 1.6 can schedule 0.05 later, at 1.55, and that job still runs in the same pump.
    if (t_laneOwner == this) {
        std::lock_guard lock(mutex_);
        return current_;
    }
    return clock_();
}

std::optional<double> SimScheduler::NextDue() const {
    std::lock_guard lock(mutex_);
    if (queue_.empty()) return std::nullopt;
    return queue_.begin()->first.first;
}

size_t SimScheduler::PendingCount() const {
    std::lock_guard lock(mutex_);
    return queue_.size();
}

std::thread::id SimScheduler::LaneThread(LaneId lane) const {
    std::lock_guard lock(mutex_);
    return lane < lanes_.size() ? lanes_[lane]->thread.get_id() : std::thread::id();
}

// The caller must hold mutex_. The pump number keeps a job that outlived its pump from taking work
// out of a newer one.
SimScheduler::Lane* SimScheduler::TakeDueLocked(uint64_t pump, Job& job) {
    if (stopped_ || pump != pump_ || !pumpUntil_ || queue_.empty() ||
        queue_.begin()->first.first > *pumpUntil_ + engine::kTimeEpsilon)
        return nullptr;
    auto first = queue_.begin();
    // Time does not run backwards: a job scheduled for 1.0 when current_ is 1.2 sees 1.2.
    if (first->first.first > current_) current_ = first->first.first;
    Lane* lane = lanes_[first->second.lane].get();
    job = std::move(first->second.job);
    queue_.erase(first);
    ++pumpRan_;
    pumpLane_ = lane;
    return lane;
}

void SimScheduler::Hand(Lane& lane, Job job, uint64_t pump) {
    {
        std::lock_guard lock(lane.mutex);
        lane.job = std::move(job);
        lane.pump = pump;
    }
    lane.cv.notify_all();
}

void SimScheduler::RunPumpJobs(Lane& lane, Job job, uint64_t pump) {
    for (;;) {
        try {
            // An exception leaving a thread's function would end the process, so it is logged and
            // the pump goes on.
            job();
        } catch (...) {
            engine::Debug::LogException(std::current_exception());
        }
        // Destroyed before mutex_ is taken, because objects the job owns may call At, which locks
        // it.
        job = nullptr;
        Lane* next = nullptr;
        {
            std::lock_guard lock(mutex_);
            next = TakeDueLocked(pump, job);
            // A late job must not clear the lane of a newer pump.
            if (!next && pump == pump_) pumpLane_ = nullptr;
        }
        if (next == &lane) continue;
        if (next) return Hand(*next, std::move(job), pump);
        pumpBack_.notify_all();
        return;
    }
}

size_t SimScheduler::RunDue(double now) {
    std::unique_lock lock(mutex_);
    const uint64_t pump = ++pump_;
    pumpUntil_ = now;
    pumpRan_ = 0;
    Job job;
    // The clock is read only once a job is due: an idle frame does not pay for it.
    std::optional<double> cpuBegan;
    // Jobs scheduled from elsewhere while the pump was out are taken up again.
    while (Lane* lane = TakeDueLocked(pump, job)) {
        if (!cpuBegan) cpuBegan = ThreadCpuSeconds();
        lock.unlock();
        Hand(*lane, std::move(job), pump);
        lock.lock();
        // Stuck when no job of the pump finished for that long (a bug): the pump stops.
        for (size_t ran = pumpRan_; pumpLane_;) {
            // The ten seconds start again if another job was taken meanwhile. Lanes notify only
            // when nothing is left, so such progress is usually noticed when the wait times out
            // and tests the condition once more.
            if (pumpBack_.wait_for(lock, kJobLimit, [&] { return !pumpLane_ || pumpRan_ != ran; })) {
                ran = pumpRan_;
                continue;
            }
            const std::string name = pumpLane_->name;
            // Without a limit the stuck lane takes no further jobs should its job end after all.
            pumpUntil_.reset();
            pumpLane_ = nullptr;
            const size_t taken = pumpRan_;
            pumpCpuSeconds_ += ThreadCpuSeconds() - *cpuBegan;
            lock.unlock();
            engine::Debug::LogError("[SimScheduler] A job on lane " + name + " did not finish; the pump stops.");
            return taken;
        }
    }
    pumpUntil_.reset();
    if (now > current_) current_ = now;
    if (cpuBegan) pumpCpuSeconds_ += ThreadCpuSeconds() - *cpuBegan;
    return pumpRan_;
}

double SimScheduler::PumpCpuSeconds() const {
    std::lock_guard lock(mutex_);
    return pumpCpuSeconds_;
}

// Lanes are joined without mutex_ held, since a job still running may need it to finish. This must
// not be called from a lane's thread, which would then join itself. A second call finds nothing
// left to do.
void SimScheduler::Stop() {
    std::vector<std::unique_ptr<Lane>> lanes;
    std::map<std::pair<double, uint64_t>, Entry> dropped;
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        lanes.swap(lanes_);
        dropped.swap(queue_);
    }
    for (auto& lane : lanes) {
        {
            std::lock_guard lock(lane->mutex);
            lane->stop = true;
        }
        lane->cv.notify_all();
        if (lane->thread.joinable()) lane->thread.join();
    }
    // Jobs may own objects whose destructors schedule again; the queue refuses once stopped.
    dropped.clear();
}

}  // namespace virel::sim
