/*
 * Runs one client connection as a chain of asynchronous steps: resolve, connect, TLS where the
 * stream has it, WebSocket handshake, then a read loop beside a write queue. Each step's handler
 * starts the next one or hands its error to Finish, which reports the outcome once and stops the
 * io_context. The handlers hold a shared pointer to the connection, so it lives while an operation
 * is pending. After Start, everything here runs on the socket thread, so the members need no lock.
 */
#pragma once
// Internal to the WebSocket client: one connection over a Beast stream type, run on the socket thread.
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <deque>
#include <type_traits>

#include "platform/net/WebSocketClientCore.h"

namespace virel::net::detail {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using Kind = WebSocketClientEventKind;

inline bool IsIpAddress(const std::string& host) {
    boost::system::error_code ec;
    asio::ip::make_address(host, ec);
    return !ec;
}

// The TLS steps, given for TLS streams only.
template <class Ws>
struct TlsStep;

template <class Ws>
class Connection final : public ClientConnection, public std::enable_shared_from_this<Connection<Ws>> {
public:
    template <class... Args>
    Connection(WebSocketClientCore& client, Url url, Args&&... streamArgs)
        : client_(client), url_(std::move(url)), resolver_(client.io), deadline_(client.io),
          ws_(client.io, std::forward<Args>(streamArgs)...) {}

    void Start() override {
        // One deadline spans all steps from resolving to the opening handshake; it is not renewed
        // between them.
        deadline_.expires_after(client_.options.connectTimeout);
        deadline_.async_wait([self = this->shared_from_this()](beast::error_code ec) {
            // An error means the timer was cancelled. The flags cover a timer that had already
            // expired, with its handler queued, when cancel was called.
            if (ec || self->opened_ || self->ended_) return;
            // Set before Break, so that Finish reports a time-out and not the cancelled step's own
            // error.
            self->timedOut_ = true;
            self->Break();
        });
        resolver_.async_resolve(url_.host, std::to_string(url_.port),
                                [self = this->shared_from_this()](beast::error_code ec, tcp::resolver::results_type r) {
                                    // A step may succeed just before Abort runs, so the flag is
                                    // tested as well as the error. Finish looks at aborted_ first,
                                    // so an empty ec does no harm there.
                                    if (ec || self->aborted_) return self->Finish(ec, "resolve");
                                    self->OnResolved(r);
                                });
    }

    void Send(std::string text) override {
        if (closeQueued_ || ended_) return;
        // Beast allows one write at a time, so text waits here while another is going out.
        // Appending to a deque leaves the front item, whose text the running write uses, in place.
        queue_.push_back({std::move(text), false, {}});
        if (!writing_) WriteNext();
    }

    void Close(websocket::close_reason reason) override {
        if (closeQueued_ || ended_) return;
        // Refuses later sends and closes, while texts queued earlier still go out before the close
        // frame.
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
    // Decides at compile time whether the TLS step is built in; TlsStep has no definition for the
    // plain stream.
    static constexpr bool kTls = !std::is_same_v<Ws, websocket::stream<beast::tcp_stream>>;

    void OnResolved(const tcp::resolver::results_type& results) {
        beast::get_lowest_layer(ws_).async_connect(
            results, [self = this->shared_from_this()](beast::error_code ec, const tcp::endpoint&) {
                if (ec || self->aborted_) return self->Finish(ec, "connect");
                // Small messages go out at once, not when the peer's delayed ACK of the last one comes.
                beast::get_lowest_layer(self->ws_).socket().set_option(tcp::no_delay(true), ec);
                if constexpr (kTls) {
                    self->StartTls();
                } else {
                    self->StartHandshake();
                }
            });
    }

    void StartTls() {
        if constexpr (kTls) {
            TlsStep<Ws>::Handshake(ws_.next_layer(), url_.host, [self = this->shared_from_this()](beast::error_code ec) {
                if (ec || self->aborted_) return self->Finish(ec, "TLS");
                self->StartHandshake();
            });
        }
    }

    void StartHandshake() {
        websocket::stream_base::timeout timeout = websocket::stream_base::timeout::suggested(beast::role_type::client);
        timeout.handshake_timeout = client_.options.connectTimeout;
        const auto keepAlive = client_.options.keepAliveInterval;
        // Beast pings after half the idle time-out, so it is set to twice the interval: 15000 ms
        // gives a ping after 15 s of silence and a drop after 30 s. With 0 there is neither.
        timeout.idle_timeout = keepAlive.count() > 0 ? keepAlive * 2 : websocket::stream_base::none();
        timeout.keep_alive_pings = keepAlive.count() > 0;
        ws_.set_option(timeout);
        ws_.read_message_max(client_.options.maxMessageBytes);
        // Puts back the brackets that ParseUrl removed, since the port follows a colon: "::1" and
        // 9000 become "[::1]:9000".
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
        // The owner may have set Aborted meanwhile; the exchange keeps that state from being
        // overwritten with Open.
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
            // async_read appends to the buffer, so without this the next message would start with
            // this one's bytes.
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
        // The item stays at the front until its write completes, because the buffer passed to
        // async_write points into its text.
        Outgoing& item = queue_.front();
        if (item.close) {
            // The read in progress completes once the peer answers.
            ws_.async_close(item.reason, [self = this->shared_from_this()](beast::error_code ec) {
                // A close that succeeds carries no error; it is mapped to closed so that Finish
                // takes the close branch and not the failure branch.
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
        // The read and the close can both complete with an end of the connection; only the first
        // one reports it.
        if (ended_) return;
        ended_ = true;
        deadline_.cancel();
        Break();
        if (aborted_) {
            // An abort the owner asked for yields no Error event, just Ended.
            client_.state = WebSocketState::Aborted;
        } else if (ec == websocket::error::closed) {
            client_.state = WebSocketState::CloseReceived;
            WebSocketClientEvent e;
            e.kind = Kind::CloseReceived;
            const websocket::close_reason& reason = ws_.reason();
            // A close frame without a status leaves closeStatus empty.
            if (reason.code != websocket::close_code::none) e.closeStatus = reason.code;
            e.closeDescription = std::string(reason.reason.c_str());
            client_.Push(std::move(e));
            client_.state = WebSocketState::Closed;
        } else {
            client_.Fail(timedOut_ ? std::string("connect timed out") : std::string(step) + ": " + ec.message());
            client_.state = WebSocketState::Aborted;
        }
        // Comes after the final state is stored, since End copies it, and after the other events,
        // since Ended must be last.
        client_.End();
        // One connection per client: the thread is done, whatever library timers are still pending.
        client_.io.stop();
    }

    // A plain reference, because the core owns the connection; a shared pointer back would make a
    // cycle.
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

}  // namespace virel::net::detail
