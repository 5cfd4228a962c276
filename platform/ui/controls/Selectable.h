/*
 * Declares controls that share one model: input handlers set private flags in Selectable, and a
 * state derived from them drives the visuals through the virtual DoStateTransition. Button and
 * Toggle add click and submit handling and report through events. A Toggle and its ToggleGroup
 * refer to each other: the toggle holds its group, the group lists its enabled toggles, and the
 * two are friends so that each can change the other's private state.
 */
#pragma once
// Interactive controls: the selectable base (state transitions, selection, arrow-key navigation),
// button, toggle and toggle group.
#include <memory>
#include <vector>

#include "platform/engine/Event.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/graphics/Image.h"

namespace virel::ui {

class Selectable : public engine::Component,
                   public PointerEnterHandler,
                   public PointerExitHandler,
                   public PointerDownHandler,
                   public PointerUpHandler,
                   public SelectHandler,
                   public DeselectHandler,
                   public MoveHandler {
    VIREL_COMPONENT("UI.Selectable")
    VIREL_CLONEABLE(Selectable)
public:
    enum class Transition { None, ColorTint, SpriteSwap };
    // One state is shown at a time, although several of the flags behind it may be set at once.
    enum class SelectionState { Normal, Highlighted, Pressed, Selected, Disabled };
    // Automatic allows both axes. None also keeps a press from selecting the control and hides it
    // from the search other controls make in FindSelectable.
    enum class NavigationMode { None, Horizontal, Vertical, Automatic };

    struct ColorBlock {
        Color normalColor = Color::white;
        Color highlightedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
        Color pressedColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 1};
        Color selectedColor{245 / 255.0f, 245 / 255.0f, 245 / 255.0f, 1};
        Color disabledColor{200 / 255.0f, 200 / 255.0f, 200 / 255.0f, 128 / 255.0f};
        float colorMultiplier = 1;
        float fadeDuration = 0.1f;
    };
    // Read only for SpriteSwap. A state whose sprite is left null gets a null override, the same
    // as Normal.
    struct SpriteState {
        std::shared_ptr<Sprite> highlightedSprite, pressedSprite, selectedSprite, disabledSprite;
    };

    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    SpriteState spriteState;
    NavigationMode navigation = NavigationMode::Automatic;
    // If left null, Awake fills it with the Graphic on the same object, when there is one.
    engine::Ref<Graphic> targetGraphic;

    bool interactable() const { return interactable_; }
    void SetInteractable(bool on);
    // Interactable and not switched off by a canvas group.
    bool IsInteractable() const;
    // Computed from the flags at the time of the call; shownState_ may lag behind it until the
    // next evaluation.
    SelectionState currentSelectionState() const;
    // Null when there is no target or when the target is another kind of graphic.
    Image* image() const { return dynamic_cast<Image*>(targetGraphic.Get()); }

    virtual void Select();
    // The best interactable selectable in a direction (screen space), or null.
    Selectable* FindSelectable(Vector2 direction) const;
    // The live list, not a copy: enabling or disabling a control while iterating changes it and
    // can invalidate iterators.
    static const std::vector<Selectable*>& AllSelectables();

    void OnPointerEnter(PointerEventData& data) override;
    void OnPointerExit(PointerEventData& data) override;
    void OnPointerDown(PointerEventData& data) override;
    void OnPointerUp(PointerEventData& data) override;
    void OnSelect() override;
    void OnDeselect() override;
    void OnMove(AxisEventData& data) override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    void EvaluateAndTransition(bool instant);
    // Applies the visuals only; it does not update shownState_.
    virtual void DoStateTransition(SelectionState state, bool instant);
    bool isPointerDown() const { return pointerDown_; }

private:
    bool interactable_ = true;
    bool pointerInside_ = false, pointerDown_ = false, hasSelection_ = false;
    // The state last evaluated for display, which Update compares with the current one to detect
    // changes.
    SelectionState shownState_ = SelectionState::Normal;
};

class Button final : public Selectable, public PointerClickHandler, public SubmitHandler {
    VIREL_COMPONENT("UI.Button")
    VIREL_CLONEABLE(Button)
public:
    engine::Event<> onClick;
    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;
};

class ToggleGroup;

class Toggle final : public Selectable, public PointerClickHandler, public SubmitHandler {
    VIREL_COMPONENT("UI.Toggle")
    VIREL_CLONEABLE(Toggle)
public:
    enum class ToggleTransition { None, Fade };
    ToggleTransition toggleTransition = ToggleTransition::Fade;
    engine::Ref<Graphic> graphic;  // shown while on
    engine::Event<bool> onValueChanged;

    bool isOn() const { return isOn_; }
    // The group rules apply, so isOn may still be true after SetIsOn(false).
    void SetIsOn(bool on) { Set(on, true); }
    // Also silences the rest of the group: toggles switched off by this call raise no event
    // either.
    void SetIsOnWithoutNotify(bool on) { Set(on, false); }
    ToggleGroup* group() const { return group_.Get(); }
    void SetGroup(ToggleGroup* group);

    void OnPointerClick(PointerEventData& data) override;
    void OnSubmit() override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void OnEnable() override;
    void OnDisable() override;
    void Start() override;

private:
    friend class ToggleGroup;
    void Set(bool on, bool notify);
    void PlayEffect(bool instant);
    // On by default, so a new toggle joining a group switches the others off unless it is turned
    // off first.
    bool isOn_ = true;
    engine::Ref<ToggleGroup> group_;
};

// At most one toggle of the group is on; with allowSwitchOff false, exactly one.
class ToggleGroup final : public engine::Component {
    VIREL_COMPONENT("UI.ToggleGroup")
    VIREL_CLONEABLE(ToggleGroup)
public:
    bool allowSwitchOff = false;
    bool AnyTogglesOn() const;
    std::vector<Toggle*> ActiveToggles() const;
    void SetAllTogglesOff(bool notify = true);
    // Expects the toggle to be on already and leaves it unchanged; only the other members are
    // switched off.
    void NotifyToggleOn(Toggle& toggle, bool notify = true);
    // Turns the first toggle on when none is and switching off is not allowed.
    void EnsureValidState();

protected:
    void OnCloned(const engine::CloneMap& map) override;

private:
    friend class Toggle;
    // Enabled toggles in the order they registered. Entries may turn null until a sweep removes
    // them, so loops test each one.
    std::vector<engine::Ref<Toggle>> toggles_;
};

}  // namespace virel::ui
