#pragma once
// Everything the rebuild of a layout root reads and writes, gathered into one comparable record:
// the rectangles and children of the nodes the rebuild reaches and the settings of their layout
// components (text and sprites included). The rebuild depends on nothing else, so a root whose
// record is the same as when its last rebuild changed nothing would not change now either.
//
// Only the layout components of this library are known; a root that reaches any other kind is
// never taken as settled.
#include <cstdint>
#include <vector>

#include "platform/ui/rect/RectTransform.h"

namespace virel::ui {

class LayoutState {
public:
    // Gathers the record of the root's subtree, replacing the one held.
    void Gather(RectTransform& root);
    // False when a layout component of an unknown kind took part.
    bool comparable() const { return comparable_; }
    bool operator==(const LayoutState& other) const { return words_ == other.words_; }

private:
    void Node(RectTransform& node, const Canvas* canvas);
    void Component(const engine::Component& component, const Canvas* canvas);
    void Add(uint32_t word) { words_.push_back(word); }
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
    bool comparable_ = true;
};

}  // namespace virel::ui
