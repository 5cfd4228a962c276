#include "triggers/gamelink/GameLinkHandshake.h"

#include <algorithm>

#include "platform/engine/Text.h"
#include "platform/net/Net.h"

namespace virel::triggers {

namespace text = engine::text;

namespace {

size_t CountHeader(const net::WebSocketHandshake& handshake, std::string_view name) {
    return static_cast<size_t>(std::count_if(handshake.headers.begin(), handshake.headers.end(),
                                             [&](const auto& header) { return text::EqualsIgnoreCase(header.first, name); }));
}

std::string OriginKey(std::string_view origin) {
    std::string key = text::ToLowerInvariant(text::Trim(origin));
    while (!key.empty() && key.back() == '/') key.pop_back();
    return key;
}

}  // namespace

bool IsLoopbackHostHeader(std::string_view value) {
    const std::string host = text::Trim(value);
    std::string name;
    std::string_view rest;
    if (!host.empty() && host.front() == '[') {
        const auto close = host.find(']');
        if (close == std::string::npos) return false;
        name = host.substr(0, close + 1);
        rest = std::string_view(host).substr(close + 1);
    } else {
        const auto colon = host.find(':');
        name = host.substr(0, colon);
        rest = colon == std::string::npos ? std::string_view{} : std::string_view(host).substr(colon);
    }
    if (!rest.empty()) {
        if (rest.front() != ':') return false;
        int portNumber = 0;
        const auto digits = rest.substr(1);
        if (digits.empty() || !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }) ||
            !text::TryParseInt(digits, portNumber) || portNumber > 65535)
            return false;
    }
    return text::EqualsIgnoreCase(name, "127.0.0.1") || text::EqualsIgnoreCase(name, "localhost") ||
           text::EqualsIgnoreCase(name, "[::1]");
}

bool IsLoopbackOrigin(std::string_view origin) {
    // An origin is scheme, host and port only: a user part ("http://evil.com\@127.0.0.1") would let
    // a reader that splits it differently see another host.
    if (origin.find_first_of("@\\") != std::string_view::npos) return false;
    const auto url = net::ParseUrl(text::Trim(origin));
    if (!url || (url->scheme != "http" && url->scheme != "https")) return false;
    return url->host == "127.0.0.1" || url->host == "::1" || text::EqualsIgnoreCase(url->host, "localhost");
}

bool IsGameLinkHandshakeAllowed(const net::WebSocketHandshake& handshake, const std::vector<std::string>& allowedOrigins) {
    // A second Host or Origin would be judged by whichever the reader takes: refuse the request.
    const size_t hosts = CountHeader(handshake, "Host"), origins = CountHeader(handshake, "Origin");
    if (hosts > 1 || origins > 1) return false;
    if (hosts == 1 && !IsLoopbackHostHeader(handshake.Header("Host"))) return false;
    if (origins == 0) return true;
    const std::string origin = handshake.Header("Origin");
    if (IsLoopbackOrigin(origin)) return true;
    const std::string key = OriginKey(origin);
    return !key.empty() && std::any_of(allowedOrigins.begin(), allowedOrigins.end(),
                                       [&](const std::string& allowed) { return OriginKey(allowed) == key; });
}

}  // namespace virel::triggers
