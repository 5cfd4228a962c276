/*
 * Drives the preference service through its setters and checks what each call leaves in the store,
 * which events it raises and what it asks of the connection hooks. The fixture queues the events
 * until TakeEvents empties the queue, so events from setup steps have to be taken before the call
 * under test or they show up in its comparison. Restart stands for a new run: the new service
 * knows only what the store holds at that moment.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tests/session/preferences/PreferencesFixture.h"

namespace virel::session::testing {
namespace {

using storage::Prefs;
using Service = VirelPreferencesService;
using Events = std::vector<std::string>;

TEST_F(PreferencesTest, AChangeIsSavedBeforeItIsAnnouncedAndOnlyADifferentValueIsDetailed) {
    Service& s = Preferences();
    int storedWhenAnnounced = -1;
    // Reads the store at the moment of the announcement: -1 would mean the key was not there yet,
    // while 0 shows that false had already been written.
    s.PreferencesChanged.Add([&] { storedWhenAnnounced = Prefs::GetInt(Service::AnalyticsEnabledKey, -1); });

    s.SetAnalyticsEnabled(false);
    EXPECT_EQ(TakeEvents(), (Events{"changed", Detailed("analytics_enabled", "privacy", "true", "false")}));
    EXPECT_EQ(storedWhenAnnounced, 0);
    EXPECT_FALSE(s.AnalyticsEnabled());

    // Setting the same value again still raises the plain event, but there is no old and new value
    // to tell apart, so no detailed one follows.
    s.SetAnalyticsEnabled(false);
    EXPECT_EQ(TakeEvents(), (Events{"changed"}));
}

TEST_F(PreferencesTest, AppPreferenceSettersReportTheirKeyCategoryAndSurface) {
    struct Case {
        const char* name;
        std::function<void(Service&)> set;
        std::string_view storedKey;
        int stored;
        std::string detailed;
    };
    // Each row moves away from the default, so the detailed text carries the default as its old
    // value. The scheme is stored as a number but reported by name: Dark is saved as 2 and
    // announced as MatchSystem to Dark.
    const Case cases[] = {
        {"automatic updates", [](Service& s) { s.SetAutomaticAppUpdatesEnabled(false); },
         Service::AutomaticAppUpdatesEnabledKey, 0, Detailed("automatic_app_updates_enabled", "app", "true", "false")},
        {"crash reports", [](Service& s) { s.SetCrashReportsEnabled(false); }, Service::CrashReportsEnabledKey, 0,
         Detailed("crash_reports_enabled", "privacy", "true", "false")},
        {"camera", [](Service& s) { s.SetCameraPermissionEnabled(false); }, Service::CameraPermissionEnabledKey, 0,
         Detailed("camera_permission_enabled", "privacy", "true", "false")},
        {"nearby", [](Service& s) { s.SetNearbyPermissionEnabled(false); }, Service::NearbyPermissionEnabledKey, 0,
         Detailed("nearby_permission_enabled", "connection", "true", "false")},
        {"colour scheme", [](Service& s) { s.SetAppColorScheme(VirelAppColorScheme::Dark); },
         Service::AppColorSchemeKey, 2, Detailed("app_color_scheme", "appearance", "MatchSystem", "Dark")},
        {"onboarding", [](Service& s) { s.MarkOnboardingComplete(); }, Service::OnboardingCompleteKey, 1,
         Detailed("onboarding_complete", "onboarding", "false", "true", "onboarding")},
        {"auto-reconnect", [](Service& s) { s.SetAutoReconnectEnabled(false); }, Service::AutoReconnectKey, 0,
         Detailed("auto_reconnect", "connection", "true", "false")},
        {"bluetooth", [](Service& s) { s.SetBluetoothEnabled(false); }, Service::BluetoothEnabledKey, 0,
         Detailed("bluetooth_enabled", "connection", "true", "false")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied before the restart, so the new service starts from defaults and the previous row
        // cannot supply the old value.
        Prefs::DeleteAll();
        Service& s = Restart();
        c.set(s);
        EXPECT_EQ(TakeEvents(), (Events{"changed", c.detailed}));
        EXPECT_EQ(Prefs::GetInt(c.storedKey, -1), c.stored);
        EXPECT_EQ(notifications->syncs, 0);  // only notification preferences touch the push subscription
    }
}

TEST_F(PreferencesTest, ColourSchemeOutsideTheMembersBecomesMatchSystem) {
    Service& s = Preferences();
    s.SetAppColorScheme(VirelAppColorScheme::Light);
    EXPECT_EQ(s.BuildAppColorSchemeSummary(), "Light");
    // Drops the events of the switch to Light, which would otherwise come first in the comparison
    // below.
    TakeEvents();
    // 7 matches no member and is replaced before it is kept, saved or announced: the getter, the
    // stored 0 and the new value in the event all say MatchSystem.
    s.SetAppColorScheme(static_cast<VirelAppColorScheme>(7));
    EXPECT_EQ(s.AppColorScheme(), VirelAppColorScheme::MatchSystem);
    EXPECT_EQ(Prefs::GetInt(Service::AppColorSchemeKey, -1), 0);
    EXPECT_EQ(TakeEvents(), (Events{"changed", Detailed("app_color_scheme", "appearance", "Light", "MatchSystem")}));
    s.SetAppColorScheme(VirelAppColorScheme::Dark);
    EXPECT_EQ(s.BuildAppColorSchemeSummary(), "Dark");
}

TEST_F(PreferencesTest, CompletingOnboardingTwiceDoesNothingTheSecondTime) {
    Service& s = Preferences();
    s.MarkOnboardingComplete();
    TakeEvents();
    // Taking the key away behind the service's back makes a second save visible: the service still
    // holds true in memory, so writing again would bring the key back.
    Prefs::DeleteKey(Service::OnboardingCompleteKey);
    s.MarkOnboardingComplete();
    EXPECT_TRUE(TakeEvents().empty());
    EXPECT_FALSE(Prefs::HasKey(Service::OnboardingCompleteKey));  // not even saved
    EXPECT_FALSE(Restart().OnboardingComplete());
}

TEST_F(PreferencesTest, ChangesSurviveARestartOnTheSameStore) {
    Service& s = Preferences();
    s.SetAnalyticsEnabled(false);
    s.SetAppColorScheme(VirelAppColorScheme::Dark);
    s.SetProductNewsNotificationsEnabled(false);
    s.MarkOnboardingComplete();
    Service& again = Restart();
    EXPECT_NE(&again, &s);
    EXPECT_FALSE(again.AnalyticsEnabled());
    EXPECT_EQ(again.AppColorScheme(), VirelAppColorScheme::Dark);
    EXPECT_FALSE(again.ProductNewsNotificationsEnabled());
    // One category switched off leaves the master switch on, because other categories are still
    // on.
    EXPECT_TRUE(again.NotificationsEnabled());
    EXPECT_TRUE(again.OnboardingComplete());
}

TEST_F(PreferencesTest, NearbySwitchRearmsOrStopsTheAutoReconnectBeforeSaving) {
    auto hooks = std::make_shared<FakeConnectionHooks>();
    VirelPreferencesConnectionHooks::Install(hooks);
    Service& s = Preferences();
    // Creating the service already reports to the hooks; clearing leaves just the calls made by
    // the two setters.
    hooks->calls.clear();
    s.SetNearbyPermissionEnabled(false);
    s.SetNearbyPermissionEnabled(true);
    // The hook sees the store one step behind: nothing saved yet during the first call, then the 0
    // of that first call while true is being set. The 1 checked below is written after the rearm.
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"stop stored=absent", "rearm stored=0"}));
    EXPECT_EQ(Prefs::GetInt(Service::NearbyPermissionEnabledKey), 1);
}

TEST_F(PreferencesTest, TheConnectionSideFollowsTheServiceLifecycle) {
    auto hooks = std::make_shared<FakeConnectionHooks>();
    VirelPreferencesConnectionHooks::Install(hooks);
    Service& s = Preferences();
    engine::Engine::Step();
    engine::Engine::Step();
    // A disabled service passes on no frames, so the step that follows adds nothing after
    // "disabled".
    s.SetEnabled(false);
    engine::Engine::Step();
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"enabled", "frame", "frame", "disabled"}));

    // A duplicate never drives it.
    hooks->calls.clear();
    // The first service is enabled again before the duplicate appears, so the one "enabled" and
    // the one "frame" are its own. The duplicate adds neither, nor a "disabled" when it goes.
    s.SetEnabled(true);
    engine::GameObject::Create("Second")->AddComponent<VirelPreferencesService>();
    engine::Engine::Step();
    EXPECT_EQ(hooks->calls, (std::vector<std::string>{"enabled", "frame"}));
}

}  // namespace
}  // namespace virel::session::testing
