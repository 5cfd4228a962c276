// The WebSocket server against python3-websockets clients on loopback.
#include "platform/net/WebSocketServer.h"

#include <gtest/gtest.h>


#include "tests/platform/net/NetTestSupport.h"

namespace virel::net {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::PollUntil;
using testing::PythonCommand;
using Kind = WebSocketServerEventKind;

constexpr auto kWait = 10s;

std::string PeerScript() { return VIREL_TESTS_SOURCE_DIR "/platform/net/ws_client_peer.py"; }

class WebSocketServerTest : public ::testing::Test {
protected:
    void StartServer(WebSocketServerOptions options = {}) {
        server_ = std::make_unique<WebSocketServer>(std::move(options));
        const NetStatus status = server_->Start(0);
        ASSERT_TRUE(status.Ok()) << status.message;
        ASSERT_NE(server_->Port(), 0);
    }
    std::string Url(const std::string& target = "/") {
        return "ws://127.0.0.1:" + std::to_string(server_->Port()) + target;
    }
    std::unique_ptr<ChildProcess> Peer(const std::string& mode, const std::string& target = "/",
                                       const std::string& arg = "") {
        auto p = std::make_unique<ChildProcess>(PythonCommand(PeerScript(), {mode, Url(target), arg}));
        EXPECT_TRUE(p->Started());
        return p;
    }
    // Handles events into events_ (echoing messages when echo_ is on) until done holds.
    bool PumpUntil(const std::function<bool()>& done) {
        return PollUntil(done, kWait, [this] { Pump(); });
    }
    size_t Pump() {
        return server_->ProcessEvents([this](const WebSocketServerEvent& e) {
            events_.push_back(e);
            if (echo_ && e.kind == Kind::Message) server_->Send(e.connectionId, e.data, e.binary);
        });
    }
    size_t Count(Kind kind) const {
        return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [kind](const auto& e) { return e.kind == kind; }));
    }
    const WebSocketServerEvent* First(Kind kind) const {
        for (const auto& e : events_) {
            if (e.kind == kind) return &e;
        }
        return nullptr;
    }
    // Pumps events while the peer runs; returns its output.
    std::vector<std::string> Finish(ChildProcess& peer) {
        EXPECT_TRUE(PumpUntil([&] { return peer.Exited(); }));
        return peer.ReadAll(kWait);
    }

    std::unique_ptr<WebSocketServer> server_;
    std::vector<WebSocketServerEvent> events_;
    bool echo_ = true;
};

TEST_F(WebSocketServerTest, TalksTextAndBinaryAndReportsTheHandshakeAndCloseCode) {
    StartServer();
    auto peer = Peer("talk", "/game?x=1");
    const auto output = Finish(*peer);
    EXPECT_EQ(output, (std::vector<std::string>{"text hello", "binary 000102ff", "closed 4001"}));

    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 1; }));
    const auto* open = First(Kind::Open);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->handshake.requestLine, "GET /game?x=1 HTTP/1.1");
    EXPECT_EQ(open->handshake.Header("host"), "127.0.0.1:" + std::to_string(server_->Port()));
    EXPECT_EQ(open->handshake.Header("upgrade"), "websocket");

    ASSERT_EQ(Count(Kind::Message), 2u);
    EXPECT_EQ(events_[1].data, "hello");
    EXPECT_FALSE(events_[1].binary);
    EXPECT_EQ(events_[2].data, std::string("\x00\x01\x02\xff", 4));
    EXPECT_TRUE(events_[2].binary);
    const auto* close = First(Kind::Close);
    EXPECT_EQ(close->closeCode, 4001);
    EXPECT_EQ(close->closeReason, "bye");
    EXPECT_EQ(close->connectionId, open->connectionId);
    EXPECT_EQ(Count(Kind::Error), 0u);
}

TEST_F(WebSocketServerTest, MessageOverTheLimitClosesWith1009AndIsNotDelivered) {
    StartServer({.maxMessageBytes = 1000});
    echo_ = false;
    auto peer = Peer("send", "/", "1000,1001");
    const auto output = Finish(*peer);
    ASSERT_FALSE(output.empty());
    EXPECT_EQ(output.back().substr(0, 11), "closed 1009");

    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 1; }));
    ASSERT_EQ(Count(Kind::Message), 1u);
    EXPECT_EQ(First(Kind::Message)->data.size(), 1000u);
    EXPECT_EQ(Count(Kind::Error), 1u);
    EXPECT_EQ(First(Kind::Close)->closeCode, 1009);
}

TEST_F(WebSocketServerTest, RefusedHandshakesGetAnHttpStatusAndNoConnection) {
    StartServer({.maxHandshakeBytes = 2000, .acceptHandshake = [](const WebSocketHandshake& h) {
                     return h.Header("Origin").empty() || h.Header("Origin") == "http://127.0.0.1";
                 }});
    struct Case {
        std::string mode, arg, expected;
    };
    for (const Case& c : {Case{"origin", "http://evil.example", "status 403"}, Case{"origin", "http://127.0.0.1", "open"},
                          Case{"bigheader", "3000", "status 431"}}) {
        SCOPED_TRACE(c.mode + " " + c.arg);
        auto peer = Peer(c.mode, "/", c.arg);
        EXPECT_EQ(Finish(*peer), std::vector<std::string>{c.expected});
    }
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 1; }));
    EXPECT_EQ(Count(Kind::Open), 1u);  // only the allowed origin
}

TEST_F(WebSocketServerTest, KickClosesWith1008AfterWhatWasSent) {
    StartServer();
    auto peer = Peer("hold");
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Open) == 1; }));
    const int id = First(Kind::Open)->connectionId;
    EXPECT_EQ(server_->ConnectionIds(), std::vector<int>{id});
    EXPECT_TRUE(server_->Send(id, "Invalid path", false));
    EXPECT_TRUE(server_->Kick(id));
    EXPECT_FALSE(server_->Kick(id));
    EXPECT_FALSE(server_->Send(id, "too late", false));
    EXPECT_FALSE(server_->Kick(id + 100));
    EXPECT_TRUE(server_->ConnectionIds().empty());

    EXPECT_EQ(Finish(*peer), (std::vector<std::string>{"open", "recv Invalid path", "closed 1008 kicked"}));
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 1; }));
    EXPECT_EQ(First(Kind::Close)->closeCode, 1008);
    EXPECT_EQ(Count(Kind::Error), 0u);
}

TEST_F(WebSocketServerTest, PortInUseIsItsOwnErrorKind) {
    StartServer();
    const uint16_t port = server_->Port();
    EXPECT_EQ(ProbeLoopbackPort(port).kind, NetErrorKind::PortInUse);

    WebSocketServer second;
    const NetStatus status = second.Start(port);
    EXPECT_EQ(status.kind, NetErrorKind::PortInUse);
    EXPECT_FALSE(status.message.empty());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_EQ(server_->Start(port).kind, NetErrorKind::Other);  // already running

    WebSocketServer badAddress({.bindAddress = "not-an-address"});
    EXPECT_EQ(badAddress.Start(0).kind, NetErrorKind::InvalidArgument);

    server_->Stop();
    EXPECT_TRUE(ProbeLoopbackPort(port).Ok());
    EXPECT_TRUE(second.Start(port).Ok());
}

TEST_F(WebSocketServerTest, ProcessEventsHonoursTheLimitAndTheStopCondition) {
    StartServer({.maxEventsPerFrame = 3});
    echo_ = false;
    // Once the peer has closed, its open, nine messages and close are all queued.
    auto peer = Peer("sendclose", "/", "1,1,1,1,1,1,1,1,1");
    ASSERT_TRUE(PollUntil([&] { return peer->Exited(); }, kWait));
    EXPECT_EQ(peer->ReadAll(kWait), std::vector<std::string>{"closed 1000"});

    size_t handled = 0;
    EXPECT_EQ(server_->ProcessEvents([&](const WebSocketServerEvent&) { ++handled; }, [&] { return handled == 2; }), 2u);
    std::vector<size_t> perCall;
    ASSERT_TRUE(PollUntil([&] {
        perCall.push_back(Pump());
        return Count(Kind::Close) == 1;
    }, kWait));
    EXPECT_EQ(perCall, (std::vector<size_t>{3, 3, 3}));
    EXPECT_EQ(Count(Kind::Message), 8u);  // the open and one message went to the first handler
}

TEST_F(WebSocketServerTest, StopClosesConnectedClientsWith1001AndDeliversNothingAfter) {
    StartServer();
    std::vector<std::unique_ptr<ChildProcess>> peers;
    for (int i = 0; i < 3; ++i) peers.push_back(Peer("hold"));
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Open) == 3; }));
    EXPECT_EQ(server_->SendToAll("news", false), 3u);
    for (auto& p : peers) {
        ASSERT_EQ(p->ReadLine(kWait), "open");
        ASSERT_EQ(p->ReadLine(kWait), "recv news");
    }

    server_->Stop();
    EXPECT_FALSE(server_->IsRunning());
    EXPECT_EQ(server_->ProcessEvents([](const WebSocketServerEvent&) { ADD_FAILURE() << "event after stop"; }), 0u);
    EXPECT_FALSE(server_->Send(1, "x", false));
    for (auto& p : peers) {
        EXPECT_EQ(p->ReadAll(kWait), std::vector<std::string>{"closed 1001 server stopping"});
    }
}

TEST_F(WebSocketServerTest, ManyConnectCyclesThenStopMidway) {
    StartServer();
    echo_ = false;
    auto peer = Peer("cycles", "/", "150");
    EXPECT_EQ(Finish(*peer), std::vector<std::string>{"done"});
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 150; }));
    EXPECT_EQ(Count(Kind::Open), 150u);
    EXPECT_EQ(Count(Kind::Message), 150u);

    // Stop while a second run is connecting and closing.
    events_.clear();
    peer = Peer("cycles", "/", "100000");
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Open) >= 20; }));
    server_->Stop();
    EXPECT_EQ(server_->ProcessEvents([](const WebSocketServerEvent&) { ADD_FAILURE() << "event after stop"; }), 0u);
    ASSERT_TRUE(PollUntil([&] { return peer->Exited(); }, kWait));
    EXPECT_EQ(peer->ReadAll(kWait).size(), 1u);  // the one "failed" line
}

TEST_F(WebSocketServerTest, ServerCanBeDestroyedFromItsOwnHandler) {
    StartServer();
    auto peer = Peer("hold");
    bool destroyed = false;
    ASSERT_TRUE(PollUntil([&] {
        if (server_) {
            server_->ProcessEvents([&](const WebSocketServerEvent&) {
                server_.reset();
                destroyed = true;
            });
        }
        return destroyed;
    }, kWait));
    EXPECT_EQ(peer->ReadAll(kWait), (std::vector<std::string>{"open", "closed 1001 server stopping"}));
}

}  // namespace
}  // namespace virel::net
