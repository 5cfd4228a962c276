/*
 * Turns calls from the older hooks into intent events that carry only a fixed event name, and
 * keeps two logged sets that stop a hardware error or an expired cartridge from being reported
 * twice. The plain hooks go straight to RecordIntent and touch no set. The others load their set
 * from the store on first use, try to add an entry, record an intent when it is new and write the
 * set back. The two Clear methods empty both the set in memory and its stored key, so later calls
 * report again.
 */
#include "services/analytics/DataAnalyticsEvents.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "services/analytics/VirelAnalyticsDigest.h"
#include "services/analytics/VirelAnalyticsService.h"

namespace virel::services {
namespace {

namespace text = engine::text;
using storage::Prefs;

// Entries in the order they were added, compared ordinally.
using LoggedSet = std::vector<std::string>;

// Loaded from the store the first time a hook needs them, then kept for the run.
std::optional<LoggedSet> g_loggedHardwareErrors;
std::optional<LoggedSet> g_loggedCartridgesPastBestBy;

// Drops only the copies in memory. The stored text stays, so the next run loads it again and still
// reports nothing twice.
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] {
    g_loggedHardwareErrors.reset();
    g_loggedCartridgesPastBestBy.reset();
});

// True only when the entry is new, which the hooks take as the signal to report.
bool Add(LoggedSet& set, std::string entry) {
    if (std::find(set.begin(), set.end(), entry) != set.end()) return false;
    set.push_back(std::move(entry));
    return true;
}

// Trimming and Add remove blank lines and repeats from the stored text: "error_5", an empty line
// and " error_5" load as one entry.
LoggedSet LoadSet(std::string_view key) {
    LoggedSet set;
    for (const std::string& piece : text::Split(Prefs::GetString(key), "\n", true)) {
        std::string entry = text::Trim(piece);
        if (!entry.empty()) Add(set, std::move(entry));
    }
    return set;
}

LoggedSet& Loaded(std::optional<LoggedSet>& set, std::string_view key) {
    if (!set) set = LoadSet(key);
    return *set;
}

// Rewrites the whole set, one entry per line, so an entry must not contain a line break. Those
// built here are a fixed word, or a prefix with a number or hexadecimal digits.
void SaveSet(std::string_view key, const LoggedSet& set) {
    Prefs::SetString(key, text::Join(set, "\n"));
    Prefs::Save();
}

void ClearSet(std::optional<LoggedSet>& set, std::string_view key) {
    // Leaves an empty set in place, not an unset one, so the next hook does not read the store
    // again.
    Loaded(set, key).clear();
    Prefs::DeleteKey(key);
    Prefs::Save();
}

void RecordIntent(std::string_view intent) { VirelAnalyticsService::RecordLegacyQorIntent(intent, "legacy_qor"); }

}  // namespace

void DataAnalyticsEvents::RecordCustomScentCreated(const Kyt::Data::SavedFormula*) {
    RecordIntent("custom_scent_created");
}

void DataAnalyticsEvents::RecordCustomScentEdited(std::string_view, std::string_view, std::string_view, int, bool) {
    RecordIntent("custom_scent_edited");
}

void DataAnalyticsEvents::RecordCartridgeViewed(std::string_view, const std::map<std::string, float>&,
                                                std::string_view) {
    RecordIntent("cartridge_viewed");
}

void DataAnalyticsEvents::RecordChannelPreviewed(std::string_view, std::string_view, bool) {
    RecordIntent("channel_previewed");
}

void DataAnalyticsEvents::RecordScentTestingSessionStarted(std::string_view, std::string_view) {
    RecordIntent("scent_testing_session_started");
}

void DataAnalyticsEvents::RecordScentTestingSessionEnded(std::string_view, int, bool, std::string_view) {
    RecordIntent("scent_testing_session_ended");
}

void DataAnalyticsEvents::RecordCartridgeDepleted(std::string_view, std::string_view, std::string_view) {
    RecordIntent("channel_depleted");
}

// With nothing logged yet, the codes 0, 7, 7 add "error_7" and record one intent. The set is
// written back on every call, even when no code was new.
void DataAnalyticsEvents::ProcessCurrentHWErrors(std::span<const int> currentErrorCodes, bool) {
    LoggedSet& logged = Loaded(g_loggedHardwareErrors, StoredHWErrorsKey);
    // A repeated code gives an entry that is already there.
    for (const int code : currentErrorCodes)
        if (code != 0 && Add(logged, "error_" + std::to_string(code))) RecordIntent("hardware_error_logged");
    SaveSet(StoredHWErrorsKey, logged);
}

void DataAnalyticsEvents::ProcessCurrentHWErrors(std::string_view, std::span<const int> currentErrorCodes,
                                                 bool isFatal) {
    ProcessCurrentHWErrors(currentErrorCodes, isFatal);
}

void DataAnalyticsEvents::ProcessCurrentHWErrors(std::string_view, std::span<const std::uint8_t> currentErrorCodes,
                                                 bool isFatal) {
    // Widened to int, so the byte 200 becomes "error_200", the same entry the int overload would
    // make.
    const std::vector<int> codes(currentErrorCodes.begin(), currentErrorCodes.end());
    ProcessCurrentHWErrors(codes, isFatal);
}

void DataAnalyticsEvents::RecordCartridgePastBestBy(std::string_view cartridgeSerial, std::string_view,
                                                    std::string_view) {
    LoggedSet& logged = Loaded(g_loggedCartridgesPastBestBy, StoredCartridgesPastBestByKey);
    // Trimming serves only this test; the hash below takes the serial as passed.
    const bool blank = text::Trim(cartridgeSerial).empty();
    if (!Add(logged, blank ? "unknown_cartridge" : "cartridge_" + HashStable(cartridgeSerial))) return;
    RecordIntent("cartridge_best_by_expired");
    SaveSet(StoredCartridgesPastBestByKey, logged);
}

void DataAnalyticsEvents::ClearAllLoggedHWErrors() { ClearSet(g_loggedHardwareErrors, StoredHWErrorsKey); }

void DataAnalyticsEvents::ClearAllLoggedCartridgesPastBestBy() {
    ClearSet(g_loggedCartridgesPastBestBy, StoredCartridgesPastBestByKey);
}

std::string DataAnalyticsEvents::HashStable(std::string_view serial) { return Sha256HexPrefix(serial); }

}  // namespace virel::services
