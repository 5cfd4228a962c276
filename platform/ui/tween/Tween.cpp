/*
 * Runs timed changes of UI values. Each Tweens function passes Start two callbacks, one that reads
 * the start value and one that applies a progress; Start puts them in a shared State, adds it to
 * g_tweens and returns a handle to it. A TweenRunner component, created on first use, advances the
 * list on every Update and removes what is done. Setters on the handle write to the same State, so
 * they also affect a tween that is already running. A tween whose target is gone ends without
 * calling its callbacks.
 */
#include "platform/ui/tween/Tween.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"

namespace virel::ui {

// Shared by the handle and g_tweens. The target pointer serves for comparing in Tweens::Kill and
// is never dereferenced; alive tells whether the object still exists. elapsed includes the delay,
// and a negative loops value repeats without end.
struct Tween::State {
    std::weak_ptr<const void> alive;  // of the target
    bool hasTarget = false;
    const engine::Object* target = nullptr;
    float duration = 0, delay = 0, elapsed = 0;
    Ease ease = Ease::OutQuad;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    bool ignoreTimeScale = false;
    bool started = false, done = false;
    std::function<void()> begin;          // reads the start value
    std::function<void(float)> apply;     // eased progress 0..1
    std::function<void()> onComplete;
};

namespace {

class TweenRunner final : public engine::Component {
    VIREL_COMPONENT("UI.TweenRunner")
protected:
    void Update() override;
};

std::vector<std::shared_ptr<Tween::State>> g_tweens;
engine::Ref<TweenRunner> g_runner;

// Drops the tweens without completing them and forgets the runner, so the next Start creates a new
// one.
[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    g_tweens.clear();
    g_runner.Reset();
});

bool TargetGone(const Tween::State& s) { return s.hasTarget && s.alive.expired(); }

// Ends a tween once; done is set before the callbacks, so a Kill from inside them returns at once.
// Completing a tween that is still in its delay reads the start value first, since apply works
// from it.
void Finish(Tween::State& s, bool complete) {
    if (s.done) return;
    s.done = true;
    if (!complete) return;
    if (!s.started && s.begin) s.begin();
    // Yoyo with an even number of loops ends back at the start: 2 loops go there and back, so the
    // last progress is 0; with 3 loops it is 1.
    if (s.apply) s.apply(s.loopType == LoopType::Yoyo && s.loops > 0 && s.loops % 2 == 0 ? 0.0f : 1.0f);
    if (s.onComplete) {
        // An exception from the callback is logged here and does not reach the code that called
        // Kill. Those from begin and apply are passed on.
        try {
            s.onComplete();
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
        }
    }
}

void Advance(Tween::State& s, float dt) {
    if (TargetGone(s)) {
        s.done = true;
        return;
    }
    s.elapsed += dt;
    if (s.elapsed < s.delay) return;
    // The start value is read when the delay has passed, so changes made to the target during the
    // delay are taken into account.
    if (!s.started) {
        s.started = true;
        if (s.begin) s.begin();
    }
    const float active = s.elapsed - s.delay;
    // Keeps the division defined for a duration of 0; such a tween with a finite loop count
    // normally completes on its first step after the delay.
    const float d = std::max(s.duration, 1e-6f);
    const float cycles = active / d;
    // The small tolerance lets a tween end on the frame where rounding leaves the cycles just
    // short of the loop count. Negative loops never get here.
    if (s.loops >= 0 && cycles >= static_cast<float>(s.loops) - 1e-6f) {
        Finish(s, true);
        return;
    }
    const int cycle = static_cast<int>(std::floor(cycles));
    float t = cycles - static_cast<float>(cycle);
    if (s.loopType == LoopType::Yoyo && cycle % 2 == 1) t = 1 - t;
    s.apply(Evaluate(s.ease, t));
}

void TweenRunner::Update() {
    // A callback that starts a tween adds to g_tweens and could move its storage during the loop.
    // Tweens started that way get their first step in the next Update, and those killed on the way
    // are skipped by the done test.
    auto tweens = g_tweens;  // callbacks may start or kill tweens
    for (auto& s : tweens) {
        if (s->done) continue;
        const float dt = static_cast<float>(s->ignoreTimeScale ? engine::Time::UnscaledDelta() : engine::Time::Delta());
        try {
            Advance(*s, dt);
        } catch (const std::exception& e) {
            engine::Debug::LogException(e);
            // A tween whose callback throws is stopped, or it would throw again on every frame;
            // the others carry on.
            s->done = true;
        }
    }
    std::erase_if(g_tweens, [](const std::shared_ptr<Tween::State>& s) { return s->done; });
}

// Without a target the tween runs until it completes, is killed through its handle or is cleared
// by a reset. The token is taken from the target now, so the target must be alive at the call.
Tween Start(float duration, const engine::Object* target, std::function<void()> begin, std::function<void(float)> apply) {
    if (!g_runner) {
        engine::GameObject* host = engine::GameObject::Create("UI Tween Runner");
        // Keeps the runner across scene loads; tweens on objects of the old scene end by their
        // alive token instead.
        engine::DontDestroyOnLoad(host);
        g_runner = host->AddComponent<TweenRunner>();
    }
    auto s = std::make_shared<Tween::State>();
    s->duration = std::max(0.0f, duration);
    if (target) {
        s->hasTarget = true;
        s->target = target;
        s->alive = target->AliveToken();
    }
    s->begin = std::move(begin);
    s->apply = std::move(apply);
    g_tweens.push_back(s);
    return Tween(s);
}

constexpr float kPi = 3.14159265358979f;

}  // namespace

float Evaluate(Ease ease, float t) {
    t = engine::Mathf::Clamp01(t);
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::InQuad:
            return t * t;
        case Ease::OutQuad:
            return t * (2 - t);
        case Ease::InOutQuad:
            return t < 0.5f ? 2 * t * t : -1 + (4 - 2 * t) * t;
        case Ease::InCubic:
            return t * t * t;
        case Ease::OutCubic: {
            const float u = t - 1;
            return u * u * u + 1;
        }
        case Ease::InOutCubic:
            return t < 0.5f ? 4 * t * t * t : (t - 1) * (2 * t - 2) * (2 * t - 2) + 1;
        case Ease::InSine:
            return 1 - std::cos(t * kPi / 2);
        case Ease::OutSine:
            return std::sin(t * kPi / 2);
        case Ease::InOutSine:
            return -(std::cos(kPi * t) - 1) / 2;
        case Ease::OutBack: {
            const float c1 = 1.70158f, c3 = c1 + 1, u = t - 1;
            return 1 + c3 * u * u * u + c1 * u * u;
        }
        case Ease::OutQuart: {
            const float u = 1 - t;
            return 1 - u * u * u * u;
        }
    }
    return t;
}

Tween& Tween::SetDelay(float seconds) {
    if (state_) state_->delay = std::max(0.0f, seconds);
    return *this;
}
Tween& Tween::SetEase(Ease ease) {
    if (state_) state_->ease = ease;
    return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
    if (state_) {
        // Zero loops count as one, so a negative value is the one way to ask for endless repeats.
        state_->loops = loops == 0 ? 1 : loops;
        state_->loopType = type;
    }
    return *this;
}
Tween& Tween::SetIgnoreTimeScale(bool ignore) {
    if (state_) state_->ignoreTimeScale = ignore;
    return *this;
}
Tween& Tween::OnComplete(std::function<void()> callback) {
    if (state_) state_->onComplete = std::move(callback);
    return *this;
}
// A tween whose target is gone is marked done without its callbacks, even with complete set,
// because apply would reach through a dead reference. The State stays in g_tweens until the next
// Update removes it.
void Tween::Kill(bool complete) {
    if (state_ && !TargetGone(*state_)) Finish(*state_, complete);
    if (state_) state_->done = true;
}
bool Tween::IsActive() const { return state_ && !state_->done && !TargetGone(*state_); }

namespace Tweens {

// from is shared because two separate callbacks use it: the first fills it when the tween starts,
// the second reads it on each step. Neither checks ref; Advance and Kill test the target before
// calling them.
Tween Move(RectTransform& target, Vector2 to, float duration) {
    auto from = std::make_shared<Vector2>();
    engine::Ref<RectTransform> ref(&target);
    return Start(
        duration, &target, [ref, from] { *from = ref->anchoredPosition; },
        [ref, from, to](float t) { ref->anchoredPosition = Vector2::Lerp(*from, to, t); });
}

// The tween's target is the game object, not the transform, so Tweens::Kill finds it when given
// the game object. The same holds for PunchScale.
Tween Scale(engine::Transform& target, Vector3 to, float duration) {
    auto from = std::make_shared<Vector3>();
    engine::Ref<engine::GameObject> ref(&target.gameObject());
    return Start(
        duration, &target.gameObject(), [ref, from] { *from = ref->transform().localScale; },
        [ref, from, to](float t) {
            const Vector3 a = *from;
            ref->transform().localScale = {a.x + (to.x - a.x) * t, a.y + (to.y - a.y) * t, a.z + (to.z - a.z) * t};
        });
}

Tween PunchScale(engine::Transform& target, Vector3 punch, float duration, int vibrato, float elasticity) {
    auto from = std::make_shared<Vector3>();
    engine::Ref<engine::GameObject> ref(&target.gameObject());
    // Counts half waves of the sine. A vibrato of 1 gives 2: one swing out and one back past the
    // start scale.
    const float swings = 1.0f + static_cast<float>(std::max(0, vibrato));
    Tween tween = Start(
        duration, &target.gameObject(), [ref, from] { *from = ref->transform().localScale; },
        [ref, from, punch, swings, elasticity](float t) {
            const float decay = 1.0f - std::clamp(elasticity, 0.0f, 1.0f) * t;
            // With vibrato 1, elasticity 1 and a punch of 0.2, t = 0.25 adds 0.15 and t = 0.75
            // takes off 0.05. The exact 0 at the end matters because the sine of a float multiple
            // of pi is not quite 0, and the scale has to return to its start.
            const float k = t >= 1 ? 0.0f : std::sin(t * swings * kPi) * decay;
            const Vector3 a = *from;
            ref->transform().localScale = {a.x + punch.x * k, a.y + punch.y * k, a.z + punch.z * k};
        });
    // Replaces the default OutQuad so that the swings are evenly spaced in time.
    tween.SetEase(Ease::Linear);
    return tween;
}

Tween Shake(RectTransform& target, float duration, float strength, int vibrato, float randomness, bool snapping,
            bool fadeOut) {
    struct ShakeState {
        Vector2 from;
        Vector2 offset;
        float angle = 0;
        int step = -1;
    };
    auto state = std::make_shared<ShakeState>();
    engine::Ref<RectTransform> ref(&target);
    // Vibrato is a number of jumps per second: 10 over 0.5 seconds gives 5 steps. There is at
    // least one, however short the shake.
    const int steps = std::max(1, static_cast<int>(std::round(static_cast<float>(std::max(1, vibrato)) * duration)));
    Tween tween = Start(
        duration, &target, [ref, state] { state->from = ref->anchoredPosition; },
        [ref, state, steps, strength, randomness, snapping, fadeOut](float t) {
            if (t >= 1) {
                ref->anchoredPosition = state->from;
                return;
            }
            const int step = std::min(steps - 1, static_cast<int>(t * static_cast<float>(steps)));
            // A new offset is drawn once for each step and held in between, so the rate of jumps
            // does not depend on the frame rate. The step starts at -1, which makes the first call
            // draw one.
            if (step != state->step) {
                state->step = step;
                // Roughly back the other way, turned by up to the randomness.
                state->angle += 180.0f + engine::Random::Range(-randomness, randomness);
                // The fade is taken at the moment of the jump: strength 10 at t = 0.4 gives a
                // length of 6 until the next step.
                const float length = strength * (fadeOut ? 1.0f - t : 1.0f);
                const float radians = state->angle * kPi / 180.0f;
                state->offset = {std::cos(radians) * length, std::sin(radians) * length};
                if (snapping) state->offset = {std::round(state->offset.x), std::round(state->offset.y)};
            }
            ref->anchoredPosition = {state->from.x + state->offset.x, state->from.y + state->offset.y};
        });
    tween.SetEase(Ease::Linear);
    return tween;
}

// Writes the alpha alone, so red, green and blue can be changed by other code meanwhile. ColorTo
// writes the whole colour, and when both run on one graphic the one later in g_tweens wins each
// frame.
Tween Fade(Graphic& target, float alpha, float duration) {
    auto from = std::make_shared<float>();
    engine::Ref<Graphic> ref(&target);
    return Start(
        duration, &target, [ref, from] { *from = ref->color.a; },
        [ref, from, alpha](float t) { ref->color.a = *from + (alpha - *from) * t; });
}

Tween Fade(CanvasGroup& target, float alpha, float duration) {
    auto from = std::make_shared<float>();
    engine::Ref<CanvasGroup> ref(&target);
    return Start(
        duration, &target, [ref, from] { *from = ref->alpha; },
        [ref, from, alpha](float t) { ref->alpha = *from + (alpha - *from) * t; });
}

Tween ColorTo(Graphic& target, Color to, float duration) {
    auto from = std::make_shared<Color>();
    engine::Ref<Graphic> ref(&target);
    return Start(
        duration, &target, [ref, from] { *from = ref->color; },
        [ref, from, to](float t) { ref->color = Color::Lerp(*from, to, t); });
}

// There is no begin callback, as the start value is given. An empty onUpdate is allowed and makes
// this a plain timer for OnComplete.
Tween Value(float from, float to, float duration, std::function<void(float)> onUpdate, const engine::Object* target) {
    return Start(duration, target, {}, [from, to, onUpdate = std::move(onUpdate)](float t) {
        if (onUpdate) onUpdate(from + (to - from) * t);
    });
}

int Kill(const engine::Object& target, bool complete) {
    int n = 0;
    // Works on a copy because Finish may run callbacks that start tweens. An address can be reused
    // by a new object, so the alive test keeps tweens of a destroyed one from matching.
    for (auto s : std::vector<std::shared_ptr<Tween::State>>(g_tweens))
        if (!s->done && s->target == &target && !TargetGone(*s)) {
            Finish(*s, complete);
            s->done = true;
            ++n;
        }
    return n;
}

int ActiveCount() {
    int n = 0;
    // Finished tweens stay in the list until the next Update, so they have to be passed over here.
    for (auto& s : g_tweens)
        if (!s->done && !TargetGone(*s)) ++n;
    return n;
}

}  // namespace Tweens

}  // namespace virel::ui
