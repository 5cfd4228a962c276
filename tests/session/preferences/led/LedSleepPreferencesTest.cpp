// The LED and sleep choices without a device: what each setter stores and announces, and the
// summaries the preference screens show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/storage/KeyValueStore.h"
#include "tests/session/preferences/PreferencesFixture.h"

namespace virel::session::testing {
namespace {

using storage::Prefs;
using Service = VirelPreferencesService;

// Drives the LED and sleep setters with no link, so every setter returns false and the effect
// shows in the stored keys, the getters and the recorded events. An effective change raises a
// plain event followed by a detailed one with the old and new value. Restart builds the service's
// state again from the stored keys, which shows that a choice survives.
class LedSleepPreferencesTest : public PreferencesTest {};

TEST_F(LedSleepPreferencesTest, PresetsFollowDarkModeAndBrightness) {
    struct Case {
        bool dark;
        int brightness;
        VirelLedPreset preset;
        const char* summary;
        const char* details;
    };
    // Dark mode wins over any brightness, here even 100. Without it, 50 is the highest brightness
    // that counts as dimmed and 51 already counts as on.
    for (const Case& c : {Case{true, 100, VirelLedPreset::Off, "LED is off", "Indicator light is turned off"},
                          Case{false, 50, VirelLedPreset::Dim, "LED is dimmed",
                               "Reduced brightness for low-light environments"},
                          Case{false, 51, VirelLedPreset::On, "LED is on", "Full brightness for easy visibility"}}) {
        Prefs::SetInt(Service::LedDarkModeKey, c.dark ? 1 : 0);
        Prefs::SetInt(Service::LedBrightnessPercentKey, c.brightness);
        // The keys are written behind the service's back, so it has to load them afresh before its
        // preset is read.
        VirelPreferencesService& service = Restart();
        EXPECT_EQ(service.GetLedPreset(), c.preset) << c.summary;
        EXPECT_EQ(service.BuildLedPresetSummary(), c.summary);
        EXPECT_EQ(service.BuildLedPresetDetails(), c.details);
    }
}

TEST_F(LedSleepPreferencesTest, PresetChangeStoresBothKeysAndAnnouncesTheChange) {
    VirelPreferencesService& service = Preferences();
    EXPECT_FALSE(service.SetLedPreset(VirelLedPreset::Dim, true));  // no link: stored, nothing sent
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"changed", Detailed("led_preset", "led", "On", "Dim")}));
    EXPECT_EQ(Prefs::GetInt(Service::LedBrightnessPercentKey), 25);
    // The default of -1 tells a stored 0 from a missing key, so this also proves that the key was
    // written.
    EXPECT_EQ(Prefs::GetInt(Service::LedDarkModeKey, -1), 0);

    // Off sets only the dark mode; the 25 stored by the dimmed preset remains.
    EXPECT_FALSE(service.SetLedPreset(VirelLedPreset::Off, true));
    EXPECT_TRUE(service.LedDarkMode());
    EXPECT_EQ(service.LedBrightnessPercent(), 25);  // kept under dark mode
    TakeEvents();
}

TEST_F(LedSleepPreferencesTest, PresetAlreadyInEffectStoresTheKeysOnceAndThenDoesNothing) {
    VirelPreferencesService& service = Preferences();
    ASSERT_FALSE(Prefs::HasKey(Service::LedDarkModeKey));
    // On is already the preset in effect by default, so only the missing keys are written. That
    // raises the plain event without a detailed one, as no value changed.
    EXPECT_FALSE(service.SetLedPreset(VirelLedPreset::On, true));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"changed"});
    EXPECT_TRUE(Prefs::HasKey(Service::LedDarkModeKey));
    EXPECT_TRUE(Prefs::HasKey(Service::LedBrightnessPercentKey));

    EXPECT_FALSE(service.SetLedPreset(VirelLedPreset::On, true));
    EXPECT_TRUE(TakeEvents().empty());
}

TEST_F(LedSleepPreferencesTest, SleepSettersTurnTheTimerOnAndOffAndClampTheMinutes) {
    VirelPreferencesService& service = Preferences();
    // Zero minutes switches the timer off and leaves the stored 30 alone. The event gives the
    // effective time, so it reports 30 to 0.
    EXPECT_FALSE(service.SetSleepTimeoutMinutes(0, true));
    EXPECT_FALSE(service.SleepTimerEnabled());
    EXPECT_EQ(service.SleepTimeoutMinutes(), 30);
    EXPECT_EQ(service.BuildSleepTimeoutSummary(), "Off");
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"changed", Detailed("sleep_timeout_minutes", "sleep", "30", "0")}));

    // Off again: both keys are already stored, so nothing at all.
    EXPECT_FALSE(service.SetSleepTimer(false, true));
    EXPECT_TRUE(TakeEvents().empty());

    // A positive time switches the timer back on and is held to 60. The old value in the event is
    // 0, because the timer was off, not the 30 still stored.
    EXPECT_FALSE(service.SetSleepTimeoutMinutes(90, true));
    EXPECT_TRUE(service.SleepTimerEnabled());
    EXPECT_EQ(service.SleepTimeoutMinutes(), 60);
    EXPECT_EQ(service.BuildSleepTimeoutSummary(), "1 hour");
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"changed", Detailed("sleep_timeout_minutes", "sleep", "0", "60")}));

    EXPECT_FALSE(service.SetSleepTimer(false, true));
    EXPECT_EQ(TakeEvents(),
              (std::vector<std::string>{"changed", Detailed("sleep_timer_enabled", "sleep", "true", "false")}));
    // Switching the timer on takes no minutes; the 60 kept while it was off applies again.
    EXPECT_FALSE(service.SetSleepTimer(true, true));
    EXPECT_EQ(service.GetDesiredSleepTimeoutMinutesForDevice(), 60);
    TakeEvents();

    const VirelPreferencesService& reloaded = Restart();
    EXPECT_TRUE(reloaded.SleepTimerEnabled());
    EXPECT_EQ(reloaded.SleepTimeoutMinutes(), 60);
}

TEST_F(LedSleepPreferencesTest, SleepMinutesAreFormattedForTheScreens) {
    // Zero and negative values fall back to the default of 30 minutes, while anything from 60 up
    // reads as one hour, so 90 is not shown as a longer time.
    for (const auto& [minutes, text] : std::vector<std::pair<int, std::string>>{
             {45, "45 min"}, {60, "1 hour"}, {90, "1 hour"}, {-3, "30 min"}, {0, "30 min"}, {1, "1 min"}})
        EXPECT_EQ(Service::FormatSleepTimeoutMinutes(minutes), text) << minutes;
}

TEST_F(LedSleepPreferencesTest, BrightnessIsClampedAndDarkModeStored) {
    VirelPreferencesService& service = Preferences();
    EXPECT_FALSE(service.SetLedBrightnessPercent(0, true));
    EXPECT_EQ(service.LedBrightnessPercent(), 1);
    EXPECT_FALSE(service.SetLedBrightnessPercent(150, true));
    EXPECT_EQ(service.LedBrightnessPercent(), 100);
    EXPECT_FALSE(service.SetLedDarkMode(true, true));
    // The events carry the clamped values, so 0 and 150 appear as 100 to 1 and then 1 to 100, each
    // pair in the order of the calls.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{
                                "changed", Detailed("led_brightness_percent", "led", "100", "1"), "changed",
                                Detailed("led_brightness_percent", "led", "1", "100"), "changed",
                                Detailed("led_dark_mode", "led", "false", "true")}));
    EXPECT_EQ(Prefs::GetInt(Service::LedDarkModeKey), 1);
}

}  // namespace
}  // namespace virel::session::testing
