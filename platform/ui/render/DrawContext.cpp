/*
 * Loads a graphic's local-to-device map and its inherited colour into cairo.
 */
#include "platform/ui/render/DrawContext.h"

namespace virel::ui {

void DrawContext::UseLocalSpace() const {
    cairo_matrix_t m;
    cairo_matrix_init(&m, toDevice.a, toDevice.b, toDevice.c, toDevice.d, toDevice.tx, toDevice.ty);
    cairo_set_matrix(cr, &m);
}

void DrawContext::UseFlippedSpace(Vector2 topLeft) const {
    // With topLeft (5, 20), the drawn point (0, 3) becomes local (5, 17) before toDevice applies.
    const Affine2D m = toDevice * Affine2D{1, 0, 0, -1, topLeft.x, topLeft.y};
    cairo_matrix_t cm;
    cairo_matrix_init(&cm, m.a, m.b, m.c, m.d, m.tx, m.ty);
    cairo_set_matrix(cr, &cm);
}

void DrawContext::SetSource(engine::Color c) const {
    const engine::Color f = Final(c);
    cairo_set_source_rgba(cr, f.r, f.g, f.b, f.a);
}

}  // namespace virel::ui
