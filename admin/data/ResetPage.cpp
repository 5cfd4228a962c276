/*
 * Guards the wipe of the user's data behind two checks: there must be something to wipe, and the
 * typed text must match the passcode. Awake finds the widgets and remembers the page's texts,
 * OnEnable wires the confirm click and empties the field, and OnDisable puts texts and controls
 * back. A confirmed wipe clears the stored lists first and then the user content on screen.
 */
#include "admin/data/ResetPage.h"

#include "admin/data/SavedDataManager.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/ui/tween/Tween.h"

namespace virel::admin {

using engine::Debug;

void OpenResetModalButton::OnEnable() {
    // Emptied first, so enabling again cannot stack a second handler on the button.
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { OpenResetModal(); });
}

void OpenResetModalButton::OpenResetModal() { UIManager::Instance()->SetResetDataPopUp(true); }

void EmailSender::Awake() {
    if (!inputField) inputField = FindNamedComponent<ui::InputField>(gameObject(), "inputField");
    if (!title) title = FindNamedComponent<ui::Label>(gameObject(), "title");
    if (!subheader) subheader = FindNamedComponent<ui::Label>(gameObject(), "subheader");
    if (!wrongPin) wrongPin = FindNamed(gameObject(), "wrongPin");
    if (!noContent) noContent = FindNamed(gameObject(), "noContent");
    if (title) originalTitle = title->text;
    if (subheader) {
        // The page names the code the user is to type.
        originalSubheader = engine::text::Replace(subheader->text, "{code}", std::to_string(Passcode));
        // The remembered text already holds the digits, so RestoreDefaults brings back the
        // finished sentence and not the placeholder.
        subheader->text = originalSubheader;
    }
    _button = FindNamedComponent<ui::Button>(gameObject(), "confirmButton");
}

void EmailSender::OnEnable() {
    clicks_.Clear();
    clicks_.Add(_button, *this, [this] { ShareJson(); });
    if (inputField) {
        inputField->SetText("");
        inputField->ActivateInputField();
    }
}

void EmailSender::OnDisable() {
    RestoreDefaults();
    clicks_.Clear();
}

// Depends on Awake having stored the original texts; run earlier, it would blank labels that are
// already assigned.
void EmailSender::RestoreDefaults() {
    if (title) title->text = originalTitle;
    if (subheader) subheader->text = originalSubheader;
    if (_button) _button->SetInteractable(true);
    if (inputField) {
        inputField->gameObject().SetActive(true);
        inputField->SetInteractable(true);
    }
}

// Published scenes are not counted, because ClearUserData leaves them alone; a user with nothing
// else has nothing to wipe.
bool EmailSender::HasUserContent() {
    const SavedDataManager* data = SavedDataManager::Instance();
    return !data->MyScenes.empty() || !data->UserScents.empty() || !data->BookmarkedScenes.empty();
}

void EmailSender::Shake() {
    if (!inputField) return;
    if (auto* rect = inputField->gameObject().GetComponent<ui::RectTransform>())
        ui::Tweens::Shake(*rect, 0.25f, 10, 10, 90, false, true);
}

void EmailSender::ShareJson() {
    if (!HasUserContent()) {
        Debug::Log("User tried resetting application without content to send. Ignoring.");
        Shake();
        if (noContent) noContent->SetActive(true);
        return;
    }
    // A missing input field counts as empty text, which can never equal a printed number, so
    // nothing is wiped. The match is on text, not value: a leading zero or a space fails.
    const std::string typed = inputField ? inputField->text() : std::string();
    if (typed != std::to_string(Passcode)) {
        Shake();
        if (wrongPin) wrongPin->SetActive(true);
        Debug::Log("We stopped and we're not clearing anything");
        return;
    }
    SavedDataManager* data = SavedDataManager::Instance();
    // Counted before the wipe, since afterwards the log line would report zeros.
    const size_t scenes = data->MyScenes.size(), scents = data->UserScents.size(),
                 bookmarks = data->BookmarkedScenes.size();
    data->ClearUserData();
    UIManager::Instance()->ClearUserContent();
    Debug::Log("Reset cleared " + std::to_string(scenes) + " scenes, " + std::to_string(scents) + " scents, " +
               std::to_string(bookmarks) + " bookmarks.");
}

}  // namespace virel::admin
