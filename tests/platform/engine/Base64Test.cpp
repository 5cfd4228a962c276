/*
 * Holds Encode and Decode to padded base64 in both directions: known pairs, a round trip of all
 * byte values, and malformed texts, for which Decode returns no value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/Base64.h"

namespace virel::engine::base64 {
namespace {

std::vector<std::uint8_t> BytesOf(std::string_view text) { return {text.begin(), text.end()}; }

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
    // The test vectors of the base64 standard, each padding length included.
    const std::pair<std::string, std::string> cases[] = {
        {"", ""},         {"f", "Zg=="},        {"fo", "Zm8="},        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="}, {"fooba", "Zm9vYmE="}, {"foobar", "Zm9vYmFy"},
    };
    for (const auto& [plain, encoded] : cases) {
        EXPECT_EQ(Encode(BytesOf(plain)), encoded) << plain;
        auto decoded = Decode(encoded);
        ASSERT_TRUE(decoded.has_value()) << encoded;
        EXPECT_EQ(*decoded, BytesOf(plain)) << encoded;
    }
}

TEST(Base64Test, EveryByteValueRoundTripsThroughBothExtraCharacters) {
    std::vector<std::uint8_t> all;
    // 256 bytes are 85 groups of three and one byte over, so the text also ends in padding: the
    // last byte, 255, becomes "/w==".
    for (int i = 0; i < 256; ++i) all.push_back(static_cast<std::uint8_t>(i));
    const std::string encoded = Encode(all);
    EXPECT_NE(encoded.find('+'), std::string::npos);
    EXPECT_NE(encoded.find('/'), std::string::npos);
    EXPECT_EQ(Decode(encoded), all);
}

TEST(Base64Test, RefusesTextsThatAreNotPaddedBase64) {
    // Covered are missing or misplaced padding, two padded texts joined together, characters after
    // padding, white space, a trailing newline, and the "-" and "_" of the URL-safe alphabet.
    for (std::string_view bad : {"Zg", "Zg=", "Z===", "Zm9", "Zm9v!A==", "Zg==Zg==", "=Zg=", "Zm 9v", "Zm9v\n",
                                 "Zm-v", "Zm_v", "Zg=a"}) {
        EXPECT_FALSE(Decode(bad).has_value()) << bad;
    }
}

}  // namespace
}  // namespace virel::engine::base64
