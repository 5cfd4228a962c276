#pragma once
// The reset page: wipes My Scenes, My Scents and the bookmarks after the user types the reset
// passcode. The passcode is a confirmation against accidental wipes, not a credential: a build
// setting compared as exact text and never logged.
#include <string>
#include <string_view>

#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/text/Label.h"

#ifndef VIREL_ADMIN_RESET_PASSCODE
#define VIREL_ADMIN_RESET_PASSCODE 8250
#endif

namespace virel::admin {

class OpenResetModalButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.OpenResetModalButton")
public:
    void OpenResetModal();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class EmailSender final : public engine::Component {
    VIREL_COMPONENT("Kyt.EmailSender")
public:
    static constexpr int Passcode = VIREL_ADMIN_RESET_PASSCODE;

    engine::Ref<ui::InputField> inputField;
    engine::Ref<ui::Label> title, subheader;
    engine::Ref<engine::GameObject> wrongPin, noContent;

    // The confirm button's handler.
    void ShareJson();
    void RestoreDefaults();
    // Scenes, scents or bookmarks to wipe.
    static bool HasUserContent();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    void Shake();

    std::string originalTitle, originalSubheader;
    engine::Ref<ui::Button> _button;
    ClickBindings clicks_;
};

}  // namespace virel::admin
