/*
 * Lets a notification row be swiped sideways to dismiss it while vertical drags still scroll the
 * list. A gesture is recorded at the press, begins tracking at drag start and is locked to one
 * axis in OnDrag; vertical movement is then forwarded to the scroll view, and horizontal movement
 * shifts and fades the row. On release, a swipe that is long or fast enough reserves the dismissal
 * with the overlay and animates out, after which the overlay persists it; otherwise the row slides
 * back. Pointer distances are in screen pixels and row offsets in canvas units, so the canvas
 * scale converts between them.
 */
#include "notifications/panel/MobileNotificationSwipeDismissController.h"

#include <algorithm>
#include <cmath>

#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Application.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"

namespace virel::notifications {

using Overlay = VirelNotificationInboxOverlay;

namespace {

// Eases in and out with zero slope at both ends: 0.25 gives about 0.16, 0.5 gives 0.5, and 1 gives
// 1. The argument must lie in 0 to 1, so callers clamp it first.
float Smooth(float t) { return t * t * (3 - 2 * t); }

}  // namespace

// Must run before a swipe can start, since OnBeginDrag refuses a row without an owner or with an
// id that is blank after trimming. Without a scroll view, vertical drags simply move nothing.
void MobileNotificationSwipeDismissController::Configure(VirelNotificationInboxOverlay* owner,
                                                         std::string_view notificationId, ui::ScrollRect* scrollRect) {
    owner_ = owner;
    notificationId_ = engine::text::Trim(notificationId);
    scrollRect_ = scrollRect;
    row_ = ui::RectTransform::Of(gameObject());
    rowButton_ = gameObject().GetComponent<ui::Button>();
}

// In screen pixels: a share of the screen's width, but never less than the fixed distance, so
// narrow screens still need a deliberate swipe.
float MobileNotificationSwipeDismissController::DismissThresholdPixels() {
    return std::max(Overlay::MobileSwipeDismissDistancePixels,
                    Overlay::MobileSwipeDismissDistanceScreenRatio * static_cast<float>(engine::Screen::Width()));
}

float MobileNotificationSwipeDismissController::RowWidth() const {
    const ui::RectTransform* row = row_.Get();
    const float width = row ? row->rect().width : 0;
    // A row that has not been laid out yet can report a width near 0, which would shrink the drag
    // range, so the sheet's content width stands in.
    return width > 1 ? width : Overlay::MobileSheetContentWidth;
}

float MobileNotificationSwipeDismissController::PixelsPerUnit() const {
    const ui::RectTransform* row = row_.Get();
    ui::Canvas* canvas = row ? row->gameObject().GetComponentInParent<ui::Canvas>() : nullptr;
    return canvas ? canvas->scaleFactor() : 1.0f;
}

// Finds or adds the group on first use and keeps it, so a row that is never dragged needs none.
ui::CanvasGroup& MobileNotificationSwipeDismissController::Group() {
    if (!canvasGroup_) {
        ui::CanvasGroup* group = gameObject().GetComponent<ui::CanvasGroup>();
        canvasGroup_ = group ? group : gameObject().AddComponent<ui::CanvasGroup>();
    }
    return *canvasGroup_;
}

// offset_ is the single record of the shift; the position is derived from it, so a later layout
// pass keeps the row where the finger left it.
void MobileNotificationSwipeDismissController::SetOffset(float offset) {
    offset_ = offset;
    SetLayoutHorizontal();
}

void MobileNotificationSwipeDismissController::SetLayoutHorizontal() {
    // The list lays its rows out from its left edge with no padding: the row's own place is half
    // its width from there (its pivot), whatever offset the last frame left.
    ui::RectTransform* row = row_.Get();
    if (!row) return;
    // Computed afresh instead of added to the current position, so repeated calls do not drift:
    // width 300, pivot 0.5 and offset -40 give 150 - 40 = 110.
    row->anchoredPosition.x = row->rect().width * row->pivot.x + offset_;
}

void MobileNotificationSwipeDismissController::OnInitializePotentialDrag(ui::PointerEventData& data) {
    pressScreenPosition_ = data.position;
    pressTime_ = engine::Time::UnscaledNow();
}

void MobileNotificationSwipeDismissController::OnBeginDrag(ui::PointerEventData& data) {
    // A refused drag does not set tracking_, so the drag and release that follow are ignored. A
    // row already on its way out cannot be grabbed again.
    if (dismissing_ || !owner_ || !row_ || notificationId_.empty()) return;
    // Only a slide back can be running here, as a dismissal was refused above. It must stop, or it
    // would fight the finger over the offset.
    if (animation_) StopCoroutine(animation_);
    animation_ = {};
    verticalDrag_ = horizontalDrag_ = forwardedScrollBegin_ = false;
    tracking_ = true;
    // The gesture counts from the press: the event system begins a drag only some pixels later.
    const bool pressed = (data.pressPosition - pressScreenPosition_).SqrMagnitude() < 0.01f;
    // The recorded press is used only if it belongs to this gesture, that is, within 0.1 pixel of
    // the event's press position (0.01 squared). Otherwise distance and time count from now.
    startScreenPosition_ = pressed ? pressScreenPosition_ : data.position;
    startTime_ = pressed ? pressTime_ : engine::Time::UnscaledNow();
    // Creates the group early, because both animations give up at once when there is none.
    Group();
}

void MobileNotificationSwipeDismissController::OnDrag(ui::PointerEventData& data) {
    if (!tracking_ || dismissing_ || !row_) return;
    const float dx = data.position.x - startScreenPosition_.x;
    const float dy = data.position.y - startScreenPosition_.y;
    if (!horizontalDrag_ && !verticalDrag_) {
        // Below the lock distance the direction is still unclear, so neither the row nor the list
        // moves.
        if (std::max(std::fabs(dx), std::fabs(dy)) < Overlay::MobileSwipeDirectionLockPixels) return;
        // The choice is made once and holds for the rest of the gesture, so a swipe that later
        // bends does not switch to scrolling.
        if (std::fabs(dy) > Overlay::MobileSwipeDismissOffAxisRatio * std::fabs(dx)) {
            verticalDrag_ = true;
            if (ui::ScrollRect* scroll = scrollRect_.Get()) {
                // This component receives the drag in place of the scroll view, which therefore
                // needs its begin, drag and end events passed on as a complete sequence.
                // forwardedScrollBegin_ makes sure that no drag or end is sent without a begin.
                scroll->OnBeginDrag(data);
                forwardedScrollBegin_ = true;
            }
        } else {
            horizontalDrag_ = true;
            // Keeps the release of a swipe from also opening the notification. The overlay's time
            // stamp suppresses row taps for a short while as well.
            if (ui::Button* button = rowButton_.Get()) button->SetInteractable(false);
            ui::CanvasGroup& group = Group();
            group.interactable = false;
            group.blocksRaycasts = false;
            if (Overlay* owner = owner_.Get())
                owner->suppressMobileRowTapUntilUnscaledTime =
                    engine::Time::UnscaledNow() + Overlay::MobileRowTapSuppressSeconds;
        }
    }
    if (verticalDrag_) {
        if (forwardedScrollBegin_)
            if (ui::ScrollRect* scroll = scrollRect_.Get()) scroll->OnDrag(data);
        return;
    }
    const float scale = PixelsPerUnit();
    // The limit is in canvas units and dx in pixels. With a limit of 300 and a scale of 2, dx is
    // held within 600 pixels either way, and a dx of 500 gives an offset of 250.
    const float maxOffset =
        std::max(Overlay::MobileSwipeDismissMinTravelPixels, Overlay::MobileSwipeDismissMaxDragWidthRatio * RowWidth());
    const float clamped = std::clamp(dx, -maxOffset * scale, maxOffset * scale);
    SetOffset(clamped / scale);
    // The fade follows the dismissal threshold and not the travel limit: alpha is 0.66 halfway to
    // the threshold and stays at 0.32 from the threshold on.
    const float p = std::clamp(std::fabs(clamped) / DismissThresholdPixels(), 0.0f, 1.0f);
    Group().alpha = 1 - 0.68f * Smooth(p);
}

void MobileNotificationSwipeDismissController::OnEndDrag(ui::PointerEventData& data) {
    if (!tracking_) return;
    tracking_ = false;
    if (verticalDrag_) {
        if (forwardedScrollBegin_)
            if (ui::ScrollRect* scroll = scrollRect_.Get()) scroll->OnEndDrag(data);
        ResetDragState();
        return;
    }
    // The finger never reached the lock distance, so there is nothing to dismiss or slide back.
    if (!horizontalDrag_ || !row_) {
        ResetDragState();
        return;
    }
    const float threshold = DismissThresholdPixels();
    // Measured from the raw position, not the clamped offset, so the travel limit cannot keep a
    // long swipe below the threshold.
    const float distance = std::fabs(data.position.x - startScreenPosition_.x);
    const double elapsed = engine::Time::UnscaledNow() - startTime_;
    const bool farEnough = distance >= threshold;
    // A fling needs 60 percent of the distance plus enough average speed: with a threshold of 200
    // pixels, at least 120. The floor of 0.001 seconds avoids division by zero.
    const bool fastEnough = distance >= 0.6f * threshold &&
                            distance / std::max(elapsed, 0.001) >= Overlay::MobileSwipeDismissFlingVelocityPixelsPerSecond;
    Overlay* owner = owner_.Get();
    // The reservation comes last in the condition, so it is requested only for a swipe that
    // qualifies. If the overlay refuses it, the row slides back.
    if ((farEnough || fastEnough) && owner && owner->TryReserveMobileDismiss(notificationId_)) {
        // Set before the animation starts, so that ResetDragState leaves the departing row faded
        // and not clickable.
        dismissing_ = true;
        animation_ = StartCoroutine(AnimateSwipeCommit(data.position.x < startScreenPosition_.x ? -1.0f : 1.0f));
    } else {
        animation_ = StartCoroutine(AnimateSwipeRestore());
    }
}

// A row disabled in mid-drag gets no normal end of the gesture, so its flags and, unless it is
// being dismissed, its interaction are restored here.
void MobileNotificationSwipeDismissController::OnDisable() { ResetDragState(); }

void MobileNotificationSwipeDismissController::ResetDragState() {
    tracking_ = horizontalDrag_ = verticalDrag_ = forwardedScrollBegin_ = false;
    if (!dismissing_) RestoreInteraction();
}

void MobileNotificationSwipeDismissController::RestoreInteraction() {
    // Uses only a group that already exists; without one there is no fade or blocking to undo.
    if (ui::CanvasGroup* group = canvasGroup_.Get()) {
        group->alpha = 1;
        group->interactable = true;
        group->blocksRaycasts = true;
    }
    if (ui::Button* button = rowButton_.Get()) button->SetInteractable(true);
}

// Starts from the offset and alpha the finger left, so there is no jump, and moves the row out in
// the direction of the swipe.
engine::Routine MobileNotificationSwipeDismissController::AnimateSwipeCommit(float direction) {
    const float from = offset_;
    const float to = direction * std::max(Overlay::MobileSwipeDismissMinTravelPixels,
                                          Overlay::MobileSwipeDismissTravelWidthRatio * RowWidth());
    const float fromAlpha = canvasGroup_ ? canvasGroup_->alpha : 1.0f;
    double elapsed = 0;
    while (true) {
        if (!row_ || !canvasGroup_) {
            // If the row or its group vanishes midway, the reservation is given back, since this
            // routine will not persist the dismissal.
            if (Overlay* owner = owner_.Get()) owner->ReleaseMobileDismissReservation(notificationId_);
            co_return;
        }
        const float t = static_cast<float>(std::clamp(elapsed / Overlay::MobileSwipeDismissAnimationSeconds, 0.0, 1.0));
        const float e = Smooth(t);
        // At half time e is 0.5: a row going from 100 to 400 stands at 250 with half its starting
        // alpha.
        SetOffset(from + (to - from) * e);
        canvasGroup_->alpha = fromAlpha * (1 - e);
        if (t >= 1) {
            animation_ = {};
            // The dismissal is persisted only once the row is fully faded, and as the last step,
            // so nothing here touches the row afterwards.
            if (Overlay* owner = owner_.Get()) owner->PersistMobileDismiss(notificationId_);
            co_return;
        }
        co_await engine::NextFrame{};
        // Unscaled time keeps the animation running when game time is slowed or paused.
        elapsed += engine::Time::UnscaledDelta();
    }
}

// The way back for a swipe that fell short or was refused. The row stays blocked for taps until
// the end, when interaction is restored.
engine::Routine MobileNotificationSwipeDismissController::AnimateSwipeRestore() {
    const float from = offset_;
    const float fromAlpha = canvasGroup_ ? canvasGroup_->alpha : 1.0f;
    double elapsed = 0;
    while (true) {
        if (!row_ || !canvasGroup_) {
            // Without the row or its group there is nothing left to animate, but the flags and the
            // button still have to be put back.
            ResetDragState();
            co_return;
        }
        const float t = static_cast<float>(std::clamp(elapsed / Overlay::MobileSwipeSnapBackAnimationSeconds, 0.0, 1.0));
        const float e = Smooth(t);
        SetOffset(from * (1 - e));
        canvasGroup_->alpha = fromAlpha + (1 - fromAlpha) * e;
        if (t >= 1) {
            animation_ = {};
            // Ends at exactly 0, so no rounding remainder stays in offset_ for later layout
            // passes.
            SetOffset(0);
            RestoreInteraction();
            ResetDragState();
            co_return;
        }
        co_await engine::NextFrame{};
        elapsed += engine::Time::UnscaledDelta();
    }
}

}  // namespace virel::notifications
