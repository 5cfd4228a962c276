#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/engine/Scene.h"
#include "tests/session/preferences/PreferencesFixture.h"

namespace virel::session::testing {
namespace {

using storage::Prefs;
using Service = VirelPreferencesService;

// Every key a save writes, with what it holds after a save of the defaults.
struct SavedKey {
    std::string_view key;
    std::variant<int, std::string> value;
};
const std::vector<SavedKey> kDefaultSave = {
    {Service::AutoReconnectKey, 1},
    {Service::PreferredTransportKey, 0},
    {Service::LastTransportKey, 1},
    {Service::LastBleDeviceIdKey, std::string()},
    {Service::LastBleDeviceNameKey, std::string()},
    {Service::LastSerialPortKey, std::string()},
    {Service::LastConnectedUtcTicksKey, std::string("0")},
    {Service::OnboardingCompleteKey, 0},
    {Service::BluetoothEnabledKey, 1},
    {Service::CalibrationIntensityLevelKey, 4},
    {Service::LastCalibrationUtcTicksKey, std::string("0")},
    {Service::AutomaticAppUpdatesEnabledKey, 1},
    {Service::AnalyticsEnabledKey, 1},
    {Service::CrashReportsEnabledKey, 1},
    {Service::NotificationsEnabledKey, 1},
    {Service::LowBatteryNotificationsEnabledKey, 1},
    {Service::ScentEmptyOrExpiredNotificationsEnabledKey, 1},
    {Service::UpdateAvailableNotificationsEnabledKey, 1},
    {Service::ProductNewsNotificationsEnabledKey, 1},
    {Service::ContentExperiencesNotificationsEnabledKey, 1},
    {Service::NearbyPermissionEnabledKey, 1},
    {Service::CameraPermissionEnabledKey, 1},
    {Service::AppColorSchemeKey, 0},
};
const std::vector<std::string_view> kLedAndSleepKeys = {Service::LedDarkModeKey, Service::LedBrightnessPercentKey,
                                                        Service::SleepTimerEnabledKey, Service::SleepTimeoutMinutesKey};

void ExpectDefaultSave() {
    for (const auto& saved : kDefaultSave) {
        SCOPED_TRACE(std::string(saved.key));
        ASSERT_TRUE(Prefs::HasKey(saved.key));
        if (auto* number = std::get_if<int>(&saved.value))
            EXPECT_EQ(Prefs::GetInt(saved.key, -99), *number);
        else
            EXPECT_EQ(Prefs::GetString(saved.key, "missing"), std::get<std::string>(saved.value));
    }
    for (auto key : kLedAndSleepKeys) EXPECT_FALSE(Prefs::HasKey(key)) << key;
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_FALSE(
            Prefs::HasKey(std::string(Service::ScentLabChannelIntensityLevelKeyPrefix) + std::to_string(channel)));
}

TEST_F(PreferencesTest, EmptyStoreGivesTheDefaultsAndWritesNothingUntilAChange) {
    Service& s = Preferences();
    EXPECT_TRUE(s.loaded());
    EXPECT_TRUE(s.AutoReconnectEnabled());
    EXPECT_EQ(s.PreferredTransport(), VirelPreferredTransport::LastUsed);
    EXPECT_EQ(s.LastTransport(), VirelPreferredTransport::BLE);
    EXPECT_EQ(s.LastBleDeviceId(), "");
    EXPECT_EQ(s.LastBleDeviceName(), "");
    EXPECT_EQ(s.LastSerialPort(), "");
    EXPECT_EQ(s.LastConnectedUtcTicks(), 0);
    EXPECT_FALSE(s.OnboardingComplete());
    EXPECT_TRUE(s.BluetoothEnabled());
    EXPECT_FALSE(s.LedDarkMode());
    EXPECT_EQ(s.LedBrightnessPercent(), 100);
    EXPECT_TRUE(s.SleepTimerEnabled());
    EXPECT_EQ(s.SleepTimeoutMinutes(), 30);
    EXPECT_EQ(s.CalibrationIntensityLevel(), 4);
    EXPECT_EQ(s.LastCalibrationUtcTicks(), 0);
    EXPECT_TRUE(s.AutomaticAppUpdatesEnabled());
    EXPECT_TRUE(s.AnalyticsEnabled());
    EXPECT_TRUE(s.CrashReportsEnabled());
    EXPECT_TRUE(s.NotificationsEnabled());
    for (int category = 0; category <= 4; ++category)
        EXPECT_TRUE(s.IsNotificationCategoryEnabled(static_cast<VirelNotificationCategory>(category))) << category;
    EXPECT_TRUE(s.NearbyPermissionEnabled());
    EXPECT_TRUE(s.CameraPermissionEnabled());
    EXPECT_EQ(s.AppColorScheme(), VirelAppColorScheme::MatchSystem);
    EXPECT_EQ(s.BuildAppColorSchemeSummary(), "Match system");
    EXPECT_FALSE(Prefs::HasKey(Service::AutoReconnectKey));
}

TEST_F(PreferencesTest, AnySetterWritesEveryKeyButTheUnchosenLedAndSleepKeys) {
    const std::vector<std::pair<const char*, std::function<void(Service&)>>> setters = {
        {"analytics", [](Service& s) { s.SetAnalyticsEnabled(true); }},
        {"colour scheme", [](Service& s) { s.SetAppColorScheme(VirelAppColorScheme::MatchSystem); }},
        {"nearby", [](Service& s) { s.SetNearbyPermissionEnabled(true); }},
        {"notifications", [](Service& s) { s.SetNotificationsEnabled(true); }},
        {"low battery", [](Service& s) { s.SetLowBatteryNotificationsEnabled(true); }},
    };
    for (const auto& [name, set] : setters) {
        SCOPED_TRACE(name);
        Prefs::DeleteAll();
        notifications->storedGrant = true;
        Service& s = Restart();
        set(s);
        ExpectDefaultSave();
    }
}

TEST_F(PreferencesTest, StoredValuesAreNormalisedOnLoad) {
    using Read = std::function<std::string(const Service&)>;
    struct Case {
        std::string_view key;
        std::variant<int, std::string> stored;
        Read read;
        std::string expected;
    };
    const Read preferred = [](const Service& s) { return EnumName(s.PreferredTransport()); };
    const Read last = [](const Service& s) { return EnumName(s.LastTransport()); };
    const Read brightness = [](const Service& s) { return std::to_string(s.LedBrightnessPercent()); };
    const Read sleep = [](const Service& s) { return std::to_string(s.SleepTimeoutMinutes()); };
    const Read calibration = [](const Service& s) { return std::to_string(s.CalibrationIntensityLevel()); };
    const Read scheme = [](const Service& s) { return EnumName(s.AppColorScheme()); };
    const Read connected = [](const Service& s) { return std::to_string(s.LastConnectedUtcTicks()); };
    const Read calibrated = [](const Service& s) { return std::to_string(s.LastCalibrationUtcTicks()); };
    const Read deviceName = [](const Service& s) { return "[" + s.LastBleDeviceName() + "]"; };
    const Read deviceId = [](const Service& s) { return "[" + s.LastBleDeviceId() + "]"; };
    const Read analytics = [](const Service& s) { return Service::FormatPreferenceValue(s.AnalyticsEnabled()); };
    const Case cases[] = {
        {Service::PreferredTransportKey, 2, preferred, "LastUsed"},
        {Service::PreferredTransportKey, 7, preferred, "LastUsed"},
        {Service::PreferredTransportKey, -1, preferred, "LastUsed"},
        {Service::PreferredTransportKey, 3, preferred, "Manual"},
        {Service::LastTransportKey, 2, last, "BLE"},
        {Service::LastTransportKey, 9, last, "BLE"},
        {Service::LastTransportKey, 0, last, "LastUsed"},
        {Service::LedBrightnessPercentKey, 0, brightness, "1"},
        {Service::LedBrightnessPercentKey, 250, brightness, "100"},
        {Service::LedBrightnessPercentKey, 25, brightness, "25"},
        {Service::SleepTimeoutMinutesKey, 0, sleep, "30"},
        {Service::SleepTimeoutMinutesKey, -5, sleep, "30"},
        {Service::SleepTimeoutMinutesKey, 90, sleep, "60"},
        {Service::SleepTimeoutMinutesKey, 15, sleep, "15"},
        {Service::CalibrationIntensityLevelKey, 0, calibration, "1"},
        {Service::CalibrationIntensityLevelKey, 9, calibration, "4"},
        {Service::CalibrationIntensityLevelKey, 2, calibration, "2"},
        {Service::AppColorSchemeKey, 5, scheme, "MatchSystem"},
        {Service::AppColorSchemeKey, 2, scheme, "Dark"},
        {Service::LastConnectedUtcTicksKey, std::string("638400000000000000"), connected, "638400000000000000"},
        {Service::LastConnectedUtcTicksKey, std::string("yesterday"), connected, "0"},
        {Service::LastConnectedUtcTicksKey, 12, connected, "0"},  // an integer is not the decimal text
        {Service::LastCalibrationUtcTicksKey, std::string("99999999999999999999"), calibrated, "0"},
        {Service::LastBleDeviceNameKey, std::string("  Kyt 12  "), deviceName, "[Kyt 12]"},
        {Service::LastBleDeviceIdKey, std::string("   "), deviceId, "[]"},
        {Service::AnalyticsEnabledKey, 2, analytics, "false"},  // only 1 reads as true
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.expected);
        Prefs::DeleteAll();
        if (auto* number = std::get_if<int>(&c.stored))
            Prefs::SetInt(c.key, *number);
        else
            Prefs::SetString(c.key, std::get<std::string>(c.stored));
        EXPECT_EQ(c.read(Restart()), c.expected);
    }
}

TEST_F(PreferencesTest, SaveWritesStoredLedAndSleepKeysNormalisedAndDeviceTextsTrimmed) {
    Prefs::SetInt(Service::LedBrightnessPercentKey, 250);
    Prefs::SetInt(Service::SleepTimeoutMinutesKey, -5);
    Prefs::SetInt(Service::LedDarkModeKey, 1);
    Prefs::SetInt(Service::CalibrationIntensityLevelKey, 0);
    Prefs::SetString(Service::LastBleDeviceNameKey, " Kyt 12 ");
    Prefs::SetString(Service::LastSerialPortKey, "  ");
    Preferences().SetCrashReportsEnabled(true);
    EXPECT_EQ(Prefs::GetInt(Service::LedBrightnessPercentKey), 100);
    EXPECT_EQ(Prefs::GetInt(Service::SleepTimeoutMinutesKey), 30);
    EXPECT_EQ(Prefs::GetInt(Service::LedDarkModeKey), 1);
    EXPECT_EQ(Prefs::GetInt(Service::CalibrationIntensityLevelKey), 1);
    EXPECT_EQ(Prefs::GetString(Service::LastBleDeviceNameKey), "Kyt 12");
    EXPECT_EQ(Prefs::GetString(Service::LastSerialPortKey, "missing"), "");
    EXPECT_FALSE(Prefs::HasKey(Service::SleepTimerEnabledKey));
}

TEST_F(PreferencesTest, StoredMasterSwitchIsOnlyTheDefaultOfAbsentCategories) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string_view, int>> stored;
        bool master;
        std::vector<bool> categories;  // in member order
    };
    const Case cases[] = {
        {"master off, no categories",
         {{Service::NotificationsEnabledKey, 0}},
         false,
         {false, false, false, false, false}},
        {"master off, low battery on",
         {{Service::NotificationsEnabledKey, 0}, {Service::LowBatteryNotificationsEnabledKey, 1}},
         true,
         {true, false, false, false, false}},
        {"every category off, master on",
         {{Service::NotificationsEnabledKey, 1},
          {Service::LowBatteryNotificationsEnabledKey, 0},
          {Service::ScentEmptyOrExpiredNotificationsEnabledKey, 0},
          {Service::UpdateAvailableNotificationsEnabledKey, 0},
          {Service::ProductNewsNotificationsEnabledKey, 0},
          {Service::ContentExperiencesNotificationsEnabledKey, 0}},
         false,
         {false, false, false, false, false}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Prefs::DeleteAll();
        for (const auto& [key, value] : c.stored) Prefs::SetInt(key, value);
        Service& s = Restart();
        EXPECT_EQ(s.NotificationsEnabled(), c.master);
        for (int category = 0; category <= 4; ++category)
            EXPECT_EQ(s.IsNotificationCategoryEnabled(static_cast<VirelNotificationCategory>(category)),
                      c.categories[category])
                << category;
    }
}

TEST_F(PreferencesTest, StoredRefusalSwitchesNotificationsOffAndSavesAtOnceWithoutEvents) {
    notifications->storedGrant = false;
    Prefs::SetInt(Service::LowBatteryNotificationsEnabledKey, 1);
    Service& s = Preferences();
    EXPECT_FALSE(s.NotificationsEnabled());
    for (auto key :
         {Service::NotificationsEnabledKey, Service::LowBatteryNotificationsEnabledKey,
          Service::ScentEmptyOrExpiredNotificationsEnabledKey, Service::UpdateAvailableNotificationsEnabledKey,
          Service::ProductNewsNotificationsEnabledKey, Service::ContentExperiencesNotificationsEnabledKey})
        EXPECT_EQ(Prefs::GetInt(key, -1), 0) << key;
    s.Load();
    EXPECT_TRUE(TakeEvents().empty());

    // A grant, or no answer yet, leaves the store alone at load.
    for (std::optional<bool> answer : {std::optional<bool>(true), std::optional<bool>()}) {
        Prefs::DeleteAll();
        notifications->storedGrant = answer;
        EXPECT_TRUE(Restart().NotificationsEnabled());
        EXPECT_FALSE(Prefs::HasKey(Service::NotificationsEnabledKey));
    }
}

TEST_F(PreferencesTest, OneInstanceSurvivesSceneLoadsAndDuplicatesRemoveThemselves) {
    engine::SceneManager::Register("Other", [](engine::Scene&) {});
    Service& s = Preferences();
    EXPECT_EQ(s.gameObject().name(), Service::RootName);
    EXPECT_EQ(Service::Instance(), &s);

    engine::GameObject* duplicate = engine::GameObject::Create("Second");
    duplicate->AddComponent<VirelPreferencesService>();
    engine::Engine::Step();
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    EXPECT_EQ(Service::Instance(), &s);

    engine::SceneManager::LoadScene("Other");
    engine::Engine::Step();
    EXPECT_EQ(Service::Instance(), &s);
    EXPECT_EQ(engine::FindObjectsOfType<VirelPreferencesService>().size(), 1u);
}

TEST_F(PreferencesTest, EnsureInstanceAdoptsAndLoadsAServiceFoundInTheScene) {
    Prefs::SetInt(Service::AnalyticsEnabledKey, 0);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    holder->SetActive(false);  // not awake yet, so neither registered nor loaded
    auto* placed = holder->AddComponent<VirelPreferencesService>();
    EXPECT_EQ(Service::Instance(), nullptr);
    EXPECT_EQ(Service::EnsureInstance(), placed);
    EXPECT_TRUE(placed->loaded());
    EXPECT_FALSE(placed->AnalyticsEnabled());
}

}  // namespace
}  // namespace virel::session::testing
