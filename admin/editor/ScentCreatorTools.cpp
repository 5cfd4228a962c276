/*
 * Keeps the creator panel in step with the block under the playhead. AdjustSliders loads a block's
 * name, duration and intensity into the panel, or falls back to ResetCreatorPanel's starting
 * values when there is no block. A user's drag goes the other way: ValueChanged updates the
 * read-out and the tempScentData record, then edits the block found at the record's Timestamp.
 * Values loaded by code go through ValueChangedWithoutNotification, so showing a block does not
 * edit it.
 */
#include "admin/editor/ScentCreatorTools.h"

#include <cmath>
#include <cstdio>

#include "admin/editor/CreatorToolButtons.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Handheld.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/tween/Tween.h"

namespace virel::admin {

namespace {

// Null while the manager has no timeline, so callers check it.
ScentTimeline* Timeline() { return ScentPlaybackManager::Instance()->scentTimeline; }

}  // namespace

std::string SliderValueText(float value, float multiplier, bool rounded, const std::string& postfix) {
    // In float, as the slider holds it: 0.35 x 10 is 3.5 and rounds to 4.
    const float m = multiplier * value;
    char text[32];
    if (rounded) {
        // A value of 2.5 with multiplier 1 and postfix " s" reads "2 s" here and "2.5 s" in the
        // other branch.
        std::snprintf(text, sizeof text, "%.0f", static_cast<double>(std::nearbyint(m)));
    } else {
        std::snprintf(text, sizeof text, "%.1f", static_cast<double>(m));
    }
    return text + postfix;
}

// --- Sliders ---

void BaseScentSlider::OnEnable() {
    if (!slider) slider = gameObject().GetComponent<ui::Slider>();
    if (!slider) return;
    // The default is shown before the listener is added. It reaches the read-out and, through
    // UpdateData, the record, but no block on the strip.
    slider->SetValueWithoutNotify(defaultValue);
    UpdateValueField(defaultValue);
    listener_ = slider->onValueChanged.Add(*this, [this](float v) { ValueChanged(v); });
}

void BaseScentSlider::Start() { engine::Handheld::PrepareHaptics(); }

void BaseScentSlider::OnDisable() {
    // Pairs with the Add in OnEnable; without it each further enable would add another listener
    // and one drag would edit the block several times.
    if (slider) slider->onValueChanged.Remove(listener_);
}

// Moves the handle and updates read-out and record, but skips ValueChanged and with it the haptic
// tap and the block edit.
void BaseScentSlider::ValueChangedWithoutNotification(float value) {
    if (slider) slider->SetValueWithoutNotify(value);
    UpdateValueField(value);
}

void BaseScentSlider::UpdateValueField(float value) {
    if (valueField) valueField->text = SliderValueText(value, multiplier, isValueRounded, unitsPostfix);
    // Runs even without a label, so the record follows the slider in any case.
    UpdateData(value);
}

void BaseScentSlider::UpdateMaxValue(int count) {
    if (slider) slider->maxValue = static_cast<float>(count);
}

void ScentDurationSlider::UpdateData(float value) {
    if (tempScentData) tempScentData->Duration = value;
}

// The record keeps the raw value while the block gets whole seconds: 3.5 is stored as 3.5 and sets
// the block to 4. With no block at the playhead, just the record changes, ready for the next
// block.
void ScentDurationSlider::ValueChanged(float value) {
    UpdateValueField(value);
    engine::Handheld::HapticTap();
    if (ScentTimeline* timeline = Timeline(); timeline && tempScentData)
        if (ScentBlock* block = timeline->GetCurrentScentBlock(tempScentData->Timestamp))
            timeline->EditScentBlockDuration(block, WholeSecond(value));
}

void ScentDurationSlider::UpdateMaxValue(int count) {
    BaseScentSlider::UpdateMaxValue(count);
    // All notches go off first, so that a smaller maximum leaves none lit from the last call.
    for (const auto& notch : DurationNotches)
        if (notch) notch->SetActive(false);
    // One notch for each second above the minimum: a maximum of 7 with minimum 3 lights 4. A
    // maximum of 3 or less lights none, and the list's size caps the loop.
    for (int i = 0; i < count - minimumDurationValue && static_cast<size_t>(i) < DurationNotches.size(); ++i)
        if (DurationNotches[static_cast<size_t>(i)]) DurationNotches[static_cast<size_t>(i)]->SetActive(true);
}

int ScentDurationSlider::ShownNotches() const {
    int shown = 0;
    for (const auto& notch : DurationNotches)
        if (notch && notch->activeSelf()) ++shown;
    return shown;
}

void ScentIntensitySlider::UpdateData(float value) {
    // The slider counts in tenths of the record's 0..1 scale: 5 is stored as 0.5. AdjustSliders
    // multiplies by 10 on the way back.
    if (tempScentData) tempScentData->Intensity = value / 10;
}

void ScentIntensitySlider::ValueChanged(float value) {
    UpdateValueField(value);
    engine::Handheld::HapticTap();
    if (ScentTimeline* timeline = Timeline(); timeline && tempScentData)
        if (ScentBlock* block = timeline->GetCurrentScentBlock(tempScentData->Timestamp)) block->SetIntensity(value / 10);
}

// --- Tools ---

void ScentCreatorTools::AdjustSliders(ScentBlock* block) {
    if (!block) {
        // No block under the playhead: the panel prepares a new one.
        ResetCreatorPanel();
        return;
    }
    ShowCurrentScentName(block->timedOdor.odorName);
    if (scentDurationSlider) scentDurationSlider->ValueChangedWithoutNotification(block->GetDuration());
    if (scentIntensitySlider) scentIntensitySlider->ValueChangedWithoutNotification(block->timedOdor.intensity * 10);
    // The same whole seconds as the block's place on the strip.
    if (ScentTimeline* timeline = Timeline(); timeline && scentDurationSlider)
        scentDurationSlider->UpdateMaxValue(
            timeline->FindMaxDuration(WholeSecond(block->GetTimeStamp()), WholeSecond(block->GetDuration())));
    DisplayEditMode();
    if (scentCreatorStateLabel) scentCreatorStateLabel->text = EDIT_BUTTON_TEXT;
    if (scentInstructionButtonStateLabel) scentInstructionButtonStateLabel->text = std::string("+ ") + EDIT_BUTTON_TEXT;
    if (scentRemoveButton) scentRemoveButton->gameObject().SetActive(true);
    if (scentCreateButton) scentCreateButton->SetInteractable(true);
    SetInstructionUsable(true);
}

// Sets the panel up for a new block of 3 s at slider intensity 5, which the record holds as 0.5.
// The longest duration offered is worked out from the playhead's whole second, or from 0 without a
// record.
void ScentCreatorTools::ResetCreatorPanel() {
    ShowCurrentScentName(ScentData::kNoScent);
    if (tempScentData) tempScentData->ScentName = ScentData::kNoScent;
    if (scentDurationSlider) scentDurationSlider->ValueChangedWithoutNotification(3);
    if (scentIntensitySlider) scentIntensitySlider->ValueChangedWithoutNotification(5);
    const int now = tempScentData ? WholeSecond(tempScentData->Timestamp) : 0;
    ScentTimeline* timeline = Timeline();
    if (timeline && scentDurationSlider) scentDurationSlider->UpdateMaxValue(timeline->FindMaxDuration(now, 3));
    DisplayCreateMode();
    if (scentCreatorStateLabel) scentCreatorStateLabel->text = CREATE_BUTTON_TEXT;
    if (scentInstructionButtonStateLabel) scentInstructionButtonStateLabel->text = std::string("+ ") + CREATE_BUTTON_TEXT;
    if (scentRemoveButton) scentRemoveButton->gameObject().SetActive(false);
    // Stays off until a scent is chosen; AdjustScentWithFormula then calls EnableAddButton.
    if (scentCreateButton) scentCreateButton->SetInteractable(false);
    // Usable if a 3 s block at the playhead would overlap no other, or if there is no timeline to
    // ask.
    SetInstructionUsable(!timeline || !timeline->CheckOverlapWithoutSettingArray(now, 3));
}

void ScentCreatorTools::ShowCurrentScentName(const std::string& name) {
    if (scentSelectionButton) scentSelectionButton->SetScentName(name);
}

void ScentCreatorTools::DisplayEditMode() {
    if (scentCreateButtonText) scentCreateButtonText->text = EDIT_BUTTON_TEXT;
}

void ScentCreatorTools::DisplayCreateMode() {
    if (scentCreateButtonText) scentCreateButtonText->text = CREATE_BUTTON_TEXT;
}

void ScentCreatorTools::EnableAddButton() {
    if (scentCreateButton) scentCreateButton->SetInteractable(true);
}

void ScentCreatorTools::SetInstructionUsable(bool usable) {
    if (!scentAddInstructionButton) return;
    // A button with its own ScentAddInstructionButton component shows its state through that; a
    // plain one is just made interactable or not.
    if (auto* look = scentAddInstructionButton->gameObject().GetComponent<ScentAddInstructionButton>()) {
        if (usable) {
            look->ShowInteraction();
        } else {
            look->HideInteraction();
        }
        return;
    }
    scentAddInstructionButton->SetInteractable(usable);
}

float ScentCreatorTools::HiddenY() const {
    const engine::Transform* parent = gameObject().transform().parent();
    const auto* area = parent ? parent->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    // A parent 800 high gives -800. Without a parent rectangle the result is 0, the same height as
    // the shown panel.
    return area ? -area->rect().height : 0;
}

void ScentCreatorTools::Start() {
    // Placed out of view at once, without a slide, to match isModalShowing starting as false.
    if (auto* rect = gameObject().GetComponent<ui::RectTransform>()) rect->anchoredPosition.y = HiddenY();
}

void ScentCreatorTools::OnEnable() {
    if (UIManager::Instance()->CurrentTimelineState() == TimelineState::Clear) HideModal();
}

void ScentCreatorTools::ShowModal() {
    auto* rect = gameObject().GetComponent<ui::RectTransform>();
    // Showing a panel that is already up, or on its way up, does nothing.
    if (isModalShowing || !rect) return;
    ui::Tweens::Move(*rect, {rect->anchoredPosition.x, 0}, kSlideSeconds).SetEase(ui::Ease::Linear);
    // Set as the slide starts, not when it ends, so a HideModal during the slide is still
    // accepted.
    isModalShowing = true;
}

void ScentCreatorTools::HideModal() {
    auto* rect = gameObject().GetComponent<ui::RectTransform>();
    if (!isModalShowing || !rect) return;
    // HiddenY is worked out anew, so a parent that has changed height since Start is followed.
    ui::Tweens::Move(*rect, {rect->anchoredPosition.x, HiddenY()}, kSlideSeconds).SetEase(ui::Ease::Linear);
    isModalShowing = false;
}

}  // namespace virel::admin
