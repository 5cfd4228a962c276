// The LED, sleep timer, calibration and device management sections on the simulated device over the
// real link, opened from Home's Preferences tab: what the controls show and the frames they send.
#include <gtest/gtest.h>

#include "desktop/preferences/DesktopPreferencesController.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"
#include "tests/desktop/home/DesktopHomeFixture.h"

namespace virel::desktop::testing {
namespace {

using Prefs = DesktopPreferencesController;
using session::VirelLedPreset;

// Fixture for tests that work the device settings tab through its object paths. OpenPreferences
// has to come first, since Find, Reveal and Click all start from the page it stores. Click scrolls
// the control into view, presses it and steps, after which a test reads the labels and colours at
// once but waits with RunUntil for the device's memory or frames, because those travel over the
// link.
class DesktopDeviceSettingsTest : public DesktopHomeTest {
protected:
    // Returns null if Home has no tabs; otherwise stores the page for the helpers as well as
    // returning it, so a test only has to assert on the result.
    Prefs* OpenPreferences() {
        OpenHome();
        if (!tabs) return nullptr;
        Press(tabs->preferencesButton.Get());
        page = tabs->Preferences();
        EXPECT_NE(page, nullptr);
        return page;
    }
    // Gives null for a path that does not exist, which the tests also use to prove that a control
    // is gone. The path is resolved on each call, so the result belongs to the current build of
    // the layout.
    ui::RectTransform* Find(std::string_view path) const {
        engine::Transform* t = page->tabShell().DeviceSettingsRoot()->transform().Find(path);
        return t ? ui::RectTransform::Of(t->gameObject()) : nullptr;
    }
    ui::Button* ButtonAt(std::string_view path) const {
        ui::RectTransform* rect = Find(path);
        return rect ? rect->gameObject().GetComponent<ui::Button>() : nullptr;
    }
    // Scrolls the control into the viewport.
    void Reveal(std::string_view path) {
        ui::RectTransform* rect = Find(path);
        ASSERT_NE(rect, nullptr) << path;
        float y = 0;
        // Adds up the offsets from the control to the root, leaving out the root's own, which
        // holds the scroll position. Offsets of -40 and -500 give y = 540 and a target of 440,
        // which keeps 100 units of content above the control.
        for (engine::Transform* t = &rect->transform(); t && t != &page->tabShell().DeviceSettingsRoot()->transform();
             t = t->parent())
            y -= ui::RectTransform::Of(t->gameObject())->anchoredPosition.y;
        page->ScrollDeviceSettingsTo(y - 100);
        Step();
    }
    // Presses the control as a user clicks, after scrolling it into view.
    void Click(std::string_view path) {
        Reveal(path);
        // Looked up and checked again, because a fatal assertion inside Reveal returns only from
        // Reveal and not from here.
        ui::RectTransform* rect = Find(path);
        ASSERT_NE(rect, nullptr) << path;
        Press(rect->gameObject().GetComponent<ui::Button>());
        Step();
    }
    // Collects the frames that set the LED mode or brightness, in the order received, so an empty
    // result means neither was sent since the records were last cleared.
    std::vector<Kyt::Bytes> LedWrites() const {
        using P = session::VirelAppDeviceSettingsProtocol;
        std::vector<Kyt::Bytes> writes;
        // The command is the second byte, so shorter frames are skipped before it is read.
        for (const Kyt::Bytes& frame : device->ReceivedFrames())
            if (frame.size() > 1 && (frame[1] == P::DeviceSetLedMode || frame[1] == P::DeviceSetLedBrightness))
                writes.push_back(frame);
        return writes;
    }
    // Expects a rect that was found and that carries a RoundedImage; neither is checked here.
    static engine::Color32 OutlineOf(ui::RectTransform* rect) {
        return C32(rect->gameObject().GetComponent<ui::RoundedImage>()->outlineColor);
    }
    static std::string Text(const engine::Ref<ui::Label>& label) { return label ? label->text : "<none>"; }

    Prefs* page = nullptr;
};

// Goes from On to Dim, to Dim again, and then to Off, checking the page at once and the simulated
// device after a wait.
TEST_F(DesktopDeviceSettingsTest, LedChoicesRepaintAndReachTheDevice) {
    ASSERT_NE(OpenPreferences(), nullptr);
    // Fatal, because the steps below count on starting from On: Dim has to be a real change.
    ASSERT_EQ(preferences->GetLedPreset(), VirelLedPreset::On);
    EXPECT_EQ(Text(page->ledSleepSection().LedModeValueText()), "LED is on");
    // This fill marks the selected segment; below it has to move to Dim while On turns fully
    // transparent.
    EXPECT_EQ(C32(Find("LED Light Settings Container/LED Preset Segmented Control/On Choice")->gameObject()
                      .GetComponent<ui::Image>()->color),
              Rgb(242, 243, 247));

    Click("LED Light Settings Container/LED Preset Segmented Control/Dim Choice");
    EXPECT_EQ(preferences->GetLedPreset(), VirelLedPreset::Dim);
    EXPECT_EQ(Text(page->ledSleepSection().LedModeValueText()), "LED is dimmed");
    EXPECT_EQ(Text(page->ledSleepSection().LedBrightnessValueText()), "Reduced brightness for low-light environments");
    EXPECT_EQ(C32(page->ledSleepSection().LedStatusDotImage()->color), Rgb(185, 166, 255));
    auto* dim = Find("LED Light Settings Container/LED Preset Segmented Control/Dim Choice");
    auto* on = Find("LED Light Settings Container/LED Preset Segmented Control/On Choice");
    EXPECT_EQ(C32(dim->gameObject().GetComponent<ui::Image>()->color), Rgb(242, 243, 247));
    EXPECT_EQ(on->gameObject().GetComponent<ui::Image>()->color.a, 0);
    EXPECT_EQ(C32(dim->transform().Find("Button Label")->gameObject().GetComponent<ui::Label>()->color),
              C32(Prefs::AccentColor));
    // Waits for any brightness other than 80; the exact dimmed value is not pinned down here.
    EXPECT_TRUE(RunUntil([&] { return device->Memory().ledBrightness != 80; }, 5));
    // Dimming goes through brightness alone; dark mode is what the Off choice switches on further
    // down.
    EXPECT_FALSE(device->Memory().ledDarkMode);

    // The selected choice again sends nothing.
    Run(1);
    // Cleared only after the wait above, so that late frames from the first Dim click are not
    // counted against the second.
    device->ClearRecords();
    const int builds = page->BuildCount();
    Click("LED Light Settings Container/LED Preset Segmented Control/Dim Choice");
    Run(1);
    EXPECT_TRUE(LedWrites().empty());
    // The repeated click must not rebuild the layout either.
    EXPECT_EQ(page->BuildCount(), builds);

    Click("LED Light Settings Container/LED Preset Segmented Control/Off Choice");
    // Off is recognised by the device's dark mode flag, not by a brightness of zero.
    EXPECT_TRUE(RunUntil([&] { return device->Memory().ledDarkMode; }, 5));
    EXPECT_EQ(Text(page->ledSleepSection().LedModeValueText()), "LED is off");
    EXPECT_EQ(C32(page->ledSleepSection().LedStatusDotImage()->color), C32(Prefs::TextSecondary));
}

// Follows the card through on, a tile choice, a value without a tile, off, and on again. The
// switch changes which controls exist, while a tile only repaints.
TEST_F(DesktopDeviceSettingsTest, TheSleepSwitchRebuildsTheCardAndTheTilesSetTheDevicesTimeout) {
    ASSERT_NE(OpenPreferences(), nullptr);
    preferences->SetSleepTimer(true, true);
    Step();
    ASSERT_TRUE(preferences->SleepTimerEnabled());
    // The height with the time-out tiles; with the timer off, only the switch row's 73 is
    // expected.
    EXPECT_EQ(Find("Sleep Timer Container")->sizeDelta.y, 210);

    Click("Sleep Timer Container/1 hour Sleep Timeout Choice");
    // The tile's "1 hour" is stored as 60 minutes, and the badge turns 60 back into "1 hour" while
    // 45 reads "45 min".
    EXPECT_EQ(preferences->SleepTimeoutMinutes(), 60);
    EXPECT_EQ(Text(page->ledSleepSection().SleepTimerValueText()), "1 hour");
    EXPECT_EQ(OutlineOf(Find("Sleep Timer Container/1 hour Sleep Timeout Choice")), C32(Prefs::AccentColor));
    EXPECT_EQ(OutlineOf(Find("Sleep Timer Container/5 min Sleep Timeout Choice")), C32(Prefs::ActionRowBorder));
    EXPECT_TRUE(RunUntil([&] { return device->Memory().sleepTimeoutMinutes == 60; }, 5));

    // A stored time-out no tile offers selects none and still shows on the badge.
    preferences->SetSleepTimeoutMinutes(45, false);
    Step();
    EXPECT_EQ(Text(page->ledSleepSection().SleepTimerValueText()), "45 min");
    // Each name completes a path such as "Sleep Timer Container/5 min Sleep Timeout Choice"; all
    // four must have the unselected outline.
    for (const char* tile : {"5 min", "15 min", "30 min", "1 hour"})
        EXPECT_EQ(OutlineOf(Find(std::string("Sleep Timer Container/") + tile + " Sleep Timeout Choice")),
                  C32(Prefs::ActionRowBorder))
            << tile;

    // Off: the card shrinks to the switch row, keeping the scroll position, and the device hears it.
    Reveal("Sleep Timer Container/ToggleRow Enable Sleep Timer");
    // Taken after Reveal, which scrolls to the same place as the Click below. Taken earlier, it
    // would differ by Click's own scrolling and say nothing about the rebuild.
    const float scroll = page->tabShell().DeviceSettingsRoot()->anchoredPosition.y;
    // At scroll position 0, a rebuild that jumped back to the top would go unnoticed.
    ASSERT_GT(scroll, 0);
    const int builds = page->BuildCount();
    Click("Sleep Timer Container/ToggleRow Enable Sleep Timer");
    EXPECT_FALSE(preferences->SleepTimerEnabled());
    // One click may cost only one rebuild, although both the preference and the layout change.
    EXPECT_EQ(page->BuildCount(), builds + 1);
    EXPECT_EQ(Find("Sleep Timer Container")->sizeDelta.y, 73);
    // The tiles and the badge are removed with the timer off, not merely hidden.
    EXPECT_EQ(Find("Sleep Timer Container/1 hour Sleep Timeout Choice"), nullptr);
    EXPECT_FALSE(page->ledSleepSection().SleepTimerValueText());
    EXPECT_NEAR(page->tabShell().DeviceSettingsRoot()->anchoredPosition.y, scroll, 0.5f);
    ui::RectTransform* knob = Find("Sleep Timer Container/ToggleRow Enable Sleep Timer/Toggle Switch/Toggle Knob");
    // The knob rests at x = 2 when off and at x = 20 when on.
    EXPECT_EQ(knob->anchoredPosition.x, 2);
    // The calibration section moved up with the shorter card.
    EXPECT_EQ(page->calibrationSectionY(), -Find("Calibration Settings Header")->anchoredPosition.y);
    // A time-out of 0 minutes is how the device is told that the timer is off.
    EXPECT_TRUE(RunUntil([&] { return device->Memory().sleepTimeoutMinutes == 0; }, 5));

    Click("Sleep Timer Container/ToggleRow Enable Sleep Timer");
    EXPECT_EQ(Find("Sleep Timer Container")->sizeDelta.y, 210);
    // Looked up again, because the click rebuilt the card and the earlier knob belonged to the
    // previous build.
    knob = Find("Sleep Timer Container/ToggleRow Enable Sleep Timer/Toggle Switch/Toggle Knob");
    EXPECT_EQ(knob->anchoredPosition.x, 20);
    EXPECT_EQ(C32(Find("Sleep Timer Container/ToggleRow Enable Sleep Timer/Toggle Switch")
                      ->gameObject().GetComponent<ui::RoundedImage>()->color),
              C32(Prefs::AccentColor));
}

// Starts from level 4 so that choosing level 2 is a real change, then checks the stored level, the
// page and the frames sent to the device.
TEST_F(DesktopDeviceSettingsTest, ALevelTileStoresTheDefaultIntensityAndPushesTheChannelVolumes) {
    ASSERT_NE(OpenPreferences(), nullptr);
    preferences->SetCalibrationIntensityLevel(4);
    Run(1);
    EXPECT_EQ(Text(page->calibrationSection().IntensityValueText()), "Default intensity level is Level 4.");
    EXPECT_EQ(OutlineOf(Find("Calibration Function/Level 4 Calibration Choice")), C32(Prefs::AccentColor));
    EXPECT_EQ(Text(page->calibrationSection().StatusText()),
              "Last full calibration: <color=#1E2030>not recorded</color>");

    // Cleared after the one-unit run above, so frames caused by setting level 4 do not pass for
    // the click's.
    device->ClearRecords();
    Click("Calibration Function/Level 2 Calibration Choice");
    EXPECT_EQ(preferences->CalibrationIntensityLevel(), 2);
    EXPECT_EQ(Text(page->calibrationSection().IntensityValueText()), "Default intensity level is Level 2.");
    EXPECT_EQ(OutlineOf(Find("Calibration Function/Level 2 Calibration Choice")), C32(Prefs::AccentColor));
    // The old choice has to lose its accent, so that one of the two tiles is marked and not both.
    EXPECT_EQ(OutlineOf(Find("Calibration Function/Level 4 Calibration Choice")), C32(Prefs::ActionRowBorder));
    // Every channel's volume follows the new level on the device.
    auto volumeWrites = [&] {
        // Each comparison adds 1 or 0; a frame too short to hold a second byte adds 0 without
        // being indexed.
        int n = 0;
        for (const Kyt::Bytes& frame : device->ReceivedFrames()) n += frame.size() > 1 && frame[1] == 0x40;
        return n;
    };
    // One such frame is enough to pass; the number of channels is not checked.
    EXPECT_TRUE(RunUntil([&] { return volumeWrites() > 0; }, 5));
}

// Tries the button with the flow disabled and then enabled. The flag for returning to Preferences
// tells a refused start from a real one, and the message colour follows it.
TEST_F(DesktopDeviceSettingsTest, CalibrateOpensTheSetupFlowsCalibrationOrSaysItIsUnavailable) {
    ASSERT_NE(OpenPreferences(), nullptr);
    flow->desktopCalibrationEnabled = false;
    Click("Calibration Function/Calibrate Button");
    EXPECT_EQ(Text(page->calibrationSection().WarningText()), "Calibration flow is unavailable in this scene.");
    EXPECT_EQ(C32(page->calibrationSection().WarningText()->color), C32(Prefs::WarningColor));
    // A refused start must not leave the flag set.
    EXPECT_FALSE(flow->returnToPreferencesAfterCalibration);

    flow->desktopCalibrationEnabled = true;
    Click("Calibration Function/Calibrate Button");
    EXPECT_TRUE(flow->returnToPreferencesAfterCalibration);
    EXPECT_EQ(Text(page->calibrationSection().WarningText()), "Opening calibration flow.");
    EXPECT_EQ(C32(page->calibrationSection().WarningText()->color), C32(Prefs::InfoIconColor));

    // Leaving the calibration without a change comes back to this section with its message.
    flow->HandleDesktopCalibrationExitClicked();
    // Checked without a Step: the flow is hidden and the message in place as soon as the exit
    // handler returns.
    EXPECT_FALSE(flow->gameObject().activeSelf());
    EXPECT_EQ(Text(page->calibrationSection().WarningText()), "Calibration not changed.");

    // A rebuild restores the default note.
    page->RebuildLayoutPreservingScroll();
    // The exit message lasts only until the next rebuild, which gives way to the default note.
    EXPECT_EQ(Text(page->calibrationSection().WarningText()), std::string(Prefs::CalibrationWarningDefaultDetails));
}

// Tries the row in three situations: connected, with Nearby off, and disconnected with Nearby on.
// The first two refuse and only the last starts an attempt; the colour of the details tells a
// warning from the ordinary text.
TEST_F(DesktopDeviceSettingsTest, PairANewDeviceReportsWhyItDidNotStartOrLooksForAnother) {
    ASSERT_NE(OpenPreferences(), nullptr);
    EXPECT_EQ(Text(page->calibrationSection().PairNewDeviceDetailsText()), "Connect to a different Virel");
    EXPECT_EQ(C32(page->calibrationSection().PairNewDeviceDetailsText()->color), C32(Prefs::TextSecondary));

    // Connected: refused, with the link's reason or the generic one.
    log->Clear();
    Click("Device Management Container/ActionRow Pair a New Device");
    EXPECT_FALSE(page->calibrationSection().PairingAttemptInProgress());
    EXPECT_EQ(C32(page->calibrationSection().PairNewDeviceDetailsText()->color), C32(Prefs::WarningColor));
    // Only required to be non-empty, since the wording depends on which reason applies; the log
    // line below must end in the same words.
    EXPECT_FALSE(Text(page->calibrationSection().PairNewDeviceDetailsText()).empty());
    EXPECT_TRUE(log->Contains("[DesktopPreferencesController] New device pairing was not started. " +
                              Text(page->calibrationSection().PairNewDeviceDetailsText())));

    // Nearby off: its reason, before and after a click.
    preferences->SetNearbyPermissionEnabled(false);
    Step();
    EXPECT_EQ(Text(page->calibrationSection().PairNewDeviceDetailsText()), "Nearby is off in App Preferences.");
    // The link is still up here, so the Nearby reason has to win over the refusal for being
    // connected.
    Click("Device Management Container/ActionRow Pair a New Device");
    EXPECT_EQ(Text(page->calibrationSection().PairNewDeviceDetailsText()), "Nearby is off in App Preferences.");
    EXPECT_EQ(C32(page->calibrationSection().PairNewDeviceDetailsText()->color), C32(Prefs::WarningColor));
    // Restored so that Nearby cannot be what refuses the attempt below.
    preferences->SetNearbyPermissionEnabled(true);
    Step();

    // Disconnected and allowed: a scan starts; a failed attempt turns into a pairing failure.
    home->useOnboardingAsReconnectFallback = false;
    link->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }));
    Step();
    Click("Device Management Container/ActionRow Pair a New Device");
    // Fatal, because the failure reported below can only count as a pairing failure while an
    // attempt is running.
    ASSERT_TRUE(page->calibrationSection().PairingAttemptInProgress());
    EXPECT_EQ(Text(page->calibrationSection().PairNewDeviceDetailsText()), "Looking for a different Virel.");
    EXPECT_EQ(page->connectivitySection().StatusOverride(), "Starting new device pairing.");
    // Delivered by a direct call, so the test does not wait for a scan to run out. The reason is
    // put behind "Pairing failed: " in both the row and the connectivity status.
    page->HandleConnectionAttemptFailed("Device not found");
    EXPECT_EQ(Text(page->calibrationSection().PairNewDeviceDetailsText()), "Pairing failed: Device not found");
    EXPECT_EQ(page->connectivitySection().StatusOverride(), "Pairing failed: Device not found");
    EXPECT_EQ(C32(page->calibrationSection().PairNewDeviceDetailsText()->color), C32(Prefs::WarningColor));
}

// Runs a full cycle on one button, whose label and action depend on the link: disconnect, stay
// down, be blocked by Bluetooth off, and reconnect.
TEST_F(DesktopDeviceSettingsTest, DisconnectHoldsTheLinkDownAndReconnectFollowsThePreferredConnection) {
    ASSERT_NE(OpenPreferences(), nullptr);
    // Copied while connected, so the last check can prove that the same device came back.
    const std::string id = link->GetActiveDeviceId();
    ASSERT_FALSE(id.empty());
    // The two escaped bytes are the UTF-8 form of the middle dot; the space after them also ends
    // the hex escape.
    EXPECT_EQ(Text(page->connectivitySection().ConnectedDeviceDetailsText()),
              "Bluetooth \xC2\xB7 Connected \xC2\xB7 " + id);
    EXPECT_EQ(Text(page->connectivitySection().ReconnectButtonLabelText()), "Disconnect");
    // No bridge in this scene: the Game Link card reads offline.
    EXPECT_EQ(Text(page->connectivitySection().BridgeTitleText()), "Game Link \xC2\xB7 Offline");
    EXPECT_EQ(Text(page->connectivitySection().BridgeDetailsText()), "WebSocket \xC2\xB7 Server offline");

    home->useOnboardingAsReconnectFallback = false;
    Click("Connected Device Container/Reconnect Button");
    // The simulated link reports the disconnection within the click's frame, turning "Disconnecting device.".
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }));
    Step();
    EXPECT_EQ(Text(page->connectivitySection().ConnectedDeviceDetailsText()), "Device disconnected.");
    EXPECT_EQ(Text(page->connectivitySection().ReconnectButtonLabelText()), "Reconnect");
    // Leaves time for a background reconnect to show itself; checking at once would prove nothing.
    Run(5);
    EXPECT_FALSE(link->isConnected) << "no background reconnect after a manual disconnect";
    EXPECT_TRUE(page->connectivitySection().ReconnectButton()->interactable())
        << "Reconnect offered once the link is down";

    // Bluetooth off makes the preferred connection manual: Reconnect cannot start anything.
    Click("Connectivity Toggles/ToggleRow Bluetooth");
    EXPECT_FALSE(preferences->BluetoothEnabled());
    EXPECT_EQ(Text(page->connectivitySection().ConnectedDeviceDetailsText()), "Preferred connection is set to Manual.");
    EXPECT_FALSE(page->connectivitySection().ReconnectButton()->interactable());
    // The same row switches Bluetooth back on, and the button has to recover without any other
    // action.
    Click("Connectivity Toggles/ToggleRow Bluetooth");
    ASSERT_TRUE(preferences->BluetoothEnabled());
    EXPECT_TRUE(page->connectivitySection().ReconnectButton()->interactable());

    // Reconnect scans for the saved device and comes back connected.
    Click("Connected Device Container/Reconnect Button");
    // Either state is accepted here and in the next check, because the simulated link may already
    // be connected when Click returns.
    EXPECT_TRUE(page->connectivitySection().ReconnectInitPending() || link->isConnected);
    EXPECT_TRUE(Text(page->connectivitySection().ConnectedDeviceDetailsText()).starts_with("Starting reconnect: ") ||
                link->isConnected);
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }, 10));
    Step();
    EXPECT_EQ(Text(page->connectivitySection().ReconnectButtonLabelText()), "Disconnect");
    EXPECT_EQ(Text(page->connectivitySection().ConnectedDeviceDetailsText()),
              "Bluetooth \xC2\xB7 Connected \xC2\xB7 " + id);
}

// Flips the preference off by its text and on again by the row, reading the knob each time to see
// that the drawing follows the stored value.
TEST_F(DesktopDeviceSettingsTest, AToggleRowFlipsItsPreferenceFromAnywhereOnTheRow) {
    ASSERT_NE(OpenPreferences(), nullptr);
    ASSERT_TRUE(preferences->AutoReconnectEnabled());
    // The press lands on the row's text, away from the switch.
    Reveal("Connectivity Toggles/ToggleRow Auto-Reconnect");
    // Taps the text object itself, so the test passes only if the press on a child reaches the
    // row. Reveal comes first because Tap, unlike Click, is given no scrolling here.
    Tap(Find("Connectivity Toggles/ToggleRow Auto-Reconnect/Toggle Text")->gameObject());
    Step();
    EXPECT_FALSE(preferences->AutoReconnectEnabled());
    ui::RectTransform* knob = Find("Connectivity Toggles/ToggleRow Auto-Reconnect/Toggle Switch/Toggle Knob");
    EXPECT_EQ(knob->anchoredPosition.x, 2);
    Click("Connectivity Toggles/ToggleRow Auto-Reconnect");
    EXPECT_TRUE(preferences->AutoReconnectEnabled());
    // Found afresh after the second click instead of reusing the pointer taken before it.
    EXPECT_EQ(Find("Connectivity Toggles/ToggleRow Auto-Reconnect/Toggle Switch/Toggle Knob")->anchoredPosition.x, 20);
}

}  // namespace
}  // namespace virel::desktop::testing
