#pragma once
// Cairo surfaces of textures, tinted per colour, kept with the texture until its pixels change.
#include <cairo.h>

#include "platform/ui/graphics/Sprite.h"

namespace virel::ui {

// Premultiplied, rows top-down; owned by the texture.
cairo_surface_t* TextureSurface(const Texture2D& texture, Color32 tint);

// Draws the texture region (pixels, row 0 at the bottom) into the local rectangle dest (y up).
void PaintTextureRegion(const struct DrawContext& ctx, const Texture2D& texture, Rect source, Rect dest, Color tint);

}  // namespace virel::ui
