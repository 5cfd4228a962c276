#pragma once
// The macOS user-notification service through the app's small native library
// "VirelMacNotifications", bound by name (engine::NativeLibraries). The library answers every
// operation later, on a thread of its own, through one callback; each operation here is an
// awaitable request with an id, kept in a lock-guarded table until its answer comes. The last
// authorisation status is cached so other code can ask synchronously whether posting is allowed.
// Off the macOS player nothing touches the library.
//
// Callers and continuations run on the main thread; only HandleNativeCallback runs on any thread.
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Task.h"

namespace virel::notifications {

enum class VirelMacNotificationAuthorizationStatus : int {
    NotDetermined = 0,
    Denied = 1,
    Authorized = 2,
    Provisional = 3,
    Ephemeral = 4,
    Unavailable = 100,
};

const char* VirelMacNotificationAuthorizationStatusName(VirelMacNotificationAuthorizationStatus status);

class VirelMacNotificationBridge {
public:
    using Status = VirelMacNotificationAuthorizationStatus;

    struct NativeResult {
        std::int32_t Value = 0;
        std::string Error;  // empty when the operation succeeded
    };

    static constexpr std::string_view NativeLibraryName = "VirelMacNotifications";
    static constexpr std::string_view InitializeEntryPoint = "VirelMacNotifications_Initialize";
    static constexpr std::string_view GetAuthorizationStatusEntryPoint = "VirelMacNotifications_GetAuthorizationStatus";
    static constexpr std::string_view RequestAuthorizationEntryPoint = "VirelMacNotifications_RequestAuthorization";
    static constexpr std::string_view PostEntryPoint = "VirelMacNotifications_Post";

    // The library's entry points. Texts are NUL-terminated UTF-8, valid during the call only.
    using NativeCallback = void (*)(std::int64_t requestId, std::int32_t result, const char* errorMessage);
    using InitializeFunction = void (*)(NativeCallback callback);
    using RequestFunction = void (*)(std::int64_t requestId);
    using PostFunction = void (*)(std::int64_t requestId, const char* identifier, const char* title, const char* body);

    static bool IsMacPlayer();
    static bool EnsureInitialized();
    // nativeOperation gets the request id and calls one entry point. No time-out: a request whose
    // answer never comes stays pending.
    static engine::Task<NativeResult> InvokeAsync(const std::function<void(std::int64_t)>& nativeOperation);
    // The library's callback; any thread.
    static void HandleNativeCallback(std::int64_t requestId, std::int32_t result, const char* errorMessage);

    static engine::Task<Status> RefreshAuthorizationStatusAsync();
    static engine::Task<Status> RequestAuthorizationAsync();
    static engine::Task<bool> PostAsync(std::string identifier, std::string title, std::string body);

    static Status CachedAuthorizationStatus();
    static void SetCachedAuthorizationStatus(Status status);
    static bool IsAuthorizedCached();
    // 0..4 as they are, anything else Unavailable.
    static Status ParseAuthorizationStatus(std::int32_t raw);
    // Authorized, Provisional or Ephemeral.
    static bool IsGranted(Status status);
};

}  // namespace virel::notifications
