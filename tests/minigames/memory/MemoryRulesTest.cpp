// The memory game's shared rules: which scents a game takes, the exact deck order from the seeded
// random source, and the accuracy.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "minigames/memory/MemoryRules.h"
#include "platform/engine/Random.h"
#include "tests/support/EngineTest.h"

namespace virel::minigames::memory {
namespace {

using session::OdorCatalogData;
using session::OdorCatalogDatabase;

// The tests predict random results by seeding the source, running the game's code, seeding it
// again with the same number and replaying the shuffle. This holds only while Replay makes the
// same draws in the same order as the rules do.
class MemoryRulesTest : public testing::EngineTest {
protected:
    // count entries "S0".."S<n-1>"; the first `marked` are marked for games; with or without assets.
    OdorCatalogDatabase* Catalog(int count, int marked, bool withAssets) {
        auto data = std::make_shared<OdorCatalogData>();
        for (int i = 0; i < count; ++i) {
            auto entry = std::make_shared<OdorCatalogDatabase::OdorCatalogEntry>();
            entry->odorKey = "S" + std::to_string(i);
            entry->smellsLike = "like " + entry->odorKey;
            // Unmarked entries keep an empty useInGames, which the tests use to recognise them.
            if (i < marked) entry->useInGames = "yes";
            if (withAssets) {
                auto asset = std::make_shared<Kyt::OdorAsset>(entry->odorKey);
                asset->odorName = entry->odorKey;
                entry->odorAsset = asset;
            }
            data->entries.push_back(entry);
        }
        auto* catalog = engine::GameObject::Create("Catalog")->AddComponent<OdorCatalogDatabase>();
        // Set before RebuildLookup, so the lookup is built from these entries.
        catalog->catalogOverride = data;
        catalog->RebuildLookup();
        return catalog;
    }

    // The shuffle replayed on indexes 0..n-1 from the same source.
    static std::vector<int> Replay(int n) {
        // order[k] ends up as the original index of the item that lands at position k.
        std::vector<int> order(static_cast<size_t>(n));
        for (int i = 0; i < n; ++i) order[static_cast<size_t>(i)] = i;
        // Walks from the end and swaps each position with one at or before it. Range excludes its
        // upper bound, so i + 1 lets an item stay in place. For n = 20 the first draw is from 0 to
        // 19 and there are 19 draws in all.
        for (int i = n - 1; i >= 1; --i) std::swap(order[static_cast<size_t>(i)], order[static_cast<size_t>(engine::Random::Range(0, i + 1))]);
        return order;
    }
};

TEST_F(MemoryRulesTest, TooFewMarkedEntriesDrawFromEveryEntryWithAnAsset) {
    // Five marked entries are fewer than the eight scents a game needs, so the choice widens to
    // all 20 entries with an asset. The game then takes the first eight of the shuffled list.
    OdorCatalogDatabase* catalog = Catalog(20, 5, true);
    engine::Random::InitState(99);
    const auto scents = GetGameScents(catalog, GridPairs);
    engine::Random::InitState(99);
    const auto order = Replay(20);
    ASSERT_EQ(scents.size(), 8u);
    for (size_t i = 0; i < scents.size(); ++i) EXPECT_EQ(scents[i]->odorKey, "S" + std::to_string(order[i]));
    // Drawn from all 20: this seed takes unmarked entries too.
    EXPECT_TRUE(std::any_of(scents.begin(), scents.end(), [](const auto& e) { return e->useInGames.empty(); }));
}

TEST_F(MemoryRulesTest, TheDeckIsTheReplayedShuffleOfTwoCardsPerScent) {
    // With eight marked entries there is no need to widen the choice, and marked entries are
    // playable without an asset.
    OdorCatalogDatabase* catalog = Catalog(8, 8, false);
    engine::Random::InitState(4242);
    const auto scents = GetGameScents(catalog, GridPairs);
    const auto deck = Deal<CardBase>(scents);

    engine::Random::InitState(4242);
    const auto scentOrder = Replay(8);
    std::vector<std::string> expected;
    // Before its shuffle the deck holds the two cards of a scent side by side: a scent order
    // starting 3, 0 gives S3, S3, S0, S0.
    for (int i = 0; i < 8; ++i)
        for (int copy = 0; copy < 2; ++copy) expected.push_back("S" + std::to_string(scentOrder[static_cast<size_t>(i)]));
    // Continues the same random sequence without a new seed. The scent shuffle used 7 draws and
    // the deck uses the next 15, so this call must come after Replay(8).
    const auto deckOrder = Replay(16);

    ASSERT_EQ(deck.size(), 16u);
    std::map<std::string, std::set<int>> pairIds;
    for (size_t i = 0; i < deck.size(); ++i) {
        EXPECT_EQ(deck[i]->odorKey, expected[static_cast<size_t>(deckOrder[i])]) << "card " << i;
        EXPECT_EQ(deck[i]->odorAsset, nullptr) << "none of these entries has an asset";
        EXPECT_EQ(deck[i]->state, CardState::FaceDown);
        pairIds[deck[i]->odorKey].insert(deck[i]->pairId);
    }
    for (const auto& [key, ids] : pairIds) EXPECT_EQ(ids.size(), 1u) << key << " shares one pair id";
}

TEST_F(MemoryRulesTest, NoCatalogueOrAShortOneGivesWhatThereIs) {
    EXPECT_TRUE(GetGameScents(nullptr, GridPairs).empty());
    // Five playable entries give five scents; the list is not filled up to eight.
    EXPECT_EQ(GetGameScents(Catalog(5, 0, true), GridPairs).size(), 5u);
    // Two marked entries are too few, so the choice moves to entries with an asset, and there are
    // none. The two marked ones are not returned either.
    EXPECT_TRUE(GetGameScents(Catalog(6, 2, false), GridPairs).empty()) << "unmarked entries without assets are not playable";
}

TEST(MemoryAccuracyTest, PairsOverMovesAndZeroWithoutEither) {
    struct Case {
        int pairs, moves;
        float accuracy;
    };
    // The result is a percentage: 8 pairs in 10 moves give 80. Zero moves give 0 instead of a
    // division by zero.
    for (const Case c : {Case{8, 8, 100}, Case{8, 16, 50}, Case{8, 10, 80}, Case{0, 4, 0}, Case{8, 0, 0}})
        EXPECT_FLOAT_EQ(Accuracy(c.pairs, c.moves), c.accuracy) << c.pairs << " pairs in " << c.moves;
    // The row counts match four columns rounded up: 10 cards need 2.5 rows and get 3.
    EXPECT_EQ(GridRows(16), 4);
    EXPECT_EQ(GridRows(10), 3);
    EXPECT_EQ(GridRows(12), 3);
}

}  // namespace
}  // namespace virel::minigames::memory
