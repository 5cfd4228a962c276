// The start-up request sequence over the real request queue: order, pacing, the two request lists,
// the learned cache shortening it, completion by the model's own marker, and the failure paths.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "session/cache/CartridgeDataCache.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "tests/session/status/RecordingOlderScreens.h"
#include "tests/session/status/StatusErrorTexts.h"
#include "tests/session/status/StatusTestSupport.h"

namespace virel::session::testing {
namespace {

using engine::TimeSpan;
using engine::WallClock;

// Builds two opening requests, three per channel and seven closing ones: 2 + 48 + 7 = 57 types for
// 16 channels, 39 for 10. Tests compare the whole vector, so a missing, repeated or swapped
// request fails.
std::vector<int> ExpectedFullSequence(int channels) {
    std::vector<int> types{34, 32};
    for (int i = 0; i < channels; ++i) types.insert(types.end(), {46, 23, 28});
    types.insert(types.end(), {30, 56, 12, 8, 4, 10, 6});
    return types;
}

TEST_F(StatusTest, EmptyCacheSequenceAsksEverythingInOrderPacedAndCompletesOnce) {
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    Run(3);

    EXPECT_EQ(device.ReceivedTypes(), ExpectedFullSequence(16));
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_TRUE(status->initDataLoaded);

    // Requests of one step go out together; each step comes at least 0.04 s after the one before.
    double stepTime = -1;
    // A zero gap marks two requests of the same step, since engine time stands still within a
    // frame. A larger gap has to reach MESSAGE_DELAY; the 1e-9 absorbs rounding in the
    // subtraction.
    for (size_t i = 1; i < link.issued.size(); ++i) {
        const double gap = link.issued[i].time - link.issued[i - 1].time;
        if (gap == 0) continue;
        EXPECT_GE(gap + 1e-9, DeviceStatus::MESSAGE_DELAY) << "request " << i << " type " << link.issued[i].type;
        stepTime = link.issued[i].time;
    }
    // stepTime stays at -1 if no gap was found, so a sequence sent in one burst cannot pass the
    // loop unnoticed.
    EXPECT_GT(stepTime, 0);

    EXPECT_EQ(status->scentPackName, "PackA");
    EXPECT_EQ(status->cartridgeSerial, "A1");
    EXPECT_EQ(status->firmwareVersion, "3.4.0");
    EXPECT_EQ(status->deviceName, "Virel1");
    EXPECT_EQ(status->deviceSerial, "D-100");
    EXPECT_NEAR(status->batteryLevel, 204 / 255.0f, 1e-6);
    ASSERT_EQ(status->channelData.size(), 16u);
    EXPECT_EQ(status->channelData[5].name, "Scent5");
    // The count comes from two bytes, 5 as the high one and 7 as the low one: 5 * 256 + 7 = 1287.
    // Being above 255, it would come out wrong if a byte were dropped.
    EXPECT_EQ(status->channelData[5].burstCount, (5 << 8) | 7);
    EXPECT_FLOAT_EQ(status->channelData[5].color.r, 50 / 255.0f);
    ASSERT_TRUE(status->tubeData);
    EXPECT_EQ((*status->tubeData)[5].name, "Scent5");
    EXPECT_TRUE(status->CartridgeFirstUseDateVerified());
    EXPECT_EQ(device.CountOf(58), 0);
}

TEST_F(StatusTest, LegacyListOnATenChannelModelAsksThirtyChannelAndTenThresholdRequests) {
    RecordingOlderScreens screens;
    // Set before Init: the busy overlay being on screen selects the older request list, which adds
    // a type 25 request per channel. With 10 channels that makes 10 of them beside the usual 10 *
    // 3 = 30.
    screens.busyOverlayShown = true;
    link.model = "Virel Core";
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());

    EXPECT_EQ(device.CountOf(46) + device.CountOf(23) + device.CountOf(28), 30);
    EXPECT_EQ(device.CountOf(25), 10);
    ASSERT_FALSE(screens.calls.empty());
    EXPECT_EQ(screens.calls.back(), "busy:Refresh Complete");
    EXPECT_EQ(status->tubeData->size(), 10u);
}

TEST_F(StatusTest, SilentDeviceFailsOnceWithErrorTextsAndALaterGiveUpRaisesNothing) {
    device.silent = true;
    status->Init();
    ASSERT_TRUE(RunUntilCompleted(120));
    Run(1);

    EXPECT_EQ(completions, std::vector<bool>{false});
    ExpectEveryTextReadsError(*status);
    EXPECT_FALSE(status->initDataLoaded);
    EXPECT_FALSE(status->IsInitializationInProgressForCurrentConnection());

    // Ten further requests go to the still silent device. The 60 s leaves room for them to be
    // given up, which must not raise a second completion for the start that already failed.
    for (int i = 0; i < 10; ++i) status->GetDeviceSerial();
    Run(60);
    EXPECT_EQ(completions, std::vector<bool>{false});
}

TEST_F(StatusTest, AnotherComponentsEndMarkerDoesNotCompleteTheSequence) {
    status->Init();
    // Queued right behind the first request, long before the model's own marker.
    Kyt::MessageQueueManager::Add(Kyt::Frame(Kyt::Bytes{100, 0}));
    bool foreignSeen = false;
    // The flag comes from the queue's own end event, so the checks below run after the foreign
    // marker was really handled and not while it still waits.
    Kyt::MessageQueueManager::OnEndMessageRecieved.Add([&](int) { foreignSeen = true; });
    ASSERT_TRUE(engine::Engine::RunUntil([&] { return foreignSeen; }, 5, kFrame));
    Step();
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(status->initDataLoaded);

    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(device.ReceivedTypes(), ExpectedFullSequence(16));
}

TEST_F(StatusTest, UnexpectedTransportStateRunsTheFailurePath) {
    engine::ScopedLogCapture log;
    link.state = DeviceStatusLink::DeviceState::NO_STATE;
    status->Init();
    Run(1);
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_FALSE(status->IsInitializationInProgressForCurrentConnection());
    EXPECT_TRUE(device.received.empty());

    // The next attempt is not blocked by a sequence left running.
    link.state = DeviceStatusLink::DeviceState::BLE_STATE;
    completions.clear();
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(completions, std::vector<bool>{true});
}

TEST_F(StatusTest, SerialTransportSetsTheDeviceStateFirst) {
    link.state = DeviceStatusLink::DeviceState::SERIAL_STATE;
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    ASSERT_FALSE(device.received.empty());
    // After a leading 0 the frame holds type 16, a two-byte length of 1 with the low byte first,
    // and the payload 1. The usual sequence follows it, so 34 stands at index 1 instead of 0.
    EXPECT_EQ(device.received.front().bytes, (Kyt::Bytes{0, 16, 1, 0, 1}));
    EXPECT_EQ(device.ReceivedTypes()[1], 34);
}

TEST_F(StatusTest, WithoutALinkInitFailsAtOnce) {
    link.connected = false;
    status->Init();
    // No frame runs between Init and this check, so the failure has to be raised from within Init.
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_EQ(status->firmwareVersion, "ERROR");
}

TEST_F(StatusTest, WaitsForAPendingModelReadBeforeSizingTheChannels) {
    link.modelReadPending = true;
    status->Init();
    Run(1);
    EXPECT_TRUE(device.received.empty());
    link.model = "Virel Core";
    link.modelReadPending = false;
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(device.ReceivedTypes(), ExpectedFullSequence(10));
}

// A second connection to the same cartridge, after the first one filled the cache.
struct ReconnectCase {
    const char* name;
    int syncedSecondsAgo;
    int blankScentChannel;  // -1 for none
    int channelRequests;    // of types 46 and 28
    int burstRequests;
};

class ReconnectTest : public StatusTest, public ::testing::WithParamInterface<ReconnectCase> {};

TEST_P(ReconnectTest, CachedLayoutAndFreshCountsSkipChannelRequests) {
    const ReconnectCase& c = GetParam();
    // Blanked before the first session, so the cache learns a layout with one name missing.
    if (c.blankScentChannel >= 0) device.scentNames[c.blankScentChannel] = "";
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    ASSERT_TRUE(storage::Prefs::HasKey(CartridgeDataCache::StorageKey));

    WallClock::Advance(TimeSpan::FromSeconds(c.syncedSecondsAgo));
    NewSession();
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());

    EXPECT_EQ(device.CountOf(46) + device.CountOf(28), c.channelRequests);
    EXPECT_EQ(device.CountOf(23), c.burstRequests);
    EXPECT_EQ(device.CountOf(30), 1);
    EXPECT_EQ(device.CountOf(56), 1);
    // The layout was on screen before any channel reply of this session.
    EXPECT_EQ(status->channelData.size(), 16u);
    EXPECT_EQ(status->channelData[3].name, c.blankScentChannel == 3 ? "" : "Scent3");
}

// 299 s and 301 s lie on either side of the age limit for burst counts: the older ones cost 16
// requests, while the layout still comes from the cache. One missing name makes the whole layout
// unusable, so 16 * 2 = 32 layout requests and 16 for counts go out after just 10 s.
INSTANTIATE_TEST_SUITE_P(Cases, ReconnectTest,
                         ::testing::Values(ReconnectCase{"Fresh", 299, -1, 0, 0},
                                           ReconnectCase{"Stale", 301, -1, 0, 16},
                                           ReconnectCase{"LayoutMissesAName", 10, 3, 32, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusTest, SilentStartOnboardingKeepsIdentityAndSkipsKnownRequests) {
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    completions.clear();
    device.received.clear();
    // Same session: the sequence is not restarted once it completed.
    EXPECT_TRUE(status->EnsureInitializedForCurrentConnection(false));
    Run(1);
    EXPECT_TRUE(device.received.empty());

    status->InitForOnboarding(false);
    ASSERT_TRUE(RunUntilCompleted());
    // Types 4 and 6 were answered in the first run and their values are kept, so this start leaves
    // them out.
    EXPECT_EQ(device.CountOf(4) + device.CountOf(6), 0);
    // No reply fills the hardware version, so it is asked every time.
    EXPECT_EQ(device.CountOf(10), 1);
    EXPECT_EQ(status->firmwareVersion, "3.4.0");
}

TEST_F(StatusTest, EnsureInitializedTurnsASilentSequenceVisibleWithoutRestartingIt) {
    auto* blocker = engine::GameObject::Create("Blocker")->AddComponent<AppLoadingBlocker>();
    ASSERT_TRUE(status->EnsureInitializedForCurrentConnection(false));
    // At 0.04 s or more per step, 0.2 s covers about five steps, so the silent sequence is under
    // way but far from done when it is made visible.
    Run(0.2);
    EXPECT_FALSE(blocker->IsVisible());
    const size_t sent = device.received.size();

    EXPECT_TRUE(status->EnsureInitializedForCurrentConnection(true));
    EXPECT_TRUE(blocker->IsHeld(DeviceStatus::InitBlockerToken));
    EXPECT_EQ(blocker->Text(), "Loading Data");
    ASSERT_TRUE(RunUntilCompleted());
    // Type 34 opens the sequence, so a second one would betray a restart.
    EXPECT_EQ(device.CountOf(34), 1);
    EXPECT_GT(device.received.size(), sent);
    EXPECT_FALSE(blocker->IsHeld(DeviceStatus::InitBlockerToken));
}

TEST_F(StatusTest, SessionBindingClearsOncePerSessionAndInvalidationIgnoresLateMarkers) {
    engine::ScopedLogCapture log;
    ASSERT_TRUE(status->BeginConnectionSession());
    status->firmwareVersion = "kept";
    // A second call for the same session succeeds without clearing, so the value set by hand
    // survives and the binding is logged once.
    ASSERT_TRUE(status->BeginConnectionSession());
    EXPECT_EQ(status->firmwareVersion, "kept");
    EXPECT_EQ(log->CountContaining("[DeviceStatus] Bound fresh device state to connection session 1. deviceId='AA:BB'."),
              1u);
    NewSession();
    ASSERT_TRUE(status->BeginConnectionSession());
    EXPECT_EQ(status->firmwareVersion, "");
    EXPECT_EQ(status->BoundConnectionSessionId(), 2u);

    status->Init();
    // The full sequence has 25 steps and needs at least 24 * 0.04 = 0.96 s, so the session is
    // invalidated midway. The 10 s after that give a late end marker time to arrive, and it must
    // not raise a completion.
    Run(0.5);
    status->InvalidateConnectionSession();
    Run(10);
    EXPECT_TRUE(completions.empty());
    EXPECT_FALSE(status->initDataLoaded);
}

TEST_F(StatusTest, DuplicateComponentDestroysItselfAndLeavesTheFirstUntouched) {
    engine::ScopedLogCapture log;
    status->deviceName = "First";
    auto* second = engine::GameObject::Create("Second")->AddComponent<DeviceStatus>();
    engine::Ref<DeviceStatus> secondRef(second);
    // Destruction takes effect by the end of this step, so the raw pointer must not be used
    // afterwards; the Ref reads as false once its object is gone.
    Step();
    EXPECT_FALSE(secondRef);
    EXPECT_EQ(DeviceStatus::instance(), status);
    EXPECT_EQ(status->deviceName, "First");
    EXPECT_TRUE(log->Contains("[DeviceStatus] Duplicate instance detected."));
}

TEST_F(StatusTest, BatteryReadingsRaiseOnChangeAndBlePollsAreMatched) {
    std::vector<float> levels;
    DeviceStatus::OnBatteryLevelChanged.Add([&](float level) { levels.push_back(level); });
    device.silent = true;
    ASSERT_TRUE(status->BeginConnectionSession());
    for (int percent : {50, 50, 51}) link.RaiseBattery(percent);
    EXPECT_EQ(levels, (std::vector<float>{0.5f, 0.51f}));
    link.RaiseBattery(24);
    EXPECT_FALSE(status->batteryLevelGood);

    // Over BLE a protocol reply counts only as the answer to a poll, and once.
    Deliver(ScriptedDevice::Reply(13, {255}));
    EXPECT_FLOAT_EQ(status->batteryLevel, 0.24f);
    status->GetBatteryLevel();
    Deliver(ScriptedDevice::Reply(13, {255}));
    EXPECT_FLOAT_EQ(status->batteryLevel, 1.0f);
    // The one poll was used up by the reply before, so this 0 does not count.
    Deliver(ScriptedDevice::Reply(13, {0}));
    EXPECT_FLOAT_EQ(status->batteryLevel, 1.0f);
}

TEST_F(StatusTest, OlderScreensAreClearedAtTheStartAndFadedAwayHalfASecondAfterCompletion) {
    RecordingOlderScreens screens;
    screens.hasDeviceStatusScreen = true;
    status->Init();
    ASSERT_FALSE(screens.calls.empty());
    EXPECT_EQ(screens.calls.front(), "status:clear");
    ASSERT_TRUE(RunUntilCompleted());
    // 0.49 s is just short of the half second and 0.89 s in total is past it, which fixes the
    // delay from both sides.
    Run(0.49);
    EXPECT_FALSE(screens.Has("status:fade-away"));
    Run(0.4);
    EXPECT_EQ(screens.Count("status:fade-away"), 1);
    EXPECT_FALSE(screens.Has("status:update"));
}

TEST_F(StatusTest, AFailedSequenceRefillsTheScreenWithItsErrorTexts) {
    RecordingOlderScreens screens;
    screens.hasDeviceStatusScreen = true;
    device.silent = true;
    status->Init();
    ASSERT_TRUE(RunUntilCompleted(120));
    EXPECT_TRUE(screens.Has("busy:Error Loading Data"));
    EXPECT_EQ(screens.Count("status:update"), 1);
    EXPECT_FALSE(screens.Has("status:fade-away"));
}

TEST_F(StatusTest, ALowBatteryAtCompletionOpensTheWarningsOverlay) {
    RecordingOlderScreens screens;
    auto* overlay = engine::GameObject::Create("Warnings Overlay");
    overlay->SetActive(false);
    status->warningsOverlay = overlay;
    device.battery = 51;
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_TRUE(status->isWarning);
    // The overlay starts inactive, so its active state comes from this call, which also passes it
    // to the screens; the recorded entry ends with the object's name.
    status->InitWarnings();
    EXPECT_TRUE(overlay->activeSelf());
    EXPECT_EQ(screens.Count("warnings:Warnings Overlay"), 1);
    status->HideWarnings();
    EXPECT_FALSE(overlay->activeSelf());
}

}  // namespace
}  // namespace virel::session::testing
