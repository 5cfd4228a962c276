#pragma once
// The frame loop. One frame, in this order:
//   1. time: the clock is read (a virtual clock was advanced by Step), frame count, deltas; the
//      screen turns when an orientation asked for since the last frame needs it (Application.h);
//   2. timers of Tasks::Delay that are due complete;
//   3. the main-thread queue drains (MainThread.h), then the frame-start hooks run (FrameHooks.h: input);
//   4. Start for components that have not started (see Object.h);
//   5. Update of every started, enabled component of an active object, in creation order;
//   6. routines whose wait is over resume (Routine.h), in the order they were started;
//   7. LateUpdate, in creation order;
//   8. rendering: what is drawn is brought up to date (the canvas update, ScreenCapture.h); the
//      screen itself is drawn only when asked;
//   9. routines waiting for the end of the frame resume (they see the rendered frame); then the
//      screenshots asked for are written;
//  10. objects and components destroyed during the frame are destroyed;
//  11. a requested scene load happens (Scene.h); a requested quit happens.
// Everything runs on the thread that booted the engine.
#include <functional>

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"

namespace virel::engine {

struct EngineOptions {
    ClockKind clock = ClockKind::Virtual;
    RuntimePlatform platform = RuntimePlatform::Android;
};

class Engine {
public:
    // Starts a fresh world (destroying any previous one) on the calling thread.
    static void Boot(const EngineOptions& options = {});
    // Destroys every object (OnDisable, OnDestroy), drops routines, timers and queued actions.
    static void Shutdown();
    static bool IsBooted();
    static ClockKind Clock();

    // Runs the start-up hooks around loading the first scene: BeforeFirstScene hooks, the load,
    // AfterFirstScene hooks.
    static void Start(std::string_view firstScene);

    // One frame. On a virtual clock the clock first moves by dt seconds; on the steady clock dt is
    // ignored and the real elapsed time is used.
    static void Step(double dt = 1.0 / 60.0);
    // Virtual clock: frames of dt until that much time has passed.
    static void RunFor(double seconds, double dt = 1.0 / 60.0);
    static void RunFrames(int frames, double dt = 1.0 / 60.0);
    // Frames of dt until condition holds or maxSeconds have passed; returns whether it held.
    static bool RunUntil(const std::function<bool()>& condition, double maxSeconds, double dt = 1.0 / 60.0);
    // Frames until a quit was requested or stop returns true, pacing to the target frame rate on the
    // steady clock and running as fast as possible on a virtual one.
    static void RunLoop(const std::function<bool()>& stop = {});
    static bool InFrame();

    // Application events, delivered to the components of active objects in creation order.
    static void SendPause(bool paused);
    static void SendFocus(bool focused);
    static void SendLowMemory();
    // OnApplicationQuit to every woken component, then Application::Quitting; once per boot.
    static void QuitNow();
};

}  // namespace virel::engine
