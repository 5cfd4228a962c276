// The inbox service's life cycle, the visible list, the cache of the remote list and push payloads.
#include "notifications/inbox/VirelNotificationInboxService.h"

#include "notifications/inbox/VirelNotificationInboxInternal.h"

#include <memory>

#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"

namespace virel::notifications {
namespace {

using Json = nlohmann::ordered_json;
using Single = engine::SingleInstance<VirelNotificationInboxService>;
using storage::Prefs;
namespace text = engine::text;

// Lets the services below the notification layer reach the inbox.
class InboxBridge final : public session::VirelNotificationInbox {
public:
    // The instance is looked up on each call instead of being held, so the bridge keeps no pointer
    // to a destroyed service. With no registered inbox the event is refused with false.
    bool UpsertLocalEvent(const session::VirelNotificationInboxItem& item) override {
        auto* inbox = VirelNotificationInboxService::Instance();
        return inbox && inbox->UpsertLocalEvent(item);
    }
    bool ClearLocalEventsByPrefix(std::string_view prefix) override {
        auto* inbox = VirelNotificationInboxService::Instance();
        return inbox && inbox->ClearLocalEventsByPrefix(prefix);
    }
};

// The value's text of the first key present (ignoring case); none when no key is present.
std::optional<std::string> FindPayloadValue(const std::map<std::string, std::optional<std::string>>& payload,
                                            std::initializer_list<std::string_view> keys) {
    // The order of the keys sets the priority, not the order of the payload: with keys "inbox_id"
    // then "id", a payload holding both gives the value of "inbox_id". A key whose value is none
    // ends the search with "", so later aliases are not tried.
    for (const std::string_view key : keys)
        for (const auto& [name, value] : payload)
            if (text::EqualsIgnoreCase(name, key)) return value.value_or(std::string());
    return std::nullopt;
}

// Takes the words true and false in either case, else an integer where non-zero means true: " 1 "
// is true, "0" is false, and text such as "yes" is false because it does not parse.
bool ReadPayloadFlag(const std::string& value) {
    const std::string trimmed = text::Trim(value);
    if (text::EqualsIgnoreCase(trimmed, "true")) return true;
    if (text::EqualsIgnoreCase(trimmed, "false")) return false;
    int number = 0;
    return text::TryParseInt(trimmed, number) && number != 0;
}

}  // namespace

VirelNotificationInboxService* VirelNotificationInboxService::Instance() { return Single::Instance(); }

VirelNotificationInboxService* VirelNotificationInboxService::EnsureInstance() {
    return Single::EnsureInstance(RootName);
}

void VirelNotificationInboxService::Bootstrap() { EnsureInstance(); }

void VirelNotificationInboxService::Awake() {
    // An instance that loses the claim leaves here, before it can replace the installed bridge or
    // load the stored lists.
    if (!Single::Claim(this, engine::DuplicatePolicy::DestroyGameObject)) return;
    engine::DontDestroyOnLoad(&gameObject());
    session::VirelNotificationInbox::Install(std::make_shared<InboxBridge>());
    // The read and dismissed ids must be in place before the cache is applied, because the rebuild
    // that follows filters by dismissedIds_ and marks the items read.
    LoadLocalStateIfNeeded();
    LoadLocalEventsIfNeeded();
    LoadLocalCache();
    // Needed when no usable cache was found: LoadLocalCache then returns before any rebuild, and
    // the local events would stay out of the visible list.
    RebuildVisibleItems(lastSource_, lastDetails_, false);
}

void VirelNotificationInboxService::OnDestroy() {
    // A duplicate that is destroyed is not the registered instance, so it must not release the
    // registration or remove the live inbox's bridge.
    if (Instance() != this) return;
    Single::Release(this);
    session::VirelNotificationInbox::Install(nullptr);
}

int VirelNotificationInboxService::UnreadCount() const {
    int count = 0;
    for (const auto& item : items_)
        if (!item.IsRead) ++count;
    return count;
}

void VirelNotificationInboxService::ApplyItems(VirelNotificationInboxItemList items, std::string_view source,
                                               std::string_view details) {
    LoadLocalEventsIfNeeded();
    // Callers pass the list sorted, newest first.
    if (items.size() > MaxRemoteItemCount) items.resize(MaxRemoteItemCount);
    // Only the remote half is replaced; the local events stay in their own map and are merged in
    // again by the rebuild.
    remoteItems_ = std::move(items);
    RebuildVisibleItems(source, details, true);
}

void VirelNotificationInboxService::RebuildVisibleItems(std::string_view source, std::string_view details,
                                                        bool notify) {
    LoadLocalEventsIfNeeded();
    items_.clear();
    const engine::DateTime now = engine::WallClock::UtcNow();
    // Time limits and dismissals are checked afresh on each rebuild, so an item that has expired
    // since it was loaded drops out here although remoteItems_ still holds it.
    const auto admit = [&](const VirelNotificationInboxItem& item) {
        if (ShouldIncludeItem(&item, now) && !dismissedIds_.contains(NormalizeCode(item.Id))) items_.push_back(item);
    };
    for (const auto& item : remoteItems_) admit(item);
    for (const auto& [id, item] : localEventItems_) admit(item);
    SortItems(items_);
    ApplyStateToItems();
    // State is written only when the capacity step returns true, so an ordinary rebuild causes no
    // write. The cloud save is started without waiting for it.
    if (ApplyVisibleItemCapacity()) {
        SaveLocalState();
        SaveRemoteStateSafelyAsync();
    }
    lastSource_ = std::string(source);
    lastDetails_ = std::string(details);
    // Raised last, so that handlers already see the new list together with its source and details.
    if (notify) InboxChanged.Raise();
}

bool VirelNotificationInboxService::LoadLocalCache() {
    Json root;
    if (!TryParseObject(Prefs::GetString(LocalCacheKey), root)) return false;
    const Json* array = detail::FindField(root, {"items", "notifications"});
    if (!array || !array->is_array()) return false;
    const engine::DateTime now = engine::WallClock::UtcNow();
    VirelNotificationInboxItemList cached;
    for (std::size_t i = 0; i < array->size(); ++i) {
        const Json& element = (*array)[i];
        VirelNotificationInboxItem item;
        // An element that fails to parse or is outside its time or platform limits is skipped
        // alone; the rest of the cache is still used. The position supplies the fallback key, such
        // as "cached_0".
        if (element.is_object() && TryParseItem("cached_" + std::to_string(i), element.dump(), item) &&
            ShouldIncludeItem(&item, now))
            cached.push_back(std::move(item));
    }
    SortItems(cached);
    ApplyItems(std::move(cached), "local_cache", "");
    return true;
}

void VirelNotificationInboxService::SaveLocalCache() const {
    Json root = Json::object();
    root["version"] = 1;
    root["cachedUtc"] = FormatUtc(engine::WallClock::UtcNow().Ticks());
    root["items"] = Json::array();
    // The remote list is written, not the visible one, so local events do not come back from the
    // cache as remote items.
    for (const auto& item : remoteItems_) root["items"].push_back(SerializeItem(item));
    Prefs::SetString(LocalCacheKey, root.dump());
    Prefs::Save();
}

void VirelNotificationInboxService::HandleRemoteNotificationPayload(
    const std::map<std::string, std::optional<std::string>>* payload) {
    if (!payload) return;
    VirelNotificationInboxService* inbox = EnsureInstance();
    const auto id = FindPayloadValue(*payload, {"notificationId", "notification_id", "inboxId", "inbox_id", "id"});
    // The id only triggers a refresh of the whole inbox; its value is not passed on. A blank id
    // falls through to the refresh flag.
    if (id && !text::IsBlank(*id)) {
        inbox->RefreshAsync("pxs_push");
        return;
    }
    const auto flag = FindPayloadValue(*payload, {"inboxRefresh", "inbox_refresh", "refreshInbox", "refresh_inbox"});
    if (flag && ReadPayloadFlag(*flag)) inbox->RefreshAsync("pxs_push");
}

}  // namespace virel::notifications
