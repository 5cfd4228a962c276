// `virel run` as a process ends on SIGTERM even while its main thread is held and cannot see the
// request: here by a QA script read from a pipe whose writer never sends a line.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/platform/net/NetTestSupport.h"

namespace virel::app {
namespace {

using virel::testing::ChildProcess;

// What the kernel says the process's main thread waits in ("pipe_read" while it reads a pipe).
std::string WaitChannel(pid_t pid) {
    std::ifstream in("/proc/" + std::to_string(pid) + "/wchan");
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

TEST(InterruptRunTest, SigtermEndsARunWhoseMainThreadIsHeld) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "virel-interrupt-run-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const auto script = dir / "script";
    ASSERT_EQ(mkfifo(script.c_str(), 0600), 0);
    // Open for reading and writing, so that opening does not wait for the app; never written.
    const int writer = open(script.c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(writer, 0);

    ChildProcess app({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null", VIREL_BINARY, "run", "--virtual-clock",
                      "--no-game-link", "--data-dir", (dir / "data").string(), "--qa-script", script.string()});
    ASSERT_TRUE(app.Started());
    std::vector<std::string> console;
    const auto drain = [&] {
        while (auto line = app.ReadLine(std::chrono::milliseconds(2))) console.push_back(*line);
    };
    ASSERT_TRUE(virel::testing::PollUntil(
        [&] {
            return std::any_of(console.begin(), console.end(),
                               [](const std::string& line) { return line.find("[virel] Running scene=") != std::string::npos; });
        },
        std::chrono::seconds(30), drain))
        << ::testing::PrintToString(console);
    // Signalled before the read begins, the run would see the request between frames and end on its own.
    ASSERT_TRUE(virel::testing::PollUntil(
        [&] { return WaitChannel(app.Pid()).find("pipe_read") != std::string::npos; }, std::chrono::seconds(30), drain))
        << WaitChannel(app.Pid());

    app.Signal(SIGTERM);
    EXPECT_TRUE(virel::testing::PollUntil([&] { return app.Exited(); }, std::chrono::seconds(30), drain))
        << "the run outlived its SIGTERM";
    EXPECT_EQ(app.ExitCode(), -1) << "ended by the signal itself, as a run that could not stop on its own";
    close(writer);
}

}  // namespace
}  // namespace virel::app
