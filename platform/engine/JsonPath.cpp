/*
 * Walks a parsed JSON document by property names and turns the token it finds into text;
 * FirstString chains both steps over several candidate paths.
 */
#include "platform/engine/JsonPath.h"

#include "platform/engine/Text.h"

namespace virel::engine {

// The result points into root, so it is valid only while root lives unchanged. An array on the way
// ends the walk with null, as there is no index syntax.
const nlohmann::json* SelectToken(const nlohmann::json& root, std::string_view path) {
    const nlohmann::json* token = &root;
    for (const std::string& part : text::Split(path, ".")) {
        if (!token->is_object()) return nullptr;
        const auto it = token->find(part);
        if (it == token->end()) return nullptr;
        token = &*it;
    }
    return token;
}

std::string TokenToString(const nlohmann::json& token) {
    if (token.is_string()) return token.get<std::string>();
    if (token.is_boolean()) return text::BoolText(token.get<bool>());
    // Asked before the signed case, because is_number_integer is also true for unsigned values:
    // 18446744073709551615 read as int64 would come out as -1.
    if (token.is_number_unsigned()) return std::to_string(token.get<std::uint64_t>());
    if (token.is_number_integer()) return std::to_string(token.get<std::int64_t>());
    if (token.is_number_float()) return text::ToInvariantString(token.get<double>());
    return {};
}

std::string FirstString(const nlohmann::json& root, std::initializer_list<std::string_view> paths) {
    for (std::string_view path : paths) {
        if (text::IsBlank(path)) continue;
        const nlohmann::json* token = SelectToken(root, path);
        if (!token) continue;
        std::string value = text::Trim(TokenToString(*token));
        // A token without usable text, such as null, an object or "  ", does not end the search;
        // the next path is tried.
        if (!value.empty()) return value;
    }
    return {};
}

}  // namespace virel::engine
