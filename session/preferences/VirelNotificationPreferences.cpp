/*
 * Answers whether a notification category or group is on, from a values object in memory or
 * straight from the stored keys, and keeps the master switch in step with the categories. The
 * categories carry the state, and groups are derived from them at each call. In memory the master
 * is a separate field, so code that changes a category flag has to call
 * UpdateNotificationsAggregate afterwards. The stored readers write nothing and take the stored
 * master as it is.
 */
#include "session/preferences/VirelNotificationPreferences.h"

#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferenceKeys.h"
#include "session/preferences/VirelPreferenceStore.h"

namespace virel::session {

using Keys = VirelPreferenceKeys;

// A pointer to member lets one mapping serve any values object: IsCategoryEnabled applies it with
// values.*flag. The switch has no default label, so an integer cast to a non-member falls through
// to null, which callers must test before use.
VirelNotificationPreferences::Flag VirelNotificationPreferences::CategoryFlag(VirelNotificationCategory category) {
    switch (category) {
        case VirelNotificationCategory::LowBattery: return &VirelPreferenceValues::lowBatteryNotificationsEnabled;
        case VirelNotificationCategory::ScentEmptyOrExpired:
            return &VirelPreferenceValues::scentEmptyOrExpiredNotificationsEnabled;
        case VirelNotificationCategory::UpdateAvailable:
            return &VirelPreferenceValues::updateAvailableNotificationsEnabled;
        case VirelNotificationCategory::ProductNews: return &VirelPreferenceValues::productNewsNotificationsEnabled;
        case VirelNotificationCategory::ContentExperiences:
            return &VirelPreferenceValues::contentExperiencesNotificationsEnabled;
    }
    return nullptr;
}

bool VirelNotificationPreferences::IsCategoryEnabled(const VirelPreferenceValues& values,
                                                     VirelNotificationCategory category) {
    const Flag flag = CategoryFlag(category);
    // A known category answers by its own flag alone, without a look at the master; the master
    // stands in only for a non-member such as 9.
    return flag ? values.*flag : values.notificationsEnabled;
}

// One flag is enough: with low battery and scent off and updates on, the group is on.
bool VirelNotificationPreferences::ProductDeviceUpdatesEnabled(const VirelPreferenceValues& values) {
    return values.lowBatteryNotificationsEnabled || values.scentEmptyOrExpiredNotificationsEnabled ||
           values.updateAvailableNotificationsEnabled;
}

bool VirelNotificationPreferences::IsGroupEnabled(const VirelPreferenceValues& values,
                                                  VirelNotificationPreferenceGroup group) {
    switch (group) {
        case VirelNotificationPreferenceGroup::ProductDeviceUpdates: return ProductDeviceUpdatesEnabled(values);
        case VirelNotificationPreferenceGroup::ContentExperiences: return values.contentExperiencesNotificationsEnabled;
        case VirelNotificationPreferenceGroup::NewsPromotions: return values.productNewsNotificationsEnabled;
    }
    return values.notificationsEnabled;
}

// Recomputes from the categories alone, so the previous master value has no say: with product news
// as the only category on, the master is true, and once that is cleared the next call makes it
// false.
void VirelNotificationPreferences::UpdateNotificationsAggregate(VirelPreferenceValues& values) {
    values.notificationsEnabled = ProductDeviceUpdatesEnabled(values) || values.productNewsNotificationsEnabled ||
                                  values.contentExperiencesNotificationsEnabled;
}

bool VirelNotificationPreferences::SetAllNotificationCategories(VirelPreferenceValues& values, bool enabled) {
    bool changed = false;
    for (bool* flag : {&values.notificationsEnabled, &values.lowBatteryNotificationsEnabled,
                       &values.scentEmptyOrExpiredNotificationsEnabled, &values.updateAvailableNotificationsEnabled,
                       &values.productNewsNotificationsEnabled, &values.contentExperiencesNotificationsEnabled}) {
        // Compared before the write, and |= keeps an earlier difference. With the master on, all
        // categories off and enabled false, the first call returns true and a repeat returns
        // false.
        changed |= *flag != enabled;
        *flag = enabled;
    }
    return changed;
}

std::string_view VirelNotificationPreferences::GetNotificationCategoryKey(VirelNotificationCategory category) {
    switch (category) {
        case VirelNotificationCategory::LowBattery: return Keys::LowBatteryNotificationsEnabledKey;
        case VirelNotificationCategory::ScentEmptyOrExpired: return Keys::ScentEmptyOrExpiredNotificationsEnabledKey;
        case VirelNotificationCategory::UpdateAvailable: return Keys::UpdateAvailableNotificationsEnabledKey;
        case VirelNotificationCategory::ProductNews: return Keys::ProductNewsNotificationsEnabledKey;
        case VirelNotificationCategory::ContentExperiences: return Keys::ContentExperiencesNotificationsEnabledKey;
    }
    return {};
}

bool VirelNotificationPreferences::HasStoredNotificationCategoryPreference() {
    // Walks the enum by its integer values 0 to 4; a category added after ContentExperiences needs
    // a higher bound here.
    for (int category = 0; category <= 4; ++category)
        if (storage::Prefs::HasKey(GetNotificationCategoryKey(static_cast<VirelNotificationCategory>(category))))
            return true;
    return false;
}

bool VirelNotificationPreferences::GetStoredNotificationsEnabledOrDefault(bool fallback) {
    return VirelPreferenceStore::ReadBool(Keys::NotificationsEnabledKey, fallback);
}

bool VirelNotificationPreferences::GetStoredNotificationCategoryEnabledOrDefault(VirelNotificationCategory category,
                                                                                 bool fallback) {
    const std::string_view key = GetNotificationCategoryKey(category);
    // A non-member has an empty key and reads the master's instead, the same fallback as in
    // IsCategoryEnabled.
    return VirelPreferenceStore::ReadBool(key.empty() ? Keys::NotificationsEnabledKey : key, fallback);
}

bool VirelNotificationPreferences::GetStoredNotificationPreferenceGroupEnabledOrDefault(
    VirelNotificationPreferenceGroup group, bool fallback) {
    switch (group) {
        case VirelNotificationPreferenceGroup::ProductDeviceUpdates:
            // The fallback goes to each read separately: if two reads give false and the third
            // returns a fallback of true, the group is on.
            return GetStoredNotificationCategoryEnabledOrDefault(VirelNotificationCategory::LowBattery, fallback) ||
                   GetStoredNotificationCategoryEnabledOrDefault(VirelNotificationCategory::ScentEmptyOrExpired,
                                                                 fallback) ||
                   GetStoredNotificationCategoryEnabledOrDefault(VirelNotificationCategory::UpdateAvailable, fallback);
        case VirelNotificationPreferenceGroup::ContentExperiences:
            return GetStoredNotificationCategoryEnabledOrDefault(VirelNotificationCategory::ContentExperiences,
                                                                 fallback);
        case VirelNotificationPreferenceGroup::NewsPromotions:
            return GetStoredNotificationCategoryEnabledOrDefault(VirelNotificationCategory::ProductNews, fallback);
    }
    return GetStoredNotificationsEnabledOrDefault(fallback);
}

}  // namespace virel::session
