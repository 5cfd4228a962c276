#pragma once
// What a scroll view's layout pass does, for the layout's own bookkeeping: nothing at all unless
// it stretches its viewport over itself for a bar that hides and gives up its room.
#include "platform/ui/controls/ScrollRect.h"

namespace virel::ui {

// Whether the bar of the axis (0 horizontal) hides and gives up its room to the viewport, which
// takes that only as a child of the scroll view.
bool ExpandsViewportFor(const ScrollRect& scroll, int axis);
// Whether the layout pass stretches the viewport (and lays the content out again).
bool LaysOutViewport(const ScrollRect& scroll);

}  // namespace virel::ui
