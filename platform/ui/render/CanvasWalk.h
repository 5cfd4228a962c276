#pragma once
// The draw order of the UI: canvases that sort on their own (root canvases and nested canvases with
// override sorting) in ascending sorting order, then draw order of their roots; within one, the
// hierarchy in pre-order. Drawing and raycasting both follow it.
#include <vector>

#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/graphics/Image.h"

namespace virel::ui {

struct WalkedGraphic {
    Graphic* graphic = nullptr;
    Affine2D world;     // local to screen (y up)
    float alpha = 1;    // canvas groups times the renderer alpha
    Color tint = Color::white;
    int depth = 0;      // index in the canvas's draw order
    Canvas* canvas = nullptr;  // the nearest enabled canvas at or above the graphic
    Rect rect;                 // the graphic's rectangle in local space
};

class CanvasVisitor {
public:
    virtual ~CanvasVisitor() = default;
    virtual void OnGraphic(const WalkedGraphic& g) = 0;
    virtual void OnPushMask(const RectMask&, const Affine2D&) {}
    virtual void OnPopMask() {}
};

// The canvases that sort on their own, in draw order.
std::vector<Canvas*> SortingCanvases();
// Visits the graphics of one sorting canvas in draw order.
void WalkCanvas(Canvas& canvas, CanvasVisitor& visitor);

}  // namespace virel::ui
