#include <gtest/gtest.h>

#include <memory>

#include "admin/editor/ScentCreatorTools.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "tests/support/EngineTest.h"

namespace virel::admin {
namespace {

using engine::GameObject;
using Kyt::Data::FormulaData;
using Kyt::Data::SavedFormula;

TEST(ScentSliderText, MultipliedValuesRoundHalvesToEvenOrShowOneDecimal) {
    EXPECT_EQ(SliderValueText(0.25f, 10, true, ""), "2");
    EXPECT_EQ(SliderValueText(0.35f, 10, true, ""), "4");
    EXPECT_EQ(SliderValueText(0.25f, 10, false, ""), "2.5");
    EXPECT_EQ(SliderValueText(0.35f, 10, false, ""), "3.5");
    EXPECT_EQ(SliderValueText(4, 1, true, "s"), "4s");
}

class ScentCreatorToolsTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* root = GameObject::Create("Editor");
        root->SetActive(false);
        playback = root->AddComponent<ScentPlaybackManager>();
        record = playback->tempScentData;
        auto* strip = GameObject::Create("Strip", &root->transform());
        timeline = strip->AddComponent<ScentTimeline>();
        timeline->contentRoot = &GameObject::Create("Content", &strip->transform())->transform();
        timeline->tempScentData = record;
        playback->scentTimeline = timeline;
        auto* panel = GameObject::Create("Tools", &root->transform());
        tools = panel->AddComponent<ScentCreatorTools>();
        tools->tempScentData = record;
        auto* durationObject = GameObject::Create("Duration", &panel->transform());
        durationObject->AddComponent<ui::Slider>()->maxValue = 10;
        duration = durationObject->AddComponent<ScentDurationSlider>();
        duration->tempScentData = record;
        duration->defaultValue = 3;
        for (int i = 0; i < 7; ++i) duration->DurationNotches.emplace_back(GameObject::Create("Notch", &durationObject->transform()));
        auto* intensityObject = GameObject::Create("Intensity", &panel->transform());
        intensityObject->AddComponent<ui::Slider>()->maxValue = 10;
        intensity = intensityObject->AddComponent<ScentIntensitySlider>();
        intensity->tempScentData = record;
        intensity->defaultValue = 5;
        tools->scentDurationSlider = duration;
        tools->scentIntensitySlider = intensity;
        tools->scentAddInstructionButton = GameObject::Create("Instruction", &panel->transform())->AddComponent<ui::Button>();
        tools->scentCreateButton = GameObject::Create("Create", &panel->transform())->AddComponent<ui::Button>();
        tools->scentCreateButtonText = GameObject::Create("Create Text", &panel->transform())->AddComponent<ui::TextLabel>();
        playback->scentCreatorTools = tools;
        root->SetActive(true);
        engine::Engine::Step(1.0 / 60);
        timeline->Initialize(20);
    }
    ScentBlock* Add(float start, float length) {
        *record = ScentData{"Forest", SavedFormula("Forest", {FormulaData("Rose", 200)}, false, 1, 3), 0.5f, length, start};
        EXPECT_TRUE(timeline->AddScentBlock());
        return timeline->scentBlocks.back();
    }
    ScentPlaybackManager* playback = nullptr;
    std::shared_ptr<ScentData> record;
    ScentTimeline* timeline = nullptr;
    ScentCreatorTools* tools = nullptr;
    ScentDurationSlider* duration = nullptr;
    ScentIntensitySlider* intensity = nullptr;
};

TEST_F(ScentCreatorToolsTest, EnablingASliderWritesItsDefaultIntoTheRecord) {
    EXPECT_FLOAT_EQ(record->Duration, 3);
    EXPECT_FLOAT_EQ(record->Intensity, 0.5f);
}

TEST_F(ScentCreatorToolsTest, ABlocksDurationLimitAndNotchesFollowTheFreeSecondsAfterIt) {
    ScentBlock* block = Add(2, 4);
    tools->AdjustSliders(block);
    EXPECT_FLOAT_EQ(duration->slider->maxValue, 10);
    EXPECT_EQ(duration->ShownNotches(), 7);
    EXPECT_EQ(tools->scentCreateButtonText->text, "EDIT SCENT");
    Add(8, 2);
    tools->AdjustSliders(block);
    EXPECT_FLOAT_EQ(duration->slider->maxValue, 6);
    EXPECT_EQ(duration->ShownNotches(), 3);
}

TEST_F(ScentCreatorToolsTest, SlidersEditTheBlockUnderThePlayheadAndAResetGreysATakenStart) {
    ScentBlock* block = Add(2, 4);
    record->Timestamp = 3;
    intensity->slider->SetValue(8);
    EXPECT_FLOAT_EQ(block->timedOdor.intensity, 0.8f);
    duration->slider->SetValue(5);
    EXPECT_FLOAT_EQ(block->GetDuration(), 5);

    record->Timestamp = 0;
    tools->ResetCreatorPanel();
    EXPECT_FALSE(tools->scentAddInstructionButton->interactable()) << "seconds 0 to 2 reach the block";
    EXPECT_FALSE(tools->scentCreateButton->interactable());
    EXPECT_EQ(record->ScentName, ScentData::kNoScent);
    EXPECT_EQ(tools->scentCreateButtonText->text, "ADD SCENT");
    record->Timestamp = 12;
    tools->ResetCreatorPanel();
    EXPECT_TRUE(tools->scentAddInstructionButton->interactable());
    playback->AdjustScentWithFormula(SavedFormula("Dusk", {}, false, 1, 3));
    EXPECT_TRUE(tools->scentCreateButton->interactable()) << "a chosen scent enables the add";
}

}  // namespace
}  // namespace virel::admin
