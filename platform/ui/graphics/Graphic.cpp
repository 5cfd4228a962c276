/*
 * Builds a node's mesh and paints it with cairo, decides whether a screen point hits the node, and
 * runs timed colour fades on canvas renderers. Draw asks the virtual OnPopulateMesh for the
 * triangles, so a subclass can replace either the mesh or the whole drawing. Running fades share
 * one file-wide list: CrossFadeColor adds to it, and a fade moves on when AdvanceFades is called.
 */
#include "platform/ui/graphics/Graphic.h"

#include <vector>

#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "platform/ui/render/DrawContext.h"

namespace virel::ui {

using engine::Transform;

namespace {

// start comes from the clock that ignoreTimeScale picks, and AdvanceFades has to read the same
// one. duration is above zero, as CrossFadeColor applies anything shorter at once without storing
// it.
struct Fade {
    engine::Ref<CanvasRenderer> renderer;
    Color from, to;
    double start;
    float duration;
    bool ignoreTimeScale, useAlpha, useRGB;
};

std::vector<Fade> g_fades;

[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] { g_fades.clear(); });

double Now(bool unscaled) { return unscaled ? engine::Time::UnscaledNow() : engine::Time::Now(); }

// Channels that do not fade are held at their starting value, so a change made to them elsewhere
// during the fade is overwritten at the next step.
Color Mix(const Fade& f, float t) {
    const Color c = Color::Lerp(f.from, f.to, t);
    return {f.useRGB ? c.r : f.from.r, f.useRGB ? c.g : f.from.g, f.useRGB ? c.b : f.from.b, f.useAlpha ? c.a : f.from.a};
}

void DropFades(const CanvasRenderer* r) {
    std::erase_if(g_fades, [r](const Fade& f) { return f.renderer.Get() == r || !f.renderer; });
}

}  // namespace

void VertexHelper::AddTriangle(int i0, int i1, int i2) {
    const int n = currentVertCount();
    // Checked against the vertices added so far, so vertices go in before the triangles that use
    // them. Draw relies on this when it indexes the vertex list.
    if (i0 < 0 || i1 < 0 || i2 < 0 || i0 >= n || i1 >= n || i2 >= n) return;
    indices_.insert(indices_.end(), {i0, i1, i2});
}

void Graphic::Awake() {
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
    if (!gameObject().GetComponent<CanvasRenderer>()) gameObject().AddComponent<CanvasRenderer>();
}

CanvasRenderer* Graphic::canvasRenderer() {
    CanvasRenderer* r = gameObject().GetComponent<CanvasRenderer>();
    return r ? r : gameObject().AddComponent<CanvasRenderer>();
}

Canvas* Graphic::canvas() const {
    for (const Transform* t = &transform(); t; t = t->parent())
        if (Canvas* c = t->gameObject().GetComponent<Canvas>(); c && c->isActiveAndEnabled()) return c;
    return nullptr;
}

void Graphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    const Rect r = GetPixelAdjustedRect();
    const Color32 c = Color32::FromColor(color);
    vh.AddVert({r.xMin(), r.yMin()}, c, {0, 0});
    vh.AddVert({r.xMin(), r.yMax()}, c, {0, 1});
    vh.AddVert({r.xMax(), r.yMax()}, c, {1, 1});
    vh.AddVert({r.xMax(), r.yMin()}, c, {1, 0});
    vh.AddTriangle(0, 1, 2);
    vh.AddTriangle(2, 3, 0);
}

void Graphic::Draw(DrawContext& ctx) {
    VertexHelper vh;
    OnPopulateMesh(vh);
    const auto& v = vh.vertices();
    const auto& idx = vh.indices();
    ctx.UseLocalSpace();
    cairo_t* cr = ctx.cr;
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    size_t i = 0;
    // Written as i + 2 < size because size - 2 would wrap round for an empty list.
    while (i + 2 < idx.size()) {
        const Color32 c = v[idx[i]].color;
        const bool flat = v[idx[i + 1]].color == c && v[idx[i + 2]].color == c;
        if (!flat) {
            // Differing corner colours need a mesh patch. It gets three corners, and cairo closes
            // the missing side back to the first. The pattern is transparent outside the patch, so
            // painting it touches the triangle alone.
            cairo_pattern_t* mesh = cairo_pattern_create_mesh();
            cairo_mesh_pattern_begin_patch(mesh);
            for (int k = 0; k < 3; ++k) {
                const UIVertex& p = v[idx[i + k]];
                k == 0 ? cairo_mesh_pattern_move_to(mesh, p.position.x, p.position.y)
                       : cairo_mesh_pattern_line_to(mesh, p.position.x, p.position.y);
            }
            for (int k = 0; k < 3; ++k) {
                const Color f = ctx.Final(v[idx[i + k]].color.ToColor());
                cairo_mesh_pattern_set_corner_color_rgba(mesh, k, f.r, f.g, f.b, f.a);
            }
            cairo_mesh_pattern_end_patch(mesh);
            cairo_set_source(cr, mesh);
            cairo_paint(cr);
            cairo_pattern_destroy(mesh);
            i += 3;
            continue;
        }
        // Consecutive triangles of one colour fill as one path, each wound the same way, so that
        // shared edges leave no anti-aliasing seams.
        cairo_new_path(cr);
        // The first pass takes the triangle tested above, so the outer loop always advances.
        for (; i + 2 < idx.size(); i += 3) {
            const UIVertex& a = v[idx[i]];
            const UIVertex& b = v[idx[i + 1]];
            const UIVertex& d = v[idx[i + 2]];
            if (!(a.color == c && b.color == c && d.color == c)) break;
            const float cross = (b.position.x - a.position.x) * (d.position.y - a.position.y) -
                                (b.position.y - a.position.y) * (d.position.x - a.position.x);
            // A negative cross product means clockwise, and the last two corners swap. On a unit
            // square the default quad's first triangle (0,0), (0,1), (1,1) gives 0 * 1 - 1 * 1 =
            // -1 and is drawn as (0,0), (1,1), (0,1). Overlapping triangles of opposite direction
            // would cancel under the winding rule and leave holes.
            const UIVertex& second = cross >= 0 ? b : d;
            const UIVertex& third = cross >= 0 ? d : b;
            cairo_move_to(cr, a.position.x, a.position.y);
            cairo_line_to(cr, second.position.x, second.position.y);
            cairo_line_to(cr, third.position.x, third.position.y);
            cairo_close_path(cr);
        }
        ctx.SetSource(c.ToColor());
        cairo_fill(cr);
    }
}

bool Graphic::Raycast(Vector2 screenPoint) const {
    return RectUtility::RectangleContainsScreenPoint(*rectTransform(), screenPoint, raycastPadding) &&
           PassesRaycastFilters(screenPoint);
}

bool Graphic::PassesRaycastFilters(Vector2 screenPoint) const {
    bool ignoreParentGroups = false;
    for (const Transform* t = &transform(); t; t = t->parent()) {
        bool stop = false;
        for (auto& c : t->gameObject().components()) {
            if (auto* canvas = dynamic_cast<Canvas*>(c.get()); canvas && canvas->overrideSorting) stop = true;
            if (auto* group = dynamic_cast<CanvasGroup*>(c.get())) {
                if (!group->enabled() || ignoreParentGroups) continue;
                // Takes effect for the groups met after this one, whose own blocksRaycasts still
                // counts. Other raycast filters further up are asked all the same.
                if (group->ignoreParentGroups) ignoreParentGroups = true;
                if (!group->blocksRaycasts) return false;
                continue;
            }
            auto* filter = dynamic_cast<ICanvasRaycastFilter*>(c.get());
            if (filter && c->isActiveAndEnabled() && !filter->IsRaycastLocationValid(screenPoint)) return false;
        }
        if (stop) break;
    }
    return true;
}

void Graphic::CrossFadeColor(Color target, float duration, bool ignoreTimeScale, bool useAlpha, bool useRGB) {
    CanvasRenderer* r = canvasRenderer();
    // A renderer has at most one fade, so a new one ends the old even if they cover different
    // channels, and starts from the colour the old one had reached.
    DropFades(r);
    const Color from = r->GetColor();
    if (duration <= 0) {
        r->SetColor({useRGB ? target.r : from.r, useRGB ? target.g : from.g, useRGB ? target.b : from.b,
                     useAlpha ? target.a : from.a});
        return;
    }
    g_fades.push_back({engine::Ref<CanvasRenderer>(r), from, target, Now(ignoreTimeScale), duration, ignoreTimeScale,
                       useAlpha, useRGB});
}

void Graphic::CrossFadeAlpha(float alpha, float duration, bool ignoreTimeScale) {
    CrossFadeColor({1, 1, 1, alpha}, duration, ignoreTimeScale, true, false);
}

void Graphic::AdvanceFades() {
    std::vector<Fade> fades;
    // Emptied first and refilled with unfinished fades, so finished ones and those without a
    // renderer drop out, and a fade added during the loop cannot disturb the iteration.
    fades.swap(g_fades);
    for (Fade& f : fades) {
        if (!f.renderer) continue;
        const float t = static_cast<float>((Now(f.ignoreTimeScale) - f.start) / f.duration);
        f.renderer->SetColor(Mix(f, t));
        if (t < 1) g_fades.push_back(f);
    }
}

void MeshGraphic::OnPopulateMesh(VertexHelper& vh) {
    vh.Clear();
    // Without a callback the mesh stays empty and Draw paints nothing.
    if (populate) populate(vh, GetPixelAdjustedRect());
}

}  // namespace virel::ui
