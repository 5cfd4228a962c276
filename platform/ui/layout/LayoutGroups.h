/*
 * Declares the containers that size themselves from their children and then position them. The
 * base keeps a minimum, preferred and flexible total for each axis and answers the width and
 * height queries from them. The horizontal and vertical groups share one pair of axis routines and
 * differ only in the flag they pass, while the grid overrides all four passes itself. The
 * horizontal input pass has to come first, since the child list the groups expose dates from it.
 */
#pragma once
// Layout groups: they report the sizes of their children as their own and place the children.
#include <vector>

#include "platform/ui/layout/Layout.h"

namespace virel::ui {

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class LayoutGroup : public engine::Component, public ILayoutElement, public ILayoutGroup {
public:
    // LayoutState.cpp records the padding and alignment in GroupValues for the line groups and the
    // grid alike. A new public setting that affects layout belongs there too, or changing it would
    // leave a settled root looking unchanged.
    RectOffset padding;
    TextAnchor childAlignment = TextAnchor::UpperLeft;

    void CalculateLayoutInputHorizontal() override;
    float minWidth() const override { return totalMin_[0]; }
    float preferredWidth() const override { return totalPreferred_[0]; }
    float flexibleWidth() const override { return totalFlexible_[0]; }
    float minHeight() const override { return totalMin_[1]; }
    float preferredHeight() const override { return totalPreferred_[1]; }
    float flexibleHeight() const override { return totalFlexible_[1]; }
    int layoutPriority() const override { return 0; }

    RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }
    // Active children with a rectangle that do not ignore layout, as of the last horizontal input pass.
    const std::vector<RectTransform*>& rectChildren() const { return children_; }

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void SetLayoutInputForAxis(float min, float preferred, float flexible, int axis);
    float GetAlignmentOnAxis(int axis) const;
    float GetStartOffset(int axis, float requiredSpaceWithoutPadding) const;
    void SetChildAlongAxis(RectTransform& child, int axis, float pos, float size, float scale = 1);
    void SetChildAlongAxis(RectTransform& child, int axis, float pos);
    float TotalMin(int axis) const { return totalMin_[axis]; }
    float TotalPreferred(int axis) const { return totalPreferred_[axis]; }
    float TotalFlexible(int axis) const { return totalFlexible_[axis]; }

private:
    // Plain pointers: the list does not own the rectangles it names.
    std::vector<RectTransform*> children_;
    // In the three arrays index 0 is the width and index 1 the height, so an axis argument must be
    // 0 or 1.
    float totalMin_[2] = {0, 0};
    float totalPreferred_[2] = {0, 0};
    float totalFlexible_[2] = {0, 0};
};

// LineGroupValues in LayoutState.cpp reads these settings field by field, so a field added here
// has to be added there as well.
class HorizontalOrVerticalLayoutGroup : public LayoutGroup {
public:
    float spacing = 0;
    bool childForceExpandWidth = true;
    bool childForceExpandHeight = true;
    bool childControlWidth = true;
    bool childControlHeight = true;
    bool childScaleWidth = false;
    bool childScaleHeight = false;
    bool reverseArrangement = false;

protected:
    // The flag is the direction the group runs in and stays the same for a class, while the axis
    // changes with the pass. A vertical group passes (0, true) for widths and (1, true) for
    // heights; a horizontal one passes (0, false) and (1, false).
    void CalcAlongAxis(int axis, bool isVertical);
    void SetChildrenAlongAxis(int axis, bool isVertical);

private:
    void ChildSizes(RectTransform& child, int axis, bool controlSize, bool forceExpand, float& min, float& preferred,
                    float& flexible) const;
};

class HorizontalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    VIREL_COMPONENT("UI.HorizontalLayoutGroup")
    VIREL_CLONEABLE(HorizontalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, false); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, false); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, false); }
};

class VerticalLayoutGroup final : public HorizontalOrVerticalLayoutGroup {
    VIREL_COMPONENT("UI.VerticalLayoutGroup")
    VIREL_CLONEABLE(VerticalLayoutGroup)
public:
    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override { CalcAlongAxis(1, true); }
    void SetLayoutHorizontal() override { SetChildrenAlongAxis(0, true); }
    void SetLayoutVertical() override { SetChildrenAlongAxis(1, true); }
};

class GridLayoutGroup final : public LayoutGroup {
    VIREL_COMPONENT("UI.GridLayoutGroup")
    VIREL_CLONEABLE(GridLayoutGroup)
public:
    enum class Corner { UpperLeft, UpperRight, LowerLeft, LowerRight };
    enum class Axis { Horizontal, Vertical };
    enum class Constraint { Flexible, FixedColumnCount, FixedRowCount };

    Corner startCorner = Corner::UpperLeft;
    Axis startAxis = Axis::Horizontal;
    Vector2 cellSize{100, 100};
    Vector2 spacing{};
    Constraint constraint = Constraint::Flexible;
    // GridGroupValues records this count whatever the constraint is, so changing it under Flexible
    // still makes the record differ.
    int constraintCount = 2;

    void CalculateLayoutInputHorizontal() override;
    void CalculateLayoutInputVertical() override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override;
};

}  // namespace virel::ui
