// `virel run` as a process: text from a Game Link client and from the device, carrying line breaks,
// cannot write a line of its own into the console log.
#include <gtest/gtest.h>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/platform/net/NetTestSupport.h"

namespace virel::app {
namespace {

using virel::testing::ChildProcess;

// Asks the kernel for an unused loopback port: with `sin_port` left at 0, `bind` picks one and
// `getsockname` reads it back. Closing the socket gives the number up again, so that the app can
// listen on it through `--game-link-port`.
int FreePort() {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
    socklen_t length = sizeof address;
    getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
    close(fd);
    return ntohs(address.sin_port);
}

// Matches anywhere in a line, so a fragment is found behind whatever prefix the logger puts before
// it.
bool Contains(const std::vector<std::string>& lines, std::string_view fragment) {
    for (const auto& line : lines)
        if (line.find(fragment) != std::string::npos) return true;
    return false;
}

TEST(LogInjectionRunTest, LineBreaksFromAClientOrTheDeviceForgeNoConsoleLine) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "virel-log-injection-run-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const std::string config = (dir / "device.json").string();
    // `dump` writes the line breaks as JSON escapes, so the file stays valid and the real breaks
    // appear only when the app parses it. The temporary stream closes at the end of the statement,
    // before the app starts.
    std::ofstream(config) << nlohmann::json{
        {"name", "Virel-7F3A\n[error] FORGED name"},
        {"cartridge", {{"packName", "Pack\n[error] FORGED pack"}, {"channels", {"Rose\r\n[error] FORGED scent"}}}},
    }.dump();
    const int port = FreePort();

    // Only the console sink: standard error into the pipe, standard output dropped.
    // Runs until told to stop, so a loaded machine cannot end it before the exchange.
    ChildProcess app({"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1 >/dev/null", VIREL_BINARY, "run", "--for", "120",
                      "--data-dir", (dir / "data").string(), "--game-link-port", std::to_string(port), "--pair-first",
                      "--device-config", config});
    ASSERT_TRUE(app.Started());
    std::vector<std::string> console;
    // Takes lines until none arrives within 2 ms. The waits below pass it to `PollUntil`, because
    // their conditions look at `console`, which grows only through this call.
    auto drain = [&] {
        while (auto line = app.ReadLine(std::chrono::milliseconds(2))) console.push_back(*line);
    };
    ASSERT_TRUE(virel::testing::PollUntil([&] { return Contains(console, "WebSocket server started at"); },
                                          std::chrono::seconds(10), drain))
        << ::testing::PrintToString(console);

    const std::string url = "ws://127.0.0.1:" + std::to_string(port) + "/";
    // The raw literals send backslash escapes that turn into line breaks once the JSON is parsed.
    // The middle message holds a real line break followed by text after the closing brace, so it
    // is not valid JSON and tests how unparsed input is logged.
    ChildProcess peer(virel::testing::PythonCommand(
        VIREL_GAME_LINK_PEER, {url, R"(send={"odor":"Sweet\n[error] FORGED odor","intensity":1})", "recv",
                               "send={\"odor\":\"Sweet\"}\n[error] FORGED raw", "recv",
                               R"(send={"type":"x\r\n[error] FORGED type","id":1})", "recv"}));
    ASSERT_TRUE(peer.Started());
    std::vector<std::string> replies;
    // Both pipes are emptied while the peer runs, since a process blocks when it writes to a full
    // pipe.
    ASSERT_TRUE(virel::testing::PollUntil([&] { return peer.Exited(); }, std::chrono::seconds(20),
                                          [&] {
                                              drain();
                                              while (auto line = peer.ReadLine(std::chrono::milliseconds(2)))
                                                  replies.push_back(*line);
                                          }));
    // Collects what the peer printed between the last drain and its exit.
    for (auto line : peer.ReadAll(std::chrono::seconds(2))) replies.push_back(line);
    EXPECT_TRUE(virel::testing::PollUntil([&] { return Contains(console, "Virel-7F3A\\n[error] FORGED name"); },
                                          std::chrono::seconds(30), drain))
        << "the device's name is logged once it is paired";
    // The shell command uses `exec`, so the signal and the exit code checked below belong to the
    // app itself and not to a shell around it.
    app.Signal(SIGTERM);
    for (auto line : app.ReadAll(std::chrono::seconds(30))) console.push_back(line);
    // Its output ends a moment before the process can be reaped.
    EXPECT_TRUE(virel::testing::PollUntil([&] { return app.Exited(); }, std::chrono::seconds(10)));
    EXPECT_EQ(app.ExitCode(), 0);

    // Replies keep the client's text as it was.
    ASSERT_EQ(replies.size(), 5u) << ::testing::PrintToString(replies);
    // `substr(7)` drops the seven characters before the JSON in the peer's line. Parsing undoes
    // the JSON escapes, so the expected text holds a real line break.
    EXPECT_EQ(nlohmann::json::parse(replies[1].substr(7))["error"], "Unknown odor 'Sweet\n[error] FORGED odor'.");
    EXPECT_EQ(nlohmann::json::parse(replies[3].substr(7))["error"],
              "Unsupported message type 'x\r\n[error] FORGED type'.");

    // `rfind` with position 0 tests only the start of the line. A line such as `Unknown odor
    // 'Sweet\n[error] FORGED odor'.`, with the break escaped, passes; one that begins with
    // `[error] FORGED` fails.
    for (const auto& line : console) EXPECT_NE(line.rfind("[error] FORGED", 0), 0u) << line;
    // The quoted text is there, escaped.
    for (const char* escaped :
         {"Unknown odor 'Sweet\\n[error] FORGED odor'.", "{\"odor\":\"Sweet\"}\\n[error] FORGED raw",
          "'x\\r\\n[error] FORGED type'", "Virel-7F3A\\n[error] FORGED name"})
        EXPECT_TRUE(Contains(console, escaped)) << escaped;
}

}  // namespace
}  // namespace virel::app
