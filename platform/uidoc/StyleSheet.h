#pragma once
// Style sheets: rules whose selectors pick elements by type, name and classes and whose styles set
// the properties of Style.h. A sheet is an asset under assets/ui/styles/, loaded by name:
//   { "rules": [ { "selector": ".card.card--matched, #score", "style": { "backgroundColor": "#2E7D5B" } },
//                { "selector": ".card--matched .card__name", "style": { "color": "#FFFFFF" } } ] }
// A selector is a list (",") of chains of compound parts joined by descendant (" ") or child
// (">") steps; a part is a type ("Label", "*"), "#name" and any number of ".class". Rules apply
// from the lowest specificity (names, then classes, then types) to the highest, equal ones in
// sheet order. A selector that cannot be read is logged and its rule skipped.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/uidoc/Style.h"

namespace virel::uidoc {

class Element;

struct Selector {
    struct Part {
        std::string type;  // empty: any
        std::string name;  // empty: any
        std::vector<std::string> classes;
        bool childOfPrevious = false;  // joined to the part before by ">"
    };
    std::vector<Part> parts;  // leftmost first
    int specificity = 0;

    bool Matches(const Element& element) const;
    // Null when the text is not a selector.
    static std::unique_ptr<Selector> Parse(std::string_view text);
};

struct StyleRule {
    Selector selector;
    StyleValues style;
};

class StyleSheet {
public:
    std::string name;
    std::vector<StyleRule> rules;

    static std::shared_ptr<StyleSheet> FromJson(const nlohmann::json& sheet, std::string name);
    // The asset "ui/styles/<name>"; null (logged) when it is missing or not a sheet. Cached by name.
    static std::shared_ptr<const StyleSheet> Load(std::string_view name);
};

// The cascade of one element: start (inherited values and defaults), then the matching rules of
// the sheets in order of specificity and sheet order, then the element's inline style.
ComputedStyle Cascade(const Element& element, const ComputedStyle& start,
                      const std::vector<std::shared_ptr<const StyleSheet>>& sheets);

}  // namespace virel::uidoc
