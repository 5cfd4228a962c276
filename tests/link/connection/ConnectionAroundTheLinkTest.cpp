// Around the link: saved-device auto-connect, the liveness probe, the deferred disconnect notice,
// a duplicate link component and the stubs of this build.
#include "link/KytRuntimeState.h"
#include "link/helper/MainThreadDispatcher.h"
#include "link/protocol/MessageTypes.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace Kyt::testing {
namespace {

using virel::engine::LogType;

// The saved ID is written in lower case and the given name matches nothing, so the connect can
// only come from an ID comparison that ignores case. An ID hit skips the wait that a name match
// has to sit through, hence the half-second bound.
TEST_F(ConnectionTest, SavedDeviceIdMatchConnectsAtOnce) {
    const double start = Now();
    ASSERT_TRUE(link->BeginBleAutoConnectToDevice("c8:4b:10:7f:3a:01", "Someone else", Style::SCAN));
    ASSERT_TRUE(RunUntil([&] { return link->IsConnectingInProgress(); }, 1));
    EXPECT_LT(Now() - start, 0.5);
    EXPECT_TRUE(log->Contains("Auto-connecting by saved BLE device ID: Virel-7F3A (C8:4B:10:7F:3A:01)"));
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }));
    EXPECT_FALSE(link->BeginBleAutoConnectToDevice("x", "y", Style::SCAN)) << "a link is up";
}

// The all-zero ID belongs to no simulated device, which forces the fallback to the saved name.
// That comparison ignores case too: "virel-7f3a" finds Virel-7F3A.
TEST_F(ConnectionTest, ASingleNameMatchConnectsOneAndAHalfSecondsAfterItWasFirstSeen) {
    ASSERT_TRUE(link->BeginBleAutoConnectToDevice("00:00:00:00:00:00", "virel-7f3a", Style::SCAN));
    ASSERT_TRUE(RunUntil([&] { return !link->GetDiscoveredDevices().empty(); }, 1));
    // The delay is counted from the discovery, not from the start of the search, so the clock is
    // read as soon as the list stops being empty. The 0.05 tolerance leaves room for the frame
    // steps.
    const double seen = Now();
    ASSERT_TRUE(RunUntil([&] { return link->IsConnectingInProgress(); }, 3));
    EXPECT_NEAR(Now() - seen, 1.5, 0.05);
    EXPECT_TRUE(log->Contains("Auto-connecting by unique saved BLE device name: Virel-7F3A (C8:4B:10:7F:3A:01)"));
}

TEST_F(ConnectionTest, TwoNameMatchesStayManualUntilTheSearchTimesOut) {
    // A second device shares the name and differs only in the last address byte. With two
    // candidates the name no longer identifies one device, so the link picks neither and leaves
    // the choice to the user until the search ends at 12 seconds.
    radio->AddDevice(Described("Virel-7F3A", "C8:4B:10:7F:3A:02"));
    const double start = Now();
    ASSERT_TRUE(link->BeginBleAutoConnectToDevice("", "Virel-7F3A", Style::SCAN));
    ASSERT_TRUE(RunUntil([&] { return HasEvent("failed:AutoConnectDiscoveryTimeout"); }, 13));
    EXPECT_NEAR(Now() - start, 12, 0.05);
    EXPECT_FALSE(link->IsConnectingInProgress());
    EXPECT_FALSE(link->isConnected);
    EXPECT_TRUE(log->Contains("Saved BLE name fallback remains manual because 2 matching devices were discovered."));
    EXPECT_TRUE(log->Contains("[Kyt][Connection] Saved BLE device was not discovered within 12s; allowing retry or "
                              "manual selection. target=Virel-7F3A"));
    Run(2);
    EXPECT_EQ(CountEvent("failed:AutoConnectDiscoveryTimeout"), 1) << "the target is forgotten";
}

TEST_F(ConnectionTest, AutoConnectNeedsAnIdOrAName) {
    // An ID made only of spaces counts as missing. With the name empty as well there is nothing to
    // look for, so the call returns false and no scan fills the device list.
    EXPECT_FALSE(link->BeginBleAutoConnectToDevice("  ", "", Style::SCAN));
    Run(1);
    EXPECT_TRUE(link->GetDiscoveredDevices().empty()) << "nothing started";
}

TEST_F(ConnectionTest, LivenessProbeGoesAheadOfWaitingFramesAndSucceedsOnItsReply) {
    EXPECT_FALSE(link->TryBeginProtocolLivenessRevalidation("")) << "no link";
    ConnectReady();
    // Three frames are queued so that the probe has something to overtake. The wait below matters:
    // the first must already be in flight, because only the frames still waiting can be passed.
    for (int type : {4, 6, 8}) link->SendData(type);
    // The queue writes one frame per tick, so the first request may need a frame more.
    ASSERT_TRUE(RunUntil([] { return MessageQueueManager::lastMessage.awaiting; }, 1));  // the first is in flight
    // The trigger is trimmed before it is used, so the event and the log line say "resume" without
    // the spaces.
    ASSERT_TRUE(link->TryBeginProtocolLivenessRevalidation("  resume "));
    // A call during a running probe returns true without starting another. The first trigger stays
    // in force, and the total of four frames shows that just one probe was written.
    EXPECT_TRUE(link->TryBeginProtocolLivenessRevalidation("focus")) << "one probe at a time";
    ASSERT_TRUE(RunUntil([&] { return HasEvent("liveness:true:resume"); }, 2));
    ASSERT_TRUE(RunUntil([&] { return device->ReceivedFrames().size() == 4; }, 2));
    const auto frames = device->ReceivedFrames();
    EXPECT_EQ(frames[0][1], 4);
    // The probe is type 0x0E with a length of zero and no payload. It sits right after type 4,
    // which was in flight, and before the waiting types 6 and 8, which keep their own order.
    EXPECT_EQ(frames[1], Hex({0x00, 0x0E, 0x00, 0x00}));
    EXPECT_EQ(frames[2][1], 6);
    EXPECT_EQ(frames[3][1], 8);
    EXPECT_FALSE(link->IsProtocolLivenessRevalidationInProgress());
    EXPECT_TRUE(log->Contains("Starting BLE protocol liveness revalidation. trigger=resume, session=1, sleeping=False"));
}

TEST_F(ConnectionTest, ASilentDeviceFailsTheProbeAfterFourSecondsAndDropsTheLink) {
    ConnectReady();
    device->SetSilent(true);
    // Pausing and resuming the engine is enough to start a probe with the trigger "resume"; the
    // test never calls the link for it.
    virel::engine::Engine::SendPause(true);
    virel::engine::Engine::SendPause(false);
    ASSERT_TRUE(link->IsProtocolLivenessRevalidationInProgress());
    const double start = Now();
    ASSERT_TRUE(RunUntil([&] { return !link->isConnected; }, 5));
    EXPECT_NEAR(Now() - start, 4, 0.1);
    // Order matters to listeners: the disconnect is announced before the failed probe, so a
    // liveness handler already sees the link down.
    EXPECT_EQ(events, (std::vector<std::string>{"disconnected", "liveness:false:resume"}));
    EXPECT_EQ(link->LastDisconnectReason(), "ProtocolLivenessProbeTimeout:resume");
    // A probe time-out leaves automatic reconnecting allowed, unlike a manual disconnect, which
    // suppresses it.
    EXPECT_FALSE(link->LastDisconnectSuppressesAutoReconnect());
}

TEST_F(ConnectionTest, ADisconnectDuringAProbeEndsItOnce) {
    ConnectReady();
    device->SetSilent(true);
    // A blank trigger is accepted and reported as "manual". The silent device keeps the probe
    // open, so it is the disconnect that ends it.
    ASSERT_TRUE(link->TryBeginProtocolLivenessRevalidation(""));
    link->Disconnect();
    // Five seconds outlast the four-second probe time-out. A timer left running would add a second
    // failure to the events.
    Run(5);
    EXPECT_EQ(events, (std::vector<std::string>{"disconnected", "liveness:false:manual"}));
}

TEST_F(ConnectionTest, ADisconnectWhileDisabledIsAnnouncedAfterTheLinkIsEnabledAgain) {
    ConnectReady();
    // Disabling drops the link at once and records the reason, but the event is held back, as the
    // next checks show. It comes shortly after the link is enabled again, not in the first step.
    link->SetEnabled(false);
    EXPECT_FALSE(link->isConnected);
    EXPECT_EQ(link->LastDisconnectReason(), "LifecycleDisable");
    EXPECT_TRUE(device->ReceivedFrames().empty()) << "a disabled link writes no state frame";
    Step();
    link->SetEnabled(true);
    Step();
    EXPECT_TRUE(events.empty());
    Run(0.2);
    EXPECT_EQ(events, std::vector<std::string>{"disconnected"});
    // The extra second proves that the held notice is delivered once and then dropped.
    Run(1);
    EXPECT_EQ(CountEvent("disconnected"), 1);
}

TEST_F(ConnectionTest, GlobalAutoConnectAsksOnlyAnIdleLinkAndForgetsAnOwedNotice) {
    int asked = 0;
    link->HandleBLEOnGlobalConnect.Add([&] { ++asked; });
    // This leaves a notice owed without any real disconnect. The global connect must discard it,
    // otherwise a "disconnected" event would turn up during the half second that follows.
    link->QueueDeferredDisconnectNotification(true);
    link->GlobalAutoConnect();
    Run(0.5);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(events.empty());

    ConnectReady();
    // With a link up, the request is not passed on, so the count stays at 1.
    link->GlobalAutoConnect();
    EXPECT_EQ(asked, 1);
}

TEST_F(ConnectionTest, CancellingAConnectAttemptStopsItsTimeOut) {
    // The attempt can neither succeed nor fail by itself, so it is still in progress when it is
    // cancelled.
    device->SetConnectNeverCompletes(true);
    link->ConnectToDevice(Discover()->nativeDeviceRef);
    ASSERT_TRUE(link->IsConnectingInProgress());
    link->CancelGlobalAutoConnect();
    EXPECT_FALSE(link->IsConnectingInProgress());
    EXPECT_FALSE(link->kytBLEDevice);
    // The long run gives a time-out left over from the cancelled attempt the chance to raise a
    // failure event; none may appear.
    Run(9);
    EXPECT_TRUE(events.empty());
}

TEST_F(ConnectionTest, ASecondLinkComponentDestroysItself) {
    std::vector<ConnectionManager*> changes;
    // Locals are destroyed in reverse order, so the subscription goes before the vector its
    // handler writes to. Keep it declared after the vector.
    virel::engine::Subscription watching =
        ConnectionManager::InstanceChanged.Subscribe([&](ConnectionManager* live) { changes.push_back(live); });
    auto* other = virel::engine::GameObject::Create("Another link");
    auto* duplicate = other->AddComponent<ConnectionManager>();
    EXPECT_EQ(ConnectionManager::instance(), link);
    EXPECT_TRUE(log->Contains("[Kyt][Connection] Duplicate ConnectionManager instance detected. Destroying duplicate to "
                              "preserve singleton lifecycle."));
    EXPECT_EQ(other->GetComponent<MessageQueueManager>(), nullptr);
    (void)duplicate;
    // Destruction takes effect with the next step, and it removes the whole object, not just the
    // duplicate component.
    Step();
    EXPECT_EQ(virel::engine::GameObject::Find("Another link"), nullptr);
    EXPECT_EQ(ConnectionManager::instance(), link);
    ConnectReady();
    EXPECT_TRUE(link->CanAcceptNextOdorCommand());
    EXPECT_TRUE(changes.empty()) << "a duplicate never becomes the live link";
    virel::engine::Destroy(&link->gameObject());
    Step();
    EXPECT_EQ(changes, (std::vector<ConnectionManager*>{nullptr}));
    // The component is gone by now, so the fixture's pointer is cleared to keep later code from
    // following it.
    link = nullptr;
}

TEST_F(ConnectionTest, SerialAndCompanionOperationsReportThatTheyAreUnavailable) {
    std::vector<std::string> serial;
    std::vector<std::string> companion;
    std::vector<std::string> started;
    link->OnSerialAutoConnectFailed.Add([&](const std::string& r) { serial.push_back(r); });
    link->OnCompanionBridgeUnavailable.Add([&](const std::string& t) { companion.push_back(t); });
    link->OnConnectionAttemptStarted.Add(
        [&](API::DeviceState state, API::BLEConnectionStyle, const std::string& source) {
            started.push_back(std::to_string(static_cast<int>(state)) + ":" + source);
        });
    // The returned task is already complete, so its result can be read without stepping the
    // engine. The blocking variant reports the same failure, which is why each list below holds
    // two equal entries.
    auto task = link->AutoConnectSerialAsync(115200, false);
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_FALSE(task.Result());
    EXPECT_FALSE(link->AutoConnectSerial(115200, false));
    EXPECT_EQ(serial, (std::vector<std::string>{"NativeSerialUnavailable", "NativeSerialUnavailable"}));
    EXPECT_EQ(link->LastSerialAutoConnectFailureReason(), "NativeSerialUnavailable");
    EXPECT_EQ(started, (std::vector<std::string>{"1:serial_auto_connect_unavailable", "1:serial_auto_connect_unavailable"}));

    link->ConnectCompanionBridge();
    EXPECT_EQ(companion, std::vector<std::string>{"Companion WebSocket bridge is desktop-only."});
    EXPECT_FALSE(link->ReadCompanionGattCharacteristic("x"));
    EXPECT_EQ(log->Messages(LogType::Warning),
              std::vector<std::string>{"[Kyt][Connection] Companion GATT read is desktop-only."});

    started.clear();
    // Asking for serial still ends on BLE: the attempt is announced as state 2, where the serial
    // calls announced 1, and the preferred transport reads BLE_STATE.
    link->Init(API::DeviceState::SERIAL_STATE, Style::SCAN);
    EXPECT_EQ(started, std::vector<std::string>{"2:init"});
    EXPECT_EQ(link->PreferredTransport(), API::DeviceState::BLE_STATE);
}

TEST_F(ConnectionTest, TheLaunchResetForgetsTheLinkAndResetsTheSpatialListenerBetweenQueueAndDispatcher) {
    struct Seen {
        bool queueReset = false;
        bool dispatcherStillThere = false;
        int calls = 0;
    } seen;
    // A queued frame and, further down, a pending dispatcher action are set up so that the hook
    // can tell which of the two has been cleared when it runs.
    MessageQueueManager::Add(Frame(Hex({0, 12, 0, 0})));
    KytRuntimeState::SetOlfactoryEpitheliumReset([&] {
        ++seen.calls;
        // The hook must run after the queue is reset and before the dispatcher is: the queue has
        // no value any more, while the one pending action is still counted.
        seen.queueReset = !MessageQueueManager::messageQueue().has_value();
        seen.dispatcherStillThere = Helper::MainThreadDispatcher::PendingCount() == 1;
    });
    Helper::MainThreadDispatcher::ExecuteOnMainThread([] {});
    KytRuntimeState::ResetForPlayMode();
    // The hook captures a local by reference, so it has to be removed before the test returns. The
    // second reset checks that a removed hook is skipped.
    KytRuntimeState::SetOlfactoryEpitheliumReset(nullptr);
    EXPECT_EQ(seen.calls, 1);
    EXPECT_TRUE(seen.queueReset);
    EXPECT_TRUE(seen.dispatcherStillThere);
    EXPECT_EQ(Helper::MainThreadDispatcher::PendingCount(), 0u);
    EXPECT_EQ(ConnectionManager::instance(), nullptr);
    KytRuntimeState::ResetForPlayMode();
    EXPECT_EQ(seen.calls, 1) << "an uninstalled hook is not called";
}

}  // namespace
}  // namespace Kyt::testing
