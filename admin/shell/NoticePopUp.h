#pragma once
// The app's pop-up for what the user must know or decide: an import that did not go through and
// why (OK only), or a step that would remove or overwrite data (Cancel, or the step's own button).
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

class NoticePopUp final : public engine::Component {
    VIREL_COMPONENT("Kyt.NoticePopUp")
public:
    static constexpr std::string_view ObjectName = "NoticePopUp";

    // Shows the scene's pop-up with an OK button; without one the message is only logged.
    static void Inform(const std::string& title, const std::string& message);
    // Asks first; the action runs on the confirm button. Without a pop-up in the scene the action
    // runs at once.
    static void Confirm(const std::string& title, const std::string& message, const std::string& confirmLabel,
                        std::function<void()> action);
    void Close();
    void OnConfirm();

    engine::Ref<ui::Label> titleText, messageText, confirmText;
    engine::Ref<engine::GameObject> cancelButton;

private:
    static NoticePopUp* Open(const std::string& title, const std::string& message, const std::string& confirmLabel);
    std::function<void()> action_;
};

}  // namespace virel::admin
