/*
 * Keeps scent blocks on a strip counted in whole seconds and turns each block's formula into
 * device commands. AddScentBlock reads the shared editing record, reserves its seconds in
 * hasOverlapArray, then creates, places and names a block; removal and duration changes release
 * the same flags. Initialize has to set the clip length first, because with a length of 0 any
 * block that lasts a second or more is refused. At play time GetCurrentScentBlock finds the block
 * under a media time, and PlayScent rebuilds that block's commands before sending them.
 */
#include "admin/editor/ScentTimeline.h"

#include <algorithm>
#include <cmath>

#include "admin/data/EditableScentManager.h"
#include "admin/editor/FormulaCommands.h"
#include "admin/editor/MediaPlaybackManager.h"
#include "admin/editor/ScentCreatorTools.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/editor/TimelineSlider.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Handheld.h"
#include "platform/engine/Log.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

// Marking, placing and looking up blocks round through here, so they agree on which second a time
// belongs to: 2.4 and 2.5 give 2, 3.5 gives 4.
int WholeSecond(float seconds) {
    // The default rounding mode sends halves to the even integer.
    return static_cast<int>(std::nearbyint(seconds));
}

// The time stamp and duration are stored unrounded; the strip rounds them each time it needs
// seconds.
void ScentBlock::CreatedOdor(std::string name, Kyt::Data::SavedFormula formula, float intensity, float duration,
                             float timeStamp) {
    timedOdor = Kyt::Data::TimedOdor(std::move(name), std::move(formula), intensity, duration, timeStamp);
    InitializeScentCommand();
}

void ScentBlock::InitializeScentCommand() {
    // The cue's intensity scales every ingredient.
    auto built = BuildFormulaCommands(timedOdor.formula, CurrentCassetteChannels(), timedOdor.intensity);
    // Commands are rebuilt on every play, so the flag holds the warning to one per block.
    if (!built.missing.empty() && !warnedMissingOdors_) {
        engine::Debug::LogWarning(MissingIngredientsWarning(timedOdor.odorName, built.missing));
        warnedMissingOdors_ = true;
    }
    OdorantCommands = std::move(built.commands);
    // A separate copy of the last command, null when no ingredient could be matched. It reads
    // OdorantCommands because built.commands has just been moved from.
    OdorantCommand = OdorantCommands.empty() ? nullptr : std::make_shared<Kyt::OdorantCommand>(OdorantCommands.back());
}

void ScentBlock::PlayScent() {
    // The cassette's names may have arrived since the formula was set.
    InitializeScentCommand();
    SendOdorantCommands(OdorantCommands);
}

// Fills only references that are still empty, so authored ones are kept and repeated calls change
// nothing. The setters call it themselves and need not wait for Start.
void ScentBlock::Init() {
    if (!rectTransform) rectTransform = gameObject().GetComponent<ui::RectTransform>();
    if (!scentNameField) scentNameField = gameObject().GetComponentInChildren<ui::Label>(true);
    if (!scentColorImage) scentColorImage = gameObject().GetComponent<ui::Image>();
}

void ScentBlock::Start() { Init(); }

// Takes strip units at scale 1. Set the formula before calling this, since the block's colour is
// chosen here too.
void ScentBlock::SetPositionAndWidth(float x, float newWidth) {
    Init();
    ChangeHueBasedOnFormula();
    // The unscaled position is kept because ChangeTimelineScale works from it.
    startPositionX = x;
    width = newWidth;
    if (rectTransform) {
        rectTransform->anchoredPosition.x = x;
        rectTransform->sizeDelta.x = newWidth;
    }
}

void ScentBlock::SetName(std::string name) {
    timedOdor.odorName = std::move(name);
    Init();
    if (scentNameField) scentNameField->text = timedOdor.odorName;
}

// The strict comparison keeps the earlier of two equals: intensities 0.2, 0.5, 0.5 give position
// 1.
std::optional<size_t> ScentBlock::DominantComponent(const Kyt::Data::SavedFormula& formula) {
    std::optional<size_t> dominant;
    const auto& components = formula.formulaDataList;
    for (size_t i = 0; i < components.size(); ++i)
        if (components[i].intensity > 0 && (!dominant || components[i].intensity > components[*dominant].intensity))
            dominant = i;
    return dominant;
}

void ScentBlock::ChangeHueBasedOnFormula() {
    Init();
    const std::optional<size_t> dominant = DominantComponent(timedOdor.formula);
    if (!dominant) {
        if (scentColorImage) scentColorImage->color = engine::Color(0, 0, 0, 1);
        return;
    }
    // Found, not created: a block outside the app keeps its authored look.
    const auto* editor = engine::FindObjectOfType<EditableScentManager>(true);
    if (!editor) return;
    // The position within the formula, not the cassette channel, picks the colour. The two
    // palettes are bounded separately, as their lengths may differ.
    if (scentColorImage && *dominant < editor->colors.size()) scentColorImage->color = editor->colors[*dominant];
    if (scentNameField && *dominant < editor->textColors.size()) scentNameField->color = editor->textColors[*dominant];
}

void ScentBlock::OnPointerClick(ui::PointerEventData&) {
    // The unrounded time still belongs to this block, because GetCurrentScentBlock rounds both
    // sides alike: a stamp of 4.6 starts at second 5, and seeking to 4.6 asks for second 5.
    MediaPlaybackManager::Instance()->SeekToTimestampWithNotification(timedOdor.timeStamp);
    if (ScentCreatorTools* tools = ScentPlaybackManager::Instance()->scentCreatorTools.Get()) tools->ShowModal();
}

// Linear between the two ends: a scale of 0.5 is a third of the way from 0.25 to 1, so the label
// scale is 3 - 2/3, about 2.33.
float ScentBlock::LabelScaleFor(float scale) { return 3 - 2 * std::clamp((scale - 0.25f) / 0.75f, 0.0f, 1.0f); }

void ScentBlock::ChangeTimelineScale(float scale) {
    Init();
    // Computed from the unscaled position, so repeated zooming does not add up: 1146 goes to 573
    // at 0.5 and back to 1146 at 1.
    if (rectTransform) rectTransform->anchoredPosition.x = startPositionX * scale;
    if (scentNameField) {
        scentNameField->transform().localScale = {LabelScaleFor(scale), 1, 1};
        // A label stretched over the block already follows its width.
        if (auto* labelRect = scentNameField->gameObject().GetComponent<ui::RectTransform>();
            labelRect && rectTransform && labelRect->anchorMin.x == labelRect->anchorMax.x)
            labelRect->sizeDelta.x = rectTransform->sizeDelta.x * scale;
    }
    // The check on scale also keeps 0 out of the division.
    if (scentColorImage && scale > 0) scentColorImage->pixelsPerUnitMultiplier = 1 / scale;
}

// The commands follow at once; the colour changes only at the next ChangeHueBasedOnFormula or
// SetPositionAndWidth.
void ScentBlock::SetFormula(Kyt::Data::SavedFormula formula) {
    timedOdor.formula = std::move(formula);
    InitializeScentCommand();
}

// Takes the stored scale, a tenth of what GetIntensity returns: setting 0.7 reads back as 7.
void ScentBlock::SetIntensity(float value) {
    timedOdor.intensity = value;
    InitializeScentCommand();
}

void ScentTimeline::Initialize(double clipSeconds) {
    ClearScentTimeline();
    scentBlocks.clear();
    // A partial last second is dropped: a clip of 12.9 seconds gets 12 flags and a width of 12 *
    // 228.89 + 920 = 3666.68.
    mediaClipDurationInSeconds = clipSeconds > 0 ? static_cast<int>(std::floor(clipSeconds)) : 0;
    contentWidth = static_cast<float>(mediaClipDurationInSeconds) * ONE_SECOND_BLOCK_WIDTH + 2 * X_OFFSET;
    contentHeight = ONE_SECOND_BLOCK_HEIGHT;
    if (contentRoot) {
        contentRoot->localPosition = {0, 0, 0};
        if (auto* rect = contentRoot->gameObject().GetComponent<ui::RectTransform>()) rect->sizeDelta.x = contentWidth;
    }
    // The index is the second. The length must equal mediaClipDurationInSeconds, since the range
    // checks test that number and not the array's size.
    hasOverlapArray.assign(static_cast<size_t>(mediaClipDurationInSeconds), false);
    if (selectScentButton) selectScentButton->SetInteractable(true);
    if (altSelectScentButton) altSelectScentButton->gameObject().SetActive(true);
    engine::Handheld::PrepareHaptics();
}

void ScentTimeline::OnEnable() {
    // In other states the blocks stay, so hiding and showing the strip keeps the work on it.
    if (UIManager::Instance()->CurrentTimelineState() != TimelineState::Clear) return;
    ClearScentTimeline();
    if (auto* scroll = gameObject().GetComponent<ui::ScrollRect>()) scroll->SetHorizontalNormalizedPosition(0);
}

void ScentTimeline::FillBackground() {
    if (contentBackgroundImage && !scentBlocks.empty()) contentBackgroundImage->color = filledBackgroundColor;
}

void ScentTimeline::EmptyBackground() {
    if (contentBackgroundImage && scentBlocks.empty()) contentBackgroundImage->color = emptyBackgroundColor;
}

// Clip length and strip size are left alone, so LoadScents can refill the same strip.
void ScentTimeline::ClearScentTimeline() {
    std::fill(hasOverlapArray.begin(), hasOverlapArray.end(), false);
    while (!scentBlocks.empty()) {
        ScentBlock* block = scentBlocks.back();
        // Taken off the list before it is destroyed, so the list holds no pointer to a destroyed
        // block.
        scentBlocks.pop_back();
        if (block) engine::Destroy(&block->gameObject());
    }
    EmptyBackground();
}

bool ScentTimeline::AddScentBlock() {
    if (!tempScentData) return false;
    const ScentData& record = *tempScentData;
    engine::Debug::Log(engine::LogSafe(record.ScentName));
    // CheckOverlap reserves the seconds when they are free, so the test for a missing scent must
    // come first; otherwise a refused record would leave seconds marked with no block on them.
    if (record.ScentName == ScentData::kNoScent || CheckOverlap(record)) return false;

    ScentBlock* block = nullptr;
    if (blockTemplate) {
        block = engine::Instantiate(blockTemplate, contentRoot);
    } else {
        block = engine::GameObject::Create("ScentBlock", contentRoot)->AddComponent<ScentBlock>();
    }
    // The formula goes in before the placing below, which colours the block from it.
    block->CreatedOdor(record.ScentName, record.SavedFormula, record.Intensity, record.Duration, record.Timestamp);
    const int start = WholeSecond(record.Timestamp);
    const int duration = WholeSecond(record.Duration);
    // A cue at second 3 lasting 5 lands at 3 * 228.89 + 460 = 1146.67 with a width of 1144.45.
    block->SetPositionAndWidth(static_cast<float>(start) * ONE_SECOND_BLOCK_WIDTH + X_OFFSET,
                               static_cast<float>(duration) * ONE_SECOND_BLOCK_WIDTH);
    scentBlocks.push_back(block);
    block->SetName(record.ScentName);
    ScentPlaybackManager* playback = ScentPlaybackManager::Instance();
    if (playback->scentCreatorTools) playback->scentCreatorTools->DisplayEditMode();
    // Found, not created: a strip without the editor's media has no playhead to move.
    if (auto* media = engine::FindObjectOfType<MediaPlaybackManager>(true))
        if (TimelineSlider* slider = media->timelineSlider.Get()) slider->AdjustTimeSlider(static_cast<float>(start));
    UIManager::Instance()->UpdateTimelineState(TimelineState::AddedScents);
    FillBackground();
    engine::Handheld::HapticTap();
    return true;
}

void ScentTimeline::RemoveScentBlock(ScentBlock* block) {
    if (!block) return;
    // The flags are released while the block can still be read; its own times say which seconds to
    // free.
    ClearOverlap(WholeSecond(block->GetTimeStamp()), WholeSecond(block->GetDuration()));
    std::erase(scentBlocks, block);
    engine::Destroy(&block->gameObject());
    ScentCreatorTools* tools = ScentPlaybackManager::Instance()->scentCreatorTools.Get();
    if (tools) tools->DisplayCreateMode();
    // The editor falls back to the media-only state just when the last block goes.
    if (scentBlocks.empty()) {
        UIManager::Instance()->UpdateTimelineState(TimelineState::AddedMedia);
        EmptyBackground();
    }
    if (tools) {
        tools->HideModal();
        tools->ResetCreatorPanel();
    }
}

void ScentTimeline::EditScentBlockDuration(ScentBlock* block, int seconds) {
    if (!block) return;
    const int start = WholeSecond(block->GetTimeStamp());
    const int old = WholeSecond(block->GetDuration());
    // The block's own seconds are released first, or it would collide with itself. A block at 4
    // lasting 3 and stretched to 5 frees 4 to 6, then asks for 4 to 8; if 8 is taken, 4 to 6 are
    // marked again and nothing changes.
    ClearOverlap(start, old);
    if (CheckOverlap(start, seconds)) {
        AddOverlap(start, old);
        return;
    }
    block->SetPositionAndWidth(static_cast<float>(start) * ONE_SECOND_BLOCK_WIDTH + X_OFFSET,
                               static_cast<float>(seconds) * ONE_SECOND_BLOCK_WIDTH);
    block->SetDuration(static_cast<float>(seconds));
}

ScentBlock* ScentTimeline::GetCurrentScentBlock(float t) const {
    const int now = WholeSecond(t);
    for (ScentBlock* block : scentBlocks) {
        const int start = WholeSecond(block->GetTimeStamp());
        // The end is exclusive: a block at 4 lasting 3 plays for seconds 4, 5 and 6, so 6.4 finds
        // it and 6.6, rounded to 7, does not.
        if (start <= now && now < start + WholeSecond(block->GetDuration())) return block;
    }
    return nullptr;
}

// Seconds before the given duration count as the block's own and are not looked at. From start 4
// and duration 3 with second 9 taken, 7 and 8 are free and the answer is 5. The result stays
// within 3 to 10.
int ScentTimeline::FindMaxDuration(int start, int duration) const {
    for (int i = duration; i < duration + 10; ++i) {
        const int second = start + i;
        const bool blocked = second < 0 || second >= mediaClipDurationInSeconds || hasOverlapArray[static_cast<size_t>(second)];
        if (blocked) return std::clamp(i, 3, 10);
    }
    return 10;
}

bool ScentTimeline::CheckOverlap(const ScentData& record) {
    return CheckOverlap(WholeSecond(record.Timestamp), WholeSecond(record.Duration));
}

// A test that also reserves: after false the seconds are marked, and a caller that then gives up
// must call ClearOverlap. After true the flags are unchanged.
bool ScentTimeline::CheckOverlap(int start, int duration) {
    if (CheckOverlapWithoutSettingArray(start, duration)) return true;
    AddOverlap(start, duration);
    return false;
}

bool ScentTimeline::CheckOverlapWithoutSettingArray(int start, int duration) const {
    if (duration <= 0) return false;
    // A span that starts before the clip overlaps too: it has no seconds to mark.
    if (start < 0 || start >= mediaClipDurationInSeconds) return true;
    // The order of the tests lets a span end exactly on the clip's last second. In a clip of 10,
    // start 8 with duration 2 reaches its end at 9 and fits; duration 3 is still unfinished at 9
    // and is refused.
    for (int i = start;; ++i) {
        if (hasOverlapArray[static_cast<size_t>(i)]) return true;
        if (i == start + duration - 1) return false;
        if (i == mediaClipDurationInSeconds - 1) return true;
    }
}

// Seconds outside the clip are skipped, so a span may stick out at either end.
void ScentTimeline::SetFlags(int start, int duration, bool value) {
    for (int i = std::max(start, 0); i < start + duration && i < mediaClipDurationInSeconds; ++i)
        hasOverlapArray[static_cast<size_t>(i)] = value;
}

void ScentTimeline::LoadScents(const Kyt::Data::OMD& scene) {
    ClearScentTimeline();
    engine::Debug::Log("Loading scents");
    if (!tempScentData) return;
    // Each cue passes through the shared editing record, which afterwards holds the last cue, even
    // one that was refused. The strip must already be sized for the scene's clip.
    for (const auto& cue : scene.TimedOdors) {
        tempScentData->ScentName = cue.odorName;
        tempScentData->SavedFormula = cue.formula;
        tempScentData->Intensity = cue.intensity;
        tempScentData->Duration = cue.duration;
        tempScentData->Timestamp = cue.timeStamp;
        AddScentBlock();
    }
}

}  // namespace virel::admin
