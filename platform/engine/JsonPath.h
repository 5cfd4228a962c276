#pragma once
// Values picked out of JSON documents by dotted property paths ("payload.donation.id"), as texts.
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace virel::engine {

// The token at the path (each dot steps into an object property), or null when there is none.
const nlohmann::json* SelectToken(const nlohmann::json& root, std::string_view path);
// A string's value; a number's or boolean's invariant text ("18.56", "True"); empty for anything
// else. There is no date type: a date-like string gives its own text.
std::string TokenToString(const nlohmann::json& token);
// The first path (blank ones skipped) whose token gives non-blank text, trimmed; else empty.
std::string FirstString(const nlohmann::json& root, std::initializer_list<std::string_view> paths);

}  // namespace virel::engine
