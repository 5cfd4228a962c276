/*
 * Inverts an affine map by inverting its 2x2 part, then sending the negated translation through
 * it.
 */
#include "platform/ui/rect/Geometry.h"

namespace virel::ui {

Affine2D Affine2D::Inverse() const {
    const float det = Determinant();
    if (det == 0) return {};
    const float ia = d / det, ib = -b / det, ic = -c / det, id = a / det;
    return {ia, ib, ic, id, -(ia * tx + ic * ty), -(ib * tx + id * ty)};
}

}  // namespace virel::ui
