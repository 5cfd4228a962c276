/*
 * Moves a content rectangle behind a view by drag, wheel, scrollbars and leftover speed, and keeps
 * the scrollbars in step. UpdateBounds measures both boxes in the view's space, and most of the
 * other methods work from those stored boxes, so they must be fresh before CalculateOffset or
 * ScrollingNeeded is used. Input handlers move the content at once; LateUpdate then springs it
 * back, lets it glide or stops it at the edge, and raises the change event if anything moved. The
 * layout pass shrinks the viewport to make room for bars that are needed.
 */
#include "platform/engine/Clone.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/ScrollViewLayout.h"

#include <cmath>
#include <limits>

#include "platform/engine/Time.h"

namespace virel::ui {

namespace {

// Gives the distance the content may stay past its edge for a given pull, with the pull's sign. In
// a view of 100, a pull of 100 gives (1 - 1 / 1.55) * 100, about 35.5; however long the pull, the
// result stays below the view's size.
float RubberDelta(float overStretching, float viewSize) {
    return (1 - 1 / (std::fabs(overStretching) * 0.55f / viewSize + 1)) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// A critically damped spring towards target; velocity is updated in place.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // A smoothing time of zero would divide by zero on the next line.
    smoothTime = std::max(0.0001f, smoothTime);
    const float omega = 2 / smoothTime;
    const float x = omega * dt;
    const float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
    const float change = current - target;
    const float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float output = target + (change + temp) * e;
    // A step that reaches or passes the target ends exactly on it, with the velocity at zero, so
    // the spring doesn't swing. The caller must pass a dt above zero.
    if ((target - current > 0) == (output > target)) {
        output = target;
        velocity = (output - target) / dt;
    }
    return output;
}

bool SameBounds(const Vector2& a, const Vector2& b) { return a == b; }

}  // namespace

// Without a viewport the control's own rectangle is the view.
RectTransform* ScrollRect::viewRect() const { return viewport ? viewport.Get() : RectTransform::Of(gameObject()); }

void ScrollRect::OnCloned(const engine::CloneMap& map) {
    map.Remap(content);
    map.Remap(viewport);
    map.Remap(horizontalScrollbar);
    map.Remap(verticalScrollbar);
    viewBounds_ = contentBounds_ = prevViewBounds_ = prevContentBounds_ = {};
    velocity_ = prevPosition_ = pointerStartLocal_ = contentStartPosition_ = {};
    dragging_ = scrolling_ = hasPrev_ = false;
    // Listener ids and hooked bars belong to the original. If kept, disabling the copy could
    // remove the original's listeners; the copy gets its own in OnEnable.
    hListener_ = vListener_ = 0;
    hookedH_.Reset();
    hookedV_.Reset();
}

void ScrollRect::OnEnable() {
    hasPrev_ = false;  // the next LateUpdate refreshes scrollbars and listeners
    if (horizontalScrollbar) {
        // The hooked bar is remembered apart from the public field, which may point to another bar
        // by the time OnDisable has to remove the listener.
        hookedH_ = horizontalScrollbar;
        hListener_ = horizontalScrollbar->onValueChanged.Add(*this, [this](float v) { SetNormalizedPosition(v, 0); });
    }
    if (verticalScrollbar) {
        hookedV_ = verticalScrollbar;
        vListener_ = verticalScrollbar->onValueChanged.Add(*this, [this](float v) { SetNormalizedPosition(v, 1); });
    }
}

// Ends any drag and drops the speed, so the content doesn't glide on when the control is enabled
// again.
void ScrollRect::OnDisable() {
    if (hookedH_) hookedH_->onValueChanged.Remove(hListener_);
    if (hookedV_) hookedV_->onValueChanged.Remove(vListener_);
    hookedH_.Reset();
    hookedV_.Reset();
    dragging_ = scrolling_ = false;
    velocity_ = {};
}

// Takes the box around the content's four corners in the view's space, so scaled or turned content
// is measured as it appears. Without content the box is empty.
ScrollRect::Bounds ScrollRect::ContentBounds() const {
    if (!content) return {};
    Vector3 corners[4];
    content->GetWorldCorners(corners);
    const Affine2D toView = viewRect()->WorldToLocal();
    // Starts inside out, so the first corner replaces both ends.
    Bounds b{{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()},
             {std::numeric_limits<float>::lowest(), std::numeric_limits<float>::lowest()}};
    for (auto& c : corners) {
        const Vector2 p = toView.Apply({c.x, c.y});
        b.min = {std::min(b.min.x, p.x), std::min(b.min.y, p.y)};
        b.max = {std::max(b.max.x, p.x), std::max(b.max.y, p.y)};
    }
    return b;
}

void ScrollRect::UpdateBounds() {
    const Rect view = viewRect()->rect();
    viewBounds_ = {view.position(), view.position() + view.size()};
    contentBounds_ = ContentBounds();
    if (!content) return;
    // Content smaller than the view counts as view-sized, grown about its pivot.
    Vector2 size = contentBounds_.size(), centre = contentBounds_.center();
    const Vector2 excess = viewBounds_.size() - size;
    if (excess.x > 0) {
        // With a view of 100, content from 0 to 60 and pivot 0, the excess is 40 and the centre
        // moves from 30 to 50: the box becomes 0 to 100 with its left edge in place. Without this,
        // short content would always seem to have a gap to close.
        centre.x -= excess.x * (content->pivot.x - 0.5f);
        size.x = viewBounds_.size().x;
    }
    if (excess.y > 0) {
        centre.y -= excess.y * (content->pivot.y - 0.5f);
        size.y = viewBounds_.size().y;
    }
    contentBounds_ = {centre - size / 2, centre + size / 2};
}

// How far the content must still move, after a planned move of delta, to leave no gap in the view.
// With a view from 0 to 100, content from 10 to 210 gives -10 and content from -150 to 50 gives
// 50. An axis that doesn't scroll gives 0, and so does unrestricted movement. Gaps up to 0.001 are
// ignored as rounding.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
    Vector2 offset{};
    if (movementType == MovementType::Unrestricted) return offset;
    Vector2 min = contentBounds_.min + delta, max = contentBounds_.max + delta;
    if (horizontal) {
        const float maxOffset = viewBounds_.max.x - max.x, minOffset = viewBounds_.min.x - min.x;
        if (minOffset < -0.001f)
            offset.x = minOffset;
        else if (maxOffset > 0.001f)
            offset.x = maxOffset;
    }
    if (vertical) {
        const float maxOffset = viewBounds_.max.y - max.y, minOffset = viewBounds_.min.y - min.y;
        if (maxOffset > 0.001f)
            offset.y = maxOffset;
        else if (minOffset < -0.001f)
            offset.y = minOffset;
    }
    return offset;
}

// Needs content to be set. An axis that doesn't scroll keeps its position whatever the caller
// asks, and the boxes are measured again only after a real move.
void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
    if (!horizontal) position.x = content->anchoredPosition.x;
    if (!vertical) position.y = content->anchoredPosition.y;
    if (position.x != content->anchoredPosition.x || position.y != content->anchoredPosition.y) {
        content->anchoredPosition = position;
        UpdateBounds();
    }
}

float ScrollRect::horizontalNormalizedPosition() {
    UpdateBounds();
    const float c = contentBounds_.size().x, v = viewBounds_.size().x;
    // When the content fits there is no hidden length to divide by, so the answer is one end or
    // the other.
    if (c <= v || engine::Mathf::Approximately(c, v)) return viewBounds_.min.x > contentBounds_.min.x ? 1 : 0;
    // With a view from 0 to 100 and content from -50 to 250, 50 of the 200 hidden units lie to the
    // left, which gives 0.25.
    return (viewBounds_.min.x - contentBounds_.min.x) / (c - v);
}

// Measured from the bottom: 0 shows the content's lower end and 1 its top.
float ScrollRect::verticalNormalizedPosition() {
    UpdateBounds();
    const float c = contentBounds_.size().y, v = viewBounds_.size().y;
    if (c <= v || engine::Mathf::Approximately(c, v)) return viewBounds_.min.y > contentBounds_.min.y ? 1 : 0;
    return (viewBounds_.min.y - contentBounds_.min.y) / (c - v);
}

void ScrollRect::SetNormalizedPosition(float value, int axis) {
    if (!content) return;
    UpdateBounds();
    const float hidden = Get(contentBounds_.size(), axis) - Get(viewBounds_.size(), axis);
    // The reverse of the getters: with 200 units hidden, a value of 0.25 puts the content's lower
    // edge 50 below the view's. The content is then shifted by the distance from its present edge.
    const float targetMin = Get(viewBounds_.min, axis) - value * hidden;
    const float current = Get(content->anchoredPosition, axis);
    const float next = current + targetMin - Get(contentBounds_.min, axis);
    // Tiny differences are left alone, so they neither move the content nor stop a glide on this
    // axis.
    if (std::fabs(current - next) > 0.01f) {
        ui::Set(content->anchoredPosition, axis, next);
        ui::Set(velocity_, axis, 0);
        UpdateBounds();
    }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
    if (data.button != InputButton::Left) return;
    // Pressing on gliding content stops it, even if no drag follows.
    velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
    if (data.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
    UpdateBounds();
    pointerStartLocal_ = {};
    RectUtility::ScreenPointToLocalPointInRectangle(*viewRect(), data.position, pointerStartLocal_);
    // OnDrag works from this start point, not from the last step, so rounding and the rubber pull
    // don't add up over a drag.
    contentStartPosition_ = content->anchoredPosition;
    dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
    if (!dragging_ || data.button != InputButton::Left || !isActiveAndEnabled() || !content) return;
    Vector2 local;
    if (!RectUtility::ScreenPointToLocalPointInRectangle(*viewRect(), data.position, local)) return;
    UpdateBounds();
    Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
    // The stored boxes describe the content where it is now, so the planned move is passed as a
    // difference from there.
    const Vector2 offset = CalculateOffset(position - content->anchoredPosition);
    position += offset;
    if (movementType == MovementType::Elastic) {
        // The offset has just put the content on its edge; this lets it out again by the softened
        // distance. Dragged 100 past the edge of a view of 100, it ends about 35.5 past it.
        if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
        if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
    }
    SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
    if (data.button != InputButton::Left) return;
    // The velocity is kept, and LateUpdate turns it into a glide.
    dragging_ = false;
}

void ScrollRect::OnScroll(PointerEventData& data) {
    if (!isActiveAndEnabled() || !content) return;
    UpdateBounds();
    Vector2 delta = data.scrollDelta;
    delta.y *= -1;
    // With one scrolling axis the larger wheel component drives it, so an ordinary vertical wheel
    // also moves a list that scrolls only sideways.
    if (vertical && !horizontal) {
        if (std::fabs(delta.x) > std::fabs(delta.y)) delta.y = delta.x;
        delta.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::fabs(delta.y) > std::fabs(delta.x)) delta.x = delta.y;
        delta.y = 0;
    }
    // Makes the spring in the next LateUpdate three times slower, so it doesn't fight the wheel.
    scrolling_ = true;
    Vector2 position = content->anchoredPosition + delta * scrollSensitivity;
    // Clamped content is held at the edge right away; elastic content may pass it and is pulled
    // back in LateUpdate.
    if (movementType == MovementType::Clamped) position += CalculateOffset(position - content->anchoredPosition);
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

void ScrollRect::UpdateScrollbars(Vector2 offset) {
    if (horizontalScrollbar) {
        // The handle is the visible share of the content: 100 of 400 gives 0.25. Pulled 20 past
        // the edge it shrinks to 80 of 400, or 0.2.
        horizontalScrollbar->SetSize(contentBounds_.size().x > 0
                                         ? engine::Mathf::Clamp01((viewBounds_.size().x - std::fabs(offset.x)) /
                                                                  contentBounds_.size().x)
                                         : 1);
        // Set without notifying, or the listener added in OnEnable would feed the value back into
        // the content's position.
        horizontalScrollbar->SetValueWithoutNotify(horizontalNormalizedPosition());
    }
    if (verticalScrollbar) {
        verticalScrollbar->SetSize(contentBounds_.size().y > 0
                                       ? engine::Mathf::Clamp01((viewBounds_.size().y - std::fabs(offset.y)) /
                                                                contentBounds_.size().y)
                                       : 1);
        verticalScrollbar->SetValueWithoutNotify(verticalNormalizedPosition());
    }
}

bool ScrollRect::ScrollingNeeded(int axis) const {
    // The slack keeps rounding from making a bar flicker on and off.
    return Get(contentBounds_.size(), axis) > Get(viewBounds_.size(), axis) + 0.01f;
}

bool ExpandsViewportFor(const ScrollRect& scroll, int axis) {
    const Scrollbar* bar = axis == 0 ? scroll.horizontalScrollbar.Get() : scroll.verticalScrollbar.Get();
    const auto v = axis == 0 ? scroll.horizontalScrollbarVisibility : scroll.verticalScrollbarVisibility;
    const engine::Transform* parent = scroll.viewport ? scroll.viewport->transform().parent() : nullptr;
    // The viewport must be a direct child, since its offsets are set against this control's
    // rectangle.
    return bar && v == ScrollRect::ScrollbarVisibility::AutoHideAndExpandViewport && parent == &scroll.transform();
}

bool LaysOutViewport(const ScrollRect& scroll) {
    // True implies that both content and viewport are set, and SetLayoutHorizontal relies on that.
    return scroll.content && (ExpandsViewportFor(scroll, 0) || ExpandsViewportFor(scroll, 1));
}

bool ScrollRect::Expands(int axis) const { return ExpandsViewportFor(*this, axis); }

void ScrollRect::SetLayoutHorizontal() {
    if (!LaysOutViewport(*this)) return;
    // Each pass starts from the full rectangle, so the room of a bar that is no longer needed is
    // given back.
    viewport->anchorMin = {0, 0};
    viewport->anchorMax = {1, 1};
    viewport->SetOffsetMin({});
    viewport->SetOffsetMax({});
    // Content is laid out again each time the view shrinks: a narrower view can make it taller.
    auto relayout = [this] {
        LayoutRebuilder::ForceRebuildLayoutImmediate(*content);
        UpdateBounds();
    };
    relayout();
    // The vertical bar's room is taken on the right, the horizontal bar's at the bottom.
    auto shrinkFor = [&](int axis) {
        if (!Expands(axis) || !ScrollingNeeded(axis)) return;
        // A zero offset means the room has not been taken yet, which lets the repeated call below
        // run without taking it twice. A bar 20 wide with a spacing of 2 moves the right edge in
        // by 22.
        if (axis == 1 && viewport->offsetMax().x == 0) {
            const float room = RectTransform::Of(verticalScrollbar->gameObject())->rect().width + verticalScrollbarSpacing;
            viewport->SetOffsetMax({-room, 0});
            relayout();
        } else if (axis == 0 && viewport->offsetMin().y == 0) {
            const float room = RectTransform::Of(horizontalScrollbar->gameObject())->rect().height + horizontalScrollbarSpacing;
            viewport->SetOffsetMin({0, room});
            relayout();
        }
    };
    // The vertical bar goes first: the width it takes can make the content too wide and so call
    // for the horizontal one.
    shrinkFor(1);
    shrinkFor(0);
    shrinkFor(1);  // the horizontal bar may have made the content need the vertical one
    UpdateScrollbarVisibility();
}

void ScrollRect::UpdateScrollbarVisibility() {
    for (int axis = 0; axis < 2; ++axis) {
        Scrollbar* bar = axis == 0 ? horizontalScrollbar.Get() : verticalScrollbar.Get();
        const ScrollbarVisibility v = axis == 0 ? horizontalScrollbarVisibility : verticalScrollbarVisibility;
        if (!bar || v == ScrollbarVisibility::Permanent) continue;
        const bool needed = ScrollingNeeded(axis);
        // Switched only on a difference, so a bar in the right state isn't activated again each
        // frame.
        if (bar->gameObject().activeSelf() != needed) bar->gameObject().SetActive(needed);
    }
}

void ScrollRect::UpdatePrevData() {
    prevPosition_ = content ? content->anchoredPosition : Vector2{};
    prevViewBounds_ = viewBounds_;
    prevContentBounds_ = contentBounds_;
    hasPrev_ = true;
}

void ScrollRect::LateUpdate() {
    if (!content) return;
    UpdateBounds();
    UpdateScrollbarVisibility();
    const float dt = static_cast<float>(engine::Time::UnscaledDelta());
    Vector2 offset = CalculateOffset({});
    // SmoothDamp and the drag speed below divide by dt, so a frame without elapsed time moves
    // nothing.
    if (dt > 0) {
        if (!dragging_ && (offset != Vector2::zero || velocity_ != Vector2::zero)) {
            Vector2 position = content->anchoredPosition;
            for (int axis = 0; axis < 2; ++axis) {
                float& v = axis == 0 ? velocity_.x : velocity_.y;
                if (movementType == MovementType::Elastic && Get(offset, axis) != 0) {
                    float speed = v;
                    const float smooth = scrolling_ ? elasticity * 3 : elasticity;
                    const float current = Get(content->anchoredPosition, axis);
                    // The target is the present position plus the offset, which is the nearest
                    // edge without a gap.
                    ui::Set(position, axis, SmoothDamp(current, current + Get(offset, axis), speed, smooth, dt));
                    // A speed below one unit per second is dropped, or the content would creep on
                    // with no visible movement.
                    if (std::fabs(speed) < 1) speed = 0;
                    v = speed;
                } else if (inertia) {
                    // The rate is what remains after one second, whatever the frame rate: at 0.25,
                    // a speed of 1000 falls to 500 after half a second.
                    v *= std::pow(decelerationRate, dt);
                    if (std::fabs(v) < 1) v = 0;
                    ui::Set(position, axis, Get(position, axis) + v * dt);
                } else {
                    v = 0;
                }
            }
            // A glide that would run past the edge is cut back to it.
            if (movementType == MovementType::Clamped) {
                offset = CalculateOffset(position - content->anchoredPosition);
                position += offset;
            }
            SetContentAnchoredPosition(position);
        }
        if (dragging_ && inertia) {
            const Vector2 current = (content->anchoredPosition - prevPosition_) / dt;
            // Follows the drag's speed by a share of dt * 10, a fifth of the way at 0.02 seconds,
            // so one jerky frame doesn't decide the glide after release.
            velocity_ = Vector2::Lerp(velocity_, current, dt * 10);
        }
    }
    // Bars and listeners are served only after a change, or once after enabling, when there is
    // nothing to compare with.
    if (!hasPrev_ || !SameBounds(viewBounds_.min, prevViewBounds_.min) || !SameBounds(viewBounds_.max, prevViewBounds_.max) ||
        !SameBounds(contentBounds_.min, prevContentBounds_.min) || !SameBounds(contentBounds_.max, prevContentBounds_.max) ||
        content->anchoredPosition != prevPosition_) {
        UpdateScrollbars(offset);
        onValueChanged.Raise(normalizedPosition());
        // Stored after the event, so a move that a listener makes through SetNormalizedPosition
        // counts as seen and doesn't raise it again next frame.
        UpdatePrevData();
    }
    scrolling_ = false;
}

}  // namespace virel::ui
