#pragma once
// Controllers that size their own rectangle.
#include "platform/ui/layout/Layout.h"

namespace virel::ui {

// Sizes the rectangle to its own min or preferred size (text and layout groups on the node).
class ContentSizeFitter final : public engine::Component, public ILayoutSelfController {
    VIREL_COMPONENT("UI.ContentSizeFitter")
    VIREL_CLONEABLE(ContentSizeFitter)
public:
    enum class FitMode { Unconstrained, MinSize, PreferredSize };
    FitMode horizontalFit = FitMode::Unconstrained;
    FitMode verticalFit = FitMode::Unconstrained;

    void SetLayoutHorizontal() override { Fit(0); }
    void SetLayoutVertical() override { Fit(1); }

private:
    void Fit(int axis);
};

// Keeps the rectangle at a width-to-height ratio.
class AspectRatioFitter final : public engine::Component, public ILayoutSelfController {
    VIREL_COMPONENT("UI.AspectRatioFitter")
    VIREL_CLONEABLE(AspectRatioFitter)
public:
    enum class AspectMode { None, WidthControlsHeight, HeightControlsWidth, FitInParent, EnvelopeParent };
    AspectMode aspectMode = AspectMode::None;
    float aspectRatio = 1;

    void SetLayoutHorizontal() override { UpdateRect(); }
    void SetLayoutVertical() override { UpdateRect(); }
    void UpdateRect();
};

}  // namespace virel::ui
