#pragma once
// Async tasks. A task's result may be produced on any thread; everything that waits for it runs on
// the main thread:
//   - ContinueWith(f) posts f to the main-thread queue once the task completes;
//   - a coroutine returning Task<T> starts at once (like an async method), and each co_await of an
//     incomplete task resumes it on the main thread, in the frame loop's next drain;
//   - a Routine awaiting a task resumes as its header describes.
// Wait(timeout) blocks the calling thread; it is for worker threads and tests, never app logic.
#include <chrono>
#include <condition_variable>
#include <coroutine>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/engine/MainThread.h"

namespace virel::engine {

// The exception of a task whose source went away without completing it, or that was canceled.
class TaskCanceledError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
class TaskState {
public:
    // First completion wins; returns false when the task was already complete.
    bool Complete(std::optional<TaskValue<T>> value, std::exception_ptr error, bool canceled) {
        std::vector<std::function<void()>> continuations;
        {
            std::lock_guard lock(mutex_);
            if (done_) return false;
            value_ = std::move(value);
            error_ = std::move(error);
            canceled_ = canceled;
            done_ = true;
            continuations.swap(continuations_);
        }
        cv_.notify_all();
        for (auto& c : continuations) c();
        return true;
    }
    // Runs c on the completing thread (at once when already complete).
    void OnComplete(std::function<void()> c) {
        {
            std::lock_guard lock(mutex_);
            if (!done_) {
                continuations_.push_back(std::move(c));
                return;
            }
        }
        c();
    }
    bool Done() const {
        std::lock_guard lock(mutex_);
        return done_;
    }
    bool Faulted() const {
        std::lock_guard lock(mutex_);
        return done_ && error_ && !canceled_;
    }
    bool Canceled() const {
        std::lock_guard lock(mutex_);
        return done_ && canceled_;
    }
    std::exception_ptr Error() const {
        std::lock_guard lock(mutex_);
        return error_;
    }
    bool WaitFor(std::chrono::milliseconds timeout) const {
        std::unique_lock lock(mutex_);
        return cv_.wait_for(lock, timeout, [&] { return done_; });
    }
    // Only after completion.
    const TaskValue<T>& Value() const {
        std::lock_guard lock(mutex_);
        if (!done_) throw std::logic_error("task result read before completion");
        if (error_) std::rethrow_exception(error_);
        return *value_;
    }

private:
    mutable std::mutex mutex_;
    mutable std::condition_variable cv_;
    bool done_ = false;
    bool canceled_ = false;
    std::optional<TaskValue<T>> value_;
    std::exception_ptr error_;
    std::vector<std::function<void()>> continuations_;
};

// Owns a suspended coroutine until it is resumed; destroys it if it never is (a queue dropped at
// shutdown), so no frame leaks.
class ResumeOnce {
public:
    explicit ResumeOnce(std::coroutine_handle<> h) : handle_(h) {}
    ResumeOnce(const ResumeOnce&) = delete;
    ResumeOnce& operator=(const ResumeOnce&) = delete;
    ~ResumeOnce() {
        if (handle_) handle_.destroy();
    }
    void Resume() {
        if (auto h = std::exchange(handle_, {})) h.resume();
    }

private:
    std::coroutine_handle<> handle_;
};

}  // namespace detail

template <class T>
class TaskCompletionSource;

template <class T = void>
class Task {
public:
    using Value = detail::TaskValue<T>;

    Task() = default;

    bool Valid() const { return state_ != nullptr; }
    bool IsCompleted() const { return state_ && state_->Done(); }
    bool IsFaulted() const { return state_ && state_->Faulted(); }
    bool IsCanceled() const { return state_ && state_->Canceled(); }
    bool IsCompletedSuccessfully() const { return IsCompleted() && !state_->Error(); }
    std::exception_ptr Exception() const { return state_ ? state_->Error() : nullptr; }

    // The result; rethrows the task's exception. Only once complete.
    decltype(auto) Result() const {
        if constexpr (std::is_void_v<T>) {
            state_->Value();
        } else {
            return static_cast<const T&>(state_->Value());
        }
    }

    // Posts continuation(task) to the main thread once complete.
    void ContinueWith(std::function<void(const Task&)> continuation) const {
        Task self = *this;
        state_->OnComplete([self, continuation = std::move(continuation)] {
            MainThread::Post([self, continuation] { continuation(self); });
        });
    }

    bool Wait(std::chrono::milliseconds timeout) const { return state_ && state_->WaitFor(timeout); }

    static Task FromResult(Value value)
        requires(!std::is_void_v<T>)
    {
        Task t(std::make_shared<detail::TaskState<T>>());
        t.state_->Complete(std::move(value), nullptr, false);
        return t;
    }
    static Task Completed()
        requires std::is_void_v<T>
    {
        Task t(std::make_shared<detail::TaskState<T>>());
        t.state_->Complete(std::monostate{}, nullptr, false);
        return t;
    }
    static Task FromException(std::exception_ptr error) {
        Task t(std::make_shared<detail::TaskState<T>>());
        t.state_->Complete(std::nullopt, std::move(error), false);
        return t;
    }

    // Awaiting from another Task coroutine.
    struct Awaiter {
        Task task;
        bool await_ready() const { return task.IsCompleted(); }
        void await_suspend(std::coroutine_handle<> h) {
            auto resumer = std::make_shared<detail::ResumeOnce>(h);
            task.state_->OnComplete([resumer] { MainThread::Post([resumer] { resumer->Resume(); }); });
        }
        auto await_resume() {
            if constexpr (std::is_void_v<T>) {
                task.Result();
            } else {
                return T(task.Result());
            }
        }
    };
    Awaiter operator co_await() const { return Awaiter{*this}; }

    struct PromiseBase {
        // A frame destroyed before it finished (dropped at shutdown) cancels its task, so whoever
        // awaits it is released too instead of waiting on it forever.
        ~PromiseBase() {
            state->Complete(std::nullopt, std::make_exception_ptr(TaskCanceledError("task abandoned")), true);
        }
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        Task get_return_object() { return Task(state); }
        std::suspend_never initial_suspend() noexcept { return {}; }
        std::suspend_never final_suspend() noexcept { return {}; }
        void unhandled_exception() { state->Complete(std::nullopt, std::current_exception(), false); }
    };
    struct VoidPromise : PromiseBase {
        void return_void() { this->state->Complete(std::monostate{}, nullptr, false); }
    };
    struct ValuePromise : PromiseBase {
        template <class U>
        void return_value(U&& value) {
            this->state->Complete(Value(std::forward<U>(value)), nullptr, false);
        }
    };
    using promise_type = std::conditional_t<std::is_void_v<T>, VoidPromise, ValuePromise>;

private:
    friend class TaskCompletionSource<T>;
    explicit Task(std::shared_ptr<detail::TaskState<T>> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::TaskState<T>> state_;
};

// Produces a task's result from any thread. When the last copy of a source goes away without
// completing its task, the task is canceled, so nothing waits on it forever.
template <class T = void>
class TaskCompletionSource {
public:
    TaskCompletionSource() : core_(std::make_shared<Core>()) {}

    Task<T> GetTask() const { return Task<T>(core_->state); }

    template <class U = T>
        requires(!std::is_void_v<U>)
    bool TrySetResult(U value) const {
        return core_->state->Complete(detail::TaskValue<T>(std::move(value)), nullptr, false);
    }
    bool TrySetResult() const
        requires std::is_void_v<T>
    {
        return core_->state->Complete(std::monostate{}, nullptr, false);
    }
    bool TrySetException(std::exception_ptr error) const {
        return core_->state->Complete(std::nullopt, std::move(error), false);
    }
    bool TrySetCanceled() const {
        return core_->state->Complete(std::nullopt, std::make_exception_ptr(TaskCanceledError("task canceled")),
                                      true);
    }

private:
    struct Core {
        std::shared_ptr<detail::TaskState<T>> state = std::make_shared<detail::TaskState<T>>();
        ~Core() {
            state->Complete(std::nullopt, std::make_exception_ptr(TaskCanceledError("task source abandoned")),
                            true);
        }
    };
    std::shared_ptr<Core> core_;
};

namespace Tasks {
// Completes on the first frame whose real time is at or after now + seconds.
Task<void> Delay(double seconds);
// Completes true when task completes first, false when the time-out (real time) comes first.
template <class T>
Task<bool> WhenCompletedOrTimeout(const Task<T>& task, double seconds) {
    TaskCompletionSource<bool> source;
    task.ContinueWith([source](const Task<T>&) { source.TrySetResult(true); });
    Delay(seconds).ContinueWith([source](const Task<void>&) { source.TrySetResult(false); });
    return source.GetTask();
}
}  // namespace Tasks

}  // namespace virel::engine
