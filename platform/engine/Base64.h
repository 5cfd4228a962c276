#pragma once
// Standard base64 (the "+/" alphabet with "=" padding) for byte payloads carried in JSON texts.
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace virel::engine::base64 {

std::string Encode(std::span<const std::uint8_t> bytes);

// The bytes of a padded base64 text, or nullopt when the text is not one: a length that is not a
// multiple of four, a character outside the alphabet (white space included) or misplaced padding.
// The empty text decodes to no bytes.
std::optional<std::vector<std::uint8_t>> Decode(std::string_view text);

}  // namespace virel::engine::base64
