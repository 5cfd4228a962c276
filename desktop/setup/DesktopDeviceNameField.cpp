/*
 * Holds the page's name input and writes its text without raising the change event, so the
 * listener from WireEvents does not hear the app's own fills and cuts. Bind comes first; with no
 * field found the other methods do nothing. The designed placeholder and normal color are
 * remembered just before they are first replaced, and restored from there.
 */
#include "desktop/setup/DesktopDeviceNameField.h"

namespace virel::desktop {

void DesktopDeviceNameField::Bind(engine::GameObject* inputArea) {
    if (deviceNameInput_) {
        // A field outside the screen (a stale scene's) is forgotten.
        for (const engine::Transform* t = &deviceNameInput_->transform(); t; t = t->parent())
            if (t == &screen_.transform()) return;
        deviceNameInput_ = nullptr;
    }
    if (engine::Transform* t =
            screen_.transform().Find("Container Primary/Content Primary/Actions Primary Input/fld - Name Device"))
        deviceNameInput_ = t->gameObject().GetComponent<ui::InputField>();
    // The fallback search also covers inactive children, so a field on a page not yet shown is
    // found.
    if (!deviceNameInput_ && inputArea) deviceNameInput_ = inputArea->GetComponentInChildren<ui::InputField>(true);
}

void DesktopDeviceNameField::WireEvents(std::function<void(const std::string&)> onChanged) {
    if (ui::InputField* input = deviceNameInput_.Get())
        changed_ = input->onValueChanged.Subscribe(screen_, std::move(onChanged));
}

ui::Label* DesktopDeviceNameField::PlaceholderLabel() const {
    const ui::InputField* input = deviceNameInput_.Get();
    return input ? dynamic_cast<ui::Label*>(input->placeholder.Get()) : nullptr;
}

void DesktopDeviceNameField::ApplyLimit(int limit) {
    ui::InputField* input = deviceNameInput_.Get();
    if (!input) return;
    if (input->characterLimit != limit) input->characterLimit = limit;
    // A lower limit does not shorten text already entered, so the excess is cut here: 25 long with
    // a limit of 20 keeps the first 20.
    if (static_cast<int>(input->text().size()) > limit) input->SetTextWithoutNotify(input->text().substr(0, limit));
}

void DesktopDeviceNameField::SetText(std::string_view text, int limit) {
    ui::InputField* input = deviceNameInput_.Get();
    if (!input) return;
    input->SetTextWithoutNotify(std::string(text.substr(0, static_cast<size_t>(limit))));
    deviceNameInputEdited_ = false;
}

void DesktopDeviceNameField::SetPlaceholder(std::string_view text) {
    ui::Label* placeholder = PlaceholderLabel();
    if (!placeholder) return;
    // Captured once only; a later capture would take one of the app's messages for the designed
    // text.
    if (!placeholderCaptured_) {
        placeholderDefault_ = placeholder->text;
        placeholderCaptured_ = true;
    }
    placeholder->text = text.empty() ? placeholderDefault_ : std::string(text);
}

void DesktopDeviceNameField::SetFetchLook(bool fetching, engine::Color fetchingColor) {
    ui::InputField* input = deviceNameInput_.Get();
    if (!input) return;
    ui::Graphic* graphic = input->targetGraphic.Get();
    // Must precede the tint below, or the fetching color would be stored as the normal one.
    if (!deviceNameInputColorCaptured_ && graphic) {
        deviceNameInputNormalColor_ = graphic->color;
        deviceNameInputColorCaptured_ = true;
    }
    input->SetInteractable(!fetching);
    if (graphic) graphic->color = fetching ? fetchingColor : deviceNameInputNormalColor_;
}

}  // namespace virel::desktop
