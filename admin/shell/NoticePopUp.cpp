/*
 * Fills the scene's pop-up with text, shows it and holds at most one pending action until the user
 * answers. Inform and Confirm both go through Open and then set the action and the cancel button
 * themselves, because Open leaves these two as the last use left them.
 */
#include "admin/shell/NoticePopUp.h"

#include "platform/engine/Log.h"

namespace virel::admin {

NoticePopUp* NoticePopUp::Open(const std::string& title, const std::string& message, const std::string& confirmLabel) {
    NoticePopUp* notice = engine::FindObjectOfType<NoticePopUp>(true);
    if (!notice) return nullptr;
    if (ui::Label* text = notice->titleText.Get()) text->text = title;
    if (ui::Label* text = notice->messageText.Get()) text->text = message;
    if (ui::Label* text = notice->confirmText.Get()) text->text = confirmLabel;
    notice->gameObject().SetActive(true);
    notice->transform().SetAsLastSibling();
    return notice;
}

void NoticePopUp::Inform(const std::string& title, const std::string& message) {
    engine::Debug::LogWarning(title + ": " + engine::LogSafe(message));
    if (NoticePopUp* notice = Open(title, message, "OK")) {
        notice->action_ = nullptr;
        if (engine::GameObject* cancel = notice->cancelButton.Get()) cancel->SetActive(false);
    }
}

void NoticePopUp::Confirm(const std::string& title, const std::string& message, const std::string& confirmLabel,
                          std::function<void()> action) {
    NoticePopUp* notice = Open(title, message, confirmLabel);
    if (!notice) {
        if (action) action();
        return;
    }
    // Replaces the action of a question that was still open, which then never runs.
    notice->action_ = std::move(action);
    if (engine::GameObject* cancel = notice->cancelButton.Get()) cancel->SetActive(true);
}

void NoticePopUp::Close() {
    action_ = nullptr;
    gameObject().SetActive(false);
}

void NoticePopUp::OnConfirm() {
    // The pop-up closes first, so the action may open it again.
    std::function<void()> action = std::move(action_);
    // Close sets action_ to null, so the action had to be moved into the local first or there
    // would be nothing left to run.
    Close();
    if (action) action();
}

}  // namespace virel::admin
