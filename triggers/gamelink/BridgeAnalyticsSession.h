#pragma once
// What analytics knows of one admitted Game Link client, and the reading of odor commands out of a
// raw characteristic write.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace virel::triggers {

struct BridgeAnalyticsSession {
    std::string SessionId;  // 32 lower-case hex digits
    double StartedRealtime = 0;
    std::string ClientPath = "unknown";
    std::string ClientRole = "unknown";
    int ProtocolVersion = 0;
    int CommandsReceived = 0;
    int CommandsDispatched = 0;
    int CommandsFailed = 0;
    std::string EndReasonHint;

    // A fresh session with a new random id.
    static BridgeAnalyticsSession Begin(double nowRealtime);
    // Blank or "unknown" values never replace known ones, and a generic typed role never hides a
    // role the client announced.
    void UpdateIdentity(std::string_view path, std::string_view role, int protocolVersion);
    // Whole seconds since the start, rounded half to even, at least 0.
    int ElapsedSeconds(double nowRealtime) const;
    // The hint when set, else the given reason.
    std::string FinalReason(std::string_view reason) const;
};

struct TrackedOdorCommand {
    std::string OdorKey;
    float Intensity = 0;
};

// Whether the bytes are an odor-command frame; when they are, commands gets one entry per command
// packet (an unreadable frame gives one ("unknown", 0)). Names go through resolveKey.
bool TryReadTrackedOdorCommands(std::span<const std::uint8_t> bytes,
                                const std::function<std::string(std::string_view)>& resolveKey,
                                std::vector<TrackedOdorCommand>& commands);

}  // namespace virel::triggers
