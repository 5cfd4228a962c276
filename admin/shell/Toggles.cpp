/*
 * Drives three switch widgets from click and value-changed events. Handlers are added on enable
 * and dropped on disable, so a disabled widget does not react. A click on a tab or on the header
 * button asks for the lock before it touches anything, so a locked click leaves no half-made
 * change; SpecialToggle does not ask.
 */
#include "admin/shell/Toggles.h"

#include "admin/shell/AppManager.h"
#include "platform/engine/Text.h"
#include "platform/ui/tween/Tween.h"

namespace virel::admin {

namespace {

// Needs AppManager to exist by the time a widget is clicked.
bool Locked() { return AppManager::Instance()->appStateMachine.lockState == LockState::Locked; }

void Show(const engine::Ref<engine::GameObject>& object, bool on) {
    if (object) object->SetActive(on);
}

// Only the width is animated: x = 1 draws the underlay at full width, x = 0 folds it away.
void UnderlayTo(const engine::Ref<engine::GameObject>& underlay, float x) {
    if (underlay) ui::Tweens::Scale(underlay->transform(), {x, 1, 0}, TwoToggleElementController::UnderlaySeconds);
}

void Style(const engine::Ref<ui::Label>& text, ui::Color color, bool bold) {
    if (!text) return;
    text->color = color;
    text->fontStyle = bold ? ui::FontStyle::Bold : ui::FontStyle::Normal;
    text->text = engine::text::ToUpperInvariant(text->text);
}

}  // namespace

void SpecialToggle::OnEnable() {
    if (!_toggle) return;
    // Apply runs on a change of value, so enabling alone leaves the panels as they are.
    listener_ = _toggle->onValueChanged.Add(*this, [this](bool on) { Apply(on); });
}

void SpecialToggle::OnDisable() {
    if (_toggle && listener_) _toggle->onValueChanged.Remove(listener_);
    listener_ = 0;
}

void SpecialToggle::Apply(bool on) {
    Show(truePanel, on);
    Show(falsePanel, !on);
}

void TwoToggleElementController::OnEnable() {
    clicks_.Clear();
    clicks_.Add(toggleOneButton, *this, [this] { SetToggleOneActive(); });
    clicks_.Add(toggleTwoButton, *this, [this] { SetToggleTwoActive(); });
}

void TwoToggleElementController::SetToggleOneActive() { Select(true); }
void TwoToggleElementController::SetToggleTwoActive() { Select(false); }

// Example: Select(true) widens underlayOne to 1, shows toggleOneContent and makes its text bold in
// activeColor, while tab two gets disabledColor, hidden content and an underlay shrinking to 0.
// Selecting the tab that is already active ends in the same state.
void TwoToggleElementController::Select(bool one) {
    if (Locked()) return;
    UnderlayTo(one ? underlayOne : underlayTwo, 1);
    Show(one ? toggleOneContent : toggleTwoContent, true);
    Style(one ? toggleOneText : toggleTwoText, activeColor, true);
    Style(one ? toggleTwoText : toggleOneText, disabledColor, false);
    Show(one ? toggleTwoContent : toggleOneContent, false);
    UnderlayTo(one ? underlayTwo : underlayOne, 0);
}

void ToggleHeaderBtnAndText::OnEnable() {
    clicks_.Clear();
    clicks_.Add(_button, *this, [this] { ToggleButton(); });
}

// Applies toggleCondition as it stands and does not flip it, so the result depends on what was set
// before the click.
void ToggleHeaderBtnAndText::ToggleButton() {
    if (Locked()) return;
    if (targetButton) targetButton->SetInteractable(toggleCondition);
    if (buttonText) buttonText->color = toggleCondition ? activeColor : inactiveColor;
}

}  // namespace virel::admin
