/*
 * Converts pointer presses, drags and arrow keys into values for the slider and the scrollbar, and
 * shows a value by moving the anchors of the fill and handle inside their parents. Set limits the
 * value, and redraws and notifies only when the result has changed. offset_ links a press to the
 * drag that follows, keeping the grabbed point of the handle under the pointer. Reversed
 * directions are mirrored both when reading input and when placing the visuals.
 */
#include "platform/engine/Clone.h"
#include "platform/ui/controls/Slider.h"

#include <cmath>

namespace virel::ui {

using engine::Mathf::Clamp;
using engine::Mathf::Clamp01;

namespace {
RectTransform* ParentRect(const engine::Ref<RectTransform>& r) { return r ? r->parentRect() : nullptr; }
}  // namespace

float Slider::normalizedValue() const {
    // An empty range has no meaningful position, so it counts as 0.
    if (engine::Mathf::Approximately(minValue, maxValue)) return 0;
    return engine::Mathf::InverseLerp(minValue, maxValue, value_);
}

void Slider::SetNormalizedValue(float v) { SetValue(engine::Mathf::Lerp(minValue, maxValue, v)); }

void Slider::Set(float v, bool notify) {
    // minValue may be above maxValue, so the limits are sorted before clamping.
    float clamped = Clamp(v, std::min(minValue, maxValue), std::max(minValue, maxValue));
    if (wholeNumbers) clamped = std::round(clamped);
    // Compared after rounding, so a drag that stays on one whole number raises no event: with 3
    // stored, 3.2 and 2.8 both end here.
    if (value_ == clamped) return;
    value_ = clamped;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value_);
}

void Slider::OnCloned(const engine::CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(fillRect);
    map.Remap(handleRect);
    offset_ = {};
}

void Slider::OnEnable() {
    Selectable::OnEnable();
    Set(value_, false);
    // Set returns early when the value is already valid, so the visuals are refreshed here in any
    // case.
    UpdateVisuals();
}

// The fill spans from the start to n, and the handle's two anchors meet at n. With n at 0.25 the
// fill covers 0 to 0.25; reversed, it covers 0.75 to 1 and the handle sits at 0.75. A Filled image
// keeps full anchors and uses fillAmount instead.
void Slider::UpdateVisuals() {
    const int a = axis();
    const float n = normalizedValue();
    if (fillRect) {
        Vector2 lo{0, 0}, hi{1, 1};
        Image* fill = fillRect->gameObject().GetComponent<Image>();
        if (fill && fill->type == Image::Type::Filled)
            fill->fillAmount = n;
        else if (reversed())
            ui::Set(lo, a, 1 - n);
        else
            ui::Set(hi, a, n);
        fillRect->anchorMin = lo;
        fillRect->anchorMax = hi;
    }
    if (handleRect) {
        Vector2 lo{0, 0}, hi{1, 1};
        const float p = reversed() ? 1 - n : n;
        ui::Set(lo, a, p);
        ui::Set(hi, a, p);
        handleRect->anchorMin = lo;
        handleRect->anchorMax = hi;
    }
}

void Slider::UpdateDrag(const PointerEventData& data) {
    // The handle's parent is preferred as the track; a slider without one uses the fill's parent.
    RectTransform* clickRect = ParentRect(handleRect) ? ParentRect(handleRect) : ParentRect(fillRect);
    const int a = axis();
    if (!clickRect || Get(clickRect->rect().size(), a) <= 0) return;
    Vector2 local;
    if (!RectUtility::ScreenPointToLocalPointInRectangle(*clickRect, data.position, local)) return;
    // From here on the point is measured from the track's corner. On a track 200 wide, a pointer
    // at 60 with an offset of 10 gives (60 - 10) / 200 = 0.25, which a range of 0 to 8 turns into
    // 2.
    local -= clickRect->rect().position();
    const float v = Clamp01(Get(local - offset_, a) / Get(clickRect->rect().size(), a));
    SetNormalizedValue(reversed() ? 1 - v : v);
}

void Slider::OnPointerDown(PointerEventData& data) {
    if (!isActiveAndEnabled() || !IsInteractable() || data.button != InputButton::Left) return;
    Selectable::OnPointerDown(data);
    offset_ = {};
    // Pressing the handle stores where it was grabbed and leaves the value alone, so it does not
    // jump. A press elsewhere moves the value there at once, with no offset.
    if (handleRect && ParentRect(handleRect) &&
        RectUtility::RectangleContainsScreenPoint(*handleRect, data.pointerPressRaycast.screenPosition)) {
        Vector2 local;
        if (RectUtility::ScreenPointToLocalPointInRectangle(*handleRect, data.pointerPressRaycast.screenPosition, local))
            offset_ = local;
    } else {
        UpdateDrag(data);
    }
}

void Slider::OnDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !IsInteractable() || data.button != InputButton::Left) return;
    UpdateDrag(data);
}

void Slider::OnMove(AxisEventData& data) {
    if (!isActiveAndEnabled() || !IsInteractable()) {
        Selectable::OnMove(data);
        return;
    }
    // A tenth of the range, signed like the range: with minValue 10 and maxValue 0 the step is -1,
    // so a forward key still raises the normalised position.
    const float step = wholeNumbers ? 1 : (maxValue - minValue) * 0.1f;
    const bool horizontal = axis() == 0;
    float sign = 0;
    switch (data.moveDir) {
        case MoveDirection::Left:
            sign = horizontal ? (reversed() ? 1.0f : -1.0f) : 0.0f;
            break;
        case MoveDirection::Right:
            sign = horizontal ? (reversed() ? -1.0f : 1.0f) : 0.0f;
            break;
        case MoveDirection::Up:
            sign = !horizontal ? (reversed() ? -1.0f : 1.0f) : 0.0f;
            break;
        case MoveDirection::Down:
            sign = !horizontal ? (reversed() ? 1.0f : -1.0f) : 0.0f;
            break;
        case MoveDirection::None:
            break;
    }
    // Keys across the slider's axis move the selection instead of the value.
    if (sign == 0)
        Selectable::OnMove(data);
    else
        SetValue(value_ + sign * step);
}

// value_ keeps the raw position and only the result is snapped. With 5 steps, 0.3 becomes
// round(1.2) / 4 = 0.25.
float Scrollbar::value() const {
    if (numberOfSteps > 1) return std::round(value_ * (numberOfSteps - 1)) / (numberOfSteps - 1);
    return value_;
}

void Scrollbar::Set(float v, bool notify) {
    const float old = value();
    value_ = Clamp01(v);
    // Snapped values are compared, so a drag within one step stores the raw position but neither
    // redraws nor notifies.
    if (old == value()) return;
    UpdateVisuals();
    if (notify) onValueChanged.Raise(value());
}

void Scrollbar::SetSize(float s) {
    size_ = Clamp01(s);
    UpdateVisuals();
}

void Scrollbar::OnCloned(const engine::CloneMap& map) {
    Selectable::OnCloned(map);
    map.Remap(handleRect);
    offset_ = {};
}

void Scrollbar::OnEnable() {
    Selectable::OnEnable();
    UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
    if (!handleRect) return;
    const int a = axis();
    Vector2 lo{0, 0}, hi{1, 1};
    // The handle fills size_ of the track and travels over the rest: value 0.5 and size 0.25 give
    // a movement of 0.375 and anchors from 0.375 to 0.625.
    const float movement = Clamp01(value()) * (1 - size_);
    if (reversed()) {
        ui::Set(lo, a, 1 - movement - size_);
        ui::Set(hi, a, 1 - movement);
    } else {
        ui::Set(lo, a, movement);
        ui::Set(hi, a, movement + size_);
    }
    handleRect->anchorMin = lo;
    handleRect->anchorMax = hi;
}

void Scrollbar::UpdateDrag(const PointerEventData& data) {
    RectTransform* container = ParentRect(handleRect);
    if (!container) return;
    Vector2 local;
    if (!RectUtility::ScreenPointToLocalPointInRectangle(*container, data.position, local)) return;
    const Vector2 handleCentre = local - offset_ - container->rect().position();
    // The handle's size less sizeDelta is the span between its anchors, so this is the lower
    // corner of the anchored area. On a track of 200 with size 0.25 that span is 50 and 150 remain
    // for travel; a centre at 100 gives a corner at 75 and a value of 0.5.
    const Vector2 corner = handleCentre - (handleRect->rect().size() - handleRect->sizeDelta) * 0.5f;
    const int a = axis();
    const float remaining = Get(container->rect().size(), a) * (1 - size_);
    // A handle as long as the track has nowhere to go, and the division below would be by zero.
    if (remaining <= 0) return;
    const float v = Get(corner, a) / remaining;
    SetValue(Clamp01(reversed() ? 1 - v : v));
}

void Scrollbar::OnBeginDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !IsInteractable() || !handleRect) return;
    offset_ = {};
    const Vector2 press = data.pointerPressRaycast.screenPosition;
    // The grab point is kept relative to the handle's centre, which UpdateDrag expects. A press
    // off the handle leaves the offset at zero, so dragging centres the handle on the pointer.
    if (RectUtility::RectangleContainsScreenPoint(*handleRect, press)) {
        Vector2 local;
        if (RectUtility::ScreenPointToLocalPointInRectangle(*handleRect, press, local))
            offset_ = local - handleRect->rect().center();
    }
}

void Scrollbar::OnDrag(PointerEventData& data) {
    if (!isActiveAndEnabled() || !IsInteractable() || data.button != InputButton::Left) return;
    UpdateDrag(data);
}

void Scrollbar::OnPointerDown(PointerEventData& data) {
    Selectable::OnPointerDown(data);
    if (!handleRect || !IsInteractable()) return;
    // A press beside the handle moves one page (the handle's size) towards the press.
    if (RectUtility::RectangleContainsScreenPoint(*handleRect, data.position)) return;
    Vector2 local;
    if (!RectUtility::ScreenPointToLocalPointInRectangle(*handleRect, data.position, local)) return;
    // The side is judged in the handle's local space, from its pivot. With size 0.2 and value 0.5,
    // a press on the positive side gives 0.7, or 0.3 when reversed.
    const float towards = Get(local, axis()) > 0 ? 1.0f : -1.0f;
    SetValue(value_ + (reversed() ? -towards : towards) * size_);
}

void Scrollbar::OnMove(AxisEventData& data) {
    const bool horizontal = axis() == 0;
    // The distance between neighbouring stops: 5 steps give 0.25. With numberOfSteps at 0 or 1 the
    // bar is continuous and moves by 0.1.
    const float step = numberOfSteps > 1 ? 1.0f / (numberOfSteps - 1) : 0.1f;
    float sign = 0;
    if (horizontal && data.moveDir == MoveDirection::Left) sign = -1;
    if (horizontal && data.moveDir == MoveDirection::Right) sign = 1;
    if (!horizontal && data.moveDir == MoveDirection::Up) sign = 1;
    if (!horizontal && data.moveDir == MoveDirection::Down) sign = -1;
    if (sign == 0 || !IsInteractable()) {
        Selectable::OnMove(data);
        return;
    }
    SetValue(value_ + (reversed() ? -sign : sign) * step);
}

}  // namespace virel::ui
