/*
 * Sends a click on linked body text to one of two stored actions, by asking the label which link
 * lies under the pointer. Without a label a click counts as off the link and runs the row action.
 */
#include "notifications/panel/NotificationBodyClickHandler.h"

#include "notifications/panel/VirelNotificationInboxOverlay.h"

namespace virel::notifications {

void NotificationBodyClickHandler::Configure(ui::Label* label, std::function<void()> rowAction,
                                             std::function<void()> linkAction) {
    label_ = label;
    rowAction_ = std::move(rowAction);
    linkAction_ = std::move(linkAction);
}

// Being the press target is what keeps the click from the row's button.
void NotificationBodyClickHandler::OnPointerDown(ui::PointerEventData&) {}

void NotificationBodyClickHandler::OnPointerClick(ui::PointerEventData& data) {
    const ui::Label* label = label_.Get();
    const bool onLink = label && label->FindIntersectingLink(data.position) == VirelNotificationInboxOverlay::LinkId;
    // Marked as used whatever was hit, so an unset action makes the click do nothing.
    data.Use();
    if (onLink) {
        if (linkAction_) linkAction_();
    } else if (rowAction_) {
        rowAction_();
    }
}

}  // namespace virel::notifications
