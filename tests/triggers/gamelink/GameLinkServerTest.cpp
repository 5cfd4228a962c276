// The Game Link server: admission, status, bind retry and recovery, port changes, quit handling
// and the ends of analytics sessions.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"
#include "tests/triggers/gamelink/GameLinkTestSupport.h"

namespace virel::triggers::testing {
namespace {

using engine::LogType;

using GameLinkServerTest = GameLinkTest;

// The configured "/Game/" loses its trailing slash. Paths are compared without their query and
// without regard to case, so "/game" and "/?x=1" both get in.
TEST_F(GameLinkServerTest, TheRootPathIsAlwaysAdmittedAndAnotherPathIsAnsweredThenKicked) {
    CreateBridge([](VirelWebSocketBridge& b) { b.webSocketPath = "/Game/"; });
    ASSERT_TRUE(bridge->IsServerRunning());
    EXPECT_EQ(bridge->WebSocketUrl(), "ws://127.0.0.1:" + std::to_string(port) + "/Game");
    const int published = statusChanges;

    // A wrong path is not refused during the handshake: the connection opens, the client is told
    // which path to use, and only then is it closed with 1008, the code for a policy violation.
    auto lines = Peer({"recv", "wait"}, "/other?x=1");
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "open",
                         R"(binary {"ok":false,"error":"Invalid path '/other'. Use /Game.","odor":"",)"
                         R"("requestedIntensity":0,"deviceIntensity":0,"message":""})",
                         "closed 1008",
                     }));
    EXPECT_TRUE(log->Contains("Rejected client id="));
    EXPECT_TRUE(ReadBridgeEvents().lines.empty()) << "a rejected client starts no session";
    EXPECT_EQ(statusChanges, published) << "a rejected client changes no status";

    for (const std::string path : {"/game", "/?x=1"}) {
        lines = Peer({R"(send={"type":"hello"})", "recv"}, path);
        ASSERT_EQ(Replies(lines).size(), 1u) << path;
        EXPECT_EQ(Message(Replies(lines)[0])["type"], "hello.ok") << path;
    }
    // Two admitted clients with two changes each make 4; the rejected one before them added none.
    EXPECT_EQ(statusChanges, published + 4) << "each admitted client raises it on arrival and on leaving";
    const auto events = ReadBridgeEvents().lines;
    EXPECT_EQ(std::count_if(events.begin(), events.end(),
                            [](const std::string& l) { return l.rfind("started|", 0) == 0; }),
              2);
}

// Origins are checked during the handshake, so a foreign page gets status 403 and never an open
// socket. A localhost origin passes without being listed, the other one passes because
// allowedOrigins names it.
TEST_F(GameLinkServerTest, HandshakesFromForeignWebPagesAreRefused) {
    CreateBridge([](VirelWebSocketBridge& b) { b.allowedOrigins = {"https://tool.example"}; });
    EXPECT_EQ(Peer({"origin=http://example.com"}), std::vector<std::string>{"status 403"});
    EXPECT_EQ(Peer({"origin=http://localhost:3000", "close"}), (std::vector<std::string>{"open", "closed 1000"}));
    EXPECT_EQ(Peer({"origin=https://tool.example", "close"}), (std::vector<std::string>{"open", "closed 1000"}));
    // Only the two let in started a session.
    EXPECT_EQ(ReadBridgeEvents().sessionIds.size(), 2u);
}

TEST_F(GameLinkServerTest, APortInUseIsRetriedWithBackOffAndTheRecoveryIsLogged) {
    // The port has to be taken before the bridge exists, so that its very first attempt fails.
    PortBlocker blocker(port);
    ASSERT_TRUE(blocker.Bound());
    const double t0 = engine::Time::Realtime();
    CreateBridge();
    EXPECT_FALSE(bridge->IsServerRunning());
    // Attempts 2..5 after 0.25, 0.5, 1 and 2 s; the port comes free before attempt 6, 2 s later.
    Run(3.8);
    // By 3.8 s the attempts at 0.25, 0.75, 1.75 and 3.75 s have failed too.
    EXPECT_FALSE(bridge->IsServerRunning());
    blocker.Release();
    ASSERT_TRUE(RunUntil([&] { return bridge->IsServerRunning(); }, 5));
    const double startedAfter = engine::Time::Realtime() - t0;
    // The waits add up to 0.25 + 0.5 + 1 + 2 + 2 = 5.75 s. Retries happen on frames, so the start
    // may come up to one frame later; 1e-6 absorbs rounding.
    EXPECT_GE(startedAfter, 5.75 - 1e-6);
    EXPECT_LE(startedAfter, 5.75 + kFrame + 1e-6);

    const auto warnings = log->Messages(LogType::Warning);
    const std::string bindWarning = "[VirelWebSocketBridge] Failed to bind WebSocket server on port " +
                                    std::to_string(port) + ": ";
    // Several attempts failed, but only the first may warn; the later ones are muted until the
    // port recovers.
    EXPECT_EQ(std::count_if(warnings.begin(), warnings.end(),
                            [&](const std::string& w) { return w.rfind(bindWarning, 0) == 0; }),
              1);
    EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [](const std::string& w) {
        return w.find(". Retrying in 0.25s (further retries in this failure window are muted).") != std::string::npos;
    }));
    // Five retries, because the first attempt is not one: attempts 2 to 6.
    EXPECT_TRUE(log->Contains("[VirelWebSocketBridge] WebSocket bind recovered on port " + std::to_string(port) +
                              " after 5 retry attempts."));
}

TEST_F(GameLinkServerTest, WithAutoStartOffAFailedStartIsNotRetried) {
    PortBlocker blocker(port);
    CreateBridge([](VirelWebSocketBridge& b) { b.autoStart = false; });
    bridge->StartWebSocketServer();
    EXPECT_TRUE(log->Contains("Failed to bind WebSocket server on port " + std::to_string(port) + " (attempt 1): "));
    blocker.Release();
    // Three seconds would be ample for a retry, as the first one would be due after 0.25 s.
    Run(3);
    EXPECT_FALSE(bridge->IsServerRunning());
}

TEST_F(GameLinkServerTest, SetPortClampsAndRestartsOnlyARunningServer) {
    CreateBridge([](VirelWebSocketBridge& b) { b.autoStart = false; });
    // Ports outside 1..65535 are moved to the nearest end instead of being refused.
    const std::pair<int, int> table[] = {{0, 1}, {70000, 65535}};
    for (const auto& [in, out] : table) {
        bridge->SetPort(in);
        EXPECT_EQ(bridge->Port(), out);
    }
    bridge->SetPort(port);
    EXPECT_FALSE(bridge->IsServerRunning()) << "a new port does not start a stopped server";
    bridge->StartWebSocketServer();
    ASSERT_TRUE(bridge->IsServerRunning());
    // Clears the log so that a "Port changed" from the earlier calls cannot disturb the next
    // check.
    log->Clear();
    bridge->SetPort(port);
    EXPECT_FALSE(log->Contains("Port changed")) << "the same port changes nothing";
    const int other = FreePort();
    bridge->SetPort(other);
    EXPECT_TRUE(log->Contains("[VirelWebSocketBridge] Port changed to " + std::to_string(other) + "; restarting server."));
    EXPECT_TRUE(bridge->IsServerRunning());
    EXPECT_EQ(bridge->WebSocketUrl(), "ws://127.0.0.1:" + std::to_string(other) + "/");
    bridge->host = "  ";
    bridge->webSocketPath = "game/";
    EXPECT_EQ(bridge->WebSocketUrl(), "ws://127.0.0.1:" + std::to_string(other) + "/game");
}

TEST_F(GameLinkServerTest, TheAppQuitsWhenTheLastAdmittedClientLeavesButNotOnAStop) {
    CreateBridge([](VirelWebSocketBridge& b) { b.quitApplicationAfterBridgeSessionEnds = true; });
    // This client is rejected for its path, so its departure must not count as the end of a
    // session.
    Peer({"recv", "wait"}, "/elsewhere");
    EXPECT_FALSE(engine::Application::QuitRequested()) << "no admitted client yet";
    Peer({"close"});
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_TRUE(log->Contains("[VirelWebSocketBridge] Allowed bridge session ended; quitting application."));
}

TEST_F(GameLinkServerTest, AServerStopEndsTheOpenSessionsWithoutQuitting) {
    // With AutoStart on, the run-time recovery would start it again on the next frame.
    CreateBridge([](VirelWebSocketBridge& b) {
        b.quitApplicationAfterBridgeSessionEnds = true;
        b.autoStart = false;
    });
    bridge->StartWebSocketServer();
    bool stopped = false;
    // The server is stopped from within the callback once the first answer has arrived, so a
    // session with one command is open at that moment. The peer's "wait" then reports how it was
    // closed: 1001, the code for an endpoint going away.
    const auto lines = Peer({R"(send={"odor":"Sweet"})", "recv", "wait"}, "/", [&](const std::string& line) {
        if (!stopped && line.rfind("binary ", 0) == 0) {
            stopped = true;
            bridge->StopWebSocketServer();
        }
    });
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), "closed 1001");
    EXPECT_FALSE(bridge->IsServerRunning());
    EXPECT_FALSE(engine::Application::QuitRequested());
    const auto events = ReadBridgeEvents().lines;
    ASSERT_FALSE(events.empty());
    // No device was connected, so the one command failed: 1 command, 0 successes, 1 failure.
    EXPECT_EQ(events.back(), "ended|legacy_odor_json|legacy_client|0|1|0|1|server_stopped");
    EXPECT_TRUE(log->Contains("[VirelWebSocketBridge] WebSocket server stopped."));
}

TEST_F(GameLinkServerTest, TheAppQuitRecordingEndsEverySessionOnce) {
    CreateBridge();
    bool raised = false;
    Peer({"recv"}, "/", [&](const std::string& line) {
        // The peer prints "open" when its own side is connected, which can be before the bridge
        // has admitted it.
        if (!raised && line == "open") {
            // Wait until the bridge admitted the peer.
            ASSERT_TRUE(virel::testing::PollUntil([&] { return bridge->HasConnectedGameClient(); },
                                                  std::chrono::seconds(5), [] { engine::Engine::Step(kFrame); }));
            raised = true;
            // Quitting and stopping the server both end open sessions. Called in this order, the
            // quit records the end and the stop must find nothing left to record.
            engine::Engine::QuitNow();
            bridge->StopWebSocketServer();
        }
    });
    // An ASSERT that fails inside the callback returns from the callback only, so the test checks
    // here that it ran through.
    ASSERT_TRUE(raised);
    const auto events = ReadBridgeEvents();
    ASSERT_EQ(events.endedIds.size(), 1u);
    // The client sent nothing, so its kind and name stay unknown and all counts are 0. The reason
    // is app_quit, not server_stopped, because the quit came first.
    EXPECT_EQ(events.lines.back(), "ended|unknown|unknown|0|0|0|0|app_quit");
}

}  // namespace
}  // namespace virel::triggers::testing
