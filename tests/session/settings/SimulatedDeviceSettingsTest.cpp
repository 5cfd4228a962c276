// The device-settings messages and the metadata resolve against the simulated device's firmware
// personalities: the firmware version is learnt from the device, then only what that firmware
// understands is sent, and the device's memory and replies show the effect.
#include <optional>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"
#include "tests/session/settings/SimulatedDeviceFixture.h"

namespace virel::session::testing {
namespace {

using P = VirelAppDeviceSettingsProtocol;
using Kyt::Bytes;

// Has no behaviour of its own; it is there because a coroutine needs a component to run on.
class Runner final : public engine::Component {
    VIREL_COMPONENT("Tests.SimRunner")
};

// A simulated device and what its firmware is expected to understand. The flags are the tests'
// expectations and are not passed to the device, which gets the firmware and model alone.
struct Personality {
    const char* firmware;
    const char* model;
    bool readback;
    bool master;
    bool muting;
    bool volume;
    // The write acknowledgement carries only channel and volume, so it reads as a volume reply too.
    bool twoByteAck = false;
};

// Runs each test once per personality, with a fresh radio, device and link each time.
class SimulatedDeviceSettingsTest : public SimulatedDeviceTest, public ::testing::WithParamInterface<Personality> {
protected:
    void SetUp() override {
        // The base must go first, since it creates the radio that ConnectSimulated adds the device
        // to. Connecting leaves the status model with "ERROR" as its firmware, so a test has to
        // call ResolveFirmware before it uses messages that depend on the version.
        SimulatedDeviceTest::SetUp();
        ConnectSimulated(GetParam().firmware, GetParam().model);
        runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
    }

    // Runs the resolver's coroutine to its end and returns what it reported, or an empty optional
    // if it reported nothing within the timeout plus one second.
    std::optional<VirelDeviceMetadataResult> ResolveFirmware(float timeout) {
        // The callback shares ownership of the result, so it can still write to it if the
        // coroutine outlives this call.
        auto result = std::make_shared<std::optional<VirelDeviceMetadataResult>>();
        runner->StartCoroutine(VirelDeviceMetadataResolver::ResolveCriticalMetadata(
            "sim_test", timeout, true, false, false, true, [result](const VirelDeviceMetadataResult& r) { *result = r; },
            false));
        engine::Engine::RunUntil([&] { return result->has_value(); }, timeout + 1.0, kFrame);
        return *result;
    }

    // Counts the frames that equal the given one byte for byte, header included, so a repeat of
    // the same message shows up as 2.
    int Received(const Bytes& frame) const {
        int n = 0;
        for (const auto& received : device->ReceivedFrames()) n += received == frame;
        return n;
    }

    Runner* runner = nullptr;
};

TEST_P(SimulatedDeviceSettingsTest, FirmwareIsLearntFromTheDeviceWithOneRequest) {
    const auto result = ResolveFirmware(8);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, VirelDeviceMetadataStatus::Success);
    EXPECT_EQ(result->FirmwareVersion, GetParam().firmware);
    // The request is a bare header: code 4 in the second byte, then a two-byte length of 0. A
    // count of exactly 1 also rules out a resend.
    EXPECT_EQ(Received({0, 4, 0, 0}), 1);
}

TEST_P(SimulatedDeviceSettingsTest, SilentDeviceTimesOutAfterOneFirmwareRequest) {
    device->SetSilent(true);
    // Even with a timeout of 0 the request goes out once before the resolver gives up; the silent
    // device still records the frames it receives.
    const auto result = ResolveFirmware(0);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, VirelDeviceMetadataStatus::Timeout);
    EXPECT_EQ(result->Reason, "firmware_version_timeout");
    EXPECT_EQ(Received({0, 4, 0, 0}), 1);
}

TEST_P(SimulatedDeviceSettingsTest, LedSleepAndAppTypeWritesReachEveryFirmware) {
    ASSERT_TRUE(ResolveFirmware(8));
    // These values lie past the limits: brightness 0 is raised to 1 and 90 minutes is lowered to
    // 60. SetAppType shows up in the device's memory as the LED dark mode.
    ASSERT_TRUE(P::SetLedBrightnessPercent(&linkView, 0, true));
    ASSERT_TRUE(P::SetSleepTimeoutMinutes(&linkView, 90, true));
    ASSERT_TRUE(P::SetAppType(true, true));
    // The setters just queue their frames; the device's memory changes once the queue has had time
    // to run.
    Run(0.3);
    EXPECT_EQ(device->Memory().ledBrightness, 1);
    EXPECT_EQ(device->Memory().sleepTimeoutMinutes, 60);
    EXPECT_TRUE(device->Memory().ledDarkMode);

    // Now the opposite ends: 150 percent is lowered to 100 and -5 minutes is raised to 0.
    ASSERT_TRUE(P::SetLedBrightnessPercent(&linkView, 150, true));
    ASSERT_TRUE(P::SetSleepTimeoutMinutes(&linkView, -5, true));
    ASSERT_TRUE(P::SetLedDarkMode(&linkView, false, true));
    Run(0.3);
    EXPECT_EQ(device->Memory().ledBrightness, 100);
    EXPECT_EQ(device->Memory().sleepTimeoutMinutes, 0);
    EXPECT_FALSE(device->Memory().ledDarkMode);
    // The frames carry the limited values, so the limits are applied before sending and not by the
    // device. All six differ, hence each is expected exactly once.
    for (const Bytes& frame : {Bytes{0, 0x35, 1, 0, 1}, Bytes{0, 0x36, 1, 0, 60}, Bytes{0, 0x34, 1, 0, 1},
                               Bytes{0, 0x35, 1, 0, 100}, Bytes{0, 0x36, 1, 0, 0}, Bytes{0, 0x34, 1, 0, 0}})
        EXPECT_EQ(Received(frame), 1);
}

TEST_P(SimulatedDeviceSettingsTest, SwitchingAChannelOffUsesWhatTheFirmwareUnderstands) {
    ASSERT_TRUE(ResolveFirmware(8));
    std::optional<VirelAppDeviceSettingResponse> ack;
    bool success = false;
    // Added before the write is queued, so that its acknowledgement can't be missed. The request
    // is needed beside the response because the parser reports both the requested and the applied
    // volume.
    Kyt::MessageQueueManager::OnRequestCompleted.Add([&](const Kyt::Frame& request, const Kyt::Frame& response) {
        int channel = 0, requested = 0, applied = 0;
        if (P::TryParseChannelVolumeSetAcknowledgement(request, response, channel, requested, applied, success))
            ack.emplace().IntValue = applied;
    });

    const bool queued = P::SetChannelEnabled(&linkView, 2, false, 4, true);
    // A firmware with neither muting nor channel volume, such as 3.1.0, has no way to switch a
    // channel off, so nothing is queued.
    EXPECT_EQ(queued, GetParam().muting || GetParam().volume);
    Run(0.3);
    const auto channels = device->Memory().channels;
    // The two ways leave different traces: legacy muting sets the flag and keeps the volume at
    // 255, while channel volume writes 0 and leaves the flag clear.
    EXPECT_EQ(channels[2].muted, GetParam().muting);
    EXPECT_EQ(channels[2].volume, GetParam().volume ? 0 : 255);
    EXPECT_FALSE(channels[3].muted);
    EXPECT_EQ(ack.has_value(), GetParam().volume);
    if (ack) {
        EXPECT_TRUE(success);
        EXPECT_EQ(ack->IntValue, 0);
    }
}

TEST_P(SimulatedDeviceSettingsTest, ReadbackRepliesParseIntoTheDevicesSettings) {
    ASSERT_TRUE(ResolveFirmware(8));
    std::vector<VirelAppDeviceSettingResponse> parsed;
    // Sees replies of all kinds, write acknowledgements included; those that don't parse as a
    // setting are dropped here.
    Kyt::MessageQueueManager::OnHandleResponse.Add([&](const Kyt::Frame& reply) {
        VirelAppDeviceSettingResponse response;
        if (P::TryParseResponse(reply, response)) parsed.push_back(response);
    });
    // The writes are queued ahead of the requests, so the replies must show the new values: 33 for
    // the LED and 128 for channel 5.
    ASSERT_TRUE(P::SetLedBrightnessPercent(&linkView, 33, true));
    EXPECT_EQ(P::SetChannelEnabled(&linkView, 5, true, 2, true), GetParam().muting || GetParam().volume);
    EXPECT_EQ(P::RequestChannelVolume(&linkView, 5), GetParam().volume);
    EXPECT_EQ(P::RequestChannelMuting(&linkView), GetParam().muting);
    EXPECT_EQ(P::RequestLegacyMasterVolume(&linkView), GetParam().master);
    // Unlike the three requests above, this one is queued for every personality, even 3.1.0, which
    // does not answer it.
    ASSERT_TRUE(P::RequestLedBrightness(&linkView));
    Run(GetParam().readback ? 1.0 : 5.0);

    std::vector<VirelAppDeviceSettingKind> kinds;
    for (const auto& r : parsed) kinds.push_back(r.Kind);
    // Built in the order the messages were queued, because the comparison covers order and count
    // as well as kinds. For 3.4.0 it holds two channel volumes, the acknowledgement and the
    // readback, then the LED brightness; for 3.5.0 just one channel volume.
    std::vector<VirelAppDeviceSettingKind> expected;
    if (GetParam().twoByteAck) expected.push_back(VirelAppDeviceSettingKind::ChannelVolume);
    if (GetParam().volume) expected.push_back(VirelAppDeviceSettingKind::ChannelVolume);
    if (GetParam().muting) expected.push_back(VirelAppDeviceSettingKind::ChannelMuting);
    if (GetParam().master) expected.push_back(VirelAppDeviceSettingKind::LegacyMasterVolume);
    if (GetParam().readback) expected.push_back(VirelAppDeviceSettingKind::LedBrightness);
    ASSERT_EQ(kinds, expected);
    for (const auto& r : parsed) {
        switch (r.Kind) {
            case VirelAppDeviceSettingKind::ChannelVolume:
                EXPECT_EQ(r.ChannelIndex, 5);
                EXPECT_EQ(r.IntValue, 128);
                break;
            case VirelAppDeviceSettingKind::LedBrightness: EXPECT_EQ(r.IntValue, 33); break;
            case VirelAppDeviceSettingKind::LegacyMasterVolume: EXPECT_EQ(r.IntValue, 100); break;
            case VirelAppDeviceSettingKind::ChannelMuting: EXPECT_FALSE(r.ChannelMuting->at(5)); break;
            default: ADD_FAILURE() << "unexpected reply kind";
        }
    }
}

// 3.3.9 on the Virel Core is the case with master volume but no muting. 3.4.0 and 3.5.0 differ in
// the form of the write acknowledgement alone.
INSTANTIATE_TEST_SUITE_P(Personalities, SimulatedDeviceSettingsTest,
                         ::testing::Values(Personality{"3.1.0", "Virel One", false, false, false, false},
                                           Personality{"3.3.0", "Virel One", true, true, true, false},
                                           Personality{"3.3.9", "Virel Core", true, true, false, false},
                                           Personality{"3.4.0", "Virel One", true, false, false, true, true},
                                           Personality{"3.5.0", "Virel One", true, false, false, true}),
                         [](const auto& info) {
                             // A test name can't contain dots or spaces, so "3.3.0" on "Virel One"
                             // becomes 3_3_0_Virel_One. The names stay unique because no two rows
                             // share a firmware.
                             std::string name = std::string(info.param.firmware) + "_" + info.param.model;
                             for (char& c : name)
                                 if (c == '.' || c == ' ') c = '_';
                             return name;
                         });

}  // namespace
}  // namespace virel::session::testing
