/*
 * Declares small engine components, most of which bind one button to one editor action. Those that
 * handle clicks share a pattern: a private ClickBindings filled in OnEnable and cleared in
 * OnDisable, so a disabled button keeps no handler. The others bind no clicks and are driven from
 * outside through their public methods.
 */
#pragma once
// The creator tools' small buttons (add/edit, remove, cancel, the strip's background that opens
// the panel, the selection field and the instruction button) and the debug read-out of a block.
#include <string>

#include "admin/shell/Binding.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"

namespace virel::admin {

// One button serves two modes. The display methods swap its caption, but the click handler stays
// the same, so the caption does not decide what a click does.
class ScentCreateButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentCreateButton")
public:
    static constexpr const char* EDIT_BUTTON_TEXT = "EDIT SCENT";
    static constexpr const char* CREATE_BUTTON_TEXT = "ADD SCENT";
    // May be assigned beforehand; OnEnable looks for a button on the same object when it is empty.
    engine::Ref<ui::Button> button;
    engine::Ref<ui::Label> buttonText;
    void DisplayEditMode();
    void DisplayCreateMode();
    void SetCreateInteractionState(bool on);

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class ScentRemoveButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentRemoveButton")
protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

class ScentModalCancelButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentModalCancelButton")
protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// Opens the creator tools, unless no media is in the editor.
class ScentTimelineBackgroundButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentTimelineBackgroundButton")
public:
    // Public, so the click's action can also be run directly, with the same state check.
    void OnClick();

protected:
    void OnEnable() override;
    void OnDisable() override { clicks_.Clear(); }

private:
    ClickBindings clicks_;
};

// Shows a name and handles no clicks itself.
class ScentSelectionButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentSelectionButton")
public:
    engine::Ref<ui::Label> selectionNameField;
    void SetScentName(const std::string& name);
};

class ScentAddInstructionButton final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentAddInstructionButton")
public:
    engine::Ref<ui::Button> button;
    engine::Ref<ui::Label> text;
    // Both colours start white, so the two states look alike in the text until at least one of
    // them is set.
    engine::Color interactableColor = engine::Color::white;
    engine::Color nonInteractableColor = engine::Color::white;
    void ShowInteraction();
    void HideInteraction();

protected:
    // Finds the button once, at Awake, when none was assigned; the two interaction methods skip a
    // button that is still missing.
    void Awake() override;
};

// Receives its values through SetScentValues and keeps no copy of them apart from the label texts.
class ScentVisualizer final : public engine::Component {
    VIREL_COMPONENT("Kyt.ScentVisualizer")
public:
    engine::Ref<ui::Label> odorName, intensity, timestamp, duration;
    void SetScentValues(const std::string& name, float intensityValue, float timestampValue, float durationValue);
};

}  // namespace virel::admin
