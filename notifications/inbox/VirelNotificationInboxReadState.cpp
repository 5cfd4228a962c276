// Read and dismissed ids: the state document kept locally and in the account's cloud player data
// (merged by union), marking read and dismissing, the cap on visible read items and attention.
#include <algorithm>

#include "notifications/inbox/VirelNotificationInboxInternal.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/cloud/PlayerData.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::notifications {

using engine::Debug;
using engine::Task;
using Json = nlohmann::ordered_json;
using session::VirelNotificationCategory;
using session::VirelNotificationPreferenceGroup;
using session::VirelPreferencesService;
using storage::Prefs;

namespace {

// MergeStateJson compares documents with this number and BuildStateJson writes it. Raising it
// makes documents saved as version 3 count as earlier ones, whose dismissed ids are then taken as
// merely read, so that branch has to be adapted along with it.
constexpr int kCurrentStateVersion = 3;

// Adds to the set and removes nothing, so repeated calls form a union. A field that is missing or
// not an array changes nothing. Numeric ids are accepted through their text, 42 as "42", and empty
// codes are dropped.
template <class Set>
void ReadIdArray(const Json& root, std::initializer_list<std::string_view> keys, Set& into) {
    const Json* array = detail::FindField(root, keys);
    if (!array || !array->is_array()) return;
    for (const Json& element : *array)
        if (std::string id = VirelNotificationInboxService::NormalizeCode(detail::TextOf(element)); !id.empty())
            into.insert(std::move(id));
}

// Looks for each keyword anywhere inside the normalized category, and the first row that matches
// wins. The order of the table therefore decides whenever a category contains several keywords.
template <class Table, class Value>
std::optional<Value> FirstKeywordMatch(std::string_view category, const Table& table) {
    const std::string code = VirelNotificationInboxService::NormalizeCode(category);
    for (const auto& [keyword, value] : table)
        if (code.find(keyword) != std::string::npos) return value;
    return std::nullopt;
}

}  // namespace

// --- The document ---

bool VirelNotificationInboxService::MergeStateJson(std::string_view json) {
    // The result says whether the merged state should be written back, not whether parsing worked:
    // it is true when an earlier document brought dismissed ids, and false for both a current
    // document and an unreadable one.
    Json root;
    if (!TryParseObject(json, root)) return false;
    ReadIdArray(root, {"readIds", "read_ids"}, readIds_);
    std::set<std::string, std::less<>> dismissed;
    ReadIdArray(root, {"dismissedIds", "dismissed_ids"}, dismissed);
    const auto version = root.find("version");
    // A version that is not an integer reads as an earlier format.
    bool current = false;
    // The number is read in the type it is stored in, so a huge unsigned value is not turned
    // negative. A version of 3 counts as current; 2, -1, 3.0, the text "3" and a missing version
    // count as earlier.
    if (version != root.end() && version->is_number_integer())
        current = version->is_number_unsigned() ? version->get<std::uint64_t>() >= kCurrentStateVersion
                                                : version->get<std::int64_t>() >= kCurrentStateVersion;
    if (current) {
        dismissedIds_.insert(dismissed.begin(), dismissed.end());
        return false;
    }
    // Earlier formats dismissed what is only read now; saving again writes the current form.
    readIds_.insert(dismissed.begin(), dismissed.end());
    return !dismissed.empty();
}

// Writes both sets in full. The update time is not consulted by MergeStateJson, which joins sets
// and so needs no newer or older side.
std::string VirelNotificationInboxService::BuildStateJson() const {
    Json root = Json::object();
    root["version"] = kCurrentStateVersion;
    root["updatedUtc"] = FormatUtc(engine::WallClock::UtcNow().Ticks());
    root["readIds"] = Json::array();
    for (const auto& id : readIds_) root["readIds"].push_back(id);
    root["dismissedIds"] = Json::array();
    for (const auto& id : dismissedIds_) root["dismissedIds"].push_back(id);
    return root.dump();
}

void VirelNotificationInboxService::LoadLocalStateIfNeeded() {
    if (localStateLoaded_) return;
    // Set before reading, so blank or unreadable stored text is not tried again on later calls.
    localStateLoaded_ = true;
    const std::string stored = Prefs::GetString(LocalStateKey);
    if (!engine::text::IsBlank(stored) && MergeStateJson(stored)) SaveLocalState();
}

void VirelNotificationInboxService::SaveLocalState() const {
    Prefs::SetString(LocalStateKey, BuildStateJson());
    Prefs::Save();
}

// A failure is logged and goes no further, so RefreshInnerAsync carries on with the local ids.
Task<void> VirelNotificationInboxService::LoadRemoteStateAsync() {
    const auto alive = AliveToken();
    std::exception_ptr error;
    try {
        auto load = cloud::PlayerData::LoadAsync(std::string(PlayerStateKey));
        const std::optional<std::string> value = co_await load;
        // The service may have been destroyed during the wait, so the token has to be checked
        // before a member is touched.
        if (alive.expired()) co_return;
        if (value) {
            MergeStateJson(*value);
            // Saved whatever the merge returned, so that ids learned from the cloud are also there
            // for a later start without a connection.
            SaveLocalState();
        }
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        Debug::LogWarning(std::string(detail::kInboxLogPrefix) +
                          "Remote inbox state load failed; local state will be used. reason=" +
                          detail::DescribeFailure(error));
}

// Failures end in a log line, so the methods that await this after changing the local state
// complete normally even when the upload did not work.
Task<void> VirelNotificationInboxService::SaveRemoteStateSafelyAsync() {
    const auto alive = AliveToken();
    std::exception_ptr error;
    try {
        auto ready = EnsureCloudSaveReadyAsync();
        co_await ready;
        if (alive.expired()) co_return;
        // The document is built after the wait for readiness, so it includes ids that were marked
        // during that wait.
        auto save = cloud::PlayerData::SaveAsync(std::string(PlayerStateKey), BuildStateJson());
        co_await save;
    } catch (...) {
        error = std::current_exception();
    }
    if (error)
        Debug::LogWarning(std::string(detail::kInboxLogPrefix) +
                          "Remote inbox state save failed; local state was retained. reason=" +
                          detail::DescribeFailure(error));
}

// --- The visible items ---

void VirelNotificationInboxService::ApplyStateToItems() {
    // Both flags are assigned from the sets, which replaces whatever the item carried before. Run
    // this after the sets or the list change and before code that reads the flags.
    for (auto& item : items_) {
        const std::string id = NormalizeCode(item.Id);
        item.IsRead = readIds_.contains(id);
        item.IsDismissed = dismissedIds_.contains(id);
    }
}

// Expects the list sorted newest first with its read flags up to date. With a cap of 2 and the
// items A read, B unread, C read, D unread, it keeps D, drops C, keeps B, drops A and stops at
// two. If too few items are read, the list stays above the cap. The result tells whether a new id
// was dismissed and needs saving.
bool VirelNotificationInboxService::ApplyVisibleItemCapacity() {
    bool dismissedAny = false;
    // From the oldest towards the newest; unread items always stay.
    for (std::size_t i = items_.size(); i > 0 && items_.size() > static_cast<std::size_t>(TargetVisibleItemCount);) {
        --i;
        auto& item = items_[i];
        const std::string id = NormalizeCode(item.Id);
        if (!item.IsRead || id.empty()) continue;
        if (dismissedIds_.insert(id).second) dismissedAny = true;
        item.IsDismissed = true;
        // Erasing shifts just the items behind this position, which have been visited already, so
        // the downward index stays correct.
        items_.erase(items_.begin() + static_cast<std::ptrdiff_t>(i));
    }
    return dismissedAny;
}

Task<void> VirelNotificationInboxService::MarkReadAsync(std::string_view notificationId) {
    // Makes an owned copy before the coroutine can suspend, since the caller's view may not last
    // that long.
    const std::string id = NormalizeCode(notificationId);
    if (id.empty()) co_return;
    if (readIds_.insert(id).second) {
        // The flags must be refreshed first, because the capacity step drops items by IsRead. The
        // save comes after both, so it also holds the ids that step dismissed.
        ApplyStateToItems();
        ApplyVisibleItemCapacity();
        SaveLocalState();
        InboxChanged.Raise();
    }
    // Runs even if the id was already read, which gives an upload that failed earlier another
    // chance.
    auto save = SaveRemoteStateSafelyAsync();
    co_await save;
}

Task<void> VirelNotificationInboxService::MarkAllVisibleReadAsync() {
    LoadLocalStateIfNeeded();
    bool added = false;
    for (const auto& item : items_)
        if (std::string id = NormalizeCode(item.Id); !id.empty() && readIds_.insert(std::move(id)).second) added = true;
    // With nothing newly read there is no save, no event and no upload, unlike MarkReadAsync,
    // which still uploads.
    if (!added) co_return;
    ApplyStateToItems();
    ApplyVisibleItemCapacity();
    SaveLocalState();
    InboxChanged.Raise();
    auto save = SaveRemoteStateSafelyAsync();
    co_await save;
}

Task<void> VirelNotificationInboxService::DismissAsync(std::string_view notificationId) {
    const std::string id = NormalizeCode(notificationId);
    if (id.empty()) co_return;
    LoadLocalStateIfNeeded();
    const auto visible =
        std::find_if(items_.begin(), items_.end(), [&](const auto& item) { return NormalizeCode(item.Id) == id; });
    // Only an item that is in the visible list and already read can be dismissed here; otherwise
    // the call ends without a change.
    if (visible == items_.end() || !visible->IsRead) co_return;
    if (dismissedIds_.insert(id).second) {
        SaveLocalState();
        RebuildVisibleItems(lastSource_, lastDetails_, true);
    }
    auto save = SaveRemoteStateSafelyAsync();
    co_await save;
}

// --- Attention ---

int VirelNotificationInboxService::AttentionCount() const {
    return static_cast<int>(std::count_if(items_.begin(), items_.end(),
                                          [](const auto& item) { return !item.IsRead && IsAttentionEnabled(item); }));
}

// The general switch comes first, then the preference group, then the single category, and a
// category that matches neither table is enabled. Without a preferences instance the stored
// general switch alone decides.
bool VirelNotificationInboxService::IsAttentionEnabled(const VirelNotificationInboxItem& item) {
    const VirelPreferencesService* preferences = VirelPreferencesService::EnsureInstance();
    if (!preferences) return VirelPreferencesService::GetStoredNotificationsEnabledOrDefault(true);
    if (!preferences->NotificationsEnabled()) return false;
    if (const auto group = MapToPreferenceGroup(item.Category))
        return preferences->IsNotificationPreferenceGroupEnabled(*group);
    if (const auto category = MapToPreferenceCategory(item.Category))
        return preferences->IsNotificationCategoryEnabled(*category);
    return true;
}

std::optional<VirelNotificationPreferenceGroup> VirelNotificationInboxService::MapToPreferenceGroup(
    std::string_view category) {
    using G = VirelNotificationPreferenceGroup;
    // This table is consulted before the category table and overrides it: "device_update" also
    // contains "update", yet the group setting decides. "firmware_update" has no match here and
    // goes on to the category table.
    static const std::pair<std::string_view, G> kTable[] = {
        {"product_device", G::ProductDeviceUpdates}, {"device_update", G::ProductDeviceUpdates},
        {"device_updates", G::ProductDeviceUpdates}, {"device_health", G::ProductDeviceUpdates},
        {"content", G::ContentExperiences},          {"experience", G::ContentExperiences},
        {"game", G::ContentExperiences},             {"partnership", G::ContentExperiences},
        {"partner", G::ContentExperiences},          {"trailer", G::ContentExperiences},
        {"teaser", G::ContentExperiences},           {"news_promotion", G::NewsPromotions},
        {"news_promotions", G::NewsPromotions},      {"promotion", G::NewsPromotions},
        {"promotions", G::NewsPromotions},           {"community_event", G::NewsPromotions}};
    return FirstKeywordMatch<decltype(kTable), G>(category, kTable);
}

std::optional<VirelNotificationCategory> VirelNotificationInboxService::MapToPreferenceCategory(
    std::string_view category) {
    using C = VirelNotificationCategory;
    // Row order settles overlaps: "cartridge_update" meets "cartridge" before "update" and maps to
    // ScentEmptyOrExpired, while "product_update" meets "update" before "product" and maps to
    // UpdateAvailable.
    static const std::pair<std::string_view, C> kTable[] = {
        {"battery", C::LowBattery},           {"scent", C::ScentEmptyOrExpired},    {"cartridge", C::ScentEmptyOrExpired},
        {"cassette", C::ScentEmptyOrExpired}, {"expired", C::ScentEmptyOrExpired},  {"depleted", C::ScentEmptyOrExpired},
        {"empty", C::ScentEmptyOrExpired},    {"update", C::UpdateAvailable},       {"firmware", C::UpdateAvailable},
        {"news", C::ProductNews},             {"product", C::ProductNews},          {"announcement", C::ProductNews},
        {"marketing", C::ProductNews}};
    return FirstKeywordMatch<decltype(kTable), C>(category, kTable);
}

}  // namespace virel::notifications
