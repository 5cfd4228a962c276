#pragma once
// CBOR (RFC 8949) values as nlohmann-json's ordered_json: maps keep their insertion order, byte
// strings are binary values. Encode writes every integer, length and float in its shortest form.
#include <cstdint>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace virel::cbor {

using Value = nlohmann::ordered_json;
using Bytes = std::vector<std::uint8_t>;

// Malformed or truncated input, a tag, or a map key that is not text.
class CborDecodeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A value of another CBOR type than the reader expects.
class CborTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

Value ByteString(std::span<const std::uint8_t> bytes);
Bytes Encode(const Value& value);
// One whole data item; throws CborDecodeError.
Value Decode(std::span<const std::uint8_t> bytes);

// Typed members of a map: nullopt when the key is absent; CborTypeError when the value has another
// type, or when map is not a map.
std::optional<std::int64_t> GetInteger(const Value& map, std::string_view key);
std::optional<std::string> GetText(const Value& map, std::string_view key);
std::optional<Bytes> GetBytes(const Value& map, std::string_view key);
std::optional<bool> GetBool(const Value& map, std::string_view key);

}  // namespace virel::cbor
