#pragma once
// The event system: casts pointer input against the raycasters (one per canvas that carries a
// GraphicRaycaster) and dispatches pointer, selection and keyboard events to the nearest handler
// up the parent chain. Input is injected through the pointer and key calls below and handled at
// once, as the input module would handle it when it arrives.
//
// Pointer rules: a press goes to the nearest pointer-down handler above the hit (else the nearest
// click handler); the nearest drag handler becomes the drag target. Moving past the drag threshold
// begins a drag; a press target that is not the drag target then gets pointer-up and no click.
// Release sends pointer-up to the press target and a click when the release lands on the press
// target's click handler; a drag ends with drop on the object under the pointer and end-drag.
// Touches (pointer id >= 0) enter on press and exit on release; the mouse (-1) hovers.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/ui/events/EventData.h"
#include "platform/ui/rect/Canvas.h"

namespace virel::ui {

class GraphicRaycaster final : public engine::Component {
    VIREL_COMPONENT("UI.GraphicRaycaster")
    VIREL_CLONEABLE(GraphicRaycaster)
public:
    // Hits among the canvas's own graphics, topmost (highest depth) first.
    void Raycast(Vector2 screenPoint, std::vector<RaycastResult>& results);
    Canvas* canvas() const { return gameObject().GetComponent<Canvas>(); }
    int sortOrderPriority() const;
    int renderOrderPriority() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
};

class EventSystem final : public engine::Component {
    VIREL_COMPONENT("UI.EventSystem")
    VIREL_CLONEABLE(EventSystem)
public:
    // The most recently enabled event system, or null.
    static EventSystem* current();

    int pixelDragThreshold = 10;

    // All hits at a screen point (pixels from the bottom-left), in dispatch order.
    std::vector<RaycastResult> RaycastAll(Vector2 screenPoint) const;

    engine::GameObject* currentSelectedGameObject() const { return selected_.Get(); }
    void SetSelectedGameObject(engine::GameObject* object);

    void PointerDown(Vector2 position, int pointerId = 0, InputButton button = InputButton::Left);
    void PointerMove(Vector2 position, int pointerId = 0);
    void PointerUp(Vector2 position, int pointerId = 0);
    // A press and a release at one point.
    void Tap(Vector2 position, int pointerId = 0);
    // Press, moves in steps to the end point, release.
    void Drag(Vector2 from, Vector2 to, int steps = 5, int pointerId = 0);
    void Scroll(Vector2 position, Vector2 delta);

    // Keys and text go to the selected object first; unused arrows navigate, Return submits,
    // Escape cancels.
    void SendKey(Key key);
    void SendText(const std::string& utf8);

    // The state of a pointer that is down or hovering; null when unknown.
    const PointerEventData* Pointer(int pointerId) const;

protected:
    void OnCloned(const engine::CloneMap& map) override;
    void OnEnable() override;
    void OnDisable() override;

private:
    PointerEventData& Data(int pointerId);
    void Cast(PointerEventData& data);
    void HandleEnterExit(PointerEventData& data, engine::GameObject* newEnter);
    void ProcessMove(PointerEventData& data);
    std::map<int, PointerEventData> pointers_;
    std::set<int> pressed_;
    std::map<int, double> lastPressTime_;
    std::map<int, engine::Ref<engine::GameObject>> lastPressed_;
    engine::Ref<engine::GameObject> selected_;
};

}  // namespace virel::ui
