#pragma once
// Passes mouse-wheel scrolling that lands on an element (a multi-line input field) on to a scroll
// view behind it; dropped while the target is missing, inactive or disabled.
#include "platform/engine/Object.h"
#include "platform/ui/events/EventData.h"

namespace virel::ui {
class ScrollRect;
}

namespace virel::views {

class ScrollRectWheelRelay final : public engine::Component, public ui::ScrollHandler {
    VIREL_COMPONENT("ScrollRectWheelRelay")
    VIREL_CLONEABLE(ScrollRectWheelRelay)
public:
    ScrollRectWheelRelay() = default;
    engine::Ref<ui::ScrollRect> target;
    void Configure(ui::ScrollRect* scrollRect) { target = scrollRect; }
    void OnScroll(ui::PointerEventData& data) override;

protected:
    ScrollRectWheelRelay(const ScrollRectWheelRelay&) = default;
    void OnCloned(const engine::CloneMap& map) override;
};

}  // namespace virel::views
