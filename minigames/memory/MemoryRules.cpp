/*
 * Turns clue modes into points and names, picks the scents of a round, and formats its numbers.
 * Scents reach the device through the singletons of the link and the odor queue, each of which may
 * be absent; the debug overlay is told first, so it logs even with no device connected.
 */
#include "minigames/memory/MemoryRules.h"

#include <cmath>

#include "link/connection/ConnectionManager.h"
#include "link/odor/OdorantManager.h"
#include "minigames/overlay/ScentDebugOverlay.h"
#include "platform/engine/Text.h"

namespace virel::minigames::memory {

int PointsPerMatch(ClueMode mode) {
    switch (mode) {
        case ClueMode::Master: return PointsMaster;
        case ClueMode::Explorer: return PointsExplorer;
        case ClueMode::Discovery: return PointsDiscovery;
    }
    // Reached only by a value outside the three enumerators, which then scores as Discovery.
    return PointsDiscovery;
}

std::string_view ModeName(ClueMode mode) {
    switch (mode) {
        case ClueMode::Master: return "Master";
        case ClueMode::Explorer: return "Explorer";
        case ClueMode::Discovery: return "Discovery";
    }
    return "Discovery";
}

std::vector<session::OdorCatalogDatabase::EntryPtr> GetGameScents(const session::OdorCatalogDatabase* catalog,
                                                                   int count) {
    std::vector<session::OdorCatalogDatabase::EntryPtr> kept;
    if (!catalog) return kept;
    const auto entries = catalog->Entries();
    for (const auto& entry : entries)
        if (entry && !engine::text::IsBlank(entry->odorKey) && !engine::text::IsBlank(entry->useInGames))
            kept.push_back(entry);
    // The fallback starts over instead of topping up: with count 8 and 5 marked entries, those 5
    // are dropped and the whole catalogue is filtered again, this time by odorAsset and without
    // regard to useInGames.
    if (static_cast<int>(kept.size()) < count) {
        kept.clear();
        for (const auto& entry : entries)
            if (entry && !engine::text::IsBlank(entry->odorKey) && entry->odorAsset) kept.push_back(entry);
    }
    // Shuffling before the cut makes the kept entries a random choice, not the first ones of the
    // catalogue.
    Shuffle(kept);
    if (static_cast<int>(kept.size()) > count) kept.resize(static_cast<size_t>(std::max(count, 0)));
    return kept;
}

float Accuracy(int totalPairs, int moveCount) {
    // Also keeps the division below from a zero moveCount. 8 pairs in 10 moves give 80.
    if (totalPairs <= 0 || moveCount <= 0) return 0;
    return static_cast<float>(totalPairs) / static_cast<float>(moveCount) * 100.0f;
}

// Rounds up: 16 cards give 19 / 4 = 4 rows, 17 give 5, 0 give 0.
int GridRows(int cardCount) { return (cardCount + GridColumns - 1) / GridColumns; }

void PlayOdor(std::string_view odorKey, const session::OdorAssetPtr& asset, float intensity) {
    if (!asset) return;
    if (ScentDebugOverlay* overlay = ScentDebugOverlay::instance()) overlay->LogPlayOdor(odorKey, intensity);
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (link && link->isConnected) link->PlayOdor(asset.get(), intensity);
}

void StopScent() {
    if (ScentDebugOverlay* overlay = ScentDebugOverlay::instance()) overlay->LogStopScent();
    if (Kyt::OdorantManager* commands = Kyt::OdorantManager::instance()) commands->ClearCommands();
}

std::string TimeText(double seconds) {
    return "Time: " + std::to_string(static_cast<long long>(std::floor(std::max(seconds, 0.0)))) + "s";
}

}  // namespace virel::minigames::memory
