/*
 * Splits a drag between two offsets: how far the zoomed picture is panned and how far the nose
 * sits from the centre. A drag first brings a displaced nose back, then pans the picture, and what
 * the pan limit refuses pushes the nose the opposite way. Zoom and picture size set the pan limit,
 * so Clamp must run again after either changes.
 */
#include "minigames/trail/TrailViewMath.h"

#include <algorithm>
#include <cmath>

namespace virel::minigames::trail {
namespace {

// The nose takes a move in its own direction back toward the centre first; returns what is left.
float ReturnAxisTowardCenter(float& offset, float move, bool& returned) {
    returned = false;
    if (std::abs(offset) < 0.01f || std::abs(move) < 0.01f || (offset > 0) != (move > 0)) return move;
    returned = true;
    if (std::abs(move) <= std::abs(offset)) {
        offset -= move;
        if (std::abs(offset) < 0.01f) offset = 0;
        return 0;
    }
    // The move outruns the offset: offset -30 with move -50 centres the nose and leaves -20 for
    // the picture.
    const float rest = (std::abs(move) - std::abs(offset)) * (move > 0 ? 1.0f : -1.0f);
    offset = 0;
    return rest;
}

}  // namespace

engine::Vector2 GameplayView::PanLimit() const {
    // Half the enlarged picture's overhang: width 1000 at zoom 1.5 gives 250 each way. The floor
    // of zero keeps the std::clamp bounds ordered.
    return {std::max(0.0f, pictureSize.x * (zoom - 1) / 2), std::max(0.0f, pictureSize.y * (zoom - 1) / 2)};
}

void GameplayView::Clamp() {
    const engine::Vector2 pan = PanLimit();
    panOffset = {std::clamp(panOffset.x, -pan.x, pan.x), std::clamp(panOffset.y, -pan.y, pan.y)};
    focusOffset = {std::clamp(focusOffset.x, -focusLimit.x, focusLimit.x),
                   std::clamp(focusOffset.y, -focusLimit.y, focusLimit.y)};
}

void GameplayView::Pan(engine::Vector2 delta) {
    bool returnedX = false, returnedY = false;
    // At the edge the nose moves against the drag over the picture; a drag back returns it first.
    const float leftX = ReturnAxisTowardCenter(focusOffset.x, delta.x, returnedX);
    const float leftY = ReturnAxisTowardCenter(focusOffset.y, delta.y, returnedY);
    const engine::Vector2 proposed{panOffset.x + leftX, panOffset.y + leftY};
    const engine::Vector2 limit = PanLimit();
    const engine::Vector2 clamped{std::clamp(proposed.x, -limit.x, limit.x), std::clamp(proposed.y, -limit.y, limit.y)};
    const engine::Vector2 overflow{proposed.x - clamped.x, proposed.y - clamped.y};
    panOffset = clamped;
    if (overflow.x * overflow.x + overflow.y * overflow.y > 0.0001f) {
        // An axis that returned in this call drops its overflow, so one drag cannot carry the nose
        // through the centre and out the other side.
        if (!returnedX) focusOffset.x -= overflow.x;
        if (!returnedY) focusOffset.y -= overflow.y;
    }
    Clamp();
}

float ClampGameplayZoom(float requested, float minZoom, float maxZoom) {
    const float lower = std::max(1.0f, minZoom);
    const float upper = std::max(minZoom, maxZoom);
    // The lower bound is applied last and wins when the bounds cross: limits 0.5 and 0.8 give 1.
    return std::max(lower, std::min(requested, upper));
}

engine::Vector2 GameplayFocusLimit(engine::Vector2 parentSize, engine::Vector2 noseSize, float padding,
                                   engine::Vector2 maxOffset) {
    const float p = std::max(0.0f, padding);
    engine::Vector2 limit{std::max(0.0f, parentSize.x / 2 - std::abs(noseSize.x) / 2 - p),
                          std::max(0.0f, parentSize.y / 2 - std::abs(noseSize.y) / 2 - p)};
    // A zero or negative maximum means no extra cap on that axis.
    if (maxOffset.x > 0) limit.x = std::min(limit.x, maxOffset.x);
    if (maxOffset.y > 0) limit.y = std::min(limit.y, maxOffset.y);
    return limit;
}

}  // namespace virel::minigames::trail
