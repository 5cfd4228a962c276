/*
 * Both controls funnel their public setters into one private Set, whose flag tells whether to
 * notify, and override the pointer-down, drag and move handlers to take input. SlideAxis and
 * IsReversed split a direction into an axis index and a flip flag. During a press the event system
 * calls OnPointerDown first, then OnInitializePotentialDrag, and sends drags with later moves.
 */
#pragma once
// Slider and scrollbar: a value set by dragging a handle or a fill along one axis.
#include "platform/ui/controls/Selectable.h"

namespace virel::ui {

enum class SlideDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

// 0 for the horizontal directions, 1 for the vertical ones.
constexpr int SlideAxis(SlideDirection d) {
    return d == SlideDirection::LeftToRight || d == SlideDirection::RightToLeft ? 0 : 1;
}
// Screen y grows upwards from the bottom-left, so BottomToTop is the plain vertical direction and
// TopToBottom the reversed one.
constexpr bool IsReversed(SlideDirection d) {
    return d == SlideDirection::RightToLeft || d == SlideDirection::TopToBottom;
}

// When a press on a child resolves to this object for both pointer-down and drag, press and drag
// target are the same, so pointer-up waits for the release instead of coming with the first drag
// move.
class Slider final : public Selectable,
                     public DragHandler,
                     public InitializePotentialDragHandler {
    VIREL_COMPONENT("UI.Slider")
    VIREL_CLONEABLE(Slider)
public:
    engine::Ref<RectTransform> fillRect, handleRect;
    SlideDirection direction = SlideDirection::LeftToRight;
    float minValue = 0, maxValue = 1;
    bool wholeNumbers = false;
    engine::Event<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float normalizedValue() const;
    void SetNormalizedValue(float v);
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    // PointerDown sets the flag back to true on each press, so this has to run per press. With it
    // false, a move of 1 pixel begins the drag, where the default threshold asks for 10.
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
    void OnMove(AxisEventData& data) override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& data);
    int axis() const { return SlideAxis(direction); }
    bool reversed() const { return IsReversed(direction); }
    float value_ = 0;
    Vector2 offset_;
};

// Unlike Slider it also takes begin-drag, which the event system sends once per drag, just before
// the first OnDrag.
class Scrollbar final : public Selectable, public BeginDragHandler, public DragHandler, public InitializePotentialDragHandler {
    VIREL_COMPONENT("UI.Scrollbar")
    VIREL_CLONEABLE(Scrollbar)
public:
    engine::Ref<RectTransform> handleRect;
    SlideDirection direction = SlideDirection::LeftToRight;
    int numberOfSteps = 0;  // 0 or 1: continuous
    engine::Event<float> onValueChanged;

    float value() const;
    void SetValue(float v) { Set(v, true); }
    void SetValueWithoutNotify(float v) { Set(v, false); }
    float size() const { return size_; }
    void SetSize(float s);
    void UpdateVisuals();

    void OnPointerDown(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnInitializePotentialDrag(PointerEventData& data) override { data.useDragThreshold = false; }
    void OnMove(AxisEventData& data) override;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void OnEnable() override;

private:
    void Set(float v, bool notify);
    void UpdateDrag(const PointerEventData& data);
    int axis() const { return SlideAxis(direction); }
    bool reversed() const { return IsReversed(direction); }
    float value_ = 0;
    float size_ = 0.2f;
    Vector2 offset_;
};

}  // namespace virel::ui
