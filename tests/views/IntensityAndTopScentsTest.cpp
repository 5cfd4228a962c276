// The intensity level selector and the top-scents picker.
#include <gtest/gtest.h>

#include <set>

#include "platform/engine/Random.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/scene/SceneDescription.h"
#include "session/status/DeviceStatus.h"
#include "tests/views/ScentViewsFixture.h"
#include "views/scentlab/ScentIntensityLevelController.h"
#include "views/scentlab/TopScentsController.h"

namespace virel::views::testing {
namespace {

using Selector = ScentIntensityLevelController;
using storage::Prefs;

// Both events write to one list, raised, so a test sees their order and not only that each came.
class IntensitySelectorTest : public ScentViewsTest {
protected:
    // The designed selector, woken inactive so a test can set it up first.
    Selector* MakeSelector(bool activate = true) {
        canvas_ = ui::SceneDescription::Instantiate(std::string_view("scenes/ScentHome"));
        engine::GameObject* object = ui::SceneDescription::Instantiate(
            std::string_view("prefabs/ScentLab/IntensitySelector"), &canvas_->transform());
        // Off before the controller is attached, so its first enabling happens with both listeners
        // in place.
        object->SetActive(false);
        AttachIntensitySelector(*object);
        auto* selector = object->GetComponent<Selector>();
        selector->LevelChanged.Add([this](int level) { raised.push_back("level " + std::to_string(level)); });
        selector->UserLevelChanged.Add([this](int level) { raised.push_back("user " + std::to_string(level)); });
        if (activate) object->SetActive(true);
        return selector;
    }
    engine::GameObject* canvas_ = nullptr;
    std::vector<std::string> raised;
};

// Levels run from 1 to 4, so a stored 7 shows as 4 and a stored 0 as 1, while 2 passes unchanged.
TEST_F(IntensitySelectorTest, TheStoredLevelIsClampedAndShownTwoFramesAfterEnabling) {
    struct Case {
        int stored;
        int shown;
    };
    for (const Case& c : {Case{7, 4}, Case{0, 1}, Case{2, 2}}) {
        SCOPED_TRACE(c.stored);
        Prefs::SetInt("virel_scent_intensity_level", c.stored);
        raised.clear();
        Selector* selector = MakeSelector();
        Step();
        EXPECT_TRUE(raised.empty());
        Step();
        // The whole list is compared: restoring the stored level raises LevelChanged once and no
        // user event.
        EXPECT_EQ(raised, (std::vector<std::string>{"level " + std::to_string(c.shown)}));
        EXPECT_EQ(selector->CurrentLevel(), c.shown);
        EXPECT_EQ(Prefs::GetInt("virel_scent_intensity_level"), c.stored);  // shown, not written back
        // Only the shown level's button wears its selected sprite.
        for (int level = 1; level <= 4; ++level) {
            auto* image = engine::GameObject::Find("btn - Button Level " + std::to_string(level) + " Scent Inten")
                              ->GetComponent<ui::Image>();
            // Compares two truths, so with level 2 shown button 2 must have an override sprite and
            // 1, 3 and 4 must have none.
            EXPECT_EQ(image->overrideSprite != nullptr, level == c.shown) << level;
        }
        // Removes the selector with its canvas at once; the next round finds buttons by name and
        // could otherwise get the ones of this round.
        engine::DestroyImmediate(canvas_);
    }
}

TEST_F(IntensitySelectorTest, AFreshKeyGetsTheDefaultAndAClickRaisesBothEventsInOrder) {
    Selector* selector = MakeSelector();
    // Already written before the first frame, although showing the level waits for two; the
    // fallback -1 tells a missing key from a stored 4.
    EXPECT_EQ(Prefs::GetInt("virel_scent_intensity_level", -1), 4);
    // Lets the delayed first level go by, so that its event is cleared and does not mix with those
    // of the tap.
    Step(3);
    raised.clear();
    Tap(*engine::GameObject::Find("btn - Button Level 3 Scent Inten"));
    EXPECT_EQ(raised, (std::vector<std::string>{"level 3", "user 3"}));
    EXPECT_EQ(Prefs::GetInt("virel_scent_intensity_level"), 3);
    raised.clear();
    // A level set by code is stored like a tapped one but raises no user event.
    selector->SetLevel(2);
    EXPECT_EQ(raised, (std::vector<std::string>{"level 2"}));
    EXPECT_EQ(Prefs::GetInt("virel_scent_intensity_level"), 2);

    // A channel's own key: stored with the default, shown without writing back.
    Prefs::SetInt("virel_scent_channel_intensity_level_3", 1);
    selector->SetLevelStoreKey("virel_scent_channel_intensity_level_3", true);
    EXPECT_EQ(selector->CurrentLevel(), 1);
    // This key has no value yet, so it receives the default 4, even with the second argument
    // false.
    selector->SetLevelStoreKey("virel_scent_channel_intensity_level_4", false);
    EXPECT_EQ(Prefs::GetInt("virel_scent_channel_intensity_level_4", -1), 4);
    selector->SetLevelStoreKey("  ", true);
    EXPECT_EQ(selector->LevelStoreKey(), "virel_scent_channel_intensity_level_4");
}

// Disabling cancels the pending level: three more frames, enough for it to have come, raise
// nothing. CurrentLevel is still the initial 4, not the stored 2.
TEST_F(IntensitySelectorTest, EnablingAndDisablingWithinTwoFramesAppliesNothing) {
    Prefs::SetInt("virel_scent_intensity_level", 2);
    Selector* selector = MakeSelector();
    Step();
    selector->gameObject().SetActive(false);
    Step(3);
    EXPECT_TRUE(raised.empty());
    EXPECT_EQ(selector->CurrentLevel(), 4);
}

// MakeGroup must run before FillWithSeed, which switches the group_ that MakeGroup stored.
class TopScentsTest : public ScentViewsTest {
protected:
    // The flags leave out the picture or the odor asset, two gaps with different results: without
    // a picture an entry is no candidate, without an odor it gets one made at runtime.
    static session::OdorCatalogDatabase::EntryPtr Entry(std::string key, bool picture = true, bool odor = true) {
        auto entry = std::make_shared<session::OdorCatalogDatabase::OdorCatalogEntry>();
        entry->odorKey = key;
        if (picture) entry->imageAsset = session::LoadOdorPicture("sprites/scents/Rose");
        if (odor) {
            auto asset = std::make_shared<session::OdorAsset>(key);
            asset->odorName = key;
            entry->odorAsset = asset;
        }
        entry->uiBaseColor = {0.2f, 0.4f, 0.6f, 1};
        return entry;
    }
    // The designed top-scents group over a scene catalogue of these entries.
    TopScentsController* MakeGroup(std::vector<session::OdorCatalogDatabase::EntryPtr> entries) {
        engine::GameObject* catalogObject = engine::GameObject::Create("Odor Catalog");
        catalogObject->SetActive(false);
        auto* catalog = catalogObject->AddComponent<session::OdorCatalogDatabase>();
        auto data = std::make_shared<session::OdorCatalogData>();
        data->entries = std::move(entries);
        catalog->catalogOverride = data;
        catalogObject->SetActive(true);
        engine::GameObject* canvas = ui::SceneDescription::Instantiate(std::string_view("scenes/ScentLab"));
        group_ = ui::SceneDescription::Instantiate(std::string_view("prefabs/Home/TopScentsCard"), &canvas->transform());
        // Left inactive on return, so the first fill is the one started by FillWithSeed, with a
        // known seed.
        group_->SetActive(false);
        AttachTopScentsCard(*group_);
        return group_->GetComponent<TopScentsController>();
    }
    static std::vector<std::string> Shown(TopScentsController& group) {
        std::vector<std::string> names;
        for (const auto& card : group.topScentCards) names.push_back(card ? card->ScentName() : "?");
        return names;
    }
    // The keys assigned by a fill at this seed.
    std::string FillWithSeed(TopScentsController& group, uint32_t seed) {
        // The fill runs when the group is enabled and draws from the engine's shared generator, so
        // the seed is set right before switching off and on. On the first call the group is
        // already off and only the second switch acts.
        engine::Random::InitState(seed);
        group_->SetActive(false);
        group_->SetActive(true);
        return group.lastAssignedKeys;
    }
    engine::GameObject* group_ = nullptr;
};

TEST_F(TopScentsTest, FiveCandidatesGiveFourDifferentScentsInASeededOrder) {
    TopScentsController* group =
        MakeGroup({Entry("Rose"), Entry("Mint"), Entry("Pine"), Entry("Rain"), Entry("Amber"), Entry("rose"),
                   Entry("NoPicture", false), Entry(" ")});
    const std::string first = FillWithSeed(*group, 7);
    EXPECT_EQ(group->lastCatalogSource, "SceneDatabase");
    EXPECT_EQ(group->lastCandidateCount, 5);  // "rose" is Rose again; no picture and blank keys drop out
    // Counts NoPicture alone; the entry with the blank key does have a picture.
    EXPECT_EQ(group->lastMissingImageCount, 1);
    const auto shown = Shown(*group);
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(std::set<std::string>(shown.begin(), shown.end()).size(), 4u);
    EXPECT_EQ(engine::text::Join(shown, ", "), first);
    EXPECT_EQ(FillWithSeed(*group, 7), first);
    std::set<std::string> orders;
    // Two seeds may happen to give the same order out of the 5 * 4 * 3 * 2 = 120 possible, so only
    // more than one order among the four is asked for.
    for (uint32_t seed : {1u, 2u, 3u, 4u}) orders.insert(FillWithSeed(*group, seed));
    EXPECT_GT(orders.size(), 1u);
    EXPECT_NE(group->topScentCards[0]->playButtonBackgroundImage->sprite, nullptr);
}

TEST_F(TopScentsTest, FewerCandidatesThanCardsRepeatAndAtLeastOneCardIsFilled) {
    TopScentsController* group = MakeGroup({Entry("Rose"), Entry("Mint")});
    FillWithSeed(*group, 3);
    const auto shown = Shown(*group);
    // The drawn order starts over when it runs out: Mint, Rose fills four cards as Mint, Rose,
    // Mint, Rose.
    EXPECT_EQ(shown[0], shown[2]);
    EXPECT_EQ(shown[1], shown[3]);
    EXPECT_NE(shown[0], shown[1]);

    // Zero is raised to one card, so the key list holds one name and no separator.
    group->cardsToPopulate = 0;
    FillWithSeed(*group, 3);
    EXPECT_EQ(engine::text::Split(group->lastAssignedKeys, ", ").size(), 1u);
}

TEST_F(TopScentsTest, AnEntryWithoutOdorGetsARuntimeOdorNamedAfterTheMatchingChannel) {
    auto* status = engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
    status->channelData.resize(3);
    // The entry "lavender" has to match this by trimmed text without regard to case. The runtime
    // asset keeps the entry's spelling in its name, and its formula takes the channel's trimmed
    // one, "Lavender".
    status->channelData[2].name = " Lavender ";
    status->scentPackName = " Calm Pack ";
    // Two candidates over four cards put each on two cards, so the loop finds both whatever the
    // order.
    TopScentsController* group = MakeGroup({Entry("lavender", true, false), Entry("Sea-Salt", true, false)});
    FillWithSeed(*group, 1);
    session::OdorAssetPtr lavender, salt;
    for (const auto& card : group->topScentCards) {
        if (card->ScentName() == "lavender") lavender = card->OdorAsset();
        if (card->ScentName() == "Sea-Salt") salt = card->OdorAsset();
    }
    ASSERT_NE(lavender, nullptr);
    EXPECT_EQ(lavender->name, "Runtime_lavender");
    EXPECT_EQ(lavender->odorName, "lavender");
    EXPECT_EQ(lavender->cartridgeName, "Calm Pack");
    ASSERT_EQ(lavender->formulasData.size(), 1u);
    EXPECT_EQ(lavender->formulasData[0].odor, "Lavender");
    EXPECT_EQ(lavender->formulasData[0].intensity, 255);
    ASSERT_NE(salt, nullptr);
    EXPECT_EQ(salt->formulasData[0].odor, "Sea-Salt");  // no channel of that name
    // Built once per key and reused.
    FillWithSeed(*group, 2);
    for (const auto& card : group->topScentCards) {
        if (card->ScentName() == "lavender") {
            // Compares pointers. The test still holds the first asset, so a newly built one could
            // not have the same address.
            EXPECT_EQ(card->OdorAsset(), lavender);
        }
    }
}

TEST_F(TopScentsTest, WithoutCandidatesTheCardsKeepTheirContentAndAWarningSaysSo) {
    TopScentsController* group = MakeGroup({Entry("Rose", false)});
    FillWithSeed(*group, 1);
    EXPECT_EQ(group->lastCandidateCount, 0);
    EXPECT_TRUE(log->Contains("[TopScentsController] No playable catalog candidates were found on Card Mobile Top Scents."));
    // No card was ever assigned, so the first still has its empty initial name.
    EXPECT_EQ(Shown(*group)[0], "");
}

}  // namespace
}  // namespace virel::views::testing
