/*
 * Measures and places the children of a row, a column or a grid. The horizontal input pass
 * collects the children taking part, and the later passes reuse that list, so it has to run first.
 * Each group stores min, preferred and flexible totals per axis, padding included; the row and
 * column placement then compares them with the size the rectangle really got. Positions are
 * counted from the top-left corner and turned into anchored positions in one shared place.
 */
#include "platform/engine/Clone.h"
#include "platform/ui/layout/LayoutGroups.h"

#include <algorithm>
#include <cmath>
#include <climits>

namespace virel::ui {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

// A clone must not work on the children of its source; its next horizontal input pass fills the
// list again.
void LayoutGroup::OnCloned(const engine::CloneMap&) { children_.clear(); }

void LayoutGroup::CalculateLayoutInputHorizontal() {
    children_.clear();
    engine::Transform& t = transform();
    for (int i = 0; i < t.childCount(); ++i) {
        engine::GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;
        RectTransform* rt = RectTransform::Of(child);
        // A child skipped here is neither measured nor moved by the group. The others keep their
        // sibling order, which becomes the placement order.
        if (!rt || LayoutUtility::IgnoresLayout(child)) continue;
        children_.push_back(rt);
    }
}

void LayoutGroup::SetLayoutInputForAxis(float min, float preferred, float flexible, int axis) {
    totalMin_[axis] = min;
    totalPreferred_[axis] = preferred;
    totalFlexible_[axis] = flexible;
}

float LayoutGroup::GetAlignmentOnAxis(int axis) const {
    // The value is read as a cell in rows of three: 5 gives 5 % 3 = 2, so 1.0 horizontally, and 5
    // / 3 = 1, so 0.5 vertically.
    const int a = static_cast<int>(childAlignment);
    return axis == 0 ? (a % 3) * 0.5f : (a / 3) * 0.5f;
}

// Finds where a block of content begins once padding and alignment are applied. At width 200 with
// 10 of padding on each side and content of 100, the surplus is 80, so centred content starts at
// 10 + 40 = 50. Content too large makes the surplus negative, and any alignment but 0 then moves
// the start back before the padding edge.
float LayoutGroup::GetStartOffset(int axis, float requiredSpaceWithoutPadding) const {
    const float required = requiredSpaceWithoutPadding + (axis == 0 ? padding.horizontal() : padding.vertical());
    const float available = Get(rectTransform()->rect().size(), axis);
    const float surplus = available - required;
    return (axis == 0 ? padding.left : padding.top) + surplus * GetAlignmentOnAxis(axis);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scale) {
    // Both anchors sit at the parent's top-left corner, which makes sizeDelta the child's actual
    // size.
    child.anchorMin = {0, 1};
    child.anchorMax = {0, 1};
    Set(child.sizeDelta, axis, size);
    const float p = Get(child.pivot, axis);
    // Y grows upwards and the pivot is counted from the bottom, hence the minus signs and 1 - p.
    // With pos 10, size 40, pivot 0.5 and scale 1, x becomes 30 and y becomes -30. The scale
    // enters only the pivot offset; the stored size stays unscaled.
    Set(child.anchoredPosition, axis, axis == 0 ? pos + size * p * scale : -pos - size * (1 - p) * scale);
}

void LayoutGroup::SetChildAlongAxis(RectTransform& child, int axis, float pos) {
    SetChildAlongAxis(child, axis, pos, Get(child.sizeDelta, axis));
}

void HorizontalOrVerticalLayoutGroup::ChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand,
                                                 float& min, float& preferred, float& flexible) const {
    // A child whose size is not controlled counts with its present size as both min and preferred,
    // so the group never plans to shrink it.
    if (!controlSize) {
        min = Get(child.sizeDelta, axis);
        preferred = min;
        flexible = 0;
    } else {
        min = LayoutUtility::GetMinSize(child, axis);
        preferred = LayoutUtility::GetPreferredSize(child, axis);
        flexible = LayoutUtility::GetFlexibleSize(child, axis);
    }
    // Gives children without a flexible size a weight of 1, so they take a share of spare space
    // too.
    if (forceExpand) flexible = std::max(flexible, 1.0f);
}

void HorizontalOrVerticalLayoutGroup::CalcAlongAxis(int axis, bool isVertical) {
    const float combinedPadding = static_cast<float>(axis == 0 ? padding.horizontal() : padding.vertical());
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    float totalMin = combinedPadding, totalPreferred = combinedPadding, totalFlexible = 0;
    // True when the axis runs across the stacking direction: the width of a column or the height
    // of a row.
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    for (RectTransform* child : rectChildren()) {
        float min, preferred, flexible;
        ChildSizes(*child, axis, controlSize, forceExpand, min, preferred, flexible);
        if (useScale) {
            const float s = axis == 0 ? child->transform().localScale.x : child->transform().localScale.y;
            min *= s;
            preferred *= s;
            flexible *= s;
        }
        if (alongOtherAxis) {
            // Across the stack the largest child decides; along it the sizes add up.
            totalMin = std::max(min + combinedPadding, totalMin);
            totalPreferred = std::max(preferred + combinedPadding, totalPreferred);
            totalFlexible = std::max(flexible, totalFlexible);
        } else {
            totalMin += min + spacing;
            totalPreferred += preferred + spacing;
            totalFlexible += flexible;
        }
    }
    if (!alongOtherAxis && !rectChildren().empty()) {
        // The loop adds spacing after each child, so the last one is taken off: three children of
        // 50 with spacing 10 make 180, then 170. An empty group added none and keeps just its
        // padding.
        totalMin -= spacing;
        totalPreferred -= spacing;
    }
    // Keeps preferred from falling below min, since SetChildrenAlongAxis interpolates between the
    // two.
    totalPreferred = std::max(totalMin, totalPreferred);
    SetLayoutInputForAxis(totalMin, totalPreferred, totalFlexible, axis);
}

void HorizontalOrVerticalLayoutGroup::SetChildrenAlongAxis(int axis, bool isVertical) {
    const float size = Get(rectTransform()->rect().size(), axis);
    const bool controlSize = axis == 0 ? childControlWidth : childControlHeight;
    const bool useScale = axis == 0 ? childScaleWidth : childScaleHeight;
    const bool forceExpand = axis == 0 ? childForceExpandWidth : childForceExpandHeight;
    const float alignment = GetAlignmentOnAxis(axis);
    const bool alongOtherAxis = isVertical ^ (axis == 1);
    const auto& children = rectChildren();
    const int count = static_cast<int>(children.size());
    auto scaleOf = [&](RectTransform& c) {
        if (!useScale) return 1.0f;
        return axis == 0 ? c.transform().localScale.x : c.transform().localScale.y;
    };
    if (alongOtherAxis) {
        const float inner = size - (axis == 0 ? padding.horizontal() : padding.vertical());
        for (int k = 0; k < count; ++k) {
            RectTransform& child = *children[reverseArrangement ? count - 1 - k : k];
            float min, preferred, flexible;
            ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
            const float scale = scaleOf(child);
            // A flexible child may fill the inner space, others stop at their preferred size. With
            // inner 180, min 50 and preferred 100, the result is 180 or 100; a min above the inner
            // space makes the child overflow.
            const float required = Clamp(inner, min, flexible > 0 ? size : preferred);
            const float start = GetStartOffset(axis, required * scale);
            if (controlSize) {
                SetChildAlongAxis(child, axis, start, required, scale);
            } else {
                // A child that keeps its own size is aligned inside the space it was given: 100
                // wide in 180, centred, it moves by 40.
                const float offsetInCell = (required - Get(child.sizeDelta, axis)) * alignment;
                SetChildAlongAxis(child, axis, start + offsetInCell, Get(child.sizeDelta, axis), scale);
            }
        }
        return;
    }
    float pos = static_cast<float>(axis == 0 ? padding.left : padding.top);
    float flexibleMultiplier = 0;
    const float surplus = size - TotalPreferred(axis);
    if (surplus > 0) {
        // With nothing flexible the whole block is aligned. The total already holds the padding,
        // which is subtracted because GetStartOffset adds it again.
        if (TotalFlexible(axis) == 0)
            pos = GetStartOffset(axis, TotalPreferred(axis) - (axis == 0 ? padding.horizontal() : padding.vertical()));
        else if (TotalFlexible(axis) > 0)
            flexibleMultiplier = surplus / TotalFlexible(axis);
    }
    float minMaxLerp = 0;
    // Below the preferred total, the children shrink towards their min by the same fraction: size
    // 150 between 100 and 200 gives 0.5. Equal totals would divide by zero, so the fraction stays
    // 0 and each child starts from its min.
    if (TotalMin(axis) != TotalPreferred(axis))
        minMaxLerp = Clamp01((size - TotalMin(axis)) / (TotalPreferred(axis) - TotalMin(axis)));
    for (int k = 0; k < count; ++k) {
        // Reversing walks the list from its end, so the last child takes the first slot.
        RectTransform& child = *children[reverseArrangement ? count - 1 - k : k];
        float min, preferred, flexible;
        ChildSizes(child, axis, controlSize, forceExpand, min, preferred, flexible);
        const float scale = scaleOf(child);
        float childSize = min + (preferred - min) * minMaxLerp;
        childSize += flexible * flexibleMultiplier;
        if (controlSize) {
            SetChildAlongAxis(child, axis, pos, childSize, scale);
        } else {
            const float offsetInCell = (childSize - Get(child.sizeDelta, axis)) * alignment;
            SetChildAlongAxis(child, axis, pos + offsetInCell, Get(child.sizeDelta, axis), scale);
        }
        // The step uses the scaled size, as the totals do when scaling is on: 40 at scale 0.5 with
        // spacing 10 advances by 30.
        pos += childSize * scale + spacing;
    }
}

void HorizontalLayoutGroup::CalculateLayoutInputHorizontal() {
    // Must come first, because CalcAlongAxis walks the list collected here.
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, false);
}

void VerticalLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    CalcAlongAxis(0, true);
}

namespace {
// Rounds a division up; the small allowance keeps float error from adding a line to an exact fit.
// 7 items at 3 per line give 3, 6 give 2, and none give 0.
int CeilCount(int count, int per) { return static_cast<int>(std::ceil(count / static_cast<float>(per) - 0.001f)); }
}  // namespace

void GridLayoutGroup::CalculateLayoutInputHorizontal() {
    LayoutGroup::CalculateLayoutInputHorizontal();
    const int count = static_cast<int>(rectChildren().size());
    int minColumns, preferredColumns;
    if (constraint == Constraint::FixedColumnCount) {
        minColumns = preferredColumns = constraintCount;
    } else if (constraint == Constraint::FixedRowCount) {
        minColumns = preferredColumns = CeilCount(count, std::max(constraintCount, 1));
    } else {
        minColumns = 1;
        // Aims at a roughly square grid: 10 children have a root of about 3.16, so 4 columns.
        preferredColumns = static_cast<int>(std::ceil(std::sqrt(static_cast<float>(count))));
    }
    // A line of n cells has n - 1 gaps, so one spacing is taken off: 3 columns of 100 with spacing
    // 10 need 320 plus padding. The -1 leaves the flexible size unset.
    SetLayoutInputForAxis(padding.horizontal() + (cellSize.x + spacing.x) * minColumns - spacing.x,
                          padding.horizontal() + (cellSize.x + spacing.x) * preferredColumns - spacing.x, -1, 0);
}

void GridLayoutGroup::CalculateLayoutInputVertical() {
    const int count = static_cast<int>(rectChildren().size());
    int minRows;
    if (constraint == Constraint::FixedColumnCount) {
        minRows = CeilCount(count, std::max(constraintCount, 1));
    } else if (constraint == Constraint::FixedRowCount) {
        minRows = constraintCount;
    } else {
        // The width is final by now, because the horizontal placement runs before the vertical
        // inputs. One spacing is added since the last cell needs none after it: 320 without
        // padding, for cells of 100 and spacing 10, gives 330 / 110 = 3 columns.
        const float width = rectTransform()->rect().width;
        const int cellCountX = std::max(1, static_cast<int>(std::floor((width - padding.horizontal() + spacing.x + 0.001f) /
                                                                       (cellSize.x + spacing.x))));
        minRows = static_cast<int>(std::ceil(count / static_cast<float>(cellCountX)));
    }
    const float minSpace = padding.vertical() + (cellSize.y + spacing.y) * minRows - spacing.y;
    SetLayoutInputForAxis(minSpace, minSpace, -1, 1);
}

// Only sizes are set in this pass. Positions on both axes wait for SetLayoutVertical, since the
// wrapping can depend on the final height as well as the width.
void GridLayoutGroup::SetLayoutHorizontal() {
    for (RectTransform* child : rectChildren()) {
        child->anchorMin = {0, 1};
        child->anchorMax = {0, 1};
        child->sizeDelta = cellSize;
    }
}

void GridLayoutGroup::SetLayoutVertical() {
    const auto& children = rectChildren();
    const int count = static_cast<int>(children.size());
    const Vector2 size = rectTransform()->rect().size();
    int cellCountX = 1, cellCountY = 1;
    if (constraint == Constraint::FixedColumnCount) {
        cellCountX = std::max(constraintCount, 1);
        // Integer division rounded up: 7 children in 3 columns need 2 + 1 = 3 rows.
        if (count > cellCountX) cellCountY = count / cellCountX + (count % cellCountX > 0 ? 1 : 0);
    } else if (constraint == Constraint::FixedRowCount) {
        cellCountY = std::max(constraintCount, 1);
        if (count > cellCountY) cellCountX = count / cellCountY + (count % cellCountY > 0 ? 1 : 0);
    } else {
        // When cells take up no room, any number fits. This also avoids dividing by zero, and the
        // count of children limits the value below.
        cellCountX = cellSize.x + spacing.x <= 0
                         ? INT_MAX
                         : std::max(1, static_cast<int>(std::floor((size.x - padding.horizontal() + spacing.x + 0.001f) /
                                                                   (cellSize.x + spacing.x))));
        cellCountY = cellSize.y + spacing.y <= 0
                         ? INT_MAX
                         : std::max(1, static_cast<int>(std::floor((size.y - padding.vertical() + spacing.y + 0.001f) /
                                                                   (cellSize.y + spacing.y))));
    }
    // Without children the ranges from 1 to count below would be reversed.
    if (count == 0) return;
    // The remainder picks the side and the quotient top or bottom, so value 3 mirrors both columns
    // and rows.
    const int cornerX = static_cast<int>(startCorner) % 2;
    const int cornerY = static_cast<int>(startCorner) / 2;
    int perMainAxis, actualX, actualY;
    if (startAxis == Axis::Horizontal) {
        // Wrapping uses the full capacity, while the actual counts are capped by the children, so
        // two children in a row with room for five are aligned as a block of two.
        perMainAxis = cellCountX;
        actualX = Clamp(cellCountX, 1, count);
        // A fixed row count is kept even when fewer rows fill up: 4 children with 3 rows wrap
        // after 2 and occupy two rows, yet the block is measured as three. The other branch does
        // the same for columns.
        actualY = constraint == Constraint::FixedRowCount
                      ? std::min(cellCountY, count)
                      : Clamp(cellCountY, 1, static_cast<int>(std::ceil(count / static_cast<float>(perMainAxis))));
    } else {
        perMainAxis = cellCountY;
        actualY = Clamp(cellCountY, 1, count);
        actualX = constraint == Constraint::FixedColumnCount
                      ? std::min(cellCountX, count)
                      : Clamp(cellCountX, 1, static_cast<int>(std::ceil(count / static_cast<float>(perMainAxis))));
    }
    const Vector2 required(actualX * cellSize.x + (actualX - 1) * spacing.x, actualY * cellSize.y + (actualY - 1) * spacing.y);
    const Vector2 start(GetStartOffset(0, required.x), GetStartOffset(1, required.y));
    for (int i = 0; i < count; ++i) {
        int x, y;
        if (startAxis == Axis::Horizontal) {
            // With 3 cells per line, child 3 opens the second row here, and the second column in
            // the branch below.
            x = i % perMainAxis;
            y = i / perMainAxis;
        } else {
            x = i / perMainAxis;
            y = i % perMainAxis;
        }
        // Mirrors within the cells in use, so in a block of 3 columns, column 0 becomes 2.
        if (cornerX == 1) x = actualX - 1 - x;
        if (cornerY == 1) y = actualY - 1 - y;
        SetChildAlongAxis(*children[i], 0, start.x + (cellSize.x + spacing.x) * x, cellSize.x);
        SetChildAlongAxis(*children[i], 1, start.y + (cellSize.y + spacing.y) * y, cellSize.y);
    }
}

}  // namespace virel::ui
