/*
 * Drives the notification grant and the stored preference switches together and checks what ends
 * up in the key-value store. A test seeds the store or flips the main switch, then delivers a
 * permission answer through NotificationsManager's static methods. The answer travels from the
 * manager into VirelPreferencesService, which writes its six keys and raises its change event.
 * Both sides share the one store, so a value meant to be seen at load has to be written before
 * EnsureInstance builds the service.
 */
#include <gtest/gtest.h>

#include "notifications/NotificationsManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/support/EngineTest.h"

namespace virel::notifications {
namespace {

using session::VirelPreferencesService;
using storage::Prefs;

class NotificationsManagerTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        // The base fixture is set up first, so the notification services are installed into an
        // engine that is already running for this test.
        EngineTest::SetUp();
        InstallNotificationServicesForPreferences();
    }

    static NotificationsManager* AddManager() {
        return engine::GameObject::Create("Notifications")->AddComponent<NotificationsManager>();
    }

    // Reads the raw store instead of asking the service, so a test sees what was saved. The
    // default of -1 keeps a key that was never written apart from a stored 0: an untouched store
    // gives six times -1, a refusal six times 0.
    static std::vector<int> StoredNotificationKeys() {
        std::vector<int> out;
        for (auto key : {VirelPreferencesService::NotificationsEnabledKey,
                         VirelPreferencesService::LowBatteryNotificationsEnabledKey,
                         VirelPreferencesService::ScentEmptyOrExpiredNotificationsEnabledKey,
                         VirelPreferencesService::UpdateAvailableNotificationsEnabledKey,
                         VirelPreferencesService::ProductNewsNotificationsEnabledKey,
                         VirelPreferencesService::ContentExperiencesNotificationsEnabledKey})
            out.push_back(Prefs::GetInt(key, -1));
        return out;
    }
};

TEST_F(NotificationsManagerTest, AStoredRefusalSwitchesThePreferencesOffAtLoad) {
    // The refusal has to be in the store before EnsureInstance, because this test is about what
    // the service does with it while loading.
    Prefs::SetInt(NotificationsManager::NotificationsGrantedKey, 0);
    VirelPreferencesService* preferences = VirelPreferencesService::EnsureInstance();
    EXPECT_FALSE(preferences->NotificationsEnabled());
    EXPECT_EQ(StoredNotificationKeys(), std::vector<int>(6, 0));
}

TEST_F(NotificationsManagerTest, OnAndroidTheSwitchWaitsForThePermissionAnswer) {
    AddManager();
    // Starts the main switch from a stored off, so that turning it on below is a real change that
    // needs a permission.
    Prefs::SetInt(VirelPreferencesService::NotificationsEnabledKey, 0);
    VirelPreferencesService* preferences = VirelPreferencesService::EnsureInstance();
    int changes = 0;
    preferences->PreferencesChanged.Add([&] { ++changes; });

    preferences->SetNotificationsEnabled(true);
    // The switch stays off while the answer is outstanding. The state is Pending, no answer counts
    // as stored, and listeners hear nothing.
    EXPECT_FALSE(preferences->NotificationsEnabled());
    EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), NotificationPermissionState::Pending);
    EXPECT_FALSE(NotificationsManager::HasStoredNotificationPreference());
    EXPECT_EQ(changes, 0);

    // Stands in for the operating system's answer. It completes the waiting request: six keys
    // become 1, yet listeners are told once, not six times.
    NotificationsManager::SetNotificationPreference(true, NotificationPermissionState::Granted, false);
    EXPECT_TRUE(NotificationsManager::GetStoredNotificationsGranted());
    EXPECT_TRUE(preferences->NotificationsEnabled());
    EXPECT_EQ(StoredNotificationKeys(), std::vector<int>(6, 1));
    EXPECT_EQ(changes, 1);

    // Now granted, the switch acts at once (and asks the OS again, which answers nothing new here).
    preferences->SetNotificationsEnabled(false);
    preferences->SetNotificationsEnabled(true);
    EXPECT_TRUE(preferences->NotificationsEnabled());

    // A later refusal overrides the earlier grant. It still counts as a stored answer, so
    // HasStoredNotificationPreference is true while the granted flag is false.
    NotificationsManager::SetNotificationPreference(false, NotificationPermissionState::Denied, false);
    EXPECT_TRUE(NotificationsManager::HasStoredNotificationPreference());
    EXPECT_FALSE(NotificationsManager::GetStoredNotificationsGranted());
    EXPECT_EQ(StoredNotificationKeys(), std::vector<int>(6, 0));
}

TEST_F(NotificationsManagerTest, WithoutTheComponentThePreferencesWarnAndWait) {
    engine::ScopedLogCapture log;
    VirelPreferencesService* preferences = VirelPreferencesService::EnsureInstance();
    // Going to off first makes the next call a change from off to on, which is the direction that
    // needs the manager.
    preferences->SetNotificationsEnabled(false);
    preferences->SetNotificationsEnabled(true);
    EXPECT_FALSE(preferences->NotificationsEnabled());
    EXPECT_TRUE(log->Contains(
        "[VirelPreferencesService] Cannot enable external notifications because NotificationsManager is unavailable."));
    // Without a manager the state stays Unknown and does not become Pending, since no request was
    // started.
    EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), NotificationPermissionState::Unknown);
}

TEST_F(NotificationsManagerTest, OnIosTheRequestIsAnsweredUnavailable) {
    engine::Application::SetPlatform(engine::RuntimePlatform::IPhonePlayer);
    AddManager();
    engine::ScopedLogCapture log;
    VirelPreferencesService* preferences = VirelPreferencesService::EnsureInstance();
    preferences->SetNotificationsEnabled(true);
    // Unavailable is stored as an answer too, unlike Pending on Android, so the switch does not
    // wait for anything further.
    EXPECT_TRUE(NotificationsManager::HasStoredNotificationPreference());
    EXPECT_EQ(NotificationsManager::GetNotificationPermissionState(), NotificationPermissionState::Unavailable);
    EXPECT_FALSE(preferences->NotificationsEnabled());
    // Compares the whole list of warnings, so a second or different warning would fail the test as
    // well.
    EXPECT_EQ(
        log->Messages(engine::LogType::Warning),
        std::vector<std::string>{"[NotificationsManager] iOS notification support is not compiled in this build."});
}

TEST_F(NotificationsManagerTest, AnAnswerIsStoredEvenBeforeThePreferencesExist) {
    // No service exists at this point, so the static call has to write its two keys by itself.
    // Granted is stored as 1 in both.
    NotificationsManager::SetNotificationPreference(true, NotificationPermissionState::Granted, false);
    EXPECT_EQ(Prefs::GetInt(NotificationsManager::NotificationsGrantedKey, -1), 1);
    EXPECT_EQ(Prefs::GetInt(NotificationsManager::NotificationPermissionStateKey, -1), 1);
    // Storing an answer must not create the preferences service as a side effect.
    EXPECT_EQ(VirelPreferencesService::Instance(), nullptr);
}

}  // namespace
}  // namespace virel::notifications
