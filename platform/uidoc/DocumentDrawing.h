#pragma once
// Draws a laid-out element tree with Cairo and Pango: backgrounds and borders with their corner
// radii, text, opacity down the tree, scroll clipping, scale and rotation.
#include <cairo.h>

#include "platform/uidoc/Element.h"

namespace virel::uidoc {

// pixelsPerUnit: device pixels a panel unit (the panel scale times the frame's super size).
void DrawTree(cairo_t* cr, const Element& root, float pixelsPerUnit);

}  // namespace virel::uidoc
