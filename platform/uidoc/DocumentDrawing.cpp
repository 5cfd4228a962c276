/*
 * Paints a laid-out element tree depth-first: an element's background, border and text, then its
 * children, so later siblings cover earlier ones. DrawTree sets up the Cairo state and DrawElement
 * recurses, handing down the combined opacity and the panel-to-pixel scale. Each drawn element
 * installs its own matrix from its world transform, so the layout pass has to run first.
 */
#include "platform/uidoc/DocumentDrawing.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/uidoc/ElementText.h"

namespace virel::uidoc {

namespace {

constexpr double kPi = 3.14159265358979323846;

// Replaces the current matrix instead of multiplying onto it, because a world transform already
// includes those of its ancestors.
void UseMatrix(cairo_t* cr, const ui::Affine2D& m) {
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

void SetColour(cairo_t* cr, Color c, float opacity) { cairo_set_source_rgba(cr, c.r, c.g, c.b, c.a * opacity); }

// Radii: top-left, top-right, bottom-right, bottom-left; scaled down together when they would
// overlap, as browsers do.
void RoundedRect(cairo_t* cr, double x, double y, double w, double h, const float (&radii)[4]) {
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = std::max(0.0f, radii[i]);
    double f = 1;
    // A box 100 wide with top radii 80 and 40 gives f = 100 / 120, so they shrink to about 66.7
    // and 33.3. One factor for all corners keeps their proportions.
    auto fit = [&](double side, double a, double b) {
        if (a + b > side && a + b > 0) f = std::min(f, side / (a + b));
    };
    fit(w, r[0], r[1]), fit(w, r[3], r[2]), fit(h, r[0], r[3]), fit(h, r[1], r[2]);
    for (double& v : r) v *= f;
    cairo_new_sub_path(cr);
    // cairo_arc first draws a line from the current point to the start of the arc, which makes the
    // straight sides.
    if (r[0] > 0) cairo_arc(cr, x + r[0], y + r[0], r[0], kPi, 1.5 * kPi); else cairo_move_to(cr, x, y);
    if (r[1] > 0) cairo_arc(cr, x + w - r[1], y + r[1], r[1], 1.5 * kPi, 2 * kPi); else cairo_line_to(cr, x + w, y);
    if (r[2] > 0) cairo_arc(cr, x + w - r[2], y + h - r[2], r[2], 0, 0.5 * kPi); else cairo_line_to(cr, x + w, y + h);
    if (r[3] > 0) cairo_arc(cr, x + r[3], y + h - r[3], r[3], 0.5 * kPi, kPi); else cairo_line_to(cr, x, y + h);
    cairo_close_path(cr);
}

void DrawBox(cairo_t* cr, const Element& e, float w, float h, float opacity) {
    const ComputedStyle& s = e.computedStyle();
    if (s.backgroundColor.a > 0) {
        RoundedRect(cr, 0, 0, w, h, s.borderRadius);
        SetColour(cr, s.backgroundColor, opacity);
        cairo_fill(cr);
    }
    const Sides<float>& b = s.borderWidth;
    if (s.borderColor.a > 0 && (b.top > 0 || b.right > 0 || b.bottom > 0 || b.left > 0)) {
        // The ring between the outer edge and the inner one, whose corners shrink by the widths.
        const float inner[4] = {s.borderRadius[0] - std::max(b.left, b.top), s.borderRadius[1] - std::max(b.right, b.top),
                                s.borderRadius[2] - std::max(b.right, b.bottom),
                                s.borderRadius[3] - std::max(b.left, b.bottom)};
        // Both rectangles run in the same direction, so the winding rule would fill the hole as
        // well. The rule stays set in the context, hence the reset after the fill.
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        RoundedRect(cr, 0, 0, w, h, s.borderRadius);
        // With radius 8 and adjoining borders of 2 and 3 the inner corner gets 5; negative radii
        // are raised to 0 in RoundedRect.
        RoundedRect(cr, b.left, b.top, std::max(0.0f, w - b.left - b.right), std::max(0.0f, h - b.top - b.bottom), inner);
        SetColour(cr, s.borderColor, opacity);
        cairo_fill(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    }
}

void DrawText(cairo_t* cr, const TextElement& e, float w, float h, float opacity) {
    const ComputedStyle& s = e.computedStyle();
    if (e.text.empty() || s.color.a <= 0) return;
    const float x0 = s.padding.left + s.borderWidth.left, y0 = s.padding.top + s.borderWidth.top;
    const float cw = w - x0 - s.padding.right - s.borderWidth.right;
    const float ch = h - y0 - s.padding.bottom - s.borderWidth.bottom;
    // Text that fits on its lines is not wrapped again: its measured width is the box's, and a
    // wrap at exactly that width could break its last word.
    auto layout = LayoutElementText(e, std::numeric_limits<float>::quiet_NaN());
    float left = x0;
    // The alignment counts row by row through a grid of three columns: value 5 gives column 2 and
    // row 1, so right and middle.
    const int column = static_cast<int>(s.textAlign) % 3;
    // Wrapped text stays at x0, since the layout aligns its lines within the wrap width. Unwrapped
    // text is shifted here: in a content width of 100, centred text 60 wide moves by 20. The floor
    // of 0.01 matters because a wrap width of 0 or less means no wrapping.
    if (layout->width() > cw + 0.01f)
        layout = LayoutElementText(e, std::max(cw, 0.01f));
    else
        left += (cw - layout->width()) * (column == 1 ? 0.5f : column == 2 ? 1.0f : 0.0f) - layout->offsetX();
    const int row = static_cast<int>(s.textAlign) / 3;
    const float top = y0 + (row == 1 ? (ch - layout->height()) / 2 : row == 2 ? ch - layout->height() : 0);
    cairo_save(cr);
    cairo_translate(cr, left, top);
    cairo_move_to(cr, 0, 0);
    SetColour(cr, s.color, opacity);
    pango_cairo_show_layout(cr, layout->pango());
    cairo_restore(cr);
}

void DrawElement(cairo_t* cr, const Element& e, const ui::Affine2D& toDevice, float parentOpacity) {
    const ComputedStyle& s = e.computedStyle();
    if (s.display == Display::None) return;
    const ResolvedStyle& r = e.resolvedStyle();
    if (std::isnan(r.width) || std::isnan(r.height)) return;
    const float opacity = parentOpacity * std::clamp(s.opacity, 0.0f, 1.0f);
    if (opacity <= 0) return;
    const ui::Affine2D m = toDevice * e.worldTransform();
    // A collapsed transform, such as a scale of 0, cannot be inverted and would put the Cairo
    // context into an error state that stops later drawing. The whole subtree is skipped.
    if (std::fabs(m.Determinant()) < 1e-9f) return;
    UseMatrix(cr, m);
    DrawBox(cr, e, r.width, r.height, opacity);
    if (auto* text = dynamic_cast<const TextElement*>(&e)) DrawText(cr, *text, r.width, r.height, opacity);
    const bool clip = e.ClipsChildren();
    if (clip) {
        cairo_save(cr);
        UseMatrix(cr, m);
        // Cairo keeps the clip in device space, so it still holds when the children install their
        // own matrices, until the restore below.
        cairo_rectangle(cr, 0, 0, r.width, r.height);
        cairo_clip(cr);
    }
    for (const auto& child : e.hierarchyChildren()) DrawElement(cr, *child, toDevice, opacity);
    if (clip) cairo_restore(cr);
}

}  // namespace

void DrawTree(cairo_t* cr, const Element& root, float pixelsPerUnit) {
    cairo_save(cr);
    cairo_set_antialias(cr, CAIRO_ANTIALIAS_GRAY);
    DrawElement(cr, root, ui::Affine2D::Scaling(pixelsPerUnit, pixelsPerUnit), 1);
    cairo_restore(cr);
}

}  // namespace virel::uidoc
