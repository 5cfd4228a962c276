/*
 * Tests the scent strip: which whole seconds a block takes, when adding, resizing or loading is
 * refused, and how a block turns its formula into device commands. A block is added by filling the
 * shared record and calling AddScentBlock, which reads it. The timeline keeps one flag per whole
 * second of the clip, and these flags decide every overlap, so most tests compare the list of
 * taken seconds after each change.
 */
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/ScentTimeline.h"
#include "platform/engine/Log.h"
#include "tests/support/EngineTest.h"

namespace virel::admin {
namespace {

using Kyt::Data::FormulaData;
using Kyt::Data::SavedFormula;

// The asset's own name differs from odorName, so a lookup that used the wrong one would find
// nothing.
std::shared_ptr<const Kyt::OdorAsset> Odor(const std::string& name) {
    auto asset = std::make_shared<Kyt::OdorAsset>(name + " Asset");
    asset->odorName = name;
    return asset;
}

class ScentTimelineTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* object = engine::GameObject::Create("Timeline");
        timeline = object->AddComponent<ScentTimeline>();
        timeline->contentRoot = &engine::GameObject::Create("Content", &object->transform())->transform();
        timeline->tempScentData = record;
        // Gives 30 free seconds. A test may call it again with another length, which drops the
        // blocks and starts over.
        timeline->Initialize(30);
    }
    // Adds a block through the editing record, as the creator tools do.
    bool Add(float at, float seconds, std::string name = "Pine walk") {
        // The formula is not set here, so these blocks carry whatever the record holds. The result
        // is false when the timeline refuses the block.
        record->ScentName = std::move(name);
        record->Timestamp = at;
        record->Duration = seconds;
        record->Intensity = 1;
        return timeline->AddScentBlock();
    }
    // Turns the flags into the indexes that are set, so a failed comparison shows the seconds
    // themselves.
    std::vector<int> Taken() const {
        std::vector<int> seconds;
        for (size_t i = 0; i < timeline->hasOverlapArray.size(); ++i)
            if (timeline->hasOverlapArray[i]) seconds.push_back(static_cast<int>(i));
        return seconds;
    }
    std::shared_ptr<ScentData> record = std::make_shared<ScentData>();
    ScentTimeline* timeline = nullptr;
};

// Halves round to even, so 2.5 gives 2 but 3.5 gives 4, and both 0.5 and -0.5 give 0. Block
// placement and lookup depend on this same rule.
TEST(WholeSecondTest, HalvesGoToTheEvenSecond) {
    const std::pair<float, int> cases[] = {{2.5f, 2}, {3.5f, 4}, {2.49f, 2}, {2.51f, 3}, {0.5f, 0}, {-0.5f, 0}, {6.6f, 7}};
    for (const auto& [seconds, whole] : cases) EXPECT_EQ(WholeSecond(seconds), whole) << seconds;
}

TEST(ScentBlockHueTest, TheFirstStrongestComponentAboveZeroGivesTheColour) {
    const struct {
        std::vector<int> intensities;
        std::optional<size_t> dominant;
    } cases[] = {{{40, 90, 90}, 1}, {{0, 0, 5}, 2}, {{255, 101}, 0}, {{0, 0}, std::nullopt}, {{}, std::nullopt}};
    // On a tie the first wins: 40, 90, 90 gives index 1. A formula that is empty or all zeros has
    // no dominant component, so callers must handle an empty result.
    for (const auto& c : cases) {
        std::vector<FormulaData> components;
        for (int v : c.intensities) components.emplace_back("Odor", v);
        EXPECT_EQ(ScentBlock::DominantComponent(SavedFormula("Mix", components, false, 1, 3)), c.dominant)
            << ::testing::PrintToString(c.intensities);
    }
}

TEST_F(ScentTimelineTest, TheStripFollowsTheClipAndBlocksStayInsideIt) {
    // The fraction is dropped when seconds are counted: 10.9 gives 10 flags, for seconds 0 to 9.
    timeline->Initialize(10.9);
    EXPECT_EQ(timeline->mediaClipDurationInSeconds, 10);
    EXPECT_FLOAT_EQ(timeline->contentWidth, 3208.9f);
    EXPECT_EQ(timeline->hasOverlapArray.size(), 10u);

    EXPECT_FALSE(Add(9, 3)) << "runs past the clip's end";
    EXPECT_TRUE(Taken().empty());
    // Seconds 7, 8 and 9 end exactly at the clip's end, which is allowed, while the refused block
    // at 9 would have needed 10 and 11.
    EXPECT_TRUE(Add(7, 3));
    EXPECT_EQ(Taken(), (std::vector<int>{7, 8, 9}));
    EXPECT_FALSE(Add(5, 3)) << "second 7 is taken";
    EXPECT_FALSE(Add(10, 1)) << "starts past the clip";
    EXPECT_FALSE(Add(2, 2, ScentData::kNoScent));
    EXPECT_EQ(timeline->GetNumberofScentBlocks(), 1);
    // The strip has a lead of 460 before second 0, so a start is that offset plus one block width
    // per second.
    ASSERT_EQ(timeline->GetScentBlocks()[0]->startPositionX, 7 * ScentTimeline::ONE_SECOND_BLOCK_WIDTH + 460);
    EXPECT_FLOAT_EQ(timeline->GetScentBlocks()[0]->width, 3 * ScentTimeline::ONE_SECOND_BLOCK_WIDTH);

    timeline->Initialize(0.9);
    EXPECT_EQ(timeline->GetNumberofScentBlocks(), 0);
    EXPECT_FALSE(Add(0, 1)) << "a clip shorter than a second holds no block";
}

TEST_F(ScentTimelineTest, APlayheadOnAHalfSecondAddsAtTheEvenSecondAndTheBlockPlaysOverItsSeconds) {
    // 2.5 rounds to 2 and takes one second; 3.5 rounds to 4 and takes 4 and 5. Second 3 stays free
    // between them.
    ASSERT_TRUE(Add(2.5f, 1));
    ASSERT_TRUE(Add(3.5f, 2));
    EXPECT_EQ(Taken(), (std::vector<int>{2, 4, 5}));
    auto* first = timeline->GetScentBlocks()[0];
    auto* second = timeline->GetScentBlocks()[1];
    EXPECT_EQ(first->GetTimeStamp(), 2.5f) << "the cue keeps its unrounded time";
    // Lookups round the same way: 1.6 becomes 2 and finds the first block, 2.6 becomes 3 and finds
    // none, 5.4 becomes 5 and is still in the second, 5.5 becomes 6 and is past it.
    const std::pair<float, ScentBlock*> lookups[] = {{1.4f, nullptr}, {1.6f, first}, {2.5f, first},  {2.6f, nullptr},
                                                     {3.5f, second},  {5.4f, second}, {5.5f, nullptr}};
    for (const auto& [t, block] : lookups) EXPECT_EQ(timeline->GetCurrentScentBlock(t), block) << t;
}

TEST_F(ScentTimelineTest, FindMaxDurationStopsAtTheNextBlockOrTheClipsEndBetweenThreeAndTen) {
    // The limit is the nearest of the neighbour's start, the clip's end and 10. With the block at
    // 0, a neighbour at 6 gives 6, a clip of 8 gives 8, and 30 free seconds give 10.
    const struct {
        float neighbour;  // negative: none
        double clip;
        int expected;
    } cases[] = {{6, 30, 6}, {4, 30, 4}, {3, 30, 3}, {-1, 30, 10}, {-1, 8, 8}, {-1, 4, 4}, {-1, 3, 3}};
    for (const auto& c : cases) {
        timeline->Initialize(c.clip);
        ASSERT_TRUE(Add(0, 3));
        if (c.neighbour >= 0) {
            ASSERT_TRUE(Add(c.neighbour, 1));
        }
        EXPECT_EQ(timeline->FindMaxDuration(0, 3), c.expected) << c.neighbour << " " << c.clip;
    }
}

TEST_F(ScentTimelineTest, ResizingFreesOrRefusesSecondsAndRemovingABlockFreesItsOwn) {
    ASSERT_TRUE(Add(0, 5));
    ASSERT_TRUE(Add(6, 2));
    auto* block = timeline->GetScentBlocks()[0];
    timeline->EditScentBlockDuration(block, 3);
    EXPECT_EQ(Taken(), (std::vector<int>{0, 1, 2, 6, 7}));
    EXPECT_EQ(block->GetDuration(), 3);
    // Seven seconds from 0 would need second 6, which the neighbour holds. A refusal must leave
    // flags, duration and width all unchanged, or the strip would show a length it does not play.
    timeline->EditScentBlockDuration(block, 7);
    EXPECT_EQ(Taken(), (std::vector<int>{0, 1, 2, 6, 7})) << "growing into the neighbour is refused";
    EXPECT_EQ(block->GetDuration(), 3);
    EXPECT_FLOAT_EQ(block->width, 3 * ScentTimeline::ONE_SECOND_BLOCK_WIDTH);

    timeline->RemoveScentBlock(timeline->GetScentBlocks()[1]);
    EXPECT_EQ(Taken(), (std::vector<int>{0, 1, 2}));
    // Removing null is accepted and changes nothing.
    timeline->RemoveScentBlock(nullptr);
    EXPECT_EQ(timeline->GetNumberofScentBlocks(), 1);
}

TEST_F(ScentTimelineTest, LoadingASceneSkipsCuesOnTakenSecondsAndLeavesTheLastCueInTheRecord) {
    Kyt::Data::OMD scene;
    const SavedFormula formula("Pine walk", {FormulaData("Pine", 200)}, false, 0.95f, 3);
    // First takes 0 to 2. Overlapping wants 2 and 3, so it is refused as a whole and second 3
    // stays free. Later takes 5 and 6.
    scene.TimedOdors = {Kyt::Data::TimedOdor("First", formula, 1, 3, 0), Kyt::Data::TimedOdor("Overlapping", formula, 1, 2, 2),
                        Kyt::Data::TimedOdor("Later", formula, 0.5f, 2, 5)};
    // This block must be gone after the load, which replaces the strip's contents instead of
    // adding to them.
    ASSERT_TRUE(Add(20, 2));
    timeline->LoadScents(scene);
    ASSERT_EQ(timeline->GetNumberofScentBlocks(), 2);
    EXPECT_EQ(timeline->GetScentBlocks()[0]->timedOdor.odorName, "First");
    EXPECT_EQ(timeline->GetScentBlocks()[1]->timedOdor.odorName, "Later");
    EXPECT_EQ(Taken(), (std::vector<int>{0, 1, 2, 5, 6}));
    EXPECT_EQ(record->ScentName, "Later");
}

TEST_F(ScentTimelineTest, BlockCommandsPlayEachIngredientOnTheChannelOfItsNameScaledByTheCue) {
    ScentPlaybackManager::Instance()->coreOdorAssets = {Odor("Rose"), Odor("Mint"), Odor("Pine")};
    auto* block = engine::GameObject::Create("Block")->AddComponent<ScentBlock>();
    // The capture has to start before CreatedOdor, which is where the missing channel is first
    // met.
    engine::ScopedLogCapture log;
    // Ingredients in any order; "Moss" is on no channel, "Pine" at 0 sends nothing.
    block->CreatedOdor("Walk",
                       SavedFormula("Walk", {FormulaData("Mint", 255), FormulaData("Moss", 101), FormulaData("Rose", 101),
                                             FormulaData("Pine", 0)},
                                    false, 0.95f, 3),
                       0.5f, 3, 0);
    ASSERT_EQ(block->OdorantCommands.size(), 2u);
    EXPECT_EQ(block->OdorantCommands[0].OdorString, "Mint");
    // Scaled values are cut, not rounded: 255 × 0.5 = 127.5 becomes 127, and 101 × 0.5 = 50.5
    // becomes 50.
    EXPECT_EQ(block->OdorantCommands[0].Intensity, 127);
    EXPECT_EQ(block->OdorantCommands[1].OdorString, "Rose");
    EXPECT_EQ(block->OdorantCommands[1].Intensity, 50);
    // Reported on the 0 to 10 scale of the slider, while SetIntensity below takes the factor
    // itself.
    EXPECT_EQ(block->GetIntensity(), 5);
    // Commands are rebuilt from the formula: 255 × 2 = 510 is cut to 255. Scaling the earlier
    // command would give 127 × 2 = 254.
    block->SetIntensity(2);
    EXPECT_EQ(block->OdorantCommands[0].Intensity, 255) << "clamped to a byte";
    block->SetIntensity(-1);
    EXPECT_TRUE(block->OdorantCommands.empty()) << "nothing at 0";
    ASSERT_EQ(log->Messages(engine::LogType::Warning).size(), 1u) << "one warning per block";
    EXPECT_TRUE(log->Contains("\"Moss\""));
}

}  // namespace
}  // namespace virel::admin
