#pragma once
// Drawable UI nodes. A graphic draws in its rectangle's local space; the renderer walks canvases
// in draw order (see render/Renderer.h). The default graphic draws the mesh that OnPopulateMesh
// builds: a quad over the rectangle in the graphic's colour; custom-mesh graphics override it.
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/graphics/Sprite.h"
#include "platform/ui/rect/Canvas.h"

namespace virel::ui {

struct DrawContext;

struct UIVertex {
    Vector2 position;
    Color32 color{255, 255, 255, 255};
    Vector2 uv;
};

// Vertices and triangles of a mesh in the graphic's local space.
class VertexHelper {
public:
    void Clear() {
        vertices_.clear();
        indices_.clear();
    }
    int currentVertCount() const { return static_cast<int>(vertices_.size()); }
    int currentIndexCount() const { return static_cast<int>(indices_.size()); }
    void AddVert(Vector2 position, Color32 color, Vector2 uv = {}) { vertices_.push_back({position, color, uv}); }
    void AddVert(const UIVertex& v) { vertices_.push_back(v); }
    // Ignored when an index is out of range.
    void AddTriangle(int i0, int i1, int i2);
    const std::vector<UIVertex>& vertices() const { return vertices_; }
    const std::vector<int>& indices() const { return indices_; }

private:
    std::vector<UIVertex> vertices_;
    std::vector<int> indices_;
};

// Components that can refuse a raycast at a screen point (masks, alpha thresholds).
class ICanvasRaycastFilter {
public:
    virtual ~ICanvasRaycastFilter() = default;
    virtual bool IsRaycastLocationValid(Vector2 screenPoint) const = 0;
};

class Graphic : public engine::Component {
    VIREL_COMPONENT("UI.Graphic")
    VIREL_CLONEABLE(Graphic)
public:
    Color color = Color::white;
    bool raycastTarget = true;
    // Left, bottom, right, top; negative values grow the area that catches rays.
    Vector4 raycastPadding;

    RectTransform* rectTransform() const { return RectTransform::Of(gameObject()); }
    CanvasRenderer* canvasRenderer();
    // The nearest enabled canvas at or above the node.
    Canvas* canvas() const;
    Rect GetPixelAdjustedRect() const { return rectTransform()->rect(); }

    // The mesh; the default is a quad over the rectangle in color.
    virtual void OnPopulateMesh(VertexHelper& vh);
    // Draws into the renderer's context (local space, y up).
    virtual void Draw(DrawContext& context);
    // Whether a ray at the screen point hits: inside the padded rectangle, and no raycast filter on
    // this node or above it (up to a canvas group that ignores its parents) refuses it.
    bool Raycast(Vector2 screenPoint) const;
    // The filter part of Raycast, for callers that tested the rectangle already.
    bool PassesRaycastFilters(Vector2 screenPoint) const;

    // Fades the renderer colour (and alpha when useAlpha) to target over duration seconds; at once
    // when duration <= 0. Fades advance in the canvas update.
    void CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB = true);
    void CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale);
    static void AdvanceFades();

protected:
    void Awake() override;
};

// A graphic whose mesh comes from a callback (vertices in local space).
class MeshGraphic final : public Graphic {
    VIREL_COMPONENT("UI.MeshGraphic")
    VIREL_CLONEABLE(MeshGraphic)
public:
    std::function<void(VertexHelper&, const Rect&)> populate;
    void OnPopulateMesh(VertexHelper& vh) override;
};

}  // namespace virel::ui
