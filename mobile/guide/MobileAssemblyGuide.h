#pragma once
// The assembly guide page: fifteen slides of stand and device set-up moved by horizontal swipes, a
// looping muted clip over each slide's picture, a pager per section, and the picture and clip
// caches (the calibration videos share the clip cache). The phone flow owns one and routes the
// page's enter and leave to it; the page's close buttons stay the flow's.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Values.h"

namespace virel::media {
class VideoClip;
}
namespace virel::ui {
class Button;
class Image;
class RectTransform;
class RichTextLabel;
class RoundedImage;
class Sprite;
}  // namespace virel::ui
namespace virel::views {
class AssemblyGuideVideoPlayer;
class MobileSwipeGestureController;
class SwipeEvent;
}  // namespace virel::views

namespace virel::mobile {

class MainMobileFlowController;

class MobileAssemblyGuide {
public:
    using Vector2 = engine::Vector2;
    enum class BodyLayout { StandardText = 0, OrderedList = 1, RecommendationList = 2 };
    struct Slide {
        std::string title, subtitle, imageResource, body;
        float bodyHeight = 0;
        int dotIndex = 0, dotCount = 1;  // the page's place in its section and the section's pages
        bool showSwipeTip = false, mediaVisible = true;
        Vector2 imageSize, imageOffset;
        BodyLayout bodyLayout = BodyLayout::StandardText;
        std::string videoResource;  // the picture's name when none is given
    };
    using VideoCache = std::map<std::string, std::shared_ptr<const media::VideoClip>, std::less<>>;

    static constexpr std::string_view PageName = "Mobile Screen Assembly Guide";
    static constexpr float AssemblyGuideSwipeThresholdPixels = 60;
    static constexpr std::string_view AssemblyGuideIntroItems[] = {"Virel", "Cassette"};
    static constexpr std::string_view AssemblyGuideRecommendationItems[] = {
        "When adjusting the stand, loosen only one knob at a time to make final adjustments.",
        "Included wire management clips snap on to stand arms and go over USB C cable.",
        "We recommend sliding the Stand’s legs under your keyboard so that your Virel is in your direct line of smell."};
    static const std::vector<Slide>& AssemblyGuideSlides();
    static Vector2 CalculateAssemblyGuideCoverSize(Vector2 frame, float mediaWidth, float mediaHeight);
    // The largest size of the medium's aspect inside the frame.
    static Vector2 CalculateAssemblyGuideFitSize(Vector2 frame, float mediaWidth, float mediaHeight);

    explicit MobileAssemblyGuide(MainMobileFlowController& flow) : flow_(flow) {}
    MobileAssemblyGuide(const MobileAssemblyGuide&) = delete;
    MobileAssemblyGuide& operator=(const MobileAssemblyGuide&) = delete;

    // Builds the page under parent and binds to it; the page root, or none without a parent.
    engine::GameObject* CreateAssemblyGuidePage(ui::RectTransform* parent);
    // Binds the page's objects by name, once per page; what the page lacks is logged.
    void Bind(engine::GameObject* page);
    // The page was opened from Welcome: it starts at the first slide.
    void ResetToFirstSlide() { assemblyGuideSlideIndex_ = 0; }
    void RefreshAssemblyGuideSlide();
    void MoveAssemblyGuideSlide(int direction);
    void HandleAssemblyGuideSwipeDetected(const views::SwipeEvent& swipe);
    std::vector<std::string> BuildAssemblyGuideVideoPreloadOrder(int center) const;
    void StartAssemblyGuideVideoPreload();
    void StopAssemblyGuideVideoPreload();
    std::shared_ptr<ui::Sprite> ResolveAssemblyGuideSprite(std::string_view name);
    // A missing clip is cached as none, so it is looked up and reported once.
    std::shared_ptr<const media::VideoClip> ResolveAssemblyGuideVideoClip(std::string_view name);
    // Leaving the page: the preload stops, the player and the caches let go of their media.
    void ReleaseAssemblyGuideActiveVideoResources();
    // The released onboarding pages took this one with them: drop every reference into it.
    void ReleasePage();

    int assemblyGuideSlideIndex() const { return assemblyGuideSlideIndex_; }
    bool assemblyGuidePreloadRunning() const { return static_cast<bool>(assemblyGuideVideoPreloadRoutine_); }
    const VideoCache& assemblyGuideVideoCache() const { return assemblyGuideVideoCache_; }
    ui::Button* assemblyGuideCloseBtn() const { return scene_.closeBtn.Get(); }
    ui::Button* assemblyGuideContinueBtn() const { return scene_.continueBtn.Get(); }
    views::MobileSwipeGestureController* assemblyGuideSwipeController() const { return scene_.swipeController.Get(); }
    ui::Image* assemblyGuideMediaImage() const { return scene_.mediaImage.Get(); }
    ui::RectTransform* assemblyGuideMediaCardRect() const { return scene_.mediaCardRect.Get(); }
    ui::RectTransform* assemblyGuideSwipeTipRect() const { return scene_.swipeTipRect.Get(); }
    ui::RectTransform* assemblyGuideRecommendationsBodyRoot() const { return scene_.recommendationsBodyRoot.Get(); }
    const std::vector<engine::Ref<ui::RoundedImage>>& assemblyGuideDotImages() const { return scene_.dotImages; }

    // One dot for each page of the section; a section of one page has no pager.
    void RefreshAssemblyGuideDots(int activeIndex, int count);
    void RefreshAssemblyGuideVideo(const std::shared_ptr<const media::VideoClip>& clip, bool shouldPlay);
    // Clips load one per frame; the shown slide's own clip is already in the cache.
    engine::Routine PreloadAssemblyGuideVideoClips(int center);

private:
    // The page's objects, bound by name.
    struct Scene {
        engine::Ref<engine::GameObject> page;
        engine::Ref<views::MobileSwipeGestureController> swipeController;
        engine::Ref<views::AssemblyGuideVideoPlayer> videoPlayer;
        engine::Ref<ui::Button> closeBtn, continueBtn;
        engine::Ref<ui::RichTextLabel> titleText, subtitleText, bodyText;
        engine::Ref<ui::RectTransform> headerRect, mediaCardRect, mediaImageRect, swipeTipRect, orderedBodyRoot,
            recommendationsBodyRoot;
        engine::Ref<ui::Image> mediaImage;
        std::vector<engine::Ref<ui::RectTransform>> dotRects;
        std::vector<engine::Ref<ui::RoundedImage>> dotImages;
    };

    MainMobileFlowController& flow_;
    Scene scene_;
    engine::Subscription swipeSubscription_;
    int assemblyGuideSlideIndex_ = 0;
    std::map<std::string, std::shared_ptr<ui::Sprite>, std::less<>> assemblyGuideSpriteCache_;
    VideoCache assemblyGuideVideoCache_;
    engine::Coroutine assemblyGuideVideoPreloadRoutine_;
};

}  // namespace virel::mobile
