#include "platform/net/WebSocketClient.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>
#include <mutex>
#include <thread>

#include "platform/net/Net.h"

namespace virel::net {
namespace {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace ssl = asio::ssl;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Kind = WebSocketClientEventKind;

bool IsIpAddress(const std::string& host) {
    boost::system::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

}  // namespace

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

// What the socket thread needs whatever the stream type.
class ClientConnection {
public:
    virtual ~ClientConnection() = default;
    virtual void Start() = 0;
    virtual void Send(std::string text) = 0;
    virtual void Close(websocket::close_reason reason) = 0;
    virtual void Abort() = 0;
};

struct WebSocketClientCore {
    explicit WebSocketClientCore(const WebSocketClientOptions& o) : options(o) {}

    const WebSocketClientOptions options;
    asio::io_context io;
    ssl::context tls{ssl::context::tls_client};
    std::thread thread;
    std::shared_ptr<ClientConnection> connection;  // socket thread only, once started
    std::atomic<WebSocketState> state{WebSocketState::None};

    std::mutex mutex;
    std::vector<WebSocketClientEvent> events;  // guarded by mutex
    bool delivering = true;                    // guarded by mutex

    void Push(WebSocketClientEvent event) {
        std::lock_guard lock(mutex);
        if (delivering) events.push_back(std::move(event));
    }
    void Fail(std::string error) {
        WebSocketClientEvent e;
        e.kind = Kind::Error;
        e.error = std::move(error);
        Push(std::move(e));
    }
    void End() {
        WebSocketClientEvent e;
        e.kind = Kind::Ended;
        e.finalState = state;
        Push(std::move(e));
    }
};

namespace {

template <class Ws>
class Connection final : public ClientConnection, public std::enable_shared_from_this<Connection<Ws>> {
public:
    template <class... Args>
    Connection(WebSocketClientCore& client, Url url, Args&&... streamArgs)
        : client_(client), url_(std::move(url)), resolver_(client.io), deadline_(client.io),
          ws_(client.io, std::forward<Args>(streamArgs)...) {}

    void Start() override {
        deadline_.expires_after(client_.options.connectTimeout);
        deadline_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->opened_ || self->ended_) return;
            self->timedOut_ = true;
            self->Break();
        });
        resolver_.async_resolve(url_.host, std::to_string(url_.port),
                                [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                                    if (ec || self->aborted_) return self->Finish(ec, "resolve");
                                    self->OnResolved(r);
                                });
    }

    void Send(std::string text) override {
        if (closeQueued_ || ended_) return;
        queue_.push_back({std::move(text), false, {}});
        if (!writing_) WriteNext();
    }

    void Close(websocket::close_reason reason) override {
        if (closeQueued_ || ended_) return;
        closeQueued_ = true;
        queue_.push_back({{}, true, std::move(reason)});
        if (!writing_) WriteNext();
    }

    void Abort() override {
        aborted_ = true;
        Break();
    }

private:
    struct Outgoing {
        std::string text;
        bool close = false;
        websocket::close_reason reason;
    };
    static constexpr bool kTls = !std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>;

    void OnResolved(const tcp::resolver::results_type& results) {
        beast::get_lowest_layer(ws_).async_connect(
            results, [self = this->shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
                if (ec || self->aborted_) return self->Finish(ec, "connect");
                if constexpr (kTls) {
                    self->StartTls();
                } else {
                    self->StartHandshake();
                }
            });
    }

    void StartTls() {
        if constexpr (kTls) {
            auto& stream = ws_.next_layer();
            // SNI carries names only, never addresses.
            if (!IsIpAddress(url_.host)) SSL_set_tlsext_host_name(stream.native_handle(), url_.host.c_str());
            stream.set_verify_mode(ssl::verify_peer);
            stream.set_verify_callback(ssl::host_name_verification(url_.host));
            stream.async_handshake(ssl::stream_base::client, [self = this->shared_from_this()](beast::error_code ec) {
                if (ec || self->aborted_) return self->Finish(ec, "TLS");
                self->StartHandshake();
            });
        }
    }

    void StartHandshake() {
        websocket::stream_base::timeout timeout = websocket::stream_base::timeout::suggested(beast::role_type::client);
        timeout.handshake_timeout = client_.options.connectTimeout;
        const auto keepAlive = client_.options.keepAliveInterval;
        timeout.idle_timeout = keepAlive.count() > 0 ? keepAlive * 2 : websocket::stream_base::none();
        timeout.keep_alive_pings = keepAlive.count() > 0;
        ws_.set_option(timeout);
        ws_.read_message_max(client_.options.maxMessageBytes);
        const bool ipv6 = url_.host.find(':') != std::string::npos;
        const std::string host = (ipv6 ? "[" + url_.host + "]" : url_.host) + ":" + std::to_string(url_.port);
        ws_.async_handshake(host, url_.Target(), [self = this->shared_from_this()](beast::error_code ec) {
            if (ec || self->aborted_) return self->Finish(ec, "handshake");
            self->OnOpen();
        });
    }

    void OnOpen() {
        opened_ = true;
        deadline_.cancel();
        WebSocketState expected = WebSocketState::Connecting;
        if (!client_.state.compare_exchange_strong(expected, WebSocketState::Open)) return Break();
        WebSocketClientEvent e;
        e.kind = Kind::Opened;
        client_.Push(std::move(e));
        Read();
    }

    void Read() {
        ws_.async_read(buffer_, [self = this->shared_from_this()](beast::error_code ec, size_t) {
            // Closing cancels the read; the close's own completion finishes the connection.
            if (ec == asio::error::operation_aborted && self->closeQueued_ && !self->aborted_) return;
            if (ec) return self->Finish(ec, "receive");
            WebSocketClientEvent e;
            e.kind = self->ws_.got_text() ? Kind::Text : Kind::Binary;
            e.data = beast::buffers_to_string(self->buffer_.data());
            self->buffer_.consume(self->buffer_.size());
            self->client_.Push(std::move(e));
            self->Read();
        });
    }

    void WriteNext() {
        if (queue_.empty() || ended_) {
            writing_ = false;
            return;
        }
        writing_ = true;
        Outgoing& item = queue_.front();
        if (item.close) {
            // The read in progress completes once the peer answers.
            ws_.async_close(item.reason, [self = this->shared_from_this()](beast::error_code ec) {
                self->Finish(ec ? ec : websocket::error::closed, "close");
            });
            return;
        }
        ws_.text(true);
        ws_.async_write(asio::buffer(item.text), [self = this->shared_from_this()](beast::error_code ec, size_t) {
            if (ec) return self->Break();
            self->queue_.pop_front();
            self->WriteNext();
        });
    }

    // Cancels whatever runs; the pending operation then finishes the connection.
    void Break() {
        boost::system::error_code ignored;
        resolver_.cancel();
        beast::get_lowest_layer(ws_).socket().close(ignored);
    }

    void Finish(beast::error_code ec, const char* step) {
        if (ended_) return;
        ended_ = true;
        deadline_.cancel();
        Break();
        if (aborted_) {
            client_.state = WebSocketState::Aborted;
        } else if (ec == websocket::error::closed) {
            client_.state = WebSocketState::CloseReceived;
            WebSocketClientEvent e;
            e.kind = Kind::CloseReceived;
            const websocket::close_reason& reason = ws_.reason();
            if (reason.code != websocket::close_code::none) e.closeStatus = reason.code;
            e.closeDescription = std::string(reason.reason.c_str());
            client_.Push(std::move(e));
            client_.state = WebSocketState::Closed;
        } else {
            client_.Fail(timedOut_ ? std::string("connect timed out") : std::string(step) + ": " + ec.message());
            client_.state = WebSocketState::Aborted;
        }
        client_.End();
    }

    WebSocketClientCore& client_;
    const Url url_;
    tcp::resolver resolver_;
    asio::steady_timer deadline_;
    Ws ws_;
    beast::flat_buffer buffer_;
    std::deque<Outgoing> queue_;
    bool writing_ = false;
    bool closeQueued_ = false;
    bool ended_ = false;
    bool aborted_ = false;
    bool timedOut_ = false;
    bool opened_ = false;
};

}  // namespace

WebSocketClient::WebSocketClient(WebSocketClientOptions options) : impl_(std::make_shared<WebSocketClientCore>(options)) {}

WebSocketClient::~WebSocketClient() {
    {
        std::lock_guard lock(impl_->mutex);
        impl_->delivering = false;
    }
    Abort();
    if (impl_->thread.joinable()) impl_->thread.join();
}

bool WebSocketClient::Connect(const std::string& url) {
    const std::optional<Url> parsed = ParseUrl(url);
    if (!parsed || (parsed->scheme != "ws" && parsed->scheme != "wss")) return false;
    WebSocketState expected = WebSocketState::None;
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
        if (ec) {
            impl.Fail("TLS: cannot load the trusted certificates: " + ec.message());
            impl.state = WebSocketState::Aborted;
            impl.End();
            return true;
        }
        using Ws = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;
        impl.connection = std::make_shared<Connection<Ws>>(impl, *parsed, impl.tls);
    } else {
        impl.connection = std::make_shared<Connection<websocket::stream<beast::tcp_stream>>>(impl, *parsed);
    }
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
    if (impl_->state != WebSocketState::Open) return false;
    WebSocketClientCore* impl = impl_.get();
    asio::post(impl->io, [impl, text = std::move(text)]() mutable {
        if (impl->connection) impl->connection->Send(std::move(text));
    });
    return true;
}

bool WebSocketClient::Close(uint16_t status, std::string description) {
    WebSocketState expected = WebSocketState::Open;
    if (!impl_->state.compare_exchange_strong(expected, WebSocketState::CloseSent)) return false;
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
    return std::exchange(impl_->events, {});
}

}  // namespace virel::net
