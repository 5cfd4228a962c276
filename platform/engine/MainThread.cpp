/*
 * Holds a mutex-guarded list of actions that other threads append to and the frame loop empties in
 * batches. The same mutex guards the id of the main thread. Actions are run and destroyed outside
 * the lock, since both can call back into the queue.
 */
#include "platform/engine/MainThread.h"

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"

namespace virel::engine {
namespace {

struct Queue {
    std::mutex mutex;
    std::vector<std::function<void()>> actions;
    // Until BindToCurrentThread is called, the thread that first touches the queue counts as the
    // main thread.
    std::thread::id mainThread = std::this_thread::get_id();
};

Queue& TheQueue() {
    static Queue queue;
    return queue;
}

const bool g_reset = StaticReset::Register([] { MainThread::Clear(); });

}  // namespace

void MainThread::Post(std::function<void()> action) {
    // An empty function would throw when called, so it is never queued.
    if (!action) return;
    std::lock_guard lock(TheQueue().mutex);
    TheQueue().actions.push_back(std::move(action));
}

size_t MainThread::Drain() {
    (void)g_reset;
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(TheQueue().mutex);
        // Taking the whole list at once leaves an empty one for what the actions post. It also
        // means that a Clear called by an action does not stop the rest of this batch.
        batch.swap(TheQueue().actions);
    }
    for (auto& action : batch) {
        try {
            action();
        } catch (...) {
            Debug::LogException(std::current_exception());
        }
    }
    // Includes the actions that threw.
    return batch.size();
}

size_t MainThread::PendingCount() {
    std::lock_guard lock(TheQueue().mutex);
    return TheQueue().actions.size();
}

void MainThread::BindToCurrentThread() {
    std::lock_guard lock(TheQueue().mutex);
    TheQueue().mainThread = std::this_thread::get_id();
}

bool MainThread::IsMainThread() {
    std::lock_guard lock(TheQueue().mutex);
    return TheQueue().mainThread == std::this_thread::get_id();
}

void MainThread::Clear() {
    // Dropped outside the lock: an action's captures may post while they are destroyed (a dropped
    // coroutine cancels the task of the one awaiting it), so drop until nothing is left.
    for (;;) {
        std::vector<std::function<void()>> dropped;
        {
            std::lock_guard lock(TheQueue().mutex);
            if (TheQueue().actions.empty()) return;
            dropped.swap(TheQueue().actions);
        }
        dropped.clear();
    }
}

}  // namespace virel::engine
