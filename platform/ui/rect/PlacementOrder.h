#pragma once
// The nodes a placement of a UI subtree reaches: the root and its active descendants with
// rectangles, each after its parent. The canvas update places and size-checks the same nodes every
// frame, so the order of each root is kept until the hierarchy changes (which nodes are reached
// depends on nothing but the tree, its activity and its components).
#include <utility>
#include <vector>

#include "platform/ui/rect/RectTransform.h"

namespace virel::ui {

struct PlacedNode {
    RectTransform* node;
    int parent;  // index in the order; -1 for the root
};

const std::vector<PlacedNode>& PlacementOrderOf(RectTransform& root);

// Room for the rectangles of a placement, kept from one to the next (a placement runs for each
// canvas every frame). Taken while in use, so a placement started from inside another gets room
// of its own.
std::vector<Rect> TakePlacementRects();
void ReturnPlacementRects(std::vector<Rect> rects);

// Calls visit(node, rect of its parent, its own rect) for each node of the root's order, the root's
// parent rectangle being parentRect: each rectangle is worked out once, from its parent's, rather
// than again up to the root.
template <class Visit>
void ForEachPlaced(RectTransform& root, const Rect& parentRect, Visit&& visit) {
    const std::vector<PlacedNode>& order = PlacementOrderOf(root);
    std::vector<Rect> rects = TakePlacementRects();
    rects.resize(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        const PlacedNode& placed = order[i];
        const Rect& within = placed.parent < 0 ? parentRect : rects[static_cast<size_t>(placed.parent)];
        rects[i] = placed.node->RectIn(within);
        visit(*placed.node, within, rects[i]);
    }
    ReturnPlacementRects(std::move(rects));
}

}  // namespace virel::ui
