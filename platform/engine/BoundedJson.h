#pragma once
// JSON that comes from outside (peers, servers, records and files a user brings in), parsed with a
// bound on nesting. The parser itself does not recurse, but copies, dumps and walks of the tree do,
// once per level: a tree deeper than the bound is refused whole, before anything recurses into it.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace virel::engine {

// Far deeper than any document the app reads or writes; shallow enough for any recursive walk.
inline constexpr int kMaxJsonDepth = 64;

namespace detail {

// Builds the tree from the parser's events, each container's members gathered first and moved
// into it once at their count: a parse straight into an ordered object copies its members whole
// each time it grows, and with them everything they hold.
template <class Json>
class BoundedJsonBuilder {
public:
    Json Take() { return std::move(root_); }

    bool null() { return Add(Json(nullptr)); }
    bool boolean(bool value) { return Add(Json(value)); }
    bool number_integer(typename Json::number_integer_t value) { return Add(Json(value)); }
    bool number_unsigned(typename Json::number_unsigned_t value) { return Add(Json(value)); }
    bool number_float(typename Json::number_float_t value, const typename Json::string_t&) { return Add(Json(value)); }
    bool string(typename Json::string_t& value) { return Add(Json(std::move(value))); }
    bool binary(typename Json::binary_t& value) { return Add(Json::binary(std::move(value))); }
    bool start_object(std::size_t) { return Open(); }
    bool key(typename Json::string_t& key) {
        open_.back().keys.push_back(std::move(key));
        return true;
    }
    bool end_object() {
        Container container = std::move(open_.back());
        open_.pop_back();
        Json object(Json::value_t::object);
        auto& members = object.template get_ref<typename Json::object_t&>();
        if constexpr (requires { members.reserve(std::size_t{}); }) members.reserve(container.values.size());
        // As the parser: a repeated key keeps its first place and takes the last value.
        for (std::size_t i = 0; i < container.values.size(); ++i)
            members[std::move(container.keys[i])] = std::move(container.values[i]);
        return Add(std::move(object));
    }
    bool start_array(std::size_t) { return Open(); }
    bool end_array() {
        Container container = std::move(open_.back());
        open_.pop_back();
        Json array(Json::value_t::array);
        array.template get_ref<typename Json::array_t&>() = std::move(container.values);
        return Add(std::move(array));
    }
    template <class Exception>
    bool parse_error(std::size_t, const std::string&, const Exception& error) {
        throw error;
    }

private:
    struct Container {
        std::vector<typename Json::string_t> keys;  // an object's, one per value
        std::vector<Json> values;
    };

    // Counts the containers around the one being opened; the refusal stops the parse there.
    bool Open() {
        if (static_cast<int>(open_.size()) >= kMaxJsonDepth)
            throw Json::parse_error::create(
                101, 0, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels", nullptr);
        open_.emplace_back();
        return true;
    }
    bool Add(Json value) {
        if (open_.empty())
            root_ = std::move(value);
        else
            open_.back().values.push_back(std::move(value));
        return true;
    }

    std::vector<Container> open_;
    Json root_;
};

}  // namespace detail

// As Json::parse(text, nullptr, allowExceptions), and text that nests arrays and objects deeper
// than kMaxJsonDepth is refused like malformed text: a parse_error thrown, or a discarded value.
template <class Json = nlohmann::json>
Json ParseBoundedJson(std::string_view text, bool allowExceptions = true) {
    detail::BoundedJsonBuilder<Json> builder;
    if (allowExceptions) {
        Json::sax_parse(text, &builder);
        return builder.Take();
    }
    try {
        Json::sax_parse(text, &builder);
        return builder.Take();
    } catch (const nlohmann::json::exception&) {
        return Json(Json::value_t::discarded);
    }
}

}  // namespace virel::engine
