#pragma once
// The analytics hooks of the older admin app and its device screens. None of the hooks' arguments is
// sent: each records one intent event through the recorder that names only which older event
// happened, its payload marked as suppressed. The hardware-error and best-by hooks report each error
// code and each cartridge once per installation, through two sets kept in the key-value store (one
// entry per line). Main thread only.
#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>

namespace Kyt::Data {
struct SavedFormula;
}

namespace virel::services {

class DataAnalyticsEvents {
public:
    static constexpr std::string_view StoredHWErrorsKey = "VirelLegacyAnalytics_HWErrors";
    static constexpr std::string_view StoredCartridgesPastBestByKey = "VirelLegacyAnalytics_CartridgesPastBestBy";

    static void RecordCustomScentCreated(const Kyt::Data::SavedFormula* formula);
    static void RecordCustomScentEdited(std::string_view existingScentID, std::string_view previousCompositionJson,
                                        std::string_view newCompositionJson, int editCount, bool finalizedEdit);
    static void RecordCartridgeViewed(std::string_view cartridgeName, const std::map<std::string, float>& channelLevels,
                                      std::string_view triggerContext);
    static void RecordChannelPreviewed(std::string_view cartridgeName, std::string_view channelName, bool devMode);
    static void RecordScentTestingSessionStarted(std::string_view sessionID, std::string_view triggerContext);
    static void RecordScentTestingSessionEnded(std::string_view sessionID, int numberOfTests, bool abandonedSession,
                                               std::string_view finalSelectedScentID);
    static void RecordCartridgeDepleted(std::string_view cartridgeSerial, std::string_view cartridgeName,
                                        std::string_view channelName);

    // One "hardware_error_logged" intent for every code other than 0 not reported before on this
    // installation. isFatal changes nothing.
    static void ProcessCurrentHWErrors(std::span<const int> currentErrorCodes, bool isFatal);
    // As above; the device id is not used.
    static void ProcessCurrentHWErrors(std::string_view deviceId, std::span<const int> currentErrorCodes,
                                       bool isFatal);
    // As above, each byte read as an unsigned code.
    static void ProcessCurrentHWErrors(std::string_view deviceId, std::span<const std::uint8_t> currentErrorCodes,
                                       bool isFatal);
    // One "cartridge_best_by_expired" intent per cartridge (by the serial's hash; every blank serial
    // is the one "unknown_cartridge").
    static void RecordCartridgePastBestBy(std::string_view cartridgeSerial, std::string_view cartridgeName,
                                          std::string_view bestByDate);
    static void ClearAllLoggedHWErrors();
    static void ClearAllLoggedCartridgesPastBestBy();

    // The first 16 hexadecimal digits of the SHA-256 of the serial exactly as passed: not trimmed,
    // unlike the dedupe keys of the automatic device analytics.
    static std::string HashStable(std::string_view serial);
};

}  // namespace virel::services
