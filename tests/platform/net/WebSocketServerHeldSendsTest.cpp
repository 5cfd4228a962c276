// The replies a ProcessEvents handler makes wait until it returns and then go out in one post to the
// socket thread: in call order, before a kick or stop that follows them, and dropped for a
// connection that has closed meanwhile.
#include <gtest/gtest.h>

#include "platform/net/WebSocketServer.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::net {
namespace {

using namespace std::chrono_literals;
using testing::PollUntil;
using testing::RawSocket;
using Kind = WebSocketServerEventKind;

constexpr auto kWait = testing::kPeerWait;

// The server's (unmasked) frames: a data frame as its payload, a close frame as "close <code>".
std::vector<std::string> ServerFrames(std::string_view bytes) {
    std::vector<std::string> frames;
    size_t at = 0;
    while (at + 2 <= bytes.size()) {
        const auto opcode = static_cast<uint8_t>(bytes[at]) & 0x0f;
        const size_t length = static_cast<uint8_t>(bytes[at + 1]) & 0x7f;  // the tests' frames are short
        if (length >= 126 || at + 2 + length > bytes.size()) break;
        const std::string_view payload = bytes.substr(at + 2, length);
        if (opcode == 0x8)
            frames.push_back("close " + std::to_string(length >= 2 ? (static_cast<uint8_t>(payload[0]) << 8) |
                                                                         static_cast<uint8_t>(payload[1])
                                                                   : 0));
        else
            frames.emplace_back(payload);
        at += 2 + length;
    }
    return frames;
}

class WebSocketServerHeldSendsTest : public ::testing::Test {
protected:
    void SetUp() override {
        server_ = std::make_unique<WebSocketServer>(WebSocketServerOptions{.sendTimeout = 1s});
        ASSERT_TRUE(server_->Start(0).Ok());
    }
    // A raw client, open and known to the owner; returns its connection id.
    int Connect(RawSocket& socket) {
        EXPECT_EQ(testing::Upgrade(socket, server_->Port()), "");
        int id = 0;
        EXPECT_TRUE(PollUntil([&] { return id != 0; }, kWait, [&] {
            server_->ProcessEvents([&](const WebSocketServerEvent& e) {
                if (e.kind == Kind::Open) id = e.connectionId;
            });
        }));
        return id;
    }
    // Sends the client's text messages and waits until all of them are queued for the owner.
    void Queue(RawSocket& socket, int id, const std::vector<std::string>& messages) {
        std::string frames;
        for (const auto& m : messages) frames += testing::ClientFrame(0x1, m);
        ASSERT_TRUE(socket.Send(frames));
        ASSERT_TRUE(PollUntil([&] { return server_->Backlog(id).queued >= messages.size(); }, kWait));
    }
    // What the client receives until `count` frames have come (or the wait ends).
    static std::vector<std::string> Receive(RawSocket& socket, size_t count) {
        std::string bytes;
        std::vector<std::string> frames;
        const auto deadline = std::chrono::steady_clock::now() + kWait;
        while (frames.size() < count && std::chrono::steady_clock::now() < deadline) {
            // Text no frame of these tests holds: whatever comes within the pause is read.
            bytes += socket.ReadUntil("\xff\xff\xff", 20ms);
            frames = ServerFrames(bytes);
        }
        return frames;
    }

    std::unique_ptr<WebSocketServer> server_;
};

TEST_F(WebSocketServerHeldSendsTest, RepliesWaitForTheEndOfProcessEventsAndKeepTheirOrder) {
    RawSocket socket(server_->Port());
    const int id = Connect(socket);
    Queue(socket, id, {"m0", "m1", "m2", "m3"});
    std::string arrivedDuringHandling;
    const size_t handled = server_->ProcessEvents([&](const WebSocketServerEvent& e) {
        ASSERT_TRUE(server_->Send(id, "r" + e.data.substr(1), false));
        // Replies sent one at a time would be on the wire by now.
        if (e.data == "m3") arrivedDuringHandling = socket.ReadUntil("r", 200ms);
    });
    EXPECT_EQ(handled, 4u);
    EXPECT_EQ(arrivedDuringHandling, "");
    EXPECT_EQ(Receive(socket, 4), (std::vector<std::string>{"r0", "r1", "r2", "r3"}));

    // Outside ProcessEvents a send goes at once.
    ASSERT_TRUE(server_->Send(id, "now", false));
    EXPECT_EQ(Receive(socket, 1), std::vector<std::string>{"now"});
}

TEST_F(WebSocketServerHeldSendsTest, HeldRepliesGoBeforeAKickOrStopThatFollowsThem) {
    struct Case {
        const char* name;
        std::function<void(WebSocketServer&, int)> end;
        const char* close;
    };
    for (const Case& c : {Case{"kick", [](WebSocketServer& s, int id) { EXPECT_TRUE(s.Kick(id)); }, "close 1008"},
                          Case{"close all", [](WebSocketServer& s, int) { s.CloseAll(4000); }, "close 4000"},
                          Case{"stop", [](WebSocketServer& s, int) { s.Stop(); }, "close 1001"}}) {
        SCOPED_TRACE(c.name);
        if (!server_->IsRunning()) {
            ASSERT_TRUE(server_->Start(0).Ok());
        }
        RawSocket socket(server_->Port());
        const int id = Connect(socket);
        Queue(socket, id, {"go"});
        server_->ProcessEvents([&](const WebSocketServerEvent&) {
            ASSERT_TRUE(server_->Send(id, "a", false));
            ASSERT_TRUE(server_->Send(id, "b", true));
            c.end(*server_, id);
            EXPECT_FALSE(server_->Send(id, "late", false));
        });
        EXPECT_EQ(Receive(socket, 3), (std::vector<std::string>{"a", "b", c.close}));
    }
}

TEST_F(WebSocketServerHeldSendsTest, AClosedClientsHeldRepliesAreDroppedAndTheOthersStillGo) {
    RawSocket leaving(server_->Port()), staying(server_->Port());
    const int leavingId = Connect(leaving), stayingId = Connect(staying);
    Queue(staying, stayingId, {"s"});
    // The leaving client's message and the end of its session all queued, so one call handles them
    // (an error comes before the close: this client never closes its side of the TCP connection).
    ASSERT_TRUE(leaving.Send(testing::ClientFrame(0x1, "l") + testing::ClientCloseFrame(1000)));
    ASSERT_TRUE(PollUntil([&] { return server_->Backlog(leavingId).queued == 3; }, kWait));
    std::vector<Kind> leavingEvents;
    server_->ProcessEvents([&](const WebSocketServerEvent& e) {
        if (e.connectionId == leavingId) leavingEvents.push_back(e.kind);
        if (e.kind == Kind::Message) server_->Send(e.connectionId, "re " + e.data, false);
    });
    EXPECT_EQ(leavingEvents, (std::vector<Kind>{Kind::Message, Kind::Error, Kind::Close}));
    EXPECT_EQ(Receive(staying, 1), std::vector<std::string>{"re s"});
    // The session had ended before its reply reached the socket thread: only the close answer came.
    std::string rest;
    EXPECT_TRUE(leaving.ReadToEnd(rest, kWait));
    EXPECT_EQ(ServerFrames(rest), std::vector<std::string>{"close 1000"});
}

}  // namespace
}  // namespace virel::net
