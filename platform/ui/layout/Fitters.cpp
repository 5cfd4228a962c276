/*
 * Sizes a node's own rectangle during layout, either from its measured content or from a ratio.
 * The content fitter handles one axis per pass, using the inputs calculated just before, while the
 * ratio fitter runs its whole update in both passes.
 */
#include "platform/ui/layout/Fitters.h"

#include <algorithm>

namespace virel::ui {

void ContentSizeFitter::Fit(int axis) {
    const FitMode mode = axis == 0 ? horizontalFit : verticalFit;
    if (mode == FitMode::Unconstrained) return;
    RectTransform* rt = RectTransform::Of(gameObject());
    const float size = mode == FitMode::MinSize ? LayoutUtility::GetMinSize(*rt, axis) : LayoutUtility::GetPreferredSize(*rt, axis);
    rt->SetSizeWithCurrentAnchors(static_cast<RectTransform::Axis>(axis), size);
}

void AspectRatioFitter::UpdateRect() {
    RectTransform* rt = RectTransform::Of(gameObject());
    // Keeps the divisions below finite for a zero or negative ratio.
    const float ratio = std::max(aspectRatio, 0.001f);
    switch (aspectMode) {
        case AspectMode::None:
            return;
        case AspectMode::HeightControlsWidth:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Horizontal, rt->rect().height * ratio);
            return;
        case AspectMode::WidthControlsHeight:
            rt->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, rt->rect().width / ratio);
            return;
        case AspectMode::FitInParent:
        case AspectMode::EnvelopeParent: {
            const RectTransform* parent = rt->parentRect();
            const Vector2 parentSize = parent ? parent->rect().size() : Vector2{};
            // With the anchors stretched over the parent, sizeDelta is the difference from the
            // parent's size.
            rt->anchorMin = {0, 0};
            rt->anchorMax = {1, 1};
            rt->anchoredPosition = {};
            Vector2 delta{};
            // For a 200 by 100 parent at ratio 1, fitting sets delta.x to -100 (100 by 100), and
            // enveloping sets delta.y to 100 (200 by 200).
            if ((parentSize.y * ratio < parentSize.x) ^ (aspectMode == AspectMode::FitInParent))
                delta.y = parentSize.x / ratio - parentSize.y;
            else
                delta.x = parentSize.y * ratio - parentSize.x;
            rt->sizeDelta = delta;
            return;
        }
    }
}

}  // namespace virel::ui
