// Parsing the device's settings replies and volume-write acknowledgements, and the intensity-level
// mapping shared with the scent lab.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/engine/StaticReset.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"

namespace virel::session {
namespace {

using P = VirelAppDeviceSettingsProtocol;
using Kind = VirelAppDeviceSettingKind;
using Kyt::Bytes;

Bytes WithPayload(std::uint8_t id, Bytes payload) {
    Bytes frame{0, id, static_cast<std::uint8_t>(payload.size()), 0};
    frame.insert(frame.end(), payload.begin(), payload.end());
    return frame;
}

class DeviceSettingsRepliesTest : public ::testing::Test {
protected:
    void TearDown() override { engine::StaticReset::RunAll(); }
};

TEST_F(DeviceSettingsRepliesTest, SettingsRepliesParseByIdAndPayloadLength) {
    Bytes muting(16, 0);
    muting[0] = 1;
    muting[15] = 9;
    Bytes longMuting = muting;
    longMuting.push_back(1);  // bytes past the sixteenth are not channels

    struct Case {
        const char* name;
        Bytes packet;
        std::optional<Kind> kind;  // none: not a settings reply
        int intValue = 0;
        int channel = 0;
        bool boolValue = false;
    };
    const std::vector<Case> cases = {
        {"master volume", {0, 63, 1, 0, 80}, Kind::LegacyMasterVolume, 80},
        {"channel volume", {0, 66, 2, 0, 5, 128}, Kind::ChannelVolume, 128, 5},
        {"16-byte muting", WithPayload(66, muting), Kind::ChannelMuting},
        {"17-byte muting", WithPayload(66, longMuting), Kind::ChannelMuting},
        {"10-byte 66", WithPayload(66, Bytes(10, 1)), std::nullopt},
        {"3-byte 66 (a write acknowledgement)", {0, 66, 3, 0, 5, 128, 0}, std::nullopt},
        {"1-byte 66", {0, 66, 1, 0, 1}, std::nullopt},
        {"led dark", {0, 68, 1, 0, 2}, Kind::LedMode, 0, 0, true},
        {"led normal", {0, 68, 1, 0, 0}, Kind::LedMode, 0, 0, false},
        {"brightness", {0, 70, 1, 0, 77}, Kind::LedBrightness, 77},
        {"sleep", {0, 72, 1, 0, 30}, Kind::SleepTimeout, 30},
        {"sleep without payload", {0, 72, 0, 0}, std::nullopt},
        {"master volume without payload", {0, 63, 0, 0}, std::nullopt},
        {"byte 3 not zero", {0, 70, 1, 1, 77}, std::nullopt},
        {"length beyond the frame", {0, 70, 2, 0, 77}, std::nullopt},
        {"shorter than a header", {0, 70, 0}, std::nullopt},
        {"not a settings reply", {0, 5, 1, 0, 3}, std::nullopt},
        {"a request id", {0, 67, 0, 0}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VirelAppDeviceSettingResponse response;
        response.IntValue = 99;  // must be cleared whatever the outcome
        const bool parsed = P::TryParseResponse(Kyt::Frame(c.packet), response);
        ASSERT_EQ(parsed, c.kind.has_value());
        EXPECT_EQ(response.Kind, c.kind.value_or(Kind::None));
        EXPECT_EQ(response.IntValue, c.intValue);
        EXPECT_EQ(response.ChannelIndex, c.channel);
        EXPECT_EQ(response.BoolValue, c.boolValue);
        EXPECT_EQ(response.ChannelMuting.has_value(), c.kind == Kind::ChannelMuting);
    }
    VirelAppDeviceSettingResponse response;
    EXPECT_FALSE(P::TryParseResponse(Kyt::Frame(), response));
}

TEST_F(DeviceSettingsRepliesTest, MutingReplyFlagsEveryNonZeroByte) {
    Bytes muting(16, 0);
    muting[0] = 1;
    muting[15] = 9;
    VirelAppDeviceSettingResponse response;
    ASSERT_TRUE(P::TryParseResponse(Kyt::Frame(WithPayload(66, muting)), response));
    VirelChannelMuting expected{};
    expected[0] = expected[15] = true;
    EXPECT_EQ(response.ChannelMuting, expected);
}

TEST_F(DeviceSettingsRepliesTest, VolumeWriteAcknowledgementForms) {
    const Kyt::Frame write5(Bytes{0, 64, 2, 0, 5, 128});
    struct Case {
        const char* name;
        Kyt::Frame request;
        Bytes response;
        bool recognised;
        int applied;
        bool success;
    };
    const std::vector<Case> cases = {
        {"flag set", write5, {0, 66, 1, 0, 1}, true, 128, true},
        {"flag clear", write5, {0, 66, 1, 0, 0}, true, 128, false},
        {"channel and volume", write5, {0, 66, 2, 0, 5, 128}, true, 128, true},
        {"other channel", write5, {0, 66, 2, 0, 6, 100}, true, 100, false},
        {"with success flag", write5, {0, 66, 3, 0, 5, 120, 1}, true, 120, true},
        {"with failure flag", write5, {0, 0x42, 3, 0, 5, 0x80, 0}, true, 128, false},
        {"other channel with flag", write5, {0, 66, 3, 0, 4, 128, 1}, true, 128, false},
        {"empty payload", write5, {0, 66, 0, 0, 5}, false, 0, false},
        {"length beyond the frame", write5, {0, 66, 3, 0, 5, 128}, false, 0, false},
        {"another reply id", write5, {0, 70, 2, 0, 5, 128}, false, 0, false},
        {"legacy muting write", Kyt::Frame(WithPayload(64, Bytes(16, 0))), {0, 66, 1, 0, 1}, false, 0, false},
        {"channel 16 write", Kyt::Frame(Bytes{0, 64, 2, 0, 16, 128}), {0, 66, 1, 0, 1}, false, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int channel = 0, requested = 0, applied = -1;
        bool success = true;
        EXPECT_EQ(P::TryParseChannelVolumeSetAcknowledgement(c.request, Kyt::Frame(c.response), channel, requested,
                                                             applied, success),
                  c.recognised);
        EXPECT_EQ(applied, c.applied);
        EXPECT_EQ(success, c.success);
    }
}

TEST_F(DeviceSettingsRepliesTest, VolumeWriteRequestIsRecognisedOnlyInItsTwoByteForm) {
    int channel = 0, volume = 0;
    EXPECT_TRUE(P::TryParseChannelVolumeSetRequest(Kyt::Frame(Bytes{0, 64, 2, 0, 15, 7}), channel, volume));
    EXPECT_EQ(channel, 15);
    EXPECT_EQ(volume, 7);
    // The bytes are read even when the channel is out of range.
    EXPECT_FALSE(P::TryParseChannelVolumeSetRequest(Kyt::Frame(Bytes{0, 64, 2, 0, 16, 7}), channel, volume));
    EXPECT_EQ(channel, 16);
    EXPECT_FALSE(P::TryParseChannelVolumeSetRequest(Kyt::Frame(WithPayload(64, Bytes(16, 1))), channel, volume));
    EXPECT_EQ(channel, -1);
    EXPECT_FALSE(P::TryParseChannelVolumeSetRequest(Kyt::Frame(Bytes{0, 65, 2, 0, 1, 7}), channel, volume));
}

TEST_F(DeviceSettingsRepliesTest, IntensityLevelsAndVolumes) {
    const std::vector<std::pair<int, int>> levelToVolume = {{-3, 64}, {0, 64}, {1, 64},  {2, 128},
                                                            {3, 191}, {4, 255}, {5, 255}};
    for (auto [level, volume] : levelToVolume) EXPECT_EQ(P::GetCalibrationChannelVolume(level), volume) << level;

    const std::vector<std::pair<int, int>> volumeToLevel = {{0, 1},   {64, 1},  {96, 1},  {97, 2},  {128, 2},
                                                            {159, 2}, {160, 3}, {191, 3}, {223, 3}, {224, 4},
                                                            {255, 4}};
    for (auto [volume, level] : volumeToLevel)
        EXPECT_EQ(P::GetIntensityLevelForChannelVolume(volume), level) << volume;
}

TEST_F(DeviceSettingsRepliesTest, FrameShapes) {
    EXPECT_EQ(P::CreateRequestMessage(67).bytes(), (Bytes{0, 67, 0, 0}));
    EXPECT_EQ(P::CreateSingleByteMessage(54, 7).bytes(), (Bytes{0, 54, 1, 0, 7}));
    const Bytes payload{1, 2, 3};
    EXPECT_EQ(P::CreatePayloadMessage(64, payload).bytes(), (Bytes{0, 64, 3, 0, 1, 2, 3}));
    EXPECT_EQ(P::CreatePayloadMessage(65, {}).bytes(), (Bytes{0, 65, 0, 0}));

    const std::array<bool, 16> sixteen{true};
    EXPECT_EQ(P::CloneChannelMuting(sixteen), sixteen);
    const std::array<bool, 15> fifteen{};
    EXPECT_FALSE(P::CloneChannelMuting(fifteen).has_value());
}

}  // namespace
}  // namespace virel::session
