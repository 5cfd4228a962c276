#include "link/helper/MainThreadDispatcher.h"

#include <atomic>
#include <deque>
#include <mutex>

#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/StaticReset.h"

namespace Kyt::Helper {
namespace {
using Single = virel::engine::SingleInstance<MainThreadDispatcher>;

struct ActionQueue {
    std::mutex lock;
    std::deque<std::function<void()>> actions;
    // Read without the lock to skip an idle frame cheaply.
    std::atomic<std::size_t> count{0};
};

ActionQueue& Queue() {
    static ActionQueue queue;
    return queue;
}

const bool g_reset = virel::engine::StaticReset::Register([] { MainThreadDispatcher::ResetRuntimeState(); });

}  // namespace

MainThreadDispatcher* MainThreadDispatcher::Instance() {
    (void)g_reset;
    return Single::EnsureInstance("MainThreadDispatcher");
}

void MainThreadDispatcher::Init() { Instance(); }

void MainThreadDispatcher::ExecuteOnMainThread(std::function<void()> action) {
    if (!action) return;
    ActionQueue& q = Queue();
    std::lock_guard guard(q.lock);
    q.actions.push_back(std::move(action));
    q.count = q.actions.size();
}

std::size_t MainThreadDispatcher::PendingCount() { return Queue().count.load(); }

void MainThreadDispatcher::ResetRuntimeState() {
    Single::Reset();
    std::deque<std::function<void()>> dropped;
    {
        ActionQueue& q = Queue();
        std::lock_guard guard(q.lock);
        dropped.swap(q.actions);
        q.count = 0;
    }
    // Destroyed outside the lock: a capture's destructor may post.
}

void MainThreadDispatcher::Update() {
    ActionQueue& q = Queue();
    while (q.count.load() > 0) {
        std::function<void()> action;
        {
            std::lock_guard guard(q.lock);
            if (q.actions.empty()) break;
            action = std::move(q.actions.front());
            q.actions.pop_front();
            q.count = q.actions.size();
        }
        try {
            action();
        } catch (...) {
            virel::engine::Debug::LogException(std::current_exception(), this);
            return;
        }
    }
}

void MainThreadDispatcher::OnDestroy() { Single::Release(this); }

}  // namespace Kyt::Helper
