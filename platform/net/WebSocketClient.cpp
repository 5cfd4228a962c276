/*
 * Gives the owner's thread its handle on a connection that runs on a socket thread. Connect builds
 * the connection, starts it and launches the thread; SendText, Close and Abort check or change the
 * atomic state at once, then post the real work to the io_context. Results come back through the
 * locked event queue that TakeEvents empties. The posted lambdas hold raw pointers to the core,
 * which stay valid because the destructor joins the thread before releasing it.
 */
#include "platform/net/WebSocketClient.h"

#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/beast/websocket/rfc6455.hpp>

#include "platform/net/Net.h"
#include "platform/net/WebSocketClientCore.h"

namespace virel::net {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;

std::string_view WebSocketStateName(WebSocketState state) {
    switch (state) {
        case WebSocketState::None: return "None";
        case WebSocketState::Connecting: return "Connecting";
        case WebSocketState::Open: return "Open";
        case WebSocketState::CloseSent: return "CloseSent";
        case WebSocketState::CloseReceived: return "CloseReceived";
        case WebSocketState::Closed: return "Closed";
        case WebSocketState::Aborted: return "Aborted";
    }
    return "None";
}

WebSocketClient::WebSocketClient(WebSocketClientOptions options) : impl_(std::make_shared<WebSocketClientCore>(options)) {}

WebSocketClient::~WebSocketClient() {
    {
        // Delivery is switched off first, so the abort below queues no events. The lock must be
        // released before the join, since the socket thread takes it in Push.
        std::lock_guard lock(impl_->mutex);
        impl_->delivering = false;
    }
    Abort();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool WebSocketClient::Connect(const std::string& url) {
    // Checked before the state changes, so a refused URL leaves the client unused and Connect may
    // be called again.
    const std::optional<Url> parsed = ParseUrl(url);
    if (!parsed || (parsed->scheme != "ws" && parsed->scheme != "wss")) return false;
    WebSocketState expected = WebSocketState::None;
    // Only the step from None succeeds, which limits a client to one connection in its life.
    if (!impl_->state.compare_exchange_strong(expected, WebSocketState::Connecting)) return false;
    WebSocketClientCore& impl = *impl_;
    if (parsed->scheme == "wss") {
        boost::system::error_code ec;
        const std::string ca = Tls::CaBundleFile();
        if (ca.empty()) {
            impl.tls.set_default_verify_paths(ec);
        } else {
            impl.tls.load_verify_file(ca, ec);
        }
        // Still returns true: the attempt counts as started, and its failure arrives as Error and
        // Ended events. No thread exists in this case.
        if (ec) {
            impl.Fail("TLS: cannot load the trusted certificates: " + ec.message());
            // Set before End, which copies the state into finalState.
            impl.state = WebSocketState::Aborted;
            impl.End();
            return true;
        }
        impl.connection = MakeTlsConnection(impl, *parsed);
    } else {
        impl.connection = MakePlainConnection(impl, *parsed);
    }
    // Queues the first operations before the thread exists; run() would return at once if it found
    // no work.
    impl.connection->Start();
    impl.thread = std::thread([&impl] {
        impl.io.run();
        // Nothing runs any more; the connection may go.
        impl.connection.reset();
    });
    return true;
}

void WebSocketClient::Abort() {
    const WebSocketState s = impl_->state;
    if (s == WebSocketState::None || s == WebSocketState::Closed || s == WebSocketState::Aborted) return;
    impl_->state = WebSocketState::Aborted;
    WebSocketClientCore* impl = impl_.get();
    asio::post(impl->io, [impl] {
        if (impl->connection) impl->connection->Abort();
    });
}

bool WebSocketClient::SendText(std::string text) {
    // Only a first check: if the connection starts closing or ends before the posted lambda runs,
    // Send drops the text.
    if (impl_->state != WebSocketState::Open) return false;
    WebSocketClientCore* impl = impl_.get();
    asio::post(impl->io, [impl, text = std::move(text)]() mutable {
        if (impl->connection) impl->connection->Send(std::move(text));
    });
    return true;
}

bool WebSocketClient::Close(uint16_t status, std::string description) {
    WebSocketState expected = WebSocketState::Open;
    // Moving to CloseSent here makes later SendText and Close calls fail at once, before the
    // socket thread has seen the request.
    if (!impl_->state.compare_exchange_strong(expected, WebSocketState::CloseSent)) return false;
    // A control frame holds 125 bytes and the status code takes 2, so a 200-byte description is
    // cut to its first 123.
    description.resize(std::min<size_t>(description.size(), 123));  // the room a close frame has
    websocket::close_reason reason(static_cast<websocket::close_code>(status),
                                   beast::string_view(description.data(), description.size()));
    WebSocketClientCore* impl = impl_.get();
    asio::post(impl->io, [impl, reason] {
        if (impl->connection) impl->connection->Close(reason);
    });
    return true;
}

WebSocketState WebSocketClient::State() const { return impl_->state; }

std::vector<WebSocketClientEvent> WebSocketClient::TakeEvents() {
    std::lock_guard lock(impl_->mutex);
    // Swaps in an empty vector, so the lock is held only briefly.
    return std::exchange(impl_->events, {});
}

}  // namespace virel::net
