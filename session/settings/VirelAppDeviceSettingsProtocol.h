#pragma once
// The app-level device-settings messages: LED mode and brightness, sleep time-out, per-channel
// volume, and on older firmware a master volume and channel muting. Frames go to the request queue
// only through one send gate; replies are parsed into a small value record.
//
// Ids 64, 65 and 66 carry two meanings each: per-channel volume from firmware 3.4.0, channel muting
// below it (16-channel models only). The firmware gates decide for the writes, the payload length
// for the replies.
#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "link/protocol/Frame.h"
#include "session/settings/VirelConnectedDevice.h"

namespace virel::session {

enum class VirelAppDeviceSettingKind : int {
    None = 0,
    ChannelMuting = 1,
    LedMode = 2,
    LedBrightness = 3,
    SleepTimeout = 4,
    ChannelVolume = 5,
    LegacyMasterVolume = 6,
};

// One flag per channel 0..15; true = muted.
using VirelChannelMuting = std::array<bool, 16>;

struct VirelAppDeviceSettingResponse {
    VirelAppDeviceSettingKind Kind = VirelAppDeviceSettingKind::None;
    // Brightness percent, minutes, master volume percent, or the channel volume.
    int IntValue = 0;
    int ChannelIndex = 0;
    // Dark mode of a LedMode reply.
    bool BoolValue = false;
    std::optional<VirelChannelMuting> ChannelMuting;
};

class VirelAppDeviceSettingsProtocol {
public:
    VirelAppDeviceSettingsProtocol() = delete;

    // The device link.
    using Manager = DeviceStatusLink*;

    static constexpr std::uint8_t DeviceSetLedMode = 52;
    static constexpr std::uint8_t DeviceSetLedBrightness = 53;
    static constexpr std::uint8_t DeviceSetSleepTimeout = 54;
    static constexpr std::uint8_t LegacyDeviceSetMasterVolume = 61;
    static constexpr std::uint8_t LegacyDeviceMasterVolumeRequest = 62;
    static constexpr std::uint8_t LegacyDeviceMasterVolumeResponse = 63;
    static constexpr std::uint8_t DeviceSetChannelVolume = 64;
    static constexpr std::uint8_t LegacyDeviceSetChannelMuting = 64;
    static constexpr std::uint8_t DeviceChannelVolumeRequest = 65;
    static constexpr std::uint8_t LegacyDeviceChannelMutingRequest = 65;
    static constexpr std::uint8_t DeviceChannelVolumeResponse = 66;
    static constexpr std::uint8_t LegacyDeviceChannelMutingResponse = 66;
    static constexpr std::uint8_t DeviceLedModeRequest = 67;
    static constexpr std::uint8_t DeviceLedModeResponse = 68;
    static constexpr std::uint8_t DeviceLedBrightnessRequest = 69;
    static constexpr std::uint8_t DeviceLedBrightnessResponse = 70;
    static constexpr std::uint8_t DeviceSleepTimeoutRequest = 71;
    static constexpr std::uint8_t DeviceSleepTimeoutResponse = 72;

    static constexpr int ChannelCount = 16;

    // Every operation below returns true when a frame was handed to the request queue. Overloads
    // without a manager use the current device link. sendIfConnected false sends nothing.
    static bool SetLedDarkMode(Manager manager, bool darkMode, bool sendIfConnected);
    static bool SetLedDarkMode(bool darkMode, bool sendIfConnected);
    // Same id as the LED mode: the device status model's app-type flag.
    static bool SetAppType(bool internalApp, bool sendIfConnected);
    // Clamped to 1..100.
    static bool SetLedBrightnessPercent(Manager manager, int percent, bool sendIfConnected);
    static bool SetLedBrightnessPercent(int percent, bool sendIfConnected);
    // Clamped to 0..60; 0 switches the sleep timer off.
    static bool SetSleepTimeoutMinutes(Manager manager, int minutes, bool sendIfConnected);
    static bool SetSleepTimeoutMinutes(int minutes, bool sendIfConnected);

    // Legacy master volume firmware only; the app only ever sends 100.
    static bool NormalizeLegacyMasterVolume(Manager manager, bool sendIfConnected);
    static bool RequestLegacyMasterVolume(Manager manager);

    // Channel-volume firmware only. Only the newest waiting volume of a channel stays queued.
    static bool SetChannelVolume(Manager manager, int channel, std::uint8_t volume, bool sendIfConnected,
                                 bool prioritize);
    // Exactly 16 entries; one write per active channel.
    static bool SetChannelVolumes(Manager manager, std::span<const std::uint8_t> volumes, bool sendIfConnected);
    static bool RequestChannelVolume(Manager manager, int channel);

    // Legacy muting firmware only. Exactly 16 flags.
    static bool SetChannelMuting(Manager manager, std::span<const bool> muted, bool sendIfConnected);
    static bool SetChannelMuting(std::span<const bool> muted, bool sendIfConnected);
    // Changes one flag of the muting last queued in this connection (else all unmuted).
    static bool SetChannelMuted(Manager manager, int channel, bool muted, bool sendIfConnected);
    static bool SetChannelMuted(int channel, bool muted, bool sendIfConnected);
    static bool RequestChannelMuting(Manager manager);
    static bool RequestChannelMuting();

    static bool RequestLedMode(Manager manager);
    static bool RequestLedMode();
    static bool RequestLedBrightness(Manager manager);
    static bool RequestLedBrightness();
    static bool RequestSleepTimeout(Manager manager);
    static bool RequestSleepTimeout();

    // Volume 0 or the level's volume on channel-volume firmware; the channel's muting flag on legacy
    // muting firmware; else nothing.
    static bool SetChannelEnabled(Manager manager, int channel, bool enabled, int calibrationLevel,
                                  bool sendIfConnected);
    // With the preferences' calibration level, or 4 without the preferences service.
    static bool SetChannelEnabled(Manager manager, int channel, bool enabled, bool sendIfConnected);

    // The single send gate. expectedResponseType negative: the default reply (id + 1).
    static bool QueueIfAllowed(Manager manager, const Kyt::Frame& packet, bool sendIfConnected, bool expectsResponse,
                               int expectedResponseType, bool prioritize);

    static Kyt::Frame CreateRequestMessage(std::uint8_t id);
    static Kyt::Frame CreateSingleByteMessage(std::uint8_t id, std::uint8_t value);
    static Kyt::Frame CreatePayloadMessage(std::uint8_t id, std::span<const std::uint8_t> payload);

    // None unless the source holds exactly 16 flags.
    static std::optional<VirelChannelMuting> CloneChannelMuting(std::span<const bool> source);

    // Levels 1..4 are volumes 64, 128, 191, 255; the level is clamped first.
    static int GetCalibrationChannelVolume(int level);
    // The level with the nearest volume; a tie goes to the lower level.
    static int GetIntensityLevelForChannelVolume(int volume);

    // A settings reply (63, 66, 68, 70, 72).
    static bool TryParseResponse(const Kyt::Frame& packet, VirelAppDeviceSettingResponse& response);
    // A sent channel-volume write (never a legacy muting frame).
    static bool TryParseChannelVolumeSetRequest(const Kyt::Frame& packet, int& channel, int& volume);
    // Reply 66 as the acknowledgement of that write; true whatever success says.
    static bool TryParseChannelVolumeSetAcknowledgement(const Kyt::Frame& request, const Kyt::Frame& response,
                                                        int& channel, int& requestedVolume, int& appliedVolume,
                                                        bool& success);

    // Forgets the muting last queued; at every new connection session and every disconnect.
    static void ResetTransientState();
};

}  // namespace virel::session
