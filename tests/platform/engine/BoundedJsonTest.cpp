#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/engine/BoundedJson.h"

namespace virel::engine {
namespace {

using Ordered = nlohmann::basic_json<nlohmann::ordered_map, std::vector, std::string, bool, std::int64_t, std::uint64_t,
                                     float>;

std::string Nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

// The tree is the one the plain parser builds, key order and repeated keys included, in both
// the ordered and the sorted flavour.
TEST(BoundedJsonTest, BuildsTheTreeThePlainParserBuilds) {
    const std::vector<std::string> texts = {
        R"({"b":1,"a":[true,null,-3,18446744073709551615,2.5,"s",{}],"c":{"z":[],"y":{"x":"w"}}})",
        R"({"k":1,"j":2,"k":3})",  // the repeat keeps the first place and takes the last value
        R"([[{"a":{"b":[1,[2,[3]]]}}],[]])",
        R"("just text")",
        "42",
        Nested(kMaxJsonDepth),
    };
    for (const auto& text : texts) {
        EXPECT_EQ(ParseBoundedJson<Ordered>(text).dump(), Ordered::parse(text).dump()) << text;
        EXPECT_EQ(ParseBoundedJson<nlohmann::json>(text), nlohmann::json::parse(text)) << text;
    }
}

TEST(BoundedJsonTest, DeepOrMalformedTextIsRefusedAsThePlainParserRefusesMalformedText) {
    const std::vector<std::string> refused = {Nested(kMaxJsonDepth + 1), "{\"a\":" + Nested(kMaxJsonDepth), "",
                                              "[1,]", R"({"a" 1})", "[1] x", "1e999"};
    for (const auto& text : refused) {
        EXPECT_TRUE(ParseBoundedJson<Ordered>(text, false).is_discarded()) << text;
        EXPECT_THROW(ParseBoundedJson<Ordered>(text), nlohmann::json::exception) << text;
    }
    try {
        ParseBoundedJson<nlohmann::json>(Nested(kMaxJsonDepth + 1));
        ADD_FAILURE() << "not refused";
    } catch (const nlohmann::json::parse_error& error) {
        EXPECT_NE(std::string(error.what()).find("nested deeper than 64 levels"), std::string::npos) << error.what();
    }
    // Malformed text gives the plain parser's own error.
    const auto errorOf = [](auto parse) -> std::string {
        try {
            parse();
        } catch (const nlohmann::json::parse_error& error) {
            return error.what();
        }
        return "not refused";
    };
    EXPECT_EQ(errorOf([] { ParseBoundedJson<nlohmann::json>("[1,]"); }),
              errorOf([] { static_cast<void>(nlohmann::json::parse("[1,]").size()); }));
}

}  // namespace
}  // namespace virel::engine
