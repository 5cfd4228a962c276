#pragma once
// The timeline's buttons that open or close the scene-save, overwrite and discard pop-ups, and the
// save pop-up's reset of its inputs.
#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Dropdown.h"
#include "platform/ui/controls/InputField.h"

namespace virel::admin {

class SavePopUpButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.SavePopUpButton")
public:
    bool setInactiveOnClick = false;
    void OnClick();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class DiscardPopUpButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.DiscardPopUpButton")
public:
    bool setInactiveOnClick = false;
    void OnClick();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// The save pop-up opens empty each time.
class SaveSceneDefaultInputs final : public engine::Component {
    VIREL_COMPONENT("Kyt.SaveSceneDefaultInputs")
public:
    engine::Ref<ui::InputField> inputField;
    engine::Ref<ui::Dropdown> dropdown;

protected:
    void OnDisable() override {
        if (inputField) inputField->SetText("");
        if (dropdown) dropdown->SetValue(0);
    }
};

}  // namespace virel::admin
