// Around the pages: the top safe area, the window's full-screen state, frame pacing and Android
// bars (kept by MobileWindowChrome), the canvas with the app-wide loading blocker, and enlarged
// touch targets.
#include <algorithm>
#include <cmath>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Log.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/overlay/AppLoadingBlocker.h"

namespace virel::mobile {
namespace {

float ResolveRectHeight(const ui::RectTransform* rect) {
    if (!rect) return 0;
    float h = rect->rect().height;
    return h > 0 ? h : std::fabs(rect->sizeDelta.y);
}

float PixelsToLocalUnitsY(ui::RectTransform* rect, float pixels) {
    if (!rect) return pixels;
    for (Transform* t = &rect->transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<ui::Canvas>())
            if (auto* root = canvas->rootCanvas()) return pixels / std::max(root->scaleFactor(), 0.0001f);
    return pixels / std::max(rect->transform().lossyScale().y, 0.0001f);
}

// The empty band above buttons centred in the bar.
float ResolveTopNavigationContentTopGapLocalUnits(ui::RectTransform* bar, ui::RectTransform* left,
                                                  ui::RectTransform* right) {
    float h = ResolveRectHeight(bar);
    if (h <= 0) return 0;
    float b = std::max(ResolveRectHeight(left), ResolveRectHeight(right));
    return std::max(0.0f, (h - (b > 0 ? b : std::min(h, 32.0f))) * 0.5f);
}

// How much of the inset the design does not already leave free.
float ResolveAdditionalTopGapLocalUnits(ui::RectTransform* reference, float topInsetPixels, float baseGap) {
    return std::max(0.0f, PixelsToLocalUnitsY(reference, topInsetPixels) - std::max(0.0f, baseGap));
}

Color ResolveTopSafeAreaFillColor(ui::RectTransform* bar) {
    if (bar)
        if (auto* image = bar->gameObject().GetComponent<ui::Image>()) return image->color;
    return MainMobileFlowController::TopSafeAreaFillFallbackColor;
}

ui::RectTransform* EnsureTopSafeAreaFill(ui::RectTransform* screenRoot, ui::RectTransform* contentRoot,
                                         ui::RectTransform* existing) {
    if (!screenRoot || !contentRoot) return nullptr;
    ui::RectTransform* fill = existing;
    if (!fill) fill = ui::RectTransform::Of(
                   MobileSceneLookup::FindDeepExact(&screenRoot->transform(), MainMobileFlowController::TopSafeAreaFillName)
                       ? MobileSceneLookup::FindDeepExact(&screenRoot->transform(), MainMobileFlowController::TopSafeAreaFillName)
                             ->gameObject()
                       : MobileUiKit::CreateUiRect(std::string(MainMobileFlowController::TopSafeAreaFillName), screenRoot)
                             ->gameObject());
    if (fill->transform().parent() != &screenRoot->transform()) fill->transform().SetParent(&screenRoot->transform());
    fill->transform().SetSiblingIndex(std::max(0, contentRoot->transform().GetSiblingIndex()));
    fill->gameObject().SetLayer(screenRoot->gameObject().layer());
    auto* image = fill->gameObject().GetComponent<ui::Image>();
    if (!image) image = fill->gameObject().AddComponent<ui::Image>();
    image->raycastTarget = false;
    auto* element = fill->gameObject().GetComponent<ui::LayoutElement>();
    if (!element) element = fill->gameObject().AddComponent<ui::LayoutElement>();
    element->ignore = true;
    return fill;
}

void ApplyTopSafeAreaFill(ui::RectTransform* screenRoot, ui::RectTransform* contentRoot, ui::RectTransform* bar,
                          Ref<ui::RectTransform>& field, float height) {
    if (!screenRoot || !contentRoot || !bar) return;
    auto* fill = EnsureTopSafeAreaFill(screenRoot, contentRoot, field.Get());
    field = fill;
    if (!fill) return;
    bool shown = height > 0.5f;
    if (fill->gameObject().activeSelf() != shown) fill->gameObject().SetActive(shown);
    if (!shown) return;
    fill->gameObject().GetComponent<ui::Image>()->color = ResolveTopSafeAreaFillColor(bar);
    fill->anchorMin = {0, 1};
    fill->anchorMax = {1, 1};
    fill->pivot = {0.5f, 1};
    fill->anchoredPosition = {};
    fill->SetOffsetMin({0, -height});
    fill->SetOffsetMax({0, 0});
    fill->transform().localScale = {1, 1, 1};
    fill->transform().localRotation = engine::Quaternion::identity;
}

void ApplyAdditionalTopGapToStretchRect(ui::RectTransform* rect, Vector2 baseMin, Vector2 baseMax, float gap) {
    if (!rect) return;
    rect->SetOffsetMin(baseMin);
    rect->SetOffsetMax({baseMax.x, -(std::max(0.0f, -baseMax.y) + std::max(0.0f, gap))});
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

}  // namespace

// ---- top safe area ----

void MainMobileFlowController::CaptureTopSafeAreaBaseLayout() {
    if (homeContainerLayout) baseHomeContainerTopPadding_ = homeContainerLayout->padding.top;
    if (homeScrollRect) {
        homeScrollBaseOffsetMin_ = homeScrollRect->offsetMin();
        homeScrollBaseOffsetMax_ = homeScrollRect->offsetMax();
    }
    if (scentLabScrollRect) {
        scentLabScrollBaseOffsetMin_ = scentLabScrollRect->offsetMin();
        scentLabScrollBaseOffsetMax_ = scentLabScrollRect->offsetMax();
    }
    if (homeScrollContentRootRect)
        if (auto* group = homeScrollContentRootRect->gameObject().GetComponent<ui::VerticalLayoutGroup>())
            baseHomeContentBottomPadding_ = group->padding.bottom;
    if (scentLabContentRootRect) {
        scentLabContentBaseOffsetMin_ = scentLabContentRootRect->offsetMin();
        scentLabContentBaseOffsetMax_ = scentLabContentRootRect->offsetMax();
    }
}

void MainMobileFlowController::ApplyTopSafeAreaIfNeeded(bool force) {
    engine::Rect safe = ResolveTargetSafeArea();
    int width = engine::Screen::Width(), height = engine::Screen::Height();
    if (!force && width == lastTopInsetScreenWidth_ && height == lastTopInsetScreenHeight_ &&
        RectApproximatelyEqual(safe, lastTopInsetSafeArea_))
        return;
    float topInset = std::max(0.0f, height - (safe.y + safe.height));
    ApplyHomeTopSafeArea(topInset);
    ApplyScentLabTopSafeArea(topInset);
    lastTopInsetSafeArea_ = safe;
    lastTopInsetScreenWidth_ = width;
    lastTopInsetScreenHeight_ = height;
    RefreshDeviceOverlayPresentation();
}

void MainMobileFlowController::ApplyHomeTopSafeArea(float topInsetPixels) {
    if (!homeContainerLayout || !homeContainerRect) return;
    float g = ResolveTopNavigationContentTopGapLocalUnits(topNavigationRect.Get(), topNavigationLeftButtonRect.Get(),
                                                          topNavigationRightButtonRect.Get());
    float extra = ResolveAdditionalTopGapLocalUnits(homeContainerRect.Get(), topInsetPixels, g + baseHomeContainerTopPadding_);
    int top = std::max(baseHomeContainerTopPadding_, baseHomeContainerTopPadding_ + RoundHalfEven(extra));
    if (homeContainerLayout->padding.top != top) {
        homeContainerLayout->padding.top = top;
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*homeContainerRect);
    }
    ApplyTopSafeAreaFill(homeRoot ? ui::RectTransform::Of(*homeRoot) : nullptr, homeContainerRect.Get(),
                         topNavigationRect.Get(), homeTopSafeAreaFillRect, extra);
    ApplyAdditionalTopGapToStretchRect(homeScrollRect.Get(), homeScrollBaseOffsetMin_, homeScrollBaseOffsetMax_, extra);
    // A Scent Lab scroll view that lies outside the Scent Lab content moves with Home's.
    if (scentLabScrollRect &&
        (!scentLabContentRootRect || !scentLabScrollRect->transform().IsChildOf(scentLabContentRootRect->transform())))
        ApplyAdditionalTopGapToStretchRect(scentLabScrollRect.Get(), scentLabScrollBaseOffsetMin_,
                                           scentLabScrollBaseOffsetMax_, extra);
    RefreshHomeScrollLayout();
}

void MainMobileFlowController::ApplyScentLabTopSafeArea(float topInsetPixels) {
    if (!scentLabContentRootRect) return;
    float g = ResolveTopNavigationContentTopGapLocalUnits(scentLabTopNavigationRect.Get(),
                                                          scentLabTopNavigationLeftButtonRect.Get(),
                                                          scentLabTopNavigationRightButtonRect.Get());
    auto* parent = scentLabContentRootRect->transform().parent()
                       ? ui::RectTransform::Of(scentLabContentRootRect->transform().parent()->gameObject())
                       : nullptr;
    float fill =
        ResolveAdditionalTopGapLocalUnits(parent, topInsetPixels, std::max(0.0f, -scentLabContentBaseOffsetMax_.y) + g);
    ApplyTopSafeAreaFill(scentLabRoot ? ui::RectTransform::Of(*scentLabRoot) : nullptr, scentLabContentRootRect.Get(),
                         scentLabTopNavigationRect.Get(), scentLabTopSafeAreaFillRect, fill);
    ApplyAdditionalTopGapToStretchRect(scentLabContentRootRect.Get(), scentLabContentBaseOffsetMin_,
                                       scentLabContentBaseOffsetMax_, fill);
}

// ---- window, frame pacing and Android bars (MobileWindowChrome) ----

MobileWindowSettings MainMobileFlowController::WindowSettings() const {
    return {.useFullscreen = useFullscreenOnMobile,
            .targetFrameRate = mobileTargetFrameRate,
            .styleStatusBar = styleAndroidStatusBar,
            .statusBarColor = androidStatusBarColor,
            .useDarkStatusBarIcons = androidUseDarkStatusBarIcons,
            .drawStatusBarBackgroundForEdgeToEdge = androidDrawStatusBarBackgroundForEdgeToEdge,
            .styleNavigationBar = styleAndroidNavigationBar,
            .navigationBarColor = androidNavigationBarColor,
            .useDarkNavigationBarIcons = androidUseDarkNavigationBarIcons};
}

void MainMobileFlowController::ApplyMobileFullscreenPreference() {
    windowChrome_.ApplyFullscreenPreference(WindowSettings());
}

void MainMobileFlowController::ApplyMobileFramePacing() { MobileWindowChrome::ApplyFramePacing(WindowSettings()); }

void MainMobileFlowController::ApplyAndroidSystemBarStyle() {
    windowChrome_.ApplyAndroidSystemBarStyle(WindowSettings(), this);
}

// ---- canvas and the app-wide loading blocker ----

void MainMobileFlowController::ConfigureCanvas() {
    Transform* root = MobileSceneLookup::FindFirstByPath(CanvasRootPaths());
    if (!root || !root->gameObject().GetComponent<ui::Canvas>()) return;
    canvasRoot = &root->gameObject();
    EnsureGlobalLoadingBlocker(root);
    auto* scaler = root->gameObject().GetComponent<ui::CanvasScaler>();
    if (!scaler) scaler = root->gameObject().AddComponent<ui::CanvasScaler>();
    canvasScaler = scaler;
    if (!overrideCanvasScalerAtRuntime) return;
    using Match = ui::CanvasScaler::ScreenMatchMode;
    scaler->uiScaleMode = ui::CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = referenceResolution;
    scaler->screenMatchMode = static_cast<Match>(std::clamp(screenMatchMode, 0, static_cast<int>(Match::Shrink)));
    scaler->matchWidthOrHeight = matchWidthOrHeight;
}

void MainMobileFlowController::ConfigureCameraBackground() {
    if (!sceneCamera) {
        engine::Camera* camera = engine::Camera::main();
        if (!camera)
            if (GameObject* named = GameObject::Find("Camera")) camera = named->GetComponent<engine::Camera>();
        sceneCamera = camera;
    }
    if (!sceneCamera) return;
    sceneCamera->clearFlags = engine::Camera::ClearFlags::SolidColor;
    sceneCamera->backgroundColor = cameraBackgroundColor;
}

void MainMobileFlowController::EnsureGlobalLoadingBlocker(Transform* root) {
    if (!root) return;
    if (auto* existing = engine::FindObjectOfType<session::AppLoadingBlocker>(true)) {
        ConfigureGlobalLoadingBlocker(&existing->gameObject(), root, false);
        return;
    }
    Transform* named = MobileSceneLookup::FindDeepExact(root, GlobalLoadingBlockerName);
    GameObject* blocker =
        named ? &named->gameObject()
              : &MobileUiKit::CreateUiRect(std::string(GlobalLoadingBlockerName), ui::RectTransform::Of(root->gameObject()))
                     ->gameObject();
    ConfigureGlobalLoadingBlocker(blocker, root, true);
}

void MainMobileFlowController::ConfigureGlobalLoadingBlocker(GameObject* blocker, Transform* root, bool defaults) {
    if (!blocker || !root) return;
    blocker->SetLayer(engine::UiLayer);
    if (blocker->transform().parent() != root) blocker->transform().SetParent(root);
    if (auto* rect = ui::RectTransform::Of(*blocker)) {
        MobileUiKit::StretchToFill(rect);
        rect->SetAnchoredPosition3D({});
        rect->transform().localRotation = engine::Quaternion::identity;
        rect->transform().localScale = {1, 1, 1};
    }
    auto* image = blocker->GetComponent<ui::Image>();
    if (!image) image = blocker->AddComponent<ui::Image>();
    if (defaults) image->color = Color(0.5f, 0.5f, 0.5f, 0.75f);
    image->raycastTarget = true;
    auto* group = blocker->GetComponent<ui::CanvasGroup>();
    if (!group) group = blocker->AddComponent<ui::CanvasGroup>();
    group->alpha = 1;
    group->blocksRaycasts = true;
    group->interactable = true;
    Transform* textNode = MobileSceneLookup::FindDeepExact(&blocker->transform(), GlobalLoadingBlockerTextName);
    ui::RichTextLabel* label = nullptr;
    if (!textNode) {
        label = MobileUiKit::CreateRuntimeText(TypographySettings(), std::string(GlobalLoadingBlockerTextName),
                                               ui::RectTransform::Of(*blocker), "", 32, ui::FontStyle::Normal,
                                               MobileTypographyWeight::Regular, Color::white);
    } else {
        label = textNode->gameObject().GetComponent<ui::RichTextLabel>();
        if (!label) label = textNode->gameObject().AddComponent<ui::RichTextLabel>();
    }
    if (auto* rect = ui::RectTransform::Of(label->gameObject())) {
        rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
        rect->sizeDelta = {340, 80};
        rect->anchoredPosition = {};
    }
    if (defaults) {
        if (label->text.empty()) label->text = "Loading Data";
        if (label->fontSize <= 0) label->fontSize = 32;
        label->alignment = ui::TextAlignment::Center;
        label->color = Color::white;
    }
    label->raycastTarget = false;
    label->gameObject().SetLayer(engine::UiLayer);
    if (!blocker->GetComponent<session::AppLoadingBlocker>()) {
        if (defaults) blocker->SetActive(false);
        blocker->AddComponent<session::AppLoadingBlocker>();
    }
    if (defaults) blocker->SetActive(false);
}

// ---- touch targets ----

ui::Graphic* MainMobileFlowController::EnsureButtonHitGraphic(ui::Button* button) {
    if (!button) return nullptr;
    ui::Graphic* hit = button->targetGraphic.Get();
    if (!hit || &hit->gameObject() != &button->gameObject()) {
        auto* image = button->gameObject().GetComponent<ui::Image>();
        if (!image) image = button->gameObject().AddComponent<ui::Image>();
        image->sprite = nullptr;
        image->type = ui::Image::Type::Simple;
        image->color = Color(1, 1, 1, 0.001f);
        button->targetGraphic = image;
        hit = image;
    }
    hit->raycastTarget = true;
    TrySetAlphaHitThresholdZero(dynamic_cast<ui::Image*>(hit));
    return hit;
}

void MainMobileFlowController::ApplyButtonTouchTargetPadding(ui::Button* button, float padding) {
    auto* hit = EnsureButtonHitGraphic(button);
    if (!hit) return;
    float p = -std::max(0.0f, padding);
    hit->raycastPadding = {p, p, p, p};
}

void MainMobileFlowController::SetButtonVisualSize(ui::Button* button, Vector2 size) {
    if (!button) return;
    auto* rect = ui::RectTransform::Of(button->gameObject());
    if (!rect) return;
    rect->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Horizontal, std::max(1.0f, size.x));
    rect->SetSizeWithCurrentAnchors(ui::RectTransform::Axis::Vertical, std::max(1.0f, size.y));
}

void MainMobileFlowController::SetButtonIconVisualSize(ui::Button* button, std::string_view fragment, Vector2 size) {
    if (!button) return;
    Transform* node = MobileSceneLookup::FindDeepContains(&button->transform(), fragment);
    auto* rect = node ? ui::RectTransform::Of(node->gameObject()) : nullptr;
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->anchoredPosition = {};
    rect->sizeDelta = {std::max(1.0f, size.x), std::max(1.0f, size.y)};
    auto* element = node->gameObject().GetComponent<ui::LayoutElement>();
    if (!element) element = node->gameObject().AddComponent<ui::LayoutElement>();
    element->minWidthValue = element->preferredWidthValue = rect->sizeDelta.x;
    element->minHeightValue = element->preferredHeightValue = rect->sizeDelta.y;
}

void MainMobileFlowController::ApplyDeviceSelectorTouchTargetPadding() {
    ApplyButtonTouchTargetPadding(deviceSelectorBtn.Get(), deviceSelectorHitPadding);
}

// Each close button gets its visual size, then its touch growth, then its icon size.
void MainMobileFlowController::ApplyCloseTouchTargetPadding() {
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

void MainMobileFlowController::ApplyBackTouchTargetPadding() {
    ApplyButtonTouchTargetPadding(scanningBackBtn.Get(), mobileBackHitPadding);
    ApplyButtonTouchTargetPadding(pairingBackBtn.Get(), mobileBackHitPadding);
}

void MainMobileFlowController::ApplyBottomNavigationTouchTargetPadding() {
    for (auto* b : {homeHomeBtn.Get(), homeScentLabBtn.Get(), homeBrowseBtn.Get(), homeAppPreferencesBtn.Get(),
                    scentLabHomeBtn.Get(), scentLabScentLabBtn.Get(), scentLabBrowseBtn.Get(),
                    scentLabAppPreferencesBtn.Get()})
        ApplyButtonTouchTargetPadding(b, std::max(0.0f, bottomNavigationHitPadding));
}

}  // namespace virel::mobile
