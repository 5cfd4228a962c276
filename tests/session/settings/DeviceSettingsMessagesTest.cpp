// The device-settings writes and requests as they reach the fake link: frame bytes, clamps, the send
// gate, the firmware gates and the queue bookkeeping of channel volumes and muting.
#include <functional>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"
#include "tests/session/settings/ConnectedDeviceFixture.h"
#include "tests/session/status/StatusTestSupport.h"

namespace virel::session::testing {
namespace {

using P = VirelAppDeviceSettingsProtocol;
using Kyt::Bytes;

class DeviceSettingsMessagesTest : public ConnectedDeviceTest {
protected:
    // The frames written by the pump within a short while (none of these wait for a reply).
    std::vector<Bytes> Pumped() {
        Run(0.5);
        return link.WrittenBytes();
    }
    static Bytes MutingFrame(std::initializer_list<int> mutedChannels) {
        Bytes frame{0, 64, 16, 0};
        frame.resize(20, 0);
        for (int channel : mutedChannels) frame[4 + channel] = 1;
        return frame;
    }
};

TEST_F(DeviceSettingsMessagesTest, UngatedWritesAreClampedAndWrittenAsSingleByteFrames) {
    Connect("3.4.0");
    struct Case {
        const char* name;
        std::function<bool()> send;
        Bytes expected;
    };
    const std::vector<Case> cases = {
        {"brightness 0", [&] { return P::SetLedBrightnessPercent(&linkView, 0, true); }, {0, 0x35, 1, 0, 1}},
        {"brightness 150", [&] { return P::SetLedBrightnessPercent(&linkView, 150, true); }, {0, 0x35, 1, 0, 100}},
        {"brightness 42", [&] { return P::SetLedBrightnessPercent(42, true); }, {0, 0x35, 1, 0, 42}},
        {"sleep -5", [&] { return P::SetSleepTimeoutMinutes(&linkView, -5, true); }, {0, 0x36, 1, 0, 0}},
        {"sleep 90", [&] { return P::SetSleepTimeoutMinutes(&linkView, 90, true); }, {0, 0x36, 1, 0, 60}},
        {"sleep 15", [&] { return P::SetSleepTimeoutMinutes(15, true); }, {0, 0x36, 1, 0, 15}},
        {"app type internal", [&] { return P::SetAppType(true, true); }, {0, 0x34, 1, 0, 1}},
        {"dark mode on", [&] { return P::SetLedDarkMode(&linkView, true, true); }, {0, 0x34, 1, 0, 1}},
        {"dark mode off", [&] { return P::SetLedDarkMode(false, true); }, {0, 0x34, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        link.writes.clear();
        EXPECT_TRUE(c.send());
        EXPECT_EQ(Pumped(), std::vector<Bytes>{c.expected});
    }
}

TEST_F(DeviceSettingsMessagesTest, SendGateRefusesWithoutAConnectedActiveLink) {
    Connect("3.4.0");
    struct Case {
        const char* name;
        std::function<void()> arrange;
        bool sendIfConnected;
        P::Manager manager;
    };
    const std::vector<Case> cases = {
        {"sendIfConnected false", [] {}, false, &linkView},
        {"no manager", [] {}, true, nullptr},
        {"disconnected", [&] { linkView.connected = false; }, true, &linkView},
        {"inactive link component", [&] { linkView.activeAndEnabled = false; }, true, &linkView},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        linkView.connected = true;
        linkView.activeAndEnabled = true;
        c.arrange();
        EXPECT_FALSE(P::SetLedDarkMode(c.manager, true, c.sendIfConnected));
        EXPECT_FALSE(P::SetSleepTimeoutMinutes(c.manager, 5, c.sendIfConnected));
    }
    EXPECT_FALSE(P::QueueIfAllowed(&linkView, Kyt::Frame(), true, false, -1, false));
    EXPECT_FALSE(P::QueueIfAllowed(&linkView, Kyt::Frame(Bytes{}), true, false, -1, false));
    EXPECT_TRUE(Queued().empty());
    EXPECT_TRUE(Pumped().empty());
}

TEST_F(DeviceSettingsMessagesTest, LinkThatDoesNotReportItsComponentStateCountsAsActive) {
    FakeStatusLink plainLink;
    DeviceStatusLink::Install(&plainLink);
    EXPECT_TRUE(P::SetSleepTimeoutMinutes(5, true));
    plainLink.connected = false;
    EXPECT_FALSE(P::SetSleepTimeoutMinutes(6, true));
    EXPECT_EQ(Queued(), std::vector<Bytes>{Bytes({0, 54, 1, 0, 5})});
}

TEST_F(DeviceSettingsMessagesTest, UnusableFirmwareTextsSendNoGatedMessageButTheUngatedOnes) {
    const std::array<std::uint8_t, 16> volumes{};
    const std::array<bool, 16> muting{};
    for (const char* firmware : {"ERROR", "", "v3.4.0"}) {
        SCOPED_TRACE(std::string("firmware '") + firmware + "'");
        Kyt::MessageQueueManager::ResetRuntimeState();
        Connect(firmware);

        EXPECT_FALSE(P::NormalizeLegacyMasterVolume(&linkView, true));
        EXPECT_FALSE(P::RequestLegacyMasterVolume(&linkView));
        EXPECT_FALSE(P::SetChannelVolume(&linkView, 1, 128, true, false));
        EXPECT_FALSE(P::SetChannelVolumes(&linkView, volumes, true));
        EXPECT_FALSE(P::RequestChannelVolume(&linkView, 1));
        EXPECT_FALSE(P::SetChannelMuting(&linkView, muting, true));
        EXPECT_FALSE(P::SetChannelMuted(&linkView, 1, true, true));
        EXPECT_FALSE(P::RequestChannelMuting(&linkView));
        EXPECT_FALSE(P::SetChannelEnabled(&linkView, 1, false, 4, true));
        EXPECT_TRUE(Queued().empty());

        EXPECT_TRUE(P::SetLedDarkMode(&linkView, true, true));
        EXPECT_TRUE(P::SetLedBrightnessPercent(&linkView, 50, true));
        EXPECT_TRUE(P::SetSleepTimeoutMinutes(&linkView, 10, true));
        EXPECT_TRUE(P::RequestLedMode(&linkView));
        EXPECT_TRUE(P::RequestLedBrightness(&linkView));
        EXPECT_TRUE(P::RequestSleepTimeout(&linkView));
        const std::vector<Bytes> expected = {{0, 52, 1, 0, 1}, {0, 53, 1, 0, 50}, {0, 54, 1, 0, 10},
                                             {0, 67, 0, 0},    {0, 69, 0, 0},     {0, 71, 0, 0}};
        EXPECT_EQ(Queued(), expected);
    }
}

TEST_F(DeviceSettingsMessagesTest, LegacyFirmwareMutesOneChannelWithinTheRememberedSet) {
    Connect("3.3.9");
    EXPECT_FALSE(P::SetChannelVolume(&linkView, 2, 0, true, false));
    EXPECT_FALSE(P::RequestChannelVolume(&linkView, 2));

    ASSERT_TRUE(P::SetChannelEnabled(&linkView, 2, false, 4, true));
    ASSERT_TRUE(P::SetChannelEnabled(&linkView, 9, false, 4, true));
    ASSERT_TRUE(P::SetChannelEnabled(&linkView, 2, true, 4, true));
    EXPECT_EQ(Pumped(), (std::vector<Bytes>{MutingFrame({2}), MutingFrame({2, 9}), MutingFrame({9})}));

    // A new connection session starts from all unmuted again.
    P::ResetTransientState();
    link.writes.clear();
    ASSERT_TRUE(P::SetChannelMuted(&linkView, 4, true, true));
    EXPECT_EQ(Pumped(), std::vector<Bytes>{MutingFrame({4})});
}

TEST_F(DeviceSettingsMessagesTest, LegacyMutingIsRememberedEvenWhenTheSendIsRefused) {
    Connect("3.3.0");
    std::array<bool, 16> muted{};
    muted[7] = true;
    EXPECT_FALSE(P::SetChannelMuting(&linkView, muted, false));
    ASSERT_TRUE(P::SetChannelMuted(&linkView, 1, true, true));
    EXPECT_EQ(Pumped(), std::vector<Bytes>{MutingFrame({1, 7})});
}

TEST_F(DeviceSettingsMessagesTest, AMutingReplySeedsTheRememberedSetOnlyWhenNoneWasQueued) {
    Connect("3.3.0");
    Bytes reply{0, 66, 16, 0};
    reply.resize(20, 0);
    reply[4 + 11] = 1;
    VirelAppDeviceSettingResponse response;
    ASSERT_TRUE(P::TryParseResponse(Kyt::Frame(reply), response));
    ASSERT_TRUE(P::SetChannelMuted(&linkView, 3, true, true));

    // Now something was queued: a later reply does not replace it.
    reply[4 + 12] = 1;
    ASSERT_TRUE(P::TryParseResponse(Kyt::Frame(reply), response));
    ASSERT_TRUE(P::SetChannelMuted(&linkView, 5, true, true));
    EXPECT_EQ(Pumped(), (std::vector<Bytes>{MutingFrame({3, 11}), MutingFrame({3, 5, 11})}));
}

TEST_F(DeviceSettingsMessagesTest, TenChannelModelBelowChannelVolumeFirmwareHasNeitherVolumeNorMuting) {
    Connect("3.3.9", 10);
    EXPECT_FALSE(P::SetChannelEnabled(&linkView, 2, false, 4, true));
    EXPECT_FALSE(P::RequestChannelMuting(&linkView));
    // Master volume does not depend on the channel count.
    EXPECT_TRUE(P::NormalizeLegacyMasterVolume(&linkView, true));
    EXPECT_EQ(Pumped(), std::vector<Bytes>{Bytes({0, 61, 1, 0, 100})});
}

TEST_F(DeviceSettingsMessagesTest, ChannelVolumeWritesKeepOnlyTheNewestPerChannel) {
    Connect("3.4.0");
    // Nothing is pumped in between: every frame still waits in the queue.
    ASSERT_TRUE(P::SetChannelVolume(&linkView, 5, 64, true, false));
    ASSERT_TRUE(P::SetChannelVolume(&linkView, 3, 191, true, false));
    ASSERT_TRUE(P::SetChannelVolume(&linkView, 5, 255, true, false));
    ASSERT_TRUE(P::SetChannelEnabled(&linkView, 7, true, 2, true));
    ASSERT_TRUE(P::SetChannelVolume(&linkView, 9, 0, true, true));
    const std::vector<Bytes> expected = {
        {0, 64, 2, 0, 9, 0}, {0, 64, 2, 0, 3, 191}, {0, 64, 2, 0, 5, 255}, {0, 64, 2, 0, 7, 128}};
    EXPECT_EQ(Queued(), expected);
}

TEST_F(DeviceSettingsMessagesTest, SwitchingAChannelOnUsesThePreferencesCalibrationLevel) {
    Connect("3.4.0");
    ASSERT_TRUE(P::SetChannelEnabled(&linkView, 1, true, true));  // no preferences service: level 4
    storage::Prefs::SetInt(VirelPreferencesService::CalibrationIntensityLevelKey, 2);
    ASSERT_NE(VirelPreferencesService::EnsureInstance(), nullptr);
    ASSERT_TRUE(P::SetChannelEnabled(&linkView, 2, true, true));
    EXPECT_EQ(Queued(), (std::vector<Bytes>{{0, 64, 2, 0, 1, 255}, {0, 64, 2, 0, 2, 128}}));
}

TEST_F(DeviceSettingsMessagesTest, RefusedVolumeWriteLeavesTheQueuedOneInPlace) {
    Connect("3.4.0");
    ASSERT_TRUE(P::SetChannelVolume(&linkView, 5, 64, true, false));
    EXPECT_FALSE(P::SetChannelVolume(&linkView, 5, 255, false, false));
    EXPECT_EQ(Queued(), std::vector<Bytes>{Bytes({0, 64, 2, 0, 5, 64})});
}

TEST_F(DeviceSettingsMessagesTest, ChannelIndexesAreBoundByTheActiveChannelCount) {
    engine::ScopedLogCapture log;
    Connect("3.4.0", 10);
    EXPECT_FALSE(P::SetChannelVolume(&linkView, 10, 64, true, false));
    EXPECT_FALSE(P::SetChannelVolume(&linkView, -1, 64, true, false));
    EXPECT_FALSE(P::RequestChannelVolume(&linkView, 10));
    EXPECT_TRUE(P::RequestChannelVolume(&linkView, 9));
    EXPECT_EQ(log->Messages(engine::LogType::Warning),
              (std::vector<std::string>{"[VirelAppDeviceSettingsProtocol] Invalid channel volume index: 10",
                                        "[VirelAppDeviceSettingsProtocol] Invalid channel volume index: -1",
                                        "[VirelAppDeviceSettingsProtocol] Invalid channel volume request index: 10"}));
    EXPECT_EQ(Queued(), std::vector<Bytes>{Bytes({0, 65, 1, 0, 9})});
}

TEST_F(DeviceSettingsMessagesTest, ArraysMustHoldSixteenEntries) {
    engine::ScopedLogCapture log;
    Connect("3.4.0", 10);
    const std::vector<std::uint8_t> shortVolumes(10, 128);
    EXPECT_FALSE(P::SetChannelVolumes(&linkView, shortVolumes, true));
    std::array<std::uint8_t, 16> volumes{};
    volumes.fill(191);
    ASSERT_TRUE(P::SetChannelVolumes(&linkView, volumes, true));
    EXPECT_EQ(Queued().size(), 10u);

    Connect("3.3.0", 16);
    const std::array<bool, 10> shortMuting{};
    EXPECT_FALSE(P::SetChannelMuting(&linkView, shortMuting, true));
    EXPECT_FALSE(P::SetChannelMuted(&linkView, 16, true, true));
    EXPECT_EQ(log->Messages(engine::LogType::Warning),
              (std::vector<std::string>{"[VirelAppDeviceSettingsProtocol] Channel volumes expect exactly 16 entries.",
                                        "[VirelAppDeviceSettingsProtocol] Channel muting expects exactly 16 entries.",
                                        "[VirelAppDeviceSettingsProtocol] Invalid channel muting index: 16"}));
}

TEST_F(DeviceSettingsMessagesTest, ReadbackRequestsExpectTheirRepliesThroughTheQueue) {
    Connect("3.3.0");
    ASSERT_TRUE(P::RequestLegacyMasterVolume(&linkView));
    ASSERT_TRUE(P::RequestChannelMuting(&linkView));
    std::vector<Bytes> completed;
    Kyt::MessageQueueManager::OnRequestCompleted.Add(
        [&](const Kyt::Frame& request, const Kyt::Frame&) { completed.push_back(request.bytes()); });

    Run(0.1);
    ASSERT_EQ(link.WrittenBytes(), std::vector<Bytes>{Bytes({0, 62, 0, 0})});
    Kyt::MessageQueueManager::HandleResponse(Kyt::Frame({0, 63, 1, 0, 80}));
    Run(0.1);
    Bytes muting{0, 66, 16, 0};
    muting.resize(20, 0);
    Kyt::MessageQueueManager::HandleResponse(Kyt::Frame(muting));
    Run(0.1);
    EXPECT_EQ(completed, (std::vector<Bytes>{{0, 62, 0, 0}, {0, 65, 0, 0}}));
}

TEST_F(DeviceSettingsMessagesTest, VolumeWriteAcknowledgementArrivesWithItsRequest) {
    Connect("3.4.0");
    ASSERT_TRUE(P::SetChannelVolume(&linkView, 5, 128, true, false));
    struct Seen {
        bool parsed = false;
        int channel = 0, requested = 0, applied = 0;
        bool success = true;
    } seen;
    Kyt::MessageQueueManager::OnRequestCompleted.Add([&](const Kyt::Frame& request, const Kyt::Frame& response) {
        seen.parsed = P::TryParseChannelVolumeSetAcknowledgement(request, response, seen.channel, seen.requested,
                                                                 seen.applied, seen.success);
    });
    Run(0.1);
    ASSERT_EQ(link.WrittenBytes(), std::vector<Bytes>{Bytes({0, 64, 2, 0, 5, 128})});
    Kyt::MessageQueueManager::HandleResponse(Kyt::Frame({0, 0x42, 3, 0, 5, 0x80, 0}));
    Run(0.1);
    EXPECT_TRUE(seen.parsed);
    EXPECT_EQ(seen.channel, 5);
    EXPECT_EQ(seen.requested, 128);
    EXPECT_EQ(seen.applied, 128);
    EXPECT_FALSE(seen.success);
}

}  // namespace
}  // namespace virel::session::testing
