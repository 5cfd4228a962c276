/*
 * Pins how preferences are laid out in the store and how the service reads, repairs and writes
 * them. One table gives each key its saved default, a differing value and a reader; the load and
 * save tests walk that table. The looping tests share an order that matters: empty the store, put
 * raw values in, restart the service so that it loads them, then look through the getters or the
 * store. The other tests cover notification switches that depend on each other at load, and which
 * single service instance stays alive. Keys are spelled out as text instead of taken from the
 * service's constants, so a changed constant is noticed.
 */
#include <gtest/gtest.h>

#include <cstdint>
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

using Stored = std::variant<int, std::string>;
using Read = std::function<std::string(const Service&)>;

std::string Shown(bool value) { return value ? "true" : "false"; }
std::string Shown(int value) { return std::to_string(value); }
std::string Shown(std::int64_t value) { return std::to_string(value); }
// The brackets make an empty or padded text visible: an empty device id shows as [] and leftover
// spaces would stand inside them.
std::string Shown(const std::string& text) { return "[" + text + "]"; }
std::string Shown(VirelPreferredTransport transport) { return EnumName(transport); }
std::string Shown(VirelAppColorScheme scheme) { return EnumName(scheme); }
// Turns a getter into a reader that returns text, so getters of different types fit in one table.
// The getter's return type selects the Shown overload, so a getter of a new type needs an overload
// of its own above this template.
template <class Getter>
Read Reads(Getter get) {
    return [get](const Service& s) { return Shown((s.*get)()); };
}

// Every stored key by its literal name, so renaming one fails here. Earlier runs wrote these names.
struct StoredKey {
    // A view that does not own its text; the table fills it from string literals, which live as
    // long as the program.
    std::string_view key;
    // None also means that a save of the defaults must leave the key absent, which
    // ExpectDefaultSave checks; it does not mean that the row is skipped.
    std::optional<Stored> savedDefault;  // what a save of the defaults writes; none: not written
    // Must already be in normal form, because the same value is expected back after a load and a
    // save. A brightness of 250 would come back as 100 and fail the row.
    Stored other;                        // a stored value that is not the default
    Read read;
    std::string otherRead;  // how the service shows `other` once loaded
};
// Tick counts are kept as decimal text, as this number is far beyond a 32-bit int. The table below
// copies the string while it is being built, and globals in one source file are initialised from
// top to bottom, so this has to stay above it.
const std::string kTicks = "638400000000000000";
// The alternative held by a value is the type used in the store: a bare number goes in as an
// integer, quoted text as a string. That is why the default tick count is "0" and not 0. Enum
// values are stored by number, so last_transport has 1 for BLE as its default and 0 for LastUsed
// as the other value.
const std::vector<StoredKey> kStoredKeys = {
    {"virel_preferences_auto_reconnect", 1, 0, Reads(&Service::AutoReconnectEnabled), "false"},
    {"virel_preferences_preferred_transport", 0, 3, Reads(&Service::PreferredTransport), "Manual"},
    {"virel_preferences_last_transport", 1, 0, Reads(&Service::LastTransport), "LastUsed"},
    {"virel_preferences_last_ble_device_id", "", "AA:BB", Reads(&Service::LastBleDeviceId), "[AA:BB]"},
    {"virel_preferences_last_ble_device_name", "", "Kyt 12", Reads(&Service::LastBleDeviceName), "[Kyt 12]"},
    {"virel_preferences_last_serial_port", "", "COM3", Reads(&Service::LastSerialPort), "[COM3]"},
    {"virel_preferences_last_connected_utc_ticks", "0", kTicks, Reads(&Service::LastConnectedUtcTicks), kTicks},
    {"virel_preferences_onboarding_complete", 0, 1, Reads(&Service::OnboardingComplete), "true"},
    {"virel_preferences_bluetooth_enabled", 1, 0, Reads(&Service::BluetoothEnabled), "false"},
    // The LED and sleep keys wait for the user's (or the device's) choice.
    {"virel_preferences_led_dark_mode", std::nullopt, 1, Reads(&Service::LedDarkMode), "true"},
    {"virel_preferences_led_brightness_percent", std::nullopt, 25, Reads(&Service::LedBrightnessPercent), "25"},
    {"virel_preferences_sleep_timer_enabled", std::nullopt, 0, Reads(&Service::SleepTimerEnabled), "false"},
    {"virel_preferences_sleep_timeout_minutes", std::nullopt, 15, Reads(&Service::SleepTimeoutMinutes), "15"},
    {"virel_preferences_calibration_intensity_level", 4, 2, Reads(&Service::CalibrationIntensityLevel), "2"},
    {"virel_preferences_last_calibration_utc_ticks", "0", kTicks, Reads(&Service::LastCalibrationUtcTicks), kTicks},
    {"virel_preferences_automatic_app_updates_enabled", 1, 0, Reads(&Service::AutomaticAppUpdatesEnabled), "false"},
    {"virel_preferences_analytics_enabled", 1, 0, Reads(&Service::AnalyticsEnabled), "false"},
    {"virel_preferences_crash_reports_enabled", 1, 0, Reads(&Service::CrashReportsEnabled), "false"},
    {"virel_preferences_notifications_enabled", 1, 0, Reads(&Service::NotificationsEnabled), "false"},
    {"virel_preferences_low_battery_notifications_enabled", 1, 0, Reads(&Service::LowBatteryNotificationsEnabled),
     "false"},
    {"virel_preferences_scent_empty_or_expired_notifications_enabled", 1, 0,
     Reads(&Service::ScentEmptyOrExpiredNotificationsEnabled), "false"},
    {"virel_preferences_update_available_notifications_enabled", 1, 0,
     Reads(&Service::UpdateAvailableNotificationsEnabled), "false"},
    {"virel_preferences_product_news_notifications_enabled", 1, 0, Reads(&Service::ProductNewsNotificationsEnabled),
     "false"},
    {"virel_preferences_content_experiences_notifications_enabled", 1, 0,
     Reads(&Service::ContentExperiencesNotificationsEnabled), "false"},
    {"virel_preferences_nearby_permission_enabled", 1, 0, Reads(&Service::NearbyPermissionEnabled), "false"},
    {"virel_preferences_camera_permission_enabled", 1, 0, Reads(&Service::CameraPermissionEnabled), "false"},
    {"virel_preferences_app_color_scheme", 0, 2, Reads(&Service::AppColorScheme), "Dark"},
};

// Writes with the call that fits the type held, so a test can also plant a value of the wrong type
// under a key, such as the integer 12 where tick text belongs.
void Store(std::string_view key, const Stored& value) {
    if (auto* number = std::get_if<int>(&value))
        Prefs::SetInt(key, *number);
    else
        Prefs::SetString(key, std::get<std::string>(value));
}

void ExpectStored(std::string_view key, const Stored& value) {
    // ASSERT leaves just this helper, so a missing key is reported once, without a second failure
    // about its value, and the caller's loop goes on to the next key. The fallbacks -99 and
    // "missing" appear nowhere in the table, so a read that falls back cannot pass as a match.
    ASSERT_TRUE(Prefs::HasKey(key)) << key;
    if (auto* number = std::get_if<int>(&value))
        EXPECT_EQ(Prefs::GetInt(key, -99), *number) << key;
    else
        EXPECT_EQ(Prefs::GetString(key, "missing"), std::get<std::string>(value)) << key;
}

// Checks the whole store after a save of untouched defaults: the keys that must be there with
// their values, and the LED, sleep and scent channel keys that must not. It expects the store to
// have been empty before the service loaded, since a stored LED or sleep key would be written
// back.
void ExpectDefaultSave() {
    for (const auto& stored : kStoredKeys) {
        if (stored.savedDefault)
            ExpectStored(stored.key, *stored.savedDefault);
        else
            EXPECT_FALSE(Prefs::HasKey(stored.key)) << stored.key;
    }
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_FALSE(Prefs::HasKey("virel_scent_channel_intensity_level_" + std::to_string(channel)));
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
    // The five categories are numbered 0 to 4, so the cast covers each of them; a sixth member
    // would need a higher bound here and in the master switch test.
    for (int category = 0; category <= 4; ++category)
        EXPECT_TRUE(s.IsNotificationCategoryEnabled(static_cast<VirelNotificationCategory>(category))) << category;
    EXPECT_TRUE(s.NearbyPermissionEnabled());
    EXPECT_TRUE(s.CameraPermissionEnabled());
    EXPECT_EQ(s.AppColorScheme(), VirelAppColorScheme::MatchSystem);
    EXPECT_EQ(s.BuildAppColorSchemeSummary(), "Match system");
    // Checked last, after the load and the reads above, to show that neither of them wrote the
    // defaults.
    EXPECT_FALSE(Prefs::HasKey("virel_preferences_auto_reconnect"));
}

TEST_F(PreferencesTest, AnySetterWritesEveryKeyButTheUnchosenLedAndSleepKeys) {
    // Each setter passes the value the service already has. The save must happen all the same, and
    // since nothing differs from the defaults one expectation fits every row.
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
        // Set before the restart because the service looks at the stored answer while loading. A
        // refusal there would switch notifications off, and the 1s expected for their keys would
        // fail.
        notifications->storedGrant = true;
        Service& s = Restart();
        set(s);
        ExpectDefaultSave();
    }
}

TEST_F(PreferencesTest, EveryStoredKeyLoadsAndSavesUnderItsOwnName) {
    for (const auto& stored : kStoredKeys) {
        SCOPED_TRACE(std::string(stored.key));
        Prefs::DeleteAll();
        ASSERT_NE(stored.read(Restart()), stored.otherRead);  // the case can tell a read from the default

        // The restart above ran on an empty store to learn the default. The store is emptied again
        // so that the planted value is the one thing the next service finds.
        Prefs::DeleteAll();
        Store(stored.key, stored.other);
        Service& s = Restart();
        EXPECT_EQ(stored.read(s), stored.otherRead);
        // With the planted value gone, whatever is found afterwards must have come from the
        // service's memory. For brightness, 25 is loaded, the key is deleted, and the save has to
        // write 25 again, although a save of the defaults would leave that key out.
        Prefs::DeleteAll();
        // Hands back the loaded value instead of a fixed one, so the row for analytics itself
        // keeps its stored 0.
        s.SetAnalyticsEnabled(s.AnalyticsEnabled());  // any setter saves every value
        ExpectStored(stored.key, stored.other);
    }
}

// Covers what a load makes of values that are out of range, of the wrong type or padded. The rows
// with good values, such as brightness 25, show that those pass through unchanged.
TEST_F(PreferencesTest, StoredValuesAreNormalisedOnLoad) {
    struct Case {
        std::string_view key;
        Stored stored;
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
    // Two kinds of repair appear here. Brightness and calibration are clamped to the nearest
    // limit: 0 becomes 1, 250 becomes 100, and a level of 9 becomes 4. Unknown enum numbers and
    // unreadable ticks fall back to the default, so transport 2 gives LastUsed as the preferred
    // one but BLE as the last one. Sleep minutes do both: 0 and -5 give the default of 30, while
    // 90 is cut to 60. The twenty-digit tick text does not fit in 64 bits and reads as 0.
    const Case cases[] = {
        {"virel_preferences_preferred_transport", 2, preferred, "LastUsed"},
        {"virel_preferences_preferred_transport", 7, preferred, "LastUsed"},
        {"virel_preferences_preferred_transport", -1, preferred, "LastUsed"},
        {"virel_preferences_preferred_transport", 3, preferred, "Manual"},
        {"virel_preferences_last_transport", 2, last, "BLE"},
        {"virel_preferences_last_transport", 9, last, "BLE"},
        {"virel_preferences_last_transport", 0, last, "LastUsed"},
        {"virel_preferences_led_brightness_percent", 0, brightness, "1"},
        {"virel_preferences_led_brightness_percent", 250, brightness, "100"},
        {"virel_preferences_led_brightness_percent", 25, brightness, "25"},
        {"virel_preferences_sleep_timeout_minutes", 0, sleep, "30"},
        {"virel_preferences_sleep_timeout_minutes", -5, sleep, "30"},
        {"virel_preferences_sleep_timeout_minutes", 90, sleep, "60"},
        {"virel_preferences_sleep_timeout_minutes", 15, sleep, "15"},
        {"virel_preferences_calibration_intensity_level", 0, calibration, "1"},
        {"virel_preferences_calibration_intensity_level", 9, calibration, "4"},
        {"virel_preferences_calibration_intensity_level", 2, calibration, "2"},
        {"virel_preferences_app_color_scheme", 5, scheme, "MatchSystem"},
        {"virel_preferences_app_color_scheme", 2, scheme, "Dark"},
        {"virel_preferences_last_connected_utc_ticks", kTicks, connected, kTicks},
        {"virel_preferences_last_connected_utc_ticks", std::string("yesterday"), connected, "0"},
        {"virel_preferences_last_connected_utc_ticks", 12, connected, "0"},  // an integer is not the decimal text
        {"virel_preferences_last_calibration_utc_ticks", std::string("99999999999999999999"), calibrated, "0"},
        {"virel_preferences_last_ble_device_name", std::string("  Kyt 12  "), deviceName, "[Kyt 12]"},
        {"virel_preferences_last_ble_device_id", std::string("   "), deviceId, "[]"},
        {"virel_preferences_analytics_enabled", 2, analytics, "false"},  // only 1 reads as true
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " -> " + c.expected);
        Prefs::DeleteAll();
        // Has to come before the restart, since it is the load that is being tested; a running
        // service would go on showing the values it already holds.
        Store(c.key, c.stored);
        EXPECT_EQ(c.read(Restart()), c.expected);
    }
}

// The load test above looks at the getters; this one looks at what goes back into the store. The
// raw values are planted before the first call to Preferences, which creates and loads the
// service, and a setter for an unrelated preference then triggers the save.
TEST_F(PreferencesTest, SaveWritesStoredLedAndSleepKeysNormalisedAndDeviceTextsTrimmed) {
    Prefs::SetInt("virel_preferences_led_brightness_percent", 250);
    Prefs::SetInt("virel_preferences_sleep_timeout_minutes", -5);
    Prefs::SetInt("virel_preferences_led_dark_mode", 1);
    Prefs::SetInt("virel_preferences_calibration_intensity_level", 0);
    Prefs::SetString("virel_preferences_last_ble_device_name", " Kyt 12 ");
    Prefs::SetString("virel_preferences_last_serial_port", "  ");
    Preferences().SetCrashReportsEnabled(true);
    EXPECT_EQ(Prefs::GetInt("virel_preferences_led_brightness_percent"), 100);
    EXPECT_EQ(Prefs::GetInt("virel_preferences_sleep_timeout_minutes"), 30);
    EXPECT_EQ(Prefs::GetInt("virel_preferences_led_dark_mode"), 1);
    EXPECT_EQ(Prefs::GetInt("virel_preferences_calibration_intensity_level"), 1);
    EXPECT_EQ(Prefs::GetString("virel_preferences_last_ble_device_name"), "Kyt 12");
    // The fallback tells an empty text from an absent key: blanks are trimmed to nothing, yet the
    // key is still written.
    EXPECT_EQ(Prefs::GetString("virel_preferences_last_serial_port", "missing"), "");
    // LED and sleep keys are tracked one by one: a stored timeout gets the timeout written back,
    // but not the timer switch beside it.
    EXPECT_FALSE(Prefs::HasKey("virel_preferences_sleep_timer_enabled"));
}

// At load, a category without a key takes the stored master value, and the master is then worked
// out again from the categories: on if at least one is on. With master 0 and low battery 1, the
// four absent categories become off, low battery stays on, and the master reads true despite its
// stored 0. With master 1 and all five categories stored as 0, it reads false.
TEST_F(PreferencesTest, StoredMasterSwitchIsOnlyTheDefaultOfAbsentCategories) {
    struct Case {
        const char* name;
        std::vector<std::pair<std::string_view, int>> stored;
        bool master;
        // Indexed by the category number in the loop below, so the order must follow the enum and
        // each row needs five entries.
        std::vector<bool> categories;  // in member order
    };
    const Case cases[] = {
        {"master off, no categories",
         {{"virel_preferences_notifications_enabled", 0}},
         false,
         {false, false, false, false, false}},
        {"master off, low battery on",
         {{"virel_preferences_notifications_enabled", 0}, {"virel_preferences_low_battery_notifications_enabled", 1}},
         true,
         {true, false, false, false, false}},
        {"every category off, master on",
         {{"virel_preferences_notifications_enabled", 1},
          {"virel_preferences_low_battery_notifications_enabled", 0},
          {"virel_preferences_scent_empty_or_expired_notifications_enabled", 0},
          {"virel_preferences_update_available_notifications_enabled", 0},
          {"virel_preferences_product_news_notifications_enabled", 0},
          {"virel_preferences_content_experiences_notifications_enabled", 0}},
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
    // Stands for a permission question already answered with no. It must be in place before
    // Preferences loads the service, and it outweighs the low battery key stored as 1 on the next
    // line.
    notifications->storedGrant = false;
    Prefs::SetInt("virel_preferences_low_battery_notifications_enabled", 1);
    Service& s = Preferences();
    EXPECT_FALSE(s.NotificationsEnabled());
    // No setter has been called, so these zeros were written by the load itself, including those
    // for keys that were absent before.
    for (auto key : {"virel_preferences_notifications_enabled", "virel_preferences_low_battery_notifications_enabled",
                     "virel_preferences_scent_empty_or_expired_notifications_enabled",
                     "virel_preferences_update_available_notifications_enabled",
                     "virel_preferences_product_news_notifications_enabled",
                     "virel_preferences_content_experiences_notifications_enabled"})
        EXPECT_EQ(Prefs::GetInt(key, -1), 0) << key;
    // The fixture starts listening only after the first load has finished, so events from that
    // load would go unseen. Loading a second time, with the listener attached, is what gives the
    // check below its meaning.
    s.Load();
    EXPECT_TRUE(TakeEvents().empty());

    // A grant, or no answer yet, leaves the store alone at load.
    for (std::optional<bool> answer : {std::optional<bool>(true), std::optional<bool>()}) {
        Prefs::DeleteAll();
        // The empty optional makes the fake report that there is no stored answer, which the
        // service has to tell apart from a refusal.
        notifications->storedGrant = answer;
        EXPECT_TRUE(Restart().NotificationsEnabled());
        EXPECT_FALSE(Prefs::HasKey("virel_preferences_notifications_enabled"));
    }
}

TEST_F(PreferencesTest, OneInstanceSurvivesSceneLoadsAndDuplicatesRemoveThemselves) {
    // The scene is registered with an empty builder, so a service found after loading it was
    // carried over and not created by the scene.
    engine::SceneManager::Register("Other", [](engine::Scene&) {});
    Service& s = Preferences();
    EXPECT_EQ(s.gameObject().name(), Service::RootName);
    EXPECT_EQ(Service::Instance(), &s);

    engine::GameObject* duplicate = engine::GameObject::Create("Second");
    duplicate->AddComponent<VirelPreferencesService>();
    // The duplicate is looked for after a full step. Its whole object must be gone, not just the
    // component, while Instance still points to the first service.
    engine::Engine::Step();
    EXPECT_EQ(engine::GameObject::Find("Second"), nullptr);
    EXPECT_EQ(Service::Instance(), &s);

    engine::SceneManager::LoadScene("Other");
    engine::Engine::Step();
    EXPECT_EQ(Service::Instance(), &s);
    // Counts the components as well, because Instance alone would not show a second service left
    // somewhere in the scene.
    EXPECT_EQ(engine::FindObjectsOfType<VirelPreferencesService>().size(), 1u);
}

TEST_F(PreferencesTest, EnsureInstanceAdoptsAndLoadsAServiceFoundInTheScene) {
    Prefs::SetInt("virel_preferences_analytics_enabled", 0);
    engine::GameObject* holder = engine::GameObject::Create("Holder");
    // Must come before AddComponent: on an active object the component would wake and register
    // itself, and the null check below would fail.
    holder->SetActive(false);  // not awake yet, so neither registered nor loaded
    auto* placed = holder->AddComponent<VirelPreferencesService>();
    EXPECT_EQ(Service::Instance(), nullptr);
    // Returning the placed component shows that a service in the scene is preferred over a new
    // one, even on an inactive object. It is also loaded by this call, as the stored 0 read as
    // false below confirms.
    EXPECT_EQ(Service::EnsureInstance(), placed);
    EXPECT_TRUE(placed->loaded());
    EXPECT_FALSE(placed->AnalyticsEnabled());
}

}  // namespace
}  // namespace virel::session::testing
