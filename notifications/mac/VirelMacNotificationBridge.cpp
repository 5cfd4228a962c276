/*
 * Turns the native library's callback style into awaitable tasks. InvokeAsync stores a completion
 * source under a new id, starts the native call and returns the task; HandleNativeCallback later
 * takes the entry out by that id and completes it. The status calls and PostAsync are built on
 * this pair, and the status calls also refresh the cached status that PostAsync checks before it
 * posts. The pending table is guarded by a lock because answers arrive on other threads, while the
 * remaining state belongs to the main thread.
 */
#include "notifications/mac/VirelMacNotificationBridge.h"

#include <atomic>
#include <map>
#include <mutex>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/NativeLibrary.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace virel::notifications {
namespace {

using engine::Debug;
using engine::Task;
using Bridge = VirelMacNotificationBridge;
using Status = VirelMacNotificationAuthorizationStatus;

constexpr std::string_view kLogPrefix = "[VirelMacNotificationBridge] ";

struct PendingRequest {
    // Whoever removes the entry from the table owns this source and alone may complete it.
    engine::TaskCompletionSource<Bridge::NativeResult> Completion;
};

// Only the pending table is shared with the library's threads.
std::mutex g_sync;
std::map<std::int64_t, PendingRequest> g_pending;
std::atomic<std::int64_t> g_nextRequestId{0};

// Main thread.
bool g_initialized = false;
bool g_nativeUnavailableLogged = false;
Status g_cached = Status::NotDetermined;

// Returns the statics to their starting values when the engine resets static state. The table is
// cleared under the lock because a native thread may be looking up an id at that moment.
const bool g_reset = engine::StaticReset::Register([] {
    {
        std::lock_guard lock(g_sync);
        g_pending.clear();
    }
    g_nextRequestId = 0;
    g_initialized = false;
    g_nativeUnavailableLogged = false;
    g_cached = Status::NotDetermined;
});

// Warns once until the next static reset; later failures stay silent, since initialisation is
// tried again on each call.
void LogNativeUnavailable(const std::string& message) {
    (void)g_reset;
    if (g_nativeUnavailableLogged) return;
    g_nativeUnavailableLogged = true;
    Debug::LogWarning(std::string(kLogPrefix) + "Native bridge is unavailable: " + message);
}

// Finding, moving out and erasing happen under one lock, so two threads can never both get the
// same request. False means that the id was unknown or already taken.
bool RemovePendingRequest(std::int64_t id, PendingRequest& out) {
    std::lock_guard lock(g_sync);
    auto found = g_pending.find(id);
    if (found == g_pending.end()) return false;
    out = std::move(found->second);
    g_pending.erase(found);
    return true;
}

// The cast is unchecked: F must match the library's signature for that entry point exactly. A
// missing library or entry point surfaces as an exception, which the callers handle.
template <class F>
F Bind(std::string_view entryPoint) {
    return reinterpret_cast<F>(engine::NativeLibraries::Bind(Bridge::NativeLibraryName, entryPoint));
}

// Shared by the refresh and the permission request, which differ only in entry point and log text.
// Each path writes g_cached before returning, so the cache and the returned value agree.
Task<Status> ReadStatusAsync(std::string_view entryPoint, std::string_view failurePrefix) {
    if (!Bridge::IsMacPlayer()) {
        g_cached = Status::Unavailable;
        co_return g_cached;
    }
    auto invoke = Bridge::InvokeAsync(
        [entryPoint](std::int64_t id) { Bind<Bridge::RequestFunction>(entryPoint)(id); });
    const Bridge::NativeResult result = co_await invoke;
    // The error text decides, not the value: with a non-blank error the value is ignored and the
    // status becomes Unavailable.
    if (!engine::text::IsBlank(result.Error)) {
        Debug::LogWarning(std::string(kLogPrefix) + std::string(failurePrefix) + engine::LogSafe(result.Error));
        g_cached = Status::Unavailable;
    } else {
        g_cached = Bridge::ParseAuthorizationStatus(result.Value);
    }
    co_return g_cached;
}

}  // namespace

const char* VirelMacNotificationAuthorizationStatusName(Status status) {
    switch (status) {
        case Status::NotDetermined: return "NotDetermined";
        case Status::Denied: return "Denied";
        case Status::Authorized: return "Authorized";
        case Status::Provisional: return "Provisional";
        case Status::Ephemeral: return "Ephemeral";
        case Status::Unavailable: return "Unavailable";
    }
    // Reached only by a value outside the enumeration, for instance one cast from an unknown
    // number.
    return "Unavailable";
}

bool Bridge::IsMacPlayer() { return engine::Application::Platform() == engine::RuntimePlatform::OSXPlayer; }

// g_initialized is set only after the native call returns, so a failed attempt is repeated on the
// next call, with the cache left at Unavailable meanwhile.
bool Bridge::EnsureInitialized() {
    if (g_initialized) return true;
    if (!IsMacPlayer()) return false;
    try {
        Bind<InitializeFunction>(InitializeEntryPoint)(&HandleNativeCallback);
        g_initialized = true;
        return true;
    } catch (const engine::NativeLibraryNotFound& e) {
        LogNativeUnavailable(e.what());
    } catch (const engine::NativeEntryPointNotFound& e) {
        LogNativeUnavailable(e.what());
    }
    g_cached = Status::Unavailable;
    return false;
}

// An ordinary function and not a coroutine: nativeOperation has finished before it returns.
// Callers rely on this when they pass temporaries or capture locals by reference.
Task<Bridge::NativeResult> Bridge::InvokeAsync(const std::function<void(std::int64_t)>& nativeOperation) {
    if (!EnsureInitialized())
        return Task<NativeResult>::FromResult(NativeResult{0, "The macOS notification bridge is unavailable."});
    // Incremented before use, so the first id after a reset is 1.
    const std::int64_t id = ++g_nextRequestId;
    PendingRequest request;
    // The task must be taken before the request is moved into the table.
    Task<NativeResult> task = request.Completion.GetTask();
    {
        std::lock_guard lock(g_sync);
        // The entry has to exist before the native call starts, because the answer may come on
        // another thread before that call returns.
        g_pending.emplace(id, std::move(request));
    }
    try {
        nativeOperation(id);
    } catch (const engine::NativeLibraryNotFound& e) {
        // No answer will come for a call that never started, so its entry is removed here. Binding
        // failures become an error result; other exceptions are passed on through the task.
        PendingRequest removed;
        RemovePendingRequest(id, removed);
        LogNativeUnavailable(e.what());
        return Task<NativeResult>::FromResult(NativeResult{0, e.what()});
    } catch (const engine::NativeEntryPointNotFound& e) {
        PendingRequest removed;
        RemovePendingRequest(id, removed);
        LogNativeUnavailable(e.what());
        return Task<NativeResult>::FromResult(NativeResult{0, e.what()});
    } catch (...) {
        PendingRequest removed;
        RemovePendingRequest(id, removed);
        return Task<NativeResult>::FromException(std::current_exception());
    }
    return task;
}

void Bridge::HandleNativeCallback(std::int64_t requestId, std::int32_t result, const char* errorMessage) {
    PendingRequest request;
    // An answer whose entry is gone, such as a second answer for the same id, is dropped.
    if (!RemovePendingRequest(requestId, request)) return;
    // The text is copied because the pointer is valid only during the callback, and null becomes
    // an empty string. The lock is already released, so completing the task cannot block the
    // table.
    request.Completion.TrySetResult(NativeResult{result, errorMessage ? std::string(errorMessage) : std::string()});
}

Task<Status> Bridge::RefreshAuthorizationStatusAsync() {
    return ReadStatusAsync(GetAuthorizationStatusEntryPoint, "Could not read macOS notification settings: ");
}

Task<Status> Bridge::RequestAuthorizationAsync() {
    return ReadStatusAsync(RequestAuthorizationEntryPoint, "macOS notification permission request failed: ");
}

Task<bool> Bridge::PostAsync(std::string identifier, std::string title, std::string body) {
    // Looks at the cache only and does not ask the system: until a status call or the setter has
    // stored a granted status, nothing is posted.
    if (!IsMacPlayer() || !IsAuthorizedCached()) co_return false;
    // Capturing by reference is sound because the strings live in this coroutine's frame and the
    // lambda runs before InvokeAsync returns.
    auto invoke = InvokeAsync([&identifier, &title, &body](std::int64_t id) {
        Bind<PostFunction>(PostEntryPoint)(id, identifier.c_str(), title.c_str(), body.c_str());
    });
    const NativeResult result = co_await invoke;
    if (!engine::text::IsBlank(result.Error)) {
        Debug::LogWarning(std::string(kLogPrefix) + "macOS notification delivery failed: " +
                          engine::LogSafe(result.Error));
        co_return false;
    }
    // No error is not enough: only the value 1 counts as posted.
    co_return result.Value == 1;
}

Status Bridge::CachedAuthorizationStatus() { return g_cached; }
void Bridge::SetCachedAuthorizationStatus(Status status) { g_cached = status; }
bool Bridge::IsAuthorizedCached() { return IsGranted(g_cached); }

Status Bridge::ParseAuthorizationStatus(std::int32_t raw) {
    // A raw 2 becomes Authorized, while 5 or -1 becomes Unavailable. The range check must follow
    // the enumeration if values are added.
    return raw >= 0 && raw <= 4 ? static_cast<Status>(raw) : Status::Unavailable;
}

bool Bridge::IsGranted(Status status) {
    return status == Status::Authorized || status == Status::Provisional || status == Status::Ephemeral;
}

}  // namespace virel::notifications
