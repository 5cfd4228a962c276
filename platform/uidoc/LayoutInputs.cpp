/*
 * Decides whether a document needs a new layout by walking its tree depth first against a flat
 * list of nodes saved by an earlier walk. The comparison stops at the first difference, and the
 * whole tree is then recorded over the same list, ready for the next call. Both walks advance one
 * shared index, so they have to visit elements in the same order.
 */
#include "platform/uidoc/LayoutInputs.h"

#include <cstring>

namespace virel::uidoc {

namespace {

const std::string& TextOf(const Element& e) {
    static const std::string kNone;
    const auto* text = dynamic_cast<const TextElement*>(&e);
    return text ? text->text : kNone;
}

float ScrollOf(const Element& e) {
    const auto* view = dynamic_cast<const ScrollView*>(&e);
    return view ? view->verticalScroller().value() : 0;
}

// Bit for bit: a size that changes by any amount is a change.
bool SameBits(float a, float b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

bool LayoutInputs::Same(const Element& e, size_t& index) const {
    if (index >= nodes_.size()) return false;
    const Node& n = nodes_[index++];
    const auto& children = e.hierarchyChildren();
    // An expired pointer locks to null, so a new element built at a freed one's address still
    // counts as different.
    if (n.element.lock().get() != &e || n.children != children.size() || n.name != e.name ||
        n.classes != e.classList() || !n.style.SameAs(e.style) || n.text != TextOf(e) ||
        !SameBits(n.scroll, ScrollOf(e)))
        return false;
    for (const auto& child : children)
        if (!Same(*child, index)) return false;
    return true;
}

void LayoutInputs::Record(const Element& e, size_t& index) {
    if (index == nodes_.size()) nodes_.emplace_back();
    Node& n = nodes_[index++];
    n.element = e.weak_from_this();
    n.children = e.hierarchyChildren().size();
    n.name = e.name;
    n.classes = e.classList();
    n.style = e.style;
    n.text = TextOf(e);
    n.scroll = ScrollOf(e);
    for (const auto& child : e.hierarchyChildren()) Record(*child, index);
}

bool LayoutInputs::Changed(const Element& root, Vector2 panelSize,
                           const std::vector<std::shared_ptr<const StyleSheet>>& sheets) {
    bool same = recorded_ && SameBits(panelSize_.x, panelSize.x) && SameBits(panelSize_.y, panelSize.y) &&
                sheets_.size() == sheets.size();
    for (size_t i = 0; same && i < sheets.size(); ++i) same = sheets_[i].lock() == sheets[i];
    size_t index = 0;
    if (same && Same(root, index) && index == nodes_.size()) return false;
    recorded_ = true;
    panelSize_ = panelSize;
    sheets_.assign(sheets.begin(), sheets.end());
    index = 0;
    Record(root, index);
    // Cuts off entries left from a larger tree; without this the index check above would report a
    // change on the next call too.
    nodes_.resize(index);
    return true;
}

}  // namespace virel::uidoc
