/*
 * Builds the small frames that change or query a device's LED, sleep timer, channel volumes and
 * legacy muting, queues them, and decodes the frames that come back. A write passes its firmware
 * gate where it has one, then a range check or clamp, then a frame builder, and ends in
 * QueueIfAllowed, which refuses it unless the link is ready. On the way back, the TryParse
 * functions check header and length before they read payload bytes. The mutable state kept between
 * calls is one set of muting flags: the full muting write stores it, a muting reply can seed it,
 * the single-channel write starts from it, and ResetTransientState clears it.
 */
#include "session/settings/VirelAppDeviceSettingsProtocol.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/settings/VirelDeviceFirmwareGates.h"

namespace virel::session {
namespace {

using Protocol = VirelAppDeviceSettingsProtocol;
using Gates = VirelDeviceFirmwareGates;
using Kyt::MessageQueueManager;

// Indexed by level minus 1. The nearest-level search relies on ascending order for its tie rule,
// so keep the entries sorted.
constexpr std::array<int, 4> kLevelVolumes{64, 128, 191, 255};

// The muting last queued with a legacy muting write in this connection.
std::optional<VirelChannelMuting>& LastQueuedMuting() {
    // A function-local static is built on first use, so it does not depend on the order in which
    // other files' static initialisers run. Empty means that no muting has been queued or reported
    // since the last reset.
    static std::optional<VirelChannelMuting> muting;
    return muting;
}

// The initialiser exists for its side effect: it registers the reset during static initialisation.
// Nothing reads the flag, hence maybe_unused.
[[maybe_unused]] const bool kResetRegistered =
    engine::StaticReset::Register([] { VirelAppDeviceSettingsProtocol::ResetTransientState(); });

void Warn(std::string_view before, int value, std::string_view after = "") {
    engine::Debug::LogWarning("[VirelAppDeviceSettingsProtocol] " + std::string(before) + std::to_string(value) +
                              std::string(after));
}

// Everything of the send gate but the packet.
bool SendWouldBeAllowed(Protocol::Manager manager, bool sendIfConnected) {
    // The order matters: the null test must come before the manager is dereferenced by the later
    // terms. SetChannelVolume asks this separately because it has to know the answer before it
    // touches the queue.
    return sendIfConnected && manager && manager->IsConnected() && engine::Engine::IsBooted() &&
           VirelConnectedDevice::IsActiveAndEnabled(*manager);
}

// Without a connected manager the bound falls back to 16, so an index such as 12 passes the range
// check and the send gate then refuses the frame. With a connected one, the device's own active
// channel count decides.
int ChannelBound(Protocol::Manager manager) {
    return manager && manager->IsConnected() ? manager->ActiveScentChannelCount() : Protocol::ChannelCount;
}

// For settings written without waiting for a reply. The cast keeps just the low byte, so callers
// must bring the value into range first: an unclamped 300 would go out as 44.
bool SendSingleByte(Protocol::Manager manager, std::uint8_t id, int value, bool sendIfConnected) {
    return Protocol::QueueIfAllowed(manager, Protocol::CreateSingleByteMessage(id, static_cast<std::uint8_t>(value)),
                                    sendIfConnected, false, -1, false);
}

bool SendRequest(Protocol::Manager manager, std::uint8_t id) {
    return Protocol::QueueIfAllowed(manager, Protocol::CreateRequestMessage(id), true, true, -1, false);
}

}  // namespace

// --- Send gate and frames ---

bool VirelAppDeviceSettingsProtocol::QueueIfAllowed(Manager manager, const Kyt::Frame& packet, bool sendIfConnected,
                                                    bool expectsResponse, int expectedResponseType,
                                                    bool prioritize) {
    // An empty or invalid frame is refused here too, so callers can pass a builder's result
    // straight in. False means nothing was queued, which callers hand on unchanged.
    if (!SendWouldBeAllowed(manager, sendIfConnected) || !packet || packet.empty()) return false;
    // The prioritize flag takes effect just in the branch with an explicit reply type. Without an
    // expected reply, or with a negative type, the frame joins the queue in the ordinary way even
    // if prioritize is true.
    if (!expectsResponse)
        MessageQueueManager::AddWithoutResponse(packet);
    else if (expectedResponseType < 0)
        MessageQueueManager::Add(packet);
    else if (prioritize)
        MessageQueueManager::AddNext(packet, static_cast<std::uint8_t>(expectedResponseType));
    else
        MessageQueueManager::Add(packet, static_cast<std::uint8_t>(expectedResponseType));
    return true;
}

// Frame layout shared by the builders and parsers here: byte 0 is 0, byte 1 the message id, byte 2
// the payload length, byte 3 is 0, and the payload starts at byte 4. A request has no payload, so
// it is the four header bytes alone.
Kyt::Frame VirelAppDeviceSettingsProtocol::CreateRequestMessage(std::uint8_t id) { return Kyt::Frame({0, id, 0, 0}); }

Kyt::Frame VirelAppDeviceSettingsProtocol::CreateSingleByteMessage(std::uint8_t id, std::uint8_t value) {
    return Kyt::Frame({0, id, 1, 0, value});
}

// The length has to fit in byte 2, so a payload may hold at most 255 bytes. Channel 5 at volume
// 191, for example, becomes 0, 64, 2, 0, 5, 191.
Kyt::Frame VirelAppDeviceSettingsProtocol::CreatePayloadMessage(std::uint8_t id, std::span<const std::uint8_t> payload) {
    Kyt::Bytes bytes{0, id, static_cast<std::uint8_t>(payload.size()), 0};
    bytes.insert(bytes.end(), payload.begin(), payload.end());
    return Kyt::Frame(std::move(bytes));
}

// --- LED, app type, sleep ---

bool VirelAppDeviceSettingsProtocol::SetLedDarkMode(Manager manager, bool darkMode, bool sendIfConnected) {
    return SendSingleByte(manager, DeviceSetLedMode, darkMode ? 1 : 0, sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::SetLedDarkMode(bool darkMode, bool sendIfConnected) {
    return SetLedDarkMode(DeviceStatusLink::Current(), darkMode, sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::SetAppType(bool internalApp, bool sendIfConnected) {
    return SendSingleByte(DeviceStatusLink::Current(), DeviceSetLedMode, internalApp ? 1 : 0, sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::SetLedBrightnessPercent(Manager manager, int percent, bool sendIfConnected) {
    return SendSingleByte(manager, DeviceSetLedBrightness, std::clamp(percent, 1, 100), sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::SetLedBrightnessPercent(int percent, bool sendIfConnected) {
    return SetLedBrightnessPercent(DeviceStatusLink::Current(), percent, sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::SetSleepTimeoutMinutes(Manager manager, int minutes, bool sendIfConnected) {
    return SendSingleByte(manager, DeviceSetSleepTimeout, std::clamp(minutes, 0, 60), sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::SetSleepTimeoutMinutes(int minutes, bool sendIfConnected) {
    return SetSleepTimeoutMinutes(DeviceStatusLink::Current(), minutes, sendIfConnected);
}

// --- Legacy master volume ---

bool VirelAppDeviceSettingsProtocol::NormalizeLegacyMasterVolume(Manager manager, bool sendIfConnected) {
    // The firmware gate is not given the manager, so its answer does not depend on which one the
    // caller passed.
    if (!Gates::DeviceSupportsLegacyMasterVolume()) return false;
    return SendSingleByte(manager, LegacyDeviceSetMasterVolume, 100, sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::RequestLegacyMasterVolume(Manager manager) {
    if (!Gates::DeviceSupportsLegacyMasterVolume()) return false;
    return SendRequest(manager, LegacyDeviceMasterVolumeRequest);
}

// --- Channel volume ---

bool VirelAppDeviceSettingsProtocol::SetChannelVolume(Manager manager, int channel, std::uint8_t volume,
                                                      bool sendIfConnected, bool prioritize) {
    if (!Gates::DeviceSupportsChannelVolume()) return false;
    if (channel < 0 || channel >= ChannelBound(manager)) {
        Warn("Invalid channel volume index: ", channel);
        return false;
    }
    // Waiting writes for this channel are removed before the new one is added; in the other order
    // the new frame could be removed as well. The gate is asked first so that a call which cannot
    // send leaves an already waiting write in place.
    if (SendWouldBeAllowed(manager, sendIfConnected))
        MessageQueueManager::RemoveQueuedMessages(DeviceSetChannelVolume, static_cast<std::uint8_t>(channel));
    const std::array<std::uint8_t, 2> payload{static_cast<std::uint8_t>(channel), volume};
    // Unlike the LED and sleep writes, this one expects a reply, and names its type explicitly so
    // that prioritize can take effect. TryParseChannelVolumeSetAcknowledgement decodes that reply.
    return QueueIfAllowed(manager, CreatePayloadMessage(DeviceSetChannelVolume, payload), sendIfConnected, true,
                          DeviceChannelVolumeResponse, prioritize);
}

bool VirelAppDeviceSettingsProtocol::SetChannelVolumes(Manager manager, std::span<const std::uint8_t> volumes,
                                                       bool sendIfConnected) {
    if (!Gates::DeviceSupportsChannelVolume()) return false;
    if (volumes.size() != ChannelCount) {
        Warn("Channel volumes expect exactly ", ChannelCount, " entries.");
        return false;
    }
    // The span must hold 16 entries even when the device has fewer channels; entries past the
    // active count are ignored. With 8 active channels, entries 0 to 7 are sent.
    const int count = std::min(ChannelCount, ChannelBound(manager));
    bool queued = false;
    // The |= operator does not short-circuit, so each channel gets its attempt even after one has
    // been queued. The result is true as soon as one write was accepted, not just when all were.
    for (int channel = 0; channel < count; ++channel)
        queued |= SetChannelVolume(manager, channel, volumes[channel], sendIfConnected, false);
    return queued;
}

bool VirelAppDeviceSettingsProtocol::RequestChannelVolume(Manager manager, int channel) {
    if (!Gates::DeviceSupportsChannelVolume()) return false;
    if (channel < 0 || channel >= ChannelBound(manager)) {
        Warn("Invalid channel volume request index: ", channel);
        return false;
    }
    const std::array<std::uint8_t, 1> payload{static_cast<std::uint8_t>(channel)};
    return QueueIfAllowed(manager, CreatePayloadMessage(DeviceChannelVolumeRequest, payload), true, true, -1, false);
}

// --- Legacy channel muting ---

bool VirelAppDeviceSettingsProtocol::SetChannelMuting(Manager manager, std::span<const bool> muted,
                                                      bool sendIfConnected) {
    if (!Gates::DeviceSupportsLegacyChannelMuting()) return false;
    // The length is checked before the remembered flags change, so a span of the wrong size leaves
    // the earlier muting untouched.
    const std::optional<VirelChannelMuting> flags = CloneChannelMuting(muted);
    if (!flags) {
        Warn("Channel muting expects exactly ", ChannelCount, " entries.");
        return false;
    }
    // Kept even when the send is refused: it is the starting point of the next single-channel change.
    LastQueuedMuting() = flags;
    std::array<std::uint8_t, ChannelCount> payload{};
    for (int i = 0; i < ChannelCount; ++i) payload[i] = (*flags)[i] ? 1 : 0;
    return QueueIfAllowed(manager, CreatePayloadMessage(LegacyDeviceSetChannelMuting, payload), sendIfConnected, false,
                          -1, false);
}

bool VirelAppDeviceSettingsProtocol::SetChannelMuting(std::span<const bool> muted, bool sendIfConnected) {
    return SetChannelMuting(DeviceStatusLink::Current(), muted, sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::SetChannelMuted(Manager manager, int channel, bool muted, bool sendIfConnected) {
    if (!Gates::DeviceSupportsLegacyChannelMuting()) return false;
    if (channel < 0 || channel >= ChannelCount) {
        Warn("Invalid channel muting index: ", channel);
        return false;
    }
    // The legacy frame carries all 16 flags, so changing one channel means resending the other 15.
    // They come from the last remembered muting, else from the preference service's snapshot, else
    // they count as unmuted. Starting from unmuted and muting channel 3 sends 1 at payload
    // position 3 and 0 elsewhere.
    std::optional<VirelChannelMuting> start = LastQueuedMuting();
    if (!start)
        if (const VirelPreferencesService* preferences = VirelPreferencesService::Instance())
            start = preferences->GetDeviceChannelMutingSnapshot();
    VirelChannelMuting flags = start.value_or(VirelChannelMuting{});
    flags[channel] = muted;
    // The full write also stores the new flags, so successive calls build on each other: muting
    // channel 3 and then channel 5 leaves both muted in the second frame.
    return SetChannelMuting(manager, flags, sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::SetChannelMuted(int channel, bool muted, bool sendIfConnected) {
    return SetChannelMuted(DeviceStatusLink::Current(), channel, muted, sendIfConnected);
}

bool VirelAppDeviceSettingsProtocol::RequestChannelMuting(Manager manager) {
    if (!Gates::DeviceSupportsLegacyChannelMuting()) return false;
    return SendRequest(manager, LegacyDeviceChannelMutingRequest);
}

bool VirelAppDeviceSettingsProtocol::RequestChannelMuting() { return RequestChannelMuting(DeviceStatusLink::Current()); }

// --- Readback requests without a gate ---

bool VirelAppDeviceSettingsProtocol::RequestLedMode(Manager manager) { return SendRequest(manager, DeviceLedModeRequest); }
bool VirelAppDeviceSettingsProtocol::RequestLedMode() { return RequestLedMode(DeviceStatusLink::Current()); }
bool VirelAppDeviceSettingsProtocol::RequestLedBrightness(Manager manager) {
    return SendRequest(manager, DeviceLedBrightnessRequest);
}
bool VirelAppDeviceSettingsProtocol::RequestLedBrightness() { return RequestLedBrightness(DeviceStatusLink::Current()); }
bool VirelAppDeviceSettingsProtocol::RequestSleepTimeout(Manager manager) {
    return SendRequest(manager, DeviceSleepTimeoutRequest);
}
bool VirelAppDeviceSettingsProtocol::RequestSleepTimeout() { return RequestSleepTimeout(DeviceStatusLink::Current()); }

// --- Channel on/off ---

bool VirelAppDeviceSettingsProtocol::SetChannelEnabled(Manager manager, int channel, bool enabled,
                                                       int calibrationLevel, bool sendIfConnected) {
    // Volume support is tested first, so it wins if both gates are open. Enabling at level 3 sends
    // volume 191 and disabling sends 0; on the muting path the flag is inverted, because there
    // true means muted.
    if (Gates::DeviceSupportsChannelVolume()) {
        const int volume = enabled ? GetCalibrationChannelVolume(calibrationLevel) : 0;
        return SetChannelVolume(manager, channel, static_cast<std::uint8_t>(volume), sendIfConnected, false);
    }
    if (Gates::DeviceSupportsLegacyChannelMuting()) return SetChannelMuted(manager, channel, !enabled, sendIfConnected);
    return false;
}

bool VirelAppDeviceSettingsProtocol::SetChannelEnabled(Manager manager, int channel, bool enabled,
                                                       bool sendIfConnected) {
    const VirelPreferencesService* preferences = VirelPreferencesService::Instance();
    const int level = preferences ? preferences->CalibrationIntensityLevel() : 4;
    return SetChannelEnabled(manager, channel, enabled, level, sendIfConnected);
}

// --- Levels ---

std::optional<VirelChannelMuting> VirelAppDeviceSettingsProtocol::CloneChannelMuting(std::span<const bool> source) {
    if (source.size() != ChannelCount) return std::nullopt;
    VirelChannelMuting copy{};
    std::copy(source.begin(), source.end(), copy.begin());
    return copy;
}

int VirelAppDeviceSettingsProtocol::GetCalibrationChannelVolume(int level) {
    // Clamping comes before the lookup to keep the index inside the table: level 0 gives 64 and
    // level 9 gives 255.
    return kLevelVolumes[std::clamp(level, 1, 4) - 1];
}

// Volume 96 is 32 away from both 64 and 128 and gives level 1, while 97 is nearer to 128 and gives
// level 2. Volume 0 also gives level 1, so a caller that must tell a silenced channel from a quiet
// one has to test for 0 itself.
int VirelAppDeviceSettingsProtocol::GetIntensityLevelForChannelVolume(int volume) {
    int best = 0;
    for (int i = 1; i < static_cast<int>(kLevelVolumes.size()); ++i)
        // Strictly nearer only, so a tie keeps the lower level.
        if (std::abs(volume - kLevelVolumes[i]) < std::abs(volume - kLevelVolumes[best])) best = i;
    return best + 1;
}

// --- Replies ---

bool VirelAppDeviceSettingsProtocol::TryParseResponse(const Kyt::Frame& packet, VirelAppDeviceSettingResponse& response) {
    // The record is cleared first, so a rejected frame leaves Kind at None rather than values from
    // an earlier parse.
    response = {};
    if (!packet || packet.size() < 4 || packet[3] != 0) return false;
    const size_t payload = packet[2];
    // The declared payload must lie within the frame, but extra bytes after it are tolerated. A
    // payload of length 0 passes this test, which is why the single-value cases below check for 0
    // before they read byte 4.
    if (payload + 4 > packet.size()) return false;
    switch (packet[1]) {
        case LegacyDeviceMasterVolumeResponse:
            if (payload == 0) return false;
            response.Kind = VirelAppDeviceSettingKind::LegacyMasterVolume;
            response.IntValue = packet[4];
            return true;
        case DeviceChannelVolumeResponse:
            // Id 66 is told apart by length alone: 0, 66, 2, 0, 5, 191 means channel 5 at volume
            // 191, while 16 or more payload bytes are muting flags. A length of 1 or of 3 to 15 is
            // rejected, so a one-byte write acknowledgement is not mistaken for a readback.
            if (payload == 2) {
                response.Kind = VirelAppDeviceSettingKind::ChannelVolume;
                response.ChannelIndex = packet[4];
                response.IntValue = packet[5];
                return true;
            }
            if (payload >= ChannelCount) {
                VirelChannelMuting flags{};
                for (int i = 0; i < ChannelCount; ++i) flags[i] = packet[4 + i] != 0;
                response.Kind = VirelAppDeviceSettingKind::ChannelMuting;
                response.ChannelMuting = flags;
                // Parsing has a side effect here: the first muting reply becomes the base for
                // later single-channel changes. Flags already remembered are kept, since the reply
                // may describe the device before a write that is still waiting.
                if (!LastQueuedMuting()) LastQueuedMuting() = flags;
                return true;
            }
            return false;
        case DeviceLedModeResponse:
            if (payload == 0) return false;
            response.Kind = VirelAppDeviceSettingKind::LedMode;
            response.BoolValue = packet[4] != 0;
            return true;
        case DeviceLedBrightnessResponse:
            if (payload == 0) return false;
            response.Kind = VirelAppDeviceSettingKind::LedBrightness;
            response.IntValue = packet[4];
            return true;
        case DeviceSleepTimeoutResponse:
            if (payload == 0) return false;
            response.Kind = VirelAppDeviceSettingKind::SleepTimeout;
            response.IntValue = packet[4];
            return true;
        default: return false;
    }
}

// The exact payload length of 2 separates this write from the legacy muting frame, which shares id
// 64 but carries 16 bytes. A frame of the wrong form leaves channel at -1 and volume at 0; one
// with a channel above 15 returns false with the values it carried.
bool VirelAppDeviceSettingsProtocol::TryParseChannelVolumeSetRequest(const Kyt::Frame& packet, int& channel,
                                                                     int& volume) {
    channel = -1;
    volume = 0;
    if (!packet || packet.size() < 6 || packet[1] != DeviceSetChannelVolume || packet[2] != 2 || packet[3] != 0)
        return false;
    channel = packet[4];
    volume = packet[5];
    return channel < ChannelCount;
}

bool VirelAppDeviceSettingsProtocol::TryParseChannelVolumeSetAcknowledgement(const Kyt::Frame& request,
                                                                             const Kyt::Frame& response, int& channel,
                                                                             int& requestedVolume, int& appliedVolume,
                                                                             bool& success) {
    appliedVolume = 0;
    success = false;
    // The request is parsed first because the reply is judged against its channel, and a one-byte
    // reply does not name a volume at all. Channel and requestedVolume are therefore already
    // filled in if the reply is then rejected.
    if (!TryParseChannelVolumeSetRequest(request, channel, requestedVolume)) return false;
    if (!response || response.size() <= 4 || response[1] != DeviceChannelVolumeResponse || response[3] != 0)
        return false;
    const size_t payload = response[2];
    if (payload == 0 || payload + 4 > response.size()) return false;
    // A one-byte reply is just a status, so the requested volume is reported as applied even when
    // that status is 0. Callers must look at success before they use appliedVolume.
    if (payload == 1) {
        appliedVolume = requestedVolume;
        success = response[4] != 0;
    } else {
        appliedVolume = response[5];
        // Two bytes are channel and applied volume; from three bytes on, the third is a status
        // that must not be 0. The length test comes first so byte 6 is read only when present. For
        // a write to channel 5, a reply of 6, 191 returns true with success false. A differing
        // applied volume does not clear success, so callers compare it with the requested one
        // themselves.
        success = response[4] == channel && (payload == 2 || response[6] != 0);
    }
    return true;
}

// Without this, the flags of one connection would be the base for the first single-channel change
// in the next, and would mute or unmute channels nobody had touched there.
void VirelAppDeviceSettingsProtocol::ResetTransientState() { LastQueuedMuting().reset(); }

}  // namespace virel::session
