// Following an item's deep link from the inbox panel: absolute http and https addresses open in
// the system browser; anything else is a route handed to the phone flow or the desktop tabs.
#include <algorithm>
#include <array>

#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "notifications/panel/VirelNotificationFeedbackContext.h"
#include "notifications/panel/VirelNotificationInboxOverlay.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::notifications {

namespace text = engine::text;
using Overlay = VirelNotificationInboxOverlay;

namespace {

constexpr std::string_view kLogPrefix = "[VirelNotificationInboxOverlay] ";

// Only the phone flow checks this list; the desktop path hands its route straight to the tabs.
// Matching is exact, so a route must already have gone through NormalizeRoute.
constexpr std::array<std::string_view, 7> kRoutes = {
    "home", "scent_lab", "preferences", "preferences/device_settings", "preferences/device_settings/firmware",
    "preferences/app_preferences", "preferences/feedback"};

bool IsKnownRoute(std::string_view route) { return std::find(kRoutes.begin(), kRoutes.end(), route) != kRoutes.end(); }

// The normalised form of an absolute http or https address with a host (scheme and host in lower
// case, "/" for an empty path), or "" for anything else.
std::string NormalizeWebAddress(std::string_view link) {
    const std::string trimmed = text::Trim(link);
    // One space, control character, angle bracket, quote or backslash left after trimming rejects
    // the whole address. The unsigned cast keeps bytes from 0x80 up from comparing as negative, so
    // they pass this test.
    if (std::any_of(trimmed.begin(), trimmed.end(), [](char c) {
            const auto u = static_cast<unsigned char>(c);
            return u <= 0x20 || u == 0x7F || c == '<' || c == '>' || c == '"' || c == '\\';
        }))
        return "";
    // A plain route such as "preferences/feedback" has no "://" and leaves here with "", which is
    // how it falls through to the phone or desktop routing.
    const std::size_t colon = trimmed.find("://");
    if (colon == std::string::npos) return "";
    const std::string scheme = text::ToLowerInvariant(std::string_view(trimmed).substr(0, colon));
    if (scheme != "http" && scheme != "https") return "";
    const std::size_t authorityStart = colon + 3;
    // The authority ends at the first "/", "?" or "#". If "?x=1" follows the host directly, the
    // rest is "?x=1" and later becomes "/?x=1".
    const std::size_t authorityEnd = trimmed.find_first_of("/?#", authorityStart);
    const std::string_view authority = std::string_view(trimmed).substr(
        authorityStart, authorityEnd == std::string::npos ? std::string::npos : authorityEnd - authorityStart);
    // The last "@" ends the user info, so an earlier one stays part of it. User info keeps its
    // case in the result; only the host and port are lowered.
    const std::size_t at = authority.rfind('@');
    const std::string_view hostAndPort = at == std::string_view::npos ? authority : authority.substr(at + 1);
    std::string_view host = hostAndPort;
    // Colons inside a bracketed IPv6 host are not port separators, so the cut is made at "]". The
    // shortened host serves only the emptiness test; the result is built from hostAndPort and
    // keeps the port.
    if (!host.empty() && host.front() == '[') {
        const std::size_t close = host.find(']');
        if (close == std::string_view::npos) return "";
        host = host.substr(0, close + 1);
    } else if (const std::size_t port = host.find(':'); port != std::string_view::npos) {
        host = host.substr(0, port);
    }
    if (host.empty()) return "";
    std::string rest = authorityEnd == std::string::npos ? "/" : trimmed.substr(authorityEnd);
    if (rest.front() != '/') rest.insert(0, "/");
    return scheme + "://" + std::string(authority.substr(0, at == std::string_view::npos ? 0 : at + 1)) +
           text::ToLowerInvariant(hostAndPort) + rest;
}

}  // namespace

void Overlay::HandleItemLinkActivated(const VirelNotificationInboxItem& item) {
    MarkRead(item.Id);
    // The context is prepared before the route is followed, so it is already set when a screen
    // opens, and is cleared again if nothing opened. A followed link has closed the panel, so no
    // member may be used after the routing call.
    const bool prepared = VirelNotificationFeedbackContext::PrepareFromNotification(&item);
    const bool followed = TryRouteNotificationDeepLink(item.DeepLink);
    if (prepared && !followed) VirelNotificationFeedbackContext::Clear();
}

bool Overlay::TryOpenExternalLink(std::string_view deepLink) {
    if (text::IsBlank(deepLink)) return false;
    const std::string address = NormalizeWebAddress(deepLink);
    if (address.empty()) return false;
    engine::Application::OpenURL(address);
    return true;
}

bool Overlay::TryRouteNotificationDeepLink(std::string_view deepLink) {
    if (TryOpenExternalLink(deepLink)) {
        Close();
        return true;
    }
    // Each route handler closes the panel itself, and only on success, so a false result leaves it
    // open.
    return mobileLayout_ ? TryRouteMobileDeepLink(deepLink) : TryRouteDesktopDeepLink(deepLink);
}

bool Overlay::TryRouteMobileDeepLink(std::string_view deepLink) {
    if (!mobileLayout_ || text::IsBlank(deepLink)) return false;
    const std::string route = VirelNotificationFlowHosts::NormalizeRoute(deepLink);
    // An unknown route stops here and never reaches the flow. Its text comes from the item, so it
    // is logged through LogSafe; past this point the route equals a list entry and is logged as it
    // is.
    if (!IsKnownRoute(route)) {
        engine::Debug::LogWarning(std::string(kLogPrefix) + "Unknown mobile notification route: " + engine::LogSafe(route));
        return false;
    }
    if (VirelMobileNotificationHost* flow = VirelNotificationFlowHosts::Mobile();
        flow && flow->TryOpenMobileNotificationRoute(route)) {
        Close();
        return true;
    }
    engine::Debug::LogWarning(std::string(kLogPrefix) +
                              "Mobile notification route is known but no mobile flow handled it: " + route);
    return false;
}

bool Overlay::TryRouteDesktopDeepLink(std::string_view deepLink) {
    if (text::IsBlank(deepLink)) return false;
    const std::string route = VirelNotificationFlowHosts::NormalizeRoute(deepLink);
    VirelDesktopNotificationHost* tabs = VirelNotificationFlowHosts::Desktop();
    // A controller that exists but is inactive counts as absent, so no route is opened on hidden
    // tabs.
    if (!tabs || !tabs->IsActiveAndEnabledInHierarchy()) {
        engine::Debug::LogWarning(std::string(kLogPrefix) +
                                  "Desktop notification route has no active desktop navigation controller: " +
                                  engine::LogSafe(route));
        return false;
    }
    // The tabs decide which routes they know; a refusal is reported as an unknown route.
    if (tabs->TryOpenDesktopNotificationRoute(route)) {
        Close();
        return true;
    }
    engine::Debug::LogWarning(std::string(kLogPrefix) + "Unknown desktop notification route: " + engine::LogSafe(route));
    return false;
}

}  // namespace virel::notifications
