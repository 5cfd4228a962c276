#include "platform/net/WebSocketServer.h"

#include <algorithm>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>
#include <atomic>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

#include "platform/engine/Base64.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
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
// The pause before a failed accept is tried again; without it a full file table spins the thread.
constexpr auto kAcceptRetryDelay = std::chrono::milliseconds(100);
// Failed accepts less than this apart are one run, logged once (a run often has short recoveries).
constexpr auto kAcceptFailureQuiet = std::chrono::seconds(10);
// How long the end of a close waits for the peer to close its side of the TCP connection.
constexpr auto kTeardownGrace = std::chrono::milliseconds(1000);
// Room kept in a connection's queue for the error and close events that end it.
constexpr size_t kEndEvents = 2;
// The answer to a connection over the limit, sent without reading its request.
constexpr std::string_view kServerBusy =
    "HTTP/1.1 503 Service Unavailable\r\nConnection: close\r\nContent-Length: 0\r\n\r\n";

// The client's nonce: 16 bytes in base64 (RFC 6455 4.1).
bool IsWebSocketKey(std::string_view key) {
    const auto nonce = engine::base64::Decode(key);
    return nonce && nonce->size() == 16;
}

// A request the HTTP parser refused (as opposed to a peer that left or fell silent) is answered.
bool IsMalformedRequest(const beast::error_code& ec) {
    return ec.category() == http::make_error_code(http::error::bad_field).category() &&
           ec != http::error::end_of_stream && ec != http::error::partial_message;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](unsigned char x, unsigned char y) {
        return std::tolower(x) == std::tolower(y);
    });
}

// A connection's TCP stream. Every close (ours, the peer's, or a failed connection's) ends in the
// library's teardown, which waits for the peer's FIN without a time limit; a peer that never
// closes its socket would keep its session and its connection slot for good. Here the teardown
// gets kTeardownGrace, then the socket is closed (RFC 6455 7.1.1: the server closes first).
class ServerStream : public beast::tcp_stream {
public:
    explicit ServerStream(tcp::socket socket)
        : beast::tcp_stream(std::move(socket)), teardownTimer(get_executor()) {}
    asio::steady_timer teardownTimer;
};

// Found by the library through argument-dependent lookup, in place of the plain stream's.
template <class TeardownHandler>
void async_teardown(beast::role_type role, ServerStream& stream, TeardownHandler&& handler) {
    stream.teardownTimer.expires_after(kTeardownGrace);
    stream.teardownTimer.async_wait([&stream](beast::error_code ec) {
        boost::system::error_code ignored;
        if (!ec) stream.socket().close(ignored);  // the drain below then ends
    });
    websocket::async_teardown(role, stream.socket(), std::forward<TeardownHandler>(handler));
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
    explicit Impl(const WebSocketServerOptions& o)
        : options(o), queueLimit(std::max<size_t>(o.maxQueuedEventsPerConnection, 2 * kEndEvents)) {}

    // One connection's queued events.
    struct Backlog {
        std::deque<WebSocketServerEvent> events;
        size_t highWaterMark = 0;
        size_t bytes = 0;  // of the messages in `events`
        size_t highWaterBytes = 0;
        bool inTurn = false;      // listed in `turns`
        bool readPaused = false;  // listed in `paused`: its session stopped reading until the owner catches up
    };

    const WebSocketServerOptions options;
    const size_t queueLimit;
    asio::io_context io;
    tcp::acceptor acceptor{io};
    asio::steady_timer stopTimer{io};
    asio::steady_timer acceptRetryTimer{io};
    std::thread thread;
    uint16_t port = 0;
    int nextId = 1;              // socket thread only
    bool stopping = false;       // socket thread only
    std::optional<std::chrono::steady_clock::time_point> lastAcceptFailure;  // socket thread only
    std::atomic<size_t> acceptFailures{0};

    mutable std::mutex mutex;
    std::unordered_map<int, Backlog> backlogs;                          // guarded by mutex
    std::deque<int> turns;  // connections with queued events, next first; guarded by mutex
    std::vector<int> paused;   // connections not being read; guarded by mutex
    WebSocketBacklog total;    // guarded by mutex
    bool refusalLogged = false;  // socket thread only: since the last connection taken
    bool delivering = true;                                             // guarded by mutex
    std::unordered_map<int, std::shared_ptr<ServerSession>> sessions;  // guarded by mutex

    // Sends made while ProcessEvents hands out events wait until it returns: the replies of a
    // frame's messages then cost the socket thread one wake, not one each. Main thread only.
    struct HeldSend {
        std::shared_ptr<ServerSession> session;
        std::string data;
        bool binary = false;
    };
    std::vector<HeldSend> heldSends;
    int handingOutEvents = 0;  // ProcessEvents calls under way

    // Queues an event of its connection. False when the connection's queue or the whole queue is
    // full: its session must stop reading, and is resumed once the owner has taken half of it.
    bool Push(WebSocketServerEvent event) {
        event.receivedAt = std::chrono::steady_clock::now();
        const int id = event.connectionId;
        const size_t bytes = event.data.size();
        std::lock_guard lock(mutex);
        if (!delivering) return true;
        Backlog& backlog = backlogs[id];
        backlog.events.push_back(std::move(event));
        backlog.bytes += bytes;
        backlog.highWaterMark = std::max(backlog.highWaterMark, backlog.events.size());
        backlog.highWaterBytes = std::max(backlog.highWaterBytes, backlog.bytes);
        ++total.queued;
        total.bytes += bytes;
        total.highWaterMark = std::max(total.highWaterMark, total.queued);
        total.highWaterBytes = std::max(total.highWaterBytes, total.bytes);
        if (!backlog.inTurn) {
            backlog.inTurn = true;
            turns.push_back(id);
        }
        if (backlog.events.size() + kEndEvents < queueLimit && backlog.bytes < options.maxQueuedBytesPerConnection &&
            total.bytes < options.maxQueuedBytesTotal)
            return true;
        if (!backlog.readPaused) {
            backlog.readPaused = true;
            paused.push_back(id);
        }
        return false;
    }
    // Takes the next event of the connection whose turn it is (the caller holds the lock; turns is
    // not empty). Paused connections that may be read again are added to resume.
    WebSocketServerEvent Pop(std::vector<std::shared_ptr<ServerSession>>& resume);
    bool MayResume(const Backlog& backlog) const {
        return backlog.events.size() <= queueLimit / 2 && backlog.bytes <= options.maxQueuedBytesPerConnection / 2 &&
               total.bytes <= options.maxQueuedBytesTotal / 2;
    }
    std::shared_ptr<ServerSession> Find(int id) {
        std::lock_guard lock(mutex);
        const auto it = sessions.find(id);
        return it == sessions.end() ? nullptr : it->second;
    }
    void Remove(int id);
    // Main thread: posts work to the socket thread after the sends held back before it.
    template <class Work>
    void PostAfterHeldSends(Work&& work) {
        ReleaseHeldSends();
        asio::post(io, std::forward<Work>(work));
    }
    // Main thread: the held sends go to the socket thread in one post, in the order they were made.
    void ReleaseHeldSends();
    void Accept();
    void AcceptFailed(const beast::error_code& ec);
    void Refuse(tcp::socket socket);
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
    // The owner took enough of this connection's queued events.
    void ResumeReading() {
        if (!ended_ && !reading_) Read();
    }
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
        if (ec && IsMalformedRequest(ec)) return Respond(http::status::bad_request);
        if (ec) return Drop();
        // A client sends nothing more until it has the answer (RFC 6455 4.1); bytes already
        // here would be taken as the start of the first message.
        if (buffer_.size() != 0) return Respond(http::status::bad_request);
        auto request = parser_.release();
        const auto key = request[http::field::sec_websocket_key];
        if (!websocket::is_upgrade(request) || !IsWebSocketKey(std::string_view(key.data(), key.size())))
            return Respond(http::status::bad_request);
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
        ws_.control_callback([this](websocket::frame_type kind, beast::string_view) {
            if (kind == websocket::frame_type::close) OnPeerClose();
        });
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
        if (server_.Push(std::move(event))) Read();
    }

    void Read() {
        reading_ = true;
        ws_.async_read(buffer_, [self = shared_from_this()](beast::error_code ec, size_t) {
            self->reading_ = false;
            self->OnRead(ec);
        });
    }

    // Runs inside the read, after the peer's close frame was parsed and before the library answers
    // it with the peer's own code. The library refuses only codes below 3000 that are not defined;
    // codes from 5000 are not valid either, and must fail the connection with 1002.
    void OnPeerClose() {
        if (ws_.reason().code < 5000 || closeStarted_) return;
        badCloseCode_ = true;
        closeQueued_ = true;
        open = false;
        // A close begun here comes before the library's echo, which then finds the stream closing.
        StartClose(websocket::close_reason(websocket::close_code::protocol_error));
    }

    void StartClose(const websocket::close_reason& reason) {
        closeStarted_ = true;
        closeSent_ = reason;
        // The pending read completes once the peer answers (or the close times out).
        ws_.async_close(reason, [self = shared_from_this()](beast::error_code ec) {
            self->End(ec ? ec : websocket::error::closed);
        });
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
        // The library checks text frame by frame and lets a message that ends mid code point
        // through when its last fragment is empty: check the whole message.
        if (!event.binary && !engine::text::IsValidUtf8(event.data)) return FailInvalidText();
        if (server_.Push(std::move(event))) Read();
    }

    // Fails the connection with 1007 instead of delivering the message.
    void FailInvalidText() {
        if (closeStarted_) return;  // that close's completion ends the session
        closeQueued_ = true;
        open = false;
        StartClose(websocket::close_reason(websocket::close_code::bad_payload));
    }

    void Enqueue(Outgoing item) {
        if (ended_ || closeQueued_) return;
        if (!item.close && unsentBytes_ + item.data.size() > server_.options.maxUnsentBytesPerConnection)
            return DropUnread();
        closeQueued_ = item.close;
        if (item.close) closeSent_ = item.reason;
        unsentBytes_ += item.data.size();
        queue_.push_back(std::move(item));
        if (!writing_) WriteNext();
    }

    // The peer leaves too much of what we sent unread: what has not begun to go out is dropped, and
    // the close follows the write under way (whose time-out ends a peer that reads nothing at all).
    void DropUnread() {
        const size_t inFlight = writing_ ? 1 : 0;
        while (queue_.size() > inFlight) {
            unsentBytes_ -= queue_.back().data.size();
            queue_.pop_back();
        }
        Close(websocket::close_code::policy_error, "too much unread data");
    }

    void WriteNext() {
        // Nothing may follow a close frame, ours or the one that failed the connection.
        if (queue_.empty() || ended_ || closeStarted_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        Outgoing& item = queue_.front();
        if (item.close) return StartClose(item.reason);
        writeTimer_.expires_after(server_.options.sendTimeout);
        writeTimer_.async_wait([self = shared_from_this()](beast::error_code ec) {
            if (!ec) self->Abort();
        });
        ws_.text(!item.binary);
        ws_.async_write(asio::buffer(item.data), [self = shared_from_this()](beast::error_code ec, size_t) {
            self->writeTimer_.cancel();
            if (ec) return self->Abort();
            self->unsentBytes_ -= self->queue_.front().data.size();
            self->queue_.pop_front();
            self->WriteNext();
        });
    }

    // Breaks the connection; the pending read then ends the session, or, while reading waits for
    // the owner, this.
    void Abort() {
        aborted_ = true;
        boost::system::error_code ignored;
        beast::get_lowest_layer(ws_).socket().close(ignored);
        if (!reading_) End(asio::error::operation_aborted);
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
        if (badCloseCode_) ec = websocket::error::bad_close_code;
        if (!badCloseCode_ && (ec == websocket::error::closed || closeQueued_)) {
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
    websocket::stream<ServerStream> ws_;
    beast::flat_buffer buffer_;
    http::request_parser<http::empty_body> parser_;
    asio::steady_timer writeTimer_;
    WebSocketHandshake handshake_;
    std::deque<Outgoing> queue_;
    size_t unsentBytes_ = 0;  // of the messages in queue_
    websocket::close_reason closeSent_;
    const int id_;
    bool upgraded_ = false;
    bool writing_ = false;
    bool reading_ = false;
    bool closeQueued_ = false;   // no more sends: a close waits in queue_ or has begun
    bool closeStarted_ = false;  // the close frame is being sent
    bool badCloseCode_ = false;  // the peer's close code was not valid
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

void WebSocketServer::Impl::ReleaseHeldSends() {
    if (heldSends.empty()) return;
    const size_t count = heldSends.size();
    // A session that closed meanwhile drops its sends, as it drops one posted on its own.
    asio::post(io, [sends = std::move(heldSends)]() mutable {
        for (HeldSend& send : sends) send.session->Send(std::move(send.data), send.binary);
    });
    heldSends.clear();
    heldSends.reserve(count);  // the next frame's replies are likely as many
}

void WebSocketServer::Impl::Accept() {
    acceptor.async_accept([this](beast::error_code ec, tcp::socket socket) {
        if (stopping) return;
        if (ec) return AcceptFailed(ec);
        bool full = false;
        {
            std::lock_guard lock(mutex);
            full = sessions.size() >= options.maxConnections;
        }
        if (full) {
            Refuse(std::move(socket));
        } else {
            refusalLogged = false;
            auto session = std::make_shared<ServerSession>(*this, std::move(socket), nextId++);
            {
                std::lock_guard lock(mutex);
                sessions.emplace(session->Id(), session);
            }
            session->Start();
        }
        Accept();
    });
}

// A connection over the limit: the answer fits any fresh socket's buffer, so it is written at once.
void WebSocketServer::Impl::Refuse(tcp::socket socket) {
    if (!refusalLogged) {
        refusalLogged = true;
        engine::Debug::LogWarning("[WebSocketServer] " + std::to_string(options.maxConnections) +
                                  " connections are open on port " + std::to_string(port) +
                                  "; more are refused until one closes.");
    }
    boost::system::error_code ignored;
    socket.non_blocking(true, ignored);
    socket.write_some(asio::buffer(kServerBusy.data(), kServerBusy.size()), ignored);
    socket.shutdown(tcp::socket::shutdown_both, ignored);
    socket.close(ignored);
}

WebSocketServerEvent WebSocketServer::Impl::Pop(std::vector<std::shared_ptr<ServerSession>>& resume) {
    const int id = turns.front();
    turns.pop_front();
    const auto it = backlogs.find(id);
    Backlog& backlog = it->second;
    WebSocketServerEvent event = std::move(backlog.events.front());
    backlog.events.pop_front();
    backlog.bytes -= event.data.size();
    --total.queued;
    total.bytes -= event.data.size();
    if (event.kind == WebSocketServerEventKind::Close) {
        // The last event of its connection.
        backlogs.erase(it);
    } else if (backlog.events.empty()) {
        backlog.inTurn = false;
    } else {
        turns.push_back(id);
    }
    // A connection paused by the whole queue may have nothing queued itself: all are looked at.
    std::erase_if(paused, [&](int pausedId) {
        const auto p = backlogs.find(pausedId);
        if (p != backlogs.end() && !MayResume(p->second)) return false;
        if (p != backlogs.end()) p->second.readPaused = false;
        if (const auto s = sessions.find(pausedId); s != sessions.end()) resume.push_back(s->second);
        return true;
    });
    return event;
}

// The listening socket stays; the connection waits in its backlog and is taken on a later try.
void WebSocketServer::Impl::AcceptFailed(const beast::error_code& ec) {
    ++acceptFailures;
    const auto now = std::chrono::steady_clock::now();
    const bool newRun = !lastAcceptFailure || now - *lastAcceptFailure >= kAcceptFailureQuiet;
    lastAcceptFailure = now;
    if (newRun) {
        engine::Debug::LogWarning("[WebSocketServer] Accept failed on port " + std::to_string(port) + ": " +
                                  ec.message() + ". Retrying until it succeeds (further failures are muted).");
    }
    acceptRetryTimer.expires_after(kAcceptRetryDelay);
    acceptRetryTimer.async_wait([this](beast::error_code timerError) {
        if (!timerError && !stopping) Accept();
    });
}

void WebSocketServer::Impl::BeginStop() {
    stopping = true;
    boost::system::error_code ignored;
    acceptor.close(ignored);
    acceptRetryTimer.cancel();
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
        impl_->backlogs.clear();
        impl_->turns.clear();
        impl_->paused.clear();
    }
    Impl* raw = impl_.get();
    impl_->PostAfterHeldSends([raw] { raw->BeginStop(); });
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
    struct HoldingSends {
        Impl& impl;
        explicit HoldingSends(Impl& i) : impl(i) { ++impl.handingOutEvents; }
        ~HoldingSends() {
            if (--impl.handingOutEvents == 0) impl.ReleaseHeldSends();
        }
    } holding(*impl);
    size_t handled = 0;
    while (handled < impl->options.maxEventsPerFrame) {
        if (stop && stop()) break;
        WebSocketServerEvent event;
        std::vector<std::shared_ptr<ServerSession>> resume;
        {
            std::lock_guard lock(impl->mutex);
            if (impl->turns.empty()) break;
            event = impl->Pop(resume);
        }
        for (auto& session : resume) asio::post(impl->io, [session] { session->ResumeReading(); });
        ++handled;
        handle(event);
    }
    return handled;
}

bool WebSocketServer::Send(int connectionId, std::string data, bool binary) {
    if (!impl_) return false;
    auto session = impl_->Find(connectionId);
    if (!session || !session->open) return false;
    if (impl_->handingOutEvents > 0) {
        impl_->heldSends.push_back({std::move(session), std::move(data), binary});
        return true;
    }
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
    impl_->PostAfterHeldSends([session] { session->Close(websocket::close_code::policy_error, "kicked"); });
    return true;
}

void WebSocketServer::CloseAll(uint16_t code, std::string reason) {
    for (const int id : ConnectionIds()) {
        auto session = impl_->Find(id);
        if (!session || !session->open.exchange(false)) continue;
        impl_->PostAfterHeldSends([session, code, reason] { session->Close(code, reason); });
    }
}

WebSocketBacklog WebSocketServer::Backlog(int connectionId) const {
    if (!impl_) return {};
    std::lock_guard lock(impl_->mutex);
    const auto it = impl_->backlogs.find(connectionId);
    if (it == impl_->backlogs.end()) return {};
    return {it->second.events.size(), it->second.highWaterMark, it->second.bytes, it->second.highWaterBytes};
}

WebSocketBacklog WebSocketServer::TotalBacklog() const {
    if (!impl_) return {};
    std::lock_guard lock(impl_->mutex);
    return impl_->total;
}

size_t WebSocketServer::AcceptFailures() const { return impl_ ? impl_->acceptFailures.load() : 0; }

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
