#pragma once
// What the app has learned about cartridges, kept across runs under "virel_cartridge_cache_v1":
// per scent pack and device model the channel layout (names, colours), per cartridge serial the
// pack name, the dates and the last burst counts. Cached dates are provisional only; the device is
// asked again on every connection. Records are never removed. Main thread only.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Values.h"

namespace virel::session {

class DeviceStatus;

class CartridgeDataCache {
public:
    static constexpr std::string_view StorageKey = "virel_cartridge_cache_v1";
    static constexpr int CurrentVersion = 1;

    struct PackLayoutRecord {
        std::string scentPackName;
        std::string deviceModel;  // model key: "" for none and for the plain "Virel"
        std::vector<std::string> channelNames;           // "" = not learned
        std::vector<engine::Color> channelColors;        // alpha 0 = not learned
        std::int64_t lastUpdatedUnixSeconds = 0;
    };
    struct CartridgeStateRecord {
        std::string cartridgeSerial;
        std::string scentPackName;
        std::string cartridgeFillDate;
        std::string cartridgeFirstUseDate;  // verified "yyyy-MM-dd" or ""
        std::vector<int> burstCounts;       // -1 = no reading
        std::int64_t lastDynamicSyncUnixSeconds = 0;
        std::int64_t lastUpdatedUnixSeconds = 0;
    };
    struct CacheStore {
        int version = CurrentVersion;
        std::vector<PackLayoutRecord> packLayouts;
        std::vector<CartridgeStateRecord> cartridges;
    };

    static bool HasCompletePackLayout(std::string_view scentPackName, int requiredChannels, std::string_view deviceModel);
    static bool TryGetPackLayout(std::string_view scentPackName, std::string_view deviceModel, PackLayoutRecord& layout);
    static bool TryGetCartridgeState(std::string_view cartridgeSerial, CartridgeStateRecord& record);
    // Every one of the first requiredChannels counts known, read at most freshnessSeconds ago (any
    // age when that is 0 or less) and not later than now.
    static bool HasFreshBurstCounts(std::string_view cartridgeSerial, float freshnessSeconds, int requiredChannels);

    // Prefill the model from the record of its cartridge serial / the layout of its pack and the
    // given model; true when anything was applied.
    static bool TryApplyCachedCartridgeState(DeviceStatus& status, bool includeBurstCounts);
    static bool TryApplyCachedPackLayout(DeviceStatus& status, std::string_view deviceModel);

    // In memory only, until Flush. Blank keys, negative channels and unlearned values are ignored.
    static void UpdateCartridgeIdentity(std::string_view cartridgeSerial, std::string_view scentPackName);
    static void UpdateCartridgeDates(std::string_view cartridgeSerial, std::string_view scentPackName,
                                     std::string_view cartridgeFillDate, std::string_view cartridgeFirstUseDate);
    static void ClearCartridgeFirstUseDate(std::string_view cartridgeSerial);
    static void UpdateBurstCount(std::string_view cartridgeSerial, std::string_view scentPackName, int channelIndex,
                                 int burstCount);
    static void UpdatePackLayoutName(std::string_view scentPackName, int channelIndex, std::string_view scentName,
                                     std::string_view deviceModel);
    static void UpdatePackLayoutColor(std::string_view scentPackName, int channelIndex, engine::Color color,
                                      std::string_view deviceModel);

    // Writes the store when it changed and saves the key-value store.
    static void Flush();
};

}  // namespace virel::session
