#pragma once
// A WebSocket client (ws, and wss with SNI and host-name verification against Tls::CaBundleFile()).
// Connect starts a socket thread that connects and then receives; messages arrive whole (fragments
// reassembled). Events wait in a lock-guarded queue that the owner takes on the main thread;
// State() is readable from any thread. One connection per object; destroying it aborts the
// connection and joins the thread, and no event is delivered after that.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace virel::net {

enum class WebSocketState { None, Connecting, Open, CloseSent, CloseReceived, Closed, Aborted };

std::string_view WebSocketStateName(WebSocketState state);

struct WebSocketClientOptions {
    // Idle time after which a ping goes out; a peer silent for twice as long is dropped. 0: no pings.
    std::chrono::milliseconds keepAliveInterval{0};
    std::chrono::milliseconds connectTimeout{10000};  // connect, TLS and the opening handshake
    size_t maxMessageBytes = 1 << 20;                 // longer messages close with 1009
};

enum class WebSocketClientEventKind {
    Opened,
    Text,
    Binary,
    CloseReceived,  // the peer's close frame (closeStatus, closeDescription)
    Error,          // the connection failed or broke (error)
    Ended,          // always last: the socket thread is done (finalState)
};

struct WebSocketClientEvent {
    WebSocketClientEventKind kind = WebSocketClientEventKind::Opened;
    std::string data;                      // Text, Binary
    std::optional<uint16_t> closeStatus;   // CloseReceived; empty when the frame carried none
    std::string closeDescription;          // CloseReceived
    std::string error;                     // Error
    WebSocketState finalState = WebSocketState::None;  // Ended
    std::chrono::steady_clock::time_point receivedAt;  // when the socket thread queued it
};

class WebSocketClient {
public:
    explicit WebSocketClient(WebSocketClientOptions options = {});
    ~WebSocketClient();
    WebSocketClient(const WebSocketClient&) = delete;
    WebSocketClient& operator=(const WebSocketClient&) = delete;

    // Starts connecting to a ws:// or wss:// URL. False (and no event) when this client was used
    // before or the URL is not a WebSocket URL.
    bool Connect(const std::string& url);
    // Cancels a connect in progress or breaks an open connection; the state becomes Aborted.
    void Abort();
    // Queued behind earlier sends; false unless open.
    bool SendText(std::string text);
    // Starts the closing handshake after what was sent before; false unless open.
    bool Close(uint16_t status, std::string description);

    WebSocketState State() const;
    // Takes every event queued so far, in order.
    std::vector<WebSocketClientEvent> TakeEvents();

private:
    std::shared_ptr<struct WebSocketClientCore> impl_;
};

}  // namespace virel::net
