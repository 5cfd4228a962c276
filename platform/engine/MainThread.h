#pragma once
// The main-thread queue: post from any thread, drained by the frame loop once per frame, at the
// start of the frame. A drain runs what was posted before it began, in posting order; what those
// actions post runs in the next frame's drain. A throwing action is logged and the rest still run.
#include <cstddef>
#include <functional>

namespace virel::engine {

class MainThread {
public:
    static void Post(std::function<void()> action);
    // Runs the actions queued so far; returns how many ran.
    static size_t Drain();
    static size_t PendingCount();
    // The thread that calls this becomes the main thread (the engine does at boot).
    static void BindToCurrentThread();
    static bool IsMainThread();
    // Drops every queued action without running it.
    static void Clear();
};

}  // namespace virel::engine
