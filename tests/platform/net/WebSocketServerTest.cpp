// The WebSocket server against python3-websockets clients on loopback.
#include "platform/net/WebSocketServer.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <boost/system/error_code.hpp>
#include <cerrno>
#include <filesystem>

#include "platform/engine/Log.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::net {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::PollUntil;
using testing::RawSocket;
using testing::WebSocketPeerCommand;
using Kind = WebSocketServerEventKind;

// Runs a WebSocketServer on loopback against python client processes and hand-built frames on raw
// sockets, and checks the events, close codes and limits that result. The server queues events,
// and the handler sees them when the test calls ProcessEvents, mostly through Pump, which records
// them in events_ and can echo messages. PumpUntil keeps pumping until a condition holds, while a
// bare PollUntil lets a backlog build up. StartServer has to run first, because the other helpers
// use server_ without a check. A peer's exit and the server's Close event are separate moments, so
// tests wait for both.
constexpr auto kWait = testing::kPeerWait;

class WebSocketServerTest : public ::testing::Test {
protected:
    void StartServer(WebSocketServerOptions options = {}) {
        // A server left from an earlier call is destroyed by this assignment. Start(0) then takes
        // a free port from the kernel, which Url reads back through Port.
        server_ = std::make_unique<WebSocketServer>(std::move(options));
        const NetStatus status = server_->Start(0);
        ASSERT_TRUE(status.Ok()) << status.message;
        ASSERT_NE(server_->Port(), 0);
    }
    std::string Url(const std::string& target = "/") {
        return "ws://127.0.0.1:" + std::to_string(server_->Port()) + target;
    }
    // Started tells that the process runs, not that it has connected, so tests go on to wait for
    // an Open event or a line of its output.
    std::unique_ptr<ChildProcess> Peer(const std::string& mode, const std::string& target = "/",
                                       const std::string& arg = "") {
        auto p = std::make_unique<ChildProcess>(WebSocketPeerCommand("ws_client_peer.py", {mode, Url(target), arg}));
        EXPECT_TRUE(p->Started());
        return p;
    }
    // Handles events into events_ (echoing messages when echo_ is on) until done holds.
    bool PumpUntil(const std::function<bool()>& done) {
        return PollUntil(done, kWait, [this] { Pump(); });
    }
    size_t Pump() {
        return server_->ProcessEvents([this](const WebSocketServerEvent& e) {
            // The event is copied before the echo is sent, so the record outlives the handler call
            // and keeps the order of delivery.
            events_.push_back(e);
            if (echo_ && e.kind == Kind::Message) server_->Send(e.connectionId, e.data, e.binary);
        });
    }
    size_t Count(Kind kind) const {
        return static_cast<size_t>(std::count_if(events_.begin(), events_.end(), [kind](const auto& e) { return e.kind == kind; }));
    }
    // Returns null when no such event was recorded. The pointer goes into events_, so the next
    // recorded event or a clear can leave it dangling; fetch it after the pumping is done.
    const WebSocketServerEvent* First(Kind kind) const {
        for (const auto& e : events_) {
            if (e.kind == kind) return &e;
        }
        return nullptr;
    }
    // Pumps events while the peer runs; returns its output.
    std::vector<std::string> Finish(ChildProcess& peer) {
        // The peer may be waiting for an echo, which is sent from within Pump, so its output is
        // collected after it has exited rather than before.
        EXPECT_TRUE(PumpUntil([&] { return peer.Exited(); }));
        return peer.ReadAll(kWait);
    }

    std::unique_ptr<WebSocketServer> server_;
    std::vector<WebSocketServerEvent> events_;
    // Switched off in tests whose peer just sends, or whose counts must not depend on replies.
    bool echo_ = true;
};

TEST_F(WebSocketServerTest, TalksTextAndBinaryAndReportsTheHandshakeAndCloseCode) {
    StartServer();
    auto peer = Peer("talk", "/game?x=1");
    const auto output = Finish(*peer);
    EXPECT_EQ(output, (std::vector<std::string>{"text hello", "binary 000102ff", "closed 4001"}));

    // The peer can exit before the server's Close event has been handled, hence a second wait
    // after Finish.
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 1; }));
    const auto* open = First(Kind::Open);
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->handshake.requestLine, "GET /game?x=1 HTTP/1.1");
    EXPECT_EQ(open->handshake.Header("host"), "127.0.0.1:" + std::to_string(server_->Port()));
    EXPECT_EQ(open->handshake.Header("upgrade"), "websocket");

    ASSERT_EQ(Count(Kind::Message), 2u);
    EXPECT_EQ(events_[1].data, "hello");
    EXPECT_FALSE(events_[1].binary);
    // The explicit length is needed because the literal begins with a NUL byte; without it the
    // string would be empty. The peer prints the same four bytes as 000102ff.
    EXPECT_EQ(events_[2].data, std::string("\x00\x01\x02\xff", 4));
    EXPECT_TRUE(events_[2].binary);
    const auto* close = First(Kind::Close);
    EXPECT_EQ(close->closeCode, 4001);
    EXPECT_EQ(close->closeReason, "bye");
    EXPECT_EQ(close->connectionId, open->connectionId);
    EXPECT_EQ(Count(Kind::Error), 0u);
}

// Of the two messages, the one of exactly 1000 bytes is delivered and the one of 1001 is not. The
// latter shows up as one Error, and the Close event carries the 1009 that the server itself sent.
TEST_F(WebSocketServerTest, MessageOverTheLimitClosesWith1009AndIsNotDelivered) {
    StartServer({.maxMessageBytes = 1000});
    echo_ = false;
    auto peer = Peer("send", "/", "1000,1001");
    const auto output = Finish(*peer);
    ASSERT_FALSE(output.empty());
    // Eleven characters cover "closed 1009"; the reason text that may follow is left out of the
    // comparison.
    EXPECT_EQ(output.back().substr(0, 11), "closed 1009");

    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 1; }));
    ASSERT_EQ(Count(Kind::Message), 1u);
    EXPECT_EQ(First(Kind::Message)->data.size(), 1000u);
    EXPECT_EQ(Count(Kind::Error), 1u);
    EXPECT_EQ(First(Kind::Close)->closeCode, 1009);
}

TEST_F(WebSocketServerTest, RefusedHandshakesGetAnHttpStatusAndNoConnection) {
    // The callback decides on the parsed request: a missing Origin or the loopback one is
    // accepted, and false turns into status 403. The header of 3000 bytes exceeds the limit of
    // 2000 and gets 431.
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
    // The accepted peer's Open comes before its Close, so waiting for the one Close makes the
    // count of opens final.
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
    // Kick takes effect for the owner at once: a second Kick and a later Send return false, and
    // the id is gone from ConnectionIds although the Close event is still to come. The message
    // sent before it still reaches the peer ahead of the close frame.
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

// Callers can tell a taken port from other failures by the kind alone. A bad bind address gives
// InvalidArgument, and starting a running server gives Other even when the port is its own.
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

    // Stop has released the port by the time it returns, so the probe and the second server can
    // bind it right away. The second server's earlier failed Start does not prevent a new one.
    server_->Stop();
    EXPECT_TRUE(ProbeLoopbackPort(port).Ok());
    EXPECT_TRUE(second.Start(port).Ok());
}

TEST_F(WebSocketServerTest, ProcessEventsHonoursTheLimitAndTheStopCondition) {
    StartServer({.maxEventsPerFrame = 3});
    echo_ = false;
    // Once the peer has closed, its open, nine messages and close are all queued.
    auto peer = Peer("sendclose", "/", "1,1,1,1,1,1,1,1,1");
    // Polls without pumping, so the events stay queued. The closing handshake completes even
    // though the owner handles nothing meanwhile.
    ASSERT_TRUE(PollUntil([&] { return peer->Exited(); }, kWait));
    EXPECT_EQ(peer->ReadAll(kWait), std::vector<std::string>{"closed 1000"});

    size_t handled = 0;
    // The stop condition ends this call after two events, below the limit of three. Of the eleven
    // queued, nine are left: eight messages and the close.
    EXPECT_EQ(server_->ProcessEvents([&](const WebSocketServerEvent&) { ++handled; }, [&] { return handled == 2; }), 2u);
    std::vector<size_t> perCall;
    ASSERT_TRUE(PollUntil([&] {
        perCall.push_back(Pump());
        return Count(Kind::Close) == 1;
    }, kWait));
    // Nine events at three a call take exactly three calls, and the close is the last of them,
    // which ends the polling.
    EXPECT_EQ(perCall, (std::vector<size_t>{3, 3, 3}));
    EXPECT_EQ(Count(Kind::Message), 8u);  // the open and one message went to the first handler
}

TEST_F(WebSocketServerTest, StopClosesConnectedClientsWith1001AndDeliversNothingAfter) {
    StartServer();
    std::vector<std::unique_ptr<ChildProcess>> peers;
    for (int i = 0; i < 3; ++i) peers.push_back(Peer("hold"));
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Open) == 3; }));
    EXPECT_EQ(server_->SendToAll("news", false), 3u);
    // Reading both lines first proves that the broadcast arrived, and leaves the close line as the
    // sole output for the check after Stop.
    for (auto& p : peers) {
        ASSERT_EQ(p->ReadLine(kWait), "open");
        ASSERT_EQ(p->ReadLine(kWait), "recv news");
    }

    server_->Stop();
    EXPECT_FALSE(server_->IsRunning());
    // The three connections were ended by Stop, yet their Close events are not delivered: the call
    // handles nothing and returns 0.
    EXPECT_EQ(server_->ProcessEvents([](const WebSocketServerEvent&) { ADD_FAILURE() << "event after stop"; }), 0u);
    EXPECT_FALSE(server_->Send(1, "x", false));
    for (auto& p : peers) {
        EXPECT_EQ(p->ReadAll(kWait), std::vector<std::string>{"closed 1001 server stopping"});
    }
}

// Each of the 150 cycles connects, sends one message and closes, so the three counts must agree.
// The second run is cut off by Stop with connections in arbitrary stages.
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
    // Calls ProcessEvents directly, as the server may be gone when it returns. The flag is a local
    // of the test, so it can still be set after the reset, and it ends the polling before server_
    // is used again.
    ASSERT_TRUE(PollUntil([&] {
        if (server_) {
            server_->ProcessEvents([&](const WebSocketServerEvent&) {
                server_.reset();
                destroyed = true;
            });
        }
        return destroyed;
    }, kWait));
    // Destroying the server closes its clients just as Stop does, with 1001 and the same reason.
    EXPECT_EQ(peer->ReadAll(kWait), (std::vector<std::string>{"open", "closed 1001 server stopping"}));
}

TEST_F(WebSocketServerTest, CloseCodesFrom5000FailTheConnectionWith1002) {
    StartServer();
    echo_ = false;
    struct Case {
        uint16_t sent, answered;
        bool error;
    };
    // 4001 is valid and echoed; 1004 is caught by the library itself.
    for (const Case c : {Case{5000, 1002, true}, Case{65535, 1002, true}, Case{4001, 4001, false},
                         Case{1004, 1002, true}}) {
        SCOPED_TRACE(c.sent);
        events_.clear();
        auto socket = std::make_unique<RawSocket>(server_->Port());
        ASSERT_TRUE(socket->Connected());
        std::string received = testing::Upgrade(*socket, server_->Port());
        ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Open) == 1; })) << received;
        ASSERT_TRUE(socket->Send(testing::ClientCloseFrame(c.sent)));
        // The server shuts its side after its one close frame.
        ASSERT_TRUE(socket->ReadToEnd(received, kWait));
        EXPECT_EQ(testing::ServerCloseCodes(received), std::vector<uint16_t>{c.answered});
        // The client's side is closed before the Close event is awaited. A client that keeps its
        // side open makes the server report an error first, and the 4001 case expects none.
        socket.reset();
        ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 1; }));
        EXPECT_EQ(Count(Kind::Error), c.error ? 1u : 0u);
        EXPECT_EQ(First(Kind::Close)->closeCode, c.error ? 1006 : c.sent);
    }
    // Still serving.
    auto peer = Peer("talk");
    // The talk peer waits for its messages to come back, so echoing must be on before Finish
    // starts to pump.
    echo_ = true;
    EXPECT_EQ(Finish(*peer), (std::vector<std::string>{"text hello", "binary 000102ff", "closed 4001"}));
}

// Lowers this process's open-file limit for a scope.
class FileLimit {
public:
    // Changes the soft limit and leaves the hard one, so the destructor may raise it again without
    // privileges. Descriptors that are already open stay usable; just opening new ones fails.
    // Callers check Lowered before relying on it.
    explicit FileLimit(rlim_t soft) {
        getrlimit(RLIMIT_NOFILE, &saved_);
        rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        lowered_ = setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~FileLimit() { setrlimit(RLIMIT_NOFILE, &saved_); }
    bool Lowered() const { return lowered_; }

private:
    rlimit saved_{};
    bool lowered_ = false;
};

size_t OpenFiles() {
    size_t count = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++count;
    // Listing the directory needs a descriptor of its own, which appears among the entries and is
    // closed again on return.
    return count - 1;  // the iterator's own
}

TEST_F(WebSocketServerTest, AcceptKeepsGoingAfterTheProcessRanOutOfFiles) {
    engine::ScopedLogCapture log;
    // No keep-alive ping (a path of its own) while the file table is full.
    StartServer({.receiveTimeout = std::chrono::minutes(10)});
    echo_ = false;
    auto held = Peer("hold");
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Open) == 1; }));
    const int heldId = First(Kind::Open)->connectionId;

    // The sanitizers need a pipe to check a virtual call of a type they have not seen yet, and no
    // file is spare while the limit is reached: take each path of that window once beforehand (a
    // logged failure, a send, a connection that ends in its handshake).
    engine::Debug::Log("warming the log sinks");
    EXPECT_FALSE(boost::system::error_code(EMFILE, boost::system::system_category()).message().empty());
    ASSERT_TRUE(server_->Send(heldId, "warm", false));
    EXPECT_EQ(held->ReadLine(kWait), "open");
    EXPECT_EQ(held->ReadLine(kWait), "recv warm");
    // Counted while the server, the held peer's pipes and its connection are open, so the limit
    // below is relative to what the test really uses.
    const size_t baseline = OpenFiles();
    {
        RawSocket ended(server_->Port());
        // Two more descriptors, because both ends of the connection belong to this process: the
        // raw client's socket and the one the server accepted.
        ASSERT_TRUE(PollUntil([&] { return OpenFiles() == baseline + 2; }, kWait)) << "taken";
    }
    ASSERT_TRUE(PollUntil([&] { return OpenFiles() == baseline; }, kWait)) << "dropped";
    // The warm-up logging must not count, as the end of the test expects exactly one warning.
    log->Clear();

    std::unique_ptr<ChildProcess> burst;
    // The client taken after the burst; it stays connected until the connections are counted.
    std::unique_ptr<RawSocket> late;
    {
        // Room for the burst's two pipes and two of its connections.
        FileLimit limit(baseline + 6);
        ASSERT_TRUE(limit.Lowered());
        burst = Peer("burst", "/", "20");
        // The kernel completes TCP connects from the listen backlog, so the peer can hold 20
        // connections while the server has descriptors for a few of them.
        ASSERT_EQ(burst->ReadLine(kWait), "held 20");
        // More than one failure shows that the server goes on trying to accept after the first
        // error.
        ASSERT_TRUE(PollUntil([&] { return server_->AcceptFailures() >= 3; }, kWait));

        // The open connection is still served.
        ASSERT_TRUE(server_->Send(heldId, "still here", false));
        EXPECT_EQ(held->ReadLine(kWait), "recv still here");

        // Once the burst's sockets close, a new client is taken again, the limit still low.
        burst.reset();
        EXPECT_TRUE(PollUntil([&] {
            // The client's own socket needs a descriptor from the same short supply, so creating
            // it can fail as well and is tried again in later rounds. The request goes out once
            // per connected socket.
            if (!late || !late->Connected()) {
                late = std::make_unique<RawSocket>(server_->Port());
                if (late->Connected()) late->Send(testing::UpgradeRequest(server_->Port()));
            }
            Pump();
            // Two opens are the held peer and this client. The upgrade answer is not read here;
            // the Open event shows that the handshake was accepted.
            return late->Connected() && Count(Kind::Open) == 2;
        }, kWait));
    }
    // One warning for the whole run of failures.
    const auto warnings = log->Messages(engine::LogType::Warning);
    // At least three accepts failed, yet the run of failures is logged once.
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], "[WebSocketServer] Accept failed on port " + std::to_string(server_->Port()) +
                               ": Too many open files. Retrying until it succeeds (further failures are muted).");
    EXPECT_EQ(server_->ConnectionIds().size(), 2u);
}

TEST_F(WebSocketServerTest, AFloodingClientIsReadNoFasterThanItIsHandledAndOthersKeepTheirTurn) {
    // Few events a call against a fast sender: without back-pressure its backlog would grow without end.
    constexpr size_t kLimit = 64, kPerCall = 16;
    constexpr int kFlood = 20000, kRounds = 20;
    StartServer({.maxEventsPerFrame = kPerCall, .maxQueuedEventsPerConnection = kLimit});
    echo_ = false;
    // The first two connections, in the order they are started.
    constexpr int floodId = 1, bystanderId = 2;
    bool floodOpen = false, bystanderOpen = false;
    size_t calls = 0, floodHighWater = 0;
    std::vector<std::string> flood;
    std::vector<size_t> callsWaited;  // per bystander message, from its arrival to its handling
    size_t arrivedBy = 0;             // the call count when the bystander's current message was queued
    const auto handle = [&](const WebSocketServerEvent& e) {
        // Whatever is not the flooder counts as the bystander, which holds because just these two
        // clients connect.
        if (e.kind == Kind::Open) (e.connectionId == floodId ? floodOpen : bystanderOpen) = true;
        if (e.kind != Kind::Message) return;
        if (e.connectionId == floodId) {
            flood.push_back(e.data);
            floodHighWater = std::max(floodHighWater, server_->Backlog(floodId).highWaterMark);
        } else {
            callsWaited.push_back(calls - arrivedBy);
            server_->Send(e.connectionId, e.data, false);
        }
    };
    // One call, stopping early once `until` holds.
    const auto callUntil = [&](const std::function<bool()>& until) {
        // The returned function keeps its own copy of the stop condition, since the argument may
        // be a temporary. The counter and the handler are captured by reference and shared between
        // calls.
        return [&, until] {
            ++calls;
            server_->ProcessEvents(handle, until);
        };
    };
    auto flooder = Peer("flood", "/", std::to_string(kFlood));
    // The bystander is started after the flooder's Open has been handled, which is what makes the
    // ids 1 and 2 certain.
    ASSERT_TRUE(PollUntil([&] { return floodOpen; }, kWait, callUntil([&] { return floodOpen; })));
    auto bystander = Peer("pingpong", "/", std::to_string(kRounds));
    ASSERT_TRUE(PollUntil([&] { return bystanderOpen; }, kWait, callUntil([&] { return bystanderOpen; })));
    while (callsWaited.size() < static_cast<size_t>(kRounds)) {
        // Wait, handling nothing, until the bystander's next message is queued behind more of the
        // flooder's than two calls could clear in turn.
        ASSERT_TRUE(PollUntil([&] {
            // More than 32 queued flood messages could not be cleared in two calls of 16, so
            // handling in plain arrival order would keep the bystander waiting for a third call.
            return server_->Backlog(bystanderId).queued > 0 && server_->Backlog(floodId).queued > 2 * kPerCall;
        }, kWait)) << "round " << callsWaited.size();
        EXPECT_LE(server_->Backlog(floodId).queued, kLimit);
        // The counter rises before ProcessEvents runs, so a message handled in the very next call
        // has waited 1. The check after the loop allows 2.
        arrivedBy = calls;
        const size_t before = callsWaited.size();
        const auto answered = [&] { return callsWaited.size() > before; };
        ASSERT_TRUE(PollUntil(answered, kWait, callUntil(answered)));
    }
    for (const size_t waited : callsWaited) EXPECT_LE(waited, 2u);
    ASSERT_EQ(bystander->ReadLine(kWait), "done");

    // An empty function means no stop condition, so a call may handle its full 16 events. The rest
    // of the flood is drained this way, in at least 1250 calls for all 20000 messages.
    ASSERT_TRUE(PollUntil([&] { return flooder->Exited() && static_cast<int>(flood.size()) == kFlood; }, kWait,
                          callUntil({})))
        << flood.size() << " of " << kFlood;
    // Pausing the reads must neither lose nor reorder anything: the messages have to run from f0
    // to f19999 without a gap.
    for (int i = 0; i < kFlood; ++i) ASSERT_EQ(flood[static_cast<size_t>(i)], "f" + std::to_string(i));
    EXPECT_LE(floodHighWater, kLimit);
    // The high-water mark has to lie between 60 and 64. A lower one would mean that the limit was
    // not what held the flooder back.
    EXPECT_GE(floodHighWater, kLimit - 4) << "the flooder's reading should have paused at the limit";
}

TEST_F(WebSocketServerTest, QueuedBytesPauseReadingPerConnectionAndForAllConnections) {
    // Clients send far more than the caps while the owner takes one event a call: without them the
    // socket thread would queue everything sent (the event limit is not reached by big messages).
    constexpr size_t kMessage = 50'000, kMessages = 40, kLarge = size_t{64} << 20;
    struct Case {
        const char* name;
        size_t peers, perConnection, total;
    };
    std::string sizes = std::to_string(kMessage);
    for (size_t i = 1; i < kMessages; ++i) sizes += "," + std::to_string(kMessage);
    for (const Case& c : {Case{"one connection", 1, 200'000, kLarge}, Case{"all connections", 3, kLarge, 300'000}}) {
        SCOPED_TRACE(c.name);
        events_.clear();
        echo_ = false;
        StartServer({.maxEventsPerFrame = 1, .maxQueuedBytesPerConnection = c.perConnection, .maxQueuedBytesTotal = c.total});
        std::vector<std::unique_ptr<ChildProcess>> peers;
        for (size_t i = 0; i < c.peers; ++i) peers.push_back(Peer("send", "/", sizes));
        // One event every tenth round: far slower than the peers send.
        size_t rounds = 0;
        ASSERT_TRUE(PollUntil([&] { return Count(Kind::Message) == c.peers * kMessages; }, kWait, [&] {
            if (++rounds % 10 == 0) Pump();
        })) << Count(Kind::Message) << " messages";
        // Paused, not lost: every message came whole.
        for (const auto& e : events_) {
            if (e.kind == Kind::Message) {
                ASSERT_EQ(e.data.size(), kMessage);
            }
        }
        // The message that reaches a cap is still queued; then reading waits.
        for (const int id : server_->ConnectionIds()) {
            // In the first case four messages reach the cap of 200,000, and one message of slack
            // puts the bound at 250,000.
            EXPECT_LE(server_->Backlog(id).highWaterBytes, c.perConnection + kMessage) << "connection " << id;
        }
        const size_t totalHighWater = server_->TotalBacklog().highWaterBytes;
        // With three peers the total cap of 300,000 applies, and each connection may add one
        // message beyond it, so the bound is 450,000. With one peer it is 250,000, as for the
        // connection itself.
        EXPECT_LE(totalHighWater, std::min(c.total, c.peers * c.perConnection) + c.peers * kMessage);
        // The lower bound shows that reading did run ahead of the handler: 150,000 bytes in the
        // first case and 250,000 in the second.
        EXPECT_GE(totalHighWater, std::min(c.total, c.perConnection) - kMessage) << "the peers should have been read ahead";
        server_.reset();
    }
}

TEST_F(WebSocketServerTest, AClientThatLeavesWhatIsSentUnreadIsClosedWith1008) {
    constexpr size_t kCap = 256 * 1024;
    StartServer({.maxUnsentBytesPerConnection = kCap, .sendTimeout = 1s});
    RawSocket socket(server_->Port());
    ASSERT_EQ(testing::Upgrade(socket, server_->Port()), "");
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Open) == 1; }));
    const int id = First(Kind::Open)->connectionId;
    // Far more than the socket buffers hold, and the client reads none of it.
    const std::string reply(64 * 1024, 'r');
    // Four replies of 64 KiB equal the cap, but the kernel's socket buffers take some before
    // unsent data piles up, so the number needed varies. The loop ends when Send returns false for
    // the closing connection, or after 400 replies, which is 25 MiB.
    for (int i = 0; i < 400 && server_->Send(id, reply, false); ++i) {
    }
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 1; }));
    EXPECT_EQ(First(Kind::Close)->closeCode, 1008);
    EXPECT_EQ(First(Kind::Close)->closeReason, "too much unread data");
}

TEST_F(WebSocketServerTest, ConnectionsBeyondTheLimitAreAnswered503UntilOneCloses) {
    StartServer({.maxConnections = 2});
    const uint16_t port = server_->Port();
    auto first = std::make_unique<RawSocket>(port);
    RawSocket second(port), third(port);
    ASSERT_EQ(testing::Upgrade(*first, port), "");
    ASSERT_EQ(testing::Upgrade(second, port), "");
    // Upgrade returns an empty string on success and the status line on refusal. The third client
    // is turned away with an HTTP answer, so it causes no Open event.
    EXPECT_EQ(testing::Upgrade(third, port), "HTTP/1.1 503 Service Unavailable");
    std::string rest;
    EXPECT_TRUE(third.ReadToEnd(rest, kWait)) << "the refused connection is closed";
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Open) == 2; }));

    first.reset();
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 1; }));
    // The closed connection's place is free once its session has ended.
    std::string answer;
    // A refused connection is closed by the server, so each attempt needs a new socket. It
    // succeeds as soon as the empty answer shows that the upgrade went through.
    ASSERT_TRUE(PollUntil([&] {
        RawSocket again(port);
        answer = testing::Upgrade(again, port);
        return answer.empty();
    }, kWait)) << answer;
}

TEST_F(WebSocketServerTest, MalformedOpeningHandshakesAreAnswered400) {
    StartServer();
    const uint16_t port = server_->Port();
    const std::string valid = testing::UpgradeRequest(port);
    // The text to replace must occur in the valid request: otherwise find returns npos and replace
    // throws. Each case thus differs from an accepted request in one point.
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string request = valid;
        request.replace(request.find(from), from.size(), to);
        return request;
    };
    // The length of 11 keeps the NUL and the letter after it. Built from the literal alone, the
    // string would end after "X-Test: a" and be a valid header.
    const std::string nul("X-Test: a\0b", 11);
    struct Case {
        const char* name;
        std::string request;
    };
    for (const Case& c : {
             Case{"a key that is not 16 bytes", replaced("dGhlIHNhbXBsZSBub25jZQ==", "abc")},
             Case{"a body", replaced("\r\n\r\n", "\r\nContent-Length: 5\r\n\r\nhello")},
             Case{"a NUL in a header value", testing::UpgradeRequest(port, {nul})},
             Case{"a header line without a colon", testing::UpgradeRequest(port, {"NoColonHere"})},
         }) {
        SCOPED_TRACE(c.name);
        RawSocket socket(port);
        ASSERT_TRUE(socket.Send(c.request));
        const std::string response = socket.ReadUntil("\r\n\r\n", kWait);
        EXPECT_EQ(response.substr(0, response.find("\r\n")), "HTTP/1.1 400 Bad Request");
        std::string rest;
        EXPECT_TRUE(socket.ReadToEnd(rest, kWait)) << "the connection is closed after the answer";
    }
    // The connections have been answered and closed by now, so one Pump is enough to show that
    // none of them was reported as open.
    Pump();
    EXPECT_EQ(Count(Kind::Open), 0u);
}

TEST_F(WebSocketServerTest, TextEndingMidCodePointClosesWith1007EvenWhenItsLastFragmentIsEmpty) {
    StartServer({.sendTimeout = 1s});  // the raw client never answers the close
    echo_ = false;
    const uint16_t port = server_->Port();
    // The first byte of a two-byte code point, then an empty final continuation frame.
    std::string first = testing::ClientFrame(0x1, "ok \xC3");
    // Clears the FIN bit of the first header byte, so 0x81, a final text frame, becomes 0x01, a
    // text frame with more to follow.
    first[0] = static_cast<char>(first[0] & 0x7F);  // not the final fragment
    // The empty ending adds no byte that could be found invalid, so the open code point must be
    // noticed at the end of the message. The "!" is 0x21, outside the range 0x80 to 0xBF that has
    // to follow 0xC3.
    for (const std::string& ending : {testing::ClientFrame(0x0, ""), testing::ClientFrame(0x0, "!")}) {
        RawSocket socket(port);
        ASSERT_EQ(testing::Upgrade(socket, port), "");
        ASSERT_TRUE(socket.Send(first + ending));
        std::string received;
        ASSERT_TRUE(socket.ReadToEnd(received, kWait));
        EXPECT_EQ(testing::ServerCloseCodes(received), std::vector<uint16_t>{1007});
    }
    // Both sessions are over at this point, so a message count of zero is final: the broken text
    // was not handed to the owner.
    ASSERT_TRUE(PumpUntil([&] { return Count(Kind::Close) == 2; }));
    EXPECT_EQ(Count(Kind::Message), 0u);
}

}  // namespace
}  // namespace virel::net
