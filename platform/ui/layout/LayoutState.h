#pragma once
// Everything the rebuild of a layout root reads and writes, gathered into one comparable record:
// the rectangles and children of the nodes the rebuild reaches and the settings of their layout
// components (text and sprites included). The rebuild depends on nothing else, so a root whose
// record is the same as when its last rebuild changed nothing would not change now either.
//
// Only the layout components of this library are known; a root that reaches any other kind is
// never taken as settled.
//
// While the hierarchy revision is the one the record was gathered at, the walk would reach the same
// nodes and components in the same order: Matches then compares only their values, each at the
// place it holds in the record, instead of walking the tree again.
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
    bool operator==(const LayoutState& other) const { return words_ == other.words_; }

private:
    // What the walk met: the root's parent, a node, or a layout component of a known kind.
    enum class Item {
        RootParent, Node, LayoutElement, LineGroup, GridGroup, ContentFitter, AspectFitter, Label, Image, ScrollView,
        Unknown
    };
    // Where the values of one item of the walk start in the record, its kind found once.
    struct ValueMark {
        Item item;
        const void* of;        // the node or the component (unused for the root's parent)
        const Canvas* canvas;  // the canvas above a component
        size_t offset;
    };
    static Item ItemOf(const engine::Component& component);
    void Node(RectTransform& node, const Canvas* canvas);
    void Component(const engine::Component& component, const Canvas* canvas);
    void Walk(RectTransform& root);
    void Mark(Item item, const void* of, const Canvas* canvas) {
        if (!matching_) marks_.push_back({item, of, canvas, words_.size()});
    }
    void RootParentValues(const RectTransform& root);
    void NodeValues(const RectTransform& node);
    void ComponentValues(Item item, const engine::Component& component, const Canvas* canvas);
    bool ValuesMatch(const RectTransform& root);
    void Add(uint32_t word) {
        if (!matching_)
            words_.push_back(word);
        else if (next_ < words_.size() && words_[next_] == word)
            ++next_;
        else
            differs_ = true;
    }
    void AddUnknown() {
        if (matching_)
            differs_ = true;
        else
            comparable_ = false;
    }
    void Add(int value) { Add(static_cast<uint32_t>(value)); }
    void Add(bool value) { Add(static_cast<uint32_t>(value)); }
    void Add(float value);
    void Add(Vector2 value) {
        Add(value.x);
        Add(value.y);
    }
    void Add(Vector4 value) {
        Add(value.x);
        Add(value.y);
        Add(value.z);
        Add(value.w);
    }
    void Add(const void* pointer);
    void Add(const std::string& text);

    std::vector<uint32_t> words_;
    std::vector<ValueMark> marks_;
    uint64_t revision_ = 0;  // the hierarchy revision the walk in the record was taken at
    bool comparable_ = true;
    bool matching_ = false, differs_ = false;  // while Matches walks
    size_t next_ = 0;                          // the next word Matches compares
};

}  // namespace virel::ui
