#pragma once
// On a row's linked body text: a click on the notification link runs the link action, anywhere
// else on the text the row action. It takes the press itself, so the row's own button does not
// also fire.
#include <functional>

#include "platform/engine/Object.h"
#include "platform/ui/events/EventData.h"
#include "platform/ui/text/Label.h"

namespace virel::notifications {

class NotificationBodyClickHandler final : public engine::Component,
                                           public ui::PointerDownHandler,
                                           public ui::PointerClickHandler {
    VIREL_COMPONENT("Virel.NotificationBodyClickHandler")
public:
    void Configure(ui::Label* label, std::function<void()> rowAction, std::function<void()> linkAction);

    void OnPointerDown(ui::PointerEventData& data) override;
    void OnPointerClick(ui::PointerEventData& data) override;

private:
    engine::Ref<ui::Label> label_;
    std::function<void()> rowAction_;
    std::function<void()> linkAction_;
};

}  // namespace virel::notifications
