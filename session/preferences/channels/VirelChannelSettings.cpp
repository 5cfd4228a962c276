/*
 * Saves the chosen intensity levels, turns them into volumes or mute switches for the connected
 * device, and tracks what became of each volume write. Levels go to the preferences first and to
 * the device second. An accepted volume write is held as desired and pending until an
 * acknowledgement, a rejection or a timeout settles it, while replies fill a separate confirmed
 * copy. Firmware with channel volume and firmware with only muting take different branches. The
 * per-channel arrays have 16 entries, whereas the active channel count comes from the device
 * status.
 */
#include "session/preferences/channels/VirelChannelSettings.h"

#include <algorithm>
#include <stdexcept>

#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/channels/VirelScentLabServices.h"
#include "session/status/DeviceStatus.h"
#include "session/status/DeviceStatusLink.h"

namespace virel::session {
namespace {

using Protocol = VirelAppDeviceSettingsProtocol;
using Keys = VirelPreferenceKeys;
using storage::Prefs;

constexpr std::uint8_t kOdorantCommands = 20;

DeviceStatusLink* ConnectedLink() {
    DeviceStatusLink* link = DeviceStatusLink::Current();
    return link && link->IsConnected() ? link : nullptr;
}

// Bounds an index by what the device has; it says nothing about the 16-entry arrays, which
// InChannelArrays covers.
bool IsActiveChannel(int channel) { return channel >= 0 && channel < DeviceStatus::ActiveChannelCount(); }

bool InChannelArrays(int channel) { return channel >= 0 && channel < VirelChannelSettings::ChannelCount; }

int ClampLevel(int level) { return VirelPreferenceStore::ClampCalibrationIntensityLevel(level); }

std::uint8_t LevelVolume(int level) {
    return static_cast<std::uint8_t>(Protocol::GetCalibrationChannelVolume(level));
}

// The channels of the status model that have a scent name, below the active count.
template <class Visit>
void ForEachNamedChannel(Visit visit) {
    const DeviceStatus* status = DeviceStatus::instance();
    if (!status) return;
    // The channel list can be shorter than the active count, so the smaller number ends the loop:
    // 8 active channels with 6 entries visit at most 0 to 5.
    const int count = std::min<int>(DeviceStatus::ActiveChannelCount(), static_cast<int>(status->channelData.size()));
    for (int channel = 0; channel < count; ++channel) {
        const std::string& name = status->channelData[channel].name;
        if (!engine::text::Trim(name).empty()) visit(channel, name);
    }
}

void Warn(const std::string& text) { engine::Debug::LogWarning("[VirelPreferencesService] " + text); }

}  // namespace

// --- Calibration level ---

void VirelChannelSettings::SetCalibrationIntensityLevel(int level) {
    VirelPreferenceValues& v = service_.store_.values;
    // Kept for the change report, because the value is overwritten before CommitChange runs.
    const int old = v.calibrationIntensityLevel;
    v.calibrationIntensityLevel = ClampLevel(level);
    // Calibration replaces every per-channel choice, whatever the model.
    for (int channel = 0; channel < ChannelCount; ++channel)
        Prefs::SetInt(BuildScentLabChannelIntensityPreferenceKey(channel), v.calibrationIntensityLevel);
    const bool channelVolume = VirelPreferencesService::DeviceSupportsChannelVolume();
    service_.CommitChange(Keys::ShortNameOf(Keys::CalibrationIntensityLevelKey), "calibration", old,
                          v.calibrationIntensityLevel);

    // Without channel volume there is nothing to carry the level, so only the saved on/off
    // switches are sent, and only if they differ from the last read-back.
    if (!channelVolume) {
        ApplySavedScentLabChannelOutputSettingsToConnectedDevice(true, true);
        return;
    }
    // Built after the new level is in place, because the volumes are derived from the service's
    // current level.
    const VirelChannelVolumes desired = BuildDesiredChannelVolumes();
    // Nothing becomes pending unless the protocol accepts the write, so a refused or offline send
    // leaves no channel waiting for an acknowledgement.
    if (DeviceStatusLink* link = ConnectedLink(); link && Protocol::SetChannelVolumes(link, desired, true))
        StoreQueuedDeviceChannelVolumes(desired);
}

std::string VirelChannelSettings::BuildCalibrationIntensitySummary() const {
    return "Default intensity level is Level " + std::to_string(ClampLevel(service_.CalibrationIntensityLevel())) +
           ".";
}

void VirelChannelSettings::RecordCalibrationCompleted() { RecordCalibrationCompleted(engine::DateTime()); }

void VirelChannelSettings::RecordCalibrationCompleted(engine::DateTime completedUtc) {
    const engine::DateTime completed =
        completedUtc.Ticks() == 0 ? engine::WallClock::UtcNow() : completedUtc.ToUniversalTime();
    service_.store_.values.lastCalibrationUtcTicks = completed.Ticks();
    service_.SaveAndNotify();
}

std::string VirelChannelSettings::BuildLastCalibrationSummary() const {
    const std::int64_t ticks = service_.LastCalibrationUtcTicks();
    // Zero or less means no recorded calibration. The upper bound stops a stored number that no
    // date can hold before a DateTime is built from it.
    if (ticks <= 0 || ticks > engine::DateTime::MaxTicks) return "Last full calibration: not recorded";
    try {
        // The date is local, so a calibration at 23:30 UTC reads as the next day two hours east of
        // UTC.
        return "Last full calibration: " +
               engine::DateTime(ticks, engine::DateTimeKind::Utc).ToLocalTime().ToString("MMMM d, yyyy");
    } catch (const std::out_of_range&) {
        // The local offset took the date past either end of the calendar.
        return "Last full calibration: not recorded";
    }
}

// Starts every channel at the calibrated volume, then zeroes the named ones that are off. A
// confirmed volume outranks the scent lab: a known 0 stays 0, a known non-zero volume gets the new
// level even if the lab has the scent off, and the lab's switch decides only while the volume is
// unknown. Channels without a name keep the calibrated volume.
VirelChannelVolumes VirelChannelSettings::BuildDesiredChannelVolumes() const {
    VirelChannelVolumes volumes;
    volumes.fill(LevelVolume(service_.CalibrationIntensityLevel()));
    ForEachNamedChannel([&](int channel, const std::string& name) {
        const bool confirmedOff = deviceChannelVolumeKnown[channel] && deviceChannelVolumes[channel] == 0;
        const bool labOff = !deviceChannelVolumeKnown[channel] && !VirelScentLabServices::QueryScentEnabled(name);
        if (confirmedOff || labOff) volumes[channel] = 0;
    });
    return volumes;
}

void VirelChannelSettings::StoreQueuedDeviceChannelVolume(int channel, int volume) {
    if (!InChannelArrays(channel)) return;
    desiredDeviceChannelVolumes[channel] = static_cast<std::uint8_t>(volume);
    deviceChannelVolumeApplyPending[channel] = true;
    // A new value starts with a fresh count, so it gets its own single resend after a rejection.
    deviceChannelVolumeRetryCounts[channel] = 0;
    service_.RaiseDeviceSettingsChanged();
}

void VirelChannelSettings::StoreQueuedDeviceChannelVolumes(const VirelChannelVolumes& volumes) {
    // Only active channels become pending: with 6 active, entries 6 to 15 stay as they were.
    // Listeners are told once, after the whole set is updated.
    const int count = std::min(ChannelCount, DeviceStatus::ActiveChannelCount());
    for (int channel = 0; channel < count; ++channel) {
        desiredDeviceChannelVolumes[channel] = volumes[channel];
        deviceChannelVolumeApplyPending[channel] = true;
        deviceChannelVolumeRetryCounts[channel] = 0;
    }
    service_.RaiseDeviceSettingsChanged();
}

// --- Per-channel levels and switches ---

std::string VirelChannelSettings::BuildScentLabChannelIntensityPreferenceKey(int channelIndex) {
    return std::string(VirelPreferenceKeys::ScentLabChannelIntensityLevelKeyPrefix) +
           std::to_string(std::max(0, channelIndex));
}

int VirelChannelSettings::GetSavedScentLabChannelIntensityLevel(int channelIndex, int fallbackLevel) const {
    if (!IsActiveChannel(channelIndex)) return ClampLevel(fallbackLevel);
    // The stored number is clamped on reading too, so a value saved out of range does not reach
    // the volume lookup.
    return ClampLevel(Prefs::GetInt(BuildScentLabChannelIntensityPreferenceKey(channelIndex), ClampLevel(fallbackLevel)));
}

// The level belongs to the channel, so the scent name is unused. It is saved even when no device
// is connected.
void VirelChannelSettings::SetScentLabChannelIntensityLevel(std::string_view, int channelIndex, int level) {
    if (!IsActiveChannel(channelIndex)) return;
    const int clamped = ClampLevel(level);
    Prefs::SetInt(BuildScentLabChannelIntensityPreferenceKey(channelIndex), clamped);
    Prefs::Save();
    // A channel that is off, or not yet confirmed, only keeps its level for later.
    bool enabled = false;
    if (!VirelPreferencesService::DeviceSupportsChannelVolume() || !TryGetDeviceChannelEnabled(channelIndex, enabled) ||
        !enabled)
        return;
    if (DeviceStatusLink* link = ConnectedLink();
        link && Protocol::SetChannelVolume(link, channelIndex, LevelVolume(clamped), true, false))
        StoreQueuedDeviceChannelVolume(channelIndex, LevelVolume(clamped));
}

// Prefers the volume last asked for over the confirmed one, so a new level shows before the device
// answers. A pending 0 carries no level and falls through: with 0 pending and a non-zero volume
// confirmed, the confirmed level is returned. If both are 0, or nothing is known, the result is
// false and level is left at 4.
bool VirelChannelSettings::TryGetCurrentScentLabChannelIntensityLevel(int channelIndex, int& level) const {
    level = 4;
    if (!VirelPreferencesService::DeviceSupportsChannelVolume() || !IsActiveChannel(channelIndex) ||
        !InChannelArrays(channelIndex))
        return false;
    if (deviceChannelVolumeApplyPending[channelIndex] && desiredDeviceChannelVolumes[channelIndex] != 0) {
        level = Protocol::GetIntensityLevelForChannelVolume(desiredDeviceChannelVolumes[channelIndex]);
        return true;
    }
    if (deviceChannelVolumeKnown[channelIndex] && deviceChannelVolumes[channelIndex] != 0) {
        level = Protocol::GetIntensityLevelForChannelVolume(deviceChannelVolumes[channelIndex]);
        return true;
    }
    return false;
}

bool VirelChannelSettings::ApplyScentLabChannelEnabledState(std::string_view, int channelIndex, bool enabled,
                                                            bool restoreEnabledClamp) {
    DeviceStatusLink* link = ConnectedLink();
    if (!link || !IsActiveChannel(channelIndex)) return false;
    // This branch ignores restoreEnabledClamp, since muting has no volume to restore.
    if (!VirelPreferencesService::DeviceSupportsChannelVolume()) {
        if (!Protocol::SetChannelEnabled(link, channelIndex, enabled, true)) return false;
        // Muting writes are not acknowledged: the read-back copy takes the change until the next read-back.
        if (deviceChannelMuting && InChannelArrays(channelIndex)) {
            (*deviceChannelMuting)[channelIndex] = !enabled;
            service_.RaiseDeviceSettingsChanged();
        }
        return true;
    }
    // Switching on means writing a level here, so it needs the caller's leave to restore the saved
    // one; switching off does not.
    if (enabled && !restoreEnabledClamp) return false;
    // Off is volume 0. On takes the channel's saved level, or the calibration level when none is
    // saved, so switching off and on again does not lose the strength.
    const std::uint8_t volume =
        enabled ? LevelVolume(GetSavedScentLabChannelIntensityLevel(channelIndex, service_.CalibrationIntensityLevel()))
                : 0;
    if (!Protocol::SetChannelVolume(link, channelIndex, volume, true, false)) return false;
    StoreQueuedDeviceChannelVolume(channelIndex, volume);
    return true;
}

// --- What the device confirmed ---

bool VirelChannelSettings::TryGetDeviceChannelEnabled(int channelIndex, bool& enabled) const {
    // The out value is true even when the method returns false, so check the result before using
    // it.
    enabled = true;
    if (VirelPreferencesService::DeviceSupportsChannelVolume()) {
        // Pending writes do not count: a channel confirmed as on stays on here until a volume of 0
        // is stored for it.
        if (!InChannelArrays(channelIndex) || !deviceChannelVolumeKnown[channelIndex]) return false;
        enabled = deviceChannelVolumes[channelIndex] != 0;
        return true;
    }
    if (VirelPreferencesService::DeviceSupportsLegacyChannelMuting() && deviceChannelMuting &&
        IsActiveChannel(channelIndex) && InChannelArrays(channelIndex)) {
        enabled = !(*deviceChannelMuting)[channelIndex];
        return true;
    }
    return false;
}

bool VirelChannelSettings::TryGetDeviceChannelVolume(int channelIndex, int& volume) const {
    volume = 0;
    if (!VirelPreferencesService::DeviceSupportsChannelVolume() || !IsActiveChannel(channelIndex) ||
        !InChannelArrays(channelIndex) || !deviceChannelVolumeKnown[channelIndex])
        return false;
    volume = deviceChannelVolumes[channelIndex];
    return true;
}

bool VirelChannelSettings::IsDeviceChannelVolumeApplyPending(int channelIndex) const {
    return IsActiveChannel(channelIndex) && InChannelArrays(channelIndex) && deviceChannelVolumeApplyPending[channelIndex];
}

std::optional<VirelChannelVolumes> VirelChannelSettings::GetDeviceChannelVolumeSnapshot() const {
    if (!hasDeviceChannelVolumes) return std::nullopt;
    return deviceChannelVolumes;
}

bool VirelChannelSettings::RequestDeviceChannelVolume(int channelIndex, bool force) {
    DeviceStatusLink* link = ConnectedLink();
    if (!link || !IsActiveChannel(channelIndex) || !InChannelArrays(channelIndex) ||
        !VirelPreferencesService::DeviceSupportsChannelVolume())
        return false;
    const double now = engine::Time::Realtime();
    // Forcing skips both checks. Otherwise a known volume is not asked for again, and the last
    // request must be a second old: after one at 10.0, a call at 10.4 is refused and one at 11.0
    // goes out.
    if (!force) {
        if (deviceChannelVolumeKnown[channelIndex]) return false;
        const double last = deviceChannelVolumeRequestRealtime[channelIndex];
        if (last > 0 && now - last < DeviceChannelVolumeRequestRetrySeconds) return false;
    }
    if (!Protocol::RequestChannelVolume(link, channelIndex)) return false;
    // Stamped only once the protocol took the request, so a refused one can be tried again at
    // once.
    deviceChannelVolumeRequestRealtime[channelIndex] = now;
    return true;
}

void VirelChannelSettings::RequestDeviceChannelVolumesFromConnectedDevice(bool force) {
    if (!ConnectedLink() || !VirelPreferencesService::DeviceSupportsChannelVolume()) return;
    for (int channel = 0; channel < DeviceStatus::ActiveChannelCount(); ++channel)
        RequestDeviceChannelVolume(channel, force);
}

// --- Replies ---

void VirelChannelSettings::StoreDeviceChannelMuting(const std::optional<VirelChannelMuting>& muted) {
    // An empty reply keeps the last flags instead of forgetting them.
    if (muted) deviceChannelMuting = muted;
}

void VirelChannelSettings::StoreDeviceChannelVolume(int channel, int volume) {
    if (!IsActiveChannel(channel) || !InChannelArrays(channel)) return;
    // Clamped before narrowing to a byte: 300 becomes 255, where a bare cast would give 44.
    deviceChannelVolumes[channel] = static_cast<std::uint8_t>(std::clamp(volume, 0, 255));
    deviceChannelVolumeKnown[channel] = true;
    if (deviceChannelVolumes[channel] == 0)
        engine::Debug::Log("[VirelPreferencesService] Current-session channel volume readback reports channel " +
                           std::to_string(channel) + " as muted.");
    deviceChannelVolumeRequestRealtime[channel] = 0;
    // The snapshot is complete once the active channels are all known. The index check above means
    // at least one channel is active, so the test does not pass on an empty range.
    const int active = std::min(ChannelCount, DeviceStatus::ActiveChannelCount());
    hasDeviceChannelVolumes = std::all_of(deviceChannelVolumeKnown.begin(), deviceChannelVolumeKnown.begin() + active,
                                          [](bool known) { return known; });
}

void VirelChannelSettings::HandleDeviceSettingsRequestCompleted(const Kyt::Frame& request, const Kyt::Frame& response) {
    int channel = 0, requested = 0, applied = 0;
    bool success = false;
    if (!Protocol::TryParseChannelVolumeSetAcknowledgement(request, response, channel, requested, applied, success))
        return;
    if (!success) {
        RetryOrReconcileDeviceChannelVolume(channel, requested, "device rejected the value", true);
        return;
    }
    // The acknowledgement carries both the requested and the applied volume. The applied one
    // becomes the confirmed value, but the pending write is matched on the requested one; matching
    // on a differing applied value would leave it pending.
    StoreDeviceChannelVolume(channel, applied);
    CompletePendingDeviceChannelVolumeIfCurrent(channel, requested);
    service_.RaiseDeviceSettingsChanged();
}

void VirelChannelSettings::HandleDeviceSettingsRequestTimedOut(const Kyt::Frame& request) {
    int channel = 0, volume = 0;
    // The queue has already resent it once.
    if (Protocol::TryParseChannelVolumeSetRequest(request, channel, volume))
        RetryOrReconcileDeviceChannelVolume(channel, volume, "confirmation timed out", false);
}

// With 40 and then 60 queued, the reply to 40 finds 60 desired and changes nothing; the reply to
// 60 clears the flag.
void VirelChannelSettings::CompletePendingDeviceChannelVolumeIfCurrent(int channel, int completedVolume) {
    if (!InChannelArrays(channel)) return;
    // An acknowledgement of an older value leaves a newer write waiting.
    if (deviceChannelVolumeApplyPending[channel] && desiredDeviceChannelVolumes[channel] == completedVolume) {
        deviceChannelVolumeApplyPending[channel] = false;
        deviceChannelVolumeRetryCounts[channel] = 0;
    }
}

// A first rejection sets the count to 1, resends and returns with the write still pending. A
// second rejection, a timeout, a lost link or a refused resend gives the write up: the pending
// flag is cleared, the device is asked for its real volume if a link is left, and queued scent
// tests are dropped.
void VirelChannelSettings::RetryOrReconcileDeviceChannelVolume(int channel, int requestedVolume,
                                                               std::string_view failureReason,
                                                               bool allowApplicationRetry) {
    // A failure of an older value, or of a write already settled, must not disturb the current
    // one.
    if (!InChannelArrays(channel) || !deviceChannelVolumeApplyPending[channel] ||
        desiredDeviceChannelVolumes[channel] != requestedVolume)
        return;
    const std::string what = "Channel " + std::to_string(channel) + " volume " + std::to_string(requestedVolume);
    DeviceStatusLink* link = ConnectedLink();
    if (allowApplicationRetry && deviceChannelVolumeRetryCounts[channel] == 0 && link) {
        // Counted before the resend, which bypasses StoreQueuedDeviceChannelVolume: that method
        // sets the count back to 0, and a device that keeps rejecting would be sent the value
        // without end.
        deviceChannelVolumeRetryCounts[channel] = 1;
        if (Protocol::SetChannelVolume(link, channel, static_cast<std::uint8_t>(requestedVolume), true, true)) {
            Warn(what + " was not applied because the " + std::string(failureReason) +
                 "; retrying once in the background.");
            return;
        }
    }
    deviceChannelVolumeApplyPending[channel] = false;
    Warn(what + " was not confirmed because the " + std::string(failureReason) + "; requesting device readback.");
    // Sent directly, because an unforced RequestDeviceChannelVolume refuses a channel whose volume
    // is known, and here the known value is in doubt.
    if (link) Protocol::RequestChannelVolume(link, channel);
    // Scent tests queued behind the write would play at a volume nobody asked for.
    if (const int removed = Kyt::MessageQueueManager::RemoveQueuedMessages(kOdorantCommands); removed > 0)
        Warn("Cancelled " + std::to_string(removed) +
             " queued scent test command(s) because the intended channel volume was not confirmed.");
    service_.RaiseDeviceSettingsChanged();
}

// --- Legacy muting ---

std::optional<VirelChannelMuting> VirelChannelSettings::BuildSavedScentLabChannelMuting() const {
    const DeviceStatus* status = DeviceStatus::instance();
    if (!status || status->channelData.empty()) return std::nullopt;
    // Starting from the read-back flags keeps the state of channels that have no name.
    VirelChannelMuting flags = deviceChannelMuting.value_or(VirelChannelMuting{});
    bool named = false;
    ForEachNamedChannel([&](int channel, const std::string& name) {
        if (!InChannelArrays(channel)) return;
        flags[channel] = !VirelScentLabServices::QueryScentEnabled(name);
        named = true;
    });
    if (!named) return std::nullopt;
    return flags;
}

bool VirelChannelSettings::ApplySavedScentLabChannelOutputSettingsToConnectedDevice(bool sendIfConnected,
                                                                                   bool compareAgainstObserved) {
    DeviceStatusLink* link = ConnectedLink();
    // Firmware that supports both ways is driven by volume alone.
    if (!link || !VirelPreferencesService::DeviceSupportsLegacyChannelMuting() ||
        VirelPreferencesService::DeviceSupportsChannelVolume())
        return false;
    const std::optional<VirelChannelMuting> muting = BuildSavedScentLabChannelMuting();
    // Before the first read-back the stored flags are empty and cannot equal a built set, so the
    // write goes out; later an identical set is not repeated.
    if (!muting || (compareAgainstObserved && deviceChannelMuting == muting)) return false;
    return Protocol::SetChannelMuting(link, *muting, sendIfConnected);
}

void VirelChannelSettings::HandleScentNameReceived(const std::string& scentName, int channelIndex) {
    DeviceStatusLink* link = ConnectedLink();
    if (engine::text::Trim(scentName).empty() || !IsActiveChannel(channelIndex) || !link) return;
    if (VirelPreferencesService::DeviceSupportsChannelVolume()) {
        // The device's own volume is read, never overwritten.
        RequestDeviceChannelVolume(channelIndex, false);
        return;
    }
    if (!VirelPreferencesService::DeviceSupportsLegacyChannelMuting() || !InChannelArrays(channelIndex)) return;
    // From the muting last queued, so a name arriving before the read-back keeps the other channels' switches.
    Protocol::SetChannelMuted(link, channelIndex, !VirelScentLabServices::QueryScentEnabled(scentName), true);
}

// Dropping the request times lets a new connection ask for volumes at once, and dropping the
// pending flags makes a late failure from the old one harmless to new state. Saved levels stay in
// the preferences, and no change is raised here.
void VirelChannelSettings::Clear() {
    deviceChannelMuting.reset();
    deviceChannelVolumes = {};
    deviceChannelVolumeKnown = {};
    desiredDeviceChannelVolumes = {};
    deviceChannelVolumeApplyPending = {};
    deviceChannelVolumeRetryCounts = {};
    deviceChannelVolumeRequestRealtime = {};
    hasDeviceChannelVolumes = false;
}

}  // namespace virel::session
