#pragma once
// The UI components of one node, sorted by role, so that the per-frame passes (layout, drawing,
// raycasts) do not search and cast the object's components again. Rebuilt when the object's list
// of components changed.
#include <utility>
#include <vector>

namespace virel::engine {
class Component;
}

namespace virel::ui {

class Canvas;
class CanvasGroup;
class CanvasRenderer;
class Graphic;
class GraphicEffect;
class ILayoutController;
class ILayoutElement;
class ILayoutIgnorer;
class IRectSizeChangedHandler;
class RectMask;
class RectTransform;

struct NodeComponents {
    template <class T>
    using With = std::pair<T*, const engine::Component*>;  // the interface and its component

    Canvas* canvas = nullptr;
    CanvasRenderer* renderer = nullptr;
    std::vector<Graphic*> graphics;
    std::vector<CanvasGroup*> groups;
    std::vector<RectMask*> masks;
    std::vector<GraphicEffect*> effects;
    std::vector<With<ILayoutElement>> layoutElements;
    std::vector<With<ILayoutController>> controllers;  // self controllers first
    std::vector<With<ILayoutIgnorer>> ignorers;
    std::vector<With<ILayoutController>> groupsOfLayout;  // the layout groups among the controllers
    std::vector<With<IRectSizeChangedHandler>> sizeHandlers;

    // Up to date for the node of rect.
    static const NodeComponents& Of(const RectTransform& rect);
};

}  // namespace virel::ui
