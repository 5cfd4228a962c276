// Layout passes over the designed scene beyond the top safe area: the responsive fit of the page
// roots, the Home phone-width pass and scroll layout, the scroll views' set-up and the bottom
// navigation's selected-tab state.
#include <algorithm>
#include <cmath>
#include <limits>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Application.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::mobile {
namespace {

using L = MobileSceneLookup;
using ui::RectTransform;

bool Near(float a, float b) {
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                       8 * std::numeric_limits<float>::min());
}

float ParentScale(const RectTransform& rect, int axis) {
    Transform* parent = rect.transform().parent();
    if (!parent) return 1;
    auto scale = parent->lossyScale();
    return std::max(axis == 0 ? scale.x : scale.y, 0.0001f);
}

void CentreNormalise(GameObject* page, Vector2 size) {
    auto* rect = page ? RectTransform::Of(*page) : nullptr;
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = size;
    rect->anchoredPosition = {};
    rect->transform().localPosition = {rect->transform().localPosition.x, rect->transform().localPosition.y, 0};
    rect->transform().localRotation = engine::Quaternion::identity;
    rect->transform().localScale = {1, 1, 1};
}

Vector2 ReadRectSize(const RectTransform* rect) {
    if (!rect) return {};
    auto r = rect->rect();
    return {r.width, r.height};
}

}  // namespace

// ---- change tests ----

bool MainMobileFlowController::RectApproximatelyEqual(engine::Rect a, engine::Rect b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.width, b.width) && Near(a.height, b.height);
}

engine::Rect MainMobileFlowController::ResolveTargetSafeArea() const {
    engine::Rect safe = engine::Screen::SafeArea();
    if (fitToSafeArea && safe.width > 0 && safe.height > 0) return safe;
    return engine::Rect(0, 0, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
}

Vector2 MainMobileFlowController::ResolveMobilePageSize() const {
    for (const auto* object : {homeRoot.Get(), PageObject(Page::PairingStart)}) {
        Vector2 size = ReadRectSize(object ? RectTransform::Of(*object) : nullptr);
        if (size.x > 0 && size.y > 0) return size;
    }
    return DefaultMobilePageSize;
}

// ---- the responsive pass ----

void MainMobileFlowController::NormalizeMobileLayout() {
    mobilePageSize_ = ResolveMobilePageSize();
    for (auto* root : {homeRoot.Get(), scentLabRoot.Get(), bleRoot.Get()}) CentreNormalise(root, mobilePageSize_);
    for (Page page : {Page::Welcome, Page::AssemblyGuide, Page::PairingStart, Page::PermissionsCheck,
                      Page::PermissionsPrompt, Page::PermissionsCheckError}) {
        CentreNormalise(PageObject(page), mobilePageSize_);
    }
    CentreNormalise(permissionPromptOverlay.Get(), mobilePageSize_);
    for (Page page : {Page::BluetoothOff, Page::LocationOff, Page::PairingFailed, Page::Scanning, Page::Pairing,
                      Page::DeviceSelect, Page::Connected, Page::NotificationPermission, Page::NotificationsPrompt,
                      Page::PhoneChecksUpdates, Page::MobileUpdateAvailable, Page::MobileUpdateDownloading,
                      Page::MobileUpdateUpdating, Page::MobileUpdateComplete, Page::MobileNoInternet,
                      Page::MobileUpdateFailed, Page::AlmostThere}) {
        CentreNormalise(PageObject(page), mobilePageSize_);
    }
    if (GameObject* calibration = PageObject(Page::CalibrationIntensity)) {
        Vector2 size = ReadRectSize(RectTransform::Of(*calibration));
        CentreNormalise(calibration, {size.x > 0 ? size.x : referenceResolution.x, size.y > 0 ? size.y : referenceResolution.y});
    }
    for (Page page : {Page::AllDone, Page::LogoStart, Page::LogoEnd}) CentreNormalise(PageObject(page), mobilePageSize_);
}

void MainMobileFlowController::ApplyRootFit(RectTransform* rect, Vector2 designSize, engine::Rect safeArea) {
    if (!rect) return;
    float sx = ParentScale(*rect, 0), sy = ParentScale(*rect, 1);
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = designSize;
    float width = std::max(1.0f, safeArea.width), height = std::max(1.0f, safeArea.height);
    float screenWidth = static_cast<float>(engine::Screen::Width()), screenHeight = static_cast<float>(engine::Screen::Height());
    rect->anchoredPosition = {(safeArea.x + width / 2 - screenWidth / 2) / sx, (safeArea.y + height / 2 - screenHeight / 2) / sy};
    rect->transform().localRotation = engine::Quaternion::identity;
    float s = std::min(width / (std::max(designSize.x, 1.0f) * sx), height / (std::max(designSize.y, 1.0f) * sy));
    rect->transform().localScale = {s, s, 1};
}

void MainMobileFlowController::ApplyResponsiveLayoutIfNeeded(bool force) {
    engine::Rect safe = ResolveTargetSafeArea();
    int width = engine::Screen::Width(), height = engine::Screen::Height();
    if (!force && width == lastScreenWidth_ && height == lastScreenHeight_ && RectApproximatelyEqual(safe, lastSafeArea_))
        return;
    ApplyRootFit(homeRoot ? RectTransform::Of(*homeRoot) : nullptr, mobilePageSize_, safe);
    ApplyRootFit(bleRoot ? RectTransform::Of(*bleRoot) : nullptr, mobilePageSize_, safe);
    ApplyCalibrationIntensityResponsiveFit();
    ApplyHomeScreenPhoneWidthAdjustments(safe);
    ConfigureCameraBackground();
    lastSafeArea_ = safe;
    lastScreenWidth_ = width;
    lastScreenHeight_ = height;
    RefreshDeviceOverlayPresentation();
}

void MainMobileFlowController::ApplyHomeLayoutIfNeeded(bool force) {
    engine::Rect safe = ResolveTargetSafeArea();
    int width = engine::Screen::Width(), height = engine::Screen::Height();
    if (!force && width == lastScreenWidth_ && height == lastScreenHeight_ && RectApproximatelyEqual(safe, lastSafeArea_))
        return;
    ApplyHomeScreenPhoneWidthAdjustments(safe);
    lastSafeArea_ = safe;
    lastScreenWidth_ = width;
    lastScreenHeight_ = height;
}

// ---- the Home phone-width pass ----

void MainMobileFlowController::ApplyHomeScreenPhoneWidthAdjustments(engine::Rect safeArea) {
    FixRectInversionsInHomeScreen();
    ApplyRectFullWidthToSafeArea(topNavigationRect.Get(), safeArea);
    ApplyTopNavigationContentFit();
    ApplyRectFullWidthToSafeArea(homeScrollRect.Get(), safeArea);
    ApplyRectFullWidthToSafeArea(bottomNavigationRect.Get(), safeArea);
    ApplyHomeContentInsets(safeArea);
    RefreshHomeScrollLayout();
}

void MainMobileFlowController::FixRectInversionsInHomeScreen() {
    if (!homeRoot) return;
    for (auto* rect : homeRoot->GetComponentsInChildren<RectTransform>(true)) {
        if (rect->sizeDelta.x < 0 && Near(rect->anchorMin.x, rect->anchorMax.x)) rect->sizeDelta.x = -rect->sizeDelta.x;
        if (rect->sizeDelta.y < 0 && Near(rect->anchorMin.y, rect->anchorMax.y)) rect->sizeDelta.y = -rect->sizeDelta.y;
    }
}

void MainMobileFlowController::ApplyRectFullWidthToSafeArea(RectTransform* rect, engine::Rect safeArea) {
    if (!rect) return;
    float sx = ParentScale(*rect, 0);
    float height = rect->sizeDelta.y > 0 ? rect->sizeDelta.y : (rect->rect().height > 0 ? rect->rect().height : 72);
    rect->anchorMin = {0.5f, rect->anchorMin.y};
    rect->anchorMax = {0.5f, rect->anchorMax.y};
    rect->pivot = {0.5f, rect->pivot.y};
    rect->anchoredPosition = {0, rect->anchoredPosition.y};
    rect->sizeDelta = {std::max(safeArea.width, 1.0f) / sx, height};
}

void MainMobileFlowController::ApplyTopNavigationContentFit() {
    if (!topNavigationRect || !topNavigationContentRect) return;
    if (topNavigationHostLayout && topNavigationHostLayout->enabled()) topNavigationHostLayout->SetEnabled(false);
    if (topNavigationHostFitter && topNavigationHostFitter->enabled()) topNavigationHostFitter->SetEnabled(false);
    RectTransform& content = *topNavigationContentRect;
    content.anchorMin = {0, 0};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 0.5f};
    content.anchoredPosition = {};
    content.SetOffsetMin({topNavigationContentInset, 0});
    content.SetOffsetMax({-topNavigationContentInset, 0});
    if (topNavigationContentLayout && topNavigationLeftButtonRect && topNavigationRightButtonRect) {
        auto buttonWidth = [](RectTransform& r) { return std::max(r.rect().width, ui::LayoutUtility::GetPreferredWidth(r)); };
        auto& padding = topNavigationContentLayout->padding;
        float inner = std::max(0.0f, content.rect().width - padding.left - padding.right);
        topNavigationContentLayout->spacing =
            std::max(0.0f, inner - buttonWidth(*topNavigationLeftButtonRect) - buttonWidth(*topNavigationRightButtonRect));
    }
    RefreshMobileTopNavigationNotificationButtonLayout(topNavigationRightButtonRect.Get());
    RefreshMobileTopNavigationNotificationButtonLayout(scentLabTopNavigationRightButtonRect.Get());
}

float MainMobileFlowController::ResolveHomeContentLaneWidth(engine::Rect safeArea, float inset) const {
    RectTransform* reference = homeCardsSectionRect ? homeCardsSectionRect.Get() : heroSectionRect.Get();
    if (!reference) return std::max(homeContentMaxWidth, 1.0f);
    float sx = ParentScale(*reference, 0);
    return std::min(std::max(std::max(safeArea.width, 1.0f) / sx - std::max(inset, 0.0f), 1.0f),
                    std::max(homeContentMaxWidth, 1.0f));
}

void MainMobileFlowController::ApplyRectWidth(RectTransform* rect, float width) {
    if (!rect) return;
    float h = rect->sizeDelta.y;
    if (h < 0 && Near(rect->anchorMin.y, rect->anchorMax.y)) h = -h;
    rect->anchorMin = {0.5f, rect->anchorMin.y};
    rect->anchorMax = {0.5f, rect->anchorMax.y};
    rect->pivot = {0.5f, rect->pivot.y};
    rect->anchoredPosition = {0, rect->anchoredPosition.y};
    rect->sizeDelta = {width, h};
}

void MainMobileFlowController::ApplyRectWidthToParent(RectTransform* rect, float inset) {
    if (!rect || !rect->transform().parent()) return;
    auto* parent = RectTransform::Of(rect->transform().parent()->gameObject());
    if (!parent || parent->rect().width <= 0) return;
    ApplyRectWidth(rect, std::max(parent->rect().width - std::max(inset, 0.0f), 1.0f));
}

float MainMobileFlowController::GetHorizontalLayoutPadding(RectTransform* rect) {
    if (!rect) return 0;
    if (auto* group = rect->gameObject().GetComponent<ui::HorizontalOrVerticalLayoutGroup>())
        return std::max(0.0f, static_cast<float>(group->padding.left + group->padding.right));
    return 0;
}

void MainMobileFlowController::ApplyHomeContentInsets(engine::Rect safeArea) {
    float lane = ResolveHomeContentLaneWidth(safeArea, 2 * std::max(0.0f, homeContentSideInset));
    ApplyRectWidth(heroSectionRect.Get(), lane);
    ApplyRectWidth(homeCardsSectionRect.Get(), lane);
    if (showHomeScentIntensitySelector) ApplyRectWidthToParent(scentIntensityCardRect.Get(), 0);
    for (auto* card : {cassetteStatusGreenRect.Get(), cassetteStatusYellowRect.Get(), cassetteStatusRedRect.Get(),
                       topScentsCardRect.Get()})
        ApplyRectWidthToParent(card, 0);
    ApplyRectWidthToParent(heroImageRect.Get(), GetHorizontalLayoutPadding(heroSectionRect.Get()));
    if (showHomeScentIntensitySelector)
        ApplyRectWidthToParent(scentIntensityContentRect.Get(), GetHorizontalLayoutPadding(scentIntensityCardRect.Get()));
}

float MainMobileFlowController::ResolveBottomNavigationHeight() const {
    return bottomNavigationRect ? std::max(0.0f, bottomNavigationRect->rect().height) : 0;
}

float MainMobileFlowController::ResolveHomeBottomScrollPadding() const {
    return std::max(std::max(0.0f, homeContentBottomPaddingExtra),
                    ResolveBottomNavigationHeight() + std::max(0.0f, homeScrollBottomNavigationGap));
}

int MainMobileFlowController::ResolveHomeContentBottomPadding(float padding) const {
    return std::max(baseHomeContentBottomPadding_, static_cast<int>(std::nearbyint(std::max(0.0f, padding))));
}

void MainMobileFlowController::ApplyHomeContentBottomPadding(float padding) {
    auto* group = homeScrollContentRootRect ? homeScrollContentRootRect->gameObject().GetComponent<ui::VerticalLayoutGroup>()
                                            : nullptr;
    if (!group) return;
    int bottom = ResolveHomeContentBottomPadding(padding);
    if (group->padding.bottom == bottom) return;
    // The next canvas update lays the content out again.
    group->padding.bottom = bottom;
}

float MainMobileFlowController::HomeScrollContentTargetHeight(float viewportHeight) const {
    float height = ui::LayoutUtility::GetPreferredHeight(*homeScrollContentRootRect);
    if (height <= 0) height = homeScrollContentRootRect->rect().height;
    return std::max(viewportHeight, height);
}

void MainMobileFlowController::RefreshHomeScrollLayout() {
    if (!homeContentScrollRect || !homeScrollContentRootRect) return;
    ConfigureHomeScrollRect();
    RectTransform* content = homeContentScrollRect->content.Get();
    if (!content) return;
    RectTransform* viewport = homeContentScrollRect->viewport.Get();
    float viewportHeight = viewport ? viewport->rect().height : 0;
    ApplyHomeContentBottomPadding(ResolveHomeBottomScrollPadding());
    ui::Canvas::ForceUpdateCanvases();
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*homeScrollContentRootRect);
    ui::Canvas::ForceUpdateCanvases();
    float target = HomeScrollContentTargetHeight(viewportHeight);
    if (!Near(target, content->sizeDelta.y)) {
        content->sizeDelta = {content->sizeDelta.x, target};
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        ui::Canvas::ForceUpdateCanvases();
    }
}

// The periodic check: a layout pass only when the Home scroll layout has gone stale.
void MainMobileFlowController::EnsureHomeScrollRuntimeLayout() {
    if (currentPage_ != Page::Home || !homeContentScrollRect || !homeScrollContentRootRect) return;
    bool stale = homeContentScrollRect->scrollSensitivity < 20;
    if (auto* group = homeScrollContentRootRect->gameObject().GetComponent<ui::VerticalLayoutGroup>())
        stale = stale || group->padding.bottom != ResolveHomeContentBottomPadding(ResolveHomeBottomScrollPadding());
    RectTransform* content = homeContentScrollRect->content.Get();
    RectTransform* viewport = homeContentScrollRect->viewport.Get();
    if (!stale && content && viewport) {
        float viewportHeight = viewport->rect().height;
        float contentHeight = content->rect().height;
        stale = contentHeight < viewportHeight - 0.5f ||
                std::abs(contentHeight - HomeScrollContentTargetHeight(viewportHeight)) > 0.5f;
    }
    if (stale) RefreshHomeScrollLayout();
}

void MainMobileFlowController::StartHomeScrollLayoutRefreshRoutine() {
    StopHomeScrollLayoutRefreshRoutine();
    if (ComponentEnabledAndActive()) homeScrollLayoutRefreshRoutine_ = StartCoroutine(RefreshHomeScrollLayoutAfterActivation());
}

void MainMobileFlowController::StopHomeScrollLayoutRefreshRoutine() { StopRoutine(homeScrollLayoutRefreshRoutine_); }

// Home's sizes settle only after the frame that activated it.
engine::Routine MainMobileFlowController::RefreshHomeScrollLayoutAfterActivation() {
    co_await engine::NextFrame{};
    homeScrollLayoutRefreshRoutine_ = {};
    if (currentPage_ != Page::Home) co_return;
    RefreshHomeScrollLayout();
    EnsureHomeScrollRuntimeLayout();
}

// ---- scroll views ----

void MainMobileFlowController::ConfigureVerticalScrollRect(ui::ScrollRect* scroll) {
    if (!scroll) return;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->inertia = true;
    if (scroll->scrollSensitivity < 20) scroll->scrollSensitivity = 24;
}

void MainMobileFlowController::ConfigureHomeScrollRect() {
    if (!homeContentScrollRect) return;
    ConfigureVerticalScrollRect(homeContentScrollRect.Get());
    EnsureScrollGestureSurface(RectTransform::Of(homeContentScrollRect->gameObject()));
}

void MainMobileFlowController::ConfigureScentDetailsScrollRect() {
    if (!scentDetailsScrollRect) return;
    ConfigureVerticalScrollRect(scentDetailsScrollRect.Get());
    EnsureScrollGestureSurface(RectTransform::Of(scentDetailsScrollRect->gameObject()));
}

void MainMobileFlowController::ConfigureCassetteDetailsScrollRect() {
    ConfigureVerticalScrollRect(cassetteDetailsScrollRect.Get());
}

ui::Image* MainMobileFlowController::EnsureGraphicRaycastSurface(GameObject* object) {
    if (!object) return nullptr;
    auto* image = object->GetComponent<ui::Image>();
    if (!image) {
        image = object->AddComponent<ui::Image>();
        image->sprite = nullptr;
        image->type = ui::Image::Type::Simple;
        image->color = Color(1, 1, 1, 0.001f);
    }
    image->raycastTarget = true;
    TrySetAlphaHitThresholdZero(image);
    return image;
}

void MainMobileFlowController::EnsureScrollGestureSurface(RectTransform* scrollRect) {
    auto* scroll = scrollRect ? scrollRect->gameObject().GetComponent<ui::ScrollRect>() : nullptr;
    if (!scroll) return;
    EnsureGraphicRaycastSurface(&scrollRect->gameObject());
    if (!scroll->viewport)
        if (Transform* viewport = L::FindDeepExact(&scrollRect->transform(), "Viewport"))
            scroll->viewport = RectTransform::Of(viewport->gameObject());
    if (scroll->viewport) EnsureGraphicRaycastSurface(&scroll->viewport->gameObject());
    if (!scroll->content && scroll->viewport)
        if (Transform* content = L::FindDeepExact(&scroll->viewport->transform(), "Content"))
            scroll->content = RectTransform::Of(content->gameObject());
    if (!scroll->content) return;
    EnsureGraphicRaycastSurface(&scroll->content->gameObject());
    if (scroll->content->transform().childCount() == 1)
        EnsureGraphicRaycastSurface(&scroll->content->transform().GetChild(0)->gameObject());
}

// ---- bottom navigation ----

void MainMobileFlowController::SetButtonInteractable(ui::Button* button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

void MainMobileFlowController::TrySetAlphaHitThresholdZero(ui::Image* image) {
    if (image) image->alphaHitTestMinimumThreshold = 0;
}

void MainMobileFlowController::AddBottomNavigationItem(ui::Button* button, std::optional<Page> page) {
    if (!button) return;
    bottomNavigationItems.push_back({L::ResolveButtonIcon(button), L::ResolveButtonLabel(button), page});
}

void MainMobileFlowController::AddBottomNavigationIndicator(ui::Button* homeButton, ui::Button* scentLabButton,
                                                           ui::Button* preferencesButton) {
    ui::Button* first = homeButton ? homeButton : scentLabButton ? scentLabButton : preferencesButton;
    if (!first) return;
    Transform* indicator = L::FindDeepExact(&first->transform(), "Navigation Active Tab Indicator");
    if (!indicator) return;
    bottomNavigationIndicators.push_back(
        {RectTransform::Of(indicator->gameObject()), homeButton, scentLabButton, preferencesButton});
}

Color MainMobileFlowController::ResolveBottomNavigationColor(std::initializer_list<ui::Button*> buttons,
                                                             Color fallback) {
    for (auto* button : buttons) {
        if (!button) continue;
        if (auto* icon = L::ResolveButtonIcon(button)) return icon->color;
        if (auto* label = L::ResolveButtonLabel(button)) return label->color;
    }
    return fallback;
}

bool MainMobileFlowController::IsBottomNavigationPageActive(std::optional<Page> itemPage, Page currentPage) {
    if (!itemPage) return false;
    if (*itemPage == Page::Preferences)
        return currentPage == Page::Preferences || currentPage == Page::DeviceSettings ||
               currentPage == Page::AppPreferences;
    return *itemPage == currentPage;
}

void MainMobileFlowController::ApplyBottomNavigationItemVisual(ui::Image* icon, ui::Label* label, bool active) const {
    Color color = active ? bottomNavActiveColor : bottomNavInactiveColor;
    if (icon && icon->color != color) icon->color = color;
    if (label && label->color != color) label->color = color;
}

void MainMobileFlowController::ResolveBottomNavigationStateReferences() {
    bottomNavigationItems.clear();
    bottomNavigationIndicators.clear();
    AddBottomNavigationItem(homeHomeBtn.Get(), Page::Home);
    AddBottomNavigationItem(homeScentLabBtn.Get(), Page::ScentLab);
    AddBottomNavigationItem(homeBrowseBtn.Get(), std::nullopt);
    AddBottomNavigationItem(homeAppPreferencesBtn.Get(), Page::Preferences);
    AddBottomNavigationItem(scentLabHomeBtn.Get(), Page::Home);
    AddBottomNavigationItem(scentLabScentLabBtn.Get(), Page::ScentLab);
    AddBottomNavigationItem(scentLabBrowseBtn.Get(), std::nullopt);
    AddBottomNavigationItem(scentLabAppPreferencesBtn.Get(), Page::Preferences);
    AddBottomNavigationIndicator(homeHomeBtn.Get(), homeScentLabBtn.Get(), homeAppPreferencesBtn.Get());
    AddBottomNavigationIndicator(scentLabHomeBtn.Get(), scentLabScentLabBtn.Get(), scentLabAppPreferencesBtn.Get());
    // The designed look of the selected and unselected tabs.
    bottomNavActiveColor = ResolveBottomNavigationColor({scentLabScentLabBtn.Get(), homeHomeBtn.Get()}, bottomNavActiveColor);
    bottomNavInactiveColor =
        ResolveBottomNavigationColor({scentLabHomeBtn.Get(), homeScentLabBtn.Get(), homeBrowseBtn.Get(),
                                      homeAppPreferencesBtn.Get(), scentLabBrowseBtn.Get(), scentLabAppPreferencesBtn.Get()},
                                     bottomNavInactiveColor);
}

void MainMobileFlowController::RefreshBottomNavigationState(Page page) {
    for (auto& item : bottomNavigationItems)
        ApplyBottomNavigationItemVisual(item.icon.Get(), item.label.Get(), IsBottomNavigationPageActive(item.selectedPage, page));
    for (auto& entry : bottomNavigationIndicators) RefreshBottomNavigationIndicator(entry, page);
}

void MainMobileFlowController::RefreshBottomNavigationIndicator(BottomNavigationIndicator& entry, Page page) {
    if (!entry.indicator) return;
    ui::Button* host = nullptr;
    if (page == Page::Preferences || page == Page::DeviceSettings)
        host = entry.preferencesButton.Get();
    else if (page == Page::ScentLab)
        host = entry.scentLabButton.Get();
    else if (page == Page::Home)
        host = entry.homeButton.Get();
    auto& indicator = entry.indicator->transform();
    if (host && indicator.parent() != &host->transform()) {
        indicator.SetParent(&host->transform());
        indicator.SetSiblingIndex(0);
    }
    bool shown = host != nullptr;
    if (entry.indicator->gameObject().activeSelf() != shown) entry.indicator->gameObject().SetActive(shown);
}

}  // namespace virel::mobile
