#pragma once
// Horizontal swipes on a touch screen: one finger is followed from touch-down to lift-off and the
// whole movement is judged when it lifts (direction, distance, straightness, speed, a start at the
// left screen edge, and the UI under the start point). Swipe timing runs on unscaled time.
#include <vector>

#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/ui/events/EventData.h"

namespace virel::views {

enum class SwipeDirection { Left = 0, Right = 1, Up = 2, Down = 3 };

class SwipeEvent {
public:
    SwipeEvent(SwipeDirection direction, engine::Vector2 start, engine::Vector2 end, float durationSeconds,
               float velocity, bool leftEdge, bool overScrollRect, bool overInputField, bool overSelectable)
        : direction_(direction), start_(start), end_(end), duration_(durationSeconds), velocity_(velocity),
          leftEdge_(leftEdge), overScrollRect_(overScrollRect), overInputField_(overInputField),
          overSelectable_(overSelectable) {}

    SwipeDirection Direction() const { return direction_; }
    engine::Vector2 StartPosition() const { return start_; }
    engine::Vector2 EndPosition() const { return end_; }
    engine::Vector2 Delta() const { return {end_.x - start_.x, end_.y - start_.y}; }
    float DurationSeconds() const { return duration_; }
    float VelocityPixelsPerSecond() const { return velocity_; }  // horizontal
    bool StartedOnLeftEdge() const { return leftEdge_; }
    bool StartedOverScrollRect() const { return overScrollRect_; }
    bool StartedOverInputField() const { return overInputField_; }
    bool StartedOverSelectable() const { return overSelectable_; }

private:
    SwipeDirection direction_;
    engine::Vector2 start_, end_;
    float duration_, velocity_;
    bool leftEdge_, overScrollRect_, overInputField_, overSelectable_;
};

class MobileSwipeGestureController final : public engine::Component {
    VIREL_COMPONENT("MobileSwipeGestureController")
    VIREL_CLONEABLE(MobileSwipeGestureController)
public:
    bool gesturesEnabled = true;
    bool enableLeftEdgeBackSwipe = true;
    bool enableFullScreenHorizontalSwipe = true;
    bool allowMouseSimulationInEditor = true;  // editor only; no mouse path in this build
    float minSwipeDistancePixels = 60;
    float minSwipeDistanceScreenRatio = 0.08f;
    float minSwipeVelocityPixelsPerSecond = 220;
    float maxSwipeDurationSeconds = 1;
    float maxOffAxisRatio = 0.65f;
    float edgeSwipeWidthPixels = 48;
    float edgeSwipeWidthScreenRatio = 0.08f;
    float edgeSwipeMaxWidthPixels = 96;
    bool blockWhenStartedOverInputField = true;
    bool blockWhenStartedOverSelectable = true;
    bool blockFullScreenSwipeWhenStartedOverScrollRect = true;
    bool allowLeftEdgeBackSwipeOverScrollRect = true;

    // Raised once per accepted swipe, inside the judging step.
    engine::Event<const SwipeEvent&> SwipeDetected;

    // Stores every setting (numbers clamped) and enables the component exactly when enabled.
    void Configure(bool enabled, bool leftEdgeBackSwipe, bool fullScreenHorizontalSwipe, bool mouseSimulationInEditor,
                   bool blockInputFields, bool blockSelectables, bool blockFullScreenScrollRects,
                   float minDistancePixels, float minDistanceScreenRatioValue, float minVelocityPixelsPerSecond,
                   float maxDurationSeconds, float offAxisRatio, float edgeWidthPixels, float edgeWidthScreenRatioValue,
                   float edgeMaxWidthPixels, bool allowEdgeSwipeOverScrollRects);
    // Judges a movement from the origin with no start flags.
    bool TryProcessSwipe(engine::Vector2 delta, float durationSeconds);

    // The least horizontal distance and the left-edge zone on the current screen, pixels.
    float MinimumDistancePixels() const;
    float LeftEdgeZonePixels() const;

protected:
    void Update() override;
    void OnDisable() override { ResetTracking(); }

private:
    struct StartFlags {
        bool leftEdge = false, overScrollRect = false, overInputField = false, overSelectable = false;
    };
    void ResetTracking();
    void Begin(int fingerId, engine::Vector2 position);
    void InspectUiAt(engine::Vector2 position);
    bool Judge(engine::Vector2 start, engine::Vector2 end, double duration, const StartFlags& flags);

    bool tracking_ = false;
    int trackedFingerId_ = -1;
    engine::Vector2 startPosition_, lastPosition_;
    double startTime_ = 0;
    StartFlags start_;
    std::vector<ui::RaycastResult> hits_;
};

}  // namespace virel::views
