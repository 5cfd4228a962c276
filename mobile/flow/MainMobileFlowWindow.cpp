// Around the pages: enlarged touch targets, and the controller's side of the window chrome
// (MobileWindowChrome) and the layout passes (MobileResponsiveLayout).
#include <algorithm>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::mobile {

// ---- layout passes (MobileResponsiveLayout) ----

void MainMobileFlowController::ApplyHomeScreenPhoneWidthAdjustments(engine::Rect safeArea) {
    responsiveLayout_.ApplyHomeScreenPhoneWidthAdjustments(safeArea);
}

float MainMobileFlowController::ResolveHomeContentLaneWidth(engine::Rect safeArea, float inset) const {
    return responsiveLayout_.ResolveHomeContentLaneWidth(safeArea, inset);
}

// This and the four helpers below go to functions of the layout class itself and do not touch
// responsiveLayout_, unlike the two above.
bool MainMobileFlowController::RectApproximatelyEqual(engine::Rect a, engine::Rect b) {
    return MobileResponsiveLayout::RectApproximatelyEqual(a, b);
}

void MainMobileFlowController::ApplyRootFit(ui::RectTransform* rect, Vector2 designSize, engine::Rect safeArea) {
    MobileResponsiveLayout::ApplyRootFit(rect, designSize, safeArea);
}

void MainMobileFlowController::ApplyRectFullWidthToSafeArea(ui::RectTransform* rect, engine::Rect safeArea) {
    MobileResponsiveLayout::ApplyRectFullWidthToSafeArea(rect, safeArea);
}

void MainMobileFlowController::ApplyRectWidthToParent(ui::RectTransform* rect, float inset) {
    MobileResponsiveLayout::ApplyRectWidthToParent(rect, inset);
}

float MainMobileFlowController::GetHorizontalLayoutPadding(ui::RectTransform* rect) {
    return MobileResponsiveLayout::GetHorizontalLayoutPadding(rect);
}

// Home's designed bottom padding is captured with the top safe area's base layout.

void MainMobileFlowController::CaptureTopSafeAreaBaseLayout() {
    // When there is no scroll content root, or it has no vertical group, the stored bottom padding
    // keeps its earlier value.
    responsiveLayout_.CaptureTopSafeAreaBaseLayout();
    if (homeScrollContentRootRect)
        if (auto* group = homeScrollContentRootRect->gameObject().GetComponent<ui::VerticalLayoutGroup>())
            baseHomeContentBottomPadding_ = group->padding.bottom;
}

// ---- window, canvas and camera (MobileWindowChrome) ----

void MainMobileFlowController::EnsureGlobalLoadingBlocker(Transform* root) {
    MobileWindowChrome::EnsureGlobalLoadingBlocker(root, TypographySettings());
}

void MainMobileFlowController::ConfigureGlobalLoadingBlocker(GameObject* blocker, Transform* root, bool defaults) {
    MobileWindowChrome::ConfigureGlobalLoadingBlocker(blocker, root, defaults, TypographySettings());
}

// Gathers the controller's tuning fields as they stand at the call, so a later change to a field
// needs a fresh call to take effect. Designated initializers have to follow the member order of
// MobileWindowSettings; a new field goes in at its declared place.
MobileWindowSettings MainMobileFlowController::WindowSettings() const {
    return {.useFullscreen = useFullscreenOnMobile,
            .targetFrameRate = mobileTargetFrameRate,
            .styleStatusBar = styleAndroidStatusBar,
            .statusBarColor = androidStatusBarColor,
            .useDarkStatusBarIcons = androidUseDarkStatusBarIcons,
            .drawStatusBarBackgroundForEdgeToEdge = androidDrawStatusBarBackgroundForEdgeToEdge,
            .styleNavigationBar = styleAndroidNavigationBar,
            .navigationBarColor = androidNavigationBarColor,
            .useDarkNavigationBarIcons = androidUseDarkNavigationBarIcons,
            .overrideCanvasScaler = overrideCanvasScalerAtRuntime,
            .referenceResolution = referenceResolution,
            .screenMatchMode = screenMatchMode,
            .matchWidthOrHeight = matchWidthOrHeight,
            .cameraBackgroundColor = cameraBackgroundColor};
}

// ---- touch targets ----

ui::Graphic* MainMobileFlowController::EnsureButtonHitGraphic(ui::Button* button) {
    if (!button) return nullptr;
    ui::Graphic* hit = button->targetGraphic.Get();
    // A target graphic on a child does not count, since its rectangle may differ from the
    // button's. The button then gets a graphic on its own object, and targetGraphic is moved to
    // it.
    if (!hit || &hit->gameObject() != &button->gameObject()) {
        auto* image = button->gameObject().GetComponent<ui::Image>();
        if (!image) image = button->gameObject().AddComponent<ui::Image>();
        // This also applies to an Image that was already on the object: it loses its sprite and
        // becomes nearly transparent. A button whose own Image is meant to be seen must therefore
        // already have it as its target graphic.
        image->sprite = nullptr;
        image->type = ui::Image::Type::Simple;
        // The alpha is practically invisible but not zero, so the graphic is still drawn.
        image->color = Color(1, 1, 1, 0.001f);
        button->targetGraphic = image;
        hit = image;
    }
    hit->raycastTarget = true;
    // The cast gives null when the target graphic is not an Image.
    TrySetAlphaHitThresholdZero(dynamic_cast<ui::Image*>(hit));
    return hit;
}

// Grows the area that takes touches without changing what is drawn. Raycast padding shrinks the
// area when positive, so the sign is flipped: a padding of 12 becomes -12 on each side, and a
// button 44 wide takes touches over 68. A negative padding counts as 0.
void MainMobileFlowController::ApplyButtonTouchTargetPadding(ui::Button* button, float padding) {
    auto* hit = EnsureButtonHitGraphic(button);
    if (!hit) return;
    float p = -std::max(0.0f, padding);
    hit->raycastPadding = {p, p, p, p};
}

// Sizes the rectangle whatever its anchors are, with at least 1 on each axis so that it can't
// collapse or turn inside out.
void MainMobileFlowController::SetButtonVisualSize(ui::Button* button, Vector2 size) {
    if (!button) return;
    auto* rect = ui::RectTransform::Of(button->gameObject());
    if (!rect) return;
    rect->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Horizontal, std::max(1.0f, size.x));
    rect->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Vertical, std::max(1.0f, size.y));
}

// Finds the icon by part of its object name below the button. When nothing matches the button
// keeps its icon as it was, without a log line.
void MainMobileFlowController::SetButtonIconVisualSize(ui::Button* button, std::string_view fragment, Vector2 size) {
    if (!button) return;
    Transform* node = MobileSceneLookup::FindDeepContains(&button->transform(), fragment);
    auto* rect = node ? ui::RectTransform::Of(node->gameObject()) : nullptr;
    if (!rect) return;
    // The anchors meet in the parent's centre, which makes sizeDelta the actual size and the zero
    // position the middle of the parent. With stretched anchors the same sizeDelta would be added
    // to the parent's size.
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {};
    rect->sizeDelta = {std::max(1.0f, size.x), std::max(1.0f, size.y)};
    auto* element = node->gameObject().GetComponent<ui::LayoutElement>();
    if (!element) element = node->gameObject().AddComponent<ui::LayoutElement>();
    // The layout element repeats the size as both minimum and preferred, so a layout group that
    // controls the icon works towards the same size. It reads sizeDelta back to pick up the lower
    // limit of 1.
    element->minWidthValue = element->preferredWidthValue = rect->sizeDelta.x;
    element->minHeightValue = element->preferredHeightValue = rect->sizeDelta.y;
}

void MainMobileFlowController::ApplyDeviceSelectorTouchTargetPadding() {
    ApplyButtonTouchTargetPadding(deviceSelectorBtn.Get(), deviceSelectorHitPadding);
}

// Each close button gets its visual size, then its touch growth, then its icon size.
void MainMobileFlowController::ApplyCloseTouchTargetPadding() {
    // Built anew on each call so that the button pointers are current; a button that does not
    // exist at the moment is skipped in the loop.
    const struct {
        ui::Button* button;
        Vector2 size;
        float padding;
        std::string_view icon;
        Vector2 iconSize;
    } closes[] = {
        {assemblyGuideCloseBtn(), AssemblyGuideCloseButtonVisualSize, mobileBackHitPadding, "Icon close",
         AssemblyGuideCloseIconVisualSize},
        {cassetteExitBtn.Get(), CassetteExitButtonVisualSize, cassetteExitHitPadding, "Icon Exit X",
         CassetteExitIconVisualSize},
    };
    for (const auto& close : closes) {
        if (!close.button) continue;
        SetButtonVisualSize(close.button, close.size);
        ApplyButtonTouchTargetPadding(close.button, close.padding);
        SetButtonIconVisualSize(close.button, close.icon, close.iconSize);
    }
}

// A page without its back button passes null, which ApplyButtonTouchTargetPadding ignores.
void MainMobileFlowController::ApplyBackTouchTargetPadding() {
    ApplyButtonTouchTargetPadding(deviceScan_.scanningBackBtn(), mobileBackHitPadding);
    ApplyButtonTouchTargetPadding(deviceScan_.pairingBackBtn(), mobileBackHitPadding);
}

void MainMobileFlowController::ApplyBottomNavigationTouchTargetPadding() {
    // Home and Scent Lab each have their own copy of the four navigation buttons. A new button has
    // to be added for both, or the touch area changes between the pages.
    for (auto* b : {homeHomeBtn.Get(), homeScentLabBtn.Get(), homeBrowseBtn.Get(), homeAppPreferencesBtn.Get(),
                    scentLabHomeBtn.Get(), scentLabScentLabBtn.Get(), scentLabBrowseBtn.Get(),
                    scentLabAppPreferencesBtn.Get()})
        ApplyButtonTouchTargetPadding(b, std::max(0.0f, bottomNavigationHitPadding));
}

}  // namespace virel::mobile
