/*
 * Declares the widgets with their scene references as public fields, to be filled from outside.
 * SpecialToggle and ToggleHeaderBtnAndText find their own control on the same game object in
 * Awake, whereas the tab pair is given both of its buttons. Event handlers live between OnEnable
 * and OnDisable, held by a listener id in SpecialToggle and by ClickBindings in the other two.
 */
#pragma once
// The shell's switch widgets: a toggle that swaps two panels, the two-tab header and a header
// button that enables its target. The two tab and header widgets do nothing while the navigation
// lock is held.
#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

// Needs a ui::Toggle on the same object; without one OnEnable returns early and the panels are
// never swapped.
class SpecialToggle final : public engine::Component {
    VIREL_COMPONENT("Kyt.SpecialToggle")
public:
    engine::Ref<engine::GameObject> truePanel, falsePanel;

protected:
    void Awake() override { _toggle = gameObject().GetComponent<ui::Toggle>(); }
    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(bool on);
    engine::Ref<ui::Toggle> _toggle;
    // 0 means nothing is registered; OnDisable resets it, so a second disable removes nothing.
    engine::ListenerId listener_ = 0;
};

class TwoToggleElementController final : public engine::Component {
    VIREL_COMPONENT("Kyt.TwoToggleElementController")
public:
    // Public because the underlay helper in Toggles.cpp is a free function and reads it from
    // outside the class.
    static constexpr float UnderlaySeconds = 0.15f;

    engine::Ref<ui::Label> toggleOneText, toggleTwoText;
    engine::Ref<ui::Button> toggleOneButton, toggleTwoButton;
    ui::Color activeColor{0, 0, 0, 1}, disabledColor{0.5f, 0.5f, 0.5f, 1};
    engine::Ref<engine::GameObject> underlayOne, underlayTwo, toggleOneContent, toggleTwoContent;

    void SetToggleOneActive();
    void SetToggleTwoActive();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    void Select(bool one);
    ClickBindings clicks_;
};

class ToggleHeaderBtnAndText final : public engine::Component {
    VIREL_COMPONENT("Kyt.ToggleHeaderBtnAndText")
public:
    engine::Ref<ui::Button> targetButton;
    engine::Ref<ui::Label> buttonText;
    ui::Color activeColor{0, 0, 0, 1}, inactiveColor{0.5f, 0.5f, 0.5f, 1};
    // Decides both the target button's interactable state and the text colour; read at the moment
    // of the click.
    bool toggleCondition = false;

    void ToggleButton();

protected:
    void Awake() override { _button = gameObject().GetComponent<ui::Button>(); }
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    engine::Ref<ui::Button> _button;
    ClickBindings clicks_;
};

}  // namespace virel::admin
