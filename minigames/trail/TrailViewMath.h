#pragma once
// The gameplay view's geometry without a canvas: the zoomed room picture is panned under a nose
// that stays at the centre; at the picture's edge the nose travels instead, and comes back first
// when the drag turns round. Points are canvas units from the shared centre of picture and nose.
#include "platform/engine/Values.h"

namespace virel::minigames::trail {

struct GameplayView {
    engine::Vector2 pictureSize;  // unscaled
    engine::Vector2 focusLimit;   // the nose's reach from the centre, per axis
    float zoom = 1;
    engine::Vector2 panOffset;
    engine::Vector2 focusOffset;

    engine::Vector2 PanLimit() const;
    // Clamps pan and nose to their limits.
    void Clamp();
    // A drag by delta (already scaled by the pan speed).
    void Pan(engine::Vector2 delta);
};

// The zoom request clamped between max(1, min) and max(min, max), the lower bound winning.
float ClampGameplayZoom(float requested, float minZoom, float maxZoom);
// The nose's reach: half the parent less half the nose and the padding; an axis of maxOffset
// above 0 caps it.
engine::Vector2 GameplayFocusLimit(engine::Vector2 parentSize, engine::Vector2 noseSize, float padding,
                                   engine::Vector2 maxOffset);

}  // namespace virel::minigames::trail
