// What the recorder reports of the device's hardware: the device and cartridge identities and the
// channels' burst counts once per run, and hardware errors, depleted channels and expired cartridges
// once per device or cartridge for the life of the installation, through persisted dedupe sets
// whose entries carry a short hash instead of the serial.
#include <algorithm>
#include <cmath>
#include <utility>

#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/status/DeviceStatus.h"

namespace virel::services {

using engine::text::IsBlank;
namespace {

namespace text = engine::text;
using session::DeviceStatus;
using storage::Prefs;

// Remembers the key ignoring case; false when it was there already.
bool Remember(std::set<std::string, std::less<>>& keys, std::string_view key) {
    // Folding the case here and in Contains lets two spellings of a serial count as one; both must
    // fold the same way, or an identity would be sent again at each sighting.
    return keys.insert(text::ToLowerInvariant(key)).second;
}

bool Contains(const std::set<std::string, std::less<>>& keys, std::string_view key) {
    return keys.contains(text::ToLowerInvariant(key));
}

std::string ModelCode() { return VirelAnalyticsService::NormalizeCode(DeviceStatus::ActiveDeviceModel()); }

// Gives "" without a status model and also for a blank or placeholder serial, so callers treat "no
// usable serial" as one case.
std::string CleanDeviceSerial(const DeviceStatus* status) {
    return status ? VirelAnalyticsService::NormalizeHardwareSerial(status->deviceSerial, false) : std::string();
}

// The channels the model knows of the active device.
int KnownChannelCount(const DeviceStatus& status) {
    // The two sizes can differ, and the loops index channelData without a further check, so the
    // smaller one is the bound: 6 stored channels with 4 active ones gives 4.
    return std::min(static_cast<int>(status.channelData.size()), DeviceStatus::ActiveChannelCount());
}

// Expects at least 1 day, which its caller ensures by leaving on or before the best-by day. The
// upper bounds are inclusive: 7 is "1_7_days", 8 is "8_30_days", 90 is still "31_90_days" and 91
// is the first "90_plus_days".
std::string AgeBucket(int days) {
    if (days <= 7) return "1_7_days";
    if (days <= 30) return "8_30_days";
    if (days <= 90) return "31_90_days";
    return "90_plus_days";
}

}  // namespace

// --- Identities and snapshots (once per run) ---

void VirelAnalyticsService::RecordCurrentHardwareIdentities() {
    // Can be called at every sighting: the raw serials go to the two recorders, which clean them
    // and skip what this run has already sent.
    const DeviceStatus* status = DeviceStatus::instance();
    if (!status) return;
    RecordDeviceIdentity(status->deviceSerial);
    RecordCartridgeIdentity(status->cartridgeSerial);
}

void VirelAnalyticsService::RecordDeviceIdentity(std::string_view rawSerial) {
    const std::string serial = NormalizeHardwareSerial(rawSerial, false);
    if (serial.empty()) return;
    const std::string model = ModelCode();
    // The model is part of the key, so a serial first seen with an empty model code is sent once
    // more when the model becomes known.
    const std::string key = serial + "|" + model;
    if (Contains(deviceIdentitiesRecordedThisSession_, key)) return;
    const VirelAnalyticsParameters parameters{{"device_serial", serial}, {"device_model", model}};
    // Only an accepted event counts, so a refused one is tried again at the next sighting.
    if (RecordDeviceEvent("vad_device_identity_observed", &parameters))
        Remember(deviceIdentitiesRecordedThisSession_, key);
}

void VirelAnalyticsService::RecordCartridgeIdentity(std::string_view rawCartridgeSerial) {
    const std::string cartridge = NormalizeHardwareSerial(rawCartridgeSerial, true);
    if (cartridge.empty()) return;
    const std::string device = CleanDeviceSerial(DeviceStatus::instance());
    const std::string model = ModelCode();
    // The cartridge is remembered together with its device: the same cartridge in another device,
    // or seen again once the device's serial is known, is a new context and gives a new event.
    const std::string key = device + "|" + model + "|" + cartridge;
    if (Contains(cartridgeContextsRecordedThisSession_, key)) return;
    const VirelAnalyticsParameters parameters{
        {"device_serial", device}, {"device_model", model}, {"cartridge_serial", cartridge}};
    if (RecordDeviceEvent("vad_cartridge_identity_observed", &parameters))
        Remember(cartridgeContextsRecordedThisSession_, key);
}

void VirelAnalyticsService::RecordCurrentCartridgeChannelSnapshots(std::string_view reason) {
    const DeviceStatus* status = DeviceStatus::instance();
    // Until the start-up data is loaded no snapshot is taken from here.
    // RecordCartridgeChannelSnapshot has no such check itself, so this condition must stay in the
    // caller.
    if (!status || !status->initDataLoaded) return;
    const int count = KnownChannelCount(*status);
    for (int i = 0; i < count; ++i)
        RecordCartridgeChannelSnapshot(status->cartridgeSerial, i, status->channelData[static_cast<size_t>(i)].burstCount,
                                       reason);
}

void VirelAnalyticsService::RecordCartridgeChannelSnapshot(std::string_view rawCartridgeSerial, int channelIndex,
                                                           int burstCount, std::string_view reason) {
    const DeviceStatus* status = DeviceStatus::instance();
    // The index is held against the active channel count, not against the size of channelData,
    // which is why the name lookup below tests its own bound.
    if (!status || channelIndex < 0 || channelIndex >= DeviceStatus::ActiveChannelCount() || burstCount < 0) return;
    const std::string cartridge = NormalizeHardwareSerial(rawCartridgeSerial, true);
    if (cartridge.empty()) return;
    const std::string device = CleanDeviceSerial(status);
    const std::string model = ModelCode();
    const auto index = static_cast<size_t>(channelIndex);
    // A channel the model has no data for yet is still reported, with an empty name. If the name
    // arrives later the key changes, and the same count is sent again with it.
    const std::string channelName = index < status->channelData.size() ? NormalizeCode(status->channelData[index].name)
                                                                       : std::string();
    // A new burst count is a new key: every distinct count of a channel is reported once per run.
    const std::string key = device + "|" + model + "|" + cartridge + "|" + std::to_string(channelIndex) + "|" +
                            channelName + "|" + std::to_string(burstCount);
    // The reason is not in the key: a count already sent for one reason is not repeated for
    // another, while going from 120 to 121 bursts is sent.
    if (Contains(cartridgeChannelSnapshotsRecordedThisSession_, key)) return;
    const VirelAnalyticsParameters parameters{{"device_serial", device},
                                              {"device_model", model},
                                              {"cartridge_serial", cartridge},
                                              {"channel_index", channelIndex},
                                              {"channel_name", channelName},
                                              {"burst_count", burstCount},
                                              {"snapshot_reason", NormalizeCode(reason)}};
    if (RecordDeviceEvent("vad_cartridge_channel_snapshot", &parameters))
        Remember(cartridgeChannelSnapshotsRecordedThisSession_, key);
}

// --- Hardware errors ---

void VirelAnalyticsService::HandleErrorUpdateResponse(const Kyt::Bytes& data) {
    // Each response is taken as the complete list of present errors. With 3 and 5 active, the
    // bytes 0, 5, 2, 7, 5 give the list 5, 7: code 3 is cleared, 5 stays and 7 becomes active. An
    // empty response clears every active code.
    std::vector<int> current;
    for (const std::uint8_t byte : data) {
        const int code = byte;
        if (code == 0 || code == DeviceSleepStatusCode) continue;
        if (std::find(current.begin(), current.end(), code) == current.end()) current.push_back(code);
    }
    // The loop erases from activeHardwareErrors_, so it walks a copy; iterating the member itself
    // would use invalidated iterators.
    const std::vector<int> before = activeHardwareErrors_;
    for (const int code : before) {
        if (std::find(current.begin(), current.end(), code) != current.end()) continue;
        // The code leaves the active list whatever the recording gives, so a clearing is reported
        // at most once per appearance. A code still waiting for the serial keeps its place in that
        // list.
        std::erase(activeHardwareErrors_, code);
        const VirelAnalyticsParameters parameters{{"error_code", code}, {"result", "cleared"}};
        RecordDeviceEvent("vad_hardware_error_cleared", &parameters);
    }
    const DeviceStatus* status = DeviceStatus::instance();
    // Codes wait only while a model exists, is still loading and has no usable serial. With no
    // model at all, or after loading, they are reported at once.
    const bool serialPending = status && !status->initDataLoaded && CleanDeviceSerial(status).empty();
    for (const int code : current) {
        if (std::find(activeHardwareErrors_.begin(), activeHardwareErrors_.end(), code) == activeHardwareErrors_.end())
            activeHardwareErrors_.push_back(code);
        // Runs for codes that were already active too, not just new ones. The persisted set stops
        // repeats, and a code that persists across a change of device still gets an entry for the
        // new serial.
        if (!serialPending) {
            ReportHardwareErrorSeen(code);
        } else if (std::find(hardwareErrorsAwaitingDeviceSerial_.begin(), hardwareErrorsAwaitingDeviceSerial_.end(),
                             code) == hardwareErrorsAwaitingDeviceSerial_.end()) {
            hardwareErrorsAwaitingDeviceSerial_.push_back(code);
        }
    }
}

void VirelAnalyticsService::ReportHardwareErrorSeen(int code) {
    // For code 7 the entry is "hw:", the serial's hash, then ":7".
    if (!AddAndSaveDedupeEntry(hardwareErrorDedupe_, BuildDeviceScopedDedupeKey("hw", std::to_string(code)))) return;
    const VirelAnalyticsParameters parameters{{"error_code", code}, {"result", "seen"}};
    RecordDeviceEvent("vad_hardware_error_seen", &parameters);
}

// Once the serial is known, or the start-up or the connection is over without it (then the codes
// share the entry of an unknown device).
void VirelAnalyticsService::ReportHardwareErrorsAwaitingDeviceSerial() {
    // The member is emptied before the first report, so a second call finds nothing and the loop
    // walks a list of its own.
    for (const int code : std::exchange(hardwareErrorsAwaitingDeviceSerial_, {})) ReportHardwareErrorSeen(code);
}

// --- The cartridge scan after a successful start-up ---

void VirelAnalyticsService::ScanCartridgeStatus() {
    if (!DeviceStatus::instance()) return;
    ScanDepletedChannels();
    ScanCartridgeBestBy();
}

void VirelAnalyticsService::ScanDepletedChannels() {
    const DeviceStatus* status = DeviceStatus::instance();
    if (!status) return;
    const int count = KnownChannelCount(*status);
    for (int i = 0; i < count; ++i) {
        const session::TubeData& channel = status->channelData[static_cast<size_t>(i)];
        // In single precision, halves to the even neighbour: empty from 39,800 bursts on.
        const float remaining =
            std::nearbyint((static_cast<float>(channel.burstCount) / -DeviceStatus::MAX_BURST_COUNT + 1.0f) * 100.0f);
        // The value is the percentage left: no bursts give 100, the maximum gives 0, and a count
        // beyond it turns negative and counts as empty as well.
        if (remaining > 0) continue;
        // The entry names cartridge and channel index, so each channel of a cartridge is reported
        // once across runs, and a different cartridge serial starts afresh.
        if (!AddAndSaveDedupeEntry(depletedChannelDedupe_, BuildCartridgeScopedDedupeKey("depleted", std::to_string(i))))
            continue;
        const VirelAnalyticsParameters parameters{{"channel_index", i},
                                                  {"channel_name", NormalizeCode(channel.name)},
                                                  {"remaining_bucket", "empty"},
                                                  {"result", "depleted"}};
        RecordDeviceEvent("vad_channel_depleted", &parameters);
    }
}

void VirelAnalyticsService::ScanCartridgeBestBy() {
    const DeviceStatus* status = DeviceStatus::instance();
    engine::DateTime bestBy;
    // bestBy may be read only after this call has succeeded; without a verified date nothing is
    // reported.
    if (!status || !status->TryGetVerifiedCartridgeBestByDate(bestBy)) return;
    const engine::DateTime today = engine::WallClock::Now().Date();
    bestBy = bestBy.Date();
    // With the time of day removed from both sides, the best-by day itself does not count as
    // expired. The day after is the first that does, and gives an age of 1.
    if (today <= bestBy) return;
    // The date belongs to the entry, so the same cartridge with a different verified date is
    // reported again.
    if (!AddAndSaveDedupeEntry(expiredCartridgeDedupe_, BuildCartridgeScopedDedupeKey("expired", bestBy.ToString("yyyyMMdd"))))
        return;
    // Since the entry is sent once, the bucket tells the age when the expiry was first noticed and
    // is not updated as the cartridge ages.
    const VirelAnalyticsParameters parameters{{"best_by_age_bucket", AgeBucket((today - bestBy).Days())},
                                              {"result", "expired"}};
    RecordDeviceEvent("vad_cartridge_best_by_expired", &parameters);
}

// --- Persisted dedupe sets ---

void VirelAnalyticsService::LoadDedupeSets() {
    // Replaces what is in memory with the stored entries. It has to run before the first entry is
    // added, because saving rewrites the whole set and would otherwise drop those of earlier runs.
    for (DedupeSet* set : {&depletedChannelDedupe_, &expiredCartridgeDedupe_, &hardwareErrorDedupe_}) {
        set->entries.clear();
        const std::string stored = Prefs::GetString(set->key);
        if (IsBlank(stored)) continue;
        // Pieces are kept as stored, not trimmed.
        for (std::string& piece : text::Split(stored, "|"))
            if (!IsBlank(piece) && std::find(set->entries.begin(), set->entries.end(), piece) == set->entries.end())
                set->entries.push_back(std::move(piece));
    }
}

bool VirelAnalyticsService::AddAndSaveDedupeEntry(DedupeSet& set, std::string entry) {
    if (std::find(set.entries.begin(), set.entries.end(), entry) != set.entries.end()) return false;
    // Stored before the event is recorded and kept whatever the recording gives, so an observation
    // made while analytics is off is never reported later.
    set.entries.push_back(std::move(entry));
    SaveDedupeSet(set);
    return true;
}

void VirelAnalyticsService::SaveDedupeSet(const DedupeSet& set) {
    // "|" separates the entries, so none may contain it. The key builders keep to this: a fixed
    // prefix, a hash and a normalised code, in which other characters become "_".
    Prefs::SetString(set.key, text::Join(set.entries, "|"));
    Prefs::Save();
}

// The result is compared with entries stored by earlier runs, so a change to its form or to the
// hash would make known errors count as new.
std::string VirelAnalyticsService::BuildDeviceScopedDedupeKey(std::string_view prefix, std::string_view suffix) {
    const DeviceStatus* status = DeviceStatus::instance();
    return std::string(prefix) + ":" + HashStable(status ? status->deviceSerial : std::string()) + ":" +
           NormalizeCode(suffix);
}

std::string VirelAnalyticsService::BuildCartridgeScopedDedupeKey(std::string_view prefix, std::string_view suffix) {
    const DeviceStatus* status = DeviceStatus::instance();
    std::string identity;
    // Without a cartridge serial the scent pack's name stands in, so such cartridges of one pack
    // share their entries; with neither, they share the entry of an unknown cartridge.
    if (status) identity = IsBlank(status->cartridgeSerial) ? status->scentPackName : status->cartridgeSerial;
    return std::string(prefix) + ":" + HashStable(identity) + ":" + NormalizeCode(suffix);
}

}  // namespace virel::services
