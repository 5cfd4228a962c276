/*
 * Checks how command-line arguments become the optional Game Link port, where an empty value means
 * no server.
 */
#include <gtest/gtest.h>

#include "app/host/AppHost.h"

namespace virel::app {
namespace {

// A plain "run" gets 8080 from the parser, while a default RunOptions holds no port. When both
// flags are given, --no-game-link wins over the 9001 before it.
TEST(GameLinkOptionsTest, VirelRunHasGameLinkOnItsPortUnlessTurnedOff) {
    EXPECT_EQ(ParseCommandLine({"run"}).options.gameLinkPort, 8080);
    EXPECT_EQ(ParseCommandLine({"run", "--game-link-port", "9001"}).options.gameLinkPort, 9001);
    EXPECT_FALSE(ParseCommandLine({"run", "--no-game-link"}).options.gameLinkPort.has_value());
    EXPECT_FALSE(ParseCommandLine({"run", "--game-link-port", "9001", "--no-game-link"}).options.gameLinkPort.has_value());
    EXPECT_FALSE(RunOptions{}.gameLinkPort.has_value()) << "a run set up in code starts no server";
    // 65536 is one past the highest TCP port, 65535.
    for (const char* bad : {"0", "65536", "80x", "", "-1"})
        EXPECT_EQ(ParseCommandLine({"run", "--game-link-port", bad}).kind, ParsedCommand::Kind::Error) << bad;
    EXPECT_EQ(ParseCommandLine({"run", "--game-link-port"}).kind, ParsedCommand::Kind::Error);
}

}  // namespace
}  // namespace virel::app
