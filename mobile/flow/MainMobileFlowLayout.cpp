// Home's scroll layout, the scroll views' set-up and the bottom navigation's selected-tab state;
// the top safe area, responsive and phone-width passes are MobileResponsiveLayout's.
#include <algorithm>
#include <cmath>
#include <limits>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::mobile {
namespace {

using L = MobileSceneLookup;
using ui::RectTransform;

// The tolerance scales with the larger magnitude: around 2000 it is about 0.002, so 2000 and
// 2000.001 count as equal. The tiny second term keeps the tolerance above zero, so that two zeros
// pass the strict less-than test.
bool Near(float a, float b) {
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                       8 * std::numeric_limits<float>::min());
}

}  // namespace

// A missing navigation rect counts as height 0, and a negative rect height is clamped to 0, so
// callers can add the result without checks.
float MainMobileFlowController::ResolveBottomNavigationHeight() const {
    return bottomNavigationRect ? std::max(0.0f, bottomNavigationRect->rect().height) : 0;
}

// Takes the larger of two clearances, not their sum. With an extra of 40, a bar of 80 and a gap of
// 16 the result is max(40, 96) = 96. Each setting is clamped by itself, so a negative gap cannot
// eat into the bar's height.
float MainMobileFlowController::ResolveHomeBottomScrollPadding() const {
    return std::max(std::max(0.0f, homeContentBottomPaddingExtra),
                    ResolveBottomNavigationHeight() + std::max(0.0f, homeScrollBottomNavigationGap));
}

// The base padding is a lower limit. nearbyint follows the current rounding mode, by default half
// to even, so 96.5 gives 96 and 97.5 gives 98. EnsureHomeScrollRuntimeLayout compares against this
// same integer, so both must keep using one formula.
int MainMobileFlowController::ResolveHomeContentBottomPadding(float padding) const {
    return std::max(baseHomeContentBottomPadding_, static_cast<int>(std::nearbyint(std::max(0.0f, padding))));
}

void MainMobileFlowController::ApplyHomeContentBottomPadding(float padding) {
    auto* group = homeScrollContentRootRect ? homeScrollContentRootRect->gameObject().GetComponent<ui::VerticalLayoutGroup>()
                                            : nullptr;
    if (!group) return;
    int bottom = ResolveHomeContentBottomPadding(padding);
    // An unchanged value is not written again, which leaves an already correct group untouched.
    if (group->padding.bottom == bottom) return;
    // The next canvas update lays the content out again.
    group->padding.bottom = bottom;
}

// Callers must have checked homeScrollContentRootRect, which is dereferenced here unguarded. A
// preferred height of zero or less falls back to the rect's present height. The viewport is the
// minimum: in a viewport of 800, a preferred 650 gives 800 and a preferred 1200 gives 1200.
float MainMobileFlowController::HomeScrollContentTargetHeight(float viewportHeight) const {
    float height = ui::LayoutUtility::GetPreferredHeight(*homeScrollContentRootRect);
    if (height <= 0) height = homeScrollContentRootRect->rect().height;
    return std::max(viewportHeight, height);
}

void MainMobileFlowController::RefreshHomeScrollLayout() {
    if (!homeContentScrollRect || !homeScrollContentRootRect) return;
    // Must come before content and viewport are read, because EnsureScrollGestureSurface may fill
    // in either reference when it is unset.
    ConfigureHomeScrollRect();
    RectTransform* content = homeContentScrollRect->content.Get();
    if (!content) return;
    RectTransform* viewport = homeContentScrollRect->viewport.Get();
    // Without a viewport the minimum is 0 and the target is simply the content's own height.
    float viewportHeight = viewport ? viewport->rect().height : 0;
    // The padding goes in before the forced rebuild so that the preferred height measured
    // afterwards already includes it.
    ApplyHomeContentBottomPadding(ResolveHomeBottomScrollPadding());
    ui::Canvas::ForceUpdateCanvases();
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*homeScrollContentRootRect);
    ui::Canvas::ForceUpdateCanvases();
    float target = HomeScrollContentTargetHeight(viewportHeight);
    // The rebuild above ran with the old content size, so a changed height needs a second pass.
    // When the height already matches, that extra layout work is skipped.
    if (!Near(target, content->sizeDelta.y)) {
        content->sizeDelta = {content->sizeDelta.x, target};
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        ui::Canvas::ForceUpdateCanvases();
    }
}

// The periodic check: a layout pass only when the Home scroll layout has gone stale.
void MainMobileFlowController::EnsureHomeScrollRuntimeLayout() {
    if (currentPage_ != Page::Home || !homeContentScrollRect || !homeScrollContentRootRect) return;
    // The limit of 20 pairs with ConfigureVerticalScrollRect, which raises lower values to 24. If
    // the two limits differed, a sensitivity between them could trigger a refresh on each check.
    bool stale = homeContentScrollRect->scrollSensitivity < 20;
    if (auto* group = homeScrollContentRootRect->gameObject().GetComponent<ui::VerticalLayoutGroup>())
        stale = stale || group->padding.bottom != ResolveHomeContentBottomPadding(ResolveHomeBottomScrollPadding());
    RectTransform* content = homeContentScrollRect->content.Get();
    RectTransform* viewport = homeContentScrollRect->viewport.Get();
    // The heights are measured only when the cheaper tests found nothing and both references
    // exist. Half a unit of slack absorbs rounding: in a viewport of 800 with a target of 800, a
    // content height of 799.6 passes and 799 is stale.
    if (!stale && content && viewport) {
        float viewportHeight = viewport->rect().height;
        float contentHeight = content->rect().height;
        stale = contentHeight < viewportHeight - 0.5f ||
                std::abs(contentHeight - HomeScrollContentTargetHeight(viewportHeight)) > 0.5f;
    }
    if (stale) RefreshHomeScrollLayout();
}

// Any earlier routine is stopped first, so repeated calls do not pile up refreshes. Nothing is
// started while the component is disabled or inactive.
void MainMobileFlowController::StartHomeScrollLayoutRefreshRoutine() {
    StopHomeScrollLayoutRefreshRoutine();
    if (ComponentEnabledAndActive()) homeScrollLayoutRefreshRoutine_ = StartCoroutine(RefreshHomeScrollLayoutAfterActivation());
}

void MainMobileFlowController::StopHomeScrollLayoutRefreshRoutine() { StopRoutine(homeScrollLayoutRefreshRoutine_); }

// Home's sizes settle only after the frame that activated it.
engine::Routine MainMobileFlowController::RefreshHomeScrollLayoutAfterActivation() {
    co_await engine::NextFrame{};
    // The handle is cleared before the work because the wait is over and this run is about to
    // finish; a later stop then has no finished routine to act on.
    homeScrollLayoutRefreshRoutine_ = {};
    // The page may have changed during the awaited frame, in which case Home's layout is left
    // alone.
    if (currentPage_ != Page::Home) co_return;
    RefreshHomeScrollLayout();
    // Rechecks the result of the refresh and lays out once more if the heights still disagree.
    EnsureHomeScrollRuntimeLayout();
}

// ---- scroll views ----

void MainMobileFlowController::ConfigureVerticalScrollRect(ui::ScrollRect* scroll) {
    if (!scroll) return;
    scroll->horizontal = false;
    scroll->vertical = true;
    scroll->inertia = true;
    // Raises low values without overriding a faster setting: 5 becomes 24, while 20 and 35 stay as
    // they are.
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

// The pointer may be null here, since ConfigureVerticalScrollRect checks it. Unlike the Home and
// scent details views, this one gets no gesture surfaces.
void MainMobileFlowController::ConfigureCassetteDetailsScrollRect() {
    ConfigureVerticalScrollRect(cassetteDetailsScrollRect.Get());
}

// Gives the object an image that can receive pointer hits. An existing image keeps its sprite and
// colour and is merely made hittable; a new one is a plain quad with an alpha of 0.001, too faint
// to see.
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

// Puts hit surfaces on the scroll view, its viewport and its content, so that a drag starting
// between the visible elements still reaches the scroll view. References already set are kept. The
// viewport is settled before the content because the content is searched for beneath it.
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
    // A single child is treated as the wrapper around the real content and gets a surface too;
    // with no child or several, none is added below the content.
    if (scroll->content->transform().childCount() == 1)
        EnsureGraphicRaycastSurface(&scroll->content->transform().GetChild(0)->gameObject());
}

// ---- bottom navigation ----

void MainMobileFlowController::SetButtonInteractable(ui::Button* button, bool interactable) {
    if (button) button->SetInteractable(interactable);
}

// A threshold of 0 means a pixel's alpha does not rule out a hit, which the nearly transparent
// surfaces depend on.
void MainMobileFlowController::TrySetAlphaHitThresholdZero(ui::Image* image) {
    if (image) image->alphaHitTestMinimumThreshold = 0;
}

// An item without a page is kept in the list so that it receives the unselected colour, but it
// cannot become the selected one.
void MainMobileFlowController::AddBottomNavigationItem(ui::Button* button, std::optional<Page> page) {
    if (!button) return;
    bottomNavigationItems.push_back({L::ResolveButtonIcon(button), L::ResolveButtonLabel(button), page});
}

// An entry is added only if the indicator is found beneath the first button present, tried in the
// order home, Scent Lab, preferences. All three buttons are stored because
// RefreshBottomNavigationIndicator moves the indicator among them.
void MainMobileFlowController::AddBottomNavigationIndicator(ui::Button* homeButton, ui::Button* scentLabButton,
                                                           ui::Button* preferencesButton) {
    ui::Button* first = homeButton ? homeButton : scentLabButton ? scentLabButton : preferencesButton;
    if (!first) return;
    Transform* indicator = L::FindDeepExact(&first->transform(), "Navigation Active Tab Indicator");
    if (!indicator) return;
    bottomNavigationIndicators.push_back(
        {RectTransform::Of(indicator->gameObject()), homeButton, scentLabButton, preferencesButton});
}

// The order of the buttons is their priority, and within one button the icon comes before the
// label. The label of the first button therefore wins over the icon of the second.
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
    // The preferences tab stands for its sub-pages as well: on DeviceSettings it is the selected
    // tab.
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

// Rebuilds both lists from the current button references, clearing them first so that a repeated
// call adds no duplicates. The two colours are sampled from the live graphics that
// RefreshBottomNavigationState later recolours, so sampling belongs before the first recolouring.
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

// Relies on the lists built by ResolveBottomNavigationStateReferences; while they are empty this
// does nothing. The bars of Home and Scent Lab are updated together, whichever page is showing.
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
    // Reparents only on a real change of tab. Sibling index 0 makes the indicator draw behind the
    // button's other children, so it does not cover the icon or label.
    if (host && indicator.parent() != &host->transform()) {
        indicator.SetParent(&host->transform());
        indicator.SetSiblingIndex(0);
    }
    // A page without a tab here, or one whose button is missing, leaves the host null and hides
    // the indicator under its last parent.
    bool shown = host != nullptr;
    if (entry.indicator->gameObject().activeSelf() != shown) entry.indicator->gameObject().SetActive(shown);
}

}  // namespace virel::mobile
