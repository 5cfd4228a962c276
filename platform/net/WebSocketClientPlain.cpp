/*
 * Builds the connection over a bare TCP stream, for ws URLs; this instantiation contains no TLS
 * step.
 */
#include <boost/beast/core/tcp_stream.hpp>

#include "platform/net/WebSocketClientConnection.h"

namespace virel::net {

std::shared_ptr<ClientConnection> MakePlainConnection(WebSocketClientCore& client, Url url) {
    using Ws = detail::websocket::stream<detail::beast::tcp_stream>;
    return std::make_shared<detail::Connection<Ws>>(client, std::move(url));
}

}  // namespace virel::net
