/*
 * Decides by scheme and host whether an endpoint is acceptable; an address that does not parse is
 * refused.
 */
#include "services/backend/VirelBackendEndpoint.h"

#include <arpa/inet.h>

#include <string>

#include "platform/net/Net.h"

namespace virel::services {

bool IsLoopbackHost(std::string_view host) {
    if (host == "localhost" || host == "::1") return true;
    const std::string text(host);
    in_addr address{};
    return inet_pton(AF_INET, text.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

bool IsAcceptedBackendEndpoint(std::string_view endpoint) {
    const auto url = net::ParseUrl(endpoint);
    if (!url) return false;
    return url->scheme == "https" || (url->scheme == "http" && IsLoopbackHost(url->host));
}

}  // namespace virel::services
