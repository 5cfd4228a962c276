/*
 * Builds rectangle placements and swaps them when the orientation changes. Add takes a snapshot of
 * the rectangle as it stands, so it belongs before the first landscape Apply; Apply then writes
 * one of the two stored placements and skips rectangles that are gone.
 */
#include "admin/widgets/OrientedLayout.h"

namespace virel::admin {

RectPlacement RectPlacement::Of(const ui::RectTransform& rect) {
    return {rect.anchorMin, rect.anchorMax, rect.pivot, rect.anchoredPosition, rect.sizeDelta, rect.transform().localScale};
}

RectPlacement RectPlacement::TopLeft(float x, float y, float width, float height) {
    return {{0, 1}, {0, 1}, {0, 1}, {x, -y}, {width, height}, {1, 1, 1}};
}

RectPlacement RectPlacement::Strip(float from, float to, float y, float height, float side) {
    // With from 0.25, to 0.75 and side 10 in a parent 400 wide, the anchors span 200 and the strip
    // is 180 wide.
    return {{from, 1}, {to, 1}, {0.5f, 1}, {0, -y}, {-2 * side, height}, {1, 1, 1}};
}

RectPlacement RectPlacement::Column(float from, float to, float top, float bottom) {
    // With top 50 and bottom 30 in a parent 600 high, the column is 520 high.
    return {{from, 0}, {to, 1}, {0.5f, 1}, {0, -top}, {0, -top - bottom}, {1, 1, 1}};
}

void RectPlacement::ApplyTo(ui::RectTransform& rect) const {
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.pivot = pivot;
    rect.anchoredPosition = anchoredPosition;
    rect.sizeDelta = sizeDelta;
    rect.transform().localScale = scale;
}

void OrientedLayout::Add(ui::RectTransform& rect, const RectPlacement& landscape) {
    entries_.push_back({&rect, RectPlacement::Of(rect), landscape});
}

void OrientedLayout::Apply(bool portrait) const {
    for (const auto& entry : entries_)
        if (ui::RectTransform* rect = entry.rect.Get()) (portrait ? entry.portrait : entry.landscape).ApplyTo(*rect);
}

}  // namespace virel::admin
