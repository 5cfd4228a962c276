#pragma once
// On a read row of the phone's inbox panel: a horizontal swipe moves the row with the finger and
// fades it; a long enough (or fast and fairly long) swipe slides it out and dismisses the item, any
// other snaps it back. A mainly vertical drag is handed to the list's scroll view. Once a swipe is
// recognised, row taps are ignored for a moment.
//
// Distances and speeds are those of the finger from its press, in screen pixels; the row moves in
// its canvas's units so that it stays under the finger.
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/layout/Layout.h"

namespace virel::notifications {

class VirelNotificationInboxOverlay;

class MobileNotificationSwipeDismissController final : public engine::Component,
                                                        public ui::InitializePotentialDragHandler,
                                                        public ui::BeginDragHandler,
                                                        public ui::DragHandler,
                                                        public ui::EndDragHandler,
                                                        public ui::ILayoutSelfController {
    VIREL_COMPONENT("Virel.MobileNotificationSwipeDismissController")
public:
    void Configure(VirelNotificationInboxOverlay* owner, std::string_view notificationId, ui::ScrollRect* scrollRect);

    // max(64, 0.1 x the screen width), in pixels.
    static float DismissThresholdPixels();
    // The row's width in units (317 when not laid out yet).
    float RowWidth() const;
    // How far the row is moved from its place, in units.
    float offset() const { return offset_; }
    bool dismissing() const { return dismissing_; }

    void OnInitializePotentialDrag(ui::PointerEventData& data) override;
    void OnBeginDrag(ui::PointerEventData& data) override;
    void OnDrag(ui::PointerEventData& data) override;
    void OnEndDrag(ui::PointerEventData& data) override;
    // The list's layout places the row; the swipe's offset goes on top of that place.
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override {}

protected:
    void OnDisable() override;

private:
    ui::CanvasGroup& Group();
    float PixelsPerUnit() const;
    void SetOffset(float offset);
    void ResetDragState();
    void RestoreInteraction();
    engine::Routine AnimateSwipeCommit(float direction);
    engine::Routine AnimateSwipeRestore();

    engine::Ref<VirelNotificationInboxOverlay> owner_;
    std::string notificationId_;
    engine::Ref<ui::RectTransform> row_;
    engine::Ref<ui::CanvasGroup> canvasGroup_;
    engine::Ref<ui::Button> rowButton_;
    engine::Ref<ui::ScrollRect> scrollRect_;
    engine::Vector2 pressScreenPosition_;
    double pressTime_ = 0;
    engine::Vector2 startScreenPosition_;
    double startTime_ = 0;
    float offset_ = 0;
    bool tracking_ = false, horizontalDrag_ = false, verticalDrag_ = false, dismissing_ = false;
    bool forwardedScrollBegin_ = false;
    engine::Coroutine animation_;
};

}  // namespace virel::notifications
