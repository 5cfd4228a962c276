// LED and sleep writes from the preference service to the simulated device: only what differs is
// sent, the brightness follows the LED's switch-on, and a readback 1.5 s later resends once.
#include <gtest/gtest.h>

#include <string>

#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "tests/session/preferences/PreferencesOnDeviceFixture.h"

namespace virel::session::testing {
namespace {

// Follows an LED or sleep change from the setter to the device and through its later check. Most
// tests first set what the device holds, connect and read the settings back, so that the service
// can compare; they then call a setter, run past the moments when follow-up frames are due, and
// count frames and warnings. The remaining tests cut the path short with a lost link, a disabled
// service or firmware without readback.
class LedOnDeviceTest : public PreferencesOnDeviceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(LedOnDeviceTest, SwitchingOnADarkDeviceWritesTheModeThenTheBrightnessAndVerifies) {
    // The preference and the device both start dark, so switching on is a real change on both
    // sides.
    storage::Prefs::SetInt(VirelPreferencesService::LedDarkModeKey, 1);
    sim::DeviceDescription description = Personality(GetParam());
    description.settings.ledDarkMode = true;
    description.settings.ledBrightness = 80;
    ConnectWith(description);
    // The replies tell the service what the device holds, so it can tell which writes are needed.
    // The records are cleared afterwards, so the reads counted below belong to the verification.
    ReadBackLedAndSleep();
    ASSERT_EQ(preferences->GetLedPreset(), VirelLedPreset::Off);

    const double start = Now();
    EXPECT_TRUE(preferences->SetLedPreset(VirelLedPreset::On, true));
    Run(2.5);

    // The mode frame's 0 turns dark mode off, and 0x64 is a brightness of 100 in place of the
    // device's 80.
    const auto mode = ReceivedAt({0, 0x34, 1, 0, 0});
    const auto brightness = ReceivedAt({0, 0x35, 1, 0, 0x64});
    ASSERT_EQ(mode.size(), 1u);
    ASSERT_EQ(brightness.size(), 1u);
    EXPECT_LT(mode[0] - start, 0.05);
    // The brightness waits about 0.2 s after the mode, while both reads below fall due 1.5 s after
    // the setter was called.
    EXPECT_NEAR(brightness[0] - start, 0.2, 0.05);
    const auto modeRead = ReceivedAt({0, 67, 0, 0});
    const auto brightnessRead = ReceivedAt({0, 69, 0, 0});
    ASSERT_EQ(modeRead.size(), 1u);
    ASSERT_EQ(brightnessRead.size(), 1u);
    EXPECT_NEAR(modeRead[0] - start, 1.5, 0.05);
    EXPECT_NEAR(brightnessRead[0] - start, 1.5, 0.1);
    EXPECT_FALSE(device->Memory().ledDarkMode);
    EXPECT_EQ(device->Memory().ledBrightness, 100);
    EXPECT_TRUE(Warnings("LED preset readback").empty());
    // The reply to the verification's brightness read reports its round trip once.
    EXPECT_EQ(log->CountContaining("[VirelPreferencesService] LED readback round-trip "), 1u);
    EXPECT_TRUE(log->Contains("s, device brightness=100%."));
}

TEST_P(LedOnDeviceTest, BrightnessWithinOneOfThePreferenceIsNotWritten) {
    storage::Prefs::SetInt(VirelPreferencesService::LedDarkModeKey, 0);
    storage::Prefs::SetInt(VirelPreferencesService::LedBrightnessPercentKey, 25);
    sim::DeviceDescription description = Personality(GetParam());
    description.settings.ledBrightness = 99;
    ConnectWith(description);
    ReadBackLedAndSleep();

    // The preset changes the preference from 25 to 100, but the device's 99 is only one away, so
    // nothing is sent. The result tells whether something was written, not whether the preference
    // changed.
    EXPECT_FALSE(preferences->SetLedPreset(VirelLedPreset::On, true));
    Run(2.5);
    EXPECT_TRUE(ReceivedOfType(0x34).empty());
    EXPECT_TRUE(ReceivedOfType(0x35).empty());
    // The verification still reads back, and finds the device matching.
    EXPECT_EQ(ReceivedAt({0, 67, 0, 0}).size(), 1u);
    EXPECT_TRUE(Warnings("LED preset readback").empty());
}

TEST_P(LedOnDeviceTest, ADeviceThatKeepsItsLedDarkGetsOneResendThenAWarning) {
    storage::Prefs::SetInt(VirelPreferencesService::LedDarkModeKey, 1);
    sim::DeviceDescription description = Personality(GetParam());
    description.settings.ledDarkMode = true;
    ConnectWith(description);
    // Only the two write types are ignored. They are still recorded as received, and reads are
    // still answered, which is how the service learns that the LED stayed dark.
    device->IgnoreFrames(0x34);
    device->IgnoreFrames(0x35);
    ReadBackLedAndSleep();

    EXPECT_TRUE(preferences->SetLedPreset(VirelLedPreset::Dim, true));
    // Long enough for the write, its readback after 1.5 s, the one resend and the second readback;
    // a further resend would show up in the counts.
    Run(8);
    EXPECT_EQ(ReceivedAt({0, 0x34, 1, 0, 0}).size(), 2u);
    EXPECT_EQ(ReceivedAt({0, 0x35, 1, 0, 25}).size(), 2u);
    // This local hides the fixture's member of the same name for the rest of the test, so no
    // device call can follow it here.
    const std::string device = "expected=Dim, device=mode=dark, brightness=80%";
    EXPECT_EQ(Warnings("[VirelPreferencesService] LED preset readback did not match app preference after write; "
                       "retrying once. " +
                       device)
                  .size(),
              1u);
    EXPECT_EQ(Warnings("[VirelPreferencesService] LED preset readback still does not match app preference after "
                       "retry. " +
                       device)
                  .size(),
              1u);
}

TEST_P(LedOnDeviceTest, ADeviceThatKeepsReportingItsSleepTimeGetsOneResendThenAWarning) {
    sim::DeviceDescription description = Personality(GetParam());
    description.settings.sleepTimeoutMinutes = 15;
    ConnectWith(description);
    device->IgnoreFrames(0x36);

    EXPECT_TRUE(preferences->SetSleepTimeoutMinutes(45, true));
    Run(10);
    // 0x2D is 45. Two writes and two reads show that the cycle ends after one resend, although the
    // device still reports 15.
    EXPECT_EQ(ReceivedAt({0, 0x36, 1, 0, 0x2D}).size(), 2u);
    EXPECT_EQ(ReceivedAt({0, 71, 0, 0}).size(), 2u);
    EXPECT_EQ(Warnings("[VirelPreferencesService] Sleep timeout readback did not match app preference after write; "
                       "retrying once. expected=45, device=15")
                  .size(),
              1u);
    EXPECT_EQ(Warnings("[VirelPreferencesService] Sleep timeout readback still does not match app preference after "
                       "retry. expected=45, device=15")
                  .size(),
              1u);
    EXPECT_EQ(Warnings("Sleep timeout readback").size(), 2u);
    // The mismatch is only reported: the preference keeps 45 and does not take over the device's
    // 15.
    EXPECT_EQ(preferences->SleepTimeoutMinutes(), 45);
}

TEST_P(LedOnDeviceTest, ADisconnectEndsAWaitingVerificationQuietly) {
    ConnectWith(Personality(GetParam()));
    EXPECT_TRUE(preferences->SetSleepTimeoutMinutes(45, true));
    Run(0.5);
    // The link drops 0.5 s after the write, before the readback is due at 1.5 s. The run that
    // follows goes well past that moment.
    device->DropLink();
    Run(4);
    EXPECT_TRUE(ReceivedAt({0, 71, 0, 0}).empty());
    EXPECT_TRUE(Warnings("Sleep timeout readback").empty());
}

TEST_P(LedOnDeviceTest, DarkModeAlreadyOnTheDeviceIsNotWrittenAndStillVerified) {
    sim::DeviceDescription description = Personality(GetParam());
    description.settings.ledDarkMode = true;
    ConnectWith(description);
    ReadBackLedAndSleep();
    // The preference changes from on to off here, yet the result is false because the device is
    // already dark and no frame is needed.
    EXPECT_FALSE(preferences->SetLedPreset(VirelLedPreset::Off, true));
    Run(2.5);
    EXPECT_TRUE(ReceivedOfType(0x34).empty());
    EXPECT_TRUE(ReceivedOfType(0x35).empty());
    EXPECT_EQ(ReceivedAt({0, 67, 0, 0}).size(), 1u);
    EXPECT_TRUE(Warnings("LED preset readback").empty());
}

TEST_P(LedOnDeviceTest, DisablingTheServiceStopsItsVerifications) {
    ConnectWith(Personality(GetParam()));
    EXPECT_TRUE(preferences->SetLedPreset(VirelLedPreset::Dim, true));
    EXPECT_TRUE(preferences->SetSleepTimeoutMinutes(45, true));
    // No time passes between the setters and this call, so the brightness, due 0.2 s after the
    // mode, is still waiting when the service is disabled.
    preferences->SetEnabled(false);
    Run(4);
    EXPECT_TRUE(ReceivedOfType(67).empty());
    EXPECT_TRUE(ReceivedOfType(71).empty());
    // The mode went out; the brightness that was to follow it is dropped.
    EXPECT_EQ(ReceivedOfType(0x34).size(), 1u);
    EXPECT_TRUE(ReceivedOfType(0x35).empty());
}

INSTANTIATE_TEST_SUITE_P(Firmware, LedOnDeviceTest, ::testing::Values("3.2.0", "3.3.0", "3.4.0"),
                         [](const auto& info) {
                             std::string name = info.param;
                             // Turns 3.2.0 into 3_2_0, since a dot is not allowed in a GoogleTest
                             // name.
                             for (char& c : name)
                                 if (c == '.') c = '_';
                             return name;
                         });

// Below the readback firmware the setters still write, and nothing is verified.
TEST_F(PreferencesOnDeviceTest, OlderFirmwareWritesWithoutVerifying) {
    ConnectWith(Personality("3.1.0"));
    EXPECT_TRUE(preferences->SetSleepTimeoutMinutes(45, true));
    Run(4);
    // One write only: without a readback there is no mismatch to find and so no resend.
    EXPECT_EQ(ReceivedAt({0, 0x36, 1, 0, 0x2D}).size(), 1u);
    EXPECT_TRUE(ReceivedOfType(71).empty());
}

// A write's readback belongs to its connection: a link that drops and comes back before the
// readback is due gets none.
TEST_F(PreferencesOnDeviceTest, DisconnectEndsTheVerificationOfTheWrites) {
    VirelSharedAutoReconnect::Install();
    storage::Prefs::SetInt(VirelPreferencesService::LedDarkModeKey, 1);
    sim::DeviceDescription description = Personality("3.4.0");
    description.settings.ledDarkMode = true;
    ConnectWith(description);
    ReadBackLedAndSleep();
    const double start = Now();
    ASSERT_TRUE(preferences->SetLedPreset(VirelLedPreset::On, true));
    ASSERT_TRUE(preferences->SetSleepTimeoutMinutes(45, true));
    // Leaves time for the brightness that follows the mode by 0.2 s, but stays well short of the
    // readback at 1.5 s.
    Run(0.3);
    link->Disconnect();
    Step();
    ConnectReady();
    // The new connection must be up before the old readback falls due. Otherwise the checks below
    // could pass merely because there was no link to send on.
    ASSERT_LT(Now() - start, 1.4);
    Run(2);
    EXPECT_TRUE(ReceivedAt({0, 67, 0, 0}).empty());
    EXPECT_TRUE(ReceivedAt({0, 69, 0, 0}).empty());
    EXPECT_TRUE(ReceivedOfType(71).empty());
}

}  // namespace
}  // namespace virel::session::testing
