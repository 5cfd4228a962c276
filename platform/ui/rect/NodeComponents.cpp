/*
 * Sorts the components on a node's object by role and keeps the result on its RectTransform,
 * stamped with the object's components revision. While the stamp matches, the kept set is
 * returned; otherwise a new one replaces it, so a returned reference ends with the next rebuild
 * for that node.
 */
#include "platform/ui/rect/NodeComponents.h"

#include "platform/ui/graphics/Image.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/Canvas.h"

namespace virel::ui {

const NodeComponents& NodeComponents::Of(const RectTransform& rect) {
    const engine::GameObject& object = rect.gameObject();
    if (rect.nodeComponents_ && rect.nodeRevision_ == object.componentsRevision()) return *rect.nodeComponents_;

    const auto& components = object.components();
    rect.nodeRevision_ = object.componentsRevision();
    auto node = std::make_unique<NodeComponents>();
    std::vector<With<ILayoutController>> others;
    for (const auto& owned : components) {
        engine::Component* c = owned.get();
        // The casts are not exclusive, as one component may fill several roles. A later canvas or
        // renderer replaces an earlier one. Disabled components are listed too, so callers test
        // that themselves.
        if (auto* x = dynamic_cast<Canvas*>(c)) node->canvas = x;
        if (auto* x = dynamic_cast<CanvasRenderer*>(c)) node->renderer = x;
        if (auto* x = dynamic_cast<Graphic*>(c)) node->graphics.push_back(x);
        if (auto* x = dynamic_cast<CanvasGroup*>(c)) node->groups.push_back(x);
        if (auto* x = dynamic_cast<RectMask*>(c)) node->masks.push_back(x);
        if (auto* x = dynamic_cast<GraphicEffect*>(c)) node->effects.push_back(x);
        if (auto* x = dynamic_cast<ILayoutElement*>(c)) node->layoutElements.emplace_back(x, c);
        if (auto* x = dynamic_cast<ILayoutIgnorer*>(c)) node->ignorers.emplace_back(x, c);
        if (auto* x = dynamic_cast<IRectSizeChangedHandler*>(c)) node->sizeHandlers.emplace_back(x, c);
        if (auto* x = dynamic_cast<ILayoutController*>(c)) {
            if (dynamic_cast<ILayoutSelfController*>(c))
                node->controllers.emplace_back(x, c);
            else
                others.emplace_back(x, c);
            if (dynamic_cast<ILayoutGroup*>(c)) node->groupsOfLayout.emplace_back(x, c);
        }
    }
    // Others are held back until here: a parent controller followed by a self controller still
    // ends up second.
    node->controllers.insert(node->controllers.end(), others.begin(), others.end());
    rect.nodeComponents_ = std::move(node);
    return *rect.nodeComponents_;
}

}  // namespace virel::ui
