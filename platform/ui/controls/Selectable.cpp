/*
 * Turns pointer, selection and navigation events into one visual state per control and plays the
 * tint or sprite that goes with it. The handlers record flags, currentSelectionState ranks them
 * and EvaluateAndTransition shows the result, while Update catches changes that no handler
 * reports. Enabled controls sit in one file-wide list, which arrow-key navigation searches for a
 * neighbour. Toggles also register with their group while enabled, and the group switches the
 * others off when one turns on.
 */
#include "platform/engine/Clone.h"
#include "platform/ui/controls/Selectable.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/engine/StaticReset.h"

namespace virel::ui {

using engine::GameObject;

namespace {

// Enabled controls in the order they were enabled. The entries are raw pointers, so OnDisable has
// to take a control out before it goes away.
std::vector<Selectable*> g_selectables;
// Only the initialiser matters: it registers a callback that empties the list.
[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] { g_selectables.clear(); });

// Alpha is scaled along with the colour channels: a multiplier of 0.5 turns opaque white into
// (0.5, 0.5, 0.5, 0.5).
Color Times(Color c, float m) { return {c.r * m, c.g * m, c.b * m, c.a * m}; }

}  // namespace

const std::vector<Selectable*>& Selectable::AllSelectables() { return g_selectables; }

void Selectable::OnCloned(const engine::CloneMap& map) {
    map.Remap(targetGraphic);
    // The copy has had no pointer or selection events of its own, so it must not start out
    // hovered, pressed or selected like its source.
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    shownState_ = SelectionState::Normal;
}

void Selectable::Awake() {
    if (!targetGraphic) targetGraphic = gameObject().GetComponent<Graphic>();
}

void Selectable::OnEnable() {
    g_selectables.push_back(this);
    // Stored before the transition so that the next Update sees no difference. The switch is
    // instant, so a control does not fade in from an older state.
    shownState_ = currentSelectionState();
    DoStateTransition(shownState_, true);
}

void Selectable::OnDisable() {
    std::erase(g_selectables, this);
    pointerInside_ = pointerDown_ = hasSelection_ = false;
    // Calls the transition directly because EvaluateAndTransition does nothing for a control that
    // is not active and enabled.
    DoStateTransition(SelectionState::Normal, true);
}

void Selectable::Update() {
    // Canvas groups change without telling their children.
    if (currentSelectionState() != shownState_) EvaluateAndTransition(false);
}

void Selectable::SetInteractable(bool on) {
    if (interactable_ == on) return;
    interactable_ = on;
    // Switching off the selected control also clears the event system's selection, before the new
    // state is worked out.
    if (!on && EventSystem::current() && EventSystem::current()->currentSelectedGameObject() == &gameObject())
        EventSystem::current()->SetSelectedGameObject(nullptr);
    EvaluateAndTransition(false);
}

bool Selectable::IsInteractable() const { return interactable_ && CanvasGroup::InteractableFor(gameObject()); }

// The order of the tests is the priority: a control that is selected and hovered shows Selected,
// and holding the pointer down on it shows Pressed. Not being interactable overrides the three
// flags but leaves them set, so the matching state returns when interaction does.
Selectable::SelectionState Selectable::currentSelectionState() const {
    if (!IsInteractable()) return SelectionState::Disabled;
    if (pointerDown_) return SelectionState::Pressed;
    if (hasSelection_) return SelectionState::Selected;
    if (pointerInside_) return SelectionState::Highlighted;
    return SelectionState::Normal;
}

void Selectable::EvaluateAndTransition(bool instant) {
    // An inactive control keeps its look; OnEnable works the state out again.
    if (!isActiveAndEnabled()) return;
    shownState_ = currentSelectionState();
    DoStateTransition(shownState_, instant);
}

// Does nothing for Transition::None, when the target is missing or, for sprites, when the target
// is not an Image.
void Selectable::DoStateTransition(SelectionState state, bool instant) {
    if (transition == Transition::ColorTint) {
        if (!targetGraphic) return;
        Color c = colors.normalColor;
        switch (state) {
            case SelectionState::Highlighted:
                c = colors.highlightedColor;
                break;
            case SelectionState::Pressed:
                c = colors.pressedColor;
                break;
            case SelectionState::Selected:
                c = colors.selectedColor;
                break;
            case SelectionState::Disabled:
                c = colors.disabledColor;
                break;
            case SelectionState::Normal:
                break;
        }
        targetGraphic->CrossFadeColor(Times(c, colors.colorMultiplier), instant ? 0 : colors.fadeDuration, true, true);
    } else if (transition == Transition::SpriteSwap) {
        Image* img = image();
        if (!img) return;
        switch (state) {
            case SelectionState::Highlighted:
                img->overrideSprite = spriteState.highlightedSprite;
                break;
            case SelectionState::Pressed:
                img->overrideSprite = spriteState.pressedSprite;
                break;
            case SelectionState::Selected:
                img->overrideSprite = spriteState.selectedSprite;
                break;
            case SelectionState::Disabled:
                img->overrideSprite = spriteState.disabledSprite;
                break;
            case SelectionState::Normal:
                // SpriteState has no normal sprite, so returning to Normal removes the override.
                img->overrideSprite = nullptr;
                break;
        }
    }
}

void Selectable::Select() {
    if (EventSystem* es = EventSystem::current()) es->SetSelectedGameObject(&gameObject());
}

Selectable* Selectable::FindSelectable(Vector2 dir) const {
    dir = dir.Normalized();
    if (dir == Vector2::zero) return nullptr;
    RectTransform* rt = RectTransform::Of(gameObject());
    // The point on this rectangle's edge in the direction (screen space, rotation ignored).
    const Rect screen = RectUtility::ScreenRect(*rt);
    // Dividing by the larger component stretches the direction to the border of a square, so the
    // point lands on the rectangle's edge. For a 100 by 40 rectangle and direction (0.6, 0.8), m
    // is 0.8 and the offset from the centre is (37.5, 20).
    const float m = std::max(std::fabs(dir.x), std::fabs(dir.y));
    const Vector2 edge = screen.center() + Vector2(screen.width * dir.x / m * 0.5f, screen.height * dir.y / m * 0.5f);
    float best = -std::numeric_limits<float>::infinity();
    Selectable* pick = nullptr;
    for (Selectable* s : g_selectables) {
        if (s == this || !s->IsInteractable() || s->navigation == NavigationMode::None) continue;
        const Vector2 centre = RectUtility::ScreenRect(*RectTransform::Of(s->gameObject())).center();
        const Vector2 v = centre - edge;
        const float dot = Vector2::Dot(dir, v);
        // Skips targets beside or behind the edge point. This also rules out a zero v, for which
        // the division below would be undefined.
        if (dot <= 0) continue;
        // Favours targets that are near and close to the direction. For direction (1, 0), a target
        // straight ahead at 50 scores 0.02 and one at 100 scores 0.01; one at (50, 50) also scores
        // 0.01. Of equal scores, the control enabled first wins.
        const float score = dot / v.SqrMagnitude();
        if (score > best) {
            best = score;
            pick = s;
        }
    }
    return pick;
}

void Selectable::OnPointerEnter(PointerEventData&) {
    pointerInside_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerExit(PointerEventData&) {
    pointerInside_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerDown(PointerEventData& data) {
    if (data.button != InputButton::Left) return;
    // A press also selects the control, unless navigation is None. pointerDown_ is recorded even
    // when the control is not interactable; it then shows Disabled until that changes.
    if (IsInteractable() && navigation != NavigationMode::None) Select();
    pointerDown_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnPointerUp(PointerEventData& data) {
    if (data.button != InputButton::Left) return;
    pointerDown_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnSelect() {
    hasSelection_ = true;
    EvaluateAndTransition(false);
}

void Selectable::OnDeselect() {
    hasSelection_ = false;
    EvaluateAndTransition(false);
}

void Selectable::OnMove(AxisEventData& data) {
    const bool horizontal = navigation == NavigationMode::Horizontal || navigation == NavigationMode::Automatic;
    const bool vertical = navigation == NavigationMode::Vertical || navigation == NavigationMode::Automatic;
    // Stays zero when the navigation mode does not allow the direction. FindSelectable returns
    // null for that, and the selection stays where it is.
    Vector2 dir;
    switch (data.moveDir) {
        case MoveDirection::Left:
            if (horizontal) dir = {-1, 0};
            break;
        case MoveDirection::Right:
            if (horizontal) dir = {1, 0};
            break;
        case MoveDirection::Up:
            if (vertical) dir = {0, 1};
            break;
        case MoveDirection::Down:
            if (vertical) dir = {0, -1};
            break;
        case MoveDirection::None:
            break;
    }
    if (Selectable* next = FindSelectable(dir)) next->Select();
}

// Checks the state at the moment of the click, so a control that was switched off between press
// and release raises nothing.
void Button::OnPointerClick(PointerEventData& data) {
    if (data.button != InputButton::Left || !isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

void Button::OnSubmit() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    onClick.Raise();
}

void Toggle::OnCloned(const engine::CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(graphic);
    map.Remap(group_);  // joins its group when it enables
}

void Toggle::OnEnable() {
    Selectable::OnEnable();
    // Setting the same group again is what puts this toggle on the group's list, which SetGroup
    // skips for inactive toggles.
    if (group_) SetGroup(group_.Get());
    PlayEffect(true);
}

void Toggle::OnDisable() {
    // group_ itself is kept, so enabling again rejoins the group. The sweep also drops references
    // that have become null.
    if (ToggleGroup* g = group_.Get())
        std::erase_if(g->toggles_, [this](const engine::Ref<Toggle>& t) { return !t || t.Get() == this; });
    Selectable::OnDisable();
}

void Toggle::Start() {
    // Registering can only switch other toggles off; this is where one gets switched on if the
    // group requires it.
    if (ToggleGroup* g = group_.Get()) g->EnsureValidState();
}

// Leaves the old group before joining, so setting the same group twice creates no duplicate entry.
// An inactive toggle only remembers the group. Joining while on switches off the members already
// on, so of several such toggles joining one after another, the last stays on.
void Toggle::SetGroup(ToggleGroup* group) {
    if (ToggleGroup* old = group_.Get())
        std::erase_if(old->toggles_, [this](const engine::Ref<Toggle>& t) { return !t || t.Get() == this; });
    group_ = group;
    if (group && isActiveAndEnabled()) {
        group->toggles_.push_back(this);
        if (isOn_) group->NotifyToggleOn(*this);
    }
}

void Toggle::Set(bool on, bool notify) {
    if (isOn_ == on) return;
    isOn_ = on;
    if (ToggleGroup* g = group_.Get(); g && g->isActiveAndEnabled() && isActiveAndEnabled()) {
        // Turning off the last toggle that is on is undone unless the group allows it: isOn_ goes
        // back to true, and listeners receive true, not the requested false. isOn_ must already
        // hold the new value here, because AnyTogglesOn counts this toggle too.
        if (isOn_ || (!g->AnyTogglesOn() && !g->allowSwitchOff)) {
            isOn_ = true;
            g->NotifyToggleOn(*this, notify);
        }
    }
    PlayEffect(toggleTransition == ToggleTransition::None);
    if (notify) onValueChanged.Raise(isOn_);
}

void Toggle::PlayEffect(bool instant) {
    if (graphic) graphic->CrossFadeAlpha(isOn_ ? 1 : 0, instant ? 0 : 0.1f, true);
}

void Toggle::OnPointerClick(PointerEventData& data) {
    if (data.button != InputButton::Left) return;
    OnSubmit();
}

void Toggle::OnSubmit() {
    if (!isActiveAndEnabled() || !IsInteractable()) return;
    SetIsOn(!isOn_);
}

bool ToggleGroup::AnyTogglesOn() const {
    for (const auto& t : toggles_)
        if (t && t->isOn()) return true;
    return false;
}

std::vector<Toggle*> ToggleGroup::ActiveToggles() const {
    std::vector<Toggle*> out;
    for (const auto& t : toggles_)
        if (t && t->isOn()) out.push_back(t.Get());
    return out;
}

// Members are not carried over; toggles add themselves through SetGroup when they enable.
void ToggleGroup::OnCloned(const engine::CloneMap&) { toggles_.clear(); }

// Lifts allowSwitchOff for the duration, since Set would otherwise turn the last toggle back on.
// It walks a copy because listeners raised by Set may disable or regroup toggles and so change
// toggles_.
void ToggleGroup::SetAllTogglesOff(bool notify) {
    const bool old = allowSwitchOff;
    allowSwitchOff = true;
    for (const auto& t : std::vector<engine::Ref<Toggle>>(toggles_))
        if (t) t->Set(false, notify);
    allowSwitchOff = old;
}

// Writes isOn_ directly instead of calling Set, so switching the others off does not run the group
// rules again. The toggle passed in is skipped, and raising its event is left to the caller.
void ToggleGroup::NotifyToggleOn(Toggle& toggle, bool notify) {
    for (const auto& t : std::vector<engine::Ref<Toggle>>(toggles_)) {
        if (!t || t.Get() == &toggle || !t->isOn()) continue;
        t->isOn_ = false;
        t->PlayEffect(t->toggleTransition == Toggle::ToggleTransition::None);
        if (notify) t->onValueChanged.Raise(false);
    }
}

void ToggleGroup::EnsureValidState() {
    std::erase_if(toggles_, [](const engine::Ref<Toggle>& t) { return !t; });
    if (!allowSwitchOff && !AnyTogglesOn() && !toggles_.empty()) toggles_.front()->SetIsOn(true);
    auto on = ActiveToggles();
    // The toggles come in registration order, so the earliest one that is on stays on and later
    // ones go off.
    for (size_t i = 1; i < on.size(); ++i) on[i]->SetIsOn(false);
}

}  // namespace virel::ui
