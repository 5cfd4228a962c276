#pragma once
// What the preference store asks of the notification services, which live in a higher layer. The
// notification layer installs its implementation at start-up; without one there is no
// notification-layer instance, no stored OS permission result and no push subscription to sync.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/WallClock.h"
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
    // results change nothing. The notification layer hands it to its local notification manager.
    virtual void ReportFirmwareCheckResult(const VirelFirmwareCheckResult& /*result*/, std::string_view /*surface*/) {}

    // A null pointer uninstalls. Tests start without one.
    static void Install(std::shared_ptr<VirelNotificationServices> services);
    static VirelNotificationServices* Current();
};

// One notification of the in-app inbox, as lower layers post it. A new item has empty texts, no
// platforms, times 0 (UTC ticks of 100 ns since 0001-01-01; ExpiresUtcTicks 0 = no expiry) and every
// flag false.
struct VirelNotificationInboxItem {
    std::string Id;
    std::string Title;
    std::string Body;
    std::string LinkText;
    std::string Category;
    std::string Severity;
    std::string Surface;
    std::string DeepLink;
    std::string Source;
    std::vector<std::string> Platforms;
    std::int64_t CreatedUtcTicks = 0;
    std::int64_t StartsUtcTicks = 0;
    std::int64_t ExpiresUtcTicks = 0;
    bool PushEligible = false;
    bool NativeAlertEligible = false;
    bool ToastEligible = false;
    bool IsRead = false;
    bool IsDismissed = false;

    // The UTC instant of ticks above 0 within the calendar; anything else gives the minimum
    // date-time, which every reader takes as unset.
    static engine::DateTime TicksToUtc(std::int64_t ticks);
    engine::DateTime CreatedUtc() const { return TicksToUtc(CreatedUtcTicks); }
    engine::DateTime StartsUtc() const { return TicksToUtc(StartsUtcTicks); }
    engine::DateTime ExpiresUtc() const { return TicksToUtc(ExpiresUtcTicks); }
};

// The inbox's local events, for the services below the notification layer. The notification layer
// installs its inbox service here; without one there is no inbox service.
class VirelNotificationInbox {
public:
    virtual ~VirelNotificationInbox() = default;

    // Stores the item (normalised) under its id, replacing one with the same id; false when its id
    // or title is empty.
    virtual bool UpsertLocalEvent(const VirelNotificationInboxItem& item) = 0;
    // Removes every local event whose id begins with the prefix; false when none matched.
    virtual bool ClearLocalEventsByPrefix(std::string_view prefix) = 0;

    // A null pointer uninstalls. Tests start without one.
    static void Install(std::shared_ptr<VirelNotificationInbox> inbox);
    static VirelNotificationInbox* Current();
};

}  // namespace virel::session
