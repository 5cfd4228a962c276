/*
 * Builds the glyph's mesh from the current rectangle, ring first and triangle second, sharing one
 * centre, radius and tint.
 */
#include "views/widgets/AssemblyGuidePlayGlyph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::views {

using engine::Vector2;

void AssemblyGuidePlayGlyph::Awake() {
    ui::Graphic::Awake();
    if (!gameObject().GetComponent<ui::CanvasRenderer>()) gameObject().AddComponent<ui::CanvasRenderer>();
}

void AssemblyGuidePlayGlyph::OnPopulateMesh(ui::VertexHelper& vh) {
    vh.Clear();
    const engine::Rect rect = GetPixelAdjustedRect();
    const Vector2 c{rect.x + rect.width / 2, rect.y + rect.height / 2};
    const float outer = std::min(rect.width, rect.height) / 2;
    const float inner = outer * ringInnerRadius;
    const engine::Color32 tint = engine::Color32::FromColor(color);
    auto point = [&](float radius, int i, int n) {
        // i = n lands on the angle of i = 0 again, so the last segment closes the ring.
        const double angle = 2 * std::numbers::pi * i / n;
        return Vector2{c.x + radius * static_cast<float>(std::cos(angle)), c.y + radius * static_cast<float>(std::sin(angle))};
    };
    const int n = ringSegments;
    for (int i = 0; i < n; ++i) {
        // Read before the vertices are added, since the triangle indices count from here. Segments
        // share no vertices: 64 of them make 256 vertices and 128 triangles.
        const int base = vh.currentVertCount();
        vh.AddVert(point(outer, i, n), tint);      // outer i
        vh.AddVert(point(outer, i + 1, n), tint);  // outer i+1
        vh.AddVert(point(inner, i + 1, n), tint);  // inner i+1
        vh.AddVert(point(inner, i, n), tint);      // inner i
        vh.AddTriangle(base, base + 1, base + 2);
        vh.AddTriangle(base, base + 2, base + 3);
    }
    // With outer = 50, s is 27.5: the tip lies 19.8 right of the centre and the other corners 9.6
    // left and 17.05 up or down, well inside the default inner radius of 37.
    const float s = 0.55f * outer;
    const int base = vh.currentVertCount();
    vh.AddVert({c.x - 0.35f * s, c.y + 0.62f * s}, tint);
    vh.AddVert({c.x - 0.35f * s, c.y - 0.62f * s}, tint);
    vh.AddVert({c.x + 0.72f * s, c.y}, tint);
    vh.AddTriangle(base, base + 1, base + 2);
}

}  // namespace virel::views
