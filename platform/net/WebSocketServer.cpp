#include "platform/net/WebSocketServer.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>

#include "platform/net/NetErrors.h"

namespace virel::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;

// How long Stop waits for the closing handshakes before it drops what is left.
constexpr auto kStopGrace = std::chrono::milliseconds(1000);

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

}  // namespace

std::string WebSocketHandshake::Header(std::string_view name) const {
    for (const auto& [key, value] : headers) {
        if (EqualsIgnoreCase(key, name)) return value;
    }
    return {};
}

class ServerSession;

struct WebSocketServer::Impl {
    explicit Impl(const WebSocketServerOptions& o) : options(o) {}

    const WebSocketServerOptions options;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer stopTimer{io};
    std::thread thread;
    uint16_t port = 0;
    int nextId = 1;         // socket thread only
    bool stopping = false;  // socket thread only

    std::mutex mutex;
    std::deque<WebSocketServerEvent> events;                            // guarded by mutex
    bool delivering = true;                                             // guarded by mutex
    std::unordered_map<int, std::shared_ptr<ServerSession>> sessions;  // guarded by mutex

    void Push(WebSocketServerEvent event) {
        event.receivedAt = std::chrono::steady_clock::now();
        std::lock_guard lock(mutex);
        if (delivering) events.push_back(std::move(event));
    }
    std::shared_ptr<ServerSession> Find(int id) {
        std::lock_guard lock(mutex);
        const auto it = sessions.find(id);
        return it == sessions.end() ? nullptr : it->second;
    }
    void Remove(int id);
    void Accept();
    void BeginStop();
};

// One connection, from the first byte of its handshake to its close. Lives on the socket thread;
// the main thread only reads `open` and posts work to it.
class ServerSession : public std::enable_shared_from_this<ServerSession> {
public:
    ServerSession(WebSocketServer::Impl& server, tcp::socket socket, int id)
        : server_(server), ws_(std::move(socket)), writeTimer_(server.io), id_(id) {}

    int Id() const { return id_; }
    // Open for sends: handshake done, not yet closing.
    std::atomic<bool> open{false};

    void Start() {
        boost::system::error_code ignored;
        if (server_.options.noDelay) beast::get_lowest_layer(ws_).socket().set_option(tcp::no_delay(true), ignored);
        parser_.header_limit(static_cast<std::uint32_t>(server_.options.maxHandshakeBytes));
        beast::get_lowest_layer(ws_).expires_after(server_.options.receiveTimeout);
        http::async_read(ws_.next_layer(), buffer_, parser_,
                         [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRequest(ec); });
    }

    void Send(std::string data, bool binary) { Enqueue({std::move(data), binary, false, {}}); }
    void Close(uint16_t code, std::string reason) {
        open = false;
        if (!upgraded_) {
            Drop();
            return;
        }
        // A close frame has room for 123 bytes of reason.
        const std::string_view text = std::string_view(reason).substr(0, 123);
        Enqueue({{}, false, true, websocket::close_reason(static_cast<websocket::close_code>(code), beast::string_view(text.data(), text.size()))});
    }

private:
    struct Outgoing {
        std::string data;
        bool binary = false;
        bool close = false;
        websocket::close_reason reason;
    };

    void OnRequest(beast::error_code ec) {
        if (ec == http::error::header_limit) return Respond(http::status::request_header_fields_too_large);
        if (ec) return Drop();
        auto request = parser_.release();
        if (!websocket::is_upgrade(request)) return Respond(http::status::bad_request);
        handshake_.requestLine =
            std::string(request.method_string()) + " " + std::string(request.target()) + " HTTP/" +
            std::to_string(request.version() / 10) + "." + std::to_string(request.version() % 10);
        for (const auto& field : request) {
            handshake_.headers.emplace_back(std::string(field.name_string()), std::string(field.value()));
        }
        if (server_.options.acceptHandshake && !server_.options.acceptHandshake(handshake_)) {
            return Respond(http::status::forbidden);
        }
        beast::get_lowest_layer(ws_).expires_never();
        websocket::stream_base::timeout timeout{};
        timeout.handshake_timeout = server_.options.sendTimeout;
        timeout.idle_timeout = server_.options.receiveTimeout;
        timeout.keep_alive_pings = true;
        ws_.set_option(timeout);
        ws_.read_message_max(server_.options.maxMessageBytes);
        ws_.async_accept(request, [self = shared_from_this()](beast::error_code ec) { self->OnAccepted(ec); });
    }

    // Answers a handshake that is not taken and closes the connection.
    void Respond(http::status status) {
        auto response = std::make_shared<http::response<http::empty_body>>(status, 11);
        response->set(http::field::connection, "close");
        response->prepare_payload();
        http::async_write(ws_.next_layer(), *response,
                          [self = shared_from_this(), response](beast::error_code, size_t) { self->Drop(); });
    }

    void OnAccepted(beast::error_code ec) {
        if (ec || server_.stopping) return Drop();
        upgraded_ = true;
        open = true;
        WebSocketServerEvent event;
        event.kind = WebSocketServerEventKind::Open;
        event.connectionId = id_;
        event.handshake = std::move(handshake_);
        server_.Push(std::move(event));
        Read();
    }

    void Read() {
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) { self->OnRead(ec); });
    }

    void OnRead(beast::error_code ec) {
        // Closing cancels the read; the close's own completion ends the session.
        if (ec == asio::error::operation_aborted && closeQueued_ && !aborted_) return;
        if (ec) return End(ec);
        WebSocketServerEvent event;
        event.kind = WebSocketServerEventKind::Message;
        event.connectionId = id_;
        event.binary = !ws_.got_text();
        event.data = beast::buffers_to_string(buffer_.data());
        buffer_.consume(buffer_.size());
        server_.Push(std::move(event));
        Read();
    }

    void Enqueue(Outgoing item) {
        if (ended_ || closeQueued_) return;
        closeQueued_ = item.close;
        queue_.push_back(std::move(item));
        if (!writing_) WriteNext();
    }

    void WriteNext() {
        if (queue_.empty() || ended_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        Outgoing& item = queue_.front();
        if (item.close) {
            closeSent_ = item.reason;
            // The pending read completes once the peer answers (or the close times out).
            ws_.async_close(item.reason, [self = shared_from_this()](beast::error_code ec) {
                self->End(ec ? ec : websocket::error::closed);
            });
            return;
        }
        writeTimer_.expires_after(server_.options.sendTimeout);
        writeTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->Abort();
        });
        ws_.text(!item.binary);
        ws_.async_write(asio::buffer(item.data), [self = shared_from_this()](beast::error_code ec, size_t) {
            self->writeTimer_.cancel();
            if (ec) return self->Abort();
            self->queue_.pop_front();
            self->WriteNext();
        });
    }

    // Breaks the connection; the pending read then ends the session.
    void Abort() {
        aborted_ = true;
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    // The session ends without ever having opened.
    void Drop() {
        if (ended_) return;
        ended_ = true;
        open = false;
        Abort();
        writeTimer_.cancel();
        server_.Remove(id_);
    }

    void End(beast::error_code ec) {
        if (ended_) return;
        WebSocketServerEvent close;
        close.kind = WebSocketServerEventKind::Close;
        close.connectionId = id_;
        if (ec == websocket::error::closed || closeQueued_) {
            // The peer's close frame; when we closed first and no answer came, our own.
            const websocket::close_reason& reason =
                ws_.reason().code != websocket::close_code::none || !closeQueued_ ? ws_.reason() : closeSent_;
            close.closeCode = reason.code == websocket::close_code::none ? 1005 : reason.code;
            close.closeReason = std::string(reason.reason.c_str());
        } else {
            WebSocketServerEvent error;
            error.kind = WebSocketServerEventKind::Error;
            error.connectionId = id_;
            error.error = ec.message();
            server_.Push(std::move(error));
            close.closeCode = ec == websocket::error::message_too_big ? 1009 : 1006;
        }
        server_.Push(std::move(close));
        Drop();
    }

    WebSocketServer::Impl& server_;
    websocket::stream<beast::tcp_stream> ws_;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> parser_;
    asio::steady_timer writeTimer_;
    WebSocketHandshake handshake_;
    std::deque<Outgoing> queue_;
    websocket::close_reason closeSent_;
    const int id_;
    bool upgraded_ = false;
    bool writing_ = false;
    bool closeQueued_ = false;
    bool ended_ = false;
    bool aborted_ = false;
};

void WebSocketServer::Impl::Remove(int id) {
    bool last = false;
    {
        std::lock_guard lock(mutex);
        sessions.erase(id);
        last = sessions.empty();
    }
    // Library timers of closed streams may still be pending; nothing else is left to run.
    if (stopping && last) io.stop();
}

void WebSocketServer::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (ec || stopping) return;
        auto session = std::make_shared<ServerSession>(*this, std::move(socket), nextId++);
        {
            std::lock_guard lock(mutex);
            sessions.emplace(session->Id(), session);
        }
        session->Start();
        Accept();
    });
}

void WebSocketServer::Impl::BeginStop() {
    stopping = true;
    boost::system::error_code ignored;
    acceptor.close(ignored);
    std::vector<std::shared_ptr<ServerSession>> all;
    {
        std::lock_guard lock(mutex);
        for (auto& [id, s] : sessions) all.push_back(s);
    }
    if (all.empty()) {
        io.stop();
        return;
    }
    stopTimer.expires_after(kStopGrace);
    stopTimer.async_wait([this](beast::error_code ec) {
        if (!ec) io.stop();
    });
    for (auto& s : all) s->Close(websocket::close_code::going_away, "server stopping");
}

WebSocketServer::WebSocketServer(WebSocketServerOptions options) : options_(std::move(options)) {}

WebSocketServer::~WebSocketServer() { Stop(); }

NetStatus WebSocketServer::Start(uint16_t port) {
    if (impl_) return {NetErrorKind::Other, "The server is already running."};
    boost::system::error_code ec;
    const auto address = asio::ip::make_address(options_.bindAddress, ec);
    if (ec) return {NetErrorKind::InvalidArgument, "Not an IP address: " + options_.bindAddress};
    auto impl = std::make_shared<Impl>(options_);
    const tcp::endpoint endpoint(address, port);
    impl->acceptor.open(endpoint.protocol(), ec);
    if (!ec) impl->acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) impl->acceptor.bind(endpoint, ec);
    if (!ec) impl->acceptor.listen(asio::socket_base::max_listen_connections, ec);
    if (ec) return SocketStatus(ec);
    impl->port = impl->acceptor.local_endpoint().port();
    impl->Accept();
    Impl* raw = impl.get();
    impl->thread = std::thread([raw] { raw->io.run(); });
    impl_ = std::move(impl);
    return {};
}

void WebSocketServer::Stop() {
    if (!impl_) return;
    {
        std::lock_guard lock(impl_->mutex);
        impl_->delivering = false;
        impl_->events.clear();
    }
    Impl* raw = impl_.get();
    asio::post(impl_->io, [raw] { raw->BeginStop(); });
    impl_->thread.join();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->sessions.clear();
    }
    impl_.reset();
}

bool WebSocketServer::IsRunning() const { return impl_ != nullptr; }

uint16_t WebSocketServer::Port() const { return impl_ ? impl_->port : 0; }

size_t WebSocketServer::ProcessEvents(const std::function<void(const WebSocketServerEvent&)>& handle,
                                      const std::function<bool()>& stop) {
    // A handler may stop or destroy the server; this copy keeps the queue alive until we return.
    const std::shared_ptr<Impl> impl = impl_;
    if (!impl) return 0;
    size_t handled = 0;
    while (handled < impl->options.maxEventsPerFrame) {
        if (stop && stop()) break;
        WebSocketServerEvent event;
        {
            std::lock_guard lock(impl->mutex);
            if (impl->events.empty()) break;
            event = std::move(impl->events.front());
            impl->events.pop_front();
        }
        ++handled;
        handle(event);
    }
    return handled;
}

bool WebSocketServer::Send(int connectionId, std::string data, bool binary) {
    if (!impl_) return false;
    auto session = impl_->Find(connectionId);
    if (!session || !session->open) return false;
    asio::post(impl_->io, [session, data = std::move(data), binary]() mutable { session->Send(std::move(data), binary); });
    return true;
}

size_t WebSocketServer::SendToAll(std::string data, bool binary) {
    size_t sent = 0;
    for (const int id : ConnectionIds()) sent += Send(id, data, binary) ? 1 : 0;
    return sent;
}

bool WebSocketServer::Kick(int connectionId) {
    if (!impl_) return false;
    auto session = impl_->Find(connectionId);
    if (!session || !session->open.exchange(false)) return false;
    asio::post(impl_->io, [session] { session->Close(websocket::close_code::policy_error, "kicked"); });
    return true;
}

void WebSocketServer::CloseAll(uint16_t code, std::string reason) {
    for (const int id : ConnectionIds()) {
        auto session = impl_->Find(id);
        if (!session || !session->open.exchange(false)) continue;
        asio::post(impl_->io, [session, code, reason] { session->Close(code, reason); });
    }
}

std::vector<int> WebSocketServer::ConnectionIds() const {
    std::vector<int> ids;
    if (!impl_) return ids;
    std::lock_guard lock(impl_->mutex);
    for (const auto& [id, s] : impl_->sessions) {
        if (s->open) ids.push_back(id);
    }
    std::sort(ids.begin(), ids.end());
    return ids;
}

}  // namespace virel::net
