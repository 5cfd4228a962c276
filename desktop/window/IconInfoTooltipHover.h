#pragma once
// An information icon's hover tooltip: a dark label next to the pointer that follows it and stays
// inside the canvas. All icons share one tooltip object, built under the canvas of the icon that
// first needs it.
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "platform/ui/events/EventData.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"

namespace virel::desktop {

// Where the tooltip goes: its pivot and anchored position inside the canvas rectangle.
struct TooltipPlacement {
    engine::Vector2 pivot;
    engine::Vector2 position;
};
struct TooltipPlacementInput {
    engine::Vector2 pointer;  // canvas-local
    engine::Vector2 size;     // the tooltip's
    engine::Rect canvas;      // the canvas rectangle, local
    engine::Vector2 screenOffset{16, -16};
    engine::Vector2 edgePadding{10, 10};
    bool keepOnScreen = true;
};
TooltipPlacement PlaceTooltip(const TooltipPlacementInput& in);

class IconInfoTooltipHover final : public engine::Component, public ui::PointerEnterHandler, public ui::PointerExitHandler {
    VIREL_COMPONENT("IconInfoTooltipHover")
public:
    std::string tooltipText = "Add tooltip text in Inspector.";
    engine::Vector2 screenOffset{16, -16};
    float maxTooltipWidth = 280;
    engine::Vector2 edgePadding{10, 10};
    bool keepTooltipOnScreen = true;
    bool followPointer = true;

    void OnPointerEnter(ui::PointerEventData& data) override;
    void OnPointerExit(ui::PointerEventData& data) override;
    // Shows the tooltip at a screen point (the pointer's).
    void Show(engine::Vector2 screenPosition);

    static void EnsureSharedTooltip(ui::Canvas* canvas);
    static void SetTooltipVisible(bool visible);
    void PositionTooltip(engine::Vector2 screenPosition);

    static IconInfoTooltipHover* ActiveOwner();
    static ui::RectTransform* SharedTooltipRoot();
    static ui::Label* SharedTooltipLabel();

protected:
    void Update() override;
    void OnDisable() override;

private:
    void HideIfOwner();
    engine::Ref<ui::Canvas> parentCanvas_;
};

}  // namespace virel::desktop
