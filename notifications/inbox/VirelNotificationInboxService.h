#pragma once
// The one inbox of the app: a persistent single instance that merges the cloud's shared inbox, the
// backend's targeted inbox for this install and the app's own local events into the visible list
// Items, keeps the read and dismissed ids (locally and in the account's cloud player data) and a
// cache of the last remote list, and raises InboxChanged whenever the list or its state changes.
// It never refreshes by itself: the panel, the background delivery and push payloads ask.
//
// Main thread only.
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "notifications/inbox/VirelNotificationInboxRefreshResult.h"
#include "platform/cloud/CustomData.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Task.h"
#include "platform/engine/WallClock.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/preferences/VirelPreferenceEnums.h"

namespace virel::notifications {

using VirelNotificationInboxItem = session::VirelNotificationInboxItem;
using VirelNotificationInboxItemList = std::vector<VirelNotificationInboxItem>;

class VirelNotificationInboxService final : public engine::Component {
    VIREL_COMPONENT("VirelNotificationInboxService")

public:
    static constexpr std::string_view RootName = "Virel Notification Inbox Service";
    static constexpr std::string_view CloudSaveCustomDataId = "virel-notification-inbox";
    static constexpr std::string_view TargetedInboxPath = "/api/notifications/targeted-inbox";
    static constexpr std::string_view PlayerStateKey = "virel_notification_state_v1";
    static constexpr std::string_view LocalStateKey = "virel_notification_state_local_v1";
    static constexpr std::string_view LocalCacheKey = "virel_notification_cache_v1";
    static constexpr std::string_view LocalEventsKey = "virel_notification_local_events_v1";
    static constexpr std::string_view LocalEventSource = "local_app_event";
    static constexpr int TargetVisibleItemCount = 7;
    static constexpr int RefreshTimeoutMilliseconds = 15000;
    // The newest remote items kept; older ones are neither shown nor cached.
    static constexpr std::size_t MaxRemoteItemCount = 100;
    static constexpr int TargetedRequestTimeoutSeconds = 10;

    // The registered service, else an active one in the scenes, else a new persistent object.
    static VirelNotificationInboxService* EnsureInstance();
    static VirelNotificationInboxService* Instance();
    // The start-up hook: creates the service before the first scene.
    static void Bootstrap();

    // --- Items (pure functions of their inputs, the current time and the running platform) ---

    // Trimmed, lower case, each character outside a-z, 0-9 and '_' one '_', '_' trimmed at both ends.
    static std::string NormalizeCode(std::string_view text);
    // "" for blank text, else the text trimmed.
    static std::string CleanDisplayString(std::string_view text);
    // A JSON object, or a JSON string whose content is one.
    static bool TryParseObject(std::string_view json, nlohmann::ordered_json& object);
    static bool TryParseItem(std::string_view fallbackKey, std::string_view json, VirelNotificationInboxItem& item);
    // The stored form: 16 keys in a fixed order; read and dismissed are never written.
    static nlohmann::ordered_json SerializeItem(const VirelNotificationInboxItem& item);
    // start <= now < expiry (each bound only when set) and the platform list admits this platform.
    static bool ShouldIncludeItem(const VirelNotificationInboxItem* item, engine::DateTime nowUtc);
    static bool PlatformMatches(const std::vector<std::string>& platforms);
    static std::set<std::string> BuildCurrentPlatformAliases();
    // Newest first, then by id (ordinal); the one inbox order.
    static int CompareItems(const VirelNotificationInboxItem* a, const VirelNotificationInboxItem* b);
    static void SortItems(VirelNotificationInboxItemList& items);
    // ISO 8601 with seven fraction digits and "Z", or "" for unset or invalid ticks.
    static std::string FormatUtc(std::int64_t ticks);

    // --- The inbox ---

    const VirelNotificationInboxItemList& Items() const { return items_; }
    int UnreadCount() const;
    const std::string& LastSource() const { return lastSource_; }
    const std::string& LastDetails() const { return lastDetails_; }
    engine::Event<> InboxChanged;

    // Joins a running refresh, else starts one with the 15 s time-out. Never faults.
    engine::Task<VirelNotificationInboxRefreshResult> RefreshAsync(std::string_view surface);
    // A received push payload (null: nothing); a value of none stands for a null value.
    static void HandleRemoteNotificationPayload(const std::map<std::string, std::optional<std::string>>* payload);
    // The shared inbox record parsed: visible items, sorted.
    static VirelNotificationInboxItemList ParseCloudItems(const cloud::CustomData::Record& record);
    // Targeted items replace shared items of the same id.
    static VirelNotificationInboxItemList MergeRemoteItems(VirelNotificationInboxItemList shared,
                                                           const VirelNotificationInboxItemList& targeted);
    // This install's notifications from the app backend; empty on any failure. Never faults.
    engine::Task<VirelNotificationInboxItemList> LoadTargetedItemsAsync();

    // --- Read and dismissed state ---

    engine::Task<void> MarkReadAsync(std::string_view notificationId);
    engine::Task<void> MarkAllVisibleReadAsync();
    // Only a visible item that has been read.
    engine::Task<void> DismissAsync(std::string_view notificationId);
    int AttentionCount() const;
    static bool IsAttentionEnabled(const VirelNotificationInboxItem& item);
    static std::optional<session::VirelNotificationPreferenceGroup> MapToPreferenceGroup(std::string_view category);
    static std::optional<session::VirelNotificationCategory> MapToPreferenceCategory(std::string_view category);
    bool IsRead(std::string_view id) const { return readIds_.contains(NormalizeCode(id)); }
    bool IsDismissed(std::string_view id) const { return dismissedIds_.contains(NormalizeCode(id)); }

    // --- Local events ---

    bool UpsertLocalEvent(const VirelNotificationInboxItem& item);
    bool ClearLocalEvent(std::string_view notificationId);
    bool ClearLocalEventsByPrefix(std::string_view idPrefix);
    const std::map<std::string, VirelNotificationInboxItem, std::less<>>& LocalEvents() const {
        return localEventItems_;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    // Refresh.
    engine::Task<VirelNotificationInboxRefreshResult> RefreshWithTimeoutAsync(std::string surface);
    engine::Task<VirelNotificationInboxRefreshResult> RefreshInnerAsync(std::string surface, std::uint64_t generation);
    VirelNotificationInboxRefreshResult FallBackAfterFailure(const std::string& surface, const std::string& details);
    engine::Task<void> EnsureCloudSaveReadyAsync();
    engine::Task<void> SignInAnonymouslyAsync();
    std::string ResolveTargetedInboxEndpoint();

    // Visible list and cache.
    void ApplyItems(VirelNotificationInboxItemList items, std::string_view source, std::string_view details);
    void RebuildVisibleItems(std::string_view source, std::string_view details, bool notify);
    bool LoadLocalCache();
    void SaveLocalCache() const;

    // Read state.
    void LoadLocalStateIfNeeded();
    void SaveLocalState() const;
    bool MergeStateJson(std::string_view json);
    std::string BuildStateJson() const;
    engine::Task<void> LoadRemoteStateAsync();
    engine::Task<void> SaveRemoteStateSafelyAsync();
    void ApplyStateToItems();
    bool ApplyVisibleItemCapacity();

    // Local events.
    void LoadLocalEventsIfNeeded();
    void SaveLocalEvents() const;
    static bool TryNormalizeLocalEvent(const VirelNotificationInboxItem& given, VirelNotificationInboxItem& stored);

    VirelNotificationInboxItemList items_;
    VirelNotificationInboxItemList remoteItems_;
    std::map<std::string, VirelNotificationInboxItem, std::less<>> localEventItems_;
    std::set<std::string, std::less<>> readIds_;
    std::set<std::string, std::less<>> dismissedIds_;
    engine::Task<VirelNotificationInboxRefreshResult> refreshTask_;
    engine::Task<void> signInTask_;
    bool localStateLoaded_ = false;
    bool localEventsLoaded_ = false;
    std::string lastSource_ = "local_cache";
    std::string lastDetails_;
    // Inner refreshes are numbered; one that ends after a newer one applied its list is dropped.
    std::uint64_t refreshGeneration_ = 0;
    std::uint64_t appliedGeneration_ = 0;
    bool warnedInvalidBackend_ = false;
};

}  // namespace virel::notifications
