// The post-connect device-settings sync on the simulated device's firmware personalities: what is
// read back, what is written, and the second readback after a write.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "platform/storage/KeyValueStore.h"
#include "tests/session/supervisor/SessionOnSimulatedDeviceTest.h"

namespace virel::session::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

bool IsSettingsType(int type) {
    for (int settings : {52, 53, 54, 61, 62, 64, 65, 67, 69, 71})
        if (type == settings) return true;
    return false;
}

class DeviceSettingsSyncTest : public SessionOnDeviceTest {
protected:
    // Connects and runs until the sync has had time for its readbacks and writes.
    void ConnectAndSync(sim::DeviceDescription description) {
        StartSession(std::move(description));
        ConnectReady();
        ASSERT_TRUE(RunUntilLoaded());
        ASSERT_TRUE(RunUntil([this] { return Logged("[VirelPreferencesService] Running post-connect device settings sync."); }, 5));
    }

    // The settings frames the device received (LED, sleep, master volume, channels), in order, with
    // the time each one arrived.
    std::vector<std::pair<Bytes, double>> SettingsFrames() const {
        std::vector<std::pair<Bytes, double>> frames;
        for (const auto& record : device->Records())
            if (record.direction == sim::Direction::Received && record.characteristic == sim::gatt::kWrite &&
                record.bytes.size() > 1 && IsSettingsType(record.bytes[1]))
                frames.emplace_back(record.bytes, record.time);
        return frames;
    }
    // The settings frames from the first one of this type on. The start-up's scent names also
    // reach the channel settings, which read volumes or write muting for each of them before the
    // sync begins.
    std::vector<std::pair<Bytes, double>> SettingsFramesFrom(int type) const {
        auto frames = SettingsFrames();
        auto first = std::find_if(frames.begin(), frames.end(), [type](const auto& f) { return f.first[1] == type; });
        return {first, frames.end()};
    }
    static std::vector<int> TypesOf(const std::vector<std::pair<Bytes, double>>& frames) {
        std::vector<int> types;
        for (const auto& [frame, time] : frames) types.push_back(frame[1]);
        return types;
    }
};

TEST_F(DeviceSettingsSyncTest, LegacyMasterVolumeIsResetAndReadAgainLater) {
    auto description = Described("3.3.0");
    description.settings.masterVolume = 80;
    ConnectAndSync(description);
    Run(1);
    const std::vector<int> firstRead{62, 65, 67, 69, 71};
    const auto frames = SettingsFramesFrom(62);
    auto types = TypesOf(frames);
    ASSERT_GE(types.size(), 6u);
    EXPECT_EQ(std::vector<int>(types.begin(), types.begin() + 5), firstRead);
    EXPECT_EQ(frames[5].first, (Bytes{0x00, 0x3D, 0x01, 0x00, 0x64}));
    EXPECT_TRUE(Logged("[VirelPreferencesService] Resetting legacy firmware master volume to 100%. observed=80%"));
    // The device kept its LED and sleep values: the preferences adopted them, nothing else written.
    EXPECT_EQ(types.size(), 6u);
    EXPECT_EQ(preferences->LedBrightnessPercent(), 80);
    EXPECT_EQ(preferences->SleepTimeoutMinutes(), 15);

    Run(2);
    const auto later = SettingsFramesFrom(62);
    ASSERT_EQ(later.size(), 11u);
    for (size_t i = 0; i < 5; ++i) EXPECT_EQ(later[6 + i].first[1], firstRead[i]);
    EXPECT_NEAR(later[6].second - frames[5].second, 1.5, 0.1);
    Run(3);
    EXPECT_EQ(SettingsFramesFrom(62).size(), 11u);
    EXPECT_EQ(preferences->DeviceLegacyMasterVolumePercent(), 100);
}

TEST_F(DeviceSettingsSyncTest, MatchingDeviceOnChannelVolumeFirmwareIsOnlyRead) {
    // The preferences the user chose equal what the device holds.
    storage::Prefs::SetInt(VirelPreferencesService::LedDarkModeKey, 0);
    storage::Prefs::SetInt(VirelPreferencesService::LedBrightnessPercentKey, 80);
    storage::Prefs::SetInt(VirelPreferencesService::SleepTimerEnabledKey, 1);
    storage::Prefs::SetInt(VirelPreferencesService::SleepTimeoutMinutesKey, 15);
    ConnectAndSync(Described("3.4.0"));
    Run(5);
    // Every channel's volume is read before the LED and sleep settings; nothing is written and
    // nothing read again.
    const auto frames = SettingsFrames();
    const auto led = SettingsFramesFrom(67);
    EXPECT_EQ(TypesOf(led), (std::vector<int>{67, 69, 71}));
    std::set<int> channelsRead;
    for (size_t i = 0; i < frames.size() - led.size(); ++i) {
        ASSERT_EQ(frames[i].first[1], 65);
        channelsRead.insert(frames[i].first[4]);
    }
    EXPECT_EQ(channelsRead.size(), 16u);
    EXPECT_EQ(*channelsRead.rbegin(), 15);
    EXPECT_TRUE(preferences->HasCompleteDeviceSettingsReadback());
    EXPECT_TRUE(preferences->HasDeviceChannelVolumes());
}

TEST_F(DeviceSettingsSyncTest, ADisconnectForgetsWhatTheDeviceReported) {
    ConnectAndSync(Described("3.4.0"));
    ASSERT_TRUE(RunUntil([this] { return preferences->HasCompleteDeviceSettingsReadback(); }, 10));
    EXPECT_NE(preferences->DeviceSettingsLastSyncedUtcTicks(), 0);
    int volume = -1;
    EXPECT_TRUE(preferences->TryGetDeviceChannelVolume(3, volume));
    int changes = 0;
    preferences->DeviceSettingsChanged.Add([&changes] { ++changes; });
    preferences->SetAutoReconnectEnabled(false);

    device->DropLink();
    Run(0.5);
    ASSERT_FALSE(link->isConnected);
    EXPECT_GE(changes, 1);
    EXPECT_FALSE(preferences->HasAnyDeviceSettingsCache());
    EXPECT_EQ(preferences->DeviceSettingsLastSyncedUtcTicks(), 0);
    EXPECT_FALSE(preferences->HasDeviceLedMode());
    EXPECT_FALSE(preferences->TryGetDeviceChannelVolume(3, volume));
}

TEST_F(DeviceSettingsSyncTest, FirmwareWithoutReadbackGetsEverythingWrittenUnread) {
    ConnectAndSync(Described("3.1.0"));
    const double syncStarted = Now();
    Run(1);
    const auto frames = SettingsFrames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].first[1], 52);
    EXPECT_EQ(frames[1].first[1], 54);
    EXPECT_EQ(frames[2].first[1], 53);
    // The queue paces what reaches the device; the brightness waits 0.2 s before it is queued.
    EXPECT_LT(frames[1].second, syncStarted + 0.2);
    EXPECT_GE(frames[2].second, syncStarted + 0.2 - 1e-6);
    EXPECT_FALSE(preferences->HasAnyDeviceSettingsCache());
    const std::string skipped =
        "Skipping device settings readback; firmware '3.1.0' predates readback support (3.2.0).";
    EXPECT_FALSE(Logged(skipped));
    Run(5);
    EXPECT_EQ(SettingsFrames().size(), 3u);

    preferences->RequestDeviceSettingsFromConnectedDevice(false);
    EXPECT_TRUE(Logged("[VirelPreferencesService] " + skipped));
    Run(1);
    EXPECT_EQ(SettingsFrames().size(), 3u);
}

TEST_F(DeviceSettingsSyncTest, FailedStatusInitWhileConnectedEndsTheConnection) {
    StartSession(Described("3.4.0"));
    ConnectReady();
    // The device stops answering, so the model's start-up ends with a failure.
    device->SetSilent(true);
    ASSERT_TRUE(RunUntilLoaded(60));
    EXPECT_EQ(completions, std::vector<bool>{false});
    Step(2);
    EXPECT_FALSE(link->isConnected);
    EXPECT_EQ(link->LastDisconnectReason(), "ProtocolInitializationFailed");
    EXPECT_TRUE(Logged("[VirelPreferencesService] DeviceStatus init completed with failure before post-connect "
                       "device settings sync."));
}

}  // namespace
}  // namespace virel::session::testing
