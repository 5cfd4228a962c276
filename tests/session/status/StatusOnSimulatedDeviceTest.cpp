// The device status model over the real link: the adapter that the model installs for the live
// link, and the start-up sequence through the request queue, the simulated BLE plug-in and the
// simulated device, on the virtual clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "session/cache/CartridgeDataCache.h"
#include "session/settings/VirelConnectedDevice.h"
#include "session/status/ConnectionManagerStatusLink.h"
#include "session/status/DeviceStatus.h"
#include "session/status/DeviceStatusLink.h"
#include "sim/DeviceDescription.h"
#include "tests/link/connection/ConnectionTestSupport.h"
#include "tests/session/status/StatusErrorTexts.h"
#include "tests/session/status/RecordingOlderScreens.h"

namespace virel::session::testing {
namespace {

using engine::DateTime;
using engine::TimeSpan;
using engine::WallClock;
using Kyt::ConnectionManager;

// Passes everything on to the installed link and notes when the model issued each request.
class IssueRecorder final : public DeviceStatusLink {
public:
    struct Issue {
        int type;
        double realtime;
    };

    // Keeps a reference, so the wrapped link has to outlive the recorder.
    explicit IssueRecorder(DeviceStatusLink& inner) : inner_(inner) {}

    bool IsConnected() const override { return inner_.IsConnected(); }
    std::uint32_t ConnectionSessionId() const override { return inner_.ConnectionSessionId(); }
    std::string GetActiveDeviceId() const override { return inner_.GetActiveDeviceId(); }
    DeviceState GetDeviceState() const override { return inner_.GetDeviceState(); }
    bool IsBleConnected() const override { return inner_.IsBleConnected(); }
    bool IsConnectedDeviceModelReadPending() const override { return inner_.IsConnectedDeviceModelReadPending(); }
    std::string ConnectedDeviceModel() const override { return inner_.ConnectedDeviceModel(); }
    int ActiveScentChannelCount() const override { return inner_.ActiveScentChannelCount(); }
    bool HasBatteryPercent() const override { return inner_.HasBatteryPercent(); }
    int LastBatteryPercent() const override { return inner_.LastBatteryPercent(); }
    std::uint8_t GetDeviceSetStateValue(DeviceState state) const override {
        return inner_.GetDeviceSetStateValue(state);
    }
    // The time is noted before the call is passed on, so it is the moment of the model's request
    // and not of the sending through the queue. Both overloads record; a request with a text
    // payload would be missing otherwise.
    void SendData(int messageType, int tube, std::span<const std::uint8_t> data) override {
        issued.push_back({messageType, engine::Time::Realtime()});
        inner_.SendData(messageType, tube, data);
    }
    void SendData(int messageType, int tube, std::string_view text) override {
        issued.push_back({messageType, engine::Time::Realtime()});
        inner_.SendData(messageType, tube, text);
    }
    // Hands out the inner link's own list, so listeners added through the recorder hear its
    // battery changes.
    engine::ListenerList<int>& BatteryPercentChanged() override { return inner_.BatteryPercentChanged(); }

    std::vector<Issue> issued;

private:
    DeviceStatusLink& inner_;
};

// A default device whose cartridge is "A1" with the given first-use date.
sim::DeviceDescription Personality(std::string firstUseDate, std::string model = "Virel One") {
    auto description = sim::DefaultDeviceDescription();
    description.model = std::move(model);
    description.cartridge->serial = "A1";
    // A blank date here sets up the case in which the model writes today's date.
    description.cartridge->firstUseDate = std::move(firstUseDate);
    return description;
}

// The channel requests take indexes 2 to 2 + 3 * channels - 1, which is 2 to 49 for 16 channels;
// the pacing test below relies on that layout.
std::vector<int> ExpectedFullSequence(int channels) {
    std::vector<int> types{34, 32};
    for (int i = 0; i < channels; ++i) types.insert(types.end(), {46, 23, 28});
    types.insert(types.end(), {30, 56, 12, 8, 4, 10, 6});
    return types;
}

class StatusOnDeviceTest : public Kyt::testing::ConnectionTest {
protected:
    // Set in the constructor because SetUp runs after it; the tests add their own device through
    // AddDevice.
    StatusOnDeviceTest() { addDefaultDevice = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        // A fixed clock makes the date written as today a constant, 2026-05-10, and lets cached
        // counts age only through WallClock::Advance.
        WallClock::SetFixedUtc(DateTime(2026, 5, 10, 12, 0, 0, engine::DateTimeKind::Utc));
    }
    void TearDown() override {
        // The recorder is a member that dies with the fixture, so it has to leave the hook first;
        // DeviceStatusLink::Current() would otherwise point at freed memory.
        if (recorder) DeviceStatusLink::Uninstall(recorder.get());
        WallClock::UseSystemClock();
        ConnectionTest::TearDown();
    }

    void AddDevice(sim::DeviceDescription description) { device = radio->AddDevice(std::move(description)); }

    void CreateStatus() {
        status = engine::GameObject::Create("Device Status")->AddComponent<DeviceStatus>();
        DeviceStatus::OnInitComplete.Add([this](bool ok) { completions.push_back(ok); });
        // The step lets the new component wake and install its adapter, which tests read through
        // DeviceStatusLink::Current().
        Step();
    }

    // Puts the recorder between the model and the adapter it installed.
    void RecordIssues() {
        // Needs CreateStatus first, as the recorder wraps the adapter found here. To catch the
        // whole sequence, call it before Init.
        ASSERT_NE(DeviceStatusLink::Current(), nullptr);
        recorder = std::make_unique<IssueRecorder>(*DeviceStatusLink::Current());
        DeviceStatusLink::Install(recorder.get());
    }

    bool RunUntilCompleted(double maxSeconds = 30) {
        // Looks at the list alone, so a test that starts a second sequence has to clear
        // completions first, or this returns at once with the old result.
        return RunUntil([this] { return !completions.empty(); }, maxSeconds);
    }

    std::vector<int> ReceivedTypes() const { return device->ReceivedTypes(); }
    int CountOf(int type) const {
        const auto types = ReceivedTypes();
        return static_cast<int>(std::count(types.begin(), types.end(), type));
    }

    DeviceStatus* status = nullptr;
    std::vector<bool> completions;
    std::unique_ptr<IssueRecorder> recorder;
};

TEST_F(StatusOnDeviceTest, AdapterFollowsTheLiveLinkAndALinkCreatedLater) {
    AddDevice(Personality("2025-02-01"));
    CreateStatus();
    auto* adapter = dynamic_cast<ConnectionManagerStatusLink*>(DeviceStatusLink::Current());
    ASSERT_NE(adapter, nullptr);
    // The adapter holds the link before a device is connected, so being installed and being
    // connected are separate states.
    EXPECT_EQ(adapter->Manager(), link);
    EXPECT_FALSE(adapter->IsConnected());

    ConnectReady();
    EXPECT_TRUE(adapter->IsConnected());
    EXPECT_EQ(adapter->ConnectionSessionId(), 1u);
    EXPECT_EQ(adapter->GetActiveDeviceId(), device->Id());
    EXPECT_EQ(adapter->GetDeviceState(), DeviceStatusLink::DeviceState::BLE_STATE);
    EXPECT_TRUE(adapter->IsBleConnected());
    // The model stays blank over this transport, and without it the channel count is 16.
    EXPECT_EQ(adapter->ConnectedDeviceModel(), "");
    EXPECT_EQ(adapter->ActiveScentChannelCount(), 16);
    EXPECT_EQ(adapter->GetDeviceSetStateValue(DeviceStatusLink::DeviceState::SERIAL_STATE), 1);
    EXPECT_EQ(VirelConnectedDevice::ActiveTransportMode(adapter), KytConnectionTransportMode::NativeBle);
    EXPECT_TRUE(VirelConnectedDevice::IsActiveAndEnabled(*adapter));
    // The device notified its battery after the subscription; the model took it from the link.
    EXPECT_EQ(adapter->LastBatteryPercent(), 80);
    // Binding takes over the link's last reading, 80 percent as 0.8; the later 55 arrives by
    // notification without a poll.
    ASSERT_TRUE(status->BeginConnectionSession());
    EXPECT_FLOAT_EQ(status->batteryLevel, 0.8f);
    device->SetBattery(55);
    Run(0.2);
    EXPECT_FLOAT_EQ(status->batteryLevel, 0.55f);

    // The link goes away: the model sees none and its binding lapses.
    engine::Destroy(&link->gameObject());
    Step();
    EXPECT_EQ(DeviceStatusLink::Current(), nullptr);
    EXPECT_FALSE(status->IsBoundToCurrentConnectionSession());
    EXPECT_EQ(DeviceStatus::ActiveChannelCount(), 16);
    // The test still holds the old adapter, which must answer as inactive and with no transport
    // instead of reaching into the destroyed link.
    EXPECT_FALSE(adapter->IsActiveAndEnabled());
    EXPECT_EQ(adapter->ActiveTransportMode(), KytConnectionTransportMode::None);

    // A link created after the model woke is picked up, under another adapter: its session 1 is
    // not the old link's session 1.
    CreateLink();
    Step();
    auto* next = dynamic_cast<ConnectionManagerStatusLink*>(DeviceStatusLink::Current());
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, adapter);
    EXPECT_EQ(next->Manager(), link);
    ConnectReady();
    // Confirms that the number repeats. Were the model to compare numbers alone, it would take its
    // old binding as current.
    ASSERT_EQ(link->ConnectionSessionId(), 1u);
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(status->deviceName, "Virel-7F3A");
}

TEST_F(StatusOnDeviceTest, EmptyCacheSequenceReachesTheDeviceInOrderPacedAndCompletesOnce) {
    AddDevice(Personality("2025-02-01"));
    CreateStatus();
    ConnectReady();
    RecordIssues();
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    Run(3);

    EXPECT_EQ(ReceivedTypes(), ExpectedFullSequence(16));
    EXPECT_EQ(completions, std::vector<bool>{true});

    // The three requests of a channel go out together; every other request, and each channel's
    // three, come at least 0.04 s after the ones before.
    ASSERT_EQ(recorder->issued.size(), ExpectedFullSequence(16).size());
    int steps = 1;
    for (size_t i = 1; i < recorder->issued.size(); ++i) {
        const double gap = recorder->issued[i].realtime - recorder->issued[i - 1].realtime;
        // Picks the second and third request of a channel: index 2 gives 0 and opens the first
        // channel, 3 and 4 give 1 and 2, and 5 opens the next. The test for i >= 2 comes first, as
        // i - 2 would wrap around for i = 1 in unsigned arithmetic. Index 50 and later belong to
        // the closing requests.
        const bool sameChannel = i >= 2 && i < 2 + 3 * 16 && (i - 2) % 3 != 0;
        if (sameChannel) {
            // Exact equality works because virtual time does not move within a frame.
            EXPECT_EQ(gap, 0) << "request " << i;
        } else {
            EXPECT_GE(gap + 1e-9, DeviceStatus::MESSAGE_DELAY) << "request " << i;
            ++steps;
        }
    }
    // Two opening requests, 16 channels and seven closing requests: 25 steps for 57 requests.
    EXPECT_EQ(steps, 2 + 16 + 7);

    EXPECT_EQ(status->scentPackName, "Starter Pack");
    EXPECT_EQ(status->cartridgeSerial, "A1");
    EXPECT_EQ(status->cartridgeFillDate, "2025-01-10");
    EXPECT_EQ(status->cartridgeFirstUseDate, "2025-02-01");
    EXPECT_TRUE(status->CartridgeFirstUseDateVerified());
    EXPECT_EQ(status->firmwareVersion, "3.4.0");
    EXPECT_EQ(status->deviceName, "Virel-7F3A");
    EXPECT_EQ(status->deviceSerial, "VD-000123");
    EXPECT_NEAR(status->batteryLevel, 0.8f, 1e-6);
    ASSERT_EQ(status->channelData.size(), 16u);
    const auto& channels = device->Description().cartridge->channels;
    for (size_t i = 0; i < 16; ++i) EXPECT_EQ(status->channelData[i].name, channels[i].name) << i;
    EXPECT_EQ(CountOf(58), 0);
}

// Over Android the link never learns the model, so even a "Virel Core" keeps 16 channels (the
// device answers the six it lacks with empty values); a transport that reports the model gives 10.
struct ChannelCountCase {
    const char* name;
    // True makes the test hand the model name to the link after connecting, in place of a
    // transport that reports it.
    bool transportReportsModel;
    int channelRequests;    // of types 46, 23 and 28
    // One per channel, so the test also uses it as the expected size of tubeData and channelData.
    int thresholdRequests;  // of type 25, on the older list
};

class ChannelCountTest : public StatusOnDeviceTest, public ::testing::WithParamInterface<ChannelCountCase> {};

TEST_P(ChannelCountTest, OlderListOnAVirelCoreAsksTheLinksChannelCount) {
    const ChannelCountCase& c = GetParam();
    AddDevice(Personality("2025-02-01", "Virel Core"));
    CreateStatus();
    // The older busy overlay on screen selects the older list.
    RecordingOlderScreens screens;
    screens.busyOverlayShown = true;
    ConnectReady();
    if (c.transportReportsModel) {
        // The model is given for the current session and device, and before Init, because the
        // sequence sizes its channel requests from it.
        ASSERT_TRUE(link->TrySetConnectedDeviceModel("Virel Core", link->ConnectionSessionId(), device->Id()));
    }
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());

    EXPECT_EQ(completions, std::vector<bool>{true});
    EXPECT_EQ(CountOf(46) + CountOf(23) + CountOf(28), c.channelRequests);
    EXPECT_EQ(CountOf(25), c.thresholdRequests);
    ASSERT_TRUE(status->tubeData);
    EXPECT_EQ(static_cast<int>(status->tubeData->size()), c.thresholdRequests);
    EXPECT_EQ(status->channelData.size(), static_cast<size_t>(c.thresholdRequests));
}

// 16 * 3 = 48 channel requests without the model, 10 * 3 = 30 with it.
INSTANTIATE_TEST_SUITE_P(Cases, ChannelCountTest,
                         ::testing::Values(ChannelCountCase{"OverAndroid", false, 48, 16},
                                           ChannelCountCase{"ModelReported", true, 30, 10}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusOnDeviceTest, SilentDeviceEndsInErrorTextsAndOneFailure) {
    AddDevice(Personality("2025-02-01"));
    CreateStatus();
    ConnectReady();
    // Silenced after connecting, so the link is up and the failure comes from requests left
    // unanswered.
    device->SetSilent(true);
    status->Init();
    ASSERT_TRUE(RunUntilCompleted(120));
    // Time for a second completion to appear, were one raised by requests given up later.
    Run(30);

    EXPECT_EQ(completions, std::vector<bool>{false});
    ExpectEveryTextReadsError(*status);
    EXPECT_FALSE(status->initDataLoaded);
    EXPECT_FALSE(status->batteryLevelKnown);
    EXPECT_FALSE(status->IsInitializationInProgressForCurrentConnection());
}

TEST_F(StatusOnDeviceTest, BlankFirstUseDateIsWrittenAsTodayAndReadBackAQuarterSecondLater) {
    AddDevice(Personality(""));
    CreateStatus();
    ConnectReady();
    RecordIssues();
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    ASSERT_TRUE(RunUntil([&] { return status->CartridgeFirstUseDateVerified(); }, 5));

    const Kyt::Bytes write{0, 58, 10, 0, '2', '0', '2', '6', '-', '0', '5', '-', '1', '0'};
    // The whole frame is compared, and the device's memory below shows that the write took effect
    // there, not just that it was sent.
    const auto frames = device->ReceivedFrames();
    EXPECT_EQ(std::count(frames.begin(), frames.end(), write), 1);
    EXPECT_EQ(device->Memory().firstUseDate, "2026-05-10");
    // The sequence's 56, then the read-back.
    EXPECT_EQ(CountOf(56), 2);
    double writeIssued = -1, readBackIssued = -1;
    for (const auto& issue : recorder->issued) {
        if (issue.type == 58) writeIssued = issue.realtime;
        // The sequence's own 56 comes before the write and is passed over, as writeIssued is still
        // negative then.
        if (issue.type == 56 && writeIssued >= 0) readBackIssued = issue.realtime;
    }
    ASSERT_GE(writeIssued, 0);
    ASSERT_GE(readBackIssued, 0);
    EXPECT_GE(readBackIssued - writeIssued + 1e-9, DeviceStatus::FirstUseReadbackDelaySeconds);
    // Work is done once a frame, so the read-back may be late by up to one frame.
    EXPECT_LE(readBackIssued - writeIssued, DeviceStatus::FirstUseReadbackDelaySeconds + kFrame + 1e-9);

    EXPECT_EQ(status->cartridgeFirstUseDate, "2026-05-10");
    CartridgeDataCache::CartridgeStateRecord record;
    ASSERT_TRUE(CartridgeDataCache::TryGetCartridgeState(" a1 ", record));
    EXPECT_EQ(record.cartridgeFirstUseDate, "2026-05-10");
}

struct ReconnectCase {
    const char* name;
    int syncedSecondsAgo;
    int channelRequests;  // of types 46 and 28
    int burstRequests;
};

class ReconnectOnDeviceTest : public StatusOnDeviceTest, public ::testing::WithParamInterface<ReconnectCase> {};

TEST_P(ReconnectOnDeviceTest, CachedLayoutSkipsChannelRequestsWhileCountsAreFresh) {
    const ReconnectCase& c = GetParam();
    AddDevice(Personality("2025-02-01"));
    CreateStatus();
    ConnectReady();
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    // The cache is filled by now. Dropping the link and connecting again gives session 2, so the
    // model binds afresh and has to take the layout from the cache.
    link->Disconnect();
    Step(5);

    WallClock::Advance(TimeSpan::FromSeconds(c.syncedSecondsAgo));
    ConnectReady();
    ASSERT_EQ(link->ConnectionSessionId(), 2u);
    completions.clear();
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());

    EXPECT_EQ(completions, std::vector<bool>{true});
    // The first connection sent the full sequence, and 30 and 56 still count once below, so the
    // device's record covers the second connection alone.
    EXPECT_EQ(CountOf(46) + CountOf(28), c.channelRequests);
    EXPECT_EQ(CountOf(23), c.burstRequests);
    // Both dates are read whatever the cache holds.
    EXPECT_EQ(CountOf(30), 1);
    EXPECT_EQ(CountOf(56), 1);
    ASSERT_EQ(status->channelData.size(), 16u);
    EXPECT_EQ(status->channelData[3].name, device->Description().cartridge->channels[3].name);
}

// The two ages lie a second on either side of 300 s: at 301 s the 16 burst counts are asked again,
// but the layout is not.
INSTANTIATE_TEST_SUITE_P(Cases, ReconnectOnDeviceTest,
                         ::testing::Values(ReconnectCase{"Fresh", 299, 0, 0}, ReconnectCase{"Stale", 301, 0, 16}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(StatusOnDeviceTest, UnexpectedTransportStateFailsAtOnceAndTheNextStartRuns) {
    AddDevice(Personality("2025-02-01"));
    CreateStatus();
    ConnectReady();
    // The device is connected and ready; just the reported state is changed, so the failure comes
    // from that state and not from a lost link.
    link->deviceState = Kyt::API::DeviceState::BT_STATE;
    status->Init();
    Run(1);
    EXPECT_EQ(completions, std::vector<bool>{false});
    EXPECT_FALSE(status->IsInitializationInProgressForCurrentConnection());
    EXPECT_TRUE(device->ReceivedFrames().empty());
    EXPECT_TRUE(log->Contains("[DeviceStatus] Start-up sequence cannot run in this transport state. device_state=3."));

    // The same connection is used again, which shows that the failed start left nothing behind
    // that blocks the next one in this session.
    link->deviceState = Kyt::API::DeviceState::BLE_STATE;
    completions.clear();
    status->Init();
    ASSERT_TRUE(RunUntilCompleted());
    EXPECT_EQ(completions, std::vector<bool>{true});
}

}  // namespace
}  // namespace virel::session::testing
