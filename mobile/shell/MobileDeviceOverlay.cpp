// The device overlay: opening and closing with the selector's chevron, its placement under the top
// bar's device selector and the transparent layer under it that closes it.
#include <algorithm>
#include <cmath>

#include "mobile/shell/MobileDeviceOverlay.h"

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MobileSceneEdits.h"
#include "platform/engine/Log.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::mobile {
namespace {

using scene_edits::SetActive;
using scene_edits::MeasuredSize;
using scene_edits::GetOrAdd;

using L = MobileSceneLookup;
using engine::GameObject;
using engine::Transform;
using engine::Vector2;
using ui::RectTransform;

}  // namespace

// Clearing the whole record first means a null Home leaves nothing bound, and a second Bind keeps
// no reference from the earlier Home. The dismiss layer is not looked up here;
// EnsureDeviceOverlayDismissLayer finds or makes it on the next refresh.
void MobileDeviceOverlay::Bind(Transform* home) {
    scene_ = {};
    if (!home) return;
    const std::string_view overlayName = "Overlay Device Selection and Add";
    if (Transform* overlay = L::FindDeepExact(home, overlayName)) {
        scene_.deviceOverlay = &overlay->gameObject();
        scene_.deviceOverlayRect = RectTransform::Of(overlay->gameObject());
    }
    // Each name is paired with the member it fills, so binding and the report of missing objects
    // share one loop.
    const std::pair<std::string_view, engine::Ref<ui::Button> Scene::*> buttons[] = {
        {"btn - Button Select Device", &Scene::overlaySelectBtn},
        {"btn - Button Add new Virel devic", &Scene::overlayAddBtn},
    };
    std::string missing = scene_.deviceOverlay ? "" : std::string(overlayName);
    for (auto [name, button] : buttons) {
        scene_.*button = L::FindFirstButton(home, name);
        if (!(scene_.*button)) missing += (missing.empty() ? "" : ", ") + std::string(name);
    }
    if (!missing.empty())
        engine::Debug::LogWarning("[MobileDeviceOverlay] Objects not found under Home: " + missing, &flow_);
}

bool MobileDeviceOverlay::IsOpen() const { return scene_.deviceOverlay && scene_.deviceOverlay->activeSelf(); }

// The target state is read before anything changes. Opening also hides the cassette modal, so the
// two are not left showing together, and the backdrop is refreshed last, when both have their
// final state.
void MobileDeviceOverlay::HandleDeviceSelectorPressed() {
    if (!scene_.deviceOverlay) return;
    bool open = !scene_.deviceOverlay->activeSelf();
    SetDeviceOverlayOpen(open);
    if (open) SetActive(flow_.cassetteModal.Get(), false);
    flow_.RefreshHomeBackdrop();
}

void MobileDeviceOverlay::SetDeviceOverlayOpen(bool open) {
    // With no overlay bound the request is ignored: the chevron goes back to closed and the layer
    // is hidden, even when open is true.
    if (!scene_.deviceOverlay) {
        ApplyDeviceSelectorChevronVisual(false);
        SetActive(scene_.deviceOverlayDismissLayer.Get(), false);
        return;
    }
    // This must come before the refresh below, which reads the open state back from the overlay
    // object itself.
    SetActive(scene_.deviceOverlay.Get(), open);
    ApplyDeviceSelectorChevronVisual(open);
    RefreshDeviceOverlayPresentation();
}

void MobileDeviceOverlay::ApplyDeviceSelectorChevronVisual(bool open) {
    ApplyChevronRotation(flow_.deviceSelectorBtn.Get(), open);
}

void MobileDeviceOverlay::ApplyChevronRotation(ui::Button* button, bool open) {
    if (!button) return;
    Transform* root = &button->transform();
    Transform* chevron = L::FindDeepContains(root, "keyboard_arrow");
    if (!chevron) chevron = L::FindDeepContains(root, "chevron");
    // The rotation is assigned, not added, so repeated calls with the same state leave the arrow
    // where it is.
    if (chevron) chevron->localRotation = engine::Quaternion::Euler(0, 0, open ? 180.0f : 0.0f);
}

// Anchors and pivot all sit at the parent's top left corner, and the layout element is set to
// ignore, so a layout group on the parent does not undo the placement.
void MobileDeviceOverlay::ConfigureDeviceOverlayRect() {
    RectTransform* rect = scene_.deviceOverlayRect.Get();
    if (!rect) return;
    rect->anchorMin = rect->anchorMax = rect->pivot = {0, 1};
    rect->transform().localScale = {1, 1, 1};
    GetOrAdd<ui::LayoutElement>(rect->gameObject())->ignore = true;
}

void MobileDeviceOverlay::PositionDeviceOverlay() {
    RectTransform* overlay = scene_.deviceOverlayRect.Get();
    RectTransform* container = flow_.homeContainerRect.Get();
    RectTransform* anchor = flow_.topNavigationLeftButtonRect.Get();
    // Without a bound left button rect, the selector button's own rect serves as the anchor.
    if (!anchor && flow_.deviceSelectorBtn) anchor = RectTransform::Of(flow_.deviceSelectorBtn->gameObject());
    if (!overlay || !container || !anchor) return;
    ConfigureDeviceOverlayRect();
    // Sizes can be stale just after the overlay is activated, so layout is brought up to date,
    // container first, before anything is measured.
    ui::Canvas::ForceUpdateCanvases();
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*container);
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*overlay);
    Vector2 size = MeasuredSize(*overlay);
    // An overlay that measures empty keeps its previous placement.
    if (size.x <= 0 || size.y <= 0) return;
    engine::Vector3 corners[4];
    anchor->GetWorldCorners(corners);
    engine::Vector3 topLeft = container->transform().InverseTransformPoint(corners[1]);
    engine::Vector3 bottomLeft = container->transform().InverseTransformPoint(corners[0]);
    engine::Rect box = container->rect();
    const float padding = flow_.deviceOverlayViewportPadding;
    // Subtracting box.x turns a local position into an inset from the left edge. With box.x -200,
    // width 400, overlay width 300 and padding 16, a selector at -180 gives 20, within 16 to 84.
    // An overlay 390 wide would make the upper bound -6; the inner max lifts it to 16, because
    // std::clamp needs low <= high.
    float left = std::clamp(topLeft.x - box.x, padding, std::max(padding, box.width - size.x - padding));
    // Local y grows upwards while the inset is counted down from the top. With box.y -400, height
    // 800, selector bottom at 340 and a gap of 8, the result is 800 - 400 - 340 + 8 = 68.
    float top = std::clamp(box.y + box.height - bottomLeft.y + flow_.deviceOverlayTopGap, padding,
                           std::max(padding, box.height - size.y - padding));
    overlay->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Left, left, size.x);
    overlay->SetInsetAndSizeFromParentEdge(RectTransform::Edge::Top, top, size.y);
}

void MobileDeviceOverlay::EnsureDeviceOverlayDismissLayer() {
    RectTransform* container = flow_.homeContainerRect.Get();
    // Both references are dropped here, so a layer met later counts as new and gets its handler
    // again.
    if (!container || !scene_.deviceOverlayRect) {
        scene_.deviceOverlayDismissLayer = nullptr;
        scene_.deviceOverlayDismissBtn = nullptr;
        return;
    }
    ConfigureDeviceOverlayRect();
    Transform* layerNode = nullptr;
    for (int i = 0; i < container->transform().childCount(); ++i) {
        Transform* child = container->transform().GetChild(i);
        if (!L::Skipped(child->gameObject()) && child->gameObject().name() == DeviceOverlayDismissLayerName) {
            layerNode = child;
            break;
        }
    }
    RectTransform* layer = layerNode ? RectTransform::Of(layerNode->gameObject()) : nullptr;
    if (!layer) {
        layer = RectTransform::Create(std::string(DeviceOverlayDismissLayerName), container);
        GetOrAdd<ui::CanvasRenderer>(layer->gameObject());
    }
    layer->Stretch();
    layer->SetAnchoredPosition3D({});
    layer->transform().localScale = {1, 1, 1};
    GameObject& node = layer->gameObject();
    node.SetLayer(scene_.deviceOverlayRect->gameObject().layer());
    GetOrAdd<ui::LayoutElement>(node)->ignore = true;
    auto* image = GetOrAdd<ui::Image>(node);
    // Fully transparent but still a raycast target: the layer shows nothing and yet receives taps.
    image->color = {0, 0, 0, 0};
    image->raycastTarget = true;
    auto* button = GetOrAdd<ui::Button>(node);
    button->transition = ui::Selectable::Transition::None;
    button->targetGraphic = image;
    // Directly below the overlay, so it takes the taps that miss the overlay.
    Transform& overlayNode = scene_.deviceOverlayRect->transform();
    if (overlayNode.parent() == &container->transform()) {
        // Moving the layer up from below shifts the overlay down by one during the move, hence two
        // cases. With the overlay at 5, a layer at 2 goes to 4, while a layer at 7 goes to 5 and
        // pushes the overlay to 6.
        int wanted = std::max(0, overlayNode.GetSiblingIndex() - 1);
        if (layer->transform().GetSiblingIndex() > overlayNode.GetSiblingIndex()) wanted = overlayNode.GetSiblingIndex();
        if (layer->transform().GetSiblingIndex() != wanted) layer->transform().SetSiblingIndex(wanted);
    }
    SetActive(&node, IsOpen());
    // Compared before the reference is overwritten. The handler is added only for a button not yet
    // remembered, and RemoveAll keeps a reused layer from firing twice after a new Bind.
    bool rewire = scene_.deviceOverlayDismissBtn.Get() != button;
    scene_.deviceOverlayDismissLayer = &node;
    scene_.deviceOverlayDismissBtn = button;
    if (rewire) {
        button->onClick.RemoveAll();
        button->onClick.Add([this] { flow_.HandleDeviceOverlayDismissPressed(); });
    }
}

// The layer is ensured first so that there is something to toggle; the overlay is measured and
// placed only while open.
void MobileDeviceOverlay::RefreshDeviceOverlayPresentation() {
    EnsureDeviceOverlayDismissLayer();
    bool open = IsOpen();
    SetActive(scene_.deviceOverlayDismissLayer.Get(), open);
    if (open) PositionDeviceOverlay();
}

void MobileDeviceOverlay::HandleOverlaySelectPressed() {
    SetDeviceOverlayOpen(false);
    // SetDeviceOverlayOpen leaves the backdrop alone, so each handler here refreshes it after
    // closing.
    flow_.RefreshHomeBackdrop();
}

// The overlay is closed and the backdrop updated before the scanning flow takes over from Home.
void MobileDeviceOverlay::HandleOverlayAddPressed() {
    SetDeviceOverlayOpen(false);
    flow_.RefreshHomeBackdrop();
    flow_.EnterScanningFlow(Page::Home, true, false);
}

}  // namespace virel::mobile
