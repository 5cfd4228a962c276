// The Game Link server against clients that break the rules: handshakes and close frames the client
// library would not send (through raw sockets), and a client that floods the server.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/net/WebSocketServer.h"
#include "tests/triggers/gamelink/GameLinkTestSupport.h"

namespace virel::triggers::testing {
namespace {

using namespace std::chrono_literals;
using virel::testing::ChildProcess;
using virel::testing::PollUntil;
using virel::testing::PythonCommand;
using virel::testing::RawSocket;

class GameLinkHostileClientTest : public GameLinkTest {
protected:
    uint16_t Port() const { return static_cast<uint16_t>(port); }
    // Odor frames the device received.
    size_t OdorFramesOnDevice() const {
        const auto records = device->Records();
        return static_cast<size_t>(std::count_if(records.begin(), records.end(), [](const auto& r) {
            return r.direction == sim::Direction::Received && r.bytes.size() > 1 && r.bytes[1] == 20;
        }));
    }
    // The device as a well-behaved client sees it afterwards.
    void ExpectDeviceStillConnected() {
        const auto replies = Replies(Peer({R"(send={"type":"device.status"})", "recv"}));
        ASSERT_EQ(replies.size(), 1u);
        const Json status = Message(replies[0]);
        EXPECT_EQ(status["ok"], true);
        EXPECT_EQ(status["deviceConnected"], true);
        EXPECT_TRUE(link->isConnected);
    }
};

TEST_F(GameLinkHostileClientTest, AHandshakeWithASecondHostOrOriginIsRefused) {
    ConnectReady();
    CreateBridge();
    const std::vector<std::string> cases[] = {
        {"Host: evil.com"},
        {"host: 127.0.0.1"},
        {"Origin: http://localhost", "Origin: http://evil.com"},
        {"Origin: http://evil.com\\@127.0.0.1"},
        {"Origin: http://user@localhost"},
    };
    for (const auto& headers : cases) {
        SCOPED_TRACE(headers.back());
        RawSocket socket(Port());
        ASSERT_TRUE(socket.Connected());
        EXPECT_EQ(virel::testing::Upgrade(socket, Port(), headers), "HTTP/1.1 403 Forbidden");
        std::string rest;
        EXPECT_TRUE(socket.ReadToEnd(rest, 5s)) << "the connection is closed after the answer";
    }
    // One Origin that is let in, for contrast.
    RawSocket allowed(Port());
    EXPECT_EQ(virel::testing::Upgrade(allowed, Port(), {"Origin: http://localhost"}), "");
    ASSERT_TRUE(PollUntil([&] { return bridge->ConnectedGameClientCount() == 1; }, 10s, [] { Step(); }));
    EXPECT_EQ(ReadBridgeEvents().sessionIds.size(), 1u) << "only the allowed handshake started a session";
    EXPECT_EQ(OdorFramesOnDevice(), 0u);
    ExpectDeviceStillConnected();
}

TEST_F(GameLinkHostileClientTest, ACloseCodeFrom5000IsAnsweredWith1002AndTheConnectionDropped) {
    ConnectReady();
    CreateBridge();
    for (const uint16_t code : {uint16_t{5000}, uint16_t{65535}}) {
        SCOPED_TRACE(code);
        auto socket = std::make_unique<RawSocket>(Port());
        ASSERT_TRUE(socket->Connected());
        std::string received = virel::testing::Upgrade(*socket, Port());
        ASSERT_EQ(received, "");
        ASSERT_TRUE(PollUntil([&] { return bridge->ConnectedGameClientCount() == 1; }, 10s, [] { Step(); }));
        ASSERT_TRUE(socket->Send(virel::testing::ClientCloseFrame(code)));
        ASSERT_TRUE(socket->ReadToEnd(received, 5s));
        EXPECT_EQ(virel::testing::ServerCloseCodes(received), std::vector<uint16_t>{1002});
        socket.reset();
        ASSERT_TRUE(PollUntil([&] { return bridge->ConnectedGameClientCount() == 0; }, 10s, [] { Step(); }));
    }
    const auto events = ReadBridgeEvents().lines;
    EXPECT_EQ(std::count(events.begin(), events.end(), "ended|unknown|unknown|0|0|0|0|bridge_error"), 2);
    EXPECT_EQ(OdorFramesOnDevice(), 0u);
    ExpectDeviceStillConnected();
}

std::string FloodPeer() {
    return (std::filesystem::path(VIREL_GAME_LINK_PEER).parent_path() / "game_link_flood_peer.py").string();
}

TEST_F(GameLinkHostileClientTest, AFloodingClientDoesNotHoldBackAnotherClientsReplies) {
    constexpr int kFlood = 100000, kHellos = 20;
    ConnectReady();
    // A warning a message on the console would be most of the run.
    engine::Debug::Console().SetEnabled(false);
    struct ConsoleBack {
        ~ConsoleBack() { engine::Debug::Console().SetEnabled(true); }
    } consoleBack;
    // A tenth of the usual events a frame, so that the flood outlasts the hellos.
    CreateBridge([](VirelWebSocketBridge& b) {
        b.verboseLogs = false;
        b.maxMessagesPerTick = 1000;
    });
    // The first two connections, in the order they are started.
    constexpr int floodId = 1, helloId = 2;
    ChildProcess flooder(PythonCommand(FloodPeer(), {"flood", Url(), std::to_string(kFlood)}));
    ASSERT_TRUE(PollUntil([&] { return bridge->ConnectedGameClientCount() == 1; }, 10s, [] { Step(); }));
    ChildProcess greeter(PythonCommand(FloodPeer(), {"hellos", Url(), std::to_string(kHellos)}));
    ASSERT_TRUE(PollUntil([&] { return bridge->ConnectedGameClientCount() == 2; }, 10s, [] { Step(); }));

    std::vector<int> framesToAnswer;
    for (int i = 1; i <= kHellos; ++i) {
        // No frame runs from the go until the hello is queued, behind a backlog of the flood's.
        ASSERT_TRUE(greeter.WriteLine("go"));
        ASSERT_TRUE(PollUntil([&] {
            return bridge->ClientBacklog(helloId).queued > 0 && bridge->ClientBacklog(floodId).queued > 0;
        }, 10s)) << "hello " << i;
        int frames = 0;
        while (bridge->ClientBacklog(helloId).queued > 0 && frames < 10) {
            Step();
            ++frames;
        }
        framesToAnswer.push_back(frames);
        const auto reply = greeter.ReadLine(10s);
        ASSERT_TRUE(reply) << "hello " << i;
        EXPECT_EQ(*reply, R"(reply {"type":"hello.ok","ok":true,"id":)" + std::to_string(i) + R"(,"protocol":1})");
    }
    for (const int frames : framesToAnswer) EXPECT_LE(frames, 2);
    EXPECT_EQ(greeter.ReadLine(10s), "done");

    // Handling the rest of the flood would only repeat the above (and take most of a minute with
    // the sanitizers): the flood is still going.
    EXPECT_EQ(flooder.ReadLine(2ms), std::nullopt) << "the flood should outlast the hellos";
    const size_t limit = net::WebSocketServerOptions{}.maxQueuedEventsPerConnection;
    EXPECT_LE(bridge->ClientBacklog(floodId).highWaterMark, limit);
    EXPECT_GT(bridge->ClientBacklog(floodId).highWaterMark, 1u);
    ExpectDeviceStillConnected();
}

}  // namespace
}  // namespace virel::triggers::testing
