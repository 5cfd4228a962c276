// The WebSocket client against python3-websockets servers on loopback, over ws and wss.
#include "platform/net/WebSocketClient.h"

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio/ip/tcp.hpp>

#include "platform/net/Net.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::net {
namespace {

using namespace std::chrono_literals;
using testing::ChildProcess;
using testing::PollUntil;
using testing::TestCa;
using testing::WebSocketPeerCommand;
using Kind = WebSocketClientEventKind;

// Drives a WebSocketClient against a python server process or a listener that stays silent, and
// checks the order of the reported events together with the client's state. A test calls Connect
// and then WaitFor, which polls TakeEvents and moves what has arrived into events_. Kinds and Last
// read that record afterwards, so a test that follows a second client has to clear events_ in
// between. Ended is the event the tests wait for when a connection is over, whichever side or
// failure ended it.
constexpr auto kWait = testing::kPeerWait;

class WebSocketClientTest : public ::testing::Test {
protected:
    // Starts the python server; returns its port (0 when it did not come up).
    std::string StartPeer(bool tls, const std::string& address = "127.0.0.1") {
        std::vector<std::string> args{tls ? "tls" : "plain", address};
        if (tls) args.insert(args.end(), {TestCa().certFile, TestCa().keyFile});
        // In a looping test the assignment destroys the ChildProcess of the round before, once the
        // new one has been constructed.
        peer_ = std::make_unique<ChildProcess>(WebSocketPeerCommand("ws_server_peer.py", args));
        const auto port = peer_->ReadLine(kWait);
        // ASSERT macros need a function that returns void, so the failure is recorded with EXPECT
        // and the caller still gets a string to build its URL from.
        EXPECT_TRUE(port) << "the python server did not start";
        return port.value_or("0");
    }
    // Takes events until one of that kind arrived.
    bool WaitFor(WebSocketClient& client, Kind kind) {
        // The search covers the whole record, so a kind that was stored earlier satisfies the wait
        // at once. Events that arrive in the same batch behind the wanted one are kept for later
        // checks.
        return PollUntil([&] {
            for (auto& e : client.TakeEvents()) events_.push_back(std::move(e));
            for (const auto& e : events_) {
                if (e.kind == kind) return true;
            }
            return false;
        }, kWait);
    }
    std::vector<Kind> Kinds() const {
        std::vector<Kind> kinds;
        for (const auto& e : events_) kinds.push_back(e.kind);
        return kinds;
    }
    // Searches from the newest event back. The reference points into events_, so it must not be
    // held across a call that adds events or clears them.
    const WebSocketClientEvent& Last(Kind kind) const {
        for (auto it = events_.rbegin(); it != events_.rend(); ++it) {
            if (it->kind == kind) return *it;
        }
        // Static because it is returned by reference: a test that asks for a missing kind records
        // a failure and goes on comparing against this default event.
        static const WebSocketClientEvent none;
        ADD_FAILURE() << "no such event";
        return none;
    }

    std::unique_ptr<ChildProcess> peer_;
    std::vector<WebSocketClientEvent> events_;
};

// One conversation, over ws and over wss with the test CA.
class WebSocketClientSchemeTest : public WebSocketClientTest, public ::testing::WithParamInterface<bool> {};

// The server echoes "hello" and answers "fragments" with a message sent in pieces, which has to
// arrive as one Text event holding "one two three".
TEST_P(WebSocketClientSchemeTest, TalksReassemblesFragmentsAndClosesCleanly) {
    const bool tls = GetParam();
    // The CA has to be in place before Connect, because the wss handshake checks the server's
    // certificate against it.
    if (tls) Tls::SetCaBundleFile(TestCa().caFile);
    const std::string port = StartPeer(tls);
    WebSocketClient client({.keepAliveInterval = 20s});
    EXPECT_EQ(client.State(), WebSocketState::None);
    EXPECT_FALSE(client.SendText("not yet"));
    ASSERT_TRUE(client.Connect(std::string(tls ? "wss" : "ws") + "://localhost:" + port + "/ws?token=t"));
    EXPECT_FALSE(client.Connect("ws://localhost:" + port + "/"));  // one connection per client
    ASSERT_TRUE(WaitFor(client, Kind::Opened)) << (events_.empty() ? "" : events_.back().error);
    EXPECT_EQ(client.State(), WebSocketState::Open);

    EXPECT_TRUE(client.SendText("hello"));
    EXPECT_TRUE(client.SendText("fragments"));
    // Waiting for Kind::Text would stop at the first of the two replies. Three events mean Opened
    // at index 0 and both texts at 1 and 2.
    ASSERT_TRUE(PollUntil([&] {
        for (auto& e : client.TakeEvents()) events_.push_back(std::move(e));
        return events_.size() >= 3;
    }, kWait));
    EXPECT_EQ(events_[1].kind, Kind::Text);
    EXPECT_EQ(events_[1].data, "hello");
    EXPECT_EQ(events_[2].kind, Kind::Text);
    EXPECT_EQ(events_[2].data, "one two three");

    EXPECT_TRUE(client.Close(1000, "manager stopped"));
    // The socket thread may already have read the peer's answering close.
    const auto afterClose = client.State();
    EXPECT_TRUE(afterClose == WebSocketState::CloseSent || afterClose == WebSocketState::Closed)
        << static_cast<int>(afterClose);
    EXPECT_FALSE(client.SendText("after close"));
    ASSERT_TRUE(WaitFor(client, Kind::Ended));
    // CloseReceived is reported even though this side began the close: it carries the peer's
    // answer, with the same status and description that Close was given.
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Opened, Kind::Text, Kind::Text, Kind::CloseReceived, Kind::Ended}));
    EXPECT_EQ(Last(Kind::CloseReceived).closeStatus, 1000);
    EXPECT_EQ(Last(Kind::CloseReceived).closeDescription, "manager stopped");
    EXPECT_EQ(Last(Kind::Ended).finalState, WebSocketState::Closed);
    EXPECT_EQ(client.State(), WebSocketState::Closed);
}

INSTANTIATE_TEST_SUITE_P(Schemes, WebSocketClientSchemeTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "wss" : "ws"; });

TEST_F(WebSocketClientTest, ServerCloseArrivesWithStatusAndDescription) {
    const std::string port = StartPeer(false);
    WebSocketClient client;
    ASSERT_TRUE(client.Connect("ws://127.0.0.1:" + port + "/"));
    ASSERT_TRUE(WaitFor(client, Kind::Opened));
    // The text is a command to the python server, which closes with status 4002 and the given
    // reason instead of echoing. That is why no Text event is expected.
    client.SendText("close:4002:campaign over");
    ASSERT_TRUE(WaitFor(client, Kind::Ended));
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Opened, Kind::CloseReceived, Kind::Ended}));
    EXPECT_EQ(Last(Kind::CloseReceived).closeStatus, 4002);
    EXPECT_EQ(Last(Kind::CloseReceived).closeDescription, "campaign over");
    EXPECT_EQ(client.State(), WebSocketState::Closed);
}

// The limit is inclusive: 1000 bytes arrive as a Text event, while 1001 produce an Error and then
// Ended in state Aborted, without a CloseReceived.
TEST_F(WebSocketClientTest, MessageOverTheLimitAbortsTheConnection) {
    const std::string port = StartPeer(false);
    WebSocketClient client({.maxMessageBytes = 1000});
    ASSERT_TRUE(client.Connect("ws://127.0.0.1:" + port + "/"));
    ASSERT_TRUE(WaitFor(client, Kind::Opened));
    client.SendText("big:1000");
    client.SendText("big:1001");
    ASSERT_TRUE(WaitFor(client, Kind::Ended));
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Opened, Kind::Text, Kind::Error, Kind::Ended}));
    EXPECT_EQ(events_[1].data.size(), 1000u);
    EXPECT_EQ(Last(Kind::Ended).finalState, WebSocketState::Aborted);
}

TEST_F(WebSocketClientTest, WssIsRefusedWithoutTheTestCaOrForAnotherName) {
    struct Case {
        bool trustCa;
        std::string address;  // the certificate names localhost and 127.0.0.1
        std::string host;
    };
    for (const Case& c : {Case{false, "127.0.0.1", "localhost"}, Case{true, "127.0.0.2", "127.0.0.2"}}) {
        SCOPED_TRACE(c.host);
        Tls::SetCaBundleFile(c.trustCa ? TestCa().caFile : "");
        const std::string port = StartPeer(true, c.address);
        WebSocketClient client;
        ASSERT_TRUE(client.Connect("wss://" + c.host + ":" + port + "/"));
        // Clearing after Connect loses nothing, since events of this client enter events_ through
        // WaitFor alone.
        events_.clear();
        ASSERT_TRUE(WaitFor(client, Kind::Ended));
        ASSERT_EQ(Kinds(), (std::vector<Kind>{Kind::Error, Kind::Ended}));
        EXPECT_EQ(events_[0].error.substr(0, 4), "TLS:") << events_[0].error;
        EXPECT_EQ(client.State(), WebSocketState::Aborted);
    }
}

// A listener that accepts connections and never answers a byte.
class SilentServer {
public:
    // Port 0 lets the kernel pick a free port, and this constructor also binds and listens. io_ is
    // not run, so nothing is accepted or answered in user code.
    SilentServer() : acceptor_(io_, {boost::asio::ip::address_v4::loopback(), 0}) {}
    uint16_t Port() const { return acceptor_.local_endpoint().port(); }

private:
    // Must stay declared before acceptor_, which is built on it and has to be destroyed first.
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
};

TEST_F(WebSocketClientTest, ServerThatNeverAnswersTimesOut) {
    SilentServer silent;  // the kernel completes the TCP handshake from the backlog
    WebSocketClient client({.connectTimeout = 300ms});
    ASSERT_TRUE(client.Connect("ws://127.0.0.1:" + std::to_string(silent.Port()) + "/"));
    // Connect returns before the opening handshake is done. With no answer coming, the state stays
    // Connecting until the timeout.
    EXPECT_EQ(client.State(), WebSocketState::Connecting);
    ASSERT_TRUE(WaitFor(client, Kind::Ended));
    EXPECT_EQ(Kinds(), (std::vector<Kind>{Kind::Error, Kind::Ended}));
    EXPECT_EQ(events_[0].error, "connect timed out");
    EXPECT_EQ(client.State(), WebSocketState::Aborted);
}

TEST_F(WebSocketClientTest, AbortCancelsAConnectAndRefusedUrlsNeverStart) {
    SilentServer silent;
    WebSocketClient client;
    ASSERT_TRUE(client.Connect("ws://127.0.0.1:" + std::to_string(silent.Port()) + "/"));
    // The state changes to Aborted within the call, before Ended has been taken. Unlike a timeout,
    // an abort by the owner adds no Error event.
    client.Abort();
    EXPECT_EQ(client.State(), WebSocketState::Aborted);
    ASSERT_TRUE(WaitFor(client, Kind::Ended));
    EXPECT_EQ(Kinds(), std::vector<Kind>{Kind::Ended});

    // A wrong scheme, a text that is no URL and a URL without a host are turned down by Connect
    // itself, so the state stays None and there is no Ended to wait for.
    for (const std::string url : {"http://127.0.0.1/", "not a url", "wss://"}) {
        WebSocketClient other;
        EXPECT_FALSE(other.Connect(url)) << url;
        EXPECT_EQ(other.State(), WebSocketState::None);
    }
}

TEST_F(WebSocketClientTest, DisposingAnOpenClientJoinsItsThread) {
    const std::string port = StartPeer(false);
    for (int i = 0; i < 20; ++i) {
        auto client = std::make_unique<WebSocketClient>();
        ASSERT_TRUE(client->Connect("ws://127.0.0.1:" + port + "/"));
        // Even rounds destroy a client that is open, odd rounds one whose Connect has just
        // returned, which gives ten of each.
        if (i % 2 == 0) {
            ASSERT_TRUE(WaitFor(*client, Kind::Opened));
        }
        client.reset();  // mid-connect or open: aborts and joins
        // Without this, the Opened event of round 0 would satisfy the wait in round 2 before that
        // client had connected.
        events_.clear();
    }
}

}  // namespace
}  // namespace virel::net
