#pragma once
// Which opening handshakes the Game Link server lets in. Any local process and any web page in the
// user's browser can reach a loopback server, so a page's Origin must be a loopback one (or listed),
// and the Host must name the loopback interface (which also defeats DNS rebinding). Native clients
// send no Origin. Runs on the socket thread: pure functions of the handshake and a copied list.
#include <string>
#include <string_view>
#include <vector>

#include "platform/net/WebSocketServer.h"

namespace virel::triggers {

// "127.0.0.1", "localhost" or "[::1]", any port, any case.
bool IsLoopbackHostHeader(std::string_view host);
// An http or https origin whose host is 127.0.0.1, localhost or ::1, any port.
bool IsLoopbackOrigin(std::string_view origin);
// No Origin, or a loopback or listed one (trailing "/" and case ignored); and no Host, or a
// loopback one; never more than one of either.
bool IsGameLinkHandshakeAllowed(const net::WebSocketHandshake& handshake, const std::vector<std::string>& allowedOrigins);

}  // namespace virel::triggers
