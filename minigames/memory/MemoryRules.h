#pragma once
// The rules both front ends of the scent memory game share: clue modes and their points, card
// states, the choice of scents, the deck, the shuffle, accuracy and the way a scent reaches the
// device (and the scent log overlay). The front ends own the views and the timing of the pauses.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "link/odor/OdorAsset.h"
#include "platform/engine/Random.h"
#include "session/catalog/OdorCatalogDatabase.h"

namespace virel::minigames::memory {

enum class ClueMode { Master = 0, Explorer = 1, Discovery = 2 };
enum class CardState { FaceDown = 0, Revealing = 1, FaceUp = 2, Matched = 3 };

inline constexpr int PointsMaster = 50;
inline constexpr int PointsExplorer = 25;
inline constexpr int PointsDiscovery = 10;
inline constexpr int GridPairs = 8;
inline constexpr int GridColumns = 4;
// On the device's 0-255 scale.
inline constexpr float ScentIntensity = 200;
inline constexpr double MismatchDisplayTime = 1.5;

int PointsPerMatch(ClueMode mode);
// "Master", "Explorer", "Discovery".
std::string_view ModeName(ClueMode mode);

// Fisher-Yates on the engine's random source: for i from the last index down to 1, j uniform in
// 0..i, swap i and j.
template <class T>
void Shuffle(std::vector<T>& items) {
    for (int i = static_cast<int>(items.size()) - 1; i >= 1; --i) {
        const int j = engine::Random::Range(0, i + 1);
        std::swap(items[static_cast<size_t>(i)], items[static_cast<size_t>(j)]);
    }
}

// Up to count entries, shuffled: those marked for games when there are at least count of them,
// else every entry with an odor asset. Empty without a catalogue or entries.
std::vector<session::OdorCatalogDatabase::EntryPtr> GetGameScents(const session::OdorCatalogDatabase* catalog,
                                                                   int count);

// What both front ends' cards hold.
struct CardBase {
    std::string odorKey;
    std::string smellsLike;
    session::OdorAssetPtr odorAsset;
    CardState state = CardState::FaceDown;
    int pairId = 0;
};

// Two cards per scent, pair ids in scent order, shuffled.
template <class Card>
std::vector<std::shared_ptr<Card>> Deal(const std::vector<session::OdorCatalogDatabase::EntryPtr>& scents) {
    std::vector<std::shared_ptr<Card>> deck;
    for (size_t i = 0; i < scents.size(); ++i)
        for (int copy = 0; copy < 2; ++copy) {
            auto card = std::make_shared<Card>();
            card->odorKey = scents[i]->odorKey;
            card->smellsLike = scents[i]->smellsLike;
            card->odorAsset = scents[i]->odorAsset;
            card->pairId = static_cast<int>(i);
            deck.push_back(std::move(card));
        }
    Shuffle(deck);
    return deck;
}

// totalPairs / moveCount x 100; 0 without pairs or moves.
float Accuracy(int totalPairs, int moveCount);

// Grid rows for that many cards, 4 to a row.
int GridRows(int cardCount);

// The device road: logs the scent on the overlay when there is one, then plays it on the device
// when the link is connected (the link refuses while the device is busy). Nothing without an asset.
void PlayOdor(std::string_view odorKey, const session::OdorAssetPtr& asset, float intensity);
// Logs the stop on the overlay and drops odor commands not yet sent; nothing goes to the device.
void StopScent();

// "Time: {0}s" with the fraction dropped.
std::string TimeText(double seconds);

}  // namespace virel::minigames::memory
