#pragma once
// Timed routines: C++20 coroutines owned by a component and resumed by the frame loop.
//
//   Routine Blink(Component& self) {
//       co_await WaitForSeconds{0.5};
//       ...
//   }
//   StartCoroutine(Blink(*this));
//
// When a wait resumes (every wait resumes in the routine phase of a frame, see Engine.h):
//   NextFrame              the next frame.
//   EndOfFrame             the end-of-frame phase of the current frame (the next frame's when the
//                          wait began after that phase).
//   WaitForSeconds{s}      the first frame, after the current one, whose scaled time is at or
//                          after the scaled time at the wait plus s.
//   WaitForSecondsRealtime the same on real time.
//   WaitUntil{f}/WaitWhile{f}  the first frame, after the current one, in which f() is true / false;
//                          f is evaluated once per frame in the routine phase.
//   a Routine              the nested routine starts at once; the outer routine goes on as soon as
//                          the nested one returns, in the same frame.
//   a Task<T>              the first frame, after the current one, in which the task is complete;
//                          the await yields the task's result (or rethrows its exception).
// A routine that throws is ended and its exception logged. Stopping a routine destroys its frame
// and those of the routines it is awaiting.
#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <utility>

namespace virel::engine {

template <class T>
class Task;

struct Coroutine {
    uint64_t id = 0;
    explicit operator bool() const { return id != 0; }
};

struct NextFrame {};
struct EndOfFrame {};
struct WaitForSeconds {
    double seconds;
};
struct WaitForSecondsRealtime {
    double seconds;
};
struct WaitUntil {
    std::function<bool()> condition;
};
struct WaitWhile {
    std::function<bool()> condition;
};

struct RoutineEntry;

// What a suspended routine waits for; set by the awaiters, checked by the frame loop.
struct RoutineWait {
    enum class Kind { NextFrame, EndOfFrame, ScaledTime, RealTime, Until, While };
    Kind kind = Kind::NextFrame;
    uint64_t suspendFrame = 0;
    double deadline = 0;
    std::function<bool()> condition;
};

namespace detail {
// Records the wait on the routine's entry; implemented by the frame loop.
void SuspendRoutine(RoutineEntry* entry, std::coroutine_handle<> resumePoint, RoutineWait wait);
double ScaledNow();
double RealNow();
}  // namespace detail

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    Routine(Routine&& other) noexcept : handle_(std::exchange(other.handle_, {})) {}
    Routine& operator=(Routine&& other) noexcept {
        if (this != &other) {
            Reset();
            handle_ = std::exchange(other.handle_, {});
        }
        return *this;
    }
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine() { Reset(); }

    // Hands the frame over (to the frame loop or a nested await).
    Handle Release() { return std::exchange(handle_, {}); }
    Handle handle() const { return handle_; }

private:
    explicit Routine(Handle handle) : handle_(handle) {}
    void Reset() {
        if (handle_) handle_.destroy();
        handle_ = {};
    }
    Handle handle_;
};

struct Routine::promise_type {
    RoutineEntry* entry = nullptr;
    std::coroutine_handle<> continuation;  // the routine awaiting this one, when nested
    std::exception_ptr error;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }

    struct FinalAwaiter {
        bool await_ready() noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept {
            if (auto next = h.promise().continuation) return next;
            return std::noop_coroutine();
        }
        void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { error = std::current_exception(); }

    struct WaitAwaiter {
        RoutineEntry* entry;
        RoutineWait wait;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) { detail::SuspendRoutine(entry, h, std::move(wait)); }
        void await_resume() const noexcept {}
    };

    WaitAwaiter await_transform(NextFrame) { return {entry, {RoutineWait::Kind::NextFrame, 0, 0, {}}}; }
    WaitAwaiter await_transform(EndOfFrame) { return {entry, {RoutineWait::Kind::EndOfFrame, 0, 0, {}}}; }
    WaitAwaiter await_transform(WaitForSeconds w) {
        return {entry, {RoutineWait::Kind::ScaledTime, 0, detail::ScaledNow() + w.seconds, {}}};
    }
    WaitAwaiter await_transform(WaitForSecondsRealtime w) {
        return {entry, {RoutineWait::Kind::RealTime, 0, detail::RealNow() + w.seconds, {}}};
    }
    WaitAwaiter await_transform(WaitUntil w) {
        return {entry, {RoutineWait::Kind::Until, 0, 0, std::move(w.condition)}};
    }
    WaitAwaiter await_transform(WaitWhile w) {
        return {entry, {RoutineWait::Kind::While, 0, 0, std::move(w.condition)}};
    }

    struct NestedAwaiter {
        Routine child;
        RoutineEntry* entry;
        bool await_ready() const noexcept { return !child.handle(); }
        std::coroutine_handle<> await_suspend(std::coroutine_handle<> parent) {
            auto& p = child.handle().promise();
            p.entry = entry;
            p.continuation = parent;
            return child.handle();
        }
        void await_resume() {
            if (child.handle() && child.handle().promise().error)
                std::rethrow_exception(child.handle().promise().error);
        }
    };
    NestedAwaiter await_transform(Routine&& child) { return {std::move(child), entry}; }

    template <class T>
    struct TaskAwaiter {
        Task<T> task;
        RoutineEntry* entry;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> h) {
            Task<T> t = task;
            detail::SuspendRoutine(entry, h, {RoutineWait::Kind::Until, 0, 0, [t] { return t.IsCompleted(); }});
        }
        auto await_resume() { return task.Result(); }
    };
    template <class T>
    TaskAwaiter<T> await_transform(Task<T> task) {
        return {std::move(task), entry};
    }
};

}  // namespace virel::engine
