#include "views/widgets/ScrollRectWheelRelay.h"

#include "platform/engine/Clone.h"
#include "platform/ui/controls/ScrollRect.h"

namespace virel::views {

void ScrollRectWheelRelay::OnCloned(const engine::CloneMap& map) { map.Remap(target); }

void ScrollRectWheelRelay::OnScroll(ui::PointerEventData& data) {
    ui::ScrollRect* scroll = target.Get();
    if (!scroll || !scroll->isActiveAndEnabled()) return;
    scroll->OnScroll(data);
}

}  // namespace virel::views
