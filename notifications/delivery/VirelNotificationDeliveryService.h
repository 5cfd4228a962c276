#pragma once
// Brings new inbox items to the user's attention while the desktop app runs in the background:
// after a focus loss it refreshes the inbox (10 s later, then every 300 s while in the background)
// and posts a native alert for each new, unread, eligible item, at most three per poll, newest
// first, remembering the alerted ids so none is alerted twice. A persistent single instance made
// before the first scene; idle wherever native alerts cannot be posted (phones). Main thread only.
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"

namespace virel::notifications {

class VirelNotificationDeliveryService final : public engine::Component {
    VIREL_COMPONENT("VirelNotificationDeliveryService")
public:
    static constexpr std::string_view RootName = "Virel Notification Delivery Service";
    static constexpr std::string_view AlertedIdsKey = "virel_notification_delivery_alerted_ids_v1";
    static constexpr std::string_view LastBackgroundPollTicksKey =
        "virel_notification_delivery_last_background_poll_ticks_v1";
    static constexpr double InitialBackgroundPollDelaySeconds = 20;
    static constexpr double FocusLossPollDelaySeconds = 10;
    static constexpr double BackgroundPollIntervalSeconds = 300;
    static constexpr int MaxAlertsPerPoll = 3;
    static constexpr std::size_t MaxStoredAlertIds = 256;

    static void Bootstrap();
    static VirelNotificationDeliveryService* EnsureInstance();
    static VirelNotificationDeliveryService* Instance();
    // Windows player or editor, macOS player or editor.
    static bool IsDesktopRuntime();

    engine::Task<void> RunBackgroundPollAsync(std::string surface);
    engine::Task<int> TryDeliverNativeAlertsAsync(VirelNotificationInboxService* inbox, std::int64_t previousPollTicks);
    bool ShouldDeliverNativeAlert(const VirelNotificationInboxService* inbox, const VirelNotificationInboxItem* item,
                                  std::int64_t previousPollTicks) const;
    void ScheduleNextBackgroundPoll(double delaySeconds);

    const std::set<std::string>& AlertedIds() const { return alertedIds_; }
    bool PollInFlight() const { return pollInFlight_; }

protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;
    void OnApplicationFocus(bool focused) override;

private:
    bool ShouldRunBackgroundPolling() const;
    bool AppInBackground() const;
    void LoadAlertedIdsIfNeeded();
    void SaveAlertedIds();
    static std::int64_t ReadLastPollTicks();

    std::set<std::string> alertedIds_;
    bool alertedIdsLoaded_ = false;
    bool appFocused_ = true;
    bool pollInFlight_ = false;
    double nextBackgroundPollRealtime_ = -1;
};

}  // namespace virel::notifications
