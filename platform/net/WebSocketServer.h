#pragma once
// A WebSocket server (RFC 6455, no TLS) on one socket thread. The socket thread queues events per
// connection; the owner handles them on the main thread with ProcessEvents, at most
// maxEventsPerFrame per call, taking one event from each connection in turn so that a flooding
// client cannot hold back the others. A connection whose queued events reach
// maxQueuedEventsPerConnection, or whose queued message bytes reach maxQueuedBytesPerConnection, is
// not read again (TCP back-pressure) until the owner has taken half of them; while the bytes queued
// by all connections reach maxQueuedBytesTotal, each connection that queues more pauses the same
// way. A peer that leaves more than maxUnsentBytesPerConnection of what we send unread is closed
// with 1008, and connections beyond maxConnections are answered 503. Sends, kicks and closes may be called from the main thread at any time; they are carried
// out on the socket thread in call order per connection. Sends made while ProcessEvents runs (the
// replies its handler makes) go to the socket thread together when it returns, or before a kick,
// close or stop that follows them. After Stop no event is delivered.
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/net/Net.h"

namespace virel::net {

using WebSocketHeaders = std::vector<std::pair<std::string, std::string>>;

// The opening handshake as the client sent it.
struct WebSocketHandshake {
    std::string requestLine;  // "GET /path?query HTTP/1.1"
    WebSocketHeaders headers;

    // First header of that name, compared ignoring case; empty when absent.
    std::string Header(std::string_view name) const;
};

struct WebSocketServerOptions {
    std::string bindAddress = "127.0.0.1";  // the loopback interface unless set otherwise
    size_t maxEventsPerFrame = 5000;
    size_t maxQueuedEventsPerConnection = 1024;  // at least 4
    size_t maxQueuedBytesPerConnection = size_t{1} << 20;
    size_t maxQueuedBytesTotal = size_t{16} << 20;
    size_t maxUnsentBytesPerConnection = size_t{1} << 20;
    size_t maxConnections = 64;  // open ones and those still in their handshake
    bool noDelay = true;
    std::chrono::milliseconds sendTimeout{5000};      // a send not done by then drops the connection
    std::chrono::milliseconds receiveTimeout{20000};  // silence (pings unanswered) that drops it
    size_t maxMessageBytes = 65535;                   // longer messages close with 1009
    size_t maxHandshakeBytes = 5000;                  // longer handshakes get 431 and no connection
    // Runs on the socket thread, before the upgrade; false answers 403. Must not touch main-thread state.
    std::function<bool(const WebSocketHandshake&)> acceptHandshake{};
};

enum class WebSocketServerEventKind { Open, Message, Close, Error };

struct WebSocketServerEvent {
    WebSocketServerEventKind kind = WebSocketServerEventKind::Open;
    int connectionId = 0;
    WebSocketHandshake handshake;  // Open
    bool binary = false;           // Message
    std::string data;              // Message
    uint16_t closeCode = 0;        // Close: the peer's code, 1006 when the connection just broke
    std::string closeReason;       // Close
    std::string error;             // Error: what went wrong; a Close follows
    std::chrono::steady_clock::time_point receivedAt;  // when the socket thread queued it
};

// One connection's share of the queue, or all of it.
struct WebSocketBacklog {
    size_t queued = 0;          // events waiting for ProcessEvents now
    size_t highWaterMark = 0;   // the most that ever waited at once
    size_t bytes = 0;           // message bytes waiting now
    size_t highWaterBytes = 0;  // the most that ever waited at once
};

class WebSocketServer {
public:
    explicit WebSocketServer(WebSocketServerOptions options = {});
    ~WebSocketServer();  // stops
    WebSocketServer(const WebSocketServer&) = delete;
    WebSocketServer& operator=(const WebSocketServer&) = delete;

    // Binds and starts the socket thread. Port 0 picks a free port (see Port). A port in use is
    // NetErrorKind::PortInUse, other socket failures Socket; already running is Other.
    NetStatus Start(uint16_t port);
    // Closes every connection with 1001, waits for the socket thread (at most about a second) and
    // drops every queued event. Safe to call when stopped.
    void Stop();
    bool IsRunning() const;
    uint16_t Port() const;  // the bound port while running

    // Hands queued events to handle, at most maxEventsPerFrame: each connection's in order, one
    // connection's next event after another's in turn. Stops early, before an event, once stop
    // returns true. Returns how many were handled.
    size_t ProcessEvents(const std::function<void(const WebSocketServerEvent&)>& handle,
                         const std::function<bool()>& stop = {});

    // False when the connection is not open (unknown, closing or gone).
    bool Send(int connectionId, std::string data, bool binary);
    // Sends to every open connection; returns how many.
    size_t SendToAll(std::string data, bool binary);
    // Closes the connection with 1008 after what was sent before; true when it was open.
    bool Kick(int connectionId);
    void CloseAll(uint16_t code = 1000, std::string reason = {});
    std::vector<int> ConnectionIds() const;
    // Zero for a connection whose close event was handled (or that never opened).
    WebSocketBacklog Backlog(int connectionId) const;
    // Every connection's together; its high-water marks count since Start.
    WebSocketBacklog TotalBacklog() const;
    // Accepts that failed (the process out of file descriptors, say) since Start; each is retried
    // after a short pause, and the first of a run of failures is logged.
    size_t AcceptFailures() const;

private:
    struct Impl;
    friend class ServerSession;
    std::shared_ptr<Impl> impl_;
    WebSocketServerOptions options_;
};

}  // namespace virel::net
