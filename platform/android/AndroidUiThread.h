#pragma once
// The activity's UI thread: what `runOnUiThread` posts runs there, on a thread of its own, never on
// the engine's main thread. So that runs stay deterministic, the lane runs only when drained: the
// engine drains it at the start of every frame (a frame-start hook registered with the first post),
// and a test may drain it at any time. A drain hands what was posted before it began to the lane's
// thread and waits until all of it ran; what that work posts runs in the next drain. A throwing
// action is logged and the rest still run.
//
// Java side: the player activity's "runOnUiThread"(Runnable) calls the runnable's "run" here.
#include <cstddef>
#include <functional>

namespace virel::android {

class AndroidUiThread {
public:
    // From any thread.
    static void Post(std::function<void()> action);
    // Runs the actions queued so far on the lane's thread; returns how many ran. Not from the lane.
    static size_t Drain();
    static size_t PendingCount();
    // True on the lane's own thread.
    static bool IsUiThread();
};

}  // namespace virel::android
