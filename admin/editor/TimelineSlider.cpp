/*
 * Keeps the playhead slider, both read-outs, the scrolling strips and the play button in step with
 * the clip. A drag or a zoom ends in AdjustTimeSlider, which pauses the player and passes the new
 * time on to the rest. While the clip plays, control runs the other way: Update reads the player's
 * time and moves the slider without notifying, so no seek follows. The slider and the second marks
 * both take the clip's length from MediaPlaybackManager in their Initialize, so the length must be
 * known by then; both floor it, which keeps marks and scroll positions aligned.
 */
#include "admin/editor/TimelineSlider.h"

#include <cmath>
#include <cstdio>

#include "admin/editor/MediaPlaybackManager.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Clone.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::admin {

namespace {

std::string TwoDigits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

MediaPlaybackManager& Media() { return *MediaPlaybackManager::Instance(); }

}  // namespace

std::string JiffyReadout(float t) {
    // A negative, infinite or NaN time reads "00:00"; the check must precede the casts, as a NaN
    // cast to int is undefined.
    if (!std::isfinite(t) || t < 0) t = 0;
    int seconds = static_cast<int>(std::floor(t));
    int jiffies = static_cast<int>(std::nearbyint((t - seconds) * TimelineSlider::DOUBLE_JIFFY));
    // Rounding can fill the second: 3.999 leaves 0.999 * 120 = 119.88, which rounds to 120 and is
    // carried, giving "04:00" and not "03:120".
    if (jiffies >= TimelineSlider::DOUBLE_JIFFY) {
        ++seconds;
        jiffies = 0;
    }
    return TwoDigits(seconds) + ":" + TwoDigits(jiffies);
}

std::string MinutesSecondsReadout(float t) {
    const int whole = std::max(0, WholeSecond(t));
    return TwoDigits(whole / 60) + ":" + TwoDigits(whole % 60);
}

// --- TimelineSlider ---

void TimelineSlider::Start() {
    // No notification here, so placing the playhead at 0 does not seek the media.
    if (slider) slider->SetValueWithoutNotify(0);
    AdjustScrollbars(0);
}

void TimelineSlider::OnEnable() {
    // SetValue notifies, unlike the call in Start, so once Initialize has added its listener a
    // reset to 0 seeks the media too.
    if (slider && UIManager::Instance()->CurrentTimelineState() == TimelineState::Clear) slider->SetValue(0);
}

void TimelineSlider::Initialize() {
    if (!slider) return;
    // Initialize may run again for another clip; clearing first keeps seek listeners from piling
    // up. It drops listeners added elsewhere as well.
    slider->onValueChanged.RemoveAll();
    seekListener_ = slider->onValueChanged.Add(*this, [this](float t) { AdjustTimeSlider(t); });
    slider->minValue = 0;
    // A clip of 12.8 s gives a maximum of 12, so a drag stops at the last whole second.
    slider->maxValue = static_cast<float>(std::floor(Media().GetMediaClipDuration()));
    slider->SetValueWithoutNotify(0);
}

// The single path for a seek. The slider is set without notifying because this method is itself
// its listener, and the player is paused first so that Update does not move the playhead on from
// t.
void TimelineSlider::AdjustTimeSlider(float t) {
    if (slider) slider->SetValueWithoutNotify(t);
    Media().PauseMediaPlayer();
    StopPlaying();
    AdjustScrollbars(t);
    UpdateTimestamp(t);
    Update227TimeStamp(t);
    Media().ChangeTimestamp(t);
    ScentPlaybackManager::Instance()->UpdateScentCreatorTools(t);
}

void TimelineSlider::AdjustTimeSliderWithNotification(float t) {
    if (slider) slider->SetValue(t);
}

// Changes the button's look alone; pausing the player is up to the caller, as in AdjustTimeSlider.
void TimelineSlider::StopPlaying() {
    if (mediaPlaybackButton) mediaPlaybackButton->ShowPlayUI();
}

void TimelineSlider::AdjustScrollbars(float t) {
    const float maximum = slider ? slider->maxValue : 0;
    // The playhead as a share of the slider's range: 3 s of 12 gives 0.25. A maximum of 0, as
    // before Initialize or for a clip under one second, gives 0 and avoids the division.
    const float n = maximum > 0 ? t / maximum : 0;
    if (mediaThumbnailScrollbar) mediaThumbnailScrollbar->SetValue(n);
    if (scentScrollbar) scentScrollbar->SetValue(n);
    if (timelineDotGenerator) timelineDotGenerator->ChangeScroll(n);
}

void TimelineSlider::UpdateTimestamp(float t) {
    if (timeStampField) timeStampField->text = JiffyReadout(t);
    // The scent data takes the time along with the read-out, so it follows the playhead in
    // playback as well as in a seek.
    if (tempScentData) tempScentData->Timestamp = t;
}

void TimelineSlider::Update227TimeStamp(float t) {
    if (timeStampField227) timeStampField227->text = MinutesSecondsReadout(t);
}

void TimelineSlider::Update() {
    MediaPlaybackManager& media = Media();
    if (!media.isMediaPlaying()) return;
    const float t = media.GetTimeStamp();
    Update227TimeStamp(t);
    UpdateTimestamp(t);
    if (slider) slider->SetValueWithoutNotify(t);
    AdjustScrollbars(t);
    if (ScentTimeline* timeline = ScentPlaybackManager::Instance()->scentTimeline)
        if (ScentBlock* block = timeline->GetCurrentScentBlock(t); block && block != lastScentBlock.Get()) {
            // The creator tools are refreshed on entering a different block, not on every frame
            // spent inside one. A gap between blocks leaves lastScentBlock as it was.
            lastScentBlock = block;
            ScentPlaybackManager::Instance()->UpdateScentCreatorTools(t, block);
        }
}

// --- MediaPlaybackButton ---

void MediaPlaybackButton::Start() {
    if (!button) button = gameObject().GetComponent<ui::Button>();
    ShowPlayUI();
    if (button)
        button->onClick.Add(*this, [this] {
            MediaPlaybackManager& media = Media();
            media.TogglePlayback();
            // The icon follows the player's state after the toggle and not the icon shown before,
            // so it stays right if playback did not start.
            if (media.isMediaPlaying()) {
                ShowPauseUI();
            } else {
                ShowPlayUI();
            }
        });
}

void MediaPlaybackButton::ShowPauseUI() {
    showsPause_ = true;
    if (buttonImage) buttonImage->sprite = pauseIcon;
}

void MediaPlaybackButton::ShowPlayUI() {
    showsPause_ = false;
    if (buttonImage) buttonImage->sprite = playIcon;
}

// --- Zoom ---

void TimelineScalingSlider::Start() {
    if (!slider) slider = gameObject().GetComponent<ui::Slider>();
    if (!slider) return;
    // Full zoom is the slider's maximum. It is set before the listener is added, so opening the
    // editor does not rescale or seek.
    slider->SetValueWithoutNotify(slider->maxValue);
    slider->onValueChanged.Add(*this, [this](float value) { ScaleTimeline(value); });
    if (ScentTimeline* timeline = ScentPlaybackManager::Instance()->scentTimeline) contentRoot = timeline->contentRoot;
    // Starts from the root's own scale, since ScaleTimeline replaces x alone and must keep y and
    // z.
    if (contentRoot) timelineScale = contentRoot->localScale;
}

void TimelineScalingSlider::ScaleTimeline(float value) {
    // A missing slider or a maximum of 0 divides by 1. Otherwise a value of 2 out of 4 gives a
    // horizontal scale of 0.5.
    const float maximum = slider && slider->maxValue != 0 ? slider->maxValue : 1;
    engine::Debug::Log("SLIDER NORMALIZED VALUE + " + engine::text::ToInvariantString(value / maximum));
    timelineScale.x = value / maximum;
    engine::Debug::Log("TIMELINE SCALE + " + engine::text::ToInvariantString(timelineScale.x));
    if (contentRoot) contentRoot->localScale = timelineScale;
    ChangeScentBlockTextSize();
    // Seeking to the stored time realigns the strips after the change of scale; as a seek it also
    // pauses a playing clip.
    if (MediaPlaybackManager::Instance()->timelineSlider && tempScentData)
        MediaPlaybackManager::Instance()->timelineSlider->AdjustTimeSlider(tempScentData->Timestamp);
}

void TimelineScalingSlider::ChangeScentBlockTextSize() {
    if (ScentTimeline* timeline = ScentPlaybackManager::Instance()->scentTimeline)
        for (ScentBlock* block : timeline->GetScentBlocks()) block->ChangeTimelineScale(timelineScale.x);
}

// --- Second marks ---

std::vector<DotLook> SecondMarks(int seconds, int blanks) {
    seconds = std::max(0, seconds);
    // At least one blank, as the loop takes i modulo blanks.
    blanks = std::max(1, blanks);
    std::vector<DotLook> marks(static_cast<size_t>(seconds + 2 * blanks));
    for (int i = 0; i < static_cast<int>(marks.size()); ++i) {
        DotLook& mark = marks[static_cast<size_t>(i)];
        mark.picture = i >= blanks && i <= seconds + blanks - 1;
        // With 20 seconds and 7 blanks there are 34 marks: 0 to 6 and 27 to 33 stay empty, 7 is
        // labelled 0, 14 is labelled 8 and 21 is labelled 15.
        if (i % blanks == 0 && i >= blanks && i < seconds + blanks) {
            mark.picture = false;
            mark.label = i == blanks ? 0 : i - blanks + 1;
        }
        // The last mark of the clip carries its length, here mark 26 with 20. It is set after the
        // regular label so that it wins where both fall on one mark: a clip of one second shows 1,
        // not 0.
        if (i + 1 == seconds + blanks) {
            mark.picture = false;
            mark.label = seconds;
        }
    }
    return marks;
}

// Hides the label too, so ShowTimestamp has to be called after this for a labelled mark.
void TimelineDot::DisplayImage(bool show) {
    if (timeStampText) timeStampText->gameObject().SetActive(false);
    if (dotImage) dotImage->gameObject().SetActive(show);
}

void TimelineDot::ShowTimestamp(int seconds) {
    if (!timeStampText) return;
    timeStampText->gameObject().SetActive(true);
    timeStampText->text = std::to_string(seconds) + "s";
}

void TimelineDotGenerator::Initialize() {
    // Old dots go first, so a second call for another clip does not mix two strips.
    DestroyDots();
    mediaClipDurationInSeconds = static_cast<int>(std::floor(Media().GetMediaClipDuration()));
    totalNumberOfDots = mediaClipDurationInSeconds + 2 * blankNumberOfDots;
    CreateDots();
    ChangeScroll(0);
}

float SecondMarkSpacing(float viewWidth, int blanks) {
    if (viewWidth <= 0 || blanks <= 0) return TimelineDotGenerator::kDotSpacing;
    // A view 1400 wide with 7 blanks gives 100, so the 7 blanks of one end cover 700.
    return viewWidth / (2.0f * static_cast<float>(blanks));
}

void TimelineDotGenerator::CreateDots() {
    if (!dotTemplate || !contentParent) return;
    const auto marks = SecondMarks(mediaClipDurationInSeconds, blankNumberOfDots);
    float viewWidth = 0;
    if (dotScrollRect) {
        const ui::RectTransform* view = dotScrollRect->viewport ? dotScrollRect->viewport.Get()
                                                                : dotScrollRect->gameObject().GetComponent<ui::RectTransform>();
        if (view) viewWidth = view->rect().width;
    }
    const float spacing = SecondMarkSpacing(viewWidth, blankNumberOfDots);
    // At spacing 100, 34 marks make 3400; less the 1400 of the view, 2000 is left to scroll, which
    // is 20 seconds of 100 each. A scroll position of 0.25 therefore moves the strip by 5 marks.
    if (contentWidthTransform) contentWidthTransform->sizeDelta.x = spacing * static_cast<float>(marks.size());
    for (size_t i = 0; i < marks.size(); ++i) {
        engine::GameObject* made = engine::Instantiate(&dotTemplate->gameObject(), &contentParent->transform());
        // The template may be inactive in the scene, and a clone takes over that state.
        made->SetActive(true);
        auto* dot = made->GetComponent<TimelineDot>();
        if (auto* rect = made->GetComponent<ui::RectTransform>()) rect->anchoredPosition = {spacing * static_cast<float>(i), 0};
        if (!dot) continue;
        dot->DisplayImage(marks[i].picture);
        if (marks[i].label) dot->ShowTimestamp(*marks[i].label);
    }
}

void TimelineDotGenerator::DestroyDots() {
    if (!contentParent) return;
    // Inactive dots are included, and the template is spared because CreateDots clones it again.
    // Immediate destruction removes the old dots before new ones are made.
    for (TimelineDot* dot : contentParent->gameObject().GetComponentsInChildren<TimelineDot>(true))
        if (dot != dotTemplate.Get()) engine::DestroyImmediate(&dot->gameObject());
}

void TimelineDotGenerator::ChangeScroll(float x) {
    if (dotScrollRect) dotScrollRect->SetHorizontalNormalizedPosition(x);
}

}  // namespace virel::admin
