#pragma once
// Internal to the WebSocket client: the state its socket thread shares with the owner, and the
// connection of either stream type (each built in its own file, plain or TLS).
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/websocket/rfc6455.hpp>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/Net.h"
#include "platform/net/WebSocketClient.h"

namespace virel::net {

// What the socket thread needs whatever the stream type.
class ClientConnection {
public:
    virtual ~ClientConnection() = default;
    virtual void Start() = 0;
    virtual void Send(std::string text) = 0;
    virtual void Close(boost::beast::websocket::close_reason reason) = 0;
    virtual void Abort() = 0;
};

struct WebSocketClientCore {
    explicit WebSocketClientCore(const WebSocketClientOptions& o) : options(o) {}

    const WebSocketClientOptions options;
    boost::asio::io_context io;
    boost::asio::ssl::context tls{boost::asio::ssl::context::tls_client};
    std::thread thread;
    std::shared_ptr<ClientConnection> connection;  // socket thread only, once started
    std::atomic<WebSocketState> state{WebSocketState::None};

    std::mutex mutex;
    std::vector<WebSocketClientEvent> events;  // guarded by mutex
    bool delivering = true;                    // guarded by mutex

    void Push(WebSocketClientEvent event) {
        event.receivedAt = std::chrono::steady_clock::now();
        std::lock_guard lock(mutex);
        if (delivering) events.push_back(std::move(event));
    }
    void Fail(std::string error) {
        WebSocketClientEvent e;
        e.kind = WebSocketClientEventKind::Error;
        e.error = std::move(error);
        Push(std::move(e));
    }
    void End() {
        WebSocketClientEvent e;
        e.kind = WebSocketClientEventKind::Ended;
        e.finalState = state;
        Push(std::move(e));
    }
};

std::shared_ptr<ClientConnection> MakePlainConnection(WebSocketClientCore& client, Url url);
std::shared_ptr<ClientConnection> MakeTlsConnection(WebSocketClientCore& client, Url url);

}  // namespace virel::net
