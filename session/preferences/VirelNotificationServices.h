#pragma once
// What the preference store asks of the notification services, which live in a higher layer. The
// notification layer installs its implementation at start-up; without one there is no
// notification-layer instance, no stored OS permission result and no push subscription to sync.
#include <memory>
#include <string_view>

#include "session/firmware/VirelFirmwareCheckResult.h"

namespace virel::session {

class VirelNotificationServices {
public:
    virtual ~VirelNotificationServices() = default;

    // Starts the OS permission request on the notification layer's instance and returns at once;
    // false when no such instance exists.
    virtual bool TryRequestNotificationsFromPreferences() = 0;
    // Re-sends the push subscription built from the current notification preferences. Never fails.
    virtual void SyncExternalNotificationSubscriptionFromPreferences() = 0;
    // The OS permission question was answered at least once.
    virtual bool HasStoredNotificationPreference() const = 0;
    // The stored answer is a grant.
    virtual bool GetStoredNotificationsGranted() const = 0;
    // Raises (UpdateAvailable) or clears (UpToDate) the local firmware-update notification; other
    // results change nothing. The local notification manager implements it; until it stands,
    // nothing is raised.
    virtual void ReportFirmwareCheckResult(const VirelFirmwareCheckResult& /*result*/, std::string_view /*surface*/) {}

    // A null pointer uninstalls. Tests start without one.
    static void Install(std::shared_ptr<VirelNotificationServices> services);
    static VirelNotificationServices* Current();
};

}  // namespace virel::session
