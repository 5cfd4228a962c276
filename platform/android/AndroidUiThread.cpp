/*
 * Runs posted actions in batches on one worker thread while the draining caller blocks until the
 * batch is finished. A runnable enters through PostRunnableToUiThread, which sees to the
 * frame-start hook, and waits in the pending queue. Drain moves that queue into the batch, wakes
 * the worker and sleeps until batchReady_ drops again. One mutex guards queue, batch and flags; it
 * is released while actions run, so they may post more work.
 */
#include "platform/android/AndroidUiThread.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/FrameHooks.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/StaticReset.h"

namespace virel::android {
namespace {

// The lane's thread lives for the whole process; it sleeps until a drain hands it a batch.
class Lane {
public:
    // A std::thread destroyed while joinable ends the process, so the worker is told to stop and
    // joined first. The lock is let go before the join because Run needs it to see stopping_.
    ~Lane() {
        {
            std::lock_guard lock(mutex_);
            stopping_ = true;
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join();
    }

    void Post(std::function<void()> action) {
        std::lock_guard lock(mutex_);
        pending_.push_back(std::move(action));
    }

    size_t Pending() {
        std::lock_guard lock(mutex_);
        return pending_.size();
    }

    void Clear() {
        std::lock_guard lock(mutex_);
        pending_.clear();
    }

    size_t Drain() {
        std::unique_lock lock(mutex_);
        if (pending_.empty()) return 0;
        // Started by the first drain that has work. Run cannot take the mutex until the wait below
        // releases it, and its predicate then sees batchReady_ even though the notify came
        // earlier.
        if (!thread_.joinable()) thread_ = std::thread([this] { Run(); });
        batch_.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
        pending_.clear();
        size_t count = batch_.size();
        batchReady_ = true;
        wake_.notify_all();
        done_.wait(lock, [this] { return !batchReady_; });
        return count;
    }

    bool IsLaneThread() const { return std::this_thread::get_id() == laneId_; }

private:
    void Run() {
        laneId_ = std::this_thread::get_id();
        std::unique_lock lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return batchReady_ || stopping_; });
            if (stopping_) return;
            auto batch = std::move(batch_);
            batch_.clear();
            lock.unlock();
            for (auto& action : batch) {
                try {
                    action();
                } catch (const std::exception& e) {
                    engine::Debug::LogException(e);
                }
            }
            lock.lock();
            // Lowered only after the last action, since this is what lets Drain return. A drain
            // called from the lane with work queued would wait for itself.
            batchReady_ = false;
            done_.notify_all();
        }
    }

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::deque<std::function<void()>> pending_;
    std::vector<std::function<void()>> batch_;
    bool batchReady_ = false;
    bool stopping_ = false;
    std::thread thread_;
    // Atomic because it is read without the mutex. Until the thread starts it holds the default
    // id, which matches no running thread.
    std::atomic<std::thread::id> laneId_{};
};

Lane& TheLane() {
    static Lane lane;
    return lane;
}

std::mutex g_hookMutex;
bool g_hookRegistered = false;

const bool g_reset = engine::StaticReset::Register([] {
    TheLane().Clear();
    std::lock_guard lock(g_hookMutex);
    g_hookRegistered = false;
});

void EnsureFrameHook() {
    (void)g_reset;
    // Frame hooks are registered on the main thread only.
    if (!engine::MainThread::IsMainThread()) {
        // Off the main thread the registration happens later, when the main thread runs this
        // function again; the action itself is already queued by then or soon after.
        engine::MainThread::Post(EnsureFrameHook);
        return;
    }
    std::lock_guard lock(g_hookMutex);
    if (g_hookRegistered) return;
    g_hookRegistered = true;
    engine::FrameHooks::Register(engine::FrameHookPoint::FrameStart, [] { TheLane().Drain(); });
}

}  // namespace

void AndroidUiThread::Post(std::function<void()> action) {
    // Calling an empty std::function throws, so it is dropped before it can count as pending.
    if (!action) return;
    TheLane().Post(std::move(action));
}

size_t AndroidUiThread::Drain() { return TheLane().Drain(); }
size_t AndroidUiThread::PendingCount() { return TheLane().Pending(); }
bool AndroidUiThread::IsUiThread() { return TheLane().IsLaneThread(); }

namespace detail {
// The activity's "runOnUiThread".
void PostRunnableToUiThread(std::function<void()> action) {
    EnsureFrameHook();
    AndroidUiThread::Post(std::move(action));
}
}  // namespace detail

}  // namespace virel::android
