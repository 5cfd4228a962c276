/*
 * Converts JSON values to CBOR and back, and reads typed members out of decoded maps. Encoding
 * walks arrays and maps itself so that each float inside them can take half precision where that
 * is exact; other scalars go to nlohmann-json. Decoding first checks the structure with an
 * explicit stack and only then runs the library's recursive decoder, whose exceptions become
 * CborDecodeError. The getters return nullopt for an absent key and throw CborTypeError for a
 * member of another type, null included.
 */
#include "platform/cbor/Cbor.h"

#include <cmath>
#include <cstring>
#include <limits>

#include "platform/engine/BoundedJson.h"

namespace virel::cbor {
namespace {

// Writes an item's first byte and its count in the shortest form. For major 4, a count of 3 gives
// 0x83 and a count of 300 gives 0x99 0x01 0x2C.
void Head(Bytes& out, std::uint8_t major, std::uint64_t n) {
    const auto type = static_cast<std::uint8_t>(major << 5);
    auto big = [&](int bytes) {
        for (int i = bytes - 1; i >= 0; --i) out.push_back(static_cast<std::uint8_t>(n >> (8 * i)));
    };
    if (n < 24) {
        out.push_back(static_cast<std::uint8_t>(type | n));
    } else if (n <= 0xFF) {
        out.push_back(type | 24);
        big(1);
    } else if (n <= 0xFFFF) {
        out.push_back(type | 25);
        big(2);
    } else if (n <= 0xFFFFFFFF) {
        out.push_back(type | 26);
        big(4);
    } else {
        out.push_back(type | 27);
        big(8);
    }
}

// The half-precision bits of v when it has that exact value.
std::optional<std::uint16_t> ToHalf(double v) {
    const std::uint16_t sign = std::signbit(v) ? 0x8000 : 0;
    // Every NaN becomes this one pattern; its sign and payload are dropped.
    if (std::isnan(v)) return std::uint16_t{0x7E00};
    if (std::isinf(v)) return static_cast<std::uint16_t>(sign | 0x7C00);
    const double magnitude = std::fabs(v);
    if (magnitude == 0) return sign;
    int e = 0;
    const double m = std::frexp(magnitude, &e);  // magnitude = m * 2^e, m in [0.5, 1)
    // Rescales from frexp's [0.5, 1) to the usual [1, 2). For 1.5, m is 0.75 and e is 1, so the
    // exponent is 0, the fraction 512 and the result 0x3E00.
    const int exponent = e - 1;
    if (exponent >= -14 && exponent <= 15) {
        const double fraction = (2 * m - 1) * 1024;
        // A fraction that needs more than ten bits would be rounded, so the value is left to a
        // wider format; 0.1 ends here.
        if (fraction != std::floor(fraction)) return std::nullopt;
        return static_cast<std::uint16_t>(sign | ((exponent + 15) << 10) | static_cast<std::uint16_t>(fraction));
    }
    if (exponent < -14) {
        // 2^-24 is one unit and gives 0x0001; 2^-25 is half a unit and is refused.
        const double units = std::ldexp(magnitude, 24);  // subnormal: units of 2^-24
        if (units == std::floor(units) && units < 1024)
            return static_cast<std::uint16_t>(sign | static_cast<std::uint16_t>(units));
    }
    return std::nullopt;
}

// nlohmann-json never writes half precision; every other float it writes in its shortest form.
void Float(Bytes& out, double v) {
    if (auto half = ToHalf(v)) {
        // High byte first: 1.5 is written as F9 3E 00. Infinities and NaN take this path too.
        out.push_back(0xF9);
        out.push_back(static_cast<std::uint8_t>(*half >> 8));
        out.push_back(static_cast<std::uint8_t>(*half));
        return;
    }
    const Bytes encoded = Value::to_cbor(Value(v));
    out.insert(out.end(), encoded.begin(), encoded.end());
}

void EncodeTo(Bytes& out, const Value& value) {
    switch (value.type()) {
        case Value::value_t::array:
            // The head carries the number of elements, or of key and value pairs for a map, so
            // containers are written with definite lengths.
            Head(out, 4, value.size());
            for (const auto& item : value) EncodeTo(out, item);
            return;
        case Value::value_t::object:
            Head(out, 5, value.size());
            for (const auto& [key, item] : value.items()) {
                EncodeTo(out, Value(key));
                EncodeTo(out, item);
            }
            return;
        case Value::value_t::number_float: Float(out, value.get<double>()); return;
        default: {
            const Bytes encoded = Value::to_cbor(value);
            out.insert(out.end(), encoded.begin(), encoded.end());
        }
    }
}

// The decoder recurses once per level of nesting, and once per chunk header inside an indefinite
// string. Before it runs, the item's structure is walked without recursion: nesting deeper than any
// reply or request of the app, a chunk that is not a definite string of its string's type (which
// the format forbids) and tags (which the app never sends) are refused.
void CheckStructure(std::span<const std::uint8_t> bytes) {
    struct Open {
        int major;
        std::uint64_t remaining;  // items still to come (a map's keys and values); unused when indefinite
        bool indefinite;
    };
    // The containers and indefinite strings entered but not yet finished, innermost last.
    std::vector<Open> open;
    std::size_t at = 0;
    const auto truncated = [] { return CborDecodeError("CBOR item is truncated"); };
    // Walks exactly one item and ends when nothing is left open; empty input counts as truncated.
    // Bytes after that item are not looked at here.
    do {
        if (at >= bytes.size()) throw truncated();
        const std::uint8_t initial = bytes[at++];
        // The top three bits are the major type, the low five the length information: 0x82 is
        // major 4 with info 2.
        const int major = initial >> 5;
        const int info = initial & 31;
        bool complete = true;
        // Handled before the length checks, because as an ordinary head this byte would be refused
        // as reserved. The item it closes is complete and goes on to count in its parent.
        if (initial == 0xFF) {
            if (open.empty() || !open.back().indefinite) throw CborDecodeError("CBOR break outside an indefinite item");
            open.pop_back();
        } else {
            // Chunks have to be definite, so nothing can nest inside an indefinite string.
            const bool inString = !open.empty() && open.back().indefinite && (open.back().major == 2 || open.back().major == 3);
            if (inString && (major != open.back().major || info == 31))
                throw CborDecodeError("CBOR indefinite string holds a chunk of another kind");
            // Info below 24 is the argument itself; 24 to 27 mean that 1, 2, 4 or 8 bytes follow,
            // high byte first, so 0x19 0x01 0x2C reads as 300.
            std::uint64_t argument = info;
            if (info >= 24 && info <= 27) {
                const std::size_t length = std::size_t{1} << (info - 24);
                if (bytes.size() - at < length) throw truncated();
                argument = 0;
                for (std::size_t i = 0; i < length; ++i) argument = argument << 8 | bytes[at++];
            } else if (info >= 28 && (info != 31 || major < 2 || major > 5)) {
                throw CborDecodeError("CBOR item has a reserved length");
            }
            if (major == 6) throw CborDecodeError("CBOR tags are not accepted");
            if (major == 2 || major == 3) {
                if (info == 31) {
                    open.push_back({major, 0, true});
                    complete = false;
                } else if (argument > bytes.size() - at) {
                    throw truncated();
                } else {
                    at += static_cast<std::size_t>(argument);
                }
            } else if (major == 4 || major == 5) {
                // Counts the containers already open, so even an empty one is refused at the
                // limit.
                if (open.size() >= static_cast<std::size_t>(engine::kMaxJsonDepth))
                    throw CborDecodeError("CBOR item nested deeper than " + std::to_string(engine::kMaxJsonDepth) + " levels");
                // Every item takes at least a byte: a count beyond what is left cannot be there.
                if (info != 31 && argument > (bytes.size() - at) / (major == 5 ? 2 : 1)) throw truncated();
                // An empty definite container is complete at once; pushed with 0 remaining, it
                // would wrap around at the decrement below.
                if (info == 31 || argument > 0) {
                    // Doubling cannot overflow, as the check above limits a map's count to half
                    // the bytes left.
                    open.push_back({major, major == 5 ? 2 * argument : argument, info == 31});
                    complete = false;
                }
            }
        }
        // A finished item counts in the definite containers it completes.
        while (complete && !open.empty() && !open.back().indefinite) {
            // In 82 01 81 02, the 01 leaves the outer array one item short; the 02 finishes the
            // inner array, which in turn finishes the outer one. An indefinite container ends this
            // climb, as only a break closes it.
            if (--open.back().remaining > 0) break;
            open.pop_back();
        }
    } while (!open.empty());
}

const Value* Member(const Value& map, std::string_view key) {
    if (!map.is_object()) throw CborTypeError("CBOR value is not a map");
    auto found = map.find(key);
    // The pointer leads into the map and is valid only while the map lives unchanged.
    return found == map.end() ? nullptr : &*found;
}

[[noreturn]] void WrongType(std::string_view key, const Value& value, const char* expected) {
    throw CborTypeError("CBOR member '" + std::string(key) + "' is " + value.type_name() + ", expected " + expected);
}

}  // namespace

// The binary type makes Encode write a byte string; a plain vector of numbers would become an
// array.
Value ByteString(std::span<const std::uint8_t> bytes) { return Value::binary(Bytes(bytes.begin(), bytes.end())); }

Bytes Encode(const Value& value) {
    Bytes out;
    EncodeTo(out, value);
    return out;
}

Value Decode(std::span<const std::uint8_t> bytes) {
    // Has to come before from_cbor, whose recursion depth follows the input's nesting.
    CheckStructure(bytes);
    try {
        return Value::from_cbor(bytes.begin(), bytes.end());
    } catch (const nlohmann::json::exception& e) {
        throw CborDecodeError(e.what());
    }
}

std::optional<std::int64_t> GetInteger(const Value& map, std::string_view key) {
    const Value* value = Member(map, key);
    if (!value) return std::nullopt;
    // Tested first because is_number_integer is also true for unsigned values, and reading 2^63 as
    // int64_t would turn it negative. 2^63 - 1 is the largest value that passes.
    if (value->is_number_unsigned()) {
        const auto n = value->get<std::uint64_t>();
        if (n > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            throw CborTypeError("CBOR member '" + std::string(key) + "' is out of the integer range");
        return static_cast<std::int64_t>(n);
    }
    // Floats are refused even when whole, such as 5.0.
    if (!value->is_number_integer()) WrongType(key, *value, "an integer");
    return value->get<std::int64_t>();
}

std::optional<std::string> GetText(const Value& map, std::string_view key) {
    const Value* value = Member(map, key);
    if (!value) return std::nullopt;
    if (!value->is_string()) WrongType(key, *value, "text");
    return value->get<std::string>();
}

std::optional<Bytes> GetBytes(const Value& map, std::string_view key) {
    const Value* value = Member(map, key);
    if (!value) return std::nullopt;
    // Text is not taken as bytes, nor are bytes taken as text in GetText.
    if (!value->is_binary()) WrongType(key, *value, "a byte string");
    const auto& binary = value->get_binary();
    return Bytes(binary.begin(), binary.end());
}

std::optional<bool> GetBool(const Value& map, std::string_view key) {
    const Value* value = Member(map, key);
    if (!value) return std::nullopt;
    // The integers 0 and 1 do not count as booleans.
    if (!value->is_boolean()) WrongType(key, *value, "a boolean");
    return value->get<bool>();
}

}  // namespace virel::cbor
