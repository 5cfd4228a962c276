#pragma once
// Sprite images (simple, nine-sliced, filled; without a sprite, or when the sprite asset is
// missing, a solid rectangle in the image's colour), raw textures, procedural rounded rectangles and
// circles, rectangle masks and the shadow and outline effects.
#include <memory>
#include <vector>

#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/layout/Layout.h"

namespace virel::ui {

class Image final : public Graphic, public ILayoutElement, public ICanvasRaycastFilter {
    VIREL_COMPONENT("UI.Image")
    VIREL_CLONEABLE(Image)
public:
    // Tiled repeats the sprite at its size in units from the rectangle's bottom-left corner (the
    // last tiles cut off); with borders, the corners stay put and edges and centre repeat.
    enum class Type { Simple, Sliced, Filled, Tiled };
    enum class FillMethod { Horizontal, Vertical, Radial90, Radial180, Radial360 };
    // Origins: Horizontal Left 0, Right 1; Vertical Bottom 0, Top 1; Radial90 BottomLeft 0,
    // TopLeft 1, TopRight 2, BottomRight 3; Radial180 and Radial360 Bottom 0, Left 1 (Radial360:
    // Right 1), Top 2, Right 3 (Radial360: Left 3).
    std::shared_ptr<Sprite> sprite;
    // Shown instead of sprite while set (sprite-swap transitions).
    std::shared_ptr<Sprite> overrideSprite;
    Type type = Type::Simple;
    bool preserveAspect = false;
    bool fillCenter = true;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    float fillAmount = 1;
    bool fillClockwise = true;
    float pixelsPerUnitMultiplier = 1;
    // Rays hit only where the sprite's alpha is at least this (0: everywhere in the rectangle).
    float alphaHitTestMinimumThreshold = 0;

    const Sprite* activeSprite() const { return overrideSprite ? overrideSprite.get() : sprite.get(); }
    float pixelsPerUnit() const;
    // Fits the rectangle to the sprite's size in units.
    void SetNativeSize();
    // The rectangle the sprite is drawn into (preserve aspect applied).
    Rect DrawingRect() const;

    void Draw(DrawContext& context) override;
    bool IsRaycastLocationValid(Vector2 screenPoint) const override;

    float minWidth() const override { return 0; }
    float preferredWidth() const override;
    float flexibleWidth() const override { return -1; }
    float minHeight() const override { return 0; }
    float preferredHeight() const override;
    float flexibleHeight() const override { return -1; }
    int layoutPriority() const override { return 0; }
};

// A texture stretched over the rectangle; without one (a video surface not yet playing) a solid
// rectangle in its colour.
class RawImage final : public Graphic {
    VIREL_COMPONENT("UI.RawImage")
    VIREL_CLONEABLE(RawImage)
public:
    std::shared_ptr<Texture2D> texture;
    Rect uvRect{0, 0, 1, 1};
    void Draw(DrawContext& context) override;
};

// A rounded rectangle or a circle drawn from geometry, with an optional outline drawn inside the edge.
class RoundedImage final : public Graphic {
    VIREL_COMPONENT("UI.RoundedImage")
    VIREL_CLONEABLE(RoundedImage)
public:
    enum class Shape { RoundedRectangle, Circle };
    Shape shape = Shape::RoundedRectangle;
    // Top-left, top-right, bottom-right, bottom-left radii, each clamped to half the shorter side.
    Vector4 cornerRadii;
    float outlineWidth = 0;
    Color outlineColor = Color::black;
    bool strokeOnly = false;  // outline only, no fill
    // Device pixels inside the edge over which the shape fades in; up to one pixel the edge is
    // only anti-aliased.
    float softEdge = 0;

    void SetAllRadii(float radius) { cornerRadii = {radius, radius, radius, radius}; }
    void Draw(DrawContext& context) override;
};

// Clips drawing and rays of its node and everything below it to its rectangle less padding
// (left, bottom, right, top).
class RectMask final : public engine::Component, public ICanvasRaycastFilter {
    VIREL_COMPONENT("UI.RectMask")
    VIREL_CLONEABLE(RectMask)
public:
    Vector4 padding;
    bool IsRaycastLocationValid(Vector2 screenPoint) const override;
    Rect ClipRect() const;
};

// Draws the graphic's silhouette in a colour behind it, at one or more offsets.
class GraphicEffect : public engine::Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vector2 effectDistance{1, -1};
    bool useGraphicAlpha = true;
    virtual std::vector<Vector2> Offsets() const = 0;
};

class Shadow final : public GraphicEffect {
    VIREL_COMPONENT("UI.Shadow")
    VIREL_CLONEABLE(Shadow)
public:
    std::vector<Vector2> Offsets() const override { return {effectDistance}; }
};

class Outline final : public GraphicEffect {
    VIREL_COMPONENT("UI.Outline")
    VIREL_CLONEABLE(Outline)
public:
    std::vector<Vector2> Offsets() const override;
};

}  // namespace virel::ui
