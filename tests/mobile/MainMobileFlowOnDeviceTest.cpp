// The phone flow over the real link: the simulated BLE plug-in and device, the request queue and the
// device session, on the virtual clock. The phone has finished onboarding, so the flow opens the
// scan; the test taps the first device found (the rows belong to the pairing pages).
#include <gtest/gtest.h>

#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "link/protocol/MessageTypes.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Scene.h"
#include "platform/storage/KeyValueStore.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/status/DeviceStatus.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/mobile/MainMobileTestScene.h"
#include "platform/ui/text/RichText.h"
#include "views/widgets/MobileDetectedDeviceRowView.h"

namespace virel::mobile {
namespace {

using engine::GameObject;
using session::AppLoadingBlocker;
using session::DeviceStatus;

// Runs the real flow controller against the simulated radio and device, so a tap on a row goes
// through the request queue and the session before a page changes. The helpers leave the flow in
// known states: ConnectFirstFound stops while the session is still loading, ConnectAndOpenHome
// goes on until Home shows.
class MainMobileFlowOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    // The base fixture is told not to make the link, because SetUp makes it itself once the scene
    // has been loaded.
    MainMobileFlowOnDeviceTest() { createLink = false; }

    // The order matters: the preference, the scene, the link, the status model and the blocker are
    // all in place before the flow is attached, since the flow chooses its first page and looks
    // for its partners while it binds.
    void SetUp() override {
        ConnectionTest::SetUp();
        // Without this flag the flow would begin with the onboarding pages, and the Scanning page
        // that ConnectFirstFound expects would not be showing.
        storage::Prefs::SetInt(MainMobileFlowController::MobileOnboardingCompletePrefKey, 1);
        test::LoadScene(buildScene);
        CreateLink();
        status = GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        // Listening starts before the flow is attached, so no completion of a session started by
        // the flow can be lost.
        DeviceStatus::OnInitComplete.Add([this](bool ok) { completions.push_back(ok); });
        blocker = GameObject::Create("Global Loading Blocker")->AddComponent<AppLoadingBlocker>();
        flow = test::AttachFlow();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use flow
        // without a null check of their own.
        ASSERT_TRUE(flow);
    }

    // The scan the flow opened lists the device; a tap on its row connects it.
    void ConnectFirstFound() {
        // Ends in the window between the radio connection and the loaded session. Several tests
        // act inside that window, so the last assertion guards their starting point as well.
        ASSERT_EQ(flow->currentPage(), Page::Scanning);
        ASSERT_TRUE(RunUntil([&] { return !flow->detectedDeviceRows().scanningList().rows.empty(); }));
        TapScanRow(0);
        ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::DeviceSelect; }));
        ASSERT_FALSE(status->initDataLoaded) << "the session is still loading";
    }

    // Raises the click event itself instead of sending a pointer to the button. A test can
    // therefore press a row whose button is not interactable and see whether the flow ignores the
    // pick on its own account.
    void TapScanRow(int index) {
        ASSERT_LT(index, static_cast<int>(flow->detectedDeviceRows().scanningList().rows.size()));
        auto* action = flow->detectedDeviceRows().scanningList().rows[index].action.Get();
        ASSERT_TRUE(action);
        action->onClick.Raise();
    }

    // Allows 30 virtual seconds, because the session has to load over the simulated link before
    // the flow lets Home open.
    void ConnectAndOpenHome() {
        ConnectFirstFound();
        ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Home; }, 30));
    }

    // Gives a readable text when the label was not bound, so a comparison fails with a message
    // instead of dereferencing null.
    std::string BatteryText() const { return flow->batteryLabel ? flow->batteryLabel->text : "<no label>"; }

    // SetUp reads this hook, so a derived fixture has to replace it in its constructor; by the
    // time its own SetUp could run after the base one, the scene would be loaded.
    std::function<void()> buildScene = test::BuildShippedScene;
    // These three point at components that belong to scene objects; the fixture does not delete
    // them.
    DeviceStatus* status = nullptr;
    AppLoadingBlocker* blocker = nullptr;
    MainMobileFlowController* flow = nullptr;
    // Gets one entry for each finished initialization, true for success. Empty therefore means
    // that the session is still loading or never ended.
    std::vector<bool> completions;
};

// Home's device labels and scroll padding on a bare scene of known parts: two device labels, a card
// padded 40 below and an 80-high bottom bar.
class MainMobileFlowOnBareSceneTest : public MainMobileFlowOnDeviceTest {
protected:
    MainMobileFlowOnBareSceneTest() {
        buildScene = [] { test::BuildBareScene({.withDeviceLists = true, .withDeviceOverlay = true, .withHomeScroll = true}); };
    }
};

TEST_F(MainMobileFlowOnDeviceTest, HomeAskedWhileTheSessionLoadsWaitsOnDeviceSelectUntilInitCompletes) {
    ConnectFirstFound();
    // Even a forced switch to Home is refused here. The flow stays where it is and remembers the
    // wish, which openHomeAfterBleDeviceReadiness reports.
    flow->SetPage(Page::Home, true);
    EXPECT_EQ(flow->currentPage(), Page::DeviceSelect);
    EXPECT_TRUE(flow->deviceScan().openHomeAfterBleDeviceReadiness());
    EXPECT_EQ(log->CountContaining("Blocked Home navigation because the active device session is not initialized."), 1u);
    // The predicate looks at the page at each check while no completion has arrived, so a short
    // visit to another page is caught even if the flow comes back to DeviceSelect.
    bool leftEarly = false;
    ASSERT_TRUE(RunUntil(
        [&] {
            if (completions.empty() && flow->currentPage() != Page::DeviceSelect) leftEarly = true;
            return !completions.empty();
        },
        30));
    EXPECT_FALSE(leftEarly) << "DeviceSelect holds until the session has loaded";
    // Compares the whole list: a second completion or a failed one would break the equality just
    // as a missing one would.
    ASSERT_EQ(completions, std::vector<bool>{true});
    // Home once the 0.85 s success hold has also passed.
    EXPECT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Home; }, 1));
    // Find does not return hidden objects, so this also shows that the Home root is active, while
    // DeviceSelect must have been switched off.
    EXPECT_TRUE(GameObject::Find("Canvas/Mobile Screen Home Screen - with"));
    EXPECT_FALSE(flow->PageObject(Page::DeviceSelect)->activeSelf());
}

TEST_F(MainMobileFlowOnDeviceTest, TheBatteryLabelShowsTheSessionLevel) {
    EXPECT_EQ(BatteryText(), "--%") << "no device yet";
    ConnectAndOpenHome();
    EXPECT_TRUE(RunUntil([&] { return BatteryText() == "80%"; }, 2)) << BatteryText();
    // Halves round to the even percentage.
    const struct {
        float level;
        const char* text;
    } cases[] = {{0.125f, "12%"}, {0.375f, "38%"}, {1.0f, "100%"}};
    // No frame runs between the setter and the check, so the label has to follow the level at
    // once. 0.125 gives 12.5 and becomes 12, 0.375 gives 37.5 and becomes 38; both levels are
    // exact in binary, which makes them true ties.
    for (const auto& c : cases) {
        status->SetBatteryLevel01(c.level);
        EXPECT_EQ(BatteryText(), c.text) << c.level;
    }
}

TEST_F(MainMobileFlowOnDeviceTest, TheReadinessBlockerCoversTheShellOnlyUntilTheSessionLoads) {
    ConnectFirstFound();
    // Unlike Home, the Scent Lab route opens while the session loads. The page shows immediately,
    // but the blocker lies over it, held under the readiness token until initialization completes.
    ASSERT_TRUE(flow->TryOpenMobileNotificationRoute("scent_lab"));
    EXPECT_EQ(flow->currentPage(), Page::ScentLab);
    EXPECT_TRUE(blocker->IsHeld(MainMobileFlowController::MobileHomeReadinessBlockerToken));
    EXPECT_EQ(blocker->Text(), "Loading cassette data…");
    ASSERT_TRUE(RunUntil([&] { return !completions.empty(); }, 30));
    EXPECT_FALSE(blocker->IsHeld(MainMobileFlowController::MobileHomeReadinessBlockerToken));
    EXPECT_EQ(log->CountContaining("Released mobile home readiness blocker. reason=device_init_complete"), 1u);
    // Leaves time for periodic refreshes, any of which could take the token again if the loaded
    // state were not looked at.
    Run(1.5);
    EXPECT_FALSE(blocker->IsHeld(MainMobileFlowController::MobileHomeReadinessBlockerToken))
        << "a loaded session does not block again on a later refresh";
}

TEST_F(MainMobileFlowOnDeviceTest, TheScentLabTabWakesTheDeviceFirstThenOpensTheScentLab) {
    ConnectAndOpenHome();
    Run(1);
    // Clears what the device received while connecting, so the first recorded type further down is
    // the first message sent after this point.
    device->ClearRecords();
    // A request already waiting in the queue goes after the liveness probe.
    Kyt::MessageQueueManager::Add(
        Kyt::KytMessage::CreateMessage(Kyt::API::ToInt(Kyt::API::MessageTypes::DEVICE_BATTERY_LEVEL_REQUEST), -1),
        static_cast<std::uint8_t>(Kyt::API::ToInt(Kyt::API::MessageTypes::DEVICE_BATTERY_LEVEL_RESPONSE)));
    // The battery request was queued before this click and no frame has run since, so it is still
    // waiting. If the device receives the state request first, the probe really went ahead of the
    // queue.
    flow->homeScentLabBtn->onClick.Raise();
    EXPECT_EQ(flow->currentPage(), Page::Home);
    EXPECT_TRUE(blocker->IsHeld(MainMobileFlowController::MobileDeviceLivenessBlockerToken));
    EXPECT_EQ(blocker->Text(), "Waking Virel…");
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::ScentLab; }, 5));
    EXPECT_FALSE(blocker->IsHeld(MainMobileFlowController::MobileDeviceLivenessBlockerToken));
    const auto received = device->ReceivedTypes();
    ASSERT_FALSE(received.empty());
    EXPECT_EQ(received.front(), Kyt::API::ToInt(Kyt::API::MessageTypes::DEVICE_STATE_REQUEST));
    EXPECT_TRUE(GameObject::Find("Canvas/Mobile Screen Scent Lab - 022720"));
}


TEST_F(MainMobileFlowOnDeviceTest, ARowTapConnectsAndDeviceSelectHoldsUntilTheSessionAndTheHoldAreDone) {
    // A reference to the flow's own rows, so later reads see the lists as they are rebuilt during
    // the scan and the connect.
    const auto& rows = flow->detectedDeviceRows();
    // The second device joins before the scan is started again, so both rows come from one scan
    // and the first device keeps index 0.
    radio->AddDevice(Described("Virel-0002", "CC:00:00:00:00:02"));
    flow->EnterScanningFlow(Page::PairingStart, true, false);
    ASSERT_TRUE(RunUntil([&] { return rows.scanningList().rows.size() == 2; }));
    EXPECT_EQ(rows.scanningList().rows[0].name->text, "Virel-7F3A");
    TapScanRow(0);
    EXPECT_TRUE(flow->deviceScan().connectingSelected());
    EXPECT_FALSE(flow->deviceScan().scanning()) << "the tap stops the scan";
    EXPECT_TRUE(link->IsConnectingInProgress());
    // Accepts either sign of progress, the view's spinning state or its active spinner object.
    EXPECT_TRUE(rows.scanningList().rows[0].view->IsSpinning() ||
                rows.scanningList().rows[0].view->Spinner()->activeSelf());
    EXPECT_FALSE(rows.scanningList().rows[1].action->interactable()) << "no second pick while connecting";
    TapScanRow(1);
    EXPECT_EQ(flow->deviceScan().selectedDeviceIndex(), 0) << "a second tap while connecting is ignored";
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::DeviceSelect; }));
    const double shown = Now();
    // DeviceSelect lists the picked device alone, although the scan had found two.
    ASSERT_EQ(rows.selectList().rows.size(), 1u);
    EXPECT_EQ(rows.selectList().rows[0].name->text, "Virel-7F3A");
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() != Page::DeviceSelect; }, 30));
    // The hold counts from the moment DeviceSelect appears, so it is a lower limit even when the
    // session loads sooner. The small tolerance absorbs rounding in the summed clock.
    EXPECT_GE(Now() - shown, 0.85 - 1e-6);
    EXPECT_EQ(flow->currentPage(), Page::Home) << "onboarding was completed on this phone";
    EXPECT_TRUE(status->initDataLoaded);
}

TEST_F(MainMobileFlowOnDeviceTest, SwitchingDevicesDisconnectsFirstAndConnectsAfterTheSettle) {
    radio->AddDevice(Described("Virel-0002", "CC:00:00:00:00:02"));
    ConnectAndOpenHome();
    // The add-device scan from Home hides the connected device.
    flow->EnterScanningFlow(Page::Home, true, false);
    ASSERT_TRUE(RunUntil([&] { return !flow->detectedDeviceRows().scanningList().rows.empty(); }));
    Run(1);
    ASSERT_EQ(flow->detectedDeviceRows().scanningList().rows.size(), 1u);
    EXPECT_EQ(flow->detectedDeviceRows().scanningList().rows[0].name->text, "Virel-0002");
    // Forgets the events of the first connection, so the disconnect waited for below belongs to
    // this switch.
    events.clear();
    TapScanRow(0);
    EXPECT_TRUE(flow->deviceScan().switchingMobileDeviceBeforeConnect());
    ASSERT_TRUE(RunUntil([&] { return HasEvent("disconnected"); }));
    const double dropped = Now();
    EXPECT_EQ(flow->currentPage(), Page::Scanning) << "the old device's drop keeps the scan page";
    // Either state counts as the new attempt, since a quick connect could already be finished when
    // the predicate looks.
    ASSERT_TRUE(RunUntil([&] { return link->IsConnectingInProgress() || link->isConnected; }, 2));
    // At least a quarter of a second must lie between the old device's drop and the start of the
    // new attempt.
    EXPECT_GE(Now() - dropped, 0.25 - 1e-6);
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::Home; }, 30));
    EXPECT_EQ(link->GetActiveDeviceId(), "CC:00:00:00:00:02");
}

// The ways a connect can go wrong: the attempt never ends, the link drops while the flow waits for
// the session, or the device connects and then answers nothing.
enum class ConnectFault { ConnectNeverCompletes, DropDuringGate, Silent };
// One fault with the reason the flow must report and the longest virtual time it may take. A null
// disconnectReason leaves out the check of the link's log.
struct ConnectFailureCase {
    ConnectFault fault;
    const char* reason;
    double within;
    const char* disconnectReason = nullptr;  // what the link was told when it dropped the device
};

class ConnectFailureTest : public MainMobileFlowOnDeviceTest,
                           public ::testing::WithParamInterface<ConnectFailureCase> {};

TEST_P(ConnectFailureTest, ReachesPairingFailedWithItsReason) {
    const auto& c = GetParam();
    ASSERT_TRUE(RunUntil([&] { return !flow->detectedDeviceRows().scanningList().rows.empty(); }));
    if (c.fault == ConnectFault::ConnectNeverCompletes) device->SetConnectNeverCompletes(true);
    // The drop case is silent too; otherwise the session might finish loading before the link is
    // cut, and there would be no wait to interrupt.
    if (c.fault != ConnectFault::ConnectNeverCompletes) device->SetSilent(true);
    const double tapped = Now();
    TapScanRow(0);
    if (c.fault == ConnectFault::DropDuringGate) {
        // Cutting the link before the gate is waiting would test a failed connect instead of a
        // failed initialization.
        ASSERT_TRUE(RunUntil([&] { return flow->deviceScan().waitingForBleDeviceReadiness(); }));
        device->DropLink();
    }
    std::string reason;
    ASSERT_TRUE(RunUntil(
        [&] {
            // Keeps the reason from the moment PairingFailed is up. An empty reason does not end
            // the wait, so the page alone is not enough to pass.
            if (flow->currentPage() == Page::PairingFailed) reason = flow->deviceScan().bleConnectionFailureReason();
            return !reason.empty();
        },
        c.within));
    EXPECT_EQ(reason, c.reason);
    if (c.disconnectReason) {
        EXPECT_EQ(log->CountContaining(std::string("Disconnect requested. reason=") + c.disconnectReason), 1u);
    }
    if (c.fault == ConnectFault::ConnectNeverCompletes) {
        // Together with the 9 s limit in the table this places the time-out between 8 and 9 s
        // after the tap.
        EXPECT_GE(Now() - tapped, 8 - 1e-6) << "the link's own attempt time-out";
    }
}

INSTANTIATE_TEST_SUITE_P(Faults, ConnectFailureTest,
                         ::testing::Values(ConnectFailureCase{ConnectFault::ConnectNeverCompletes, "ConnectAttemptTimeout", 9},
                                           ConnectFailureCase{ConnectFault::DropDuringGate,
                                                              "DisconnectedDuringProtocolInitialization", 5},
                                           // The session's failure reaches the flow as the drop it causes: the supervisor disconnects
                                           // the device on the failed start before the flow hears of it.
                                           ConnectFailureCase{ConnectFault::Silent, "DisconnectedDuringProtocolInitialization",
                                                              60, "ProtocolInitializationFailed"}));

TEST_F(MainMobileFlowOnDeviceTest, TheFailsafeActsWhereTheLinkReportsNothing) {
    ASSERT_TRUE(RunUntil([&] { return !flow->detectedDeviceRows().scanningList().rows.empty(); }));
    // The device vanishes between the scan and the tap: the link is given a reference it never
    // answers for; without a report of its own, the flow's 9 s fail-safe ends the attempt.
    device->SetConnectNeverCompletes(true);
    const double tapped = Now();
    TapScanRow(0);
    // With the attempt dropped, the link's own 8 s time-out no longer reports, which leaves the
    // flow's later limit to act.
    link->CancelGlobalAutoConnect();  // the link gives the attempt up without reporting it
    ASSERT_TRUE(RunUntil([&] { return flow->currentPage() == Page::PairingFailed; }, 10));
    EXPECT_EQ(flow->deviceScan().bleConnectionFailureReason(), "ForegroundConnectFailsafeTimeout");
    EXPECT_GE(Now() - tapped, 9 - 1e-6);
}

// The link as the status model sees it, reporting no connection, so the model refuses to start.
class UnconnectedStatusLink final : public session::DeviceStatusLink {
public:
    bool IsConnected() const override { return false; }
    std::uint32_t ConnectionSessionId() const override { return 0; }
    std::string GetActiveDeviceId() const override { return {}; }
    DeviceState GetDeviceState() const override { return DeviceState::NO_STATE; }
    bool IsBleConnected() const override { return false; }
    bool IsConnectedDeviceModelReadPending() const override { return false; }
    std::string ConnectedDeviceModel() const override { return {}; }
    int ActiveScentChannelCount() const override { return 0; }
    bool HasBatteryPercent() const override { return false; }
    int LastBatteryPercent() const override { return -1; }
    std::uint8_t GetDeviceSetStateValue(DeviceState) const override { return 0; }
    void SendData(int, int, std::span<const std::uint8_t>) override {}
    void SendData(int, int, std::string_view) override {}
    engine::ListenerList<int>& BatteryPercentChanged() override { return battery; }
    // Backs BatteryPercentChanged, which hands out a reference and so needs a list that lives as
    // long as the object.
    engine::ListenerList<int> battery;
};

TEST_F(MainMobileFlowOnDeviceTest, TheGateRetriesARefusedSessionStartOnTheNextRefresh) {
    ConnectAndOpenHome();
    UnconnectedStatusLink refusing;
    // The refusing link is in place for this one call. It lives on the test's stack, so it is
    // uninstalled before any frame can run.
    session::DeviceStatusLink::Install(&refusing);
    flow->BeginConnectedDeviceReadinessGate(false);
    session::DeviceStatusLink::Uninstall(&refusing);
    EXPECT_EQ(log->CountContaining("Connected device session was not ready to start DeviceStatus initialization."), 1u);
    EXPECT_TRUE(flow->deviceScan().waitingForBleDeviceReadiness());
    // The refused start is not recorded as requested; that is what lets the next refresh ask again
    // while the gate goes on waiting.
    EXPECT_FALSE(flow->deviceScan().requestedInit());
    // The model installs the live link again on its next frame; the periodic refresh asks again.
    ASSERT_TRUE(RunUntil([&] { return !flow->deviceScan().waitingForBleDeviceReadiness(); }, 2));
    EXPECT_EQ(flow->currentPage(), Page::Home);
}

TEST_F(MainMobileFlowOnDeviceTest, TheReadinessBlockerGivesUpAfterFortyFiveSeconds) {
    ConnectFirstFound();
    // The session model stops where it stands, so the session never loads.
    status->gameObject().SetActive(false);
    ASSERT_TRUE(flow->TryOpenMobileNotificationRoute("scent_lab"));
    ASSERT_TRUE(blocker->IsHeld(MainMobileFlowController::MobileHomeReadinessBlockerToken));
    const double shown = Now();
    bool released = RunUntil(
        [&] { return !blocker->IsHeld(MainMobileFlowController::MobileHomeReadinessBlockerToken); }, 50);
    ASSERT_TRUE(released);
    EXPECT_TRUE(completions.empty()) << "released by its time-out, not by the session";
    // The tolerance covers the step on which the time-out is noticed.
    EXPECT_NEAR(Now() - shown, 45, 0.05);
}

TEST_F(MainMobileFlowOnDeviceTest, TheOverlayAddButtonOpensAnAddDeviceScanThatOutlivesTheLinkDropping) {
    ConnectAndOpenHome();
    ASSERT_TRUE(flow->deviceOverlay() && flow->overlayAddBtn());
    flow->HandleDeviceSelectorPressed();
    ASSERT_TRUE(flow->deviceOverlay()->activeSelf());
    flow->overlayAddBtn()->onClick.Raise();
    EXPECT_FALSE(flow->deviceOverlay()->activeSelf());
    ASSERT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_EQ(flow->deviceScan().scanningBackTarget(), Page::Home);
    EXPECT_TRUE(flow->deviceScan().homeAddDeviceScanStartedConnected()) << "a device was linked when Add was pressed";
    EXPECT_FALSE(flow->deviceScan().reconnectScanUsesSavedPreferences());
    EXPECT_TRUE(flow->deviceScan().scanning());
    // Two seconds of scanning give the linked device time to be reported, so an empty list means
    // that it was filtered out.
    Run(2);
    EXPECT_TRUE(flow->detectedDeviceRows().scanningList().rows.empty()) << "the linked device is not offered again";
    // The linked device going away keeps the user on this scan, which starts again and now lists it.
    device->DropLink();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }, 5));
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
    EXPECT_FALSE(flow->deviceScan().homeAddDeviceScanStartedConnected());
    EXPECT_TRUE(RunUntil([&] { return !flow->detectedDeviceRows().scanningList().rows.empty(); }, 10));
    EXPECT_EQ(flow->currentPage(), Page::Scanning);
}

TEST_F(MainMobileFlowOnBareSceneTest, HomesDeviceLabelsNameTheDeviceAndFallBackPastUnusableNames) {
    ConnectAndOpenHome();
    ASSERT_EQ(flow->connectedLabels.size(), 2u);
    const auto& scan = flow->deviceScan();
    // The advertised name is what the labels fall back to, so it is read from the scan instead of
    // being written into the table.
    const std::string advertised = scan.discoveredDevices().at(scan.selectedDeviceIndex())->deviceName;
    const struct {
        const char* reported;
        std::string shown;
    } cases[] = {
        {"Nova", "Nova"},
        {"  ", advertised},
        {"error", advertised},
        {"<b>Nova</b>", ui::EscapeRichText("<b>Nova</b>")},
    };
    for (const auto& c : cases) {
        // The name is set directly on the model without a notification, so the labels change
        // through RefreshUi.
        status->deviceName = c.reported;
        flow->RefreshUi();
        for (auto& label : flow->connectedLabels) {
            EXPECT_EQ(label->text, c.shown) << "reported '" << c.reported << "'";
            EXPECT_EQ(label->alignment, ui::TextAlignment::Left);
        }
    }
}

// The bottom padding is the larger of the designed 40 and the bar height plus 6. A bar of 80 gives
// 86; a bar of 10 gives 16, so 40 stays.
TEST_F(MainMobileFlowOnBareSceneTest, HomesScrollContentClearsTheBottomBarAndIsMendedWhenItGoesStale) {
    ConnectAndOpenHome();
    ASSERT_TRUE(flow->homeScrollContentRootRect && flow->bottomNavigationRect);
    auto* group = flow->homeScrollContentRootRect->gameObject().GetComponent<ui::VerticalLayoutGroup>();
    EXPECT_EQ(flow->baseHomeContentBottomPadding(), 40);
    EXPECT_EQ(group->padding.bottom, 86) << "the 80-high bar plus the 6-unit gap";
    auto* viewport = flow->homeContentScrollRect->viewport.Get();
    // The content must fill the viewport to within half a unit.
    EXPECT_GE(flow->homeScrollContentRootRect->rect().height, viewport->rect().height - 0.5f);
    // Something else undid the padding: the next refresh mends it.
    group->padding.bottom = 0;
    flow->RefreshUi();
    EXPECT_EQ(group->padding.bottom, 86);
    // A lower bar never takes the padding below the designed one.
    flow->bottomNavigationRect->sizeDelta = {375, 10};
    flow->RefreshUi();
    EXPECT_EQ(group->padding.bottom, 40);
}

}  // namespace
}  // namespace virel::mobile
