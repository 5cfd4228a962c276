/*
 * Flattens a UI subtree into a list and keeps one list per root until the hierarchy revision
 * changes. It also holds one spare rectangle buffer, handed out and taken back around each
 * placement.
 */
#include "platform/ui/rect/PlacementOrder.h"

#include <unordered_map>
#include <utility>

#include "platform/engine/HierarchyRevision.h"
#include "platform/engine/StaticReset.h"

namespace virel::ui {

namespace {

// The index is the node's own place, passed on to its children: a root with children A and B,
// where A has child C, gives root -1, A 0, C 1, B 0. A child without a RectTransform is skipped
// with all below it.
void Collect(RectTransform& node, int parent, std::vector<PlacedNode>& order) {
    const int index = static_cast<int>(order.size());
    order.push_back({&node, parent});
    engine::Transform& t = node.transform();
    for (int i = 0; i < t.childCount(); ++i) {
        // Hidden subtrees wait: each node takes its place again as it is shown (OnEnable).
        const engine::GameObject& object = t.GetChild(i)->gameObject();
        if (!object.activeInHierarchy()) continue;
        if (RectTransform* child = RectTransform::Of(object)) Collect(*child, index, order);
    }
}

struct KeptOrder {
    engine::Ref<RectTransform> root;  // a root destroyed and another made at its address is not it
    uint64_t revision = 0;
    std::vector<PlacedNode> order;
};
std::unordered_map<const RectTransform*, KeptOrder> g_orders;
std::vector<Rect> g_rects;

[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    g_orders.clear();
    g_rects = {};
});

}  // namespace

const std::vector<PlacedNode>& PlacementOrderOf(RectTransform& root) {
    const uint64_t revision = engine::HierarchyRevision();
    KeptOrder& kept = g_orders[&root];
    if (kept.root == &root && kept.revision == revision) return kept.order;
    // Spares the entry being filled, whose root is still null when it is new; erasing others
    // leaves the reference to it valid.
    std::erase_if(g_orders, [&](const auto& entry) { return entry.first != &root && !entry.second.root; });
    kept.root = &root;
    kept.revision = revision;
    kept.order.clear();
    Collect(root, -1, kept.order);
    return kept.order;
}

std::vector<Rect> TakePlacementRects() { return std::exchange(g_rects, {}); }

void ReturnPlacementRects(std::vector<Rect> rects) {
    // Of two returned buffers the roomier one stays.
    if (rects.capacity() > g_rects.capacity()) g_rects = std::move(rects);
}

}  // namespace virel::ui
