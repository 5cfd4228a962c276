#pragma once
// Work of the layers above the engine that must run at a fixed point of every frame. The engine
// never calls up; those layers register their work here once, and the static reset forgets it.
#include <functional>

namespace virel::engine {

enum class FrameHookPoint {
    // After the main-thread queue drains, before Start and Update (Engine.h, step 3): the input
    // layer makes the input that arrived since the last frame current here.
    FrameStart,
};

class FrameHooks {
public:
    static void Register(FrameHookPoint point, std::function<void()> hook);
    // Runs the hooks of that point in registration order; a throwing hook is logged and the
    // others still run. Called by the frame loop.
    static void Run(FrameHookPoint point);
};

}  // namespace virel::engine
