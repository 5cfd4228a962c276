#pragma once
// An endless busy sweep on a progress bar's fill: it slides from the left end to the right end,
// shrinks away into the right end and grows in again at the left; or a fixed fraction
// (SetNormalized). The fill is a direct child "Rectangle 4", "Loading Fill" or "Progress Fill" of
// the component's object unless set; its parent's width is the track.
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"

namespace virel::ui {
class RectTransform;
}

namespace virel::views {

class LoopingProgressBar final : public engine::Component {
    VIREL_COMPONENT("LoopingProgressBar")
    VIREL_CLONEABLE(LoopingProgressBar)
public:
    enum class Phase { Moving = 0, Shrinking = 1, Growing = 2 };
    static constexpr float DefaultSpeed = 100;

    LoopingProgressBar() = default;

    engine::Ref<ui::RectTransform> bar;
    float speed = DefaultSpeed;  // pixels per second
    float padding = 0;           // kept free at both ends of the track
    bool startAtFullSize = true;
    bool useUnscaledTime = true;
    bool refreshSizeWhenFull = true;
    float growFraction = 0.15f, shrinkFraction = 0.15f;  // of one slide's time
    bool uniformScale = false;

    void StartLoop() { running_ = true; }
    void StopLoop() { running_ = false; }
    void SetSpeed(float pixelsPerSecond);
    void SetNormalized(float normalized);
    bool IsNearEnd(float threshold) const;

    bool running() const { return running_; }
    Phase phase() const { return phase_; }
    float currentLeftEdge() const { return currentLeftEdge_; }
    float currentScale() const { return currentScale_; }
    float moveDuration() const { return moveDuration_; }
    float growDuration() const { return growDuration_; }
    float shrinkDuration() const { return shrinkDuration_; }

protected:
    LoopingProgressBar(const LoopingProgressBar& other);
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override { running_ = false; }
    void Update() override;

private:
    void AutoAssign();
    void CaptureBase();
    bool TryGetBounds();
    void RecomputeDurations();
    void ApplyBarTransform(float leftEdge, float scale);
    void InitializeState();

    engine::Vector2 baseAnchoredPosition_;
    engine::Vector2 baseSize_;
    engine::Vector3 baseScale_{1, 1, 1};
    bool running_ = false;
    Phase phase_ = Phase::Moving;
    float currentLeftEdge_ = 0, currentScale_ = 1;
    float startLeftEdge_ = 0, endLeftEdge_ = 0, endRightEdge_ = 0, fullWidth_ = 1, pivotX_ = 0;
    float moveDuration_ = 1, growDuration_ = 0.01f, shrinkDuration_ = 0.01f;
};

}  // namespace virel::views
