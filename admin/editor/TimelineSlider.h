#pragma once
// The scene editor's playhead (a slider over the clip with two time read-outs), its play button
// and the strip of second marks under the media.
#include <optional>
#include <string>
#include <vector>

#include "admin/editor/ScentData.h"
#include "admin/editor/ScentTimeline.h"
#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class TimelineDotGenerator;
class MediaPlaybackButton;

// First read-out: whole seconds and the elapsed part of the second in 1/120 s, "ss:ff"
// (3.75 reads "03:90").
std::string JiffyReadout(float t);
// Second read-out: the whole second (halves to even) as "mm:ss".
std::string MinutesSecondsReadout(float t);

class TimelineSlider final : public engine::Component {
    VIREL_COMPONENT("Kyt.TimelineSlider")
public:
    static constexpr int DOUBLE_JIFFY = 120;

    engine::Ref<ui::Slider> slider;
    engine::Ref<TimelineDotGenerator> timelineDotGenerator;
    engine::Ref<MediaPlaybackButton> mediaPlaybackButton;
    // The thumbnail strip's and the scent strip's; they move their strips with the playhead.
    engine::Ref<ui::Scrollbar> mediaThumbnailScrollbar, scentScrollbar;
    engine::Ref<ui::Label> timeStampField, timeStampField227;
    std::shared_ptr<ScentData> tempScentData;
    engine::Ref<ScentBlock> lastScentBlock;

    void Initialize();
    void AdjustTimeSlider(float t);
    void AdjustTimeSliderWithNotification(float t);
    void StopPlaying();
    void AdjustScrollbars(float t);
    void UpdateTimestamp(float t);
    void Update227TimeStamp(float t);

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;

private:
    engine::ListenerId seekListener_ = 0;
};

class MediaPlaybackButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.MediaPlaybackButton")
public:
    std::shared_ptr<ui::Sprite> playIcon, pauseIcon;
    engine::Ref<ui::Image> buttonImage;
    engine::Ref<ui::Button> button;
    void ShowPauseUI();
    void ShowPlayUI();
    bool ShowsPause() const { return showsPause_; }

protected:
    void Start() override;

private:
    bool showsPause_ = false;
};

// The zoom slider: scales the scent strip horizontally by value / maximum and re-seeks the playhead.
class TimelineScalingSlider final : public engine::Component {
    VIREL_COMPONENT("Kyt.TimelineScalingSlider")
public:
    std::shared_ptr<ScentData> tempScentData;
    engine::Ref<ui::Slider> slider;
    engine::Vector3 timelineScale{1, 1, 1};
    engine::Transform* contentRoot = nullptr;
    void ScaleTimeline(float value);
    void ChangeScentBlockTextSize();

protected:
    void Start() override;
};

class TimelineDot final : public engine::Component {
    VIREL_COMPONENT("Kyt.TimelineDot")
    VIREL_CLONEABLE(TimelineDot)
public:
    engine::Ref<ui::Image> dotImage;
    engine::Ref<ui::Label> timeStampText;
    void DisplayImage(bool show);
    void ShowTimestamp(int seconds);
};

// What mark i of a clip of S seconds padded with B blank marks at each end shows: a picture
// (true), a label (its seconds), or nothing.
struct DotLook {
    bool picture = false;
    std::optional<int> label;
};
std::vector<DotLook> SecondMarks(int seconds, int blanks);
// The marks' spacing in a view of that width: the blank marks of one end fill half the view, so
// the mark of the playhead's second stays at the view's centre at every scroll position (at the
// clip's start "0s" sits mid-view, not past the right edge).
float SecondMarkSpacing(float viewWidth, int blanks);

class TimelineDotGenerator final : public engine::Component {
    VIREL_COMPONENT("Kyt.TimelineDotGenerator")
public:
    // Where the view's width is not known yet.
    static constexpr float kDotSpacing = 157;
    engine::Ref<ui::ScrollRect> dotScrollRect;
    engine::Ref<ui::RectTransform> contentParent, contentWidthTransform;
    engine::Ref<TimelineDot> dotTemplate;
    int mediaClipDurationInSeconds = 0;
    int totalNumberOfDots = 0;
    int blankNumberOfDots = 7;

    void Initialize();
    void CreateDots();
    void DestroyDots();
    void ChangeScroll(float x);
};

}  // namespace virel::admin
