#include "platform/ui/layout/Layout.h"

#include <climits>
#include <vector>

namespace virel::ui {

using engine::Component;
using engine::GameObject;
using engine::Transform;

namespace {

bool Enabled(const Component* c) { return c->isActiveAndEnabled(); }

template <class I>
void CollectEnabled(const GameObject& object, std::vector<I*>& out) {
    out.clear();
    for (auto& c : object.components())
        if (auto* i = dynamic_cast<I*>(c.get()); i && Enabled(c.get())) out.push_back(i);
}

template <class Property>
float LayoutProperty(const RectTransform& rect, Property property, float fallback) {
    float value = fallback;
    int maxPriority = INT_MIN;
    for (auto& c : rect.gameObject().components()) {
        auto* element = dynamic_cast<ILayoutElement*>(c.get());
        if (!element || !Enabled(c.get())) continue;
        const int priority = element->layoutPriority();
        if (priority < maxPriority) continue;
        const float v = property(*element);
        if (v < 0) continue;
        if (priority > maxPriority) {
            value = v;
            maxPriority = priority;
        } else if (v > value) {
            value = v;
        }
    }
    return value;
}

bool HasLayoutGroup(const GameObject& object) {
    for (auto& c : object.components())
        if (dynamic_cast<ILayoutGroup*>(c.get()) && Enabled(c.get())) return true;
    return false;
}

void CalculateInputs(RectTransform& rect, int axis) {
    std::vector<ILayoutElement*> elements;
    CollectEnabled(rect.gameObject(), elements);
    if (elements.empty() && !HasLayoutGroup(rect.gameObject())) return;
    Transform& t = rect.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (RectTransform* rt = RectTransform::Of(child)) CalculateInputs(*rt, axis);
    }
    for (ILayoutElement* e : elements) axis == 0 ? e->CalculateLayoutInputHorizontal() : e->CalculateLayoutInputVertical();
}

void Control(RectTransform& rect, int axis) {
    std::vector<ILayoutController*> controllers;
    CollectEnabled(rect.gameObject(), controllers);
    if (controllers.empty()) return;
    auto run = [axis](ILayoutController* c) { axis == 0 ? c->SetLayoutHorizontal() : c->SetLayoutVertical(); };
    for (ILayoutController* c : controllers)
        if (dynamic_cast<ILayoutSelfController*>(c)) run(c);
    for (ILayoutController* c : controllers)
        if (!dynamic_cast<ILayoutSelfController*>(c)) run(c);
    Transform& t = rect.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (RectTransform* rt = RectTransform::Of(child)) Control(*rt, axis);
    }
}

bool HasController(const GameObject& object) {
    for (auto& c : object.components())
        if (dynamic_cast<ILayoutController*>(c.get()) && Enabled(c.get())) return true;
    return false;
}

void FindRoots(RectTransform& rect, bool parentHasGroup, std::vector<RectTransform*>& roots) {
    GameObject& object = rect.gameObject();
    if (!parentHasGroup && HasController(object)) roots.push_back(&rect);
    const bool group = HasLayoutGroup(object);
    Transform& t = rect.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (RectTransform* rt = RectTransform::Of(child)) FindRoots(*rt, group, roots);
    }
}

}  // namespace

namespace LayoutUtility {

float GetMinSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](ILayoutElement& e) { return e.minWidth(); }, 0)
                     : LayoutProperty(rect, [](ILayoutElement& e) { return e.minHeight(); }, 0);
}

float GetPreferredSize(const RectTransform& rect, int axis) {
    const float min = GetMinSize(rect, axis);
    const float preferred = axis == 0 ? LayoutProperty(rect, [](ILayoutElement& e) { return e.preferredWidth(); }, 0)
                                      : LayoutProperty(rect, [](ILayoutElement& e) { return e.preferredHeight(); }, 0);
    return std::max(min, preferred);
}

float GetFlexibleSize(const RectTransform& rect, int axis) {
    return axis == 0 ? LayoutProperty(rect, [](ILayoutElement& e) { return e.flexibleWidth(); }, 0)
                     : LayoutProperty(rect, [](ILayoutElement& e) { return e.flexibleHeight(); }, 0);
}

bool IgnoresLayout(const GameObject& object) {
    bool any = false;
    for (auto& c : object.components()) {
        auto* ignorer = dynamic_cast<ILayoutIgnorer*>(c.get());
        if (!ignorer) continue;
        if (!ignorer->ignoreLayout()) return false;
        any = true;
    }
    return any;
}

}  // namespace LayoutUtility

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform& rect) {
    CalculateInputs(rect, 0);
    Control(rect, 0);
    CalculateInputs(rect, 1);
    Control(rect, 1);
}

void LayoutRebuilder::RebuildAll(RectTransform& root) {
    std::vector<RectTransform*> roots;
    FindRoots(root, false, roots);
    for (RectTransform* r : roots) ForceRebuildLayoutImmediate(*r);
}

}  // namespace virel::ui
