#pragma once
// Which addresses of the app's own backends may receive the cloud account's bearer token: an
// absolute https address, or http to a loopback host (local test servers). Nothing else.
#include <string_view>

namespace virel::services {

bool IsLoopbackHost(std::string_view host);
bool IsAcceptedBackendEndpoint(std::string_view endpoint);

}  // namespace virel::services
