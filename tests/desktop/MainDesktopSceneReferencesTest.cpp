// The shipped MainDesktop scene bound as the app binds it: every object, button, text and bar that
// the setup flow, its firmware installer, the home screen and its tabs look up is found, and the
// scene carries the image installer the firmware step hands a release to.
#include <gtest/gtest.h>

#include "desktop/home/DesktopHomeScreenController.h"
#include "desktop/home/DesktopMainMenuTabsController.h"
#include "desktop/setup/OnboardingDfuController.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "platform/engine/Log.h"
#include "platform/ui/text/Label.h"
#include "tests/desktop/DesktopSetupFixture.h"

namespace virel::desktop::testing {
namespace {

// Opens the scene once per test and inspects what was bound, without walking through the pages.
// The first test reads the references held by each page group, then the installer, and finally
// switches Home on to reach its tabs and lists. The second gathers the scene's labels and rejects
// text used as an icon. Most checks are EXPECTs, so one run reports several losses together;
// ASSERT guards pointers and references that later lines depend on.
class MainDesktopSceneReferencesTest : public DesktopSetupTest {};

// Works for a reference to any type, since it only tests whether the reference is set. The name is
// printed on failure because the line reported is the one inside this helper, the same for every
// caller.
template <class T>
void ExpectFound(const engine::Ref<T>& ref, const char* name) {
    EXPECT_TRUE(ref) << name;
}

// The field is used twice, as a member and as text: EXPECT_FOUND(screen, connectButton) becomes
// ExpectFound((screen)->connectButton, "connectButton"). The owner must therefore be something
// that takes ->, which is why the tests take the address of each References object.
#define EXPECT_FOUND(owner, field) ExpectFound((owner)->field, #field)

// No page is navigated to before the setup references are read, so those of late pages, such as
// firmware and calibration, must already be bound once the scene has opened and stepped.
TEST_F(MainDesktopSceneReferencesTest, EveryReferenceTheFlowsLookUpIsFound) {
    // Created before OpenScene so that messages logged while the scene binds are captured. Inside
    // this test the name hides the fixture's own log.
    engine::ScopedLogCapture log;
    OpenScene();
    Step();

    // These are fragments searched for anywhere in the captured log, so an unrelated message
    // containing "not found" during opening also fails the test. This catches lookups that log a
    // loss but are not listed below.
    for (const char* lost : {"[MainDesktop] Missing", "[DesktopHomeScene] Missing", "Could not find", "not found"})
        EXPECT_FALSE(log->Contains(lost)) << lost;

    // The setup screen, page by page.
    const DesktopSetupScreenParts::References* screen = &flow->ScreenParts();
    EXPECT_FOUND(screen, containerPrimary);
    EXPECT_FOUND(screen, actionsSecondary);
    EXPECT_FOUND(screen, actionsPrimaryInput);
    EXPECT_FOUND(screen, actionsPrimaryButtons2);
    EXPECT_FOUND(screen, rightActionsPrimary);
    EXPECT_FOUND(screen, rightContentBody);
    EXPECT_FOUND(screen, rightContentSecondary);
    EXPECT_FOUND(screen, contentVirelConnected);
    EXPECT_FOUND(screen, nextScreenRoot);
    EXPECT_FOUND(screen, homeScreenRoot);
    EXPECT_FOUND(screen, overlayBackdrop);
    EXPECT_FOUND(screen, containerPrimary);
    EXPECT_FOUND(screen, onboardingProgressSlider);
    EXPECT_FOUND(screen, connectButton);
    EXPECT_FOUND(screen, onwardButton);
    EXPECT_FOUND(screen, finalCalibrateButton);
    EXPECT_FOUND(screen, finalSkipButton);
    EXPECT_FOUND(screen, assemblyGuideButton);
    EXPECT_FOUND(screen, mainTitleText);
    EXPECT_FOUND(screen, mainDescriptionText);
    EXPECT_FOUND(screen, assemblyGuideLinkText);
    EXPECT_FOUND(screen, contentPrimaryRect);
    EXPECT_FOUND(screen, contentSecondaryRect);
    EXPECT_FOUND(screen, mainTextsGroupRect);
    // Reached through a method of the flow instead of a field of the screen's references, so its
    // name is passed by hand.
    ExpectFound(flow->deviceNameInput(), "deviceNameInput");
    // The Connecting card and the Bluetooth prompt.
    const DesktopConnectingPages::References* connecting = &flow->ConnectingPages().Refs();
    EXPECT_FOUND(connecting, connectingCard);
    EXPECT_FOUND(connecting, modalBluetooth);
    EXPECT_FOUND(connecting, retryButton);
    EXPECT_FOUND(connecting, cancelButton);
    EXPECT_FOUND(connecting, turnBluetoothOnButton);
    EXPECT_FOUND(connecting, turnBluetoothOffButton);
    EXPECT_FOUND(connecting, connectingStatusTitleText);
    EXPECT_FOUND(connecting, connectingStatusDescriptionText);
    // The notification permission's page buttons and prompt.
    const DesktopNotificationPermission::References* permission = &flow->NotificationPermission().Refs();
    EXPECT_FOUND(permission, grantPermissionsButton);
    EXPECT_FOUND(permission, skipPermissionsButton);
    EXPECT_FOUND(permission, modalNotifications);
    EXPECT_FOUND(permission, notificationsAllowButton);
    EXPECT_FOUND(permission, notificationsDontAllowButton);
    // The firmware pages.
    const DesktopSetupFirmwarePages::References* firmware = &flow->FirmwarePages().Refs();
    EXPECT_FOUND(firmware, actionsPrimaryConnect);
    EXPECT_FOUND(firmware, contentPrimaryDfuCheck);
    EXPECT_FOUND(firmware, contentFirmwareUpdateAvailableSerial);
    EXPECT_FOUND(firmware, contentFirmwareUpdateAvailable);
    EXPECT_FOUND(firmware, contentFirmwareDownloading);
    EXPECT_FOUND(firmware, contentFirmwareUpdating);
    EXPECT_FOUND(firmware, contentFirmwareUpdateFailed);
    EXPECT_FOUND(firmware, contentFirmwareUpdateComplete);
    EXPECT_FOUND(firmware, contentFirmwareRestarting);
    EXPECT_FOUND(firmware, firmwareRestartProgressBar);
    EXPECT_FOUND(firmware, noNetworkRetryButton);
    EXPECT_FOUND(firmware, noNetworkSkipButton);
    EXPECT_FOUND(firmware, noNetworkContactSupportButton);
    EXPECT_FOUND(firmware, dfuCancelButton);
    EXPECT_FOUND(firmware, updateAvailableMaybeLaterButton);
    EXPECT_FOUND(firmware, updateAvailableUpdateButton);
    EXPECT_FOUND(firmware, updateAvailableSerialMaybeLaterButton);
    EXPECT_FOUND(firmware, updateFailedMaybeLaterButton);
    EXPECT_FOUND(firmware, updateFailedRetryButton);
    EXPECT_FOUND(firmware, proceedDfuButton);
    // The calibration pages.
    const DesktopCalibrationPages::References* calibration = &flow->CalibrationPages().Refs();
    EXPECT_FOUND(calibration, positioningRoot);
    EXPECT_FOUND(calibration, intensityRoot);
    EXPECT_FOUND(calibration, flowerPlayButton);
    EXPECT_FOUND(calibration, positioningProceedButton);
    EXPECT_FOUND(calibration, positioningExitButton);
    EXPECT_FOUND(calibration, intensityProceedButton);
    EXPECT_FOUND(calibration, intensityExitButton);
    EXPECT_FOUND(calibration, assemblyGuideLinkButton);

    // The firmware installer: both pages' bars, and the image installer itself.
    OnboardingDfuController* installer = flow->onboardingDfuController.Get();
    // Fatal, because the next two checks dereference the installer.
    ASSERT_NE(installer, nullptr);
    EXPECT_FOUND(installer, downloadProgressSlider);
    EXPECT_FOUND(installer, updateProgressSlider);
    // Only its presence matters here; nothing below uses the pointer, so a plain EXPECT is enough.
    EXPECT_NE(engine::FindObjectOfType<firmware::MCUBootDFU>(true), nullptr);

    // Home and its tabs, which bind when Home first shows.
    ASSERT_TRUE(flow->ScreenParts().homeScreenRoot);
    // Home has to be active and stepped before the tabs' fields are read, or they would still be
    // unbound.
    flow->ScreenParts().homeScreenRoot->SetActive(true);
    Step();
    auto* tabs = engine::FindObjectOfType<DesktopMainMenuTabsController>(true);
    ASSERT_NE(tabs, nullptr);
    EXPECT_FOUND(tabs, myDeviceButton);
    EXPECT_FOUND(tabs, scentLabButton);
    EXPECT_FOUND(tabs, browseGamesButton);
    EXPECT_FOUND(tabs, preferencesButton);
    EXPECT_FOUND(tabs, homeScreenMenuRoot);
    EXPECT_FOUND(tabs, scentLabScreenCardsRoot);
    auto* home = engine::FindObjectOfType<DesktopHomeScreenController>(true);
    ASSERT_NE(home, nullptr);
    // These are lists, so the test asks for at least one entry in each and does not fix how many
    // the scene has.
    EXPECT_FALSE(home->DeviceDisplays().DeviceNameLabels().empty());
    EXPECT_FALSE(home->DeviceDisplays().BatteryLabels().empty());
    EXPECT_FALSE(home->DeviceDisplays().StatusLabels().empty());
    EXPECT_FALSE(home->Modals().CassetteDetailButtons().empty());
}

// Icons are drawn: no label of setup, calibration or Home is a lone glyph or a typed arrow.
TEST_F(MainDesktopSceneReferencesTest, NoTextStandsInForAnIcon) {
    OpenScene();
    // Home is switched on so that the labels it binds on first showing are part of the search.
    flow->ScreenParts().homeScreenRoot->SetActive(true);
    Step();
    ASSERT_TRUE(Guide().assemblyPaginationForwardButton);  // the guide's own controls are built too
    const auto glyph = [](const std::string& text) {
        // Compared with the whole text, so a label reading just "i" is caught while a word
        // containing that letter passes.
        for (const char* alone : {"<", ">", "i", "\u25B6", "\u203A", "\u2039"})
            if (text == alone) return true;
        // Catches an arrow typed beside words, with its space: "Next >" and "< Back" are flagged,
        // "Next>" is not. Empty text matches neither rule.
        return text.ends_with(" >") || text.starts_with("< ");
    };
    // Each offending label is reported with its object's name and its text in quotes, and the loop
    // goes on to the rest.
    for (const ui::Label* label : engine::FindObjectsOfType<ui::Label>(true))
        EXPECT_FALSE(glyph(label->text)) << label->gameObject().name() << ": '" << label->text << "'";
}

}  // namespace
}  // namespace virel::desktop::testing
