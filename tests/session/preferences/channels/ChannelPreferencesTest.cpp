// The calibration level, the per-channel levels and the scent lab's stored on/off choice, without a
// device; and the pending state of volume writes on a fake link where each reply is scripted.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/channels/VirelScentLabServices.h"
#include "tests/session/preferences/PreferencesFixture.h"
#include "tests/session/settings/ConnectedDeviceFixture.h"

namespace virel::session::testing {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;
using engine::WallClock;
using storage::Prefs;
using Service = VirelPreferencesService;

// Covers the stored side of the channel preferences: each test seeds or changes keys through
// Prefs, then checks what the service or the scent lab's static queries make of them, with Restart
// standing for a fresh load from storage. The calibration test also fixes the clock and the local
// offset. The second fixture below goes on to volume writes: it connects a fake link, hands
// replies to the message queue by hand, and follows a channel from pending to confirmed, timed out
// or forgotten.
class ChannelPreferencesTest : public PreferencesTest {
protected:
    // The clock and offset overrides are set through static calls and would outlast the test, so
    // both go back to the system's values before the base class tears down, whichever test ran.
    void TearDown() override {
        WallClock::UseSystemClock();
        WallClock::UseSystemLocalOffset();
        PreferencesTest::TearDown();
    }
};

TEST_F(ChannelPreferencesTest, CalibrationLevelIsClampedAndReplacesEveryChannelsLevel) {
    VirelPreferencesService& service = Preferences();
    // Channel 7 gets its own level first, to show that setting the calibration level overwrites a
    // level chosen for a single channel.
    Prefs::SetInt(Service::BuildScentLabChannelIntensityPreferenceKey(7), 2);
    service.SetCalibrationIntensityLevel(0);
    EXPECT_EQ(service.CalibrationIntensityLevel(), 1);
    // The key is spelled out here instead of being taken from the key builder, so a change of the
    // stored format fails the test rather than moving both sides together.
    for (int channel = 0; channel < 16; ++channel)
        EXPECT_EQ(Prefs::GetInt("virel_scent_channel_intensity_level_" + std::to_string(channel)), 1) << channel;
    // The event carries the clamped value: the level goes from the default 4 to 1, although 0 was
    // asked for.
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"changed", Detailed("calibration_intensity_level",
                                                                          "calibration", "4", "1")}));
    EXPECT_EQ(service.BuildCalibrationIntensitySummary(), "Default intensity level is Level 1.");
    EXPECT_EQ(Restart().CalibrationIntensityLevel(), 1);
}

TEST_F(ChannelPreferencesTest, ChannelLevelKeysAndStoredLevels) {
    VirelPreferencesService& service = Preferences();
    // The key builder raises a negative channel to 0, so the key for -1 is the same as the key for
    // channel 0.
    EXPECT_EQ(Service::BuildScentLabChannelIntensityPreferenceKey(-1), "virel_scent_channel_intensity_level_0");
    EXPECT_EQ(Service::BuildScentLabChannelIntensityPreferenceKey(12), "virel_scent_channel_intensity_level_12");
    // No stored level: the fallback, clamped; a stored level outside 1..4 is clamped when read.
    EXPECT_EQ(service.GetSavedScentLabChannelIntensityLevel(3, 9), 4);
    Prefs::SetInt(Service::BuildScentLabChannelIntensityPreferenceKey(3), 0);
    EXPECT_EQ(service.GetSavedScentLabChannelIntensityLevel(3, 2), 1);
    // The fallback is clamped as well, so the 0 passed in comes back as 1.
    EXPECT_EQ(service.GetSavedScentLabChannelIntensityLevel(16, 0), 1);  // outside the channels: the fallback

    service.SetScentLabChannelIntensityLevel("Pine", 3, 3);
    EXPECT_EQ(service.GetSavedScentLabChannelIntensityLevel(3, 1), 3);
    service.SetScentLabChannelIntensityLevel("Pine", -1, 2);
    // Because the key for -1 is channel 0's key, a setter that did not refuse the negative channel
    // would store 2 as channel 0's level.
    EXPECT_FALSE(Prefs::HasKey(Service::BuildScentLabChannelIntensityPreferenceKey(0)));
}

TEST_F(ChannelPreferencesTest, CalibrationTimeIsStoredAsUtcAndShownAsALocalDate) {
    VirelPreferencesService& service = Preferences();
    EXPECT_EQ(service.BuildLastCalibrationSummary(), "Last full calibration: not recorded");
    // With an offset of minus five hours, 02:30 UTC on March 2 is 21:30 on March 1, so a summary
    // built from the UTC date would show the wrong day.
    WallClock::SetLocalOffset(TimeSpan(-5, 0, 0));
    service.RecordCalibrationCompleted(DateTime(2026, 3, 2, 2, 30, 0, DateTimeKind::Utc));
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"changed"});
    EXPECT_EQ(service.LastCalibrationUtcTicks(), DateTime(2026, 3, 2, 2, 30, 0).Ticks());
    EXPECT_EQ(service.BuildLastCalibrationSummary(), "Last full calibration: March 1, 2026");

    WallClock::SetFixedUtc(DateTime(2026, 7, 4, 12, 0, 0, DateTimeKind::Utc));
    // Without an argument the time comes from the wall clock, fixed here at noon UTC. That is
    // 07:00 with the offset still in force, so the date stays July 4.
    service.RecordCalibrationCompleted();
    EXPECT_EQ(service.LastCalibrationUtcTicks(), DateTime(2026, 7, 4, 12, 0, 0).Ticks());
    EXPECT_EQ(Restart().BuildLastCalibrationSummary(), "Last full calibration: July 4, 2026");
}

TEST_F(ChannelPreferencesTest, TheStoredScentChoiceCountsAsOnUnlessItIsOff) {
    using Lab = VirelScentLabServices;
    // The name is trimmed at the ends and lower-cased, while the space inside it stays. That is
    // why the differently written names below all reach the same stored value.
    EXPECT_EQ(Lab::BuildScentEnabledPreferenceKey("  Sea Breeze "), "virel_scent_enabled_sea breeze");
    EXPECT_TRUE(Lab::QueryScentEnabled("Sea Breeze"));
    Prefs::SetInt("virel_scent_enabled_sea breeze", 0);
    EXPECT_FALSE(Lab::QueryScentEnabled("SEA BREEZE"));
    Prefs::SetInt("virel_scent_enabled_sea breeze", 1);
    EXPECT_TRUE(Lab::QueryScentEnabled(" sea breeze"));
    Prefs::SetInt("virel_scent_enabled_sea breeze", 2);
    // Only a missing key or a stored 1 counts as on; 2 is read as off, just like 0.
    EXPECT_FALSE(Lab::QueryScentEnabled("Sea Breeze"));
    // A name that is blank after trimming has no choice of its own and counts as on.
    EXPECT_TRUE(Lab::QueryScentEnabled("   "));

    // Once the scent lab answers, its answer counts.
    struct Lab_ final : Lab {
        bool IsScentEnabled(std::string_view) override { return true; }
    };
    // The stored value is still 2, which reads as off, so the true below can only come from the
    // installed object.
    Lab::Install(std::make_shared<Lab_>());
    EXPECT_TRUE(Lab::QueryScentEnabled("Sea Breeze"));
}

// Volume writes on a fake link, replies handed to the queue by the test.
class ChannelVolumeStateTest : public ConnectedDeviceTest {
protected:
    // The link has to be connected before the tests write. With 3.4.0 the service sends one volume
    // frame per channel, which the replies below are written for.
    void SetUp() override {
        ConnectedDeviceTest::SetUp();
        Connect("3.4.0");
        service = Service::EnsureInstance();
    }

    // The device answers the request in flight.
    void Reply(Kyt::Bytes bytes) {
        // The short run after the reply gives the queue time to finish the request in flight and
        // send the next one waiting.
        Kyt::MessageQueueManager::HandleResponse(Kyt::Frame(std::move(bytes)));
        Run(0.05);
    }

    Service* service = nullptr;
};

TEST_F(ChannelVolumeStateTest, AnAcknowledgementOfAnOlderValueLeavesTheNewerWritePending) {
    Prefs::SetInt(Service::BuildScentLabChannelIntensityPreferenceKey(4), 1);
    ASSERT_TRUE(service->ApplyScentLabChannelEnabledState("Pine", 4, true, true));  // 64
    Run(0.05);
    Prefs::SetInt(Service::BuildScentLabChannelIntensityPreferenceKey(4), 3);
    ASSERT_TRUE(service->ApplyScentLabChannelEnabledState("Pine", 4, true, true));  // 191, waits behind
    // The reply names channel 4 and volume 64, but the newest write is 191. The service has to
    // compare the volume as well as the channel, or this reply would end the pending state too
    // early.
    Reply({0, 66, 2, 0, 4, 64});
    EXPECT_TRUE(service->IsDeviceChannelVolumeApplyPending(4));
    int volume = 0, level = 0;
    ASSERT_TRUE(service->TryGetDeviceChannelVolume(4, volume));
    // The device volume is the last confirmed one, so it reads 64 (level 1) while the level asked
    // for below is already that of the pending 191 (level 3).
    EXPECT_EQ(volume, 64);
    ASSERT_TRUE(service->TryGetCurrentScentLabChannelIntensityLevel(4, level));
    EXPECT_EQ(level, 3);  // the pending value counts first

    Reply({0, 66, 2, 0, 4, 191});
    EXPECT_FALSE(service->IsDeviceChannelVolumeApplyPending(4));
    ASSERT_TRUE(service->TryGetDeviceChannelVolume(4, volume));
    EXPECT_EQ(volume, 191);
}

TEST_F(ChannelVolumeStateTest, ATimedOutWriteIsNotResentButReadBack) {
    engine::ScopedLogCapture log;
    ASSERT_TRUE(service->ApplyScentLabChannelEnabledState("Pine", 4, false, false));
    Run(5);  // the queue's own resend, then its give-up
    std::vector<Kyt::Bytes> writes;
    for (const auto& w : link.WrittenBytes())
        if (w.size() > 1 && w[1] == 64) writes.push_back(w);
    // Two writes are the first send and the queue's own resend; a further resend by the service
    // would make three.
    EXPECT_EQ(writes.size(), 2u);
    EXPECT_FALSE(service->IsDeviceChannelVolumeApplyPending(4));
    // The last frame is a read for channel 4, so the real volume is asked for instead of the
    // unconfirmed 0 being taken as true.
    EXPECT_EQ(link.WrittenBytes().back(), (Kyt::Bytes{0, 65, 1, 0, 4}));
    EXPECT_EQ(log->CountContaining("[VirelPreferencesService] Channel 4 volume 0 was not confirmed because the "
                                   "confirmation timed out; requesting device readback."),
              1u);
    EXPECT_EQ(log->CountContaining("retrying once"), 0u);
}

// No reply is given in this test, so the volume stays unknown and spacing alone decides. The first
// request is at 0 s, the forced one at 0.5 s; at 1.1 s only 0.6 s have passed since the forced
// one, at 1.6 s it is 1.1 s.
TEST_F(ChannelVolumeStateTest, UnforcedRequestsForAChannelAreSpacedOneSecondApart) {
    EXPECT_TRUE(service->RequestDeviceChannelVolumeIfUnknown(2));
    Run(0.5);
    EXPECT_FALSE(service->RequestDeviceChannelVolumeIfUnknown(2));
    EXPECT_TRUE(service->RequestDeviceChannelVolume(2, true));
    Run(0.6);
    EXPECT_FALSE(service->RequestDeviceChannelVolumeIfUnknown(2));  // the forced one counts too
    Run(0.5);
    EXPECT_TRUE(service->RequestDeviceChannelVolumeIfUnknown(2));
    EXPECT_FALSE(service->RequestDeviceChannelVolumeIfUnknown(16));
}

TEST_F(ChannelVolumeStateTest, TheVolumeSnapshotNeedsEveryActiveChannelAndClearForgetsIt) {
    // Channels 0 to 14 get their own number as volume. Channel 15 is still missing, which is
    // enough to withhold the snapshot.
    for (int channel = 0; channel < 15; ++channel) service->StoreDeviceChannelVolume(channel, channel);
    EXPECT_FALSE(service->GetDeviceChannelVolumeSnapshot());
    service->StoreDeviceChannelVolume(15, 300);
    const auto snapshot = service->GetDeviceChannelVolumeSnapshot();
    ASSERT_TRUE(snapshot);
    // The 300 stored for channel 15 is held to the top of the byte range.
    EXPECT_EQ((*snapshot)[15], 255);
    bool enabled = false;
    // Channel 0 was stored with volume 0, so the call succeeds and reports off: a known zero
    // differs from an unknown volume.
    EXPECT_TRUE(service->TryGetDeviceChannelEnabled(0, enabled));
    EXPECT_FALSE(enabled);

    service->ClearDeviceSettingsCache(false);
    EXPECT_FALSE(service->HasDeviceChannelVolumes());
    EXPECT_FALSE(service->TryGetDeviceChannelEnabled(0, enabled));
    // The failed call still writes its output: enabled was false from the check above and is now
    // true, the value given for an unknown channel.
    EXPECT_TRUE(enabled);
}

}  // namespace
}  // namespace virel::session::testing
