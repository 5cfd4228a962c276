#pragma once
// A small tween engine on the frame loop: tweens advance in the update phase of every frame
// (on scaled time unless they ignore the time scale). A tween waits for its delay, then takes its
// start value from the target and moves to the end value over its duration with an ease; loops
// restart or go back and forth. A tween whose target is destroyed ends without completing.
#include <functional>
#include <memory>

#include "platform/engine/Object.h"
#include "platform/ui/graphics/Graphic.h"

namespace virel::ui {

enum class Ease { Linear, InQuad, OutQuad, InOutQuad, InCubic, OutCubic, InOutCubic, InSine, OutSine, InOutSine, OutBack, OutQuart };
enum class LoopType { Restart, Yoyo };

// Maps progress t in [0, 1] through the ease.
float Evaluate(Ease ease, float t);

class Tween {
public:
    struct State;
    Tween() = default;
    explicit Tween(std::shared_ptr<State> state) : state_(std::move(state)) {}

    Tween& SetDelay(float seconds);
    Tween& SetEase(Ease ease);
    // loops < 0 repeats for ever; 1 plays once.
    Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
    Tween& SetIgnoreTimeScale(bool ignore);
    Tween& OnComplete(std::function<void()> callback);
    // Ends the tween; with complete, it jumps to its end value and completes.
    void Kill(bool complete = false);
    bool IsActive() const;

private:
    std::shared_ptr<State> state_;
};

namespace Tweens {
Tween Move(RectTransform& target, Vector2 to, float duration);  // anchored position
Tween Scale(engine::Transform& target, Vector3 to, float duration);
Tween Fade(Graphic& target, float alpha, float duration);  // the colour's alpha
Tween Fade(CanvasGroup& target, float alpha, float duration);
Tween ColorTo(Graphic& target, Color to, float duration);
// Scales out by punch and back to the start scale, vibrato extra swings, each swing smaller by
// elasticity (0: no extra shrinking).
Tween PunchScale(engine::Transform& target, Vector3 punch, float duration, int vibrato, float elasticity);
// Moves the anchored position to random offsets of up to strength and back to the start:
// vibrato moves a second, each direction turned from the last by at most randomness degrees (from
// the engine's random source); fadeOut shrinks the offsets to 0 at the end; snapping rounds them.
Tween Shake(RectTransform& target, float duration, float strength, int vibrato, float randomness, bool snapping,
            bool fadeOut);
// from to to, handed to onUpdate every frame; target (optional) bounds its life and lets
// Kill(target) find it.
Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate,
            const engine::Object* target = nullptr);
// Ends the tweens on a target (the rectangle, graphic or group a tween was started on; for Scale
// the transform's object); returns how many.
int Kill(const engine::Object& target, bool complete = false);
int ActiveCount();
}  // namespace Tweens

}  // namespace virel::ui
