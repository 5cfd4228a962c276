/*
 * Injected pointer, key and text calls become handler calls before they return. A pointer call
 * updates the record kept for its id, casts it against the enabled raycasters and settles enter
 * and exit; a press then stores the press and drag targets that later moves and the release read.
 * Touch records are erased on release, while the mouse record lives on between presses. Keys and
 * text skip the cast and go to the selected object. The two global lists follow OnEnable and
 * OnDisable and are also emptied by a registered reset.
 */
#include "platform/engine/Clone.h"
#include "platform/ui/events/EventSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "platform/ui/render/CanvasWalk.h"

namespace virel::ui {

using engine::GameObject;
using engine::Ref;
using engine::Transform;

namespace {

// Kept in enable order with the newest last, which is what current() relies on.
std::vector<Ref<EventSystem>> g_systems;
// Raw pointers, so a raycaster must leave the list in OnDisable before it is destroyed.
std::vector<GraphicRaycaster*> g_raycasters;

// Initializing this constant is what registers the reset; nothing reads its value, hence
// maybe_unused.
[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    g_systems.clear();
    g_raycasters.clear();
});

// Gathers the graphics of one canvas that lie under a point. The walk starts at the sorting canvas
// and can pass graphics of other canvases, which the canvas test drops.
class HitVisitor final : public CanvasVisitor {
public:
    HitVisitor(Canvas* canvas, Vector2 point) : canvas_(canvas), point_(point) {}
    void OnGraphic(const WalkedGraphic& g) override {
        Graphic* graphic = g.graphic;
        if (!graphic->raycastTarget || g.canvas != canvas_) return;
        // A transform scaled to nothing on an axis has no inverse and covers no area, so it cannot
        // be hit.
        if (std::fabs(g.world.Determinant()) < 1e-12f) return;
        const Vector2 local = g.world.Inverse().Apply(point_);
        const Rect& r = g.rect;
        // Padding is left, bottom, right, top, and positive values shrink the hit area. A rect
        // from x 0 to 100 with x = 10 and z = 20 is hit from 10 to 80, both ends included.
        const Vector4 pad = graphic->raycastPadding;
        if (local.x < r.xMin() + pad.x || local.x > r.xMax() - pad.z || local.y < r.yMin() + pad.y ||
            local.y > r.yMax() - pad.w)
            return;
        // The filters run after the rect test and get the screen point, not the local one.
        if (!graphic->PassesRaycastFilters(point_)) return;
        hits.push_back({graphic, g.depth});
    }
    struct Hit {
        Graphic* graphic;
        int depth;
    };
    std::vector<Hit> hits;

private:
    Canvas* canvas_;
    Vector2 point_;
};

GameObject* Parent(GameObject* go) {
    Transform* p = go ? go->transform().parent() : nullptr;
    return p ? &p->gameObject() : nullptr;
}

// Nearest object that is a or b itself or an ancestor of both; if b is a child of a, that is a.
// Null when either is null or they share no root.
GameObject* CommonRoot(GameObject* a, GameObject* b) {
    for (GameObject* x = a; x; x = Parent(x))
        for (GameObject* y = b; y; y = Parent(y))
            if (x == y) return x;
    return nullptr;
}

}  // namespace

void GraphicRaycaster::OnEnable() { g_raycasters.push_back(this); }
void GraphicRaycaster::OnDisable() { std::erase(g_raycasters, this); }

int GraphicRaycaster::sortOrderPriority() const {
    Canvas* c = canvas();
    return c ? c->sortingCanvas()->sortingOrder : 0;
}

// Position of the root among the root canvases; RaycastAll puts larger positions first. A root
// that is not in the list ranks 0, like the first one.
int GraphicRaycaster::renderOrderPriority() const {
    Canvas* c = canvas();
    if (!c) return 0;
    const auto roots = Canvas::RootCanvases();
    const auto it = std::find(roots.begin(), roots.end(), c->rootCanvas());
    return it == roots.end() ? 0 : static_cast<int>(it - roots.begin());
}

void GraphicRaycaster::Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results) {
    Canvas* c = canvas();
    if (!c || !c->isActiveAndEnabled()) return;
    HitVisitor visitor(c, screenPoint);
    WalkCanvas(*c->sortingCanvas(), visitor);
    // The sort is stable, so graphics of equal depth keep the order of the walk.
    std::stable_sort(visitor.hits.begin(), visitor.hits.end(),
                     [](const HitVisitor::Hit& a, const HitVisitor::Hit& b) { return a.depth > b.depth; });
    const int order = c->sortingCanvas()->sortingOrder;
    for (const auto& h : visitor.hits) {
        RaycastResult r;
        r.gameObject = &h.graphic->gameObject();
        r.module = this;
        r.depth = h.depth;
        r.sortingOrder = order;
        // Results are appended, so with three hits already in the vector the first one here gets
        // index 3. In a shared vector the index is therefore unique and can break ties.
        r.index = static_cast<int>(results.size());
        r.screenPosition = screenPoint;
        results.push_back(r);
    }
}

EventSystem* EventSystem::current() {
    for (auto it = g_systems.rbegin(); it != g_systems.rend(); ++it)
        if (*it) return it->Get();
    return nullptr;
}

// A clone must not carry on a press, a hover or a selection that belongs to the source.
void EventSystem::OnCloned(const engine::CloneMap&) {
    pointers_.clear();
    pressed_.clear();
    lastPressTime_.clear();
    lastPressed_.clear();
    selected_.Reset();
}

void EventSystem::OnEnable() {
    // Taking itself out first keeps the list free of duplicates and moves a re-enabled system to
    // the end, where current() finds it first. Null entries go at the same time.
    std::erase_if(g_systems, [this](const Ref<EventSystem>& s) { return !s || s.Get() == this; });
    g_systems.push_back(this);
}

void EventSystem::OnDisable() {
    std::erase_if(g_systems, [this](const Ref<EventSystem>& s) { return !s || s.Get() == this; });
}

std::vector<RaycastResult> EventSystem::RaycastAll(Vector2 screenPoint) const {
    std::vector<RaycastResult> results;
    // Sort keys are gathered once per cast, so comparing hits needs no canvas lookups.
    struct Module {
        GraphicRaycaster* raycaster;
        int sortOrder, renderOrder;
    };
    std::vector<Module> modules;
    const auto roots = Canvas::RootCanvases();
    // Loops over a copy, so the iteration does not depend on the global list staying unchanged.
    for (GraphicRaycaster* r : std::vector<GraphicRaycaster*>(g_raycasters)) {
        Canvas* c = r->canvas();
        if (!c || !c->isActiveAndEnabled()) continue;
        const auto it = std::find(roots.begin(), roots.end(), c->rootCanvas());
        modules.push_back({r, c->sortingCanvas()->sortingOrder, it == roots.end() ? 0 : static_cast<int>(it - roots.begin())});
    }
    for (const Module& m : modules) m.raycaster->Raycast(screenPoint, results);
    auto moduleOf = [&](const RaycastResult& r) {
        for (const Module& m : modules)
            if (m.raycaster == r.module.Get()) return m;
        return Module{nullptr, 0, 0};
    };
    // Between raycasters the canvas sorting order decides, then the root position, higher first: a
    // hit at depth 0 on order 5 beats one at depth 40 on order 1. Depth counts only within one
    // raycaster. GraphicRaycaster leaves layer and distance at 0, so its remaining ties fall to
    // the index, earlier first.
    std::stable_sort(results.begin(), results.end(), [&](const RaycastResult& a, const RaycastResult& b) {
        if (a.module != b.module) {
            const Module ma = moduleOf(a), mb = moduleOf(b);
            if (ma.sortOrder != mb.sortOrder) return ma.sortOrder > mb.sortOrder;
            if (ma.renderOrder != mb.renderOrder) return ma.renderOrder > mb.renderOrder;
        }
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer > b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder > b.sortingOrder;
        if (a.depth != b.depth && a.module == b.module) return a.depth > b.depth;
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.index < b.index;
    });
    return results;
}

void EventSystem::SetSelectedGameObject(GameObject* object) {
    if (selected_.Get() == object) return;
    GameObject* old = selected_.Get();
    // Stored before the callbacks, so an OnDeselect handler that asks for the selection already
    // sees the new object.
    selected_ = object;
    if (old) ExecuteEvents::Execute<DeselectHandler>(old, [](DeselectHandler& h) { h.OnDeselect(); });
    // OnDeselect may itself have selected something else. That nested call has then sent its own
    // OnSelect, and this one must stay silent.
    if (object && selected_.Get() == object)
        ExecuteEvents::Execute<SelectHandler>(object, [](SelectHandler& h) { h.OnSelect(); });
}

// Creates the record on first use. The id is written each time because a new record starts with id
// 0, which is a touch.
PointerEventData& EventSystem::Data(int pointerId) {
    PointerEventData& d = pointers_[pointerId];
    d.pointerId = pointerId;
    return d;
}

const PointerEventData* EventSystem::Pointer(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it == pointers_.end() ? nullptr : &it->second;
}

void EventSystem::Cast(PointerEventData& data) {
    const auto hits = RaycastAll(data.position);
    // Without a hit the result is reset, so callers see a null object rather than the previous
    // one.
    data.pointerCurrentRaycast = hits.empty() ? RaycastResult{} : hits.front();
}

// Keeps hovered equal to the entered object and its ancestors. Moving from A to B inside one Panel
// exits A and enters B, while Panel and what lies above it hear nothing.
void EventSystem::HandleEnterExit(PointerEventData& data, GameObject* newEnter) {
    // With no old or no new object there is no common ancestor to spare, so whatever is still
    // listed exits. This also clears ancestors left in the list when pointerEnter has itself
    // become null.
    if (!newEnter || !data.pointerEnter) {
        for (auto& h : data.hovered)
            ExecuteEvents::Execute<PointerExitHandler>(h.Get(), [&](PointerExitHandler& x) { x.OnPointerExit(data); });
        data.hovered.clear();
        if (!newEnter) {
            data.pointerEnter.Reset();
            return;
        }
    }
    if (data.pointerEnter.Get() == newEnter) return;
    GameObject* common = CommonRoot(data.pointerEnter.Get(), newEnter);
    for (GameObject* t = data.pointerEnter.Get(); t && t != common; t = Parent(t)) {
        ExecuteEvents::Execute<PointerExitHandler>(t, [&](PointerExitHandler& x) { x.OnPointerExit(data); });
        std::erase_if(data.hovered, [t](const Ref<GameObject>& h) { return h.Get() == t; });
    }
    data.pointerEnter = newEnter;
    for (GameObject* t = newEnter; t && t != common; t = Parent(t)) {
        ExecuteEvents::Execute<PointerEnterHandler>(t, [&](PointerEnterHandler& x) { x.OnPointerEnter(data); });
        data.hovered.push_back(t);
    }
}

void EventSystem::PointerDown(Vector2 position, int pointerId, InputButton button) {
    PointerEventData& data = Data(pointerId);
    data.delta = position - data.position;
    data.position = position;
    data.button = button;
    data.used = false;
    Cast(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    HandleEnterExit(data, over);
    data.eligibleForClick = true;
    // Enter and exit handlers saw the motion up to here; press handlers get a zero delta.
    data.delta = {};
    data.dragging = false;
    // The mouse record outlives a press, so an opt-out made by the last drag target has to be
    // undone.
    data.useDragThreshold = true;
    data.pressPosition = position;
    data.pointerPressRaycast = data.pointerCurrentRaycast;
    pressed_.insert(pointerId);

    // Pressing outside the selected object's select handler drops the selection, before the
    // pointer-down handlers run and may select anew. Pressing the selected object again keeps it.
    if (ExecuteEvents::GetEventHandler<SelectHandler>(over) != selected_.Get()) SetSelectedGameObject(nullptr);
    GameObject* pressed = ExecuteEvents::ExecuteHierarchy<PointerDownHandler>(
        over, [&](PointerDownHandler& h) { h.OnPointerDown(data); });
    // An object that handles only clicks still becomes the press target, as PointerUp needs a
    // match with it to send the click.
    if (!pressed) pressed = ExecuteEvents::GetEventHandler<PointerClickHandler>(over);
    const double now = engine::Time::UnscaledNow();
    // Each press is timed against the previous one, not the first: mouse presses on one object at
    // 0.0, 0.2 and 0.4 seconds count 1, 2, 3. A gap of 0.3 seconds or another object starts again
    // at 1.
    if (pressed && pressed == lastPressed_[pointerId].Get() && now - lastPressTime_[pointerId] < 0.3)
        ++data.clickCount;
    else
        data.clickCount = 1;
    lastPressTime_[pointerId] = now;
    lastPressed_[pointerId] = pressed;
    data.pointerPress = pressed;
    data.rawPointerPress = over;
    data.pointerDrag = ExecuteEvents::GetEventHandler<DragHandler>(over);
    if (data.pointerDrag)
        ExecuteEvents::Execute<InitializePotentialDragHandler>(
            data.pointerDrag.Get(), [&](InitializePotentialDragHandler& h) { h.OnInitializePotentialDrag(data); });
}

void EventSystem::ProcessMove(PointerEventData& data) {
    GameObject* drag = data.pointerDrag.Get();
    if (!drag) return;
    if (!data.dragging) {
        const float threshold = static_cast<float>(pixelDragThreshold);
        // Measured from the press position, so slow drift adds up. Squares are compared to avoid a
        // root: with a threshold of 10, a move by (6, 8) gives 36 + 64 = 100 and begins the drag.
        if (!data.useDragThreshold || (data.pressPosition - data.position).SqrMagnitude() >= threshold * threshold) {
            ExecuteEvents::Execute<BeginDragHandler>(drag, [&](BeginDragHandler& h) { h.OnBeginDrag(data); });
            // Set after OnBeginDrag, whose handlers therefore still see dragging as false. The
            // same move goes on to send the first OnDrag.
            data.dragging = true;
        }
    }
    if (!data.dragging) return;
    // A button inside a dragged parent is released here and loses its click. On later moves
    // pointerPress is already null, and Execute on null does nothing, so pointer-up is not
    // repeated.
    if (data.pointerPress.Get() != drag) {
        ExecuteEvents::Execute<PointerUpHandler>(data.pointerPress.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(data); });
        data.eligibleForClick = false;
        data.pointerPress.Reset();
        data.rawPointerPress.Reset();
    }
    ExecuteEvents::Execute<DragHandler>(drag, [&](DragHandler& h) { h.OnDrag(data); });
}

void EventSystem::PointerMove(Vector2 position, int pointerId) {
    const bool pressed = pressed_.count(pointerId) > 0;
    if (pointerId >= 0 && !pressed) return;  // a touch exists only while it is down
    PointerEventData& data = Data(pointerId);
    data.delta = position - data.position;
    data.position = position;
    Cast(data);
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
    if (pressed) ProcessMove(data);
}

// Handlers run in a fixed order: pointer-up, then click or drop, then end-drag, then exit. A
// release without a press is ignored.
void EventSystem::PointerUp(Vector2 position, int pointerId) {
    if (!pressed_.count(pointerId)) return;
    pressed_.erase(pointerId);
    PointerEventData& data = Data(pointerId);
    data.delta = position - data.position;
    data.position = position;
    Cast(data);
    GameObject* over = data.pointerCurrentRaycast.gameObject.Get();
    ExecuteEvents::Execute<PointerUpHandler>(data.pointerPress.Get(), [&](PointerUpHandler& h) { h.OnPointerUp(data); });
    GameObject* clickHandler = ExecuteEvents::GetEventHandler<PointerClickHandler>(over);
    // If the press target is also the drag target, a drag does not cancel the click; a release
    // over that object then clicks and no drop is sent.
    if (data.pointerPress && data.pointerPress.Get() == clickHandler && data.eligibleForClick) {
        ExecuteEvents::Execute<PointerClickHandler>(data.pointerPress.Get(),
                                                    [&](PointerClickHandler& h) { h.OnPointerClick(data); });
    } else if (data.pointerDrag && data.dragging) {
        // pointerDrag is still set here, so a drop handler can read what was dragged.
        ExecuteEvents::ExecuteHierarchy<DropHandler>(over, [&](DropHandler& h) { h.OnDrop(data); });
    }
    data.eligibleForClick = false;
    data.pointerPress.Reset();
    data.rawPointerPress.Reset();
    if (data.pointerDrag && data.dragging)
        ExecuteEvents::Execute<EndDragHandler>(data.pointerDrag.Get(), [&](EndDragHandler& h) { h.OnEndDrag(data); });
    data.pointerDrag.Reset();
    data.dragging = false;
    // A lifted finger hovers over nothing, so it exits the whole chain first; the erase comes last
    // because data refers into the map.
    if (pointerId >= 0) {
        HandleEnterExit(data, nullptr);
        pointers_.erase(pointerId);
    } else if (over != data.pointerEnter.Get()) {
        HandleEnterExit(data, over);
    }
}

// No move comes between press and release, so a tap begins no drag.
void EventSystem::Tap(Vector2 position, int pointerId) {
    PointerDown(position, pointerId);
    PointerUp(position, pointerId);
}

void EventSystem::Drag(Vector2 from, Vector2 to, int steps, int pointerId) {
    PointerDown(from, pointerId);
    // At least one step prevents a division by zero and makes sure a move reaches the end point.
    // From x 0 to 100 in 5 steps the moves go to 20, 40, 60, 80 and 100.
    steps = std::max(steps, 1);
    for (int i = 1; i <= steps; ++i) PointerMove(Vector2::Lerp(from, to, static_cast<float>(i) / steps), pointerId);
    PointerUp(to, pointerId);
}

void EventSystem::Scroll(Vector2 position, Vector2 delta) {
    PointerEventData& data = Data(-1);
    data.position = position;
    data.scrollDelta = delta;
    Cast(data);
    HandleEnterExit(data, data.pointerCurrentRaycast.gameObject.Get());
    ExecuteEvents::ExecuteHierarchy<ScrollHandler>(data.pointerCurrentRaycast.gameObject.Get(),
                                                   [&](ScrollHandler& h) { h.OnScroll(data); });
    // The record stays in use for the mouse, so the wheel delta must not linger into later events.
    data.scrollDelta = {};
}

void EventSystem::SendKey(Key key) {
    GameObject* selected = selected_.Get();
    if (!selected) return;
    bool used = false;
    // OnKey comes before the || so that each handler gets the key even after another has used it.
    ExecuteEvents::Execute<KeyboardHandler>(selected, [&](KeyboardHandler& h) { used = h.OnKey(key) || used; });
    if (used) return;
    AxisEventData axis;
    switch (key) {
        case Key::Left:
            axis.moveDir = MoveDirection::Left;
            break;
        case Key::Right:
            axis.moveDir = MoveDirection::Right;
            break;
        case Key::Up:
            axis.moveDir = MoveDirection::Up;
            break;
        case Key::Down:
            axis.moveDir = MoveDirection::Down;
            break;
        case Key::Return:
            ExecuteEvents::Execute<SubmitHandler>(selected, [](SubmitHandler& h) { h.OnSubmit(); });
            return;
        case Key::Escape:
            ExecuteEvents::Execute<CancelHandler>(selected, [](CancelHandler& h) { h.OnCancel(); });
            return;
        // Keys with no fallback, such as Backspace or Tab, end here when the selected object did
        // not use them.
        default:
            return;
    }
    ExecuteEvents::Execute<MoveHandler>(selected, [&](MoveHandler& h) { h.OnMove(axis); });
}

void EventSystem::SendText(const std::string& utf8) {
    // The result of OnText is dropped, since unused text has no fallback action.
    if (GameObject* selected = selected_.Get())
        ExecuteEvents::Execute<KeyboardHandler>(selected, [&](KeyboardHandler& h) { h.OnText(utf8); });
}

}  // namespace virel::ui
