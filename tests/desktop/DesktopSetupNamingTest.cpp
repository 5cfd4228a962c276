// After the pick: the name page on the simulated device, the permission page, and a second run that
// reconnects the saved device and opens Home only once the device is initialised.
#include <gtest/gtest.h>

#include "notifications/NotificationsManager.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/desktop/DesktopSetupFixture.h"

namespace virel::desktop::testing {
namespace {

using services::testing::Sent;

Kyt::Bytes Ascii(const std::string& text) { return Kyt::Bytes(text.begin(), text.end()); }

TEST_F(DesktopSetupTest, TheNameFieldWaitsLockedShowsTheHintAtEightSecondsAndWarnsAtTwentyFive) {
    OpenScene();
    device->SetSilent(true);  // no name ever comes back
    PairFirstRow();
    ui::InputField* input = flow->deviceNameInput().Get();
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(Placeholder(), "Fetching...");
    EXPECT_EQ(input->text(), "");
    EXPECT_FALSE(input->interactable());
    EXPECT_FALSE(flow->ScreenParts().onwardButton->interactable());
    Run(8.1);
    EXPECT_EQ(Placeholder(), "Keep Virel nearby");
    EXPECT_FALSE(Logged("Timed out fetching device name"));
    Run(17);
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Timed out fetching device name for desktop onboarding; leaving "
                       "nearby hint until device name arrives."));
    EXPECT_TRUE(input->interactable());
    EXPECT_EQ(input->text(), "");
    // Onwards with the hint: nothing is renamed.
    device->ClearRecords();
    flow->HandleOnwardClicked();
    Run(1);
    EXPECT_EQ(flow->currentPageState, State::Permissions);
    EXPECT_TRUE(NameWrites().empty());
}

class DesktopNamingTest : public DesktopSetupTest {
protected:
    // On Personalize with the device's name filled in.
    void NamedOnPersonalize() {
        OpenScene();
        PairFirstRow();
        ASSERT_TRUE(RunUntil([&] { return !flow->deviceNameFetching; }, 10));
        ASSERT_EQ(flow->deviceNameInput()->text(), "Virel-");
        Run(1);
        device->ClearRecords();
        flow->skipFirmwareCheck = true;  // the firmware step has tests of its own
    }
};

// Onwards after the user typed this (null: the field untouched); the name frames the device got.
TEST_F(DesktopNamingTest, OnwardsWithAnUntouchedFieldRenamesNothing) {
    NamedOnPersonalize();
    flow->HandleOnwardClicked();
    Run(1);
    EXPECT_EQ(flow->currentPageState, State::Permissions);
    EXPECT_TRUE(NameWrites().empty());
}

TEST_F(DesktopNamingTest, OnwardsWritesATypedNameOnceAndNothingForTheShownNameTypedAgain) {
    NamedOnPersonalize();
    flow->deviceNameInput()->SetText("Virel-");
    flow->HandleOnwardClicked();
    Run(1);
    EXPECT_TRUE(NameWrites().empty());

    flow->SetPageState(State::Personalize, true);
    flow->deviceNameInput()->SetText("Desk01");
    flow->HandleOnwardClicked();
    Run(1);
    EXPECT_EQ(NameWrites(), (std::vector<Kyt::Bytes>{Ascii("Desk01")}));
    EXPECT_EQ(status->deviceName, "Desk01");
}

TEST_F(DesktopNamingTest, PermissionOutcomesAreRecordedAndTheFlowGoesOnToTheNextScreen) {
    NamedOnPersonalize();
    flow->HandleOnwardClicked();
    ASSERT_EQ(flow->currentPageState, State::Permissions);
    EXPECT_EQ(flow->ScreenParts().mainTitleText->text, "Let us notify you");
    // Not granted yet: the modal asks; the OS (this test's phone) says no.
    flow->HandleGrantPermissionsClicked();
    EXPECT_EQ(flow->currentModalState, Flow::DesktopSetupModal::NotificationsPrompt);
    EXPECT_TRUE(flow->NotificationPermission().Refs().modalNotifications->activeSelf());
    EXPECT_TRUE(flow->ScreenParts().overlayBackdrop->activeSelf());
    flow->HandleNotificationsAllowed();
    Run(1);
    std::vector<std::string> results;
    for (const auto& p : Sent("vad_onboarding_permission_result"))
        results.push_back(p["result"].get<std::string>() + "/" + p.value("reason", std::string()));
    EXPECT_EQ(results, (std::vector<std::string>{"requested/", "denied/os_denied_or_unavailable"}));
    EXPECT_EQ(flow->currentModalState, Flow::DesktopSetupModal::None);
    // Up to date: the final screen, the setup screen hidden.
    EXPECT_TRUE(flow->ScreenParts().nextScreenRoot->activeSelf());
    EXPECT_FALSE(flow->gameObject().activeSelf());
}

TEST_F(DesktopNamingTest, AStoredGrantGoesStraightOn) {
    NamedOnPersonalize();
    flow->HandleOnwardClicked();
    storage::Prefs::SetInt(notifications::NotificationsManager::NotificationsGrantedKey, 1);
    flow->HandleGrantPermissionsClicked();
    Run(1);
    bool already = false;
    for (const auto& p : Sent("vad_onboarding_permission_result")) already |= p["result"] == "already_granted";
    EXPECT_TRUE(already);
    EXPECT_TRUE(flow->ScreenParts().nextScreenRoot->activeSelf());
}

TEST_F(DesktopSetupTest, ASecondRunReconnectsTheSavedDeviceAndOpensHomeOnlyWhenInitialised) {
    OpenScene();
    PairFirstRow();
    ASSERT_TRUE(RunUntilLoaded());
    Run(2);
    // The app quits: the link goes down and the scene with it.
    link->Disconnect();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }, 5));
    engine::Destroy(&flow->transform().root()->gameObject());
    Step(2);
    completions.clear();
    log->Clear();

    LoadDesktop();
    Step(2);
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Desktop onboarding is complete; opening the connection page."));
    EXPECT_EQ(flow->runtimeMode, Flow::SetupRuntimeMode::ReconnectFallback);
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }, 15));
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Connection page is auto-connecting to the saved BLE device."));
    EXPECT_FALSE(flow->ScreenParts().homeScreenRoot->activeSelf());
    ASSERT_TRUE(RunUntil([&] { return !completions.empty(); }, 30));
    EXPECT_TRUE(completions.front());
    Step(2);
    EXPECT_TRUE(flow->ScreenParts().homeScreenRoot->activeSelf());
    EXPECT_FALSE(flow->gameObject().activeSelf());
}

}  // namespace
}  // namespace virel::desktop::testing
