// The restart verifier on the real link to a simulated device, with a host that records the
// pages and ends it is asked for.
#include <memory>
#include <string>
#include <vector>

#include "firmware/restart/FirmwareRestartVerifier.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::firmware::testing {
namespace {

using Kyt::ConnectionManager;

// Other stands for any page the verifier does not ask about; tests set it to act as a user who has
// left.
enum class HostPage { Other, UpdateComplete, Restarting };

// Serves as both the component and the host the verifier is constructed with. Each end is kept as
// text, such as "verified:1.4", so one comparison of the list checks which end came, its detail
// and that it came once.
class RecordingHost final : public engine::Component, public FirmwareRestartVerifier::Host {
    VIREL_COMPONENT("Test.RecordingRestartHost")
public:
    bool CanStartRestartRoutines() const override { return true; }
    bool IsOnUpdateCompletePage() const override { return page == HostPage::UpdateComplete; }
    bool IsOnRestartingPage() const override { return page == HostPage::Restarting; }
    // Changes what the two page queries answer from then on, as a real page switch would.
    void ShowRestartingPage() override { page = HostPage::Restarting; }
    void StopRestartingProgress() override {}
    // Returns the current values at each call, so a test can change the tuning after SetUp has
    // built the verifier.
    FirmwareRestartTuning RestartTuning() const override { return tuning; }
    std::string RestartSurface() const override { return "test_surface"; }
    std::string SimulationRecordOwner() const override { return "test_simulation"; }
    ConnectionManager* LinkForRestartScan() override { return ConnectionManager::instance(); }
    // Resets and reconnects are steps on the way, so they are counted apart from the ends.
    void ResetDeviceStatusForReconnect() override { ++statusResets; }
    void OnRestartReconnected() override { ++reconnects; }
    void OnRestartNotRequired() override { ends.push_back("not-required"); }
    void OnRestartVerified(const std::string& version, bool) override { ends.push_back("verified:" + version); }
    void OnRestartVersionMismatch(const std::string& reason) override { ends.push_back("mismatch:" + reason); }
    void OnRestartTimedOut() override { ends.push_back("timed-out"); }
    void OnSimulatedRestartComplete() override { ends.push_back("simulated-complete"); }

    HostPage page = HostPage::Other;
    FirmwareRestartTuning tuning;
    std::vector<std::string> ends;
    int statusResets = 0, reconnects = 0;
};

class FirmwareRestartVerifierTest : public Kyt::testing::ConnectionTest {
protected:
    void SetUp() override {
        ConnectionTest::SetUp();
        host = engine::GameObject::Create("Restart host")->AddComponent<RecordingHost>();
        FirmwareRestartOptions options;
        // The tests match whole log lines that start with this prefix, and the timeout's line also
        // contains the return path set below.
        options.logPrefix = "[Test] ";
        options.metadataHoldName = "test_restart_hold";
        options.metadataSource = "test_restart";
        options.timeoutReturnPath = "the test flow";
        verifier = std::make_unique<FirmwareRestartVerifier>(*host, *host, options);
        // The link's events reach the verifier as they reach the apps' flows.
        subscriptions.Add(link->OnBLEConnected.Subscribe([this] { verifier->HandleConnected(); }));
        // The handler's bool result is dropped here; tests that need it call the handler directly.
        subscriptions.Add(link->OnBLEDisconnected.Subscribe([this] { verifier->HandleDisconnected(); }));
        subscriptions.Add(link->OnNewDeviceFound.Subscribe(
            [this](const ConnectionManager::DevicePtr& found) { verifier->HandleDeviceFound(found); }));
    }
    void TearDown() override {
        // Must come before the reset: these callbacks go through the verifier pointer, and a link
        // event raised during the base teardown would otherwise reach a null one.
        subscriptions.Clear();
        // Destroyed while the host it was built on still exists, before the base fixture tears
        // down.
        verifier.reset();
        ConnectionTest::TearDown();
    }

    RecordingHost* host = nullptr;
    std::unique_ptr<FirmwareRestartVerifier> verifier;
    engine::SubscriptionGroup subscriptions;
};

TEST_F(FirmwareRestartVerifierTest, TheDeviceThatComesBackIsMatchedByItsIdElseByItsName) {
    ConnectReady();
    const std::string id = link->GetActiveDeviceId();
    const std::string name = link->GetDeviceName();
    ASSERT_FALSE(id.empty());
    ASSERT_FALSE(name.empty());
    // Called while the device is connected, so its id and name are there to be noted for the
    // matching below.
    verifier->NotifyExpected("1.4");
    ASSERT_TRUE(verifier->state().recovery.IsActive());
    struct Case {
        std::string id, name;
        bool matches;
    };
    // A match on the name is enough when the id differs; the last row fits neither and is refused.
    const std::vector<Case> cases{
        {id, name, true},
        {" " + id + " ", name, true},
        {"AA:BB:CC:DD:EE:FF", name, true},  // a restart can bring the device back under another id
        {"AA:BB:CC:DD:EE:FF", "Someone else", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id + " / " + c.name);
        Kyt::CrossPlatformDevice device;
        device.deviceId = c.id;
        device.deviceName = c.name;
        EXPECT_EQ(verifier->IsExpectedDevice(device), c.matches);
    }
}

TEST_F(FirmwareRestartVerifierTest, TheLinksEventsCountOnlyWhileARestartIsExpectedAndAfterItsDrop) {
    ConnectReady();
    // Without an expectation both handlers return false and leave the event to others.
    EXPECT_FALSE(verifier->HandleConnected());
    EXPECT_FALSE(verifier->HandleDisconnected());

    verifier->NotifyExpected("1.4");
    EXPECT_TRUE(log->Contains("[Test] Firmware reset expected. deviceId='" + link->GetActiveDeviceId()));
    EXPECT_FALSE(verifier->state().disconnectObserved) << "the link is still up";
    // The event is claimed, hence true, but not counted as the reconnect, because no drop has been
    // seen since the restart was expected.
    EXPECT_TRUE(verifier->HandleConnected());
    EXPECT_FALSE(verifier->state().connectionObserved);
    EXPECT_EQ(host->reconnects, 0);
    EXPECT_TRUE(log->Contains("BLE connected event arrived before the expected firmware restart disconnect"));

    // Clears the expectation, the recovery and the noted id together; the reason text ends up in
    // the log line.
    verifier->Stop(true, "test_done");
    EXPECT_FALSE(verifier->expected());
    EXPECT_FALSE(verifier->state().recovery.IsActive());
    EXPECT_TRUE(verifier->state().expectedDeviceId.empty());
    EXPECT_TRUE(log->Contains("[Test] Firmware restart expectation cleared. reason=test_done"));
    EXPECT_FALSE(verifier->HandleConnected());
}

TEST_F(FirmwareRestartVerifierTest, WithoutAnExpectationTheWaitEndsAtOnceAsNotRequired) {
    // The end is reported inside this call, with no frame stepped, and the restarting page is
    // never shown.
    verifier->BeginWait();
    EXPECT_EQ(host->ends, (std::vector<std::string>{"not-required"}));
    EXPECT_EQ(host->page, HostPage::Other);
    EXPECT_FALSE(verifier->waiting());
}

// The completion page advances by itself after its display time, unless it was left meanwhile.
TEST_F(FirmwareRestartVerifierTest, TheCompletionPageAdvancesToTheWaitOnlyWhileItShows) {
    for (const bool leavePage : {false, true}) {
        SCOPED_TRACE(leavePage ? "page left" : "page kept");
        // Both cases share one verifier and host, so the wait begun by the first has to be ended
        // before the second.
        verifier->Stop(true, "next_case");
        host->page = HostPage::UpdateComplete;
        host->tuning.updateCompleteDisplaySeconds = 1;
        verifier->NotifyExpected("1.4");
        verifier->ScheduleAutoAdvance();
        // Half of the 1 s display time, so the page must still be there; the later run brings the
        // total to 1.5 s, past the advance.
        Run(0.5);
        EXPECT_EQ(host->page, HostPage::UpdateComplete);
        // Leaves before the advance is due, so when its time comes it must neither switch the page
        // nor begin the wait.
        if (leavePage) host->page = HostPage::Other;
        Run(1);
        EXPECT_EQ(host->page, leavePage ? HostPage::Other : HostPage::Restarting);
        EXPECT_EQ(verifier->waiting(), !leavePage);
    }
}

TEST_F(FirmwareRestartVerifierTest, ADeviceThatNeverDropsTimesOutAtTheDeadlineAndIsDropped) {
    ConnectReady();
    host->tuning.reconnectTimeoutSeconds = 30;  // never below the recovery minimum of 75 s
    verifier->NotifyExpected("1.4");
    verifier->BeginWait();
    ASSERT_EQ(host->page, HostPage::Restarting);
    // Well past the configured 30 s but 1 s short of the 75 s minimum; the next step allows 2 s
    // more, so the timeout must fall between 74 and 76 s.
    Run(74);
    EXPECT_TRUE(host->ends.empty());
    EXPECT_TRUE(verifier->expected());
    ASSERT_TRUE(RunUntil([&] { return !host->ends.empty(); }, 2));
    EXPECT_EQ(host->ends, (std::vector<std::string>{"timed-out"}));
    EXPECT_FALSE(verifier->expected());
    EXPECT_TRUE(log->Contains(
        "[Test] Firmware restart/reconnect did not become ready; returning to the test flow. reason=restart_reconnect_timeout"));
    // The device itself never drops, so the link goes down because the timeout path closes it,
    // under the reason checked below. That may take some frames after the end is reported.
    ASSERT_TRUE(RunUntil([&] { return !link->IsBleConnected(); }, 2));
    EXPECT_TRUE(log->Contains("ManualFirmwareRestartReadinessTimeout"));
}

TEST_F(FirmwareRestartVerifierTest, AfterTheDropTheSameDeviceIsScannedForAndReconnected) {
    ConnectReady();
    const std::string id = link->GetActiveDeviceId();
    verifier->NotifyExpected("1.4");
    verifier->BeginWait();
    device->DropLink("reset");
    // Seen through the subscription made in SetUp; the test does not call the handler itself.
    ASSERT_TRUE(RunUntil([&] { return verifier->state().disconnectObserved; }, 5));
    EXPECT_TRUE(log->Contains("[Test] Scanning for the device after firmware restart."));
    ASSERT_TRUE(RunUntil([&] { return host->reconnects > 0; }, 20));
    EXPECT_TRUE(log->Contains("[Test] Expected firmware restart device rediscovered. deviceId='" + id + "'"));
    // One reconnect exactly, while the status may be reset more than once on the way.
    EXPECT_EQ(host->reconnects, 1);
    EXPECT_GE(host->statusResets, 1);
    // Both flags must be down again, or a scan or connect attempt would outlive the reconnect.
    EXPECT_FALSE(verifier->state().scanActive);
    EXPECT_FALSE(verifier->state().connectAttemptActive);
}

}  // namespace
}  // namespace virel::firmware::testing
