#include "sim/SimScheduler.h"

#include <chrono>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace virel::sim {
namespace {
// The scheduler whose job runs on this thread.
thread_local const SimScheduler* t_laneOwner = nullptr;
// A job that has not finished by then is stuck (a bug); the pump gives up on it.
constexpr auto kJobLimit = std::chrono::seconds(10);
}  // namespace

struct SimScheduler::Lane {
    std::string name;
    std::thread thread;
    std::mutex mutex;
    std::condition_variable cv;
    Job job;
    bool busy = false;
    bool stop = false;
};

SimScheduler::SimScheduler(std::function<double()> clock)
    : clock_(clock ? std::move(clock) : std::function<double()>([] { return engine::Time::Realtime(); })) {}

SimScheduler::~SimScheduler() { Stop(); }

SimScheduler::LaneId SimScheduler::AddLane(std::string name) {
    auto lane = std::make_unique<Lane>();
    lane->name = std::move(name);
    Lane* raw = lane.get();
    raw->thread = std::thread([this, raw] {
        t_laneOwner = this;
        std::unique_lock lock(raw->mutex);
        for (;;) {
            raw->cv.wait(lock, [raw] { return raw->stop || raw->job; });
            if (raw->stop) return;
            Job job = std::move(raw->job);
            raw->job = nullptr;
            lock.unlock();
            try {
                job();
            } catch (...) {
                engine::Debug::LogException(std::current_exception());
            }
            job = nullptr;
            lock.lock();
            raw->busy = false;
            raw->cv.notify_all();
        }
    });
    std::lock_guard lock(mutex_);
    lanes_.push_back(std::move(lane));
    return lanes_.size() - 1;
}

void SimScheduler::At(LaneId lane, double time, Job job) {
    std::lock_guard lock(mutex_);
    if (stopped_ || lane >= lanes_.size()) return;
    queue_.emplace(std::make_pair(time, nextSequence_++), Entry{lane, std::move(job)});
}

double SimScheduler::Now() const {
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

bool SimScheduler::RunOnLane(Lane& lane, Job job) {
    std::unique_lock lock(lane.mutex);
    lane.job = std::move(job);
    lane.busy = true;
    lane.cv.notify_all();
    if (lane.cv.wait_for(lock, kJobLimit, [&] { return !lane.busy; })) return true;
    engine::Debug::LogError("[SimScheduler] A job on lane " + lane.name + " did not finish; the pump stops.");
    return false;
}

size_t SimScheduler::RunDue(double now) {
    size_t ran = 0;
    for (;;) {
        Lane* lane = nullptr;
        Job job;
        {
            std::lock_guard lock(mutex_);
            if (stopped_ || queue_.empty() || queue_.begin()->first.first > now + engine::kTimeEpsilon) break;
            auto first = queue_.begin();
            if (first->first.first > current_) current_ = first->first.first;
            lane = lanes_[first->second.lane].get();
            job = std::move(first->second.job);
            queue_.erase(first);
        }
        ++ran;
        if (!RunOnLane(*lane, std::move(job))) return ran;
    }
    std::lock_guard lock(mutex_);
    if (now > current_) current_ = now;
    return ran;
}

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
