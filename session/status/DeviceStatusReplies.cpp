// Reply parsing of the device status model, and the cartridge first-use date: a blank date is set
// to today on the cartridge and counts only once it has been read back from the device.
#include <algorithm>

#include "link/protocol/MessageTypes.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/cache/CartridgeDataCache.h"
#include "session/cache/VirelCartridgeDateUtility.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"

namespace virel::session {
namespace {
using engine::Debug;
using Kyt::API::MessageTypes;
using Kyt::API::ToInt;
using Origin = DeviceStatus::FirstUseDateWriteOrigin;

// The prefixes keep a serial and a pack name with the same text from forming equal keys, and let
// RekeyPendingFirstUseWrite recognise a key that was built from the pack name.
constexpr std::string_view kSerialKeyPrefix = "serial:";
constexpr std::string_view kPackKeyPrefix = "pack:";
// The pack name the firmware reports when no cartridge is inserted.
constexpr std::string_view kFirmwareMissingCartridgePackName = "DEFAULT";

using virel::engine::text::IsBlank;

// Spaces around the name and its case do not matter, so " default " counts as no cartridge too.
bool IsMissingCartridgePackName(std::string_view packName) {
    return engine::text::EqualsIgnoreCase(engine::text::Trim(packName), kFirmwareMissingCartridgePackName);
}

// Strips the padding at the end only: "AB" followed by two NULs becomes "AB", a NUL between
// characters stays, and text made of NULs alone becomes empty.
std::string StripTrailingNuls(std::string text) {
    while (!text.empty() && text.back() == '\0') text.pop_back();
    return text;
}

std::string OriginCode(Origin origin) {
    switch (origin) {
        case Origin::AppInitialization:
            return "app_initialization";
        case Origin::Temporary2026Correction:
            return "temporary_2026_correction";
        // None lands here: no write was begun for this cartridge, so the date was already on the
        // device.
        default:
            return "device_existing";
    }
}

std::string Today() { return VirelCartridgeDateUtility::FormatStorageDate(engine::WallClock::Now()); }

}  // namespace

// --- Parsing ---

void DeviceStatus::OnHandleResponse(const Kyt::Frame& packet) {
    // The header takes four bytes, so anything shorter has no complete header. Replies are also
    // dropped when the model is not bound to the current session, since they could describe the
    // previous device.
    if (!packet || packet.size() < 4 || !IsBoundToCurrentConnectionSession()) return;
    // Byte 1 is the message type, byte 2 the payload length, and the payload starts at index 4. A
    // length of 3 therefore needs a frame of at least 7 bytes.
    const int length = packet[2];
    // A length byte that runs past what arrived leaves nothing trustworthy to read.
    if (4 + static_cast<size_t>(length) > packet.size()) return;
    // Takes exactly the payload, so bytes that follow it in the frame do not end up in the text.
    // The length check above must come first, or the end iterator could pass the end of the frame.
    const auto text = [&] {
        return StripTrailingNuls(std::string(packet.bytes().begin() + 4, packet.bytes().begin() + 4 + length));
    };
    switch (static_cast<MessageTypes>(packet[1])) {
        case MessageTypes::FIRMWARE_VERSION_RESPONSE:
            firmwareVersion = text();
            break;
        case MessageTypes::DEVICE_NAME_RESPONSE:
            deviceName = text();
            OnDeviceNameChanged.Raise(deviceName);
            break;
        case MessageTypes::DEVICE_SERIAL_NUMBER_RESPONSE:
            deviceSerial = text();
            OnDeviceSerialObserved.Raise(deviceSerial);
            break;
        case MessageTypes::DEVICE_BATTERY_LEVEL_RESPONSE: {
            DeviceStatusLink* link = DeviceStatusLink::Current();
            // Over BLE a battery reply counts only as the answer to a poll this model is waiting
            // for; others are ignored. On other transports, or with no link, each reply is taken.
            if (link && link->IsBleConnected() && !awaitingBleBatteryPollResponse_) break;
            // Without a level byte there is no reading; 0 % would raise a false low-battery warning.
            if (length < 1) break;
            // Cleared after the length check, so an empty reply does not use up the pending poll.
            awaitingBleBatteryPollResponse_ = false;
            SetBatteryLevel(packet[4]);
            break;
        }
        case MessageTypes::CARTRIDGE_BURST_COUNT_RESPONSE:
            HandleBurstCount(packet);
            break;
        case MessageTypes::CARTRIDGE_SCENT_NAME_RESPONSE:
            HandleScentName(packet, length);
            break;
        case MessageTypes::CARTRIDGE_FILL_DATE_RESPONSE:
            HandleFillDate(text());
            break;
        case MessageTypes::CARTRIDGE_SERIAL_NUMBER_RESPONSE:
            HandleCartridgeSerial(text());
            break;
        case MessageTypes::CARTRIDGE_SCENT_PACK_NAME_RESPONSE:
            HandleScentPackName(text());
            break;
        // The colour reply carries the same message type that GetChannelColor sends as its
        // request.
        case MessageTypes::MFG_CARTRIDGE_SCENT_RGB_REQUEST:
            HandleColor(packet);
            break;
        case MessageTypes::CARTRIDGE_FIRST_USE_DATE_RESPONSE:
            HandleFirstUseDate(text());
            break;
        // The device tools start their rows from these, so a page never shows a value the device lacks.
        case MessageTypes::CARTRIDGE_S_MAX_T_RESPONSE:
            // The payload is the channel followed by a one-byte value.
            if (length >= 2) SaveLocalSMaxT(packet[4], packet[5]);
            break;
        case MessageTypes::MFG_CARTRIDGE_T_MAX_T_RESPONSE:
            // The channel is followed by a 24-bit value, high byte first: bytes 1, 2, 3 give 65536
            // + 512 + 3 = 66051.
            if (length >= 4) SaveLocalTMaxT(packet[4], (packet[5] << 16) | (packet[6] << 8) | packet[7]);
            break;
        case MessageTypes::MFG_CARTRIDGE_FREQ_RESPONSE:
            if (length >= 4) SaveLocalFreq(packet[4], (packet[5] << 16) | (packet[6] << 8) | packet[7]);
            break;
        default:
            break;
    }
}

// Grows the list on demand: channel 5 on an empty list creates six records, the first five with
// default values. Callers check the channel against the active count first, which also bounds the
// growth. Growing can move the records, so a reference from an earlier call must not be kept
// across another one.
TubeData& DeviceStatus::ChannelRecord(int channel) {
    if (static_cast<int>(channelData.size()) <= channel) channelData.resize(static_cast<size_t>(channel) + 1);
    return channelData[static_cast<size_t>(channel)];
}

// False for every channel while tubeData is unset, so callers can index the array directly after a
// true result.
bool DeviceStatus::IsTubeIndexInArray(int tube) const {
    return tubeData && tube >= 0 && tube < static_cast<int>(tubeData->size());
}

void DeviceStatus::HandleBurstCount(const Kyt::Frame& packet) {
    // The channel sits at index 4 and the count at 5 to 7, so 8 bytes are the least that can be
    // read.
    if (packet.size() < 8) return;
    const int channel = packet[4];
    // The channel comes from an unsigned byte, so only the upper bound needs a check.
    if (channel >= ActiveChannelCount()) return;
    const int count = (packet[5] << 16) | (packet[6] << 8) | packet[7];
    TubeData& record = ChannelRecord(channel);
    record.tube = channel;
    record.burstCount = count;
    // The count is kept in channelData regardless; tubeData takes it only if it already has a
    // record for this channel.
    if (IsTubeIndexInArray(channel)) {
        (*tubeData)[channel].tube = channel;
        (*tubeData)[channel].burstCount = count;
    }
    // Stored under the serial and pack name known at this moment, and before the event, so
    // listeners run after the cache update.
    CartridgeDataCache::UpdateBurstCount(cartridgeSerial, scentPackName, channel, count);
    OnCartridgeBurstCountObserved.Raise(cartridgeSerial, channel, count);
}

void DeviceStatus::HandleScentName(const Kyt::Frame& packet, int length) {
    if (packet.size() <= 4) return;
    const int channel = packet[4];
    if (channel >= ActiveChannelCount()) return;
    std::string name;
    // The first payload byte is the channel, leaving length - 1 bytes for the name: length 6 reads
    // indexes 5 to 9, five characters. With length 1 the name is empty and replaces the one stored
    // before.
    if (length >= 2)
        name = StripTrailingNuls(std::string(packet.bytes().begin() + 5, packet.bytes().begin() + 4 + length));
    TubeData& record = ChannelRecord(channel);
    record.name = name;
    record.tube = channel;
    if (IsTubeIndexInArray(channel)) {
        (*tubeData)[channel].name = name;
        (*tubeData)[channel].tube = channel;
    }
    // The layout is filed by pack name and device model, without the serial, unlike the burst
    // counts.
    CartridgeDataCache::UpdatePackLayoutName(scentPackName, channel, name, ActiveDeviceModel());
}

void DeviceStatus::HandleColor(const Kyt::Frame& packet) {
    if (packet.size() < 8) return;
    const int channel = packet[4];
    if (channel >= ActiveChannelCount()) return;
    // Maps 0..255 to 0..1, so 51 becomes 0.2. Alpha 1 marks the colour as learned, because a
    // record starts with alpha 0.
    const engine::Color color(packet[5] / 255.0f, packet[6] / 255.0f, packet[7] / 255.0f, 1);
    SetChannelColor(channel, color);
    CartridgeDataCache::UpdatePackLayoutColor(scentPackName, channel, color, ActiveDeviceModel());
}

// Writes channelData only, and raises the event even when the colour is unchanged. The cache is
// left to HandleColor, so other callers do not alter the stored pack layout.
void DeviceStatus::SetChannelColor(int channel, engine::Color color) {
    if (channel < 0 || channel >= ActiveChannelCount()) return;
    ChannelRecord(channel).color = color;
    OnChannelColorChanged.Raise(channel, color);
}

void DeviceStatus::HandleFillDate(const std::string& text) {
    cartridgeFillDate = text;
    engine::DateTime parsed;
    // The text is kept as received even if it does not parse; the flag is what tells the two cases
    // apart, and it drops back to false when a bad date follows a good one.
    cartridgeFillDateVerified_ = VirelCartridgeDateUtility::TryParseStoredDate(text, parsed);
    // Without a verified first-use date the cached one is removed, and an empty one is passed
    // below, so a provisional date is not stored as if the device had confirmed it.
    if (!cartridgeFirstUseDateVerified_) CartridgeDataCache::ClearCartridgeFirstUseDate(cartridgeSerial);
    CartridgeDataCache::UpdateCartridgeDates(cartridgeSerial, scentPackName, cartridgeFillDate,
                                             cartridgeFirstUseDateVerified_ ? cartridgeFirstUseDate : "");
    // The correction needs both dates verified and a valid serial. The replies can come in any
    // order, so each of the three handlers tries it and the last one to arrive can start it.
    TryBeginTemporary2026FirstUseDateCorrection();
}

void DeviceStatus::HandleCartridgeSerial(const std::string& text) {
    cartridgeSerialResponseReceived_ = true;
    // Counts as a different cartridge only when both serials are valid and differ after trimming.
    // A first serial, a blank one or "ERROR" leaves the dates alone.
    if (IsValidValue(cartridgeSerial) && IsValidValue(text) &&
        engine::text::Trim(cartridgeSerial) != engine::text::Trim(text)) {
        // The old cartridge's write is dropped before the new serial is stored, so a later date
        // reply cannot be matched to it.
        CancelPendingFirstUseDateReadback();
        cartridgeFillDate.clear();
        cartridgeFirstUseDate.clear();
        cartridgeFillDateVerified_ = false;
        cartridgeFirstUseDateVerified_ = false;
        // Gives the new cartridge a fresh start: its own write count, its own diagnostics and its
        // own chance at the correction.
        ResetFirstUseBookkeeping();
        Debug::Log("[DeviceStatus] Cartridge serial changed; invalidated provisional and verified date state.");
    }
    cartridgeSerial = text;
    OnCartridgeSerialObserved.Raise(cartridgeSerial);
    // Runs after the old dates were cleared and the new serial stored, so the cache works on the
    // new cartridge's identity.
    TryApplyLearnedCartridgeCache(true);
    CartridgeDataCache::UpdateCartridgeIdentity(cartridgeSerial, scentPackName);
    // If a write was queued while only the pack name was known, its key moves to the serial that
    // has just arrived.
    RekeyPendingFirstUseWrite();
    TryBeginTemporary2026FirstUseDateCorrection();
    if (auto* manager = VirelAppManager::Instance()) manager->ObserveCartridgeIdentity(scentPackName, cartridgeSerial);
}

void DeviceStatus::HandleScentPackName(const std::string& text) {
    scentPackNameResponseReceived_ = true;
    scentPackName = text;
    // The pack name is stored first, because the layout lookup goes by it. A serial reply that
    // came earlier may have found no layout, so the cache is tried again here.
    TryApplyLearnedCartridgeCache(true);
    CartridgeDataCache::UpdateCartridgeIdentity(cartridgeSerial, scentPackName);
    RekeyPendingFirstUseWrite();
    if (auto* manager = VirelAppManager::Instance()) manager->ObserveCartridgeIdentity(scentPackName, cartridgeSerial);
}

// --- The learned cache ---

bool DeviceStatus::TryApplyLearnedCartridgeCache(bool includeBurstCounts) {
    if (!useLearnedCartridgeCache) return false;
    // Both lookups run before their results are combined; joined directly with ||, a successful
    // state lookup would skip the layout.
    const bool state = CartridgeDataCache::TryApplyCachedCartridgeState(*this, includeBurstCounts);
    const bool layout = CartridgeDataCache::TryApplyCachedPackLayout(*this, ActiveDeviceModel());
    return state || layout;
}

// Cached dates fill in for the device until it answers: they do not replace a verified date, a
// blank one does not erase anything, and the verified flags stay false, so the device still has to
// confirm them.
void DeviceStatus::ApplyCachedCartridgeDates(std::string_view cachedFillDate, std::string_view cachedFirstUseDate) {
    if (!cartridgeFillDateVerified_ && !IsBlank(cachedFillDate)) cartridgeFillDate = engine::text::Trim(cachedFillDate);
    if (!cartridgeFirstUseDateVerified_ && !IsBlank(cachedFirstUseDate)) {
        cartridgeFirstUseDate = engine::text::Trim(cachedFirstUseDate);
        if (!cachedFirstUseDiagnosticRecorded_) {
            cachedFirstUseDiagnosticRecorded_ = true;
            Debug::Log(
                "[DeviceStatus] Cached cartridge first-use date loaded as provisional only. source=local_cache "
                "authority=device_eeprom action=refresh_required.");
        }
    }
}

bool DeviceStatus::HasCachedChannelLayout() const {
    return useLearnedCartridgeCache &&
           CartridgeDataCache::HasCompletePackLayout(scentPackName, ActiveChannelCount(), ActiveDeviceModel());
}

// Unlike the layout, the counts must also be recent: with the default setting they stop being
// usable once older than 300 seconds.
bool DeviceStatus::HasFreshCachedBurstCounts() const {
    return useLearnedCartridgeCache &&
           CartridgeDataCache::HasFreshBurstCounts(cartridgeSerial, cachedDynamicDataFreshnessSeconds,
                                                   ActiveChannelCount());
}

bool DeviceStatus::TryGetVerifiedCartridgeBestByDate(engine::DateTime& bestByDate) const {
    // The output is reset first, so a caller that ignores a false result finds a default date and
    // not its old value. A provisional first-use date gives no best-by date.
    bestByDate = engine::DateTime();
    if (!cartridgeFirstUseDateVerified_) return false;
    return VirelCartridgeDateUtility::TryGetBestByDate(cartridgeFirstUseDate, bestByDate);
}

// --- The first-use date ---

void DeviceStatus::ResetFirstUseBookkeeping() {
    pendingFirstUseDateWriteCartridgeKey_.clear();
    pendingFirstUseDateWriteDate_.clear();
    preexistingFirstUseDiagnosticRecorded_ = false;
    firstUseWriteAttemptedForCurrentCartridge_ = false;
    cachedFirstUseDiagnosticRecorded_ = false;
    blankFirstUseDiagnosticRecorded_ = false;
    verifiedFirstUseDiagnosticRecorded_ = false;
    firstUseWriteAttemptCount_ = 0;
    firstUseDateWriteOriginForCurrentCartridge_ = Origin::None;
    temporary2026CorrectionAttemptedForCurrentCartridge_ = false;
}

// The serial wins over the pack name: serial " A1 " gives "serial:A1", and without a serial pack
// "P" gives "pack:P". An empty key means no cartridge is known, and callers treat it as nothing to
// write to.
std::string DeviceStatus::CurrentCartridgeKey() const {
    if (!IsBlank(cartridgeSerial)) return std::string(kSerialKeyPrefix) + engine::text::Trim(cartridgeSerial);
    if (!IsBlank(scentPackName)) return std::string(kPackKeyPrefix) + engine::text::Trim(scentPackName);
    return {};
}

bool DeviceStatus::IsFirstUseWritePermitted() const {
    DeviceStatusLink* link = DeviceStatusLink::Current();
    if (!link || !link->IsConnected()) return false;
    // The firmware's name for an empty slot forbids the write even when a serial is still held. A
    // blank pack name does not, as long as there is a serial.
    if (IsMissingCartridgePackName(scentPackName)) return false;
    return !IsBlank(cartridgeSerial) || !IsBlank(scentPackName);
}

bool DeviceStatus::IsFirstUseWritePendingForCurrentCartridge() const {
    const std::string key = CurrentCartridgeKey();
    // The empty-key test matters because a cleared pending key is empty too and would otherwise
    // equal it.
    return !key.empty() && !pendingFirstUseDateWriteDate_.empty() && pendingFirstUseDateWriteCartridgeKey_ == key;
}

// Moves a pending write from "pack:P" to, say, "serial:A1" once the serial is known. Without this
// the readback would see a different key and treat the same cartridge as swapped. A key that
// already holds a serial is left alone, so a write is not carried over to another cartridge.
void DeviceStatus::RekeyPendingFirstUseWrite() {
    if (IsBlank(pendingFirstUseDateWriteDate_) || !pendingFirstUseDateWriteCartridgeKey_.starts_with(kPackKeyPrefix))
        return;
    const std::string key = CurrentCartridgeKey();
    if (!key.empty()) pendingFirstUseDateWriteCartridgeKey_ = key;
}

void DeviceStatus::ClearPendingFirstUseWrite() {
    pendingFirstUseDateWriteCartridgeKey_.clear();
    pendingFirstUseDateWriteDate_.clear();
}

void DeviceStatus::CancelPendingFirstUseDateReadback() {
    if (firstUseDateReadbackRoutine_) {
        // The member is emptied before the stop, so it does not refer to a stopped routine at any
        // point.
        const engine::Coroutine routine = firstUseDateReadbackRoutine_;
        firstUseDateReadbackRoutine_ = {};
        StopCoroutine(routine);
    }
    ClearPendingFirstUseWrite();
}

// Starts a write of today's date, or joins one already pending for the same cartridge and day.
// True means the date in provisional is on its way, not that the device holds it; callers must
// mark it unverified. On false, provisional is empty.
bool DeviceStatus::TryBeginFirstUseDateWrite(std::string& provisional, Origin origin) {
    provisional.clear();
    if (!IsFirstUseWritePermitted()) return false;
    // Read once, so the pending record, the bytes sent and the date the readback expects agree
    // even if midnight passes in between.
    const std::string date = Today();
    const std::string key = CurrentCartridgeKey();
    if (key.empty()) return false;
    // A repeated call for the same cartridge on the same day sends nothing more. With 2026-05-01
    // pending, a call on 2026-05-02 does write again and replaces the expected date.
    if (pendingFirstUseDateWriteCartridgeKey_ != key || pendingFirstUseDateWriteDate_ != date) {
        pendingFirstUseDateWriteCartridgeKey_ = key;
        pendingFirstUseDateWriteDate_ = date;
        firstUseWriteAttemptedForCurrentCartridge_ = true;
        firstUseDateWriteOriginForCurrentCartridge_ = origin;
        ++firstUseWriteAttemptCount_;
        if (DeviceStatusLink* link = DeviceStatusLink::Current())
            link->SendData(ToInt(MessageTypes::MFG_SET_CARTRIDGE_FIRST_USE_DATE), -1,
                           std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(date.data()),
                                                         date.size()));
        Debug::Log("[DeviceStatus] Queued cartridge first-use write. origin=" + OriginCode(origin) +
                   " clock_source=os_local storage_format=yyyy-MM-dd verification=pending write_attempt=" +
                   std::to_string(firstUseWriteAttemptCount_) + ".");
        // A routine from an earlier write waits for the earlier date, so it is stopped before its
        // handle is replaced by the new one.
        if (firstUseDateReadbackRoutine_) {
            const engine::Coroutine previous = firstUseDateReadbackRoutine_;
            firstUseDateReadbackRoutine_ = {};
            StopCoroutine(previous);
        }
        if (gameObject().activeInHierarchy()) firstUseDateReadbackRoutine_ = StartCoroutine(FirstUseReadbackRoutine(date));
    }
    provisional = date;
    return true;
}

// The date is taken by value, because the routine outlives the caller's local string and needs its
// own copy across the waits.
engine::Routine DeviceStatus::FirstUseReadbackRoutine(std::string expectedDate) {
    // Leaves the queued write a quarter of a second before the date is asked for, counted in real
    // time.
    co_await engine::WaitForSecondsRealtime{FirstUseReadbackDelaySeconds};
    // The write was cleared or replaced by one for another date during the delay, so there is
    // nothing left to confirm.
    if (pendingFirstUseDateWriteDate_ != expectedDate) {
        firstUseDateReadbackRoutine_ = {};
        co_return;
    }
    // The cartridge is checked again after the delay: a readback from another one would say
    // nothing about this write.
    const std::string key = CurrentCartridgeKey();
    if (!IsFirstUseWritePermitted() || key.empty() || pendingFirstUseDateWriteCartridgeKey_ != key) {
        Debug::LogWarning(
            "[DeviceStatus] Cartridge changed or disconnected before first-use readback. date_state=unverified.");
        ClearPendingFirstUseWrite();
        firstUseDateReadbackRoutine_ = {};
        co_return;
    }
    GetCartridgeFirstUseDate();
    // Copied so the wait notices a change. HandleFirstUseDate ends it by clearing the pending
    // write once it has a verified or an invalid date; a blank reply leaves the write pending and
    // the wait goes on.
    const std::string pendingKey = pendingFirstUseDateWriteCartridgeKey_;
    const double deadline = engine::Time::Realtime() + FirstUseReadbackTimeoutSeconds;
    const auto stillPending = [&] {
        return pendingFirstUseDateWriteCartridgeKey_ == pendingKey && pendingFirstUseDateWriteDate_ == expectedDate;
    };
    while (engine::Time::Realtime() + engine::kTimeEpsilon < deadline && stillPending()) co_await engine::NextFrame{};
    // Reached with the write still pending only when the ten seconds ran out. Clearing it lets a
    // later blank reply start a new write instead of being taken for part of this one.
    if (stillPending()) {
        Debug::LogWarning(
            "[DeviceStatus] Timed out verifying the cartridge first-use write. source=device_eeprom "
            "date_state=unverified.");
        ClearPendingFirstUseWrite();
    }
    // Emptied on each way out, so CancelPendingFirstUseDateReadback does not try to stop a routine
    // that has already ended.
    firstUseDateReadbackRoutine_ = {};
}

void DeviceStatus::SetCartridgeFirstUseDate() {
    std::string provisional;
    // The new date shows at once but stays unverified until the device reports it back. If no
    // write can start, the previous date and its flag are kept.
    if (TryBeginFirstUseDateWrite(provisional, Origin::AppInitialization)) {
        cartridgeFirstUseDate = provisional;
        cartridgeFirstUseDateVerified_ = false;
    }
}

void DeviceStatus::HandleFirstUseDate(const std::string& text) {
    // Both values are taken before anything below can clear the pending write, which the
    // comparisons further down still need.
    const bool matched = IsFirstUseWritePendingForCurrentCartridge();
    const std::string expected = pendingFirstUseDateWriteDate_;

    if (IsBlank(text)) {
        // The device reports no date, so a cached one is removed as well and the removal is
        // flushed.
        CartridgeDataCache::ClearCartridgeFirstUseDate(cartridgeSerial);
        CartridgeDataCache::Flush();
        cartridgeFirstUseDateVerified_ = false;
        if (!blankFirstUseDiagnosticRecorded_) {
            blankFirstUseDiagnosticRecorded_ = true;
            Debug::Log(
                "[DeviceStatus] Cartridge reported a blank first-use date. source=device_eeprom date_state=blank "
                "action=initialize_if_possible.");
        }
        // A write waits for its readback; the routine keeps waiting.
        if (matched) return;
        // Drops a date that may have come from the cache, so none is left standing when the write
        // cannot start.
        cartridgeFirstUseDate.clear();
        std::string provisional;
        if (TryBeginFirstUseDateWrite(provisional, Origin::AppInitialization))
            cartridgeFirstUseDate = provisional;
        else
            Debug::LogWarning(
                "[DeviceStatus] Blank cartridge first-use date could not be initialized. date_state=blank "
                "action=write_not_started reason=cartridge_or_connection_unavailable.");
        return;
    }

    engine::DateTime parsed;
    if (!VirelCartridgeDateUtility::TryParseStoredDate(text, parsed)) {
        // Text that does not parse ends any pending write and starts no new one, unlike a blank
        // reply. It is kept, trimmed and unverified, so the app can still show what the device
        // holds.
        CancelPendingFirstUseDateReadback();
        cartridgeFirstUseDate = engine::text::Trim(text);
        cartridgeFirstUseDateVerified_ = false;
        CartridgeDataCache::ClearCartridgeFirstUseDate(cartridgeSerial);
        CartridgeDataCache::Flush();
        Debug::LogWarning(
            "[DeviceStatus] Cartridge returned an invalid first-use date. source=device_eeprom date_state=invalid.");
        return;
    }

    // Brought into the storage format Today uses, so the comparison with the expected date is
    // between dates and not between spellings.
    const std::string value = VirelCartridgeDateUtility::FormatStorageDate(parsed);
    const Origin origin = firstUseDateWriteOriginForCurrentCartridge_;
    // For example, 2026-05-02 was written and the device reports 2026-05-01: this warns, and the
    // code below still keeps 2026-05-01 as the verified date.
    if (matched && value != expected) {
        Debug::LogWarning(
            "[DeviceStatus] Cartridge first-use readback did not match the pending write. source=device_eeprom "
            "date_state=mismatch.");
        if (origin == Origin::Temporary2026Correction)
            Debug::LogWarning(
                "[DeviceStatus] Temporary 2026 cartridge-date correction was not verified. "
                "action=retry_on_next_connection.");
    }
    // The device's value wins.
    cartridgeFirstUseDate = value;
    cartridgeFirstUseDateVerified_ = true;
    // The answer is in, so the waiting routine is stopped and the pending write cleared. The
    // correction at the end refuses to start while a write is pending, so this must come before
    // it.
    CancelPendingFirstUseDateReadback();
    CartridgeDataCache::UpdateCartridgeDates(cartridgeSerial, scentPackName, cartridgeFillDate, cartridgeFirstUseDate);
    CartridgeDataCache::Flush();
    if (!verifiedFirstUseDiagnosticRecorded_) {
        verifiedFirstUseDiagnosticRecorded_ = true;
        Debug::Log("[DeviceStatus] Cartridge first-use date verified. source=device_eeprom date_state=valid origin=" +
                   OriginCode(origin) + " write_attempts=" + std::to_string(firstUseWriteAttemptCount_) + ".");
    }
    if (matched && value == expected && origin == Origin::Temporary2026Correction)
        Debug::Log(
            "[DeviceStatus] Temporary 2026 cartridge-date correction verified. source=device_eeprom "
            "date_state=corrected correction_count=1.");
    // Notes once per cartridge that a date was there although this model had not tried to write
    // one. It needs a valid serial and a real pack name, so an empty slot does not trigger it.
    if (!matched && !firstUseWriteAttemptedForCurrentCartridge_ && !preexistingFirstUseDiagnosticRecorded_) {
        VirelPreferencesService* preferences = VirelPreferencesService::Instance();
        if (preferences && !preferences->OnboardingComplete() && IsValidValue(cartridgeSerial) &&
            !IsBlank(scentPackName) && !IsMissingCartridgePackName(scentPackName)) {
            preexistingFirstUseDiagnosticRecorded_ = true;
            Debug::LogWarning(
                "[DeviceStatus] Cartridge reported a pre-existing first-use date before local onboarding completed. "
                "source=device_eeprom date_state=valid.");
        }
    }
    // Comes last, when the date is verified and no write is pending, as the correction requires.
    TryBeginTemporary2026FirstUseDateCorrection();
}

bool DeviceStatus::TryBeginTemporary2026FirstUseDateCorrection() {
    if (!applyTemporary2026FirstUseCorrection) return false;
    // The attempted flag also breaks a loop: the readback of a corrected date goes through
    // HandleFirstUseDate, which calls this method again. A valid serial is required here, while an
    // ordinary first-use write also accepts a pack name alone.
    if (temporary2026CorrectionAttemptedForCurrentCartridge_ || !cartridgeFillDateVerified_ ||
        !cartridgeFirstUseDateVerified_ || IsFirstUseWritePendingForCurrentCartridge() ||
        !IsValidValue(cartridgeSerial))
        return false;
    if (!VirelCartridgeDateUtility::IsTemporary2026FirstUseCorrectionCandidate(cartridgeFillDate, cartridgeFirstUseDate,
                                                                               engine::WallClock::Now()))
        return false;
    temporary2026CorrectionAttemptedForCurrentCartridge_ = true;
    std::string provisional;
    if (!TryBeginFirstUseDateWrite(provisional, Origin::Temporary2026Correction)) {
        // Nothing was queued, so the attempt does not count and a later reply may try again.
        temporary2026CorrectionAttemptedForCurrentCartridge_ = false;
        return false;
    }
    // The corrected date is provisional again, and the old one leaves the cache below, so neither
    // passes as confirmed until the device reports its value.
    cartridgeFirstUseDate = provisional;
    cartridgeFirstUseDateVerified_ = false;
    CartridgeDataCache::ClearCartridgeFirstUseDate(cartridgeSerial);
    CartridgeDataCache::Flush();
    Debug::Log(
        "[DeviceStatus] Queued bounded temporary cartridge-date correction. fill_window=2026-03-01..2026-09-29 "
        "verification=pending correction_limit=once_by_eeprom_date.");
    return true;
}

}  // namespace virel::session
