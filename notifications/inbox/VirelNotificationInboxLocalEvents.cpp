// The local event store: the app's own notifications, kept by normalised id in the settings store,
// replaced when raised again and removed when their condition ends.
#include <algorithm>

#include "notifications/inbox/VirelNotificationInboxInternal.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"

namespace virel::notifications {

using Json = nlohmann::ordered_json;
using storage::Prefs;

void VirelNotificationInboxService::LoadLocalEventsIfNeeded() {
    if (localEventsLoaded_) return;
    localEventsLoaded_ = true;
    localEventItems_.clear();
    Json root;
    if (!TryParseObject(Prefs::GetString(LocalEventsKey), root)) return;
    const Json* array = detail::FindField(root, {"items", "notifications", "events"});
    if (!array || !array->is_array()) return;
    const engine::DateTime now = engine::WallClock::UtcNow();
    for (std::size_t i = 0; i < array->size(); ++i) {
        const Json& element = (*array)[i];
        VirelNotificationInboxItem parsed;
        VirelNotificationInboxItem stored;
        // Expired events and those of other platforms drop out here and leave the store at its next write.
        if (element.is_object() && TryParseItem("local_event_" + std::to_string(i), element.dump(), parsed) &&
            ShouldIncludeItem(&parsed, now) && TryNormalizeLocalEvent(parsed, stored))
            localEventItems_.insert_or_assign(stored.Id, std::move(stored));
    }
}

bool VirelNotificationInboxService::TryNormalizeLocalEvent(const VirelNotificationInboxItem& given,
                                                           VirelNotificationInboxItem& stored) {
    VirelNotificationInboxItem item;
    item.Id = NormalizeCode(given.Id);
    item.Title = CleanDisplayString(given.Title);
    if (item.Id.empty() || item.Title.empty()) return false;
    item.Body = CleanDisplayString(given.Body);
    item.LinkText = CleanDisplayString(given.LinkText);
    item.DeepLink = CleanDisplayString(given.DeepLink);
    item.Category = NormalizeCode(given.Category);
    item.Severity = NormalizeCode(given.Severity);
    item.Surface = NormalizeCode(given.Surface);
    item.Source = NormalizeCode(given.Source);
    if (item.Source.empty()) item.Source = std::string(LocalEventSource);
    item.Platforms = given.Platforms;
    item.CreatedUtcTicks = given.CreatedUtcTicks > 0 ? given.CreatedUtcTicks : engine::WallClock::UtcNow().Ticks();
    item.StartsUtcTicks = given.StartsUtcTicks > 0 ? given.StartsUtcTicks : item.CreatedUtcTicks;
    item.ExpiresUtcTicks = given.ExpiresUtcTicks;
    item.PushEligible = false;
    item.NativeAlertEligible = given.NativeAlertEligible;
    item.ToastEligible = given.ToastEligible;
    stored = std::move(item);
    return true;
}

void VirelNotificationInboxService::SaveLocalEvents() const {
    std::vector<const VirelNotificationInboxItem*> ordered;
    for (const auto& [id, item] : localEventItems_) ordered.push_back(&item);
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const auto* a, const auto* b) { return a->CreatedUtcTicks > b->CreatedUtcTicks; });
    Json root = Json::object();
    root["version"] = 1;
    root["updatedUtc"] = FormatUtc(engine::WallClock::UtcNow().Ticks());
    root["items"] = Json::array();
    for (const auto* item : ordered) root["items"].push_back(SerializeItem(*item));
    Prefs::SetString(LocalEventsKey, root.dump());
    Prefs::Save();
}

bool VirelNotificationInboxService::UpsertLocalEvent(const VirelNotificationInboxItem& item) {
    LoadLocalEventsIfNeeded();
    VirelNotificationInboxItem stored;
    if (!TryNormalizeLocalEvent(item, stored)) return false;
    // Read and dismissed state is kept by id, so it carries over to the new content.
    localEventItems_.insert_or_assign(stored.Id, std::move(stored));
    SaveLocalEvents();
    RebuildVisibleItems(lastSource_, lastDetails_, true);
    return true;
}

bool VirelNotificationInboxService::ClearLocalEvent(std::string_view notificationId) {
    const std::string id = NormalizeCode(notificationId);
    if (id.empty()) return false;
    LoadLocalEventsIfNeeded();
    const auto it = localEventItems_.find(id);
    if (it == localEventItems_.end()) return false;
    localEventItems_.erase(it);
    const bool stateChanged = (readIds_.erase(id) + dismissedIds_.erase(id)) > 0;
    if (stateChanged) SaveLocalState();
    SaveLocalEvents();
    RebuildVisibleItems(lastSource_, lastDetails_, true);
    return true;
}

bool VirelNotificationInboxService::ClearLocalEventsByPrefix(std::string_view idPrefix) {
    const std::string prefix = NormalizeCode(idPrefix);
    if (prefix.empty()) return false;
    LoadLocalEventsIfNeeded();
    std::vector<std::string> matched;
    for (const auto& [id, item] : localEventItems_)
        if (id.starts_with(prefix)) matched.push_back(id);
    if (matched.empty()) return false;
    bool stateChanged = false;
    for (const auto& id : matched) {
        localEventItems_.erase(id);
        if ((readIds_.erase(id) + dismissedIds_.erase(id)) > 0) stateChanged = true;
    }
    if (stateChanged) SaveLocalState();
    SaveLocalEvents();
    RebuildVisibleItems(lastSource_, lastDetails_, true);
    return true;
}

}  // namespace virel::notifications
