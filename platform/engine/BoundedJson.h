#pragma once
// JSON that comes from outside (peers, servers, records and files a user brings in), parsed with a
// bound on nesting. The parser itself does not recurse, but copies, dumps and walks of the tree do,
// once per level: a tree deeper than the bound is refused whole, before anything recurses into it.
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace virel::engine {

// Far deeper than any document the app reads or writes; shallow enough for any recursive walk.
inline constexpr int kMaxJsonDepth = 64;

// As Json::parse(text, nullptr, allowExceptions), and text that nests arrays and objects deeper
// than kMaxJsonDepth is refused like malformed text: a parse_error thrown, or a discarded value.
template <class Json = nlohmann::json>
Json ParseBoundedJson(std::string_view text, bool allowExceptions = true) {
    using Event = typename Json::parse_event_t;
    // depth counts the containers around the one being opened; the refusal stops the parse there.
    const auto bound = [](int depth, Event event, Json&) {
        if ((event == Event::object_start || event == Event::array_start) && depth >= kMaxJsonDepth)
            throw Json::parse_error::create(
                101, 0, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
        return true;
    };
    if (allowExceptions) return Json::parse(text, bound);
    try {
        return Json::parse(text, bound, false);
    } catch (const typename Json::parse_error&) {
        return Json(Json::value_t::discarded);
    }
}

}  // namespace virel::engine
