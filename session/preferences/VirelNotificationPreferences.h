#pragma once
// The rules of the notification preferences: five categories, three groups over them, and the
// master switch that is the OR of the categories.
#include <string_view>

#include "session/preferences/VirelPreferenceEnums.h"
#include "session/preferences/VirelPreferenceValues.h"

namespace virel::session {

class VirelNotificationPreferences {
public:
    using Flag = bool VirelPreferenceValues::*;
    // The category's flag; null for a value that is no member.
    static Flag CategoryFlag(VirelNotificationCategory category);
    static bool IsCategoryEnabled(const VirelPreferenceValues& values, VirelNotificationCategory category);
    static bool IsGroupEnabled(const VirelPreferenceValues& values, VirelNotificationPreferenceGroup group);
    static bool ProductDeviceUpdatesEnabled(const VirelPreferenceValues& values);

    // The master switch becomes the OR of the five categories.
    static void UpdateNotificationsAggregate(VirelPreferenceValues& values);
    // Sets the master and the five categories; true when any of the six differed before.
    static bool SetAllNotificationCategories(VirelPreferenceValues& values, bool enabled);

    // The category's key; empty for a value that is no member.
    static std::string_view GetNotificationCategoryKey(VirelNotificationCategory category);
    // At least one of the five category keys exists in the store.
    static bool HasStoredNotificationCategoryPreference();

    // Read the store directly, for callers that run before the service exists.
    static bool GetStoredNotificationsEnabledOrDefault(bool fallback);
    static bool GetStoredNotificationCategoryEnabledOrDefault(VirelNotificationCategory category, bool fallback);
    static bool GetStoredNotificationPreferenceGroupEnabledOrDefault(VirelNotificationPreferenceGroup group,
                                                                     bool fallback);
};

}  // namespace virel::session
