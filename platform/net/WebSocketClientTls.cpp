/*
 * Builds the connection over a TLS stream, for wss URLs, and supplies the TLS handshake step that
 * Connection calls once TCP is connected.
 */
#include <boost/asio/ssl.hpp>
#include <boost/beast/ssl.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include "platform/net/WebSocketClientConnection.h"

namespace virel::net {
namespace detail {

using TlsWs = websocket::stream<beast::ssl_stream<beast::tcp_stream>>;

template <>
struct TlsStep<TlsWs> {
    template <class Handler>
    static void Handshake(beast::ssl_stream<beast::tcp_stream>& stream, const std::string& host, Handler&& handler) {
        namespace ssl = asio::ssl;
        // SNI carries names only, never addresses.
        if (!IsIpAddress(host)) SSL_set_tlsext_host_name(stream.native_handle(), host.c_str());
        // Must precede the handshake: by default a client stream does not insist on a valid
        // certificate. The callback adds the check that the certificate names this host.
        stream.set_verify_mode(ssl::verify_peer);
        stream.set_verify_callback(ssl::host_name_verification(host));
        stream.async_handshake(ssl::stream_base::client, std::forward<Handler>(handler));
    }
};

}  // namespace detail

std::shared_ptr<ClientConnection> MakeTlsConnection(WebSocketClientCore& client, Url url) {
    // The context goes on to the stream's constructor; Connect has loaded the trusted certificates
    // into it by then.
    return std::make_shared<detail::Connection<detail::TlsWs>>(client, std::move(url), client.tls);
}

}  // namespace virel::net
