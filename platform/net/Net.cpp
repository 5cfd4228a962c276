/*
 * Splits URLs through libcurl, percent-encodes data, holds the process-wide CA bundle path and
 * test-binds loopback ports. ParseUrl reads the parts from one curl handle and normalises them
 * into a Url. The CA path lives in one mutex-guarded static that both Tls methods go through.
 * ProbeLoopbackPort shares no state with the rest and reports through SocketStatus.
 */
#include "platform/net/Net.h"

#include <curl/curl.h>

#include <boost/asio/ip/tcp.hpp>
#include <memory>
#include <mutex>

#include "platform/engine/StaticReset.h"
#include "platform/net/NetErrors.h"

namespace virel::net {
namespace {

struct TlsSetting {
    std::mutex mutex;
    std::string caBundle;
};

// Built on first call, so it is ready even for static initialisers of other source files.
TlsSetting& TheTlsSetting() {
    static TlsSetting setting;
    return setting;
}

const bool g_reset = engine::StaticReset::Register([] { Tls::SetCaBundleFile({}); });

// Returns an empty string for a part the URL lacks, so callers cannot tell absent from failed.
// curl allocates the text, hence the copy and curl_free.
std::string UrlPart(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || !text) return {};
    std::string result(text);
    curl_free(text);
    return result;
}

uint16_t DefaultPort(std::string_view scheme) {
    return scheme == "http" || scheme == "ws" ? 80 : 443;
}

}  // namespace

std::string_view NetErrorKindName(NetErrorKind kind) {
    switch (kind) {
        case NetErrorKind::None: return "None";
        case NetErrorKind::PortInUse: return "PortInUse";
        case NetErrorKind::Socket: return "Socket";
        case NetErrorKind::InvalidArgument: return "InvalidArgument";
        case NetErrorKind::Other: return "Other";
    }
    return "Other";
}

std::string Url::Target() const { return query.empty() ? path : path + "?" + query; }

std::optional<Url> ParseUrl(std::string_view text) {
    // The deleter frees the handle on every return path below.
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), &curl_url_cleanup);
    if (!handle) return std::nullopt;
    // curl needs a terminated string, which a string_view does not promise.
    const std::string copy(text);
    if (curl_url_set(handle.get(), CURLUPART_URL, copy.c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK) {
        return std::nullopt;
    }
    Url url;
    url.scheme = UrlPart(handle.get(), CURLUPART_SCHEME);
    if (url.scheme != "http" && url.scheme != "https" && url.scheme != "ws" && url.scheme != "wss") {
        return std::nullopt;
    }
    url.host = UrlPart(handle.get(), CURLUPART_HOST);
    // curl keeps the brackets of IPv6 hosts: "[::1]" has 5 characters, and the 3 from index 1 give
    // "::1". Code that needs the brackets must add them again.
    if (url.host.size() > 2 && url.host.front() == '[' && url.host.back() == ']') {
        url.host = url.host.substr(1, url.host.size() - 2);
    }
    if (url.host.empty()) return std::nullopt;
    const std::string port = UrlPart(handle.get(), CURLUPART_PORT);
    url.port = port.empty() ? DefaultPort(url.scheme) : static_cast<uint16_t>(std::stoul(port));
    url.path = UrlPart(handle.get(), CURLUPART_PATH);
    if (url.path.empty()) url.path = "/";
    url.query = UrlPart(handle.get(), CURLUPART_QUERY);
    return url;
}

std::string EscapeUriData(std::string_view text) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    for (const char c : text) {
        // Unsigned, because a negative char would break the shift and index below. Byte 0x2F gives
        // hex[2] and hex[15], so "%2F".
        const auto b = static_cast<unsigned char>(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || b == '-' || b == '.' ||
            b == '_' || b == '~') {
            out += c;
        } else {
            out += '%';
            out += hex[b >> 4];
            out += hex[b & 0xF];
        }
    }
    return out;
}

void Tls::SetCaBundleFile(std::string path) {
    (void)g_reset;
    std::lock_guard lock(TheTlsSetting().mutex);
    TheTlsSetting().caBundle = std::move(path);
}

// Returns a copy made under the lock, so a later SetCaBundleFile does not touch the caller's
// string.
std::string Tls::CaBundleFile() {
    std::lock_guard lock(TheTlsSetting().mutex);
    return TheTlsSetting().caBundle;
}

// Uses synchronous calls only, so the io_context is never run. Each step is skipped once one has
// failed, which keeps the first error for the result.
NetStatus ProbeLoopbackPort(uint16_t port) {
    namespace asio = boost::asio;
    asio::io_context io;
    asio::ip::tcp::acceptor acceptor(io);
    boost::system::error_code ec;
    const asio::ip::tcp::endpoint endpoint(asio::ip::address_v4::loopback(), port);
    acceptor.open(endpoint.protocol(), ec);
    if (!ec) acceptor.set_option(asio::socket_base::reuse_address(true), ec);
    if (!ec) acceptor.bind(endpoint, ec);
    if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
    // Close gets its own error code so that it cannot overwrite the result in ec.
    boost::system::error_code ignored;
    acceptor.close(ignored);
    return ec ? SocketStatus(ec) : NetStatus{};
}

}  // namespace virel::net
