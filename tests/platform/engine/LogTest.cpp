/*
 * Checks that LogSafe writes control characters as visible escapes, so that a line break in
 * outside text cannot begin a new log line, while quotes and UTF-8 letters stay.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/engine/Log.h"

namespace virel::engine {
namespace {

TEST(LogSafeTest, ControlCharactersAreEscapedAndTheRestKept) {
    const struct {
        // A std::string can hold a zero byte when given its length: four words of 3 letters plus
        // four control bytes make 16.
        std::string outside;
        std::string logged;
    } cases[] = {
        {"plain text, \"quoted\" and caf\xC3\xA9", "plain text, \"quoted\" and caf\xC3\xA9"},
        {"a\n[error] FORGED", "a\\n[error] FORGED"},
        {"cr\rlf\n tab\t", "cr\\rlf\\n tab\\t"},
        {std::string("nul\0bel\x07" "esc\x1B" "del\x7F", 16), "nul\\x00bel\\x07esc\\x1Bdel\\x7F"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(LogSafe(c.outside), c.logged) << c.logged;
}

}  // namespace
}  // namespace virel::engine
