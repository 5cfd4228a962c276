#pragma once
// A scroll view: content moved inside a viewport by drags, the wheel, scrollbars and the
// normalised position (0 bottom or left, 1 top or right), with elastic or clamped ends and
// inertia that decelerates over unscaled frame time.
//
// Scrollbars are permanent or hide while the content fits the view along their axis. Expanding
// the viewport needs the viewport to be a child of the scroll view: the scroll view then stretches
// it over its own rectangle less the shown scrollbars (their width plus the spacing; the vertical
// bar's on the right, the horizontal bar's at the bottom), as a layout group of its children, and
// lays the content out again at the new size.
#include "platform/ui/controls/Slider.h"
#include "platform/ui/layout/Layout.h"

namespace virel::ui {

class ScrollRect final : public engine::Component,
                         public InitializePotentialDragHandler,
                         public BeginDragHandler,
                         public DragHandler,
                         public EndDragHandler,
                         public ScrollHandler,
                         public ILayoutGroup {
    VIREL_COMPONENT("UI.ScrollRect")
    VIREL_CLONEABLE(ScrollRect)
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };
    enum class ScrollbarVisibility { Permanent, AutoHide, AutoHideAndExpandViewport };

    engine::Ref<RectTransform> content;
    engine::Ref<RectTransform> viewport;  // null: the scroll view's own rectangle
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1;
    engine::Ref<Scrollbar> horizontalScrollbar, verticalScrollbar;
    ScrollbarVisibility horizontalScrollbarVisibility = ScrollbarVisibility::Permanent;
    ScrollbarVisibility verticalScrollbarVisibility = ScrollbarVisibility::Permanent;
    float horizontalScrollbarSpacing = 0, verticalScrollbarSpacing = 0;
    engine::Event<Vector2> onValueChanged;

    Vector2 velocity() const { return velocity_; }
    void SetVelocity(Vector2 v) { velocity_ = v; }
    void StopMovement() { velocity_ = {}; }

    Vector2 normalizedPosition() { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
    void SetNormalizedPosition(Vector2 v) {
        SetNormalizedPosition(v.x, 0);
        SetNormalizedPosition(v.y, 1);
    }
    float horizontalNormalizedPosition();
    float verticalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition(v, 0); }
    void SetVerticalNormalizedPosition(float v) { SetNormalizedPosition(v, 1); }

    RectTransform* viewRect() const;

    void OnInitializePotentialDrag(PointerEventData& data) override;
    void OnBeginDrag(PointerEventData& data) override;
    void OnDrag(PointerEventData& data) override;
    void OnEndDrag(PointerEventData& data) override;
    void OnScroll(PointerEventData& data) override;
    void SetLayoutHorizontal() override;
    void SetLayoutVertical() override {}

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;

private:
    struct Bounds {
        Vector2 min, max;
        Vector2 size() const { return max - min; }
        Vector2 center() const { return (min + max) / 2; }
    };
    void SetNormalizedPosition(float value, int axis);
    void UpdateBounds();
    Bounds ContentBounds() const;
    Vector2 CalculateOffset(Vector2 delta) const;
    void SetContentAnchoredPosition(Vector2 position);
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    // Whether the content is larger than the view along the axis.
    bool ScrollingNeeded(int axis) const;
    bool Expands(int axis) const;
    void UpdateScrollbarVisibility();

    Bounds viewBounds_, contentBounds_, prevViewBounds_, prevContentBounds_;
    Vector2 velocity_, prevPosition_, pointerStartLocal_, contentStartPosition_;
    bool dragging_ = false, scrolling_ = false, hasPrev_ = false;
    engine::ListenerId hListener_ = 0, vListener_ = 0;
    engine::Ref<Scrollbar> hookedH_, hookedV_;
};

}  // namespace virel::ui
