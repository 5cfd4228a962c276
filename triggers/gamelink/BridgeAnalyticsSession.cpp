#include "triggers/gamelink/BridgeAnalyticsSession.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Text.h"
#include "platform/engine/Uuid.h"

namespace virel::triggers {

namespace text = engine::text;

namespace {

constexpr std::uint8_t OdorFrameMarker = 227;
constexpr std::uint8_t OdorantCommandsType = 20;
constexpr int MaxProtocolVersion = 1000;

bool IsBlankOrUnknown(std::string_view s) {
    const std::string t = text::Trim(s);
    return t.empty() || text::EqualsIgnoreCase(t, "unknown");
}

std::string TrimName(std::string_view name) {
    size_t begin = 0, end = name.size();
    auto junk = [](char c) { return c == '\0' || c == ' ' || c == '\r' || c == '\n'; };
    while (begin < end && junk(name[begin])) ++begin;
    while (end > begin && junk(name[end - 1])) --end;
    return std::string(name.substr(begin, end - begin));
}

}  // namespace

BridgeAnalyticsSession BridgeAnalyticsSession::Begin(double nowRealtime) {
    BridgeAnalyticsSession session;
    session.SessionId = engine::NewUuidHex();
    session.StartedRealtime = nowRealtime;
    return session;
}

void BridgeAnalyticsSession::UpdateIdentity(std::string_view path, std::string_view role, int protocolVersion) {
    // Each message of a client names the identity it already has: nothing to change.
    if (path == ClientPath && role == ClientRole && protocolVersion <= 0) return;
    if (!IsBlankOrUnknown(path)) ClientPath = std::string(path);
    if (!IsBlankOrUnknown(role)) {
        const bool generic = text::EqualsIgnoreCase(text::Trim(role), "typed_client");
        const bool currentGeneric = IsBlankOrUnknown(ClientRole) || text::EqualsIgnoreCase(ClientRole, "typed_client");
        if (!generic || currentGeneric) ClientRole = std::string(role);
    }
    if (protocolVersion > 0) ProtocolVersion = std::min(protocolVersion, MaxProtocolVersion);
}

int BridgeAnalyticsSession::ElapsedSeconds(double nowRealtime) const {
    return std::max(0, static_cast<int>(std::nearbyint(nowRealtime - StartedRealtime)));
}

std::string BridgeAnalyticsSession::FinalReason(std::string_view reason) const {
    return text::Trim(EndReasonHint).empty() ? std::string(reason) : EndReasonHint;
}

bool TryReadTrackedOdorCommands(std::span<const std::uint8_t> bytes,
                                const std::function<std::string(std::string_view)>& resolveKey,
                                std::vector<TrackedOdorCommand>& commands) {
    commands.clear();
    if (bytes.size() < 2 || bytes[1] != OdorantCommandsType) return false;
    const TrackedOdorCommand unreadable{"unknown", 0};
    const size_t end = bytes.size() > 3 ? static_cast<size_t>(bytes[2]) + 4 : 0;
    if (bytes.size() <= 3 || bytes[0] != OdorFrameMarker || end > bytes.size()) {
        commands.push_back(unreadable);
        return true;
    }
    size_t index = 4;
    while (index < end) {
        if (end - index <= 2) {
            commands.push_back(unreadable);
            break;
        }
        const float intensity = bytes[index + 1];
        const auto nameBegin = bytes.begin() + static_cast<std::ptrdiff_t>(index + 2);
        const auto frameEnd = bytes.begin() + static_cast<std::ptrdiff_t>(end);
        const auto lineFeed = std::find(nameBegin, frameEnd, std::uint8_t{10});
        if (lineFeed == frameEnd) {
            commands.push_back({"unknown", intensity});
            break;
        }
        const std::string name = TrimName(std::string(nameBegin, lineFeed));
        commands.push_back({resolveKey(name), intensity});
        index = static_cast<size_t>(lineFeed - bytes.begin()) + 1;
    }
    if (commands.empty()) commands.push_back(unreadable);
    return true;
}

}  // namespace virel::triggers
