#pragma once
// What the network layer shares: the outcome of socket set-up calls, URL parts, the TLS trust
// setting and the loopback port probe.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace virel::net {

enum class NetErrorKind {
    None,
    PortInUse,        // the address is already in use; owners retry with back-off
    Socket,           // any other socket error (permission, address not available, ...)
    InvalidArgument,  // a bad URL, port or option, found before any socket was opened
    Other,
};

std::string_view NetErrorKindName(NetErrorKind kind);

struct NetStatus {
    NetErrorKind kind = NetErrorKind::None;
    std::string message;

    bool Ok() const { return kind == NetErrorKind::None; }
};

// An absolute URL split into the parts the clients need. Scheme and host are lower case; IPv6 hosts
// keep no brackets; the port is the scheme's default when the URL names none.
struct Url {
    std::string scheme;
    std::string host;
    uint16_t port = 0;
    std::string path;   // at least "/"
    std::string query;  // without the "?"

    // Path and query, as sent in a request line.
    std::string Target() const;
};

// Schemes http, https, ws and wss with a host; nothing else.
std::optional<Url> ParseUrl(std::string_view text);

// The text as URI data: every byte outside RFC 3986's unreserved set (letters, digits, "-._~")
// written as %XX with upper-case digits, so "a b/é+" gives "a%20b%2F%C3%A9%2B".
std::string EscapeUriData(std::string_view text);

// The CA bundle every TLS connection of this layer trusts; empty means the system's store.
// Verification of the peer and its host name is always on.
class Tls {
public:
    static void SetCaBundleFile(std::string path);
    static std::string CaBundleFile();
};

// Opens a TCP listener on the loopback interface at port, then closes it again. Tells whether a
// server could bind there now; a port in use reads as NetErrorKind::PortInUse.
NetStatus ProbeLoopbackPort(uint16_t port);

}  // namespace virel::net
