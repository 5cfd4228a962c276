#pragma once
// A list whose rows are reordered by dragging: the dragged row takes the place of the row the
// pointer enters. Rows start switched off; while off they take no pointer or drag events.
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/events/EventData.h"

namespace virel::admin {

class DragOrderObject;

class DragOrderContainer final : public engine::Component {
    VIREL_COMPONENT("Kyt.DragOrderContainer")
public:
    engine::Ref<DragOrderObject> objectBeingDragged;
    engine::Color DragColor = engine::Color::white;
};

class DragOrderObject final : public engine::Component,
                              public ui::BeginDragHandler,
                              public ui::EndDragHandler,
                              public ui::PointerEnterHandler {
    VIREL_COMPONENT("Kyt.DragOrderObject")
public:
    engine::Ref<DragOrderContainer> container;
    void OnBeginDrag(ui::PointerEventData&) override;
    void OnEndDrag(ui::PointerEventData&) override;
    void OnPointerEnter(ui::PointerEventData&) override;

protected:
    void Start() override;

private:
    void Tint(engine::Color color);
};

}  // namespace virel::admin
