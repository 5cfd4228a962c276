#include "views/widgets/MobileSwipeGestureController.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/events/EventSystem.h"

namespace virel::views {

void MobileSwipeGestureController::Configure(bool enabled, bool leftEdgeBackSwipe, bool fullScreenHorizontalSwipe,
                                             bool mouseSimulationInEditor, bool blockInputFields,
                                             bool blockSelectables, bool blockFullScreenScrollRects,
                                             float minDistancePixels, float minDistanceScreenRatioValue,
                                             float minVelocityPixelsPerSecond, float maxDurationSeconds,
                                             float offAxisRatio, float edgeWidthPixels,
                                             float edgeWidthScreenRatioValue, float edgeMaxWidthPixels,
                                             bool allowEdgeSwipeOverScrollRects) {
    gesturesEnabled = enabled;
    enableLeftEdgeBackSwipe = leftEdgeBackSwipe;
    enableFullScreenHorizontalSwipe = fullScreenHorizontalSwipe;
    allowMouseSimulationInEditor = mouseSimulationInEditor;
    blockWhenStartedOverInputField = blockInputFields;
    blockWhenStartedOverSelectable = blockSelectables;
    blockFullScreenSwipeWhenStartedOverScrollRect = blockFullScreenScrollRects;
    allowLeftEdgeBackSwipeOverScrollRect = allowEdgeSwipeOverScrollRects;
    minSwipeDistancePixels = std::max(1.0f, minDistancePixels);
    minSwipeDistanceScreenRatio = std::clamp(minDistanceScreenRatioValue, 0.0f, 1.0f);
    minSwipeVelocityPixelsPerSecond = std::max(1.0f, minVelocityPixelsPerSecond);
    maxSwipeDurationSeconds = std::max(0.05f, maxDurationSeconds);
    maxOffAxisRatio = std::clamp(offAxisRatio, 0.0f, 1.0f);
    edgeSwipeWidthPixels = std::max(1.0f, edgeWidthPixels);
    edgeSwipeWidthScreenRatio = std::clamp(edgeWidthScreenRatioValue, 0.0f, 1.0f);
    edgeSwipeMaxWidthPixels = std::max(edgeSwipeWidthPixels, edgeMaxWidthPixels);
    SetEnabled(enabled);
}

float MobileSwipeGestureController::MinimumDistancePixels() const {
    return std::max(minSwipeDistancePixels, minSwipeDistanceScreenRatio * static_cast<float>(engine::Screen::Width()));
}

float MobileSwipeGestureController::LeftEdgeZonePixels() const {
    const float byRatio = edgeSwipeWidthScreenRatio * static_cast<float>(engine::Screen::Width());
    return std::min(edgeSwipeMaxWidthPixels, std::max(edgeSwipeWidthPixels, byRatio));
}

void MobileSwipeGestureController::ResetTracking() {
    tracking_ = false;
    trackedFingerId_ = -1;
    start_ = {};
}

void MobileSwipeGestureController::Update() {
    const auto& touches = input::Input::Touches();
    if (!gesturesEnabled || touches.empty()) {
        ResetTracking();
        return;
    }
    if (!tracking_) {
        if (touches.front().phase == input::TouchPhase::Began) Begin(touches.front().fingerId, touches.front().position);
        return;
    }
    auto tracked = std::find_if(touches.begin(), touches.end(),
                                [&](const input::Touch& t) { return t.fingerId == trackedFingerId_; });
    if (tracked == touches.end() || tracked->phase == input::TouchPhase::Canceled) {
        ResetTracking();
        return;
    }
    lastPosition_ = tracked->position;
    if (tracked->phase != input::TouchPhase::Ended) return;
    const double duration = engine::Time::UnscaledNow() - startTime_;
    const StartFlags flags = start_;
    const engine::Vector2 start = startPosition_;
    ResetTracking();
    Judge(start, lastPosition_, duration, flags);
}

void MobileSwipeGestureController::Begin(int fingerId, engine::Vector2 position) {
    tracking_ = true;
    trackedFingerId_ = fingerId;
    startPosition_ = lastPosition_ = position;
    startTime_ = engine::Time::UnscaledNow();
    start_ = {};
    start_.leftEdge = position.x <= LeftEdgeZonePixels();
    InspectUiAt(position);
}

void MobileSwipeGestureController::InspectUiAt(engine::Vector2 position) {
    ui::EventSystem* events = ui::EventSystem::current();
    if (!events) return;
    hits_ = events->RaycastAll(position);
    for (const ui::RaycastResult& hit : hits_) {
        for (engine::Transform* t = hit.gameObject ? &hit.gameObject->transform() : nullptr; t; t = t->parent()) {
            engine::GameObject* go = &t->gameObject();
            if (go->GetComponent<ui::InputField>()) start_.overInputField = true;
            for (ui::Selectable* control : go->GetComponents<ui::Selectable>())
                if (!dynamic_cast<ui::InputField*>(control)) start_.overSelectable = true;
            if (go->GetComponent<ui::ScrollRect>()) start_.overScrollRect = true;
        }
        if (start_.overInputField && start_.overSelectable && start_.overScrollRect) break;
    }
}

bool MobileSwipeGestureController::TryProcessSwipe(engine::Vector2 delta, float durationSeconds) {
    return Judge({0, 0}, delta, durationSeconds, {});
}

bool MobileSwipeGestureController::Judge(engine::Vector2 start, engine::Vector2 end, double duration,
                                         const StartFlags& flags) {
    if (!gesturesEnabled) return false;
    if (flags.overInputField && blockWhenStartedOverInputField) return false;
    if (flags.overSelectable && blockWhenStartedOverSelectable) return false;

    const float dx = end.x - start.x;
    const float dy = end.y - start.y;
    if (std::fabs(dx) < std::fabs(dy) || std::fabs(dy) > std::fabs(dx) * maxOffAxisRatio) return false;

    const bool edge = dx > 0 && flags.leftEdge;
    if (!enableFullScreenHorizontalSwipe && !(edge && enableLeftEdgeBackSwipe)) return false;
    if (flags.overScrollRect && blockFullScreenSwipeWhenStartedOverScrollRect &&
        !(edge && allowLeftEdgeBackSwipeOverScrollRect))
        return false;

    if (std::fabs(dx) < MinimumDistancePixels()) return false;

    const float seconds = static_cast<float>(std::max(duration, 0.001));
    const float velocity = std::fabs(dx) / seconds;
    if (seconds > maxSwipeDurationSeconds && velocity < minSwipeVelocityPixelsPerSecond) return false;

    SwipeDetected.Raise(SwipeEvent(dx < 0 ? SwipeDirection::Left : SwipeDirection::Right, start, end, seconds,
                                   velocity, flags.leftEdge, flags.overScrollRect, flags.overInputField,
                                   flags.overSelectable));
    return true;
}

}  // namespace virel::views
