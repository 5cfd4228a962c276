#pragma once
// What a graphic draws with: the cairo context of the frame, the map from its local space to
// device pixels (y down), and the alpha and colour it inherits.
#include <cairo.h>

#include "platform/ui/rect/Geometry.h"

namespace virel::ui {

struct DrawContext {
    cairo_t* cr = nullptr;
    Affine2D toDevice;      // local (y up) to device pixels (y down)
    float alpha = 1;        // canvas groups times the renderer alpha
    engine::Color tint = engine::Color::white;  // the renderer colour (its alpha is in alpha)

    // Sets the cairo matrix so that drawing uses local coordinates (y up).
    void UseLocalSpace() const;
    // The same with y down from the local point top (for text and pixel rows).
    void UseFlippedSpace(Vector2 topLeft) const;
    // A colour as drawn: times the tint, alpha times the inherited alpha.
    engine::Color Final(engine::Color c) const {
        return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * alpha};
    }
    void SetSource(engine::Color c) const;
};

}  // namespace virel::ui
