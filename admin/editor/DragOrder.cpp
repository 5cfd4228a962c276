/*
 * Reorders rows through the container they share, which remembers the row being dragged. Beginning
 * a drag stores that row, entering another row moves it, and ending the drag clears it.
 */
#include "admin/editor/DragOrder.h"

#include "platform/ui/graphics/Image.h"

namespace virel::admin {

void DragOrderObject::Start() {
    if (!container) container = gameObject().GetComponentInParent<DragOrderContainer>();
    SetEnabled(false);
}

void DragOrderObject::Tint(engine::Color color) {
    if (auto* image = gameObject().GetComponent<ui::Image>()) image->color = color;
}

void DragOrderObject::OnBeginDrag(ui::PointerEventData&) {
    if (!enabled() || !container) return;
    container->objectBeingDragged = this;
    Tint(container->DragColor);
}

void DragOrderObject::OnEndDrag(ui::PointerEventData&) {
    // A row that is not the recorded one must not clear another row's drag.
    if (!enabled() || !container || container->objectBeingDragged.Get() != this) return;
    // Leaves the image fully transparent, whatever its colour was before the drag.
    Tint(engine::Color(0, 0, 0, 0));
    container->objectBeingDragged = nullptr;
}

void DragOrderObject::OnPointerEnter(ui::PointerEventData&) {
    if (!enabled() || !container) return;
    DragOrderObject* dragged = container->objectBeingDragged.Get();
    if (!dragged || dragged == this) return;
    dragged->transform().SetSiblingIndex(transform().GetSiblingIndex());
}

}  // namespace virel::admin
