// The cartridge data cache: keys, completeness and freshness, applying to the model, loading and
// flushing.
#include <gtest/gtest.h>

#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/KeyValueStore.h"
#include "session/cache/CartridgeDataCache.h"
#include "session/status/DeviceStatus.h"
#include "tests/support/EngineTest.h"

namespace virel::session {
namespace {

using engine::TimeSpan;
using engine::WallClock;
using Cache = CartridgeDataCache;

// The cache is used through static calls: Update calls fill records for cartridges and pack
// layouts, lookups and Apply calls read them, and Flush writes them to Prefs as one JSON text. The
// stored text is read once, on first use, so a test that plants its own has to do it before any
// other cache call. The fixture pins the wall clock, which makes sync times and ages exact.
class CartridgeDataCacheTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        WallClock::SetFixedUtc(engine::DateTime(2026, 5, 10, 12, 0, 0, engine::DateTimeKind::Utc));
    }
    void TearDown() override {
        // The pinned time is global and would carry over into later tests.
        WallClock::UseSystemClock();
        EngineTest::TearDown();
    }
    // Names the channels from 0 upwards: nine channels get S0 to S8.
    static void LearnLayout(std::string_view pack, int channels, std::string_view model = "") {
        for (int i = 0; i < channels; ++i) Cache::UpdatePackLayoutName(pack, i, "S" + std::to_string(i), model);
    }
};

TEST_F(CartridgeDataCacheTest, NothingStoredNothingWrittenUntilSomethingIsLearned) {
    EXPECT_FALSE(Cache::HasCompletePackLayout("PackA", 16, ""));
    // A lookup alone leaves nothing to write, so this flush must not create the key.
    Cache::Flush();
    EXPECT_FALSE(storage::Prefs::HasKey(Cache::StorageKey));
    Cache::UpdateCartridgeIdentity("A1", "PackA");
    Cache::Flush();
    EXPECT_TRUE(storage::Prefs::HasKey(Cache::StorageKey));
}

TEST_F(CartridgeDataCacheTest, SerialsIgnoreCaseAndSpacesAndPlainModelsShareLayouts) {
    Cache::UpdateCartridgeIdentity("A1", "PackA");
    // Finds the record of A1 despite case and spaces, and its pack name replaces the earlier one.
    Cache::UpdateCartridgeIdentity(" a1 ", "PackB");
    Cache::CartridgeStateRecord record;
    ASSERT_TRUE(Cache::TryGetCartridgeState("A1", record));
    EXPECT_EQ(record.scentPackName, "PackB");

    LearnLayout("PackA", 10, "virel");
    // A blank model and virel in any spelling share one layout, while Virel Core has its own.
    for (const char* model : {"", "Virel", " VIREL "}) EXPECT_TRUE(Cache::HasCompletePackLayout(" packa", 10, model));
    EXPECT_FALSE(Cache::HasCompletePackLayout("PackA", 10, "Virel Core"));
    Cache::PackLayoutRecord layout;
    ASSERT_TRUE(Cache::TryGetPackLayout("PackA", "", layout));
    // The layout was learned under virel but is stored with the blank model.
    EXPECT_EQ(layout.deviceModel, "");
}

TEST_F(CartridgeDataCacheTest, BurstCountOfALaterChannelPadsTheListWithUnknowns) {
    Cache::UpdateBurstCount("S1", "PackA", 5, 42);
    // A negative channel is ignored; the list below shows only the effect of the first call.
    Cache::UpdateBurstCount("S1", "PackA", -1, 42);
    Cache::CartridgeStateRecord record;
    ASSERT_TRUE(Cache::TryGetCartridgeState("S1", record));
    // Channel 5 needs six entries, so channels 0 to 4 are filled with -1 for unknown.
    EXPECT_EQ(record.burstCounts, (std::vector<int>{-1, -1, -1, -1, -1, 42}));
    EXPECT_EQ(record.lastDynamicSyncUnixSeconds, WallClock::UtcNow().ToUnixTimeSeconds());
}

TEST_F(CartridgeDataCacheTest, LayoutIsCompleteOnlyWithANameForEveryChannel) {
    LearnLayout("Nine", 9);
    EXPECT_FALSE(Cache::HasCompletePackLayout("Nine", 10, ""));
    // Completeness depends on the number of channels the caller asks for, so the same nine names
    // pass here and fail for ten.
    EXPECT_TRUE(Cache::HasCompletePackLayout("Nine", 9, ""));
    LearnLayout("Gap", 10);
    Cache::UpdatePackLayoutName("Gap", 2, " ", "");  // a blank name is never stored
    // Channel 2 still has the S2 it was given before the blank name came.
    EXPECT_TRUE(Cache::HasCompletePackLayout("Gap", 10, ""));
    Cache::UpdatePackLayoutName("Holes", 1, "B", "");
    // The list is long enough for two channels, but channel 0 has no name.
    EXPECT_FALSE(Cache::HasCompletePackLayout("Holes", 2, ""));
    EXPECT_TRUE(Cache::HasCompletePackLayout("Holes", 0, ""));
}

struct FreshnessCase {
    const char* name;
    // How far the clock moves after the sync; a negative age puts the sync in the future.
    int ageSeconds;
    float freshness;
    bool fresh;
};

class FreshnessTest : public CartridgeDataCacheTest, public ::testing::WithParamInterface<FreshnessCase> {};

TEST_P(FreshnessTest, CountsAreFreshUpToTheLimit) {
    const FreshnessCase& c = GetParam();
    // All four counts are stored at the same pinned time, so the advance below is exactly their
    // age.
    for (int i = 0; i < 4; ++i) Cache::UpdateBurstCount("S1", "", i, 10);
    WallClock::Advance(TimeSpan::FromSeconds(c.ageSeconds));
    EXPECT_EQ(Cache::HasFreshBurstCounts("S1", c.freshness, 4), c.fresh);
}

// The limit itself still counts as fresh: 300 seconds pass and 301 do not. A limit of 299.5 is
// rounded up to 300, a limit of 0 switches the age check off, and a sync time ahead of the clock
// is never fresh. The names become part of the test names, so they hold letters only.
INSTANTIATE_TEST_SUITE_P(Cases, FreshnessTest,
                         ::testing::Values(FreshnessCase{"AtTheLimit", 300, 300, true},
                                           FreshnessCase{"PastTheLimit", 301, 300, false},
                                           FreshnessCase{"FractionalLimitRoundsUp", 300, 299.5f, true},
                                           FreshnessCase{"NoLimit", 100000, 0, true},
                                           FreshnessCase{"SyncedInTheFuture", -10, 300, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CartridgeDataCacheTest, CountsMissingForAChannelAreNotFresh) {
    Cache::UpdateBurstCount("S1", "", 0, 1);
    Cache::UpdateBurstCount("S1", "", 2, 1);
    // Three entries exist, but channel 1 is the -1 filler, so recent counts alone are not enough.
    EXPECT_FALSE(Cache::HasFreshBurstCounts("S1", 300, 3));
    EXPECT_FALSE(Cache::HasFreshBurstCounts("S1", 300, 4));
    // An unknown serial is not fresh even when no channel is asked for.
    EXPECT_FALSE(Cache::HasFreshBurstCounts("unknown", 300, 0));
}

TEST_F(CartridgeDataCacheTest, BlankValuesNeverEraseStoredOnesAndUnlearnedColoursAreIgnored) {
    Cache::UpdateCartridgeDates("S1", "PackA", "2026-01-10", "2026-01-12");
    // Neither the blank dates nor the blank pack name may wipe what is known.
    Cache::UpdateCartridgeDates("S1", "", " ", "");
    Cache::CartridgeStateRecord record;
    ASSERT_TRUE(Cache::TryGetCartridgeState("S1", record));
    EXPECT_EQ(record.cartridgeFillDate, "2026-01-10");
    EXPECT_EQ(record.cartridgeFirstUseDate, "2026-01-12");
    Cache::ClearCartridgeFirstUseDate("S1");
    // Clearing the date of an unknown serial must not create a record for it, which the next line
    // checks.
    Cache::ClearCartridgeFirstUseDate("S2");
    EXPECT_FALSE(Cache::TryGetCartridgeState("S2", record));

    // An alpha of 0 marks a colour as not learned, whatever its red, green and blue say, so no
    // layout comes into being.
    Cache::UpdatePackLayoutColor("PackA", 0, engine::Color(1, 0, 0, 0), "");
    Cache::PackLayoutRecord layout;
    EXPECT_FALSE(Cache::TryGetPackLayout("PackA", "", layout));
}

TEST_F(CartridgeDataCacheTest, LoadsWhatAnEarlierRunStoredAndReplacesAnUnreadableStore) {
    // Stored before the first cache call, which is the one that loads it.
    storage::Prefs::SetString(Cache::StorageKey,
                              R"({"version":1,"packLayouts":[{"scentPackName":"PackA","deviceModel":"",)"
                              R"("channelNames":["x","y"],"channelColors":[],"lastUpdatedUnixSeconds":5}],)"
                              R"("cartridges":[]})");
    EXPECT_TRUE(Cache::HasCompletePackLayout("PackA", 2, ""));
    // Read once per run: a later change of the stored text is not seen.
    storage::Prefs::SetString(Cache::StorageKey, "{}");
    EXPECT_TRUE(Cache::HasCompletePackLayout("PackA", 2, ""));
}

TEST_F(CartridgeDataCacheTest, AnUnreadableStoreStartsFreshAndIsOverwrittenByTheNextFlush) {
    engine::ScopedLogCapture log;
    storage::Prefs::SetString(Cache::StorageKey, "{not json");
    EXPECT_FALSE(Cache::HasCompletePackLayout("PackA", 1, ""));
    // The lookup above triggered the load, which warns once and carries on with an empty cache.
    ASSERT_EQ(log->Messages(engine::LogType::Warning).size(), 1u);
    EXPECT_TRUE(log->Messages(engine::LogType::Warning)[0].starts_with(
        "[CartridgeDataCache] Failed to load cartridge cache. Starting fresh. "));
    // Nothing has been learned yet, so the unreadable text stays in place; only a flush with new
    // data replaces it.
    Cache::Flush();
    EXPECT_EQ(storage::Prefs::GetString(Cache::StorageKey), "{not json");
    Cache::UpdateCartridgeIdentity("S1", "P");
    Cache::Flush();
    EXPECT_TRUE(storage::Prefs::GetString(Cache::StorageKey).starts_with(R"({"version":1,)"));
}

TEST_F(CartridgeDataCacheTest, AppliesStateAndLayoutToTheModel) {
    auto* status = engine::GameObject::Create("Status")->AddComponent<DeviceStatus>();
    status->tubeData = std::vector<TubeData>(16);
    Cache::UpdateCartridgeDates("S1", "PackA", "2026-01-10", "2026-01-12");
    Cache::UpdateBurstCount("S1", "PackA", 0, 11);
    Cache::UpdateBurstCount("S1", "PackA", 2, 33);
    Cache::UpdatePackLayoutName("PackA", 0, "Rose", "");
    // Three colours but one name, so the two lists of this layout differ in length.
    for (int i = 0; i < 3; ++i) Cache::UpdatePackLayoutColor("PackA", i, engine::Color(0, 0, 1, 1), "");
    std::vector<int> colouredChannels;
    DeviceStatus::OnChannelColorChanged.Add([&](int channel, engine::Color) { colouredChannels.push_back(channel); });

    // The model's serial is matched without regard to case, so s1 finds the record of S1.
    status->cartridgeSerial = "s1";
    ASSERT_TRUE(Cache::TryApplyCachedCartridgeState(*status, true));
    EXPECT_EQ(status->scentPackName, "PackA");
    EXPECT_EQ(status->cartridgeFirstUseDate, "2026-01-12");
    // A date taken from the cache is shown but not treated as confirmed.
    EXPECT_FALSE(status->CartridgeFirstUseDateVerified());
    ASSERT_EQ(status->channelData.size(), 3u);
    EXPECT_EQ(status->channelData[2].burstCount, 33);
    // Channel 1 has the filler -1 in the cache; the model shows 0 instead of taking over the
    // negative number.
    EXPECT_EQ(status->channelData[1].burstCount, 0);
    EXPECT_EQ((*status->tubeData)[0].burstCount, 11);

    // The colour list is longer than the name list; its colours still apply.
    ASSERT_TRUE(Cache::TryApplyCachedPackLayout(*status, ""));
    EXPECT_EQ(status->channelData[0].name, "Rose");
    EXPECT_EQ((*status->tubeData)[0].name, "Rose");
    // The colour event is raised once for each channel, in order, including the two without a
    // name.
    EXPECT_EQ(colouredChannels, (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(status->channelData[2].color, engine::Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace virel::session
