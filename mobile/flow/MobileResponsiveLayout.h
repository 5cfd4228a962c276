#pragma once
// The layout passes over the designed Home and Scent Lab screens: the top safe area (content below
// the status bar, a coloured fill behind it), the responsive fit of the page roots and the Home
// phone-width pass. Each change-driven pass remembers the screen and safe area it last applied and
// runs again only when they change or it is forced.
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"

namespace virel::ui {
class ContentSizeFitter;
class HorizontalLayoutGroup;
class RectTransform;
class VerticalLayoutGroup;
}  // namespace virel::ui

namespace virel::mobile {

class MainMobileFlowController;

class MobileResponsiveLayout {
public:
    static constexpr engine::Vector2 DefaultMobilePageSize{375, 786};

    explicit MobileResponsiveLayout(MainMobileFlowController& flow) : flow_(flow) {}

    // Binds the layout nodes under Home and Scent Lab by name; what a present root lacks is logged.
    void Bind();
    // The designed top padding and offsets the top safe-area pass starts from.
    void CaptureTopSafeAreaBaseLayout();

    void ApplyTopSafeAreaIfNeeded(bool force);
    void ApplyHomeTopSafeArea(float topInsetPixels);
    void ApplyScentLabTopSafeArea(float topInsetPixels);

    void NormalizeMobileLayout();
    void ApplyResponsiveLayoutIfNeeded(bool force);
    void ApplyHomeLayoutIfNeeded(bool force);
    void ApplyHomeScreenPhoneWidthAdjustments(engine::Rect safeArea);
    void FixRectInversionsInHomeScreen();
    void ApplyTopNavigationContentFit();
    void ApplyHomeContentInsets(engine::Rect safeArea);
    float ResolveHomeContentLaneWidth(engine::Rect safeArea, float inset) const;

    // The screen's safe area in pixels, or the whole screen when fitting to it is off or it is empty.
    engine::Rect ResolveTargetSafeArea() const;
    engine::Vector2 ResolveMobilePageSize() const;
    engine::Vector2 mobilePageSize() const { return mobilePageSize_; }

    static bool RectApproximatelyEqual(engine::Rect a, engine::Rect b);
    static void ApplyRootFit(ui::RectTransform* rect, engine::Vector2 designSize, engine::Rect safeArea);
    static void ApplyRectFullWidthToSafeArea(ui::RectTransform* rect, engine::Rect safeArea);
    static void ApplyRectWidth(ui::RectTransform* rect, float width);
    static void ApplyRectWidthToParent(ui::RectTransform* rect, float inset);
    static float GetHorizontalLayoutPadding(ui::RectTransform* rect);

    ui::RectTransform* topNavigationRect() const { return scene_.topNavigationRect.Get(); }
    ui::RectTransform* topNavigationContentRect() const { return scene_.topNavigationContentRect.Get(); }
    ui::RectTransform* scentLabTopNavigationContentRect() const { return scene_.scentLabTopNavigationContentRect.Get(); }
    ui::RectTransform* homeScrollRect() const { return scene_.homeScrollRect.Get(); }
    ui::RectTransform* scentLabScrollRect() const { return scene_.scentLabScrollRect.Get(); }
    ui::RectTransform* homeCardsSectionRect() const { return scene_.homeCardsSectionRect.Get(); }
    ui::RectTransform* scentIntensityCardRect() const { return scene_.scentIntensityCardRect.Get(); }
    ui::RectTransform* topScentsCardRect() const { return scene_.topScentsCardRect.Get(); }
    ui::VerticalLayoutGroup* homeContainerLayout() const { return scene_.homeContainerLayout.Get(); }
    ui::RectTransform* homeTopSafeAreaFillRect() const { return scene_.homeTopSafeAreaFillRect.Get(); }

private:
    // The layout nodes, bound by name; the two fills are made by the top safe-area pass.
    struct Scene {
        engine::Ref<ui::RectTransform> scentLabContentRootRect, topNavigationRect, scentLabTopNavigationRect,
            topNavigationContentRect, scentLabTopNavigationContentRect, scentLabTopNavigationLeftButtonRect,
            homeScrollRect, scentLabScrollRect, heroSectionRect, homeCardsSectionRect, scentIntensityCardRect,
            scentIntensityContentRect, cassetteStatusGreenRect, cassetteStatusYellowRect, cassetteStatusRedRect,
            topScentsCardRect;
        engine::Ref<ui::VerticalLayoutGroup> homeContainerLayout;
        engine::Ref<ui::HorizontalLayoutGroup> topNavigationHostLayout, topNavigationContentLayout;
        engine::Ref<ui::ContentSizeFitter> topNavigationHostFitter;
        engine::Ref<ui::RectTransform> homeTopSafeAreaFillRect, scentLabTopSafeAreaFillRect;
    };

    MainMobileFlowController& flow_;
    Scene scene_;
    engine::Vector2 mobilePageSize_ = DefaultMobilePageSize;
    // What the responsive or phone-width pass last applied.
    engine::Rect lastSafeArea_{-1, -1, -1, -1};
    int lastScreenWidth_ = -1, lastScreenHeight_ = -1;
    // What the top safe-area pass last applied, and the designed layout it starts from.
    engine::Rect lastTopInsetSafeArea_{-1, -1, -1, -1};
    int lastTopInsetScreenWidth_ = -1, lastTopInsetScreenHeight_ = -1;
    int baseHomeContainerTopPadding_ = 0;
    engine::Vector2 homeScrollBaseOffsetMin_, homeScrollBaseOffsetMax_, scentLabScrollBaseOffsetMin_,
        scentLabScrollBaseOffsetMax_;
    engine::Vector2 scentLabContentBaseOffsetMin_, scentLabContentBaseOffsetMax_;
};

}  // namespace virel::mobile
