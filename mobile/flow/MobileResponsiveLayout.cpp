/*
 * Fits the phone screens to the current screen and safe area. Bind collects the scene nodes,
 * CaptureTopSafeAreaBaseLayout records their designed offsets, and NormalizeMobileLayout gives the
 * pages one size, in preparation for the passes that follow. One pass pushes content below the top
 * inset and paints the strip above it; the other scales the roots and sets the widths inside Home.
 * Each pass remembers the screen it last handled and returns early while nothing changed, unless
 * forced. Node handles live in scene_, while roots, pages and tuning values are read from the flow
 * controller, so those must be set first.
 */
#include "mobile/flow/MobileResponsiveLayout.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::mobile {
namespace {

using L = MobileSceneLookup;
using C = MainMobileFlowController;
using ui::RectTransform;

// These turn a possibly empty reference into a possibly null pointer, so lookups can take an
// unbound root without a test at the call.
Transform* Tr(const Ref<RectTransform>& r) { return r ? &r->transform() : nullptr; }
Transform* Tr(const Ref<GameObject>& o) { return o ? &o->transform() : nullptr; }

// Relative comparison with a tolerance of one millionth of the larger magnitude: around 1000 the
// values may differ by just under 0.001. The tiny floor lets two zeros compare equal, which a
// strict "less than zero" would reject.
bool Near(float a, float b) {
    return std::fabs(b - a) < std::max(0.000001f * std::max(std::fabs(a), std::fabs(b)),
                                       8 * std::numeric_limits<float>::min());
}

// Under the default rounding mode ties go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4.
int RoundHalfEven(double value) { return static_cast<int>(std::nearbyint(value)); }

// Callers divide by this to turn screen pixels into the rect's own units, so it is kept at or
// above 0.0001. The parent's scale is used rather than the rect's own, which keeps a scale set by
// an earlier pass from feeding into the next one.
float ParentScale(const RectTransform& rect, int axis) {
    Transform* parent = rect.transform().parent();
    if (!parent) return 1;
    auto scale = parent->lossyScale();
    return std::max(axis == 0 ? scale.x : scale.y, 0.0001f);
}

// Puts a page in the middle of its parent at the given size, with no rotation and unit scale. A
// null page is ignored, so callers can pass pages the scene does not have.
void CentreNormalise(GameObject* page, Vector2 size) {
    auto* rect = page ? RectTransform::Of(*page) : nullptr;
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = size;
    rect->anchoredPosition = {};
    // Only depth is reset here; x and y are carried over because they already follow from the
    // anchored position set above.
    rect->transform().localPosition = {rect->transform().localPosition.x, rect->transform().localPosition.y, 0};
    rect->transform().localRotation = engine::Quaternion::identity;
    rect->transform().localScale = {1, 1, 1};
}

Vector2 ReadRectSize(const RectTransform* rect) {
    if (!rect) return {};
    auto r = rect->rect();
    return {r.width, r.height};
}

// A rect that has no positive height yet falls back on the magnitude of its sizeDelta, so an
// inverted one still yields a usable height.
float ResolveRectHeight(const RectTransform* rect) {
    if (!rect) return 0;
    float h = rect->rect().height;
    return h > 0 ? h : std::fabs(rect->sizeDelta.y);
}

// Divides by the scale factor of the root canvas found above the rect: 132 pixels at a factor of 3
// are 44 units. Without a canvas the rect's own world scale serves instead, and without a rect the
// pixels come back unchanged.
float PixelsToLocalUnitsY(RectTransform* rect, float pixels) {
    if (!rect) return pixels;
    for (Transform* t = &rect->transform(); t; t = t->parent())
        if (auto* canvas = t->gameObject().GetComponent<ui::Canvas>())
            if (auto* root = canvas->rootCanvas()) return pixels / std::max(root->scaleFactor(), 0.0001f);
    return pixels / std::max(rect->transform().lossyScale().y, 0.0001f);
}

// The empty band above buttons centred in the bar.
float ResolveTopNavigationContentTopGapLocalUnits(RectTransform* bar, RectTransform* left, RectTransform* right) {
    // A bar 72 high with 40-high buttons leaves (72 - 40) / 2 = 16 above them. If neither button
    // has a height, 32 is assumed, or the bar's own height when that is smaller, and a button
    // taller than the bar gives 0.
    float h = ResolveRectHeight(bar);
    if (h <= 0) return 0;
    float b = std::max(ResolveRectHeight(left), ResolveRectHeight(right));
    return std::max(0.0f, (h - (b > 0 ? b : std::min(h, 32.0f))) * 0.5f);
}

// How much of the inset the design does not already leave free.
float ResolveAdditionalTopGapLocalUnits(RectTransform* reference, float topInsetPixels, float baseGap) {
    // With an inset of 44 units and 16 already free, 28 more are needed; with 50 free the result
    // is 0, so content is never pulled upwards. A negative base gap counts as none.
    return std::max(0.0f, PixelsToLocalUnitsY(reference, topInsetPixels) - std::max(0.0f, baseGap));
}

// Taking the bar's own colour makes the strip above it look like part of the bar.
Color ResolveTopSafeAreaFillColor(RectTransform* bar) {
    if (bar)
        if (auto* image = bar->gameObject().GetComponent<ui::Image>()) return image->color;
    return C::TopSafeAreaFillFallbackColor;
}

// Returns the strip to paint, preferring the known one, then one found by name under the screen
// root, then a new one. The search by name matters after Bind, which clears the stored reference
// while the object stays in the scene; without it a second strip would be created.
RectTransform* EnsureTopSafeAreaFill(RectTransform* screenRoot, RectTransform* contentRoot, RectTransform* existing) {
    if (!screenRoot || !contentRoot) return nullptr;
    RectTransform* fill = existing;
    if (!fill) fill = RectTransform::Of(
                   L::FindDeepExact(&screenRoot->transform(), C::TopSafeAreaFillName)
                       ? L::FindDeepExact(&screenRoot->transform(), C::TopSafeAreaFillName)->gameObject()
                       : MobileUiKit::CreateUiRect(std::string(C::TopSafeAreaFillName), screenRoot)->gameObject());
    if (fill->transform().parent() != &screenRoot->transform()) fill->transform().SetParent(&screenRoot->transform());
    fill->transform().SetSiblingIndex(std::max(0, contentRoot->transform().GetSiblingIndex()));
    fill->gameObject().SetLayer(screenRoot->gameObject().layer());
    auto* image = fill->gameObject().GetComponent<ui::Image>();
    if (!image) image = fill->gameObject().AddComponent<ui::Image>();
    // The strip is decoration, so it must not catch touches meant for what lies beneath it.
    image->raycastTarget = false;
    auto* element = fill->gameObject().GetComponent<ui::LayoutElement>();
    if (!element) element = fill->gameObject().AddComponent<ui::LayoutElement>();
    // Keeps a layout group on the screen root from placing or sizing the strip, which is anchored
    // by hand.
    element->ignore = true;
    return fill;
}

// Shows the strip at the given height, in the local units of the caller's gap. The reference is
// written back to the caller's field so that the next pass reuses the same object.
void ApplyTopSafeAreaFill(RectTransform* screenRoot, RectTransform* contentRoot, RectTransform* bar,
                          Ref<RectTransform>& field, float height) {
    if (!screenRoot || !contentRoot || !bar) return;
    auto* fill = EnsureTopSafeAreaFill(screenRoot, contentRoot, field.Get());
    field = fill;
    if (!fill) return;
    // Half a unit or less is treated as no strip, and the object is switched off rather than drawn
    // as a hairline.
    bool shown = height > 0.5f;
    if (fill->gameObject().activeSelf() != shown) fill->gameObject().SetActive(shown);
    if (!shown) return;
    // The image can be used without a test because EnsureTopSafeAreaFill adds one where it is
    // lacking.
    fill->gameObject().GetComponent<ui::Image>()->color = ResolveTopSafeAreaFillColor(bar);
    // The anchors come before the offsets, since offsets are measured from them. Stretched along
    // the top edge, offsets of -height and 0 make the strip span the full width and reach exactly
    // that far down.
    fill->anchorMin = {0, 1};
    fill->anchorMax = {1, 1};
    fill->pivot = {0.5f, 1};
    fill->anchoredPosition = {};
    fill->SetOffsetMin({0, -height});
    fill->SetOffsetMax({0, 0});
    fill->transform().localScale = {1, 1, 1};
    fill->transform().localRotation = engine::Quaternion::identity;
}

// Works from the designed offsets and not the current ones, so repeated passes do not add up. A
// designed top offset of -72 with a gap of 28 gives -100 each time, and a gap of 0 restores -72.
void ApplyAdditionalTopGapToStretchRect(RectTransform* rect, Vector2 baseMin, Vector2 baseMax, float gap) {
    if (!rect) return;
    rect->SetOffsetMin(baseMin);
    rect->SetOffsetMax({baseMax.x, -(std::max(0.0f, -baseMax.y) + std::max(0.0f, gap))});
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*rect);
}

template <class T>
T* ComponentOf(const Ref<RectTransform>& rect) {
    return rect ? rect->gameObject().GetComponent<T>() : nullptr;
}

}  // namespace

// ---- binding ----

void MobileResponsiveLayout::Bind() {
    // Every handle is dropped first, so after a rebind a node that is gone reads as empty instead
    // of pointing at the old scene.
    scene_ = {};
    Transform* home = Tr(flow_.homeRoot);
    Transform* lab = Tr(flow_.scentLabRoot);
    // Each node is searched under a root, or under a node bound before it.
    enum class Root { Home, ScentLab, HomeElseScentLab };
    // One row of the search: the name, the member of scene_ that receives the rect, and where to
    // look. When within is set it replaces the root as the starting point, and exact set to false
    // accepts a name that merely contains the text.
    struct Name {
        std::string_view name;
        Ref<RectTransform> Scene::*rect;
        Root root;
        Ref<RectTransform> Scene::*within = nullptr;
        bool exact = true;
    };
    // Order matters: a row using within reads a handle filled by an earlier row. The device
    // selector button, for instance, needs the Scent Lab navigation content, which in turn needs
    // the Scent Lab navigation bar.
    const Name names[] = {
        {"Content Mobile Scent Lab", &Scene::scentLabContentRootRect, Root::ScentLab},
        {"Navigation Top Navigation Mobile", &Scene::topNavigationRect, Root::Home},
        {"Navigation Top Navigation Mobile", &Scene::scentLabTopNavigationRect, Root::ScentLab},
        {"Container Mobile Top Navigation", &Scene::topNavigationContentRect, Root::Home, &Scene::topNavigationRect},
        {"Container Mobile Top Navigation", &Scene::scentLabTopNavigationContentRect, Root::ScentLab,
         &Scene::scentLabTopNavigationRect},
        {"btn - Button Device Selector", &Scene::scentLabTopNavigationLeftButtonRect, Root::ScentLab,
         &Scene::scentLabTopNavigationContentRect},
        {"scroll - ScrollView Mobile Home", &Scene::homeScrollRect, Root::Home, nullptr, false},
        // Scent Lab's scroll view may lie outside the Scent Lab screen, under Home.
        {"scroll - ScrollView Mobile Scent", &Scene::scentLabScrollRect, Root::HomeElseScentLab, nullptr, false},
        {"Container Mobile Hero Visual and", &Scene::heroSectionRect, Root::Home, nullptr, false},
        {"Container Mobile Home Screen Fun", &Scene::homeCardsSectionRect, Root::Home, nullptr, false},
        {"Card Container Mobile Scent Inte", &Scene::scentIntensityCardRect, Root::Home, nullptr, false},
        {"Card Content Scent Intensity Sel", &Scene::scentIntensityContentRect, Root::Home, nullptr, false},
        {"Card Cassette Status Green Mobil", &Scene::cassetteStatusGreenRect, Root::Home, nullptr, false},
        {"Card Cassette Action Status Yell", &Scene::cassetteStatusYellowRect, Root::Home, nullptr, false},
        {"Card Cassette Action Status Red", &Scene::cassetteStatusRedRect, Root::Home, nullptr, false},
        {"Card Mobile Top Scents", &Scene::topScentsCardRect, Root::Home, nullptr, false},
    };
    // Names are gathered so that one warning lists all the misses.
    std::string missing;
    for (const auto& entry : names) {
        std::vector<Transform*> roots;
        if (entry.within)
            roots = {Tr(scene_.*entry.within)};
        else if (entry.root == Root::HomeElseScentLab)
            roots = {home, lab};
        else
            roots = {entry.root == Root::Home ? home : lab};
        // A root the scene lacks, or a node under one that was not found, is reported once.
        if (!std::any_of(roots.begin(), roots.end(), [](Transform* t) { return t; })) continue;
        // The first root that yields a match wins, so for the Scent Lab scroll view Home is
        // searched before the Scent Lab screen.
        Transform* node = nullptr;
        for (Transform* root : roots)
            if (!node && root) node = entry.exact ? L::FindDeepExact(root, entry.name) : L::FindDeepContains(root, entry.name);
        scene_.*entry.rect = node ? RectTransform::Of(node->gameObject()) : nullptr;
        if (!(scene_.*entry.rect)) missing += (missing.empty() ? "" : ", ") + std::string(entry.name);
    }
    if (!missing.empty())
        engine::Debug::LogWarning("[MobileResponsiveLayout] Layout objects not found on Home or Scent Lab: " + missing, &flow_);
    // ComponentOf gives null for an unbound rect or a missing component, and the passes test for
    // that before use. The first of these reads a rect held by the flow controller, which
    // therefore has to be bound before this runs.
    scene_.homeContainerLayout = ComponentOf<ui::VerticalLayoutGroup>(flow_.homeContainerRect);
    scene_.topNavigationHostLayout = ComponentOf<ui::HorizontalLayoutGroup>(scene_.topNavigationRect);
    scene_.topNavigationHostFitter = ComponentOf<ui::ContentSizeFitter>(scene_.topNavigationRect);
    scene_.topNavigationContentLayout = ComponentOf<ui::HorizontalLayoutGroup>(scene_.topNavigationContentRect);
}

// ---- change tests ----

bool MobileResponsiveLayout::RectApproximatelyEqual(engine::Rect a, engine::Rect b) {
    return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.width, b.width) && Near(a.height, b.height);
}

// The whole screen stands in when fitting is switched off or the reported area is empty, so
// callers need no special case for a device without insets.
engine::Rect MobileResponsiveLayout::ResolveTargetSafeArea() const {
    engine::Rect safe = engine::Screen::SafeArea();
    if (flow_.fitToSafeArea && safe.width > 0 && safe.height > 0) return safe;
    return engine::Rect(0, 0, static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
}

// Takes the first usable size, from the Home root and then the pairing start page, and otherwise
// the default. A size counts only if both sides are positive.
Vector2 MobileResponsiveLayout::ResolveMobilePageSize() const {
    for (const auto* object : {flow_.homeRoot.Get(), flow_.PageObject(Page::PairingStart)}) {
        Vector2 size = ReadRectSize(object ? RectTransform::Of(*object) : nullptr);
        if (size.x > 0 && size.y > 0) return size;
    }
    return DefaultMobilePageSize;
}

// ---- top safe area ----

void MobileResponsiveLayout::CaptureTopSafeAreaBaseLayout() {
    // Has to run after Bind and before the first top inset pass. Taken later, these values would
    // already include an inset, and the next pass would add it again.
    if (scene_.homeContainerLayout) baseHomeContainerTopPadding_ = scene_.homeContainerLayout->padding.top;
    if (scene_.homeScrollRect) {
        homeScrollBaseOffsetMin_ = scene_.homeScrollRect->offsetMin();
        homeScrollBaseOffsetMax_ = scene_.homeScrollRect->offsetMax();
    }
    if (scene_.scentLabScrollRect) {
        scentLabScrollBaseOffsetMin_ = scene_.scentLabScrollRect->offsetMin();
        scentLabScrollBaseOffsetMax_ = scene_.scentLabScrollRect->offsetMax();
    }
    if (scene_.scentLabContentRootRect) {
        scentLabContentBaseOffsetMin_ = scene_.scentLabContentRootRect->offsetMin();
        scentLabContentBaseOffsetMax_ = scene_.scentLabContentRootRect->offsetMax();
    }
}

// This pass has its own record of the last screen, apart from the one used by the two layout
// passes below, so neither hides a change from the other.
void MobileResponsiveLayout::ApplyTopSafeAreaIfNeeded(bool force) {
    engine::Rect safe = ResolveTargetSafeArea();
    int width = engine::Screen::Width(), height = engine::Screen::Height();
    if (!force && width == lastTopInsetScreenWidth_ && height == lastTopInsetScreenHeight_ &&
        RectApproximatelyEqual(safe, lastTopInsetSafeArea_))
        return;
    // The safe area's y counts from the bottom, so its top edge is y + height. On a screen 2532
    // high with y 102 and height 2298, the inset is 2532 - 2400 = 132 pixels.
    float topInset = std::max(0.0f, height - (safe.y + safe.height));
    ApplyHomeTopSafeArea(topInset);
    ApplyScentLabTopSafeArea(topInset);
    lastTopInsetSafeArea_ = safe;
    lastTopInsetScreenWidth_ = width;
    lastTopInsetScreenHeight_ = height;
    flow_.RefreshDeviceOverlayPresentation();
}

// Makes room on Home through the container's top padding, after deducting what the bar and the
// designed padding already leave free. With an inset of 44 units, a bar gap of 16 and a padding of
// 8, the extra is 20 and the padding becomes 28.
void MobileResponsiveLayout::ApplyHomeTopSafeArea(float topInsetPixels) {
    RectTransform* container = flow_.homeContainerRect.Get();
    if (!scene_.homeContainerLayout || !container) return;
    float g = ResolveTopNavigationContentTopGapLocalUnits(scene_.topNavigationRect.Get(), flow_.topNavigationLeftButtonRect.Get(),
                                                          flow_.topNavigationRightButtonRect.Get());
    float extra = ResolveAdditionalTopGapLocalUnits(container, topInsetPixels, g + baseHomeContainerTopPadding_);
    // Padding is a whole number, hence the rounding; the strip and the scroll view below use the
    // unrounded extra.
    int top = std::max(baseHomeContainerTopPadding_, baseHomeContainerTopPadding_ + RoundHalfEven(extra));
    // The rebuild is made only when the padding really changes, since it lays out the container at
    // once.
    if (scene_.homeContainerLayout->padding.top != top) {
        scene_.homeContainerLayout->padding.top = top;
        ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*container);
    }
    ApplyTopSafeAreaFill(flow_.homeRoot ? RectTransform::Of(*flow_.homeRoot) : nullptr, container,
                         scene_.topNavigationRect.Get(), scene_.homeTopSafeAreaFillRect, extra);
    ApplyAdditionalTopGapToStretchRect(scene_.homeScrollRect.Get(), homeScrollBaseOffsetMin_, homeScrollBaseOffsetMax_,
                                       extra);
    // A Scent Lab scroll view that lies outside the Scent Lab content moves with Home's.
    RectTransform* labScroll = scene_.scentLabScrollRect.Get();
    RectTransform* labContent = scene_.scentLabContentRootRect.Get();
    // A scroll view inside the content is left out because ApplyScentLabTopSafeArea moves the
    // content that holds it, and it would be shifted twice. Without a content node the scroll view
    // counts as outside.
    if (labScroll && (!labContent || !labScroll->transform().IsChildOf(labContent->transform())))
        ApplyAdditionalTopGapToStretchRect(labScroll, scentLabScrollBaseOffsetMin_, scentLabScrollBaseOffsetMax_, extra);
    flow_.RefreshHomeScrollLayout();
}

// Scent Lab has no padding to adjust, so its content's top offset is moved instead. With a
// designed offset of -10, a bar gap of 16 and an inset of 44 units, 18 more are needed and the
// offset becomes -28.
void MobileResponsiveLayout::ApplyScentLabTopSafeArea(float topInsetPixels) {
    RectTransform* content = scene_.scentLabContentRootRect.Get();
    if (!content) return;
    float g = ResolveTopNavigationContentTopGapLocalUnits(scene_.scentLabTopNavigationRect.Get(),
                                                          scene_.scentLabTopNavigationLeftButtonRect.Get(),
                                                          flow_.scentLabTopNavigationRightButtonRect.Get());
    // The offset is expressed in the parent's space, so the parent is the reference for converting
    // pixels; with no parent rect the inset is used as raw pixels.
    auto* parent = content->transform().parent() ? RectTransform::Of(content->transform().parent()->gameObject()) : nullptr;
    float fill =
        ResolveAdditionalTopGapLocalUnits(parent, topInsetPixels, std::max(0.0f, -scentLabContentBaseOffsetMax_.y) + g);
    ApplyTopSafeAreaFill(flow_.scentLabRoot ? RectTransform::Of(*flow_.scentLabRoot) : nullptr, content,
                         scene_.scentLabTopNavigationRect.Get(), scene_.scentLabTopSafeAreaFillRect, fill);
    ApplyAdditionalTopGapToStretchRect(content, scentLabContentBaseOffsetMin_, scentLabContentBaseOffsetMax_, fill);
}

// ---- the responsive pass ----

void MobileResponsiveLayout::NormalizeMobileLayout() {
    // The size is resolved before anything is resized, and it is kept because
    // ApplyResponsiveLayoutIfNeeded uses it as the design size. Normalising also sets the roots
    // back to unit scale, which the change test cannot notice, so a fit made earlier returns only
    // with a forced responsive pass.
    mobilePageSize_ = ResolveMobilePageSize();
    for (auto* root : {flow_.homeRoot.Get(), flow_.scentLabRoot.Get(), flow_.bleRoot.Get()})
        CentreNormalise(root, mobilePageSize_);
    for (Page page : {Page::Welcome, Page::AssemblyGuide, Page::PairingStart, Page::PermissionsCheck,
                      Page::PermissionsPrompt, Page::PermissionsCheckError}) {
        CentreNormalise(flow_.PageObject(page), mobilePageSize_);
    }
    CentreNormalise(flow_.permissionPromptOverlay.Get(), mobilePageSize_);
    for (Page page : {Page::BluetoothOff, Page::LocationOff, Page::PairingFailed, Page::Scanning, Page::Pairing,
                      Page::DeviceSelect, Page::Connected, Page::NotificationPermission, Page::NotificationsPrompt,
                      Page::PhoneChecksUpdates, Page::MobileUpdateAvailable, Page::MobileUpdateDownloading,
                      Page::MobileUpdateUpdating, Page::MobileUpdateComplete, Page::MobileNoInternet,
                      Page::MobileUpdateFailed, Page::AlmostThere}) {
        CentreNormalise(flow_.PageObject(page), mobilePageSize_);
    }
    // The calibration page keeps its own size instead of the shared one, and a side that is not
    // positive is taken from the reference resolution, each axis on its own.
    if (GameObject* calibration = flow_.PageObject(Page::CalibrationIntensity)) {
        Vector2 size = ReadRectSize(RectTransform::Of(*calibration));
        const Vector2 reference = flow_.referenceResolution;
        CentreNormalise(calibration, {size.x > 0 ? size.x : reference.x, size.y > 0 ? size.y : reference.y});
    }
    for (Page page : {Page::AllDone, Page::LogoStart, Page::LogoEnd}) CentreNormalise(flow_.PageObject(page), mobilePageSize_);
}

// Scales a root uniformly so that the whole design fits in the safe area, and centres it there.
// For a 390 x 844 design, a parent scale of 3 and a safe area of 1170 x 2298, the width allows 1
// and the height about 0.908; the smaller wins, so nothing is cut off.
void MobileResponsiveLayout::ApplyRootFit(RectTransform* rect, Vector2 designSize, engine::Rect safeArea) {
    if (!rect) return;
    float sx = ParentScale(*rect, 0), sy = ParentScale(*rect, 1);
    rect->anchorMin = rect->anchorMax = rect->pivot = {0.5f, 0.5f};
    rect->sizeDelta = designSize;
    // At least one pixel per side, so an empty area cannot bring the scale down to zero.
    float width = std::max(1.0f, safeArea.width), height = std::max(1.0f, safeArea.height);
    float screenWidth = static_cast<float>(engine::Screen::Width()), screenHeight = static_cast<float>(engine::Screen::Height());
    // The distance between the two centres, in the parent's units. With a 2532-high screen and a
    // safe area from 102 to 2400, the centres are 1251 and 1266, so at a parent scale of 3 the
    // root moves down by 5.
    rect->anchoredPosition = {(safeArea.x + width / 2 - screenWidth / 2) / sx, (safeArea.y + height / 2 - screenHeight / 2) / sy};
    rect->transform().localRotation = engine::Quaternion::identity;
    float s = std::min(width / (std::max(designSize.x, 1.0f) * sx), height / (std::max(designSize.y, 1.0f) * sy));
    rect->transform().localScale = {s, s, 1};
}

// The full pass. It shares its record of the last screen with ApplyHomeLayoutIfNeeded, so
// whichever runs first uses up the change, and a caller that wants the other one as well for the
// same change has to force it.
void MobileResponsiveLayout::ApplyResponsiveLayoutIfNeeded(bool force) {
    engine::Rect safe = ResolveTargetSafeArea();
    int width = engine::Screen::Width(), height = engine::Screen::Height();
    if (!force && width == lastScreenWidth_ && height == lastScreenHeight_ && RectApproximatelyEqual(safe, lastSafeArea_))
        return;
    // The roots are fitted before the Home widths are worked out, because those divide by the
    // parent's world scale, which includes the scale set here.
    ApplyRootFit(flow_.homeRoot ? RectTransform::Of(*flow_.homeRoot) : nullptr, mobilePageSize_, safe);
    ApplyRootFit(flow_.bleRoot ? RectTransform::Of(*flow_.bleRoot) : nullptr, mobilePageSize_, safe);
    flow_.ApplyCalibrationIntensityResponsiveFit();
    ApplyHomeScreenPhoneWidthAdjustments(safe);
    flow_.ConfigureCameraBackground();
    lastSafeArea_ = safe;
    lastScreenWidth_ = width;
    lastScreenHeight_ = height;
    flow_.RefreshDeviceOverlayPresentation();
}

// Redoes the widths inside Home alone, leaving the scale of the roots as it stands.
void MobileResponsiveLayout::ApplyHomeLayoutIfNeeded(bool force) {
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

void MobileResponsiveLayout::ApplyHomeScreenPhoneWidthAdjustments(engine::Rect safeArea) {
    // Sizes are put right first because the steps below read them as heights. The bar then gets
    // its width before its content is fitted, since the content stretches with the bar.
    FixRectInversionsInHomeScreen();
    ApplyRectFullWidthToSafeArea(scene_.topNavigationRect.Get(), safeArea);
    ApplyTopNavigationContentFit();
    ApplyRectFullWidthToSafeArea(scene_.homeScrollRect.Get(), safeArea);
    ApplyRectFullWidthToSafeArea(flow_.bottomNavigationRect.Get(), safeArea);
    ApplyHomeContentInsets(safeArea);
    flow_.RefreshHomeScrollLayout();
}

void MobileResponsiveLayout::FixRectInversionsInHomeScreen() {
    if (!flow_.homeRoot) return;
    for (auto* rect : flow_.homeRoot->GetComponentsInChildren<RectTransform>(true)) {
        // A negative sizeDelta means an inverted rect only when the anchors coincide, and then -72
        // becomes 72. Between separate anchors it is an ordinary inset, such as 32 less than the
        // parent, and must stay.
        if (rect->sizeDelta.x < 0 && Near(rect->anchorMin.x, rect->anchorMax.x)) rect->sizeDelta.x = -rect->sizeDelta.x;
        if (rect->sizeDelta.y < 0 && Near(rect->anchorMin.y, rect->anchorMax.y)) rect->sizeDelta.y = -rect->sizeDelta.y;
    }
}

// Spans the width of the safe area and keeps the vertical anchors, pivot and position. At a parent
// scale of 3, 1170 pixels become 390 units.
void MobileResponsiveLayout::ApplyRectFullWidthToSafeArea(RectTransform* rect, engine::Rect safeArea) {
    if (!rect) return;
    float sx = ParentScale(*rect, 0);
    // The height is the sizeDelta if positive, then the laid-out height, then 72, so the bar
    // cannot collapse when neither is known.
    float height = rect->sizeDelta.y > 0 ? rect->sizeDelta.y : (rect->rect().height > 0 ? rect->rect().height : 72);
    rect->anchorMin = {0.5f, rect->anchorMin.y};
    rect->anchorMax = {0.5f, rect->anchorMax.y};
    rect->pivot = {0.5f, rect->pivot.y};
    rect->anchoredPosition = {0, rect->anchoredPosition.y};
    rect->sizeDelta = {std::max(safeArea.width, 1.0f) / sx, height};
}

void MobileResponsiveLayout::ApplyTopNavigationContentFit() {
    if (!scene_.topNavigationRect || !scene_.topNavigationContentRect) return;
    // Left enabled, the bar's layout group and size fitter could overwrite the rects set by hand
    // here and in the step before.
    if (auto* host = scene_.topNavigationHostLayout.Get(); host && host->enabled()) host->SetEnabled(false);
    if (auto* fitter = scene_.topNavigationHostFitter.Get(); fitter && fitter->enabled()) fitter->SetEnabled(false);
    RectTransform& content = *scene_.topNavigationContentRect;
    content.anchorMin = {0, 0};
    content.anchorMax = {1, 1};
    content.pivot = {0.5f, 0.5f};
    content.anchoredPosition = {};
    const float inset = flow_.topNavigationContentInset;
    content.SetOffsetMin({inset, 0});
    content.SetOffsetMax({-inset, 0});
    RectTransform* left = flow_.topNavigationLeftButtonRect.Get();
    RectTransform* right = flow_.topNavigationRightButtonRect.Get();
    if (scene_.topNavigationContentLayout && left && right) {
        // The larger of the current and preferred widths is used, so a button that has not been
        // laid out yet is not counted as zero.
        auto buttonWidth = [](RectTransform& r) { return std::max(r.rect().width, ui::LayoutUtility::GetPreferredWidth(r)); };
        auto& padding = scene_.topNavigationContentLayout->padding;
        float inner = std::max(0.0f, content.rect().width - padding.left - padding.right);
        // The spacing takes up all the room left between the two buttons, which pushes them to the
        // edges. With 358 inside the padding and buttons of 40 and 88, it is 230; if the buttons
        // need more than there is, it is 0.
        scene_.topNavigationContentLayout->spacing = std::max(0.0f, inner - buttonWidth(*left) - buttonWidth(*right));
    }
    flow_.RefreshMobileTopNavigationNotificationButtonLayout(right);
    flow_.RefreshMobileTopNavigationNotificationButtonLayout(flow_.scentLabTopNavigationRightButtonRect.Get());
}

// The width for Home's sections: the safe width in local units less the inset, capped by the
// configured maximum. At 390 units with an inset of 32 and a maximum of 420 it is 358; at 1024
// units the cap applies and it is 420.
float MobileResponsiveLayout::ResolveHomeContentLaneWidth(engine::Rect safeArea, float inset) const {
    // The reference serves only for its parent's scale; with neither section bound, the configured
    // maximum is returned as it is.
    RectTransform* reference = scene_.homeCardsSectionRect ? scene_.homeCardsSectionRect.Get() : scene_.heroSectionRect.Get();
    const float maxWidth = flow_.homeContentMaxWidth;
    if (!reference) return std::max(maxWidth, 1.0f);
    float sx = ParentScale(*reference, 0);
    return std::min(std::max(std::max(safeArea.width, 1.0f) / sx - std::max(inset, 0.0f), 1.0f), std::max(maxWidth, 1.0f));
}

// Sets a fixed width centred on the parent while the vertical placement stays. A negative height
// is turned positive only where the vertical anchors coincide, by the same rule as in
// FixRectInversionsInHomeScreen.
void MobileResponsiveLayout::ApplyRectWidth(RectTransform* rect, float width) {
    if (!rect) return;
    float h = rect->sizeDelta.y;
    if (h < 0 && Near(rect->anchorMin.y, rect->anchorMax.y)) h = -h;
    rect->anchorMin = {0.5f, rect->anchorMin.y};
    rect->anchorMax = {0.5f, rect->anchorMax.y};
    rect->pivot = {0.5f, rect->pivot.y};
    rect->anchoredPosition = {0, rect->anchoredPosition.y};
    rect->sizeDelta = {width, h};
}

void MobileResponsiveLayout::ApplyRectWidthToParent(RectTransform* rect, float inset) {
    if (!rect || !rect->transform().parent()) return;
    auto* parent = RectTransform::Of(rect->transform().parent()->gameObject());
    // A parent without a width has not been laid out yet; leaving the rect alone avoids shrinking
    // it to the minimum of 1.
    if (!parent || parent->rect().width <= 0) return;
    ApplyRectWidth(rect, std::max(parent->rect().width - std::max(inset, 0.0f), 1.0f));
}

// Left and right padding together, which is the room a child cannot use; a rect without a layout
// group has none.
float MobileResponsiveLayout::GetHorizontalLayoutPadding(RectTransform* rect) {
    if (!rect) return 0;
    if (auto* group = rect->gameObject().GetComponent<ui::HorizontalOrVerticalLayoutGroup>())
        return std::max(0.0f, static_cast<float>(group->padding.left + group->padding.right));
    return 0;
}

void MobileResponsiveLayout::ApplyHomeContentInsets(engine::Rect safeArea) {
    // The side inset applies to both edges, so 16 per side takes 32 off the lane.
    float lane = ResolveHomeContentLaneWidth(safeArea, 2 * std::max(0.0f, flow_.homeContentSideInset));
    // Parents come before children throughout this method, because ApplyRectWidthToParent reads
    // the width the parent has at that moment. The hero section precedes its image, and the
    // intensity card its content.
    ApplyRectWidth(scene_.heroSectionRect.Get(), lane);
    ApplyRectWidth(scene_.homeCardsSectionRect.Get(), lane);
    // With the selector hidden, its card and content keep the widths they have.
    const bool intensityShown = flow_.showHomeScentIntensitySelector;
    if (intensityShown) ApplyRectWidthToParent(scene_.scentIntensityCardRect.Get(), 0);
    for (auto* card : {scene_.cassetteStatusGreenRect.Get(), scene_.cassetteStatusYellowRect.Get(),
                       scene_.cassetteStatusRedRect.Get(), scene_.topScentsCardRect.Get()})
        ApplyRectWidthToParent(card, 0);
    ApplyRectWidthToParent(flow_.heroImageRect.Get(), GetHorizontalLayoutPadding(scene_.heroSectionRect.Get()));
    if (intensityShown)
        ApplyRectWidthToParent(scene_.scentIntensityContentRect.Get(),
                               GetHorizontalLayoutPadding(scene_.scentIntensityCardRect.Get()));
}

}  // namespace virel::mobile
