/*
 * Parses JSON style sheets into selector rules and works out an element's style from the rules
 * that match it. StyleSheet::Load serves sheets from a cache by name and fills it through
 * FromJson, which hands each comma-separated piece of a selector to Selector::Parse. Cascade then
 * tests the rules with Selector::Matches and layers the styles of the matching ones over the start
 * values. A cached sheet is shared between its users, so Load hands it out as const.
 */
#include "platform/uidoc/StyleSheet.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/uidoc/Element.h"

namespace virel::uidoc {

using nlohmann::json;

namespace {

// std::less<> lets Load look up a string_view without building a string first. Entries stay until
// the static reset; a sheet that a caller still holds outlives that through its shared_ptr.
std::map<std::string, std::shared_ptr<const StyleSheet>, std::less<>> g_sheets;

[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] { g_sheets.clear(); });

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_'; }

// Tests one compound part against one element alone: an empty field sets no condition, and every
// listed class must be present.
bool PartMatches(const Selector::Part& part, const Element& e) {
    if (!part.type.empty() && part.type != "*" && part.type != e.TypeName()) return false;
    if (!part.name.empty() && part.name != e.name) return false;
    for (const std::string& c : part.classes)
        if (!e.ClassListContains(c)) return false;
    return true;
}

// Whether parts [0, last] match with parts[last] on e.
bool ChainMatches(const std::vector<Selector::Part>& parts, int last, const Element& e) {
    if (!PartMatches(parts[static_cast<size_t>(last)], e)) return false;
    if (last == 0) return true;
    if (parts[static_cast<size_t>(last)].childOfPrevious) return e.parent() && ChainMatches(parts, last - 1, *e.parent());
    // Every ancestor is tried, not just the nearest that fits. With ".a > .b .c" the closest .b
    // above the element may have no .a parent while a .b further up has one.
    for (const Element* a = e.parent(); a; a = a->parent())
        if (ChainMatches(parts, last - 1, *a)) return true;
    return false;
}

}  // namespace

bool Selector::Matches(const Element& element) const {
    // The check for no parts comes first because ChainMatches would otherwise index at -1.
    return !parts.empty() && ChainMatches(parts, static_cast<int>(parts.size()) - 1, element);
}

std::unique_ptr<Selector> Selector::Parse(std::string_view text) {
    auto selector = std::make_unique<Selector>();
    size_t i = 0;
    bool child = false;
    int names = 0, classes = 0, types = 0;
    auto skipSpace = [&] {
        bool any = false;
        while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) ++i, any = true;
        return any;
    };
    auto word = [&] {
        const size_t start = i;
        while (i < text.size() && IsNameChar(text[i])) ++i;
        return std::string(text.substr(start, i - start));
    };
    skipSpace();
    while (i < text.size()) {
        Part part;
        // The '>' was read at the end of the previous turn, so the flag lands on the right-hand
        // part: in "A > B" it is B that carries it.
        part.childOfPrevious = child;
        child = false;
        if (text[i] == '*') {
            part.type = "*";
            ++i;
        } else if (IsNameChar(text[i])) {
            part.type = word();
            ++types;
        }
        while (i < text.size() && (text[i] == '#' || text[i] == '.')) {
            const char kind = text[i++];
            std::string w = word();
            if (w.empty()) return nullptr;
            if (kind == '#') {
                if (!part.name.empty()) return nullptr;
                part.name = std::move(w);
                ++names;
            } else {
                part.classes.push_back(std::move(w));
                ++classes;
            }
        }
        if (part.type.empty() && part.name.empty() && part.classes.empty()) return nullptr;
        selector->parts.push_back(std::move(part));
        // Whitespace alone is the descendant step, so whether any was skipped must be known before
        // looking for '>'. "A>B" and "A > B" read the same, and trailing spaces end the loop
        // without adding a part.
        const bool spaced = skipSpace();
        if (i < text.size() && text[i] == '>') {
            ++i;
            skipSpace();
            child = true;
            if (i >= text.size()) return nullptr;
        } else if (i < text.size() && !spaced) {
            return nullptr;  // a character no part can hold
        }
    }
    if (selector->parts.empty()) return nullptr;
    // "Label#score.card" gives 10000 + 100 + 1 = 10101. "*" counts for nothing.
    selector->specificity = names * 10000 + classes * 100 + types;
    return selector;
}

std::shared_ptr<StyleSheet> StyleSheet::FromJson(const json& sheet, std::string name) {
    auto out = std::make_shared<StyleSheet>();
    out->name = std::move(name);
    auto rules = sheet.is_object() ? sheet.find("rules") : sheet.end();
    if (!sheet.is_object() || rules == sheet.end() || !rules->is_array()) {
        engine::Debug::LogWarning("[UiDocument] Style sheet " + out->name + " has no rules");
        return out;
    }
    for (const json& rule : *rules) {
        const std::string text = rule.is_object() ? rule.value("selector", "") : "";
        const StyleValues style = StyleValues::FromJson(rule.is_object() ? rule.value("style", json()) : json(),
                                                        out->name + " " + engine::LogSafe(text));
        // "a, b" is one rule per selector, each with its own specificity.
        size_t start = 0;
        // With "a, b" (size 4) the pieces are [0, 1) and [2, 4), then start is 5 and the loop
        // ends. The <= lets an empty text or a trailing comma yield an empty piece, which Parse
        // refuses, so it is logged.
        while (start <= text.size()) {
            const size_t comma = std::min(text.find(',', start), text.size());
            const std::string_view one = std::string_view(text).substr(start, comma - start);
            if (auto selector = Selector::Parse(one))
                out->rules.push_back({std::move(*selector), style});
            else
                engine::Debug::LogWarning("[UiDocument] Bad selector '" + engine::LogSafe(one) + "' in " + out->name);
            start = comma + 1;
        }
    }
    return out;
}

std::shared_ptr<const StyleSheet> StyleSheet::Load(std::string_view name) {
    if (auto it = g_sheets.find(name); it != g_sheets.end()) return it->second;
    auto data = engine::Assets::LoadJson("ui/styles/" + std::string(name));
    // A failed load is not cached, so the next call for the name tries the asset again.
    if (!data) {
        engine::Debug::LogError("[UiDocument] Missing style sheet " + engine::LogSafe(name));
        return nullptr;
    }
    std::shared_ptr<const StyleSheet> sheet = FromJson(*data, std::string(name));
    g_sheets.emplace(std::string(name), sheet);
    return sheet;
}

ComputedStyle Cascade(const Element& element, const ComputedStyle& start,
                      const std::vector<std::shared_ptr<const StyleSheet>>& sheets) {
    // These point into the sheets' own rule vectors, which must not change until the styles have
    // been applied.
    std::vector<const StyleRule*> matched;
    for (const auto& sheet : sheets)
        for (const StyleRule& rule : sheet->rules)
            if (rule.selector.Matches(element)) matched.push_back(&rule);
    // Stability keeps rules of equal specificity in the order they were collected, sheet by sheet;
    // the later one is applied last and wins where both set a property.
    std::stable_sort(matched.begin(), matched.end(), [](const StyleRule* a, const StyleRule* b) {
        return a->selector.specificity < b->selector.specificity;
    });
    ComputedStyle style = start;
    for (const StyleRule* rule : matched) rule->style.ApplyTo(style);
    element.style.ApplyTo(style);
    return style;
}

}  // namespace virel::uidoc
