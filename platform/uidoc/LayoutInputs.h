#pragma once
// What a document's layout pass reads, as of the last pass: the panel size, the sheets and, for
// every element of the tree in order, which element it is, how many children it has, its name,
// classes, inline style, text and scroll offset. The pass gives the same result for the same
// inputs, so a document whose inputs did not change keeps its last layout. Sheets are taken as
// they were loaded (never edited once in a document).
#include <memory>
#include <string>
#include <vector>

#include "platform/uidoc/Element.h"
#include "platform/uidoc/StyleSheet.h"

namespace virel::uidoc {

class LayoutInputs {
public:
    // Whether a pass over root would read anything different from what the last call that returned
    // true recorded; when so, records what it reads now.
    bool Changed(const Element& root, Vector2 panelSize, const std::vector<std::shared_ptr<const StyleSheet>>& sheets);

private:
    struct Node {
        std::weak_ptr<const Element> element;  // expired or another element: not the same tree
        size_t children = 0;
        std::string name, text;
        std::vector<std::string> classes;
        StyleValues style;
        float scroll = 0;
    };
    bool Same(const Element& e, size_t& index) const;
    void Record(const Element& e, size_t& index);

    bool recorded_ = false;
    Vector2 panelSize_;
    std::vector<std::weak_ptr<const StyleSheet>> sheets_;
    std::vector<Node> nodes_;
};

}  // namespace virel::uidoc
