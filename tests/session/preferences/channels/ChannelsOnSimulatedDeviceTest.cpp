// Channel volumes, muting and the calibration level against the simulated device: writes are
// pending until the device acknowledges them, a rejected write is resent once at the head of the
// queue and then read back, and older 16-channel firmware gets muting frames instead.
#include <gtest/gtest.h>

#include <string>

#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Text.h"
#include "session/preferences/channels/VirelScentLabServices.h"
#include "tests/session/preferences/PreferencesOnDeviceFixture.h"

namespace virel::session::testing {
namespace {

using storage::Prefs;

// Sends channel changes from the preference service through the real queue to the simulated
// device, then compares the frames received, the device's memory and the service's own view. Each
// test connects first, since scent names and the service exist only after that, and lets simulated
// time run so that writes, replies and readbacks can finish. The firmware chosen decides the path:
// one volume frame per channel, or one muting frame carrying all sixteen flags.
class ChannelsOnDeviceTest : public PreferencesOnDeviceTest {
protected:
    // The choice is stored under the scent's name, not the channel's number. The name is read from
    // the device's cartridge, so this can be called only after ConnectWith.
    void SwitchScentOff(int channel) {
        Prefs::SetInt(VirelScentLabServices::BuildScentEnabledPreferenceKey(ScentOf(channel)), 0);
    }
};

TEST_F(ChannelsOnDeviceTest, CalibrationWritesTheLevelToEveryActiveChannelButAScentSwitchedOff) {
    ConnectWith(Personality("3.4.0"));
    SwitchScentOff(2);
    int unconfirmed = -1;
    // Channel 2 must have no confirmed volume here, so that the stored choice alone decides that
    // it is written as off.
    ASSERT_FALSE(preferences->TryGetDeviceChannelVolume(2, unconfirmed));

    preferences->SetCalibrationIntensityLevel(3);
    for (int channel = 0; channel < 16; ++channel) {
        EXPECT_EQ(Prefs::GetInt("virel_scent_channel_intensity_level_" + std::to_string(channel)), 3) << channel;
        // No time has run since the call, so no reply can have arrived and the pending state must
        // already be set by the call itself.
        EXPECT_TRUE(preferences->IsDeviceChannelVolumeApplyPending(channel)) << channel;
    }
    EXPECT_EQ(preferences->CalibrationIntensityLevel(), 3);
    Run(2);

    // One frame per channel in rising order, with the channel and the volume as payload. Level 3
    // is 0xBF, or 191; channel 2 gets 0 although level 3 was stored for it too.
    std::vector<Bytes> expected;
    for (int channel = 0; channel < 16; ++channel)
        expected.push_back({0, 0x40, 2, 0, static_cast<std::uint8_t>(channel),
                            static_cast<std::uint8_t>(channel == 2 ? 0 : 0xBF)});
    EXPECT_EQ(ReceivedOfType(0x40), expected);
    for (int channel = 0; channel < 16; ++channel) {
        EXPECT_FALSE(preferences->IsDeviceChannelVolumeApplyPending(channel)) << channel;
        int volume = -1;
        ASSERT_TRUE(preferences->TryGetDeviceChannelVolume(channel, volume)) << channel;
        EXPECT_EQ(volume, channel == 2 ? 0 : 191) << channel;
    }
    EXPECT_TRUE(preferences->HasDeviceChannelVolumes());
    int level = 0;
    EXPECT_TRUE(preferences->TryGetCurrentScentLabChannelIntensityLevel(5, level));
    EXPECT_EQ(level, 3);
    // A channel confirmed at volume 0 has no current level, even though a level is stored for it.
    EXPECT_FALSE(preferences->TryGetCurrentScentLabChannelIntensityLevel(2, level));
}

TEST_F(ChannelsOnDeviceTest, ADeviceConfirmedOffStaysOffWhateverTheScentLabSays) {
    ConnectWith(Personality("3.4.0"));
    // Nothing is stored for this scent, so the stored choice counts as on. Only the device's
    // confirmed 0 can keep channel 5 off below.
    ASSERT_TRUE(preferences->ApplyScentLabChannelEnabledState(ScentOf(5), 5, false, false));
    Run(0.5);
    int volume = -1;
    ASSERT_TRUE(preferences->TryGetDeviceChannelVolume(5, volume));
    ASSERT_EQ(volume, 0);
    // Without this the write that switched channel 5 off would be counted among the sixteen and
    // shift the indexes used below.
    device->ClearRecords();

    preferences->SetCalibrationIntensityLevel(2);
    Run(2);
    const auto writes = ReceivedOfType(0x40);
    ASSERT_EQ(writes.size(), 16u);
    EXPECT_EQ(writes[5], (Bytes{0, 0x40, 2, 0, 5, 0}));
    EXPECT_EQ(writes[6], (Bytes{0, 0x40, 2, 0, 6, 128}));
}

class RejectedVolumeTest : public ChannelsOnDeviceTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(RejectedVolumeTest, TwoRejectionsResendOnceAtTheHeadThenReadBackAndCancelScentTests) {
    ConnectWith(Personality(GetParam()));
    Prefs::SetInt(VirelPreferencesService::BuildScentLabChannelIntensityPreferenceKey(4), 2);
    // Two rejections use up both the first write and its single resend, so the device never takes
    // 128, the volume for level 2.
    device->RejectVolumeWrites(2);

    ASSERT_TRUE(preferences->ApplyScentLabChannelEnabledState(ScentOf(4), 4, true, true));
    // Scent tests and a read queued behind the write.
    for (int i = 0; i < 3; ++i) Kyt::MessageQueueManager::Add(Kyt::Frame({0, 20, 3, 0, 1, 2, 0x0A}));
    ASSERT_TRUE(P::RequestChannelVolume(Link(), 9));
    Run(2);

    const auto frames = device->ReceivedFrames();
    // The resend overtakes everything waiting, the three scent tests are gone, and the read for
    // channel 9 survives. The cancelling therefore picks out scent tests instead of emptying the
    // queue, and the readback of channel 4 comes last.
    const std::vector<Bytes> expected{{0, 0x40, 2, 0, 4, 128}, {0, 0x40, 2, 0, 4, 128}, {0, 0x41, 1, 0, 9},
                                      {0, 0x41, 1, 0, 4}};
    EXPECT_EQ(frames, expected);
    EXPECT_TRUE(device->PlayedOdors().empty());
    EXPECT_EQ(Warnings("[VirelPreferencesService] Channel 4 volume 128 was not applied because the device rejected "
                       "the value; retrying once in the background.")
                  .size(),
              1u);
    EXPECT_EQ(Warnings("[VirelPreferencesService] Channel 4 volume 128 was not confirmed because the device rejected "
                       "the value; requesting device readback.")
                  .size(),
              1u);
    EXPECT_EQ(Warnings("[VirelPreferencesService] Cancelled 3 queued scent test command(s) because the intended "
                       "channel volume was not confirmed.")
                  .size(),
              1u);
    EXPECT_FALSE(preferences->IsDeviceChannelVolumeApplyPending(4));
    // The device's real volume came back with the read.
    int volume = -1;
    ASSERT_TRUE(preferences->TryGetDeviceChannelVolume(4, volume));
    // Both writes were refused, so the device still has the volume it started with; the readback
    // puts 255 in place of the intended 128.
    EXPECT_EQ(volume, 255);
}

TEST_P(RejectedVolumeTest, OneRejectionIsHealedByTheResend) {
    ConnectWith(Personality(GetParam()));
    device->RejectVolumeWrites(1);
    ASSERT_TRUE(preferences->ApplyScentLabChannelEnabledState(ScentOf(4), 4, false, false));
    Run(1);
    // The refused write and the accepted resend are both recorded as received, hence two frames
    // for one change.
    EXPECT_EQ(ReceivedOfType(0x40).size(), 2u);
    EXPECT_FALSE(preferences->IsDeviceChannelVolumeApplyPending(4));
    int volume = -1;
    ASSERT_TRUE(preferences->TryGetDeviceChannelVolume(4, volume));
    EXPECT_EQ(volume, 0);
    // The service's view comes from replies, so the device's own memory is checked as well.
    EXPECT_EQ(device->Memory().channels[4].volume, 0);
    EXPECT_TRUE(Warnings("was not confirmed").empty());
}

INSTANTIATE_TEST_SUITE_P(Firmware, RejectedVolumeTest, ::testing::Values("3.4.0", "3.5.0"), [](const auto& info) {
    std::string name = info.param;
    // GoogleTest accepts only letters, digits and underscores in these names, so 3.4.0 becomes
    // 3_4_0.
    for (char& c : name)
        if (c == '.') c = '_';
    return name;
});

TEST_F(ChannelsOnDeviceTest, AScentNameOnVolumeFirmwareReadsTheVolumeAndNeverWritesIt) {
    ConnectWith(Personality("3.4.0"), true);
    // Two reports within a second ask once; once the volume is known no unforced request follows.
    Link()->SendData(28, 3);
    Run(0.5);
    Link()->SendData(28, 3);
    Run(0.3);
    EXPECT_EQ(ReceivedOfType(0x41), std::vector<Bytes>{Bytes({0, 0x41, 1, 0, 3})});
    int volume = -1;
    ASSERT_TRUE(preferences->TryGetDeviceChannelVolume(3, volume));
    EXPECT_EQ(volume, 255);
    // A known volume stops an unforced request however much time has passed, while a forced one
    // still goes out.
    EXPECT_FALSE(preferences->RequestDeviceChannelVolumeIfUnknown(3));
    EXPECT_TRUE(preferences->RequestDeviceChannelVolume(3, true));
    EXPECT_TRUE(ReceivedOfType(0x40).empty());
}

TEST_F(ChannelsOnDeviceTest, AScentNameOnMutingFirmwareSendsItsFlagOverTheReadBackMuting) {
    ConnectWith(Personality("3.3.0"));
    // Channel 5 was muted by an earlier run; the app reads that back.
    VirelChannelMuting earlier{};
    earlier[5] = true;
    ASSERT_TRUE(P::SetChannelMuting(Link(), earlier, true));
    // The reset comes before the read, so that channel 5's muting reaches the app by the device's
    // reply and not from what the write above left behind.
    P::ResetTransientState();
    ASSERT_TRUE(P::RequestChannelMuting(Link()));
    Run(0.5);
    ASSERT_TRUE(preferences->HasDeviceChannelMuting());
    device->ClearRecords();

    SwitchScentOff(3);
    Link()->SendData(28, 3);
    Run(0.5);

    // One frame sets all sixteen flags at once. Sending only channel 3's flag would unmute channel
    // 5, so the new flag has to be laid over the muting read back.
    Bytes expected{0, 0x40, 16, 0};
    for (int channel = 0; channel < 16; ++channel) expected.push_back(channel == 3 || channel == 5 ? 1 : 0);
    EXPECT_EQ(ReceivedOfType(0x40), std::vector<Bytes>{expected});
    EXPECT_TRUE(device->Memory().channels[3].muted);
    EXPECT_TRUE(device->Memory().channels[5].muted);
    EXPECT_FALSE(device->Memory().channels[4].muted);
}

TEST_F(ChannelsOnDeviceTest, OneChannelsMutingStartsFromTheReadBackMutingInANewConnection) {
    ConnectWith(Personality("3.3.0"));
    VirelChannelMuting earlier{};
    earlier[5] = true;
    ASSERT_TRUE(P::SetChannelMuting(Link(), earlier, true));
    P::ResetTransientState();
    ASSERT_TRUE(P::RequestChannelMuting(Link()));
    Run(0.5);
    P::ResetTransientState();  // as a new connection session does, after the readback
    device->ClearRecords();

    // The readback must outlive the reset just above: if the sixteen flags started from all zeros,
    // muting channel 7 would unmute channel 5.
    ASSERT_TRUE(P::SetChannelMuted(Link(), 7, true, true));
    Run(0.3);
    EXPECT_TRUE(device->Memory().channels[5].muted);
    EXPECT_TRUE(device->Memory().channels[7].muted);
}

TEST_F(ChannelsOnDeviceTest, ALevelForAChannelNotYetConfirmedIsOnlyStored) {
    ConnectWith(Personality("3.4.0"));
    // The level 9 is clamped to 4 and stored, but nothing is sent as long as channel 6's volume is
    // unknown.
    preferences->SetScentLabChannelIntensityLevel(ScentOf(6), 6, 9);
    Run(0.5);
    EXPECT_EQ(Prefs::GetInt(VirelPreferencesService::BuildScentLabChannelIntensityPreferenceKey(6)), 4);
    EXPECT_TRUE(ReceivedOfType(0x40).empty());

    // The read is what unlocks writing: once its reply has come, the next level change goes out at
    // once as 64 for level 1.
    ASSERT_TRUE(preferences->RequestDeviceChannelVolume(6, false));
    Run(0.5);
    preferences->SetScentLabChannelIntensityLevel(ScentOf(6), 6, 1);
    Run(0.5);
    EXPECT_EQ(ReceivedOfType(0x40), std::vector<Bytes>{Bytes({0, 0x40, 2, 0, 6, 64})});
}

}  // namespace
}  // namespace virel::session::testing
