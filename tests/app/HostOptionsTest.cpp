// `virel run` options that would hang the run, fail it only at its end, or ask for more memory than a
// frame should take: each is refused before the engine boots.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "platform/engine/Log.h"

namespace virel::app {
namespace {

namespace fs = std::filesystem;

class HostOptionsTest : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / "virel-host-options-test";
        fs::remove_all(root_);
        fs::create_directories(root_);
        std::ofstream(root_ / "plain-file") << "not a folder";
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

struct BadOptions {
    std::vector<std::string> options;  // after "run"
    int exitCode;
    std::string message;  // on standard error for a usage error (2), in the log for a refused run (1)
};

TEST_F(HostOptionsTest, BadOptionsEndTheCommandBeforeTheRunWithTheirExitCodeAndMessage) {
    const std::string data = (root_ / "data").string();
    const std::string forUsage = "--for needs a finite number of seconds, 0 or more";
    const std::string screenUsage = "--screen needs WIDTHxHEIGHT in pixels, each side from 1 to 8192";
    const std::string capture = "[virel] Cannot write the frame capture path=";
    std::vector<BadOptions> cases = {
        {{"--for", "nan"}, 2, forUsage},
        {{"--for", "1e400"}, 2, forUsage},
        {{"--for", "inf"}, 2, forUsage},
        {{"--for", "-1"}, 2, forUsage},
        {{"--screen", "16384x16384", "--capture", (root_ / "x.png").string()}, 2, screenUsage},
        {{"--screen", "8193x100"}, 2, screenUsage},
        {{"--screen", "100x8193"}, 2, screenUsage},
        {{"--screen", "99999999999x10"}, 2, screenUsage},
        {{"--scene", "NoSuchScene"}, 1, "[virel] Unknown scene 'NoSuchScene'. Known scenes: "},
        {{"--capture", (root_ / "missing" / "x.png").string()},
         1,
         capture + (root_ / "missing" / "x.png").string() + ": the folder does not exist"},
        {{"--capture", (root_ / "plain-file" / "x.png").string()},
         1,
         capture + (root_ / "plain-file" / "x.png").string() + ": the folder does not exist"},
        {{"--capture", root_.string()}, 1, capture + root_.string() + ": it is a folder"},
        {{"--capture", (root_ / "x.jpg").string()},
         1,
         capture + (root_ / "x.jpg").string() + ": only PNG is written: name a .png file"},
    };
    // The superuser may write anywhere, so a folder without write permission only stops others.
    if (::geteuid() != 0) {
        fs::create_directories(root_ / "locked");
        fs::permissions(root_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
        cases.push_back({{"--capture", (root_ / "locked" / "x.png").string()},
                         1,
                         capture + (root_ / "locked" / "x.png").string() + ": the folder is not writable"});
    }

    for (const auto& c : cases) {
        // A short virtual run, so an option that is let through ends the test instead of hanging it.
        std::vector<std::string> args = {"run", "--virtual-clock", "--data-dir", data, "--no-game-link"};
        if (c.exitCode != 2) args.insert(args.end(), {"--for", "0.1"});
        args.insert(args.end(), c.options.begin(), c.options.end());
        const std::string shown = c.options.front() + " " + c.options[1];
        if (c.exitCode == 2) {
            ASSERT_EQ(ParseCommandLine(args).kind, ParsedCommand::Kind::Error) << shown;
        }

        std::ostringstream out, err;
        engine::ScopedLogCapture log;
        EXPECT_EQ(RunCommand(args, out, err), c.exitCode) << shown;
        if (c.exitCode == 2) {
            EXPECT_EQ(err.str().rfind("virel: " + c.message + "\n\nusage: virel run", 0), 0u) << err.str();
        } else {
            EXPECT_TRUE(log->Contains(c.message)) << shown;
        }
        EXPECT_EQ(out.str(), "") << shown;
        EXPECT_FALSE(fs::exists(data)) << shown << ": the run was booted";
    }
}

TEST(HostOptionsLimitsTest, TheLargestScreenAndAZeroRunAreAccepted) {
    const auto parsed = ParseCommandLine({"run", "--screen", "8192x8192", "--for", "0"});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    EXPECT_EQ(parsed.options.screen, std::make_pair(8192, 8192));
    EXPECT_EQ(parsed.options.forSeconds, 0.0);
    EXPECT_EQ(ParseCommandLine({"run", "--screen", "1x1"}).options.screen, std::make_pair(1, 1));
}

}  // namespace
}  // namespace virel::app
