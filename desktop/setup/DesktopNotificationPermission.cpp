/*
 * Finds the permission page's buttons and prompt, wires them to the flow's handlers, and runs the
 * request to the OS as a coroutine on the setup screen. Bind must come before WireButtons and
 * ShowPrompt, which work on the references it fills. While request_ is set a further request is
 * dropped along with its callback; AskOs clears it, records the result and then reports back.
 */
#include "desktop/setup/DesktopNotificationPermission.h"

#include <exception>
#include <string>
#include <vector>

#include "desktop/setup/SetupScreenPaths.h"
#include "desktop/style/SetupButtonChrome.h"
#include "notifications/NotificationsManager.h"
#include "platform/engine/Log.h"
#include "services/analytics/VirelAnalyticsService.h"

namespace virel::desktop {

using Refs = DesktopNotificationPermission::References;

namespace {

// Pairs each reference with its path below the screen; a new object needs a member in References
// and an entry here to be bound.
const std::vector<ScreenPath<Refs>>& Paths() {
    static const std::vector<ScreenPath<Refs>> paths = {
        {&Refs::grantPermissionsButton,
         "Container Primary/Content Primary/Buttons Primary Actions 2 Button/btn - Primary Grant Permission ("},
        {&Refs::skipPermissionsButton,
         "Container Primary/Content Primary/Buttons Primary Actions 2 Button/btn - Secondary Skip"},
        {&Refs::modalNotifications, "Container Modal 2 Buttons"},
        {&Refs::notificationsAllowButton, "Container Modal 2 Buttons/Button Primary/btn - Primary Allow Notification"},
        {&Refs::notificationsDontAllowButton, "Container Modal 2 Buttons/Button Primary/btn - Secondary Don't Allow"},
    };
    return paths;
}

}  // namespace

void DesktopNotificationPermission::Bind() {
    std::vector<std::string_view> missing;
    BindScreenPaths(screen_.transform(), refs_, Paths(), missing);
    LogMissingScreenPathsOnce(missingLogged_, "Notification permission object", missing, screen_);
}

void DesktopNotificationPermission::WireButtons(const Handlers& handlers) {
    clicks_.Wire(refs_.grantPermissionsButton.Get(), screen_, handlers.grant);
    clicks_.Wire(refs_.skipPermissionsButton.Get(), screen_, handlers.skip);
    clicks_.Wire(refs_.notificationsAllowButton.Get(), screen_, handlers.allow);
    clicks_.Wire(refs_.notificationsDontAllowButton.Get(), screen_, handlers.deny);
    for (const auto* b : {&refs_.grantPermissionsButton, &refs_.skipPermissionsButton, &refs_.notificationsAllowButton,
                          &refs_.notificationsDontAllowButton})
        SetupButtonChrome::ApplyPressFeedback(b->Get());
    // The two refusing buttons get the secondary look on top of the press feedback all four share.
    for (const auto* b : {&refs_.skipPermissionsButton, &refs_.notificationsDontAllowButton})
        SetupButtonChrome::ApplySecondary(b->Get());
}

void DesktopNotificationPermission::ShowPrompt(bool shown) {
    // Moved to the front only when showing; hiding leaves the sibling order alone.
    if (shown && refs_.modalNotifications) refs_.modalNotifications->transform().SetAsLastSibling();
    SetActiveIfChanged(refs_.modalNotifications, shown);
}

void DesktopNotificationPermission::Record(std::string_view result, std::string_view reason) {
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("desktop", "notifications", result, reason);
}

void DesktopNotificationPermission::RequestFromOs(std::function<void()> onAnswered) {
    if (request_) return;  // the OS is still asked
    request_ = screen_.StartCoroutine(AskOs(std::move(onAnswered)));
}

// Starts from the answer for a missing manager, so each path ends with a result and a reason:
// "granted" with an empty reason, or "denied" with manager_unavailable, os_denied_or_unavailable
// or permission_request_failed.
engine::Routine DesktopNotificationPermission::AskOs(std::function<void()> onAnswered) {
    std::string result = "denied";
    std::string reason = "manager_unavailable";
    if (notifications::NotificationsManager* manager = notifications::NotificationsManager::instance()) {
        // A failed request would leave the prompt up: it counts as refused.
        bool granted = false;
        try {
            engine::Task<bool> ask = manager->GrantDesktopNotificationsAsync();
            granted = co_await ask;
            reason = granted ? "" : "os_denied_or_unavailable";
        } catch (const std::exception& e) {
            engine::Debug::LogWarning(
                std::string("[DesktopSetupFlowController] Notification permission request failed: ") +
                    engine::LogSafe(e.what()),
                &screen_);
            reason = "permission_request_failed";
        }
        if (granted) result = "granted";
    }
    // Cleared before the callback runs, so that onAnswered may ask again; otherwise RequestFromOs
    // would take this finished request for an open one and return.
    request_ = {};
    Record(result, reason);
    onAnswered();
}

}  // namespace virel::desktop
