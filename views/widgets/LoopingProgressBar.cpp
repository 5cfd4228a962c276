/*
 * Drives the fill through the phases Moving, Shrinking and Growing by writing its anchored
 * position and local scale. Each running frame first recomputes the track limits and phase
 * durations from the live layout, so a resized track is followed without a restart. Placement goes
 * through ApplyBarTransform, which also records the left edge and scale that the next frame
 * continues from. The fill must be bound and measured before the bounds are computed, and the
 * bounds before it is placed.
 */
#include "views/widgets/LoopingProgressBar.h"

#include <algorithm>

#include "platform/engine/Clone.h"
#include "platform/engine/Time.h"
#include "platform/ui/rect/RectTransform.h"

namespace virel::views {

using engine::Vector2;
using ui::RectTransform;

LoopingProgressBar::LoopingProgressBar(const LoopingProgressBar& other)
    : engine::Component(other),
      bar(other.bar),
      speed(other.speed),
      padding(other.padding),
      startAtFullSize(other.startAtFullSize),
      useUnscaledTime(other.useUnscaledTime),
      refreshSizeWhenFull(other.refreshSizeWhenFull),
      growFraction(other.growFraction),
      shrinkFraction(other.shrinkFraction),
      uniformScale(other.uniformScale) {}

// The copy constructor carries over the settings but no run state. The fill reference is turned to
// the clone's own child, and the loop stays off until OnEnable.
void LoopingProgressBar::OnCloned(const engine::CloneMap& map) {
    map.Remap(bar);
    running_ = false;
}

// A fill that is already set wins. Otherwise the order of names outranks the order of children: a
// "Loading Fill" in first place still loses to a "Rectangle 4" further on.
void LoopingProgressBar::AutoAssign() {
    if (bar) return;
    for (const char* name : {"Rectangle 4", "Loading Fill", "Progress Fill"}) {
        for (int i = 0; i < transform().childCount(); ++i) {
            engine::Transform* child = transform().GetChild(i);
            if (child->gameObject().name() != name) continue;
            if (RectTransform* rect = RectTransform::Of(child->gameObject())) {
                bar = rect;
                return;
            }
        }
    }
}

void LoopingProgressBar::CaptureBase() {
    RectTransform* fill = bar.Get();
    if (!fill) return;
    baseAnchoredPosition_ = fill->anchoredPosition;
    const engine::Rect rect = fill->rect();
    baseSize_ = {rect.width, rect.height};
    baseScale_ = fill->transform().localScale;
}

void LoopingProgressBar::Awake() {
    AutoAssign();
    CaptureBase();
    currentScale_ = 1;
    if (TryGetBounds()) InitializeState();
}

void LoopingProgressBar::OnEnable() {
    AutoAssign();
    CaptureBase();
    currentScale_ = 1;
    if (TryGetBounds()) InitializeState();
    running_ = true;
}

// Returns false without a fill, a parent rect or a positive track width, and callers then leave
// the bar alone. Example: track 300, fill 60 and padding 0 let the left edge run from 0 to 240,
// with the right end at 300.
bool LoopingProgressBar::TryGetBounds() {
    RectTransform* fill = bar.Get();
    if (!fill) return false;
    RectTransform* parent = fill->parentRect();
    if (!parent) return false;
    const float trackWidth = parent->rect().width;
    if (trackWidth <= 0) return false;
    // The base is re-read near full scale alone. In between, the local scale already contains
    // currentScale_, and taking it as the new base would shrink the bar further with each pass.
    if (refreshSizeWhenFull && currentScale_ >= 0.999f) {
        const engine::Rect rect = fill->rect();
        baseSize_ = {rect.width, rect.height};
        baseScale_ = fill->transform().localScale;
    }
    fullWidth_ = std::max(1.0f, baseSize_.x * baseScale_.x);
    pivotX_ = fill->pivot.x;
    startLeftEdge_ = padding;
    endRightEdge_ = trackWidth - padding;
    endLeftEdge_ = std::max(padding, trackWidth - padding - fullWidth_);
    RecomputeDurations();
    return true;
}

void LoopingProgressBar::RecomputeDurations() {
    moveDuration_ = std::max(1.0f, endLeftEdge_ - startLeftEdge_) / std::max(1.0f, speed);
    growDuration_ = std::max(0.01f, growFraction * moveDuration_);
    shrinkDuration_ = std::max(0.01f, shrinkFraction * moveDuration_);
}

// Converts a left edge to the pivot position that anchoredPosition expects. For width 60 and pivot
// 0.5, a left edge of 100 gives 130 at full scale and 115 at half scale.
void LoopingProgressBar::ApplyBarTransform(float leftEdge, float scale) {
    RectTransform* fill = bar.Get();
    if (!fill) return;
    fill->anchoredPosition = Vector2(leftEdge + pivotX_ * fullWidth_ * scale, baseAnchoredPosition_.y);
    fill->transform().localScale = {baseScale_.x * scale, uniformScale ? baseScale_.y * scale : baseScale_.y,
                                    baseScale_.z};
    currentLeftEdge_ = leftEdge;
    currentScale_ = scale;
}

void LoopingProgressBar::InitializeState() {
    if (startAtFullSize) {
        const float left = std::clamp(baseAnchoredPosition_.x, startLeftEdge_, endLeftEdge_);
        // A fill with no room left to slide goes straight to shrinking.
        phase_ = left >= endLeftEdge_ ? Phase::Shrinking : Phase::Moving;
        ApplyBarTransform(left, 1);
    } else {
        phase_ = Phase::Growing;
        ApplyBarTransform(startLeftEdge_, 0);
    }
}

void LoopingProgressBar::SetSpeed(float pixelsPerSecond) { speed = std::max(1.0f, pixelsPerSecond); }

// The loop is not stopped here: if it is running, the next Update slides on from this position, so
// a lasting fraction needs StopLoop as well.
void LoopingProgressBar::SetNormalized(float normalized) {
    if (!TryGetBounds()) return;
    phase_ = Phase::Moving;
    ApplyBarTransform(startLeftEdge_ + std::clamp(normalized, 0.0f, 1.0f) * (endLeftEdge_ - startLeftEdge_), 1);
}

// Progress is the share of the left edge's travel: 180 of 240 is 0.75. While shrinking, the left
// edge passes endLeftEdge_ and is clamped to 1. Without travel the progress is 0, so just a
// threshold of 0 or less passes.
bool LoopingProgressBar::IsNearEnd(float threshold) const {
    if (!bar) return false;
    auto* self = const_cast<LoopingProgressBar*>(this);  // the bounds are a cache of the layout
    if (!self->TryGetBounds()) return false;
    const float travel = endLeftEdge_ - startLeftEdge_;
    const float progress = travel == 0 ? 0 : std::clamp((currentLeftEdge_ - startLeftEdge_) / travel, 0.0f, 1.0f);
    return progress >= std::clamp(threshold, 0.0f, 1.0f);
}

void LoopingProgressBar::Update() {
    if (!running_ || !bar) return;
    const float dt = static_cast<float>(useUnscaledTime ? engine::Time::UnscaledDelta() : engine::Time::Delta());
    if (speed <= 0 || dt <= 0 || !TryGetBounds()) return;
    float left = std::clamp(currentLeftEdge_, startLeftEdge_, endLeftEdge_);
    float scale = currentScale_;
    switch (phase_) {
        case Phase::Moving:
            scale = 1;
            left += dt * speed;
            if (left >= endLeftEdge_) {
                left = endLeftEdge_;
                phase_ = Phase::Shrinking;
            }
            ApplyBarTransform(left, 1);
            break;
        case Phase::Shrinking:
            scale -= dt / shrinkDuration_;
            if (scale <= 0) {
                scale = 0;
                phase_ = Phase::Growing;
            }
            // Deriving the left edge from the scale pins the right edge to the track's end: at
            // half scale a 60 pixel fill spans 270 to 300.
            ApplyBarTransform(endRightEdge_ - fullWidth_ * scale, scale);
            break;
        case Phase::Growing:
            scale += dt / growDuration_;
            if (scale >= 1) {
                scale = 1;
                phase_ = Phase::Moving;
            }
            ApplyBarTransform(startLeftEdge_, scale);
            break;
    }
}

}  // namespace virel::views
