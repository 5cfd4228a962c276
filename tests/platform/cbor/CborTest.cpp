// CBOR encoding against the examples of RFC 8949 (appendix A), the order of map keys, decoding and
// the typed reads of map members.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "platform/cbor/Cbor.h"
#include "platform/engine/Text.h"

namespace virel::cbor {
namespace {

// Reads two digits at a time, so "f93e00" becomes F9 3E 00. An odd last digit is dropped by the
// loop's bound, and an empty string gives no bytes, which the malformed-input test relies on.
Bytes FromHex(std::string_view hex) {
    Bytes out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(static_cast<uint8_t>(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
    return out;
}

TEST(CborTest, EncodesInShortestForm) {
    struct Case {
        Value value;
        std::string hex;
    };
    // Integers sit in pairs around each change of width: 23 fits the first byte, 24 needs one more
    // (18 18), 256 needs two. A negative n is stored as -1 - n, so -25 becomes 24 and takes 38 18.
    // Doubles take the narrowest float that holds them exactly: 1.5 fits a half, 100000.0 is past
    // the largest half (65504) and takes a single, 1.1 needs all eight bytes.
    const Case cases[] = {
        {0, "00"},
        {23, "17"},
        {24, "1818"},
        {255, "18ff"},
        {256, "190100"},
        {65535, "19ffff"},
        {65536, "1a00010000"},
        {1000000, "1a000f4240"},
        {std::uint64_t{1000000000000}, "1b000000e8d4a51000"},
        {-1, "20"},
        {-24, "37"},
        {-25, "3818"},
        {-1000, "3903e7"},
        {0.0, "f90000"},
        {-0.0, "f98000"},
        {1.0, "f93c00"},
        {1.5, "f93e00"},
        {65504.0, "f97bff"},
        {5.960464477539063e-8, "f90001"},
        {0.00006103515625, "f90400"},
        {-4.0, "f9c400"},
        {100000.0, "fa47c35000"},
        {3.4028234663852886e+38, "fa7f7fffff"},
        {1.1, "fb3ff199999999999a"},
        {1.0e+300, "fb7e37e43c8800759c"},
        {std::numeric_limits<double>::infinity(), "f97c00"},
        {false, "f4"},
        {true, "f5"},
        {nullptr, "f6"},
        {"", "60"},
        {"IETF", "6449455446"},
        {std::string(24, 'a'), "7818" + engine::text::ToHex(Bytes(24, 'a'))},
        {ByteString(Bytes{1, 2, 3, 4}), "4401020304"},
        {ByteString(Bytes(24, 0)), "5818" + std::string(48, '0')},
        {Value::array(), "80"},
        {Value::array({1, Value::array({2, 3}), Value::array({4, 5})}), "8301820203820405"},
        {Value::object(), "a0"},
        {Value{{"a", 1}, {"b", Value::array({2, 3})}}, "a26161016162820203"},
        {Value{{"a", 1.5}}, "a16161f93e00"},
    };
    for (const auto& c : cases) EXPECT_EQ(engine::text::ToHex(Encode(c.value)), c.hex) << c.value.dump();
}

TEST(CborTest, MapKeysKeepTheirInsertionOrder) {
    Value map = Value::object();
    map["z"] = 1;
    map["a"] = 2;
    map["m"] = 3;
    // a3 opens a map of three, then come 61 7a ("z") 01, 61 61 ("a") 02 and 61 6d ("m") 03. An
    // encoder that sorted its keys would put "a" first.
    EXPECT_EQ(engine::text::ToHex(Encode(map)), "a3617a0161610261" "6d03");
}

TEST(CborTest, DecodesWhatItEncodes) {
    Value map = Value::object();
    map["data"] = ByteString(Bytes{0, 255, 7});
    map["len"] = 300000;
    map["neg"] = -70000;
    map["f"] = 0.25;
    map["list"] = Value::array({"x", true, nullptr});
    const Value back = Decode(Encode(map));
    EXPECT_EQ(back, map);
    EXPECT_EQ(back.begin().key(), "data");
    EXPECT_TRUE(back["data"].is_binary());
    // Half precision decodes too.
    EXPECT_EQ(Decode(FromHex("f93e00")).get<double>(), 1.5);
}

TEST(CborTest, MalformedInputFailsToDecode) {
    // In order: no input, a map without its pair, a key without its value, a byte string that
    // claims 24 bytes and has one, a break with nothing open, an integer as map key, a tagged big
    // number, and a second item after the first. The integer key and the tag are well-formed CBOR
    // that this decoder still refuses.
    for (const char* hex : {"", "a1", "a16161", "5818ff", "ff", "a1016161", "c249010000000000000000", "0000"})
        EXPECT_THROW(Decode(FromHex(hex)), CborDecodeError) << hex;
}

// A device's reply is at most 64 KiB: as nested arrays that is far deeper than the decoder's stack.
TEST(CborTest, NestingIsBoundedBeforeTheDecoderRecursesIntoIt) {
    const auto nested = [](std::size_t levels) {
        Bytes bytes(levels, 0x81);  // an array of one item, levels times
        bytes.push_back(0x00);
        return bytes;
    };
    // 64 levels is the deepest nesting accepted; one more is refused with the decoder's own error.
    EXPECT_EQ(Decode(nested(64)).dump(), std::string(64, '[') + "0" + std::string(64, ']'));
    EXPECT_THROW(Decode(nested(65)), CborDecodeError);
    EXPECT_THROW(Decode(nested(65'000)), CborDecodeError);
    Bytes maps;
    // Each round opens a map with one pair, key "k", whose value is the map of the next round, so
    // depth has to be counted through map values as well as array items.
    for (int i = 0; i < 65'000; ++i) maps.insert(maps.end(), {0xA1, 0x61, 'k'});
    maps.push_back(0x00);
    EXPECT_THROW(Decode(maps), CborDecodeError);
    // An indefinite string is made of definite chunks; the decoder would recurse into nested ones.
    EXPECT_EQ(Decode(FromHex("7f61616162ff")).get<std::string>(), "ab");
    // 9f opens an array of unknown length, 7f 61 61 ff is the text "a" in one chunk, 5f 41 01 ff
    // is one byte, and the last ff closes the array.
    EXPECT_EQ(Decode(FromHex("9f7f6161ff5f4101ffff")).dump(), R"(["a",{"bytes":[1],"subtype":null}])");
    // A text string inside a text string, a byte chunk in text, a text chunk in bytes, and an
    // array as a chunk: each breaks the rule that chunks are definite strings of the same kind.
    for (const char* hex : {"7f7f6161ffff", "7f4161ff", "5f6161ff", "7f9f01ffff"})
        EXPECT_THROW(Decode(FromHex(hex)), CborDecodeError) << hex;
    EXPECT_THROW(Decode(Bytes(65'000, 0x7F)), CborDecodeError);
}

TEST(CborTest, TypedMembersAreReadOrRefused) {
    // The round trip gives the readers the value types that the decoder produces, not those of the
    // literals.
    const Value map = Decode(Encode(Value{{"rc", 3},
                                          {"big", std::uint64_t{1} << 63},
                                          {"err", Value{{"group", 1}, {"rc", 5}}},
                                          {"msg", "busy"},
                                          {"hash", ByteString(Bytes{9, 8})},
                                          {"ok", true}}));
    EXPECT_EQ(GetInteger(map, "rc"), 3);
    // A missing key is an empty result, while a member of another type throws, so callers can tell
    // the two apart.
    EXPECT_EQ(GetInteger(map, "absent"), std::nullopt);
    EXPECT_EQ(GetText(map, "msg"), "busy");
    EXPECT_EQ(GetBytes(map, "hash"), (Bytes{9, 8}));
    EXPECT_EQ(GetBool(map, "ok"), true);
    EXPECT_THROW(GetText(map, "err"), CborTypeError);
    EXPECT_THROW(GetInteger(map, "msg"), CborTypeError);
    // 2^63 is one more than the largest signed 64-bit integer; it has to be refused rather than
    // wrap to a negative number.
    EXPECT_THROW(GetInteger(map, "big"), CborTypeError);
    EXPECT_THROW(GetBytes(map, "msg"), CborTypeError);
    EXPECT_THROW(GetBool(map, "rc"), CborTypeError);
    EXPECT_THROW(GetInteger(Value::array({1}), "rc"), CborTypeError);
}

}  // namespace
}  // namespace virel::cbor
