#pragma once
// Everything the rebuild of a layout root reads and writes, gathered into one comparable record:
// the rectangles and children of the nodes the rebuild reaches and the settings of their layout
// components (text and sprites included). The rebuild depends on nothing else, so a root whose
// record is the same as when its last rebuild changed nothing would not change now either.
//
// Only the layout components of this library are known; a root that reaches any other kind is
// never taken as settled.
//
// The record keeps apart what the walk reached (the shape: nodes, children, components, whether
// each is active) and the values it read there. While the hierarchy revision is the one the record
// was gathered at, the walk would reach the same nodes and components in the same order: Matches
// then reads only the values, item by item from a compact list, against the values kept in one
// run, instead of walking the tree again. A settled canvas is checked every frame after the caches
// went cold, so what the check touches is kept small.
#include <cstdint>
#include <vector>

#include "platform/ui/rect/RectTransform.h"

namespace virel::ui {

class LayoutState {
public:
    // Gathers the record of the root's subtree, replacing the one held.
    void Gather(RectTransform& root);
    // Whether gathering the root now would give the record held (a comparable one): the same walk,
    // comparing as it goes rather than writing, and stopping at the first difference.
    bool Matches(RectTransform& root);
    // False when a layout component of an unknown kind took part.
    bool comparable() const { return comparable_; }
    bool operator==(const LayoutState& other) const { return shape_ == other.shape_ && values_ == other.values_; }

private:
    // What the walk met: the root's parent, a node, the canvas above an image, or a layout
    // component of a known kind.
    enum class Item : uint8_t {
        RootParent, Node, CanvasAbove, LayoutElement, LineGroup, GridGroup, ContentFitter, AspectFitter, Label,
        Image, ScrollView, Unknown
    };
    // An item whose values follow those of the item before it in the record.
    struct ValueMark {
        const void* of;  // the node, the canvas (may be null) or the component; unused for the root's parent
        Item item;
    };
    static Item ItemOf(const engine::Component& component);
    // Reads the values of one item into a writer or a comparer of words.
    template <class Values>
    static void ItemValues(const ValueMark& mark, const RectTransform& root, Values& values);
    bool ValuesMatch(const RectTransform& root) const;
    // The walk over the tree, writing the record or comparing with it (Shape and Values are each a
    // writer or a comparer of words).
    template <class Shape, class Values>
    struct Walk;

    std::vector<uint32_t> shape_;
    std::vector<uint32_t> values_;
    std::vector<ValueMark> marks_;
    uint64_t revision_ = 0;  // the hierarchy revision the walk in the record was taken at
    bool comparable_ = true;
};

}  // namespace virel::ui
