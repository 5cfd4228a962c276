#pragma once
// The older screens' fades and pop-up animations on an object's alpha group (added when missing).
#include <functional>

#include "platform/engine/Object.h"
#include "platform/ui/rect/Canvas.h"

namespace virel::admin {

ui::CanvasGroup& GroupOf(engine::GameObject& go);
// Fades the alpha group to alpha over seconds, then runs done (not when the object is gone).
void FadeGroup(engine::GameObject& go, float alpha, float seconds, std::function<void()> done = {});
// From 0 back to the group's alpha (1 when it was 0).
void FadeInFromZero(engine::GameObject& go, float seconds);
void SetAlpha(engine::GameObject& go, float alpha);
// Fades to 0, then alpha 1 again at once and hidden.
void FadeOutAndHide(engine::GameObject& go, float seconds);
// Shown, scale from 0 to 1 over 0.5 s (ease out back) while fading in from 0 over 1 s.
void PopIn(engine::GameObject& go);
// Shrinks to 0 over 0.5 s while fading out over fadeSeconds; then scale and alpha 1, hidden, done.
void PopOut(engine::GameObject& go, float fadeSeconds = 1, std::function<void()> done = {});
// Scale and alpha 1 at once, hidden.
void ResetPopUp(engine::GameObject& go);
// Destroys every child, last first (at the end of the frame).
void DestroyChildren(engine::GameObject* holder);

}  // namespace virel::admin
