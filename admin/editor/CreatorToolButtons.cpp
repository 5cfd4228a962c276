/*
 * Connects the editor's small buttons to the code that does the work. Adding and removing a scent
 * go to ScentPlaybackManager, while the cancel and background buttons hide and show the creator
 * tools that this manager refers to. Click handlers live from OnEnable to OnDisable, and the
 * remaining methods change a label, a colour or whether a button can be pressed.
 */
#include "admin/editor/CreatorToolButtons.h"

#include "admin/editor/ScentCreatorTools.h"
#include "admin/editor/ScentPlaybackManager.h"
#include "admin/shell/UIManager.h"
#include "platform/engine/Text.h"

namespace virel::admin {

namespace {

// Read afresh at each click, so the buttons hold no pointer of their own to the tools; the result
// can be null, and both callers test it.
ScentCreatorTools* Tools() { return ScentPlaybackManager::Instance()->scentCreatorTools.Get(); }

}  // namespace

void ScentCreateButton::OnEnable() {
    if (!button) button = gameObject().GetComponent<ui::Button>();
    // Old bindings are dropped before the new one is added, so enabling the object again cannot
    // make one click create two scents.
    clicks_.Clear();
    clicks_.Add(button, *this, [] { ScentPlaybackManager::Instance()->CreateScentOnTimeline(); });
}

void ScentCreateButton::DisplayEditMode() {
    if (buttonText) buttonText->text = EDIT_BUTTON_TEXT;
}

void ScentCreateButton::DisplayCreateMode() {
    if (buttonText) buttonText->text = CREATE_BUTTON_TEXT;
}

// Changes whether the button reacts and leaves its caption alone; the two display methods above do
// the reverse.
void ScentCreateButton::SetCreateInteractionState(bool on) {
    if (button) button->SetInteractable(on);
}

void ScentRemoveButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this,
                [] { ScentPlaybackManager::Instance()->RemoveScentFromTimeline(); });
}

void ScentModalCancelButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [] {
        if (ScentCreatorTools* tools = Tools()) tools->HideModal();
    });
}

void ScentTimelineBackgroundButton::OnEnable() {
    clicks_.Clear();
    clicks_.Add(gameObject().GetComponent<ui::Button>(), *this, [this] { OnClick(); });
}

void ScentTimelineBackgroundButton::OnClick() {
    // In the Clear state a click on the background does nothing, and the modal stays as it was.
    if (UIManager::Instance()->CurrentTimelineState() == TimelineState::Clear) return;
    if (ScentCreatorTools* tools = Tools()) tools->ShowModal();
}

void ScentSelectionButton::SetScentName(const std::string& name) {
    if (selectionNameField) selectionNameField->text = name;
}

void ScentAddInstructionButton::Awake() {
    if (!button) button = gameObject().GetComponent<ui::Button>();
}

void ScentAddInstructionButton::ShowInteraction() {
    if (button) button->SetInteractable(true);
    if (text) text->color = interactableColor;
}

// The button stays visible: it stops reacting and its text takes the other colour.
void ScentAddInstructionButton::HideInteraction() {
    if (button) button->SetInteractable(false);
    if (text) text->color = nonInteractableColor;
}

// Labels are tested one by one, so an unassigned one does not keep the others from being filled.
void ScentVisualizer::SetScentValues(const std::string& name, float intensityValue, float timestampValue,
                                     float durationValue) {
    if (odorName) odorName->text = "Name: " + name;
    if (intensity) intensity->text = "Intensity: " + engine::text::ToInvariantString(intensityValue);
    if (timestamp) timestamp->text = "Timestamp: " + engine::text::ToInvariantString(timestampValue);
    if (duration) duration->text = "duration: " + engine::text::ToInvariantString(durationValue);
}

}  // namespace virel::admin
