#include "platform/ui/layout/Layout.h"

#include <climits>
#include <unordered_map>
#include <vector>

#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/StaticReset.h"
#include "platform/ui/layout/LayoutState.h"

namespace virel::ui {

using engine::Component;
using engine::GameObject;
using engine::Transform;

namespace {

bool Enabled(const Component* c) { return c->isActiveAndEnabled(); }

template <class Property>
float LayoutProperty(const RectTransform& rect, Property property, float fallback) {
    float value = fallback;
    int maxPriority = INT_MIN;
    for (const auto& [element, component] : NodeComponents::Of(rect).layoutElements) {
        if (!Enabled(component)) continue;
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

bool HasLayoutGroup(const RectTransform& rect) {
    for (const auto& [group, component] : NodeComponents::Of(rect).groupsOfLayout)
        if (Enabled(component)) return true;
    return false;
}

bool HasController(const RectTransform& rect) {
    for (const auto& [controller, component] : NodeComponents::Of(rect).controllers)
        if (Enabled(component)) return true;
    return false;
}

template <class F>
void ForActiveChildren(RectTransform& rect, F&& f) {
    Transform& t = rect.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeInHierarchy()) continue;
        if (RectTransform* rt = RectTransform::Of(child)) f(*rt);
    }
}

void CalculateInputs(RectTransform& rect, int axis) {
    const NodeComponents& node = NodeComponents::Of(rect);
    bool any = false;
    for (const auto& [e, c] : node.layoutElements) any = any || Enabled(c);
    if (!any && !HasLayoutGroup(rect)) return;
    ForActiveChildren(rect, [axis](RectTransform& child) { CalculateInputs(child, axis); });
    auto calculate = [axis](const NodeComponents::With<ILayoutElement>& with) {
        if (Enabled(with.second))
            axis == 0 ? with.first->CalculateLayoutInputHorizontal() : with.first->CalculateLayoutInputVertical();
    };
    // The node's list can change while its elements run: with more than one, iterate a copy (a
    // single element is called before anything can change). This runs for every node every frame.
    const auto& elements = NodeComponents::Of(rect).layoutElements;
    if (elements.size() == 1) {
        calculate(elements.front());
        return;
    }
    const auto copy = elements;
    for (const auto& with : copy) calculate(with);
}

void Control(RectTransform& rect, int axis) {
    const auto& controllers = NodeComponents::Of(rect).controllers;  // self controllers first
    if (controllers.empty()) return;
    auto control = [axis](const NodeComponents::With<ILayoutController>& with) {
        if (!Enabled(with.second)) return false;
        axis == 0 ? with.first->SetLayoutHorizontal() : with.first->SetLayoutVertical();
        return true;
    };
    // As in CalculateInputs: a copy only when a controller could change the list under the others.
    bool any = false;
    if (controllers.size() == 1) {
        any = control(controllers.front());
    } else {
        const auto copy = controllers;
        for (const auto& with : copy) any = control(with) || any;
    }
    if (!any) return;
    ForActiveChildren(rect, [axis](RectTransform& child) { Control(child, axis); });
}

void FindRoots(RectTransform& rect, bool parentHasGroup, std::vector<RectTransform*>& roots) {
    if (!parentHasGroup && HasController(rect)) roots.push_back(&rect);
    const bool group = HasLayoutGroup(rect);
    ForActiveChildren(rect, [&](RectTransform& child) { FindRoots(child, group, roots); });
}

// The layout roots below a canvas, found again only when the hierarchy changed: which nodes are
// roots depends on nothing but the tree and which of its components are enabled.
struct FoundRoots {
    engine::Ref<RectTransform> under;
    uint64_t revision = 0;
    std::vector<RectTransform*> roots;
};
std::unordered_map<const RectTransform*, FoundRoots> g_found;

const std::vector<RectTransform*>& RootsAtOrBelow(RectTransform& rect) {
    const uint64_t revision = engine::HierarchyRevision();
    FoundRoots& found = g_found[&rect];
    if (found.under == &rect && found.revision == revision) return found.roots;
    found.under = &rect;
    found.revision = revision;
    found.roots.clear();
    FindRoots(rect, false, found.roots);
    return found.roots;
}

// Roots whose last rebuild changed nothing, with the state it left them in.
struct SettledRoot {
    engine::Ref<RectTransform> root;  // a root destroyed and another made at its address is not it
    LayoutState state;
};
std::unordered_map<const RectTransform*, SettledRoot> g_settled;
size_t g_entriesAtLastSweep = 0;
LayoutState g_before, g_after;
bool g_rebuilding = false;

[[maybe_unused]] const bool kSettledReset = engine::StaticReset::Register([] {
    g_found.clear();
    g_settled.clear();
    g_entriesAtLastSweep = 0;
});

void ForgetDestroyedRoots() {
    if (g_settled.size() + g_found.size() < 2 * g_entriesAtLastSweep + 64) return;
    std::erase_if(g_settled, [](const auto& entry) { return !entry.second.root; });
    std::erase_if(g_found, [](const auto& entry) { return !entry.second.under; });
    g_entriesAtLastSweep = g_settled.size() + g_found.size();
}

// Rebuilds a root unless it is as its last rebuild left it and that rebuild changed nothing: the
// same state rebuilds to the same placement.
void RebuildUnlessSettled(RectTransform& root) {
    const auto settled = g_settled.find(&root);
    if (settled != g_settled.end() && settled->second.root == &root && settled->second.state.Matches(root)) return;
    g_before.Gather(root);
    LayoutRebuilder::ForceRebuildLayoutImmediate(root);
    if (g_before.comparable()) g_after.Gather(root);
    if (!g_before.comparable() || !(g_after == g_before)) {
        if (settled != g_settled.end()) g_settled.erase(settled);
        return;
    }
    SettledRoot& entry = g_settled[&root];
    entry.root = &root;
    std::swap(entry.state, g_after);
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
    const RectTransform* rect = RectTransform::Of(object);
    if (!rect) return false;
    bool any = false;
    for (const auto& [ignorer, component] : NodeComponents::Of(*rect).ignorers) {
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
    // A copy: a rebuild may change the hierarchy and so the cached list.
    const std::vector<RectTransform*> roots = RootsAtOrBelow(root);
    // A rebuild that updates the canvases (a controller asking for them) rebuilds in full.
    if (g_rebuilding) {
        for (RectTransform* r : roots) ForceRebuildLayoutImmediate(*r);
        return;
    }
    struct Rebuilding {
        Rebuilding() { g_rebuilding = true; }
        ~Rebuilding() { g_rebuilding = false; }
    } rebuilding;
    for (RectTransform* r : roots) RebuildUnlessSettled(*r);
    ForgetDestroyedRoots();
}

}  // namespace virel::ui
