/*
 * Hovering an icon finds the nearest canvas above it, builds or reuses the shared tooltip there,
 * fills in the text and makes that icon the active owner. While it owns the tooltip, the icon's
 * Update can re-place it at the mouse, and leaving or disabling the icon hides it only if the icon
 * is still the owner. PlaceTooltip is plain geometry in canvas-local coordinates; PositionTooltip
 * feeds it the measured size and writes back the pivot and position.
 */
#include "desktop/window/IconInfoTooltipHover.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/StaticReset.h"
#include "platform/input/Input.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Fitters.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/style/TypeScale.h"

namespace virel::desktop {

using engine::Vector2;

namespace {

// The parts of the current tooltip and the icon showing it. Show sets activeOwner and HideIfOwner
// clears it.
struct Shared {
    engine::Ref<ui::RectTransform> root;
    engine::Ref<ui::RectTransform> textRect;
    engine::Ref<ui::Label> label;
    engine::Ref<ui::CanvasGroup> group;
    engine::Ref<IconInfoTooltipHover> activeOwner;
};
Shared g_shared;
const bool g_reset = engine::StaticReset::Register([] { g_shared = Shared{}; });

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

}  // namespace

// Picks a side of the pointer on each axis, then shifts the box inside the padded canvas. For a
// canvas from -720 to 720, a 280 wide tooltip and the default offset and padding, a pointer at x
// 700 would need 996 on the right where 710 is the limit, so the box goes left with its right edge
// at 684.
TooltipPlacement PlaceTooltip(const TooltipPlacementInput& in) {
    const float w = in.size.x, h = in.size.y;
    const float xMin = in.canvas.x, yMin = in.canvas.y, W = in.canvas.width, H = in.canvas.height;
    const float yMax = yMin + H;
    const float ox = in.screenOffset.x, oy = in.screenOffset.y;
    const float dx = std::abs(ox), dy = std::abs(oy);
    const float padX = in.edgePadding.x, padY = in.edgePadding.y;
    const float px = in.pointer.x, py = in.pointer.y;
    bool right = ox >= 0;
    bool below = oy <= 0;
    if (in.keepOnScreen) {
        // The sign of the offset names the preferred side, which is kept when the box fits there.
        // Otherwise the box flips without a check of the other side; the shift below deals with
        // that case.
        right = (ox >= 0 && px + dx + w <= xMin + W - padX) || (ox < 0 && px - dx - w < xMin + padX);
        below = (oy <= 0 && py - dy - h >= yMin + padY) || (oy > 0 && py + dy + h > yMax - padY);
    }
    TooltipPlacement out;
    // The pivot is the corner nearest the pointer, so the box grows away from it: right and below
    // gives (0, 1), the top left corner.
    out.pivot = {right ? 0.0f : 1.0f, below ? 1.0f : 0.0f};
    float x = right ? px + dx : px - dx;
    float y = below ? py - dy : py + dy;
    if (in.keepOnScreen) {
        const float left = x - w * out.pivot.x;
        const float rightEdge = x + w * (1 - out.pivot.x);
        // Needed when the box fits on neither side. In a canvas from 0 to 300 with a 200 wide box
        // and the pointer at 150, the flip puts the left edge at -66, and adding 76 brings it to
        // the padding at 10.
        if (left < xMin + padX)
            x += xMin + padX - left;
        else if (rightEdge > xMin + W - padX)
            x -= rightEdge - (xMin + W - padX);
        const float bottom = y - h * out.pivot.y;
        const float top = y + h * (1 - out.pivot.y);
        if (bottom < yMin + padY)
            y += yMin + padY - bottom;
        else if (top > yMax - padY)
            y -= top - (yMax - padY);
    }
    out.position = {x, y};
    return out;
}

IconInfoTooltipHover* IconInfoTooltipHover::ActiveOwner() { return g_shared.activeOwner.Get(); }
ui::RectTransform* IconInfoTooltipHover::SharedTooltipRoot() { return g_shared.root.Get(); }
ui::Label* IconInfoTooltipHover::SharedTooltipLabel() { return g_shared.label.Get(); }

void IconInfoTooltipHover::EnsureSharedTooltip(ui::Canvas* canvas) {
    if (!canvas) return;
    // Reuse needs a direct child of this canvas, because the tooltip is placed in that canvas's
    // local space.
    if (g_shared.root && g_shared.root->transform().parent() == &canvas->transform()) return;
    engine::GameObject* object = engine::GameObject::Create("Icon Info Tooltip", &canvas->transform());
    auto* root = object->AddComponent<ui::RectTransform>();
    // With both anchors at the centre, anchoredPosition counts from the canvas centre. That agrees
    // with the canvas-local pointer as long as the canvas pivot is centred too.
    root->anchorMin = root->anchorMax = {0.5f, 0.5f};
    root->pivot = {0, 1};
    root->anchoredPosition = {0, 0};
    root->sizeDelta = {0, 0};
    auto* group = object->AddComponent<ui::CanvasGroup>();
    // A tooltip that caught the pointer could take the hover away from the icon beneath it, which
    // would hide the tooltip again.
    group->blocksRaycasts = false;
    group->interactable = false;
    auto* image = object->AddComponent<ui::Image>();
    image->color = {0.07f, 0.08f, 0.12f, 0.95f};
    image->raycastTarget = false;
    auto* layout = object->AddComponent<ui::HorizontalLayoutGroup>();
    layout->padding = {8, 8, 6, 6};
    layout->childAlignment = ui::TextAnchor::MiddleLeft;
    layout->childControlWidth = layout->childControlHeight = true;
    layout->childForceExpandWidth = layout->childForceExpandHeight = false;
    auto* fitter = object->AddComponent<ui::ContentSizeFitter>();
    // The fitter sizes the box to the text plus the group's padding, so the root needs no size of
    // its own.
    fitter->horizontalFit = fitter->verticalFit = ui::ContentSizeFitter::FitMode::PreferredSize;

    engine::GameObject* textObject = engine::GameObject::Create("Text", &object->transform());
    auto* textRect = textObject->AddComponent<ui::RectTransform>();
    textRect->sizeDelta = {280, 0};
    auto* label = textObject->AddComponent<ui::TextLabel>();
    label->text.clear();
    label->alignment = ui::TextAlignment::Left;
    label->fontSize = ui::type::Body;
    label->color = engine::Color::white;
    label->raycastTarget = false;
    label->overflowMode = ui::TextOverflow::Overflow;
    // The text wraps at its width: a layout element holds that width for the group.
    auto* element = textObject->AddComponent<ui::LayoutElement>();
    element->preferredWidthValue = 280;

    g_shared.root = root;
    g_shared.textRect = textRect;
    g_shared.label = label;
    g_shared.group = group;
    SetTooltipVisible(false);
}

void IconInfoTooltipHover::SetTooltipVisible(bool visible) {
    if (!g_shared.root || !g_shared.group) return;
    g_shared.root->gameObject().SetActive(visible);
    g_shared.group->alpha = visible ? 1.0f : 0.0f;
    g_shared.group->blocksRaycasts = false;
    g_shared.group->interactable = false;
}

void IconInfoTooltipHover::OnPointerEnter(ui::PointerEventData& data) { Show(data.position); }

void IconInfoTooltipHover::Show(Vector2 screenPosition) {
    parentCanvas_ = nullptr;
    // The search starts at the parent, so a canvas on the icon itself is not considered, and the
    // nearest one wins. Without a canvas the tooltip and its owner stay as they were.
    for (engine::Transform* t = transform().parent(); t && !parentCanvas_; t = t->parent())
        parentCanvas_ = t->gameObject().GetComponent<ui::Canvas>();
    if (!parentCanvas_) return;
    EnsureSharedTooltip(parentCanvas_.Get());
    if (!g_shared.root || !g_shared.label) return;
    g_shared.label->text = Blank(tooltipText) ? "..." : tooltipText;
    // Widths below 120 are raised to 120. The layout element must get the value as well, since the
    // group takes the text's preferred width from it.
    const float width = std::max(maxTooltipWidth, 120.0f);
    if (g_shared.textRect) g_shared.textRect->sizeDelta = {width, g_shared.textRect->sizeDelta.y};
    if (auto* element = g_shared.label->gameObject().GetComponent<ui::LayoutElement>()) element->preferredWidthValue = width;
    // Taking ownership here means a late exit event from the previous icon no longer hides the
    // tooltip.
    g_shared.activeOwner = this;
    // The object is activated before it is placed, so the layout rebuild in PositionTooltip works
    // on an active object.
    SetTooltipVisible(true);
    PositionTooltip(screenPosition);
}

void IconInfoTooltipHover::OnPointerExit(ui::PointerEventData&) { HideIfOwner(); }
// Hiding here does not depend on an exit event reaching an icon that is being disabled.
void IconInfoTooltipHover::OnDisable() { HideIfOwner(); }

void IconInfoTooltipHover::HideIfOwner() {
    if (g_shared.activeOwner.Get() != this) return;
    SetTooltipVisible(false);
    g_shared.activeOwner = nullptr;
}

void IconInfoTooltipHover::Update() {
    if (followPointer && g_shared.activeOwner.Get() == this && g_shared.root) PositionTooltip(input::Input::MousePosition());
}

void IconInfoTooltipHover::PositionTooltip(Vector2 screenPosition) {
    ui::RectTransform* root = g_shared.root.Get();
    ui::RectTransform* canvasRect = parentCanvas_ ? ui::RectTransform::Of(parentCanvas_->gameObject()) : nullptr;
    if (!root || !canvasRect) return;
    Vector2 local;
    if (!ui::RectUtility::ScreenPointToLocalPointInRectangle(*canvasRect, screenPosition, local)) return;
    // The size is read just below, and without an immediate rebuild it could still be that of the
    // previous text.
    ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
    TooltipPlacementInput in;
    in.pointer = local;
    in.size = {root->rect().width, root->rect().height};
    in.canvas = canvasRect->rect();
    in.screenOffset = screenOffset;
    in.edgePadding = edgePadding;
    in.keepOnScreen = keepTooltipOnScreen;
    const TooltipPlacement placement = PlaceTooltip(in);
    root->pivot = placement.pivot;
    root->anchoredPosition = placement.position;
}

}  // namespace virel::desktop
