#include "platform/ui/rect/Canvas.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/engine/Application.h"
#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/ui/events/EventSystem.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/NodeComponents.h"
#include "platform/ui/rect/PlacementOrder.h"
#include "platform/ui/render/Renderer.h"

namespace virel::ui {

using engine::GameObject;
using engine::Transform;

namespace {

uint64_t g_nextCanvasOrder = 1;
std::vector<Canvas*> g_canvases;
uint64_t g_canvasesChanged = 0;  // counts changes to g_canvases

// The enabled canvases with no enabled canvas above them, in the order they were enabled: asked
// for by every canvas update and pointer event, and found again only when the hierarchy or the
// list of enabled canvases changed (a canvas enables after the hierarchy counted the change).
struct FoundRootCanvases {
    uint64_t revision = 0, canvasesChanged = 0;  // before any object: no canvas, no root
    std::vector<Canvas*> roots;
};
FoundRootCanvases g_rootCanvases;

[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    g_nextCanvasOrder = 1;
    g_canvases.clear();
    g_rootCanvases = {};
});

// The enabled canvas on an object, or null; a UI node's comes from its cached components, as this
// runs for every ancestor of every canvas in every canvas update.
Canvas* EnabledCanvasOn(const GameObject& object) {
    const RectTransform* rect = RectTransform::Of(object);
    Canvas* canvas = rect ? NodeComponents::Of(*rect).canvas : object.GetComponent<Canvas>();
    return canvas && canvas->isActiveAndEnabled() ? canvas : nullptr;
}

// The object's first scaler; compares type names rather than casting, as every canvas update asks
// (the class is final).
const CanvasScaler* ScalerOn(const GameObject& object) {
    for (const auto& c : object.components())
        if (c->TypeName() == CanvasScaler::StaticTypeName) return static_cast<const CanvasScaler*>(c.get());
    return nullptr;
}

}  // namespace

void Canvas::Awake() {
    order_ = g_nextCanvasOrder++;
    if (!rectTransform()) gameObject().AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    g_canvases.push_back(this);
    ++g_canvasesChanged;
    // The engine's render phase runs the canvas update from here on.
    InstallScreenRenderer();
}

void Canvas::OnDisable() {
    std::erase(g_canvases, this);
    ++g_canvasesChanged;
}

const std::vector<Canvas*>& Canvas::EnabledCanvases() { return g_canvases; }

bool Canvas::isRootCanvas() const {
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (EnabledCanvasOn(p->gameObject())) return false;
    return true;
}

Canvas* Canvas::rootCanvas() {
    Canvas* root = this;
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (Canvas* c = EnabledCanvasOn(p->gameObject())) root = c;
    return root;
}

Canvas* Canvas::sortingCanvas() {
    if (overrideSorting) return this;
    for (Transform* p = transform().parent(); p; p = p->parent())
        if (Canvas* c = EnabledCanvasOn(p->gameObject()))
            if (c->overrideSorting || c->isRootCanvas()) return c;
    return this;
}

float Canvas::scaleFactor() {
    Canvas* root = rootCanvas();
    return root->scaleFactor_;
}

std::vector<Canvas*> Canvas::ActiveCanvasesBySortingOrder() {
    std::vector<Canvas*> canvases(g_canvases.begin(), g_canvases.end());
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a, const Canvas* b) { return a->sortingOrder < b->sortingOrder; });
    return canvases;
}

Canvas* Canvas::CreateOverlay(std::string name, int sortingOrder, Vector2 referenceResolution, float matchWidthOrHeight,
                             bool persistent) {
    RectTransform* rect = RectTransform::Create(std::move(name));
    engine::GameObject& object = rect->gameObject();
    if (persistent) engine::DontDestroyOnLoad(&object);
    auto* canvas = object.AddComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->sortingOrder = sortingOrder;
    auto* scaler = object.AddComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = referenceResolution;
    scaler->screenMatchMode = CanvasScaler::ScreenMatchMode::MatchWidthOrHeight;
    scaler->matchWidthOrHeight = matchWidthOrHeight;
    object.AddComponent<GraphicRaycaster>();
    return canvas;
}

std::vector<Canvas*> Canvas::RootCanvases() {
    FoundRootCanvases& found = g_rootCanvases;
    const uint64_t revision = engine::HierarchyRevision();
    if (found.revision != revision || found.canvasesChanged != g_canvasesChanged) {
        found.roots.clear();
        for (Canvas* c : g_canvases)
            if (c->isRootCanvas()) found.roots.push_back(c);
        found.revision = revision;
        found.canvasesChanged = g_canvasesChanged;
    }
    // Sorted on every call: sorting orders are plain fields.
    std::vector<Canvas*> roots = found.roots;
    std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
        if (a->sortingOrder != b->sortingOrder) return a->sortingOrder < b->sortingOrder;
        return a->renderOrder() < b->renderOrder();
    });
    return roots;
}

void Canvas::ForceUpdateCanvases() {
    const Vector2 screen(static_cast<float>(engine::Screen::Width()), static_cast<float>(engine::Screen::Height()));
    for (Canvas* canvas : RootCanvases()) {
        if (const CanvasScaler* scaler = ScalerOn(canvas->gameObject()); scaler && scaler->isActiveAndEnabled())
            canvas->SetScaleFactor(scaler->ComputeScaleFactor(screen));
        RectTransform* rt = canvas->rectTransform();
        const float s = canvas->scaleFactor_;
        rt->anchorMin = rt->anchorMax = {0, 0};
        rt->pivot = {0.5f, 0.5f};
        rt->sizeDelta = screen / s;
        rt->anchoredPosition = screen / 2;
        canvas->transform().localScale = {s, s, 1};
        canvas->transform().localRotation = engine::Quaternion::identity;
        LayoutRebuilder::RebuildAll(*rt);
        rt->ForceUpdateRectTransforms();
        NotifySizeChanges(*rt);
    }
    Graphic::AdvanceFades();
}

void Canvas::NotifySizeChanges(RectTransform& root) {
    // Collected first: handlers may change the hierarchy they are told about.
    std::vector<engine::Ref<RectTransform>> changed;
    const RectTransform* parent = root.parentRect();
    ForEachPlaced(root, parent ? parent->rect() : Rect{}, [&](RectTransform& node, const Rect&, const Rect& own) {
        const Vector2 size = own.size();
        if (size.x == node.notifiedSize_.x && size.y == node.notifiedSize_.y) return;
        node.notifiedSize_ = size;
        if (!NodeComponents::Of(node).sizeHandlers.empty()) changed.emplace_back(&node);
    });
    for (const auto& node : changed) {
        if (!node) continue;
        const auto handlers = NodeComponents::Of(*node).sizeHandlers;
        for (const auto& [handler, component] : handlers)
            if (component->isActiveAndEnabled()) handler->OnRectTransformDimensionsChange();
    }
}

float CanvasScaler::ComputeScaleFactor(Vector2 screen) const {
    if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor;
    const float rx = referenceResolution.x > 0 ? screen.x / referenceResolution.x : 1;
    const float ry = referenceResolution.y > 0 ? screen.y / referenceResolution.y : 1;
    switch (screenMatchMode) {
        case ScreenMatchMode::Expand:
            return std::min(rx, ry);
        case ScreenMatchMode::Shrink:
            return std::max(rx, ry);
        case ScreenMatchMode::MatchWidthOrHeight:
            break;
    }
    return MatchedScaleFactor(screen, referenceResolution, matchWidthOrHeight);
}

float MatchedScaleFactor(Vector2 screen, Vector2 referenceResolution, float match) {
    const float rx = referenceResolution.x > 0 ? screen.x / referenceResolution.x : 1;
    const float ry = referenceResolution.y > 0 ? screen.y / referenceResolution.y : 1;
    const float t = engine::Mathf::Clamp01(match);
    const double logAverage = std::log2(rx) * (1 - t) + std::log2(ry) * t;
    return static_cast<float>(std::exp2(logAverage));
}

namespace {

// The enabled groups on an object and its ancestors, nearest first; lastOnNode ends each node's.
struct GroupLink {
    CanvasGroup* group;
    bool lastOnNode;
};

// Chains of the objects asked about since the hierarchy last changed: which groups are enabled
// above a node changes only with the hierarchy, and this runs for every selectable in every frame.
struct GroupChains {
    uint64_t revision = 0;
    std::vector<GroupLink> links;
    std::unordered_map<const GameObject*, std::pair<size_t, size_t>> ranges;  // first link, count
};
GroupChains g_chains;

[[maybe_unused]] const bool kChainsReset = engine::StaticReset::Register([] { g_chains = {}; });

std::pair<size_t, size_t> ChainOf(const GameObject& object) {
    if (g_chains.revision != engine::HierarchyRevision()) {
        g_chains.revision = engine::HierarchyRevision();
        g_chains.links.clear();
        g_chains.ranges.clear();
    }
    if (const auto it = g_chains.ranges.find(&object); it != g_chains.ranges.end()) return it->second;
    const size_t first = g_chains.links.size();
    for (const Transform* t = &object.transform(); t; t = t->parent()) {
        const size_t nodeStart = g_chains.links.size();
        auto addEnabled = [&](const std::vector<CanvasGroup*>& groups) {
            for (CanvasGroup* g : groups)
                if (g->isActiveAndEnabled()) g_chains.links.push_back({g, false});
        };
        if (const RectTransform* rect = RectTransform::Of(t->gameObject()))
            addEnabled(NodeComponents::Of(*rect).groups);
        else
            addEnabled(t->gameObject().GetComponents<CanvasGroup>());
        if (g_chains.links.size() > nodeStart) g_chains.links.back().lastOnNode = true;
    }
    const std::pair<size_t, size_t> range{first, g_chains.links.size() - first};
    g_chains.ranges.emplace(&object, range);
    return range;
}

// Visits the enabled groups on object and its ancestors up to and including the node of the first
// that ignores its parents.
template <class F>
void VisitGroups(const GameObject& object, F&& visit) {
    const auto [first, count] = ChainOf(object);
    bool stop = false;
    for (size_t i = first; i < first + count; ++i) {
        const GroupLink& link = g_chains.links[i];
        visit(*link.group);
        if (link.group->ignoreParentGroups) stop = true;
        if (stop && link.lastOnNode) return;
    }
}

}  // namespace

float CanvasGroup::AlphaFor(const GameObject& object) {
    float alpha = 1;
    VisitGroups(object, [&](CanvasGroup& g) { alpha *= g.alpha; });
    return alpha;
}

bool CanvasGroup::InteractableFor(const GameObject& object) {
    bool on = true;
    VisitGroups(object, [&](CanvasGroup& g) { on = on && g.interactable; });
    return on;
}

bool CanvasGroup::BlocksRaycastsFor(const GameObject& object) {
    bool on = true;
    VisitGroups(object, [&](CanvasGroup& g) { on = on && g.blocksRaycasts; });
    return on;
}

}  // namespace virel::ui
