#pragma once
// The channel side of the preference service: the calibration level and the scent lab's per-channel
// levels and switches, the app's picture of each channel's volume as the device confirmed it and as
// the app last asked for it, one resend of a rejected volume write and the readback after a final
// failure, and channel muting on older 16-channel firmware.
//
// All channel state belongs to one connection (Clear forgets it).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "link/protocol/Frame.h"
#include "platform/engine/WallClock.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"

namespace virel::session {

class VirelPreferencesService;

using VirelChannelVolumes = std::array<std::uint8_t, 16>;

class VirelChannelSettings {
public:
    static constexpr int ChannelCount = 16;
    // Minimum spacing of unforced volume requests for one channel.
    static constexpr double DeviceChannelVolumeRequestRetrySeconds = 1.0;

    explicit VirelChannelSettings(VirelPreferencesService& service) : service_(service) {}

    // --- Calibration level ---
    void SetCalibrationIntensityLevel(int level);
    std::string BuildCalibrationIntensitySummary() const;
    // Now, or the given time (the zero time counts as now), stored as UTC ticks.
    void RecordCalibrationCompleted();
    void RecordCalibrationCompleted(engine::DateTime completedUtc);
    // "Last full calibration: " and the local date, or "not recorded".
    std::string BuildLastCalibrationSummary() const;

    // --- The scent lab's per-channel levels and switches ---
    // A negative index is written as 0.
    static std::string BuildScentLabChannelIntensityPreferenceKey(int channelIndex);
    int GetSavedScentLabChannelIntensityLevel(int channelIndex, int fallbackLevel) const;
    void SetScentLabChannelIntensityLevel(std::string_view scentName, int channelIndex, int level);
    bool TryGetCurrentScentLabChannelIntensityLevel(int channelIndex, int& level) const;
    bool ApplyScentLabChannelEnabledState(std::string_view scentName, int channelIndex, bool enabled,
                                          bool restoreEnabledClamp);

    // --- What the device confirmed ---
    bool TryGetDeviceChannelEnabled(int channelIndex, bool& enabled) const;
    bool TryGetDeviceChannelVolume(int channelIndex, int& volume) const;
    bool IsDeviceChannelVolumeApplyPending(int channelIndex) const;
    bool HasDeviceChannelMuting() const { return deviceChannelMuting.has_value(); }
    bool HasDeviceChannelVolumes() const { return hasDeviceChannelVolumes; }
    std::optional<VirelChannelMuting> GetDeviceChannelMutingSnapshot() const { return deviceChannelMuting; }
    // Only when every active channel is confirmed.
    std::optional<VirelChannelVolumes> GetDeviceChannelVolumeSnapshot() const;

    bool RequestDeviceChannelVolumeIfUnknown(int channelIndex) { return RequestDeviceChannelVolume(channelIndex, false); }
    bool RequestDeviceChannelVolume(int channelIndex, bool force);
    void RequestDeviceChannelVolumesFromConnectedDevice(bool force);

    // --- Replies and queue events ---
    void StoreDeviceChannelMuting(const std::optional<VirelChannelMuting>& muted);
    void StoreDeviceChannelVolume(int channel, int volume);
    // Legacy muting firmware only.
    bool ApplySavedScentLabChannelOutputSettingsToConnectedDevice(bool sendIfConnected, bool compareAgainstObserved);
    void HandleScentNameReceived(const std::string& scentName, int channelIndex);
    void HandleDeviceSettingsRequestCompleted(const Kyt::Frame& request, const Kyt::Frame& response);
    void HandleDeviceSettingsRequestTimedOut(const Kyt::Frame& request);

    void Clear();

private:
    VirelChannelVolumes BuildDesiredChannelVolumes() const;
    void StoreQueuedDeviceChannelVolume(int channel, int volume);
    void StoreQueuedDeviceChannelVolumes(const VirelChannelVolumes& volumes);
    std::optional<VirelChannelMuting> BuildSavedScentLabChannelMuting() const;
    void CompletePendingDeviceChannelVolumeIfCurrent(int channel, int completedVolume);
    void RetryOrReconcileDeviceChannelVolume(int channel, int requestedVolume, std::string_view failureReason,
                                             bool allowApplicationRetry);

    VirelPreferencesService& service_;
    std::optional<VirelChannelMuting> deviceChannelMuting;
    VirelChannelVolumes deviceChannelVolumes{};
    std::array<bool, ChannelCount> deviceChannelVolumeKnown{};
    VirelChannelVolumes desiredDeviceChannelVolumes{};
    std::array<bool, ChannelCount> deviceChannelVolumeApplyPending{};
    std::array<int, ChannelCount> deviceChannelVolumeRetryCounts{};
    // Real time of the last volume request per channel; 0 = none.
    std::array<double, ChannelCount> deviceChannelVolumeRequestRealtime{};
    bool hasDeviceChannelVolumes = false;
};

}  // namespace virel::session
