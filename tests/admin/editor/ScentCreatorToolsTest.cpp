/*
 * Tests the panel that creates and edits scent blocks: its sliders and buttons, its slide in and
 * out, and the zoom of the strip. In the main fixture the playback manager, timeline, tools and
 * sliders share one ScentData record. Sliders write into it, the timeline makes blocks from it,
 * and its Timestamp serves as the playhead that decides which block is edited and whether a start
 * is free. The modal fixture builds only the panel and its two buttons and moves time in small
 * fixed steps.
 */
#include <gtest/gtest.h>

#include <memory>

#include "admin/editor/CreatorToolButtons.h"
#include "admin/editor/ScentCreatorTools.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/TimelineSlider.h"
#include "admin/shell/UIManager.h"
#include "platform/ui/rect/RectTransform.h"
#include "tests/support/EngineTest.h"

namespace virel::admin {
namespace {

using engine::GameObject;
using Kyt::Data::FormulaData;
using Kyt::Data::SavedFormula;

// Whole numbers round halves to even: 0.25 × 10 = 2.5 goes down to "2", while 0.35 × 10 = 3.5 goes
// up to "4". With the flag false the same products keep one decimal. The last argument is a unit
// appended to the text.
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
        // The tree stays inactive until every reference is set. The sliders write their defaults
        // when enabled, so they need their record, range and default value in place before the
        // root is switched on.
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
        // A clip of 20 seconds, which sets the room that the duration limits below are measured
        // against.
        timeline->Initialize(20);
    }
    // Overwrites the whole shared record, including playhead, duration and intensity, so a test
    // sets Timestamp again afterwards when it needs another position. The pointer returned is the
    // newest block, the last in the list.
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
    // The slider runs from 0 to 10 and the record holds a tenth of it: the default 5 becomes 0.5.
    EXPECT_FLOAT_EQ(record->Intensity, 0.5f);
}

TEST_F(ScentCreatorToolsTest, ABlocksDurationLimitAndNotchesFollowTheFreeSecondsAfterIt) {
    ScentBlock* block = Add(2, 4);
    tools->AdjustSliders(block);
    // The clip leaves 20 - 2 = 18 seconds from the block's start, so the cap of 10 applies. The
    // notches shown are the limit minus 3: 10 gives 7 and 6 gives 3.
    EXPECT_FLOAT_EQ(duration->slider->maxValue, 10);
    EXPECT_EQ(duration->ShownNotches(), 7);
    EXPECT_EQ(tools->scentCreateButtonText->text, "EDIT SCENT");
    Add(8, 2);
    tools->AdjustSliders(block);
    // The new neighbour starts at 8 and the block at 2, which leaves 8 - 2 = 6 seconds.
    EXPECT_FLOAT_EQ(duration->slider->maxValue, 6);
    EXPECT_EQ(duration->ShownNotches(), 3);
}

TEST_F(ScentCreatorToolsTest, SlidersEditTheBlockUnderThePlayheadAndAResetGreysATakenStart) {
    ScentBlock* block = Add(2, 4);
    // Second 3 lies inside the block, which covers 2 to 5, so the slider changes below reach the
    // block and not just the record.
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
    // Seconds from 12 on are free, so the instruction button comes back. The create button also
    // needs a scent, and the reset has just cleared the name, so it waits for the formula chosen
    // below.
    record->Timestamp = 12;
    tools->ResetCreatorPanel();
    EXPECT_TRUE(tools->scentAddInstructionButton->interactable());
    playback->AdjustScentWithFormula(SavedFormula("Dusk", {}, false, 1, 3));
    EXPECT_TRUE(tools->scentCreateButton->interactable()) << "a chosen scent enables the add";
}

// The panel under a 800-high area, its cancel button and the strip's background button.
class CreatorModalTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* area = GameObject::Create("Area");
        area->AddComponent<ui::RectTransform>()->sizeDelta = {375, 800};
        auto* panel = GameObject::Create("Tools", &area->transform());
        rect = panel->AddComponent<ui::RectTransform>();
        // Anchors and pivot lie on the area's bottom edge, so y = 0 is the panel fully shown and y
        // = -800 is one area height below it. The panel's own height of 300 does not set the
        // distance.
        rect->anchorMin = {0, 0};
        rect->anchorMax = {1, 0};
        rect->pivot = {0.5f, 0};
        rect->sizeDelta = {0, 300};
        tools = panel->AddComponent<ScentCreatorTools>();
        ScentPlaybackManager::Instance()->scentCreatorTools = tools;
        auto* cancelObject = GameObject::Create("Cancel", &panel->transform());
        cancel = cancelObject->AddComponent<ui::Button>();
        cancelObject->AddComponent<ScentModalCancelButton>();
        auto* stripObject = GameObject::Create("Strip", &area->transform());
        strip = stripObject->AddComponent<ui::Button>();
        stripObject->AddComponent<ScentTimelineBackgroundButton>();
        engine::Engine::Step(1.0 / 60);
    }
    // Steps of 0.01 s keep slide positions exact to the frame. Adding 0.5 before the cast rounds
    // the count: 0.29 * 100 falls just under 29 in floating point and would otherwise lose a step.
    void Advance(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5); ++i) engine::Engine::Step(0.01);
    }
    ui::RectTransform* rect = nullptr;
    ScentCreatorTools* tools = nullptr;
    ui::Button* cancel = nullptr;
    ui::Button* strip = nullptr;
};

TEST_F(CreatorModalTest, TheStripOpensThePanelOnlyWithMediaAndItSlidesUpAndBackInAQuarterSecond) {
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -800) << "it starts a screen's height below";
    strip->onClick.Raise();
    Advance(0.3);
    EXPECT_FALSE(tools->isModalShowing) << "no media: the strip does not open it";
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -800);

    UIManager::Instance()->UpdateTimelineState(TimelineState::AddedMedia);
    strip->onClick.Raise();
    Advance(0.12);
    // After 12 steps the panel has covered 800 × 0.12 / 0.25 = 384, so y is -416. One step moves
    // it by 32, so a tolerance of 1 still catches a slide that is a frame early or late.
    EXPECT_NEAR(rect->anchoredPosition.y, -800 + 800 * 0.12f / 0.25f, 1) << "a steady slide";
    Advance(0.13);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, 0);
    EXPECT_TRUE(tools->isModalShowing);

    cancel->onClick.Raise();
    Advance(0.3);
    EXPECT_FLOAT_EQ(rect->anchoredPosition.y, -800);
    EXPECT_FALSE(tools->isModalShowing);
}

TEST_F(ScentCreatorToolsTest, TheInstructionButtonTakesItsGreyWhenTheNextSecondsAreTaken) {
    auto* look = tools->scentAddInstructionButton->gameObject().AddComponent<ScentAddInstructionButton>();
    look->button = tools->scentAddInstructionButton;
    look->text = GameObject::Create("Text", &look->gameObject().transform())->AddComponent<ui::TextLabel>();
    // The two colours differ in blue, 1 against 0.5, so that component alone tells which is shown.
    // No frame is stepped before the checks, so the colour has to follow within the reset.
    look->interactableColor = engine::Color(0, 0, 1, 1);
    look->nonInteractableColor = engine::Color(0.5f, 0.5f, 0.5f, 1);
    Add(2, 4);
    record->Timestamp = 0;
    tools->ResetCreatorPanel();
    EXPECT_FALSE(tools->scentAddInstructionButton->interactable());
    EXPECT_FLOAT_EQ(look->text->color.b, 0.5f);
    record->Timestamp = 12;
    tools->ResetCreatorPanel();
    EXPECT_TRUE(tools->scentAddInstructionButton->interactable());
    EXPECT_FLOAT_EQ(look->text->color.b, 1);
}

TEST_F(ScentCreatorToolsTest, ZoomingToHalfTheRangeSqueezesTheStripAndWidensTheBlockLabels) {
    auto* templ = GameObject::Create("Block Template", &timeline->gameObject().transform());
    templ->AddComponent<ui::RectTransform>();
    auto* labelObject = GameObject::Create("Label", &templ->transform());
    labelObject->AddComponent<ui::RectTransform>();
    labelObject->AddComponent<ui::TextLabel>();
    // The template must be set before Add, since the block needs a label and a RectTransform for
    // the checks below.
    timeline->blockTemplate = templ->AddComponent<ScentBlock>();
    templ->SetActive(false);
    ScentBlock* block = Add(2, 3);

    auto* zoomObject = GameObject::Create("Zoom");
    auto* zoomSlider = zoomObject->AddComponent<ui::Slider>();
    zoomSlider->minValue = 0;
    zoomSlider->maxValue = 2;
    auto* zoom = zoomObject->AddComponent<TimelineScalingSlider>();
    zoom->tempScentData = record;
    engine::Engine::Step(1.0 / 60);
    EXPECT_FLOAT_EQ(zoomSlider->value(), 2) << "it starts at its maximum";

    // Zoom is the slider value over its maximum: 1 / 2 = 0.5. It scales the strip in x only, so
    // the height stays as it was.
    zoomSlider->SetValue(1);
    EXPECT_FLOAT_EQ(timeline->contentRoot->localScale.x, 0.5f);
    EXPECT_FLOAT_EQ(timeline->contentRoot->localScale.y, 1);
    // Labels grow as the strip narrows. The factor is 2.333 at a zoom of 0.5, 3 at 0.1 and 1 at
    // 1.5, so wide zooms leave the text at its normal size.
    EXPECT_NEAR(block->gameObject().GetComponentInChildren<ui::Label>(true)->transform().localScale.x, 2.333f, 0.001f);
    EXPECT_FLOAT_EQ(block->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition.x, block->startPositionX * 0.5f);
    EXPECT_FLOAT_EQ(ScentBlock::LabelScaleFor(0.1f), 3);
    EXPECT_FLOAT_EQ(ScentBlock::LabelScaleFor(1.5f), 1);
}

}  // namespace
}  // namespace virel::admin
