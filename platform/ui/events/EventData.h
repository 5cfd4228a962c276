#pragma once
// Pointer and keyboard events and the handler interfaces components implement to receive them.
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/rect/Geometry.h"

namespace virel::ui {

class GraphicRaycaster;

struct RaycastResult {
    engine::Ref<engine::GameObject> gameObject;
    engine::Ref<GraphicRaycaster> module;
    float distance = 0;
    int depth = 0;
    int sortingLayer = 0;
    int sortingOrder = 0;
    int index = 0;  // position in the raycaster's own list
    Vector2 screenPosition;
    bool isValid() const { return gameObject && module; }
};

enum class InputButton { Left, Right, Middle };

struct PointerEventData {
    int pointerId = 0;  // touches count from 0; the mouse is -1
    InputButton button = InputButton::Left;
    Vector2 position, delta, pressPosition;
    Vector2 scrollDelta;  // wheel: y > 0 scrolls up
    RaycastResult pointerCurrentRaycast, pointerPressRaycast;
    engine::Ref<engine::GameObject> pointerEnter, pointerPress, rawPointerPress, pointerDrag;
    std::vector<engine::Ref<engine::GameObject>> hovered;
    bool eligibleForClick = false;
    bool dragging = false;
    bool useDragThreshold = true;
    int clickCount = 0;
    bool used = false;
    void Use() { used = true; }
};

enum class MoveDirection { Left, Up, Right, Down, None };

struct AxisEventData {
    MoveDirection moveDir = MoveDirection::None;
};

// Keys that the focused control or the navigation handle.
enum class Key { Backspace, Delete, Left, Right, Up, Down, Home, End, Return, Escape, Tab };

struct PointerEnterHandler { virtual ~PointerEnterHandler() = default; virtual void OnPointerEnter(PointerEventData&) = 0; };
struct PointerExitHandler { virtual ~PointerExitHandler() = default; virtual void OnPointerExit(PointerEventData&) = 0; };
struct PointerDownHandler { virtual ~PointerDownHandler() = default; virtual void OnPointerDown(PointerEventData&) = 0; };
struct PointerUpHandler { virtual ~PointerUpHandler() = default; virtual void OnPointerUp(PointerEventData&) = 0; };
struct PointerClickHandler { virtual ~PointerClickHandler() = default; virtual void OnPointerClick(PointerEventData&) = 0; };
struct InitializePotentialDragHandler {
    virtual ~InitializePotentialDragHandler() = default;
    virtual void OnInitializePotentialDrag(PointerEventData&) = 0;
};
struct BeginDragHandler { virtual ~BeginDragHandler() = default; virtual void OnBeginDrag(PointerEventData&) = 0; };
struct DragHandler { virtual ~DragHandler() = default; virtual void OnDrag(PointerEventData&) = 0; };
struct EndDragHandler { virtual ~EndDragHandler() = default; virtual void OnEndDrag(PointerEventData&) = 0; };
struct DropHandler { virtual ~DropHandler() = default; virtual void OnDrop(PointerEventData&) = 0; };
struct ScrollHandler { virtual ~ScrollHandler() = default; virtual void OnScroll(PointerEventData&) = 0; };
struct SelectHandler { virtual ~SelectHandler() = default; virtual void OnSelect() = 0; };
struct DeselectHandler { virtual ~DeselectHandler() = default; virtual void OnDeselect() = 0; };
struct MoveHandler { virtual ~MoveHandler() = default; virtual void OnMove(AxisEventData&) = 0; };
struct SubmitHandler { virtual ~SubmitHandler() = default; virtual void OnSubmit() = 0; };
struct CancelHandler { virtual ~CancelHandler() = default; virtual void OnCancel() = 0; };
// The selected object's chance at keys and typed text; true when it used them.
struct KeyboardHandler {
    virtual ~KeyboardHandler() = default;
    virtual bool OnKey(Key key) = 0;
    virtual bool OnText(const std::string& utf8) = 0;
};

namespace ExecuteEvents {
// The enabled components of object that implement Handler.
template <class Handler>
std::vector<Handler*> HandlersOn(engine::GameObject* object) {
    std::vector<Handler*> out;
    if (!object || !object->activeInHierarchy()) return out;
    for (auto& c : object->components())
        if (auto* h = dynamic_cast<Handler*>(c.get()); h && c->isActiveAndEnabled()) out.push_back(h);
    return out;
}

// Calls f on every handler of object; true when there was one.
template <class Handler, class F>
bool Execute(engine::GameObject* object, F&& f) {
    auto handlers = HandlersOn<Handler>(object);
    for (Handler* h : handlers) f(*h);
    return !handlers.empty();
}

// The object itself or its nearest ancestor with a handler, or null.
template <class Handler>
engine::GameObject* GetEventHandler(engine::GameObject* object) {
    for (engine::GameObject* go = object; go; go = go->transform().parent() ? &go->transform().parent()->gameObject() : nullptr)
        if (!HandlersOn<Handler>(go).empty()) return go;
    return nullptr;
}

// Executes on the nearest object up the parent chain that handles it; returns that object.
template <class Handler, class F>
engine::GameObject* ExecuteHierarchy(engine::GameObject* object, F&& f) {
    engine::GameObject* target = GetEventHandler<Handler>(object);
    if (target) Execute<Handler>(target, f);
    return target;
}
}  // namespace ExecuteEvents

}  // namespace virel::ui
