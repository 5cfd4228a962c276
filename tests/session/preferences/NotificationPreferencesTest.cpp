/*
 * Checks how the preferences service keeps a master notification switch and five category switches
 * consistent, stores them and announces changes. A test sets up stored values, the platform and a
 * fake notification layer, then calls a setter. It compares the six flags, the recorded events and
 * the counts of permission requests and syncs. The service keeps its flags in memory, so stored
 * values that it should start from must be written before it is created or restarted. The last
 * test uses the static readers, which work on storage alone.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "tests/session/preferences/PreferencesFixture.h"

namespace virel::session::testing {
namespace {

using engine::Application;
using engine::RuntimePlatform;
using storage::Prefs;
using Service = VirelPreferencesService;
using Events = std::vector<std::string>;
using Category = VirelNotificationCategory;
using Group = VirelNotificationPreferenceGroup;

constexpr const char* kNoManagerWarning =
    "[VirelPreferencesService] Cannot enable external notifications because NotificationsManager is unavailable.";

// Master switch first, then low battery, scent, update, product news and content. The expected
// lists in the tables below depend on this order.
std::vector<bool> Flags(const Service& s) {
    return {s.NotificationsEnabled(),
            s.LowBatteryNotificationsEnabled(),
            s.ScentEmptyOrExpiredNotificationsEnabled(),
            s.UpdateAvailableNotificationsEnabled(),
            s.ProductNewsNotificationsEnabled(),
            s.ContentExperiencesNotificationsEnabled()};
}
const std::vector<bool> kAllOn(6, true);
const std::vector<bool> kAllOff(6, false);

class NotificationPreferencesTest : public PreferencesTest {
protected:
    // Every notification flag off, and stored so.
    Service& AllOff() {
        // Only the master key is written, yet all six flags read as off, because a category
        // without a stored value follows the stored master. The key must be set before the service
        // is first created, which is when it is read.
        Prefs::SetInt(Service::NotificationsEnabledKey, 0);
        return Preferences();
    }
};

TEST_F(NotificationPreferencesTest, OnAndroidSwitchingOnWaitsForTheOsPermission) {
    Service& s = AllOff();
    s.SetNotificationsEnabled(true);
    // The permission is asked for, but until an answer comes the request leaves no trace: no flag,
    // event, sync or stored category. Otherwise the switches would show on while the system may
    // still refuse.
    EXPECT_EQ(notifications->requests, 1);
    EXPECT_EQ(Flags(s), kAllOff);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(notifications->syncs, 0);
    EXPECT_FALSE(Prefs::HasKey(Service::LowBatteryNotificationsEnabledKey));

    notifications->storedGrant = false;  // refused earlier: still waits
    s.SetNotificationsEnabled(true);
    EXPECT_EQ(notifications->requests, 2);
    EXPECT_EQ(Flags(s), kAllOff);
}

TEST_F(NotificationPreferencesTest, WithAStoredGrantSwitchingOnActsAtOnceAndStillAsks) {
    notifications->storedGrant = true;
    Service& s = AllOff();
    s.SetNotificationsEnabled(true);
    EXPECT_EQ(notifications->requests, 1);
    EXPECT_EQ(Flags(s), kAllOn);
    // One pair of events for the whole switch. The five categories change along with the master,
    // and are stored, without announcing themselves one by one.
    EXPECT_EQ(TakeEvents(), (Events{"changed", Detailed("notifications_enabled", "notification", "false", "true")}));
    EXPECT_EQ(notifications->syncs, 1);
    EXPECT_EQ(Prefs::GetInt(Service::ContentExperiencesNotificationsEnabledKey), 1);
}

TEST_F(NotificationPreferencesTest, WithoutANotificationLayerTheSwitchWarnsAndActsOnAGrantOnly) {
    notifications->managerExists = false;
    engine::ScopedLogCapture log;
    Service& s = AllOff();
    s.SetNotificationsEnabled(true);
    // Without a manager the permission cannot be requested, so only a stored grant can turn the
    // switch on. The warning comes in both cases, which is why two are counted although the second
    // call succeeds.
    EXPECT_EQ(Flags(s), kAllOff);
    notifications->storedGrant = true;
    s.SetNotificationsEnabled(true);
    EXPECT_EQ(Flags(s), kAllOn);
    EXPECT_EQ(log->CountContaining(kNoManagerWarning), 2u);

    // Nothing installed at all behaves the same: a warning and no change.
    VirelNotificationServices::Install(nullptr);
    // Switching off first makes sure the next call is a real attempt to switch on. Going off needs
    // no manager and adds no warning, so the count rises from 2 to 3 only through the second call.
    s.SetNotificationsEnabled(false);
    s.SetNotificationsEnabled(true);
    EXPECT_EQ(Flags(s), kAllOff);
    EXPECT_EQ(log->CountContaining(kNoManagerWarning), 3u);
}

TEST_F(NotificationPreferencesTest, PlatformsWithoutAnOsPermissionSwitchAtOnce) {
    for (auto platform : {RuntimePlatform::WindowsPlayer, RuntimePlatform::LinuxPlayer}) {
        SCOPED_TRACE(engine::RuntimePlatformName(platform));
        Prefs::DeleteAll();
        Application::SetPlatform(platform);
        // The service is restarted after the platform and the empty storage are in place, so that
        // each round begins from the defaults, which are all on.
        Service& s = Restart();
        // The defaults are already on, so without this the next line would change nothing and
        // prove nothing.
        s.SetNotificationsEnabled(false);
        s.SetNotificationsEnabled(true);
        EXPECT_EQ(Flags(s), kAllOn);
        EXPECT_EQ(notifications->requests, 0);
    }
    // These two are only asked whether they belong to the platforms with an external permission.
    // No switching is tried on them.
    for (auto platform : {RuntimePlatform::IPhonePlayer, RuntimePlatform::OSXPlayer}) {
        Application::SetPlatform(platform);
        EXPECT_TRUE(Service::IsExternalNotificationPlatform()) << engine::RuntimePlatformName(platform);
    }
}

TEST_F(NotificationPreferencesTest, SwitchingOffNeedsNoPermission) {
    Service& s = Preferences();
    s.SetNotificationsEnabled(false);
    EXPECT_EQ(notifications->requests, 0);
    EXPECT_EQ(Flags(s), kAllOff);
    // The old value "true" comes from empty storage, so this also pins the default of the master
    // switch.
    EXPECT_EQ(TakeEvents(), (Events{"changed", Detailed("notifications_enabled", "notification", "true", "false")}));
    EXPECT_EQ(notifications->syncs, 1);
}

TEST_F(NotificationPreferencesTest, TheMasterSwitchIsOnWhileAnyCategoryIs) {
    Service& s = Preferences();
    // Each setter is paired with the name its detailed event must carry. The order matters little,
    // except that content comes last and is the one switched back on afterwards.
    const std::vector<std::pair<std::function<void(bool)>, std::string>> setters = {
        {[&](bool on) { s.SetLowBatteryNotificationsEnabled(on); }, "low_battery_notifications_enabled"},
        {[&](bool on) { s.SetScentEmptyOrExpiredNotificationsEnabled(on); },
         "scent_empty_or_expired_notifications_enabled"},
        {[&](bool on) { s.SetUpdateAvailableNotificationsEnabled(on); }, "update_available_notifications_enabled"},
        {[&](bool on) { s.SetProductNewsNotificationsEnabled(on); }, "product_news_notifications_enabled"},
        {[&](bool on) { s.SetContentExperiencesNotificationsEnabled(on); },
         "content_experiences_notifications_enabled"},
    };
    for (size_t i = 0; i < setters.size(); ++i) {
        SCOPED_TRACE(setters[i].second);
        setters[i].first(false);
        EXPECT_EQ(TakeEvents(), (Events{"changed", Detailed(setters[i].second, "notification", "true", "false")}));
        EXPECT_EQ(notifications->syncs, static_cast<int>(i + 1));
        // The master is derived from the categories. After the first four are off, i is 3 and 4 <
        // 5 keeps it on. After the fifth, 5 < 5 is false and it goes off, in memory and in
        // storage.
        EXPECT_EQ(s.NotificationsEnabled(), i + 1 < setters.size());
        EXPECT_EQ(Prefs::GetInt(Service::NotificationsEnabledKey), i + 1 < setters.size() ? 1 : 0);
    }
    // Works in the other direction too: a single category brings the master back on without
    // touching the other four.
    s.SetContentExperiencesNotificationsEnabled(true);
    EXPECT_TRUE(s.NotificationsEnabled());
    EXPECT_TRUE(s.IsNotificationPreferenceGroupEnabled(Group::ContentExperiences));
    EXPECT_FALSE(s.IsNotificationPreferenceGroupEnabled(Group::ProductDeviceUpdates));
    EXPECT_FALSE(s.NewsPromotionsNotificationsEnabled());
}

TEST_F(NotificationPreferencesTest, TheDeviceUpdatesGroupSwitchesItsThreeCategoriesOrNothing) {
    Service& s = Preferences();
    // Leaves the group mixed, one category off and two on. The event below still gives "true" as
    // the old value, so a group counts as on while any of its categories is.
    s.SetLowBatteryNotificationsEnabled(false);
    TakeEvents();
    const int syncs = notifications->syncs;

    s.SetProductDeviceUpdatesNotificationsEnabled(false);
    EXPECT_EQ(
        TakeEvents(),
        (Events{"changed", Detailed("product_device_updates_notifications_enabled", "notification", "true", "false")}));
    EXPECT_FALSE(s.ScentEmptyOrExpiredNotificationsEnabled());
    EXPECT_FALSE(s.UpdateAvailableNotificationsEnabled());
    EXPECT_TRUE(s.NotificationsEnabled());  // news and content are still on
    // Two categories change, but the group makes one announcement and one sync.
    EXPECT_EQ(notifications->syncs, syncs + 1);

    // With storage emptied, any save would write keys again. AutoReconnectKey has nothing to do
    // with notifications, so its absence shows that repeating the same value saved nothing at all.
    Prefs::DeleteAll();
    s.SetProductDeviceUpdatesNotificationsEnabled(false);
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_EQ(notifications->syncs, syncs + 1);
    EXPECT_FALSE(Prefs::HasKey(Service::AutoReconnectKey));
}

TEST_F(NotificationPreferencesTest, GroupsRouteToTheirCategories) {
    struct Case {
        Group group;
        std::vector<bool> flagsAfterOff;  // master, then the five categories
    };
    // Each row switches one group off from the all-on defaults. Device updates clears positions
    // two to four, content the last and news the fifth. The value 9 is no member, so it must
    // change nothing.
    const Case cases[] = {
        {Group::ProductDeviceUpdates, {true, false, false, false, true, true}},
        {Group::ContentExperiences, {true, true, true, true, true, false}},
        {Group::NewsPromotions, {true, true, true, true, false, true}},
        {static_cast<Group>(9), kAllOn},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.group));
        Prefs::DeleteAll();
        Service& s = Restart();
        s.SetNotificationPreferenceGroupEnabled(c.group, false);
        EXPECT_EQ(Flags(s), c.flagsAfterOff);
        // True only for the unknown group: it reads the master switch, which is still on.
        EXPECT_EQ(s.IsNotificationPreferenceGroupEnabled(c.group), c.group == static_cast<Group>(9));
    }
    Service& s = Preferences();
    s.SetNewsPromotionsNotificationsEnabled(true);
    EXPECT_TRUE(s.ProductNewsNotificationsEnabled());
}

TEST_F(NotificationPreferencesTest, ValuesOutsideTheMembersReadTheMasterSwitch) {
    Service& s = Preferences();
    // Turns one category off while the other four keep the master on. A value that is no member
    // can then be seen to read the master and not this category.
    s.SetLowBatteryNotificationsEnabled(false);
    EXPECT_FALSE(s.IsNotificationCategoryEnabled(Category::LowBattery));
    EXPECT_TRUE(s.IsNotificationCategoryEnabled(static_cast<Category>(9)));
    EXPECT_TRUE(s.IsNotificationPreferenceGroupEnabled(static_cast<Group>(9)));
}

TEST_F(NotificationPreferencesTest, OsPermissionAnswersAdjustTheSwitches) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string_view, int>> stored;
        bool granted;
        bool enableWhenGranted;
        std::vector<bool> flags;
        bool announced;
    };
    // A refusal turns everything off. A grant turns everything on if no category was ever stored
    // or if enabling was asked for. Otherwise the user's earlier choice stands: low battery stays
    // off, the rest stay on, and nothing is announced.
    const Case cases[] = {
        {"refused while on", {}, false, false, kAllOff, true},
        {"refused while off", {{Service::NotificationsEnabledKey, 0}}, false, false, kAllOff, false},
        {"granted, no category ever stored", {{Service::NotificationsEnabledKey, 0}}, true, false, kAllOn, true},
        {"granted, categories chosen before",
         {{Service::LowBatteryNotificationsEnabledKey, 0}},
         true,
         false,
         {true, false, true, true, true, true},
         false},
        {"granted and asked to enable", {{Service::LowBatteryNotificationsEnabledKey, 0}}, true, true, kAllOn, true},
        {"granted while all on", {}, true, true, kAllOn, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        for (const auto& [key, value] : c.stored) Prefs::SetInt(key, value);
        Service& s = Restart();
        // Taken after the restart, so that syncs made while the service starts are not counted as
        // the answer's.
        const int syncs = notifications->syncs;
        // Removed so that its return can serve as a sign of saving, since a save writes this key
        // as well.
        Prefs::DeleteKey(Service::AutoReconnectKey);
        s.SyncNotificationPermissionPreference(c.granted, c.enableWhenGranted);
        EXPECT_EQ(Flags(s), c.flags);
        EXPECT_EQ(TakeEvents(), c.announced ? Events{"changed"} : Events{});  // never a detailed change
        EXPECT_EQ(Prefs::HasKey(Service::AutoReconnectKey), c.announced);     // saved only when changed
        // The external subscription is synced once per answer even when no flag changed, because
        // the permission itself may have.
        EXPECT_EQ(notifications->syncs, syncs + 1);
    }
}

TEST_F(NotificationPreferencesTest, StoredReadersWorkWithoutTheService) {
    // Storage is still empty here, so each reader hands back the default it was given, true or
    // false.
    EXPECT_TRUE(Service::GetStoredNotificationsEnabledOrDefault(true));
    EXPECT_FALSE(Service::GetStoredAnalyticsEnabledOrDefault(false));
    EXPECT_FALSE(Service::GetStoredNotificationPreferenceGroupEnabledOrDefault(Group::ProductDeviceUpdates, false));

    Prefs::SetInt(Service::NotificationsEnabledKey, 0);
    Prefs::SetInt(Service::AnalyticsEnabledKey, 1);
    Prefs::SetInt(Service::UpdateAvailableNotificationsEnabledKey, 1);
    Prefs::SetInt(Service::ProductNewsNotificationsEnabledKey, 0);
    Prefs::SetInt(Service::ContentExperiencesNotificationsEnabledKey, 7);  // only 1 is true
    EXPECT_FALSE(Service::GetStoredNotificationsEnabledOrDefault(true));
    EXPECT_TRUE(Service::GetStoredAnalyticsEnabledOrDefault(false));
    // An unknown category falls back to the stored master, 0, and the default of true is not used.
    EXPECT_FALSE(Service::GetStoredNotificationCategoryEnabledOrDefault(static_cast<Category>(9), true));
    // Low battery has no stored value, so the default passed in decides. Unlike the running
    // service, this reader does not fall back to the stored master, which is off.
    EXPECT_TRUE(Service::GetStoredNotificationCategoryEnabledOrDefault(Category::LowBattery, true));
    // One stored category that is on is enough for the group, although the other two are not
    // stored and the default is false.
    EXPECT_TRUE(Service::GetStoredNotificationPreferenceGroupEnabledOrDefault(Group::ProductDeviceUpdates, false));
    EXPECT_FALSE(Service::GetStoredNotificationPreferenceGroupEnabledOrDefault(Group::NewsPromotions, true));
    EXPECT_FALSE(Service::GetStoredNotificationPreferenceGroupEnabledOrDefault(Group::ContentExperiences, true));
    EXPECT_FALSE(Service::GetStoredNotificationPreferenceGroupEnabledOrDefault(static_cast<Group>(9), true));
    // None of the calls above may create the service as a side effect.
    EXPECT_EQ(Service::Instance(), nullptr);
}

}  // namespace
}  // namespace virel::session::testing
