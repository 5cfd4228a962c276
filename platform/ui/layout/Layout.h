#pragma once
// Auto-layout. Components that report sizes implement ILayoutElement; components that set
// rectangles implement ILayoutController (ILayoutSelfController for those that size their own
// rectangle; ILayoutGroup for those that place their children).
//
// A rebuild of a layout root (a node with controllers whose parent has no layout group) runs four
// passes: the horizontal inputs bottom-up (children before parents), the horizontal placement
// top-down (self controllers before groups on each node), then the same two for the vertical axis.
// Each canvas update rebuilds the layout roots of the canvas whose LayoutState changed since their
// last rebuild (or that reach a layout component of another kind), so hierarchy, activation and
// property changes take effect at the next canvas update; ForceRebuildLayoutImmediate applies them
// to one subtree at once.
//
// Reported sizes: -1 means "not set". A node's min size is the largest min size among its enabled
// layout elements of the highest priority that sets one; its preferred size is at least its min
// size; its flexible size is chosen like the min size.
#include "platform/engine/Object.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::ui {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1; }
    virtual float preferredWidth() const { return -1; }
    virtual float flexibleWidth() const { return -1; }
    virtual float minHeight() const { return -1; }
    virtual float preferredHeight() const { return -1; }
    virtual float flexibleHeight() const { return -1; }
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

// Sizes set by hand for its node, at priority 1 by default.
class LayoutElement final : public engine::Component, public ILayoutElement, public ILayoutIgnorer {
    VIREL_COMPONENT("UI.LayoutElement")
    VIREL_CLONEABLE(LayoutElement)
public:
    bool ignore = false;
    float minWidthValue = -1, minHeightValue = -1;
    float preferredWidthValue = -1, preferredHeightValue = -1;
    float flexibleWidthValue = -1, flexibleHeightValue = -1;
    int priority = 1;

    bool ignoreLayout() const override { return ignore && isActiveAndEnabled(); }
    float minWidth() const override { return minWidthValue; }
    float preferredWidth() const override { return preferredWidthValue; }
    float flexibleWidth() const override { return flexibleWidthValue; }
    float minHeight() const override { return minHeightValue; }
    float preferredHeight() const override { return preferredHeightValue; }
    float flexibleHeight() const override { return flexibleHeightValue; }
    int layoutPriority() const override { return priority; }
};

namespace LayoutUtility {
float GetMinSize(const RectTransform& rect, int axis);
float GetPreferredSize(const RectTransform& rect, int axis);
float GetFlexibleSize(const RectTransform& rect, int axis);
inline float GetMinWidth(const RectTransform& r) { return GetMinSize(r, 0); }
inline float GetMinHeight(const RectTransform& r) { return GetMinSize(r, 1); }
inline float GetPreferredWidth(const RectTransform& r) { return GetPreferredSize(r, 0); }
inline float GetPreferredHeight(const RectTransform& r) { return GetPreferredSize(r, 1); }
inline float GetFlexibleWidth(const RectTransform& r) { return GetFlexibleSize(r, 0); }
inline float GetFlexibleHeight(const RectTransform& r) { return GetFlexibleSize(r, 1); }
// True when an enabled layout ignorer on the node asks to be left out.
bool IgnoresLayout(const engine::GameObject& object);
}  // namespace LayoutUtility

class LayoutRebuilder {
public:
    // Rebuilds the layout of the subtree at rect now: the four passes over rect and the nodes below
    // it that take part in its layout.
    static void ForceRebuildLayoutImmediate(RectTransform& rect);
    // Rebuilds every layout root at or below root (the canvas update calls this).
    static void RebuildAll(RectTransform& root);
};

}  // namespace virel::ui
