// The shared auto-reconnect on the simulated device: the start-up attempt, owners that defer it,
// retries after failures and the disconnect reasons that forbid reconnecting.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "tests/session/preferences/reconnect/ReconnectFixture.h"

namespace virel::session::testing {
namespace {

// One frame of a sixtieth of a second plus rounding. Events are acted on in frames, so a due time
// can be met up to a frame late.
constexpr double kTolerance = 1.0 / 60.0 + 1e-6;

TEST_F(SharedReconnectTest, SavedDeviceIsReconnectedOnceAfterTheStartupDelay) {
    StoreDefaultDevice();
    Start();

    // Just short of the 0.75 s delay, so an attempt made too early would show.
    Run(0.7);
    EXPECT_TRUE(attempts.empty());
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }));
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_NEAR(attempts[0] - started, 0.75, kTolerance);
    EXPECT_EQ(log->CountContaining("Auto-connecting by saved BLE device ID: " + sim::DefaultDeviceDescription().name),
              1u);
    // Long enough for a further attempt to show if the established connection did not end the
    // matter.
    Run(5);
    EXPECT_EQ(attempts.size(), 1u);
}

// The live link is followed as it changes, not looked for each frame: one that comes or replaces
// another while the service runs is hooked (and its start-up attempt queued) before any frame.
TEST_F(SharedReconnectTest, ALinkThatBecomesLiveIsHookedAsItComes) {
    StoreDefaultDevice();
    Service::EnsureInstance();
    Step();
    // Negative means that nothing is queued.
    EXPECT_LT(Reconnect().AutoReconnectNotBeforeRealtime(), 0) << "nothing queued without a link";
    for (const char* which : {"the first link", "a successor"}) {
        SCOPED_TRACE(which);
        // No frame runs between the two passes, so both see the same time. Without clearing, the
        // time queued for the first link would also satisfy the check for its successor.
        Reconnect().ForgetRetries();
        // There is no link in the first pass. In the second the old one goes before its successor
        // is created.
        if (link) engine::DestroyImmediate(&link->gameObject());
        CreateLink();
        // The tiny tolerance proves that the queueing happens during creation; waiting for a frame
        // would already exceed it.
        EXPECT_NEAR(Reconnect().AutoReconnectNotBeforeRealtime() - Now(), 0.75, 1e-9);
    }
    // Still zero after both links, so a positive value later can only come from the connection
    // that follows.
    EXPECT_EQ(Service::Instance()->LastConnectedUtcTicks(), 0);
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }));
    EXPECT_GT(Service::Instance()->LastConnectedUtcTicks(), 0) << "the successor's connection was handled";
}

TEST_F(SharedReconnectTest, OwnerDefersUntilItLetsGoAndADestroyedOwnerNoLongerHolds) {
    StoreDefaultDevice();
    Start();
    FlowOwner& flow = AddOwner("mobile_flow");
    const std::string deferred =
        "[VirelPreferencesService] Shared auto-reconnect deferred because 'mobile_flow' owns connection automation.";

    // The message is logged when the deferral begins, not on each frame that it lasts.
    Run(6);
    EXPECT_TRUE(attempts.empty());
    EXPECT_FALSE(link->IsConnectingInProgress());
    EXPECT_EQ(log->CountContaining(deferred), 1u);
    // While deferred the check stays queued 2 s ahead.
    EXPECT_NEAR(Reconnect().AutoReconnectNotBeforeRealtime() - Now(), 2, kTolerance);

    // The check is pushed ahead for as long as the owner defers, not once every 2 s: checks at
    // 0.75, 2.75, 4.75 and 6.75 s would leave only 0.75 s to go after 6 s. Letting go therefore
    // costs a full 2 s more.
    flow.defers = false;
    const double released = Now();
    ASSERT_TRUE(RunUntil([&] { return !attempts.empty(); }));
    // Two tolerances, because both the last postponement and the start of the attempt fall on
    // frames.
    EXPECT_NEAR(attempts[0] - released, 2, 2 * kTolerance);
    EXPECT_TRUE(
        log->Contains("[VirelPreferencesService] Shared auto-reconnect ownership released by 'mobile_flow'."));
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }));

    // A second owner deferring when the link drops, then destroyed while still deferring.
    FlowOwner& other = AddOwner("desktop_setup_flow");
    device->DropLink();
    Run(3);
    EXPECT_EQ(attempts.size(), 1u);
    // The flag is still set, so it is the end of the object that releases the hold. Only the first
    // owner stays registered.
    engine::DestroyImmediate(&other.gameObject());
    ASSERT_TRUE(RunUntil([&] { return attempts.size() == 2; }));
    EXPECT_TRUE(VirelConnectionAutomationCoordinator::AutoReconnectOwners().size() == 1u);
}

TEST_F(SharedReconnectTest, OwnerTakingOverCancelsTheInFlightAttempt) {
    StoreDefaultDevice();
    Start();
    // Keeps the attempt in flight, so that there is something to cancel when the owner arrives.
    device->SetConnectNeverCompletes(true);
    ASSERT_TRUE(RunUntil([&] { return link->IsConnectingInProgress(); }));
    AddOwner("mobile_flow");
    // One frame is enough for the new owner to be noticed and the attempt cancelled.
    Step();
    EXPECT_TRUE(log->Contains("[VirelPreferencesService] Canceled the in-flight shared auto-reconnect because "
                              "'mobile_flow' took ownership."));
    EXPECT_FALSE(link->IsConnectingInProgress());
}

TEST_F(SharedReconnectTest, FourFailuresInARowStopTheRetrying) {
    StoreDefaultDevice();
    Start();
    // Every attempt the shared auto-reconnect starts fails at its connect.
    Service::Instance()->AutoReconnectAttemptStarted.Add([this] { device->FailNextConnect("GATT_ERROR_133"); });

    Run(30);
    // The start-up attempt and three retries. The fourth failure meets the limit and queues
    // nothing, although 30 s would leave time for more.
    ASSERT_EQ(attempts.size(), 4u);
    ASSERT_EQ(failures.size(), 4u);
    EXPECT_NEAR(attempts[0] - started, 0.75, kTolerance);
    // The 2 s run from the failure, not from the start of the attempt before it, so a slow failure
    // does not shorten the pause.
    for (int i = 1; i < 4; ++i) EXPECT_NEAR(attempts[i] - failures[i - 1], 2, kTolerance) << "retry " << i;
    EXPECT_EQ(log->CountContaining("[VirelPreferencesService] Auto-reconnect retry limit reached after connection "
                                   "failure: AndroidGattSetupFailed:GATT_ERROR_133"),
              1u);
    EXPECT_EQ(Reconnect().AutoReconnectNotBeforeRealtime(), -1);
}

TEST_F(SharedReconnectTest, OwnerTakingOverAfterTheRetryLimitReleasesTheEndedAttempt) {
    StoreDefaultDevice();
    Start();
    // The handle is kept so that the failures can be switched off again and the last attempt can
    // succeed.
    const auto failEachAttempt =
        Service::Instance()->AutoReconnectAttemptStarted.Add([this] { device->FailNextConnect("GATT_ERROR_133"); });
    ASSERT_TRUE(RunUntil([&] { return failures.size() == 4; }, 30));
    Service::Instance()->AutoReconnectAttemptStarted.Remove(failEachAttempt);
    // Well past the 2 s pause, which shows that the retrying has ended and is not just waiting.
    Run(5);
    ASSERT_EQ(attempts.size(), 4u);

    FlowOwner& flow = AddOwner("mobile_flow");
    Step();
    // No connection is under way any more, so only the mark of the ended attempt is released. The
    // other message, about cancelling, must not appear.
    EXPECT_EQ(log->CountContaining("[VirelPreferencesService] Released the shared auto-reconnect attempt because "
                                   "'mobile_flow' took ownership."),
              1u);
    EXPECT_FALSE(log->Contains("Canceled the in-flight shared auto-reconnect"));
    Run(3);
    EXPECT_EQ(attempts.size(), 4u);

    // With the attempt mark released, the owner letting go brings a new attempt.
    flow.defers = false;
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }));
    // The fifth attempt goes out although the first four used up the limit, so an owner's turn
    // also gives the retries a fresh start.
    EXPECT_EQ(attempts.size(), 5u);
}

TEST_F(SharedReconnectTest, ForegroundOwnerPresentsAFailureWithoutABackgroundRetry) {
    StoreDefaultDevice();
    Service& service = Start();
    AddOwner("mobile_flow");
    // The owner is in place before the start-up delay ends, so the only attempt in this test is
    // the flow's own.
    Step();
    // The flow's own connection attempt fails.
    device->FailNextConnect("GATT_ERROR_133");
    // Attempts begun this way are not recorded, since the list holds only what the shared
    // auto-reconnect starts. It must still be empty at the end.
    ASSERT_TRUE(service.TryBeginPreferredConnection());
    ASSERT_TRUE(RunUntil([&] { return !failures.empty(); }, 15));
    EXPECT_TRUE(log->Contains("[VirelPreferencesService] Foreground connection owner 'mobile_flow' will present the "
                              "connection failure; no background retry was queued. reason=AndroidGattSetupFailed:GATT_ERROR_133"));
    Run(5);
    EXPECT_TRUE(attempts.empty());
    // The failure is not counted either, so it uses up none of the retries.
    EXPECT_EQ(Reconnect().AutoReconnectRetryAttempts(), 0);
}

struct DisconnectCase {
    const char* reason;
    bool reconnects;
};

TEST_F(SharedReconnectTest, DisconnectReasonsDecideWhetherToReconnect) {
    const DisconnectCase cases[] = {
        {"ManualDisconnect", false},           {"ManualUserRequest", false},  {"ProtocolInitializationFailed", false},
        {"LifecycleApplicationPause", false}, {"ApplicationQuit", false},     {"SupervisionTimeout", true},
    };
    StoreDefaultDevice();
    Start();
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.reason);
        // Attempts add up over the rows, so each row is measured against its own starting count.
        const auto before = attempts.size();
        // Queued first, because the disconnect that follows is what carries the reason.
        link->QueueDisconnectReason(c.reason);
        link->Disconnect();
        // Enough for a reconnect to begin where one is allowed: the SupervisionTimeout row gains
        // its attempt in this time.
        Run(3);
        EXPECT_EQ(attempts.size(), before + (c.reconnects ? 1 : 0));
        if (!c.reconnects) {
            EXPECT_EQ(Reconnect().AutoReconnectNotBeforeRealtime(), -1);
            // Reconnect by hand for the next case.
            ASSERT_TRUE(Service::Instance()->TryBeginPreferredConnection());
        }
        // Each row needs a link that is ready to drop, whether it was reconnected by itself or by
        // hand.
        ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }, 10));
    }
}

TEST_F(SharedReconnectTest, SwitchingAutoReconnectOffStopsTheQueuedAttempt) {
    StoreDefaultDevice();
    Service& service = Start();
    Step();
    service.SetAutoReconnectEnabled(false);
    // Past the 0.75 s start-up delay, so the queued attempt was withdrawn and not merely late.
    Run(3);
    EXPECT_TRUE(attempts.empty());
    EXPECT_TRUE(log->Contains("[VirelPreferencesService] Stopped queued BLE auto-reconnect activity because "
                              "Auto-reconnect was disabled."));
    // Switching it on queues the check again without a new link or a restart.
    service.SetAutoReconnectEnabled(true);
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }));
    EXPECT_EQ(attempts.size(), 1u);
}

TEST_F(SharedReconnectTest, SuppressionHoldsUntilAReArmingChangeAndPairingLiftsIt) {
    StoreDefaultDevice();
    Service& service = Start();
    Step();
    service.SuppressAutoReconnectForCurrentSession();
    // The start-up attempt would have fallen due within this time.
    Run(3);
    EXPECT_TRUE(attempts.empty());
    // Resuming keeps the attempt mark: still nothing queued.
    service.ResumeAutoReconnectForCurrentSession();
    Run(3);
    EXPECT_TRUE(attempts.empty());

    service.SuppressAutoReconnectForCurrentSession();
    // With Nearby off, pairing is refused like any other BLE connection.
    service.SetNearbyPermissionEnabled(false);
    EXPECT_FALSE(service.TryBeginNewDevicePairing());
    // This is the re-arming change. It ends the suppression without a call to resume, and one
    // attempt follows.
    service.SetNearbyPermissionEnabled(true);
    Run(3);
    ASSERT_EQ(attempts.size(), 1u);
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }));
    // Refused again, this time because a device is already connected.
    EXPECT_FALSE(service.TryBeginNewDevicePairing());

    // No frame runs between the drop and the suppression, so no reconnect can slip in before the
    // pairing begins.
    link->Disconnect();
    service.SuppressAutoReconnectForCurrentSession();
    ASSERT_TRUE(service.TryBeginNewDevicePairing());
    EXPECT_TRUE(RunUntil([&] { return !link->GetDiscoveredDevices().empty(); }));
    // Pairing scans and lists what it finds but connects to nothing by itself, not even to the
    // saved device in range. The unchanged attempt count shows that the scan is not a reconnect.
    EXPECT_FALSE(link->isConnected);
    EXPECT_EQ(attempts.size(), 1u);
}

}  // namespace
}  // namespace virel::session::testing
