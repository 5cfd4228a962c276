// One analytics session per admitted Game Link client: its start, each scent command it carried
// and its end. Analytics never disturbs the bridge traffic.
#include <exception>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::triggers {

namespace {

using services::VirelAnalyticsService;

template <class Call>
void TryRecordBridgeAnalytics(Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        engine::Debug::LogWarning(
            std::string("[VirelWebSocketBridge] Analytics recording failed without interrupting bridge traffic: ") +
            e.what());
    } catch (...) {
        engine::Debug::LogWarning(
            "[VirelWebSocketBridge] Analytics recording failed without interrupting bridge traffic: unknown error");
    }
}

}  // namespace

void VirelWebSocketBridge::BeginBridgeAnalyticsSession(int connectionId) {
    if (analyticsSessionsByClientId.count(connectionId)) return;
    const auto& session =
        analyticsSessionsByClientId.emplace(connectionId, BridgeAnalyticsSession::Begin(engine::Time::Realtime()))
            .first->second;
    TryRecordBridgeAnalytics([&] {
        VirelAnalyticsService::RecordModBridgeSessionStarted(session.SessionId, session.ClientPath, session.ClientRole,
                                           session.ProtocolVersion);
    });
}

void VirelWebSocketBridge::EndBridgeAnalyticsSession(int connectionId, std::string_view reason) {
    auto it = analyticsSessionsByClientId.find(connectionId);
    if (it == analyticsSessionsByClientId.end()) return;
    const BridgeAnalyticsSession session = std::move(it->second);
    analyticsSessionsByClientId.erase(it);
    const std::string finalReason = session.FinalReason(reason);
    const int elapsed = session.ElapsedSeconds(engine::Time::Realtime());
    TryRecordBridgeAnalytics([&] {
        VirelAnalyticsService::RecordModBridgeSessionEnded(session.SessionId, session.ClientPath, session.ClientRole,
                                         session.ProtocolVersion, elapsed, session.CommandsReceived,
                                         session.CommandsDispatched, session.CommandsFailed, finalReason);
    });
}

void VirelWebSocketBridge::EndAllBridgeAnalyticsSessions(std::string_view reason) {
    std::vector<int> ids;
    for (const auto& [id, session] : analyticsSessionsByClientId) ids.push_back(id);
    for (int id : ids) EndBridgeAnalyticsSession(id, reason);
}

void VirelWebSocketBridge::UpdateBridgeAnalyticsIdentity(int connectionId, std::string_view path, std::string_view role,
                                                         int protocolVersion) {
    if (auto it = analyticsSessionsByClientId.find(connectionId); it != analyticsSessionsByClientId.end())
        it->second.UpdateIdentity(path, role, protocolVersion);
}

void VirelWebSocketBridge::RecordBridgeScentCommand(int connectionId, const TrackedOdorCommand& command,
                                                    bool dispatched, std::string_view reason) {
    auto it = analyticsSessionsByClientId.find(connectionId);
    if (it == analyticsSessionsByClientId.end()) return;
    BridgeAnalyticsSession& session = it->second;
    ++session.CommandsReceived;
    ++(dispatched ? session.CommandsDispatched : session.CommandsFailed);
    const std::string key = engine::text::IsBlank(command.OdorKey) ? std::string("unknown") : command.OdorKey;
    TryRecordBridgeAnalytics([&] {
        VirelAnalyticsService::RecordModScentCommand(session.SessionId, session.ClientPath, session.ClientRole, session.ProtocolVersion,
                                   key, command.Intensity, dispatched, dispatched ? std::string_view{} : reason);
    });
}

void VirelWebSocketBridge::CountRepeatedRefusal(int connectionId) {
    auto it = analyticsSessionsByClientId.find(connectionId);
    if (it == analyticsSessionsByClientId.end()) return;
    ++it->second.CommandsReceived;
    ++it->second.CommandsFailed;
}

bool VirelWebSocketBridge::ReadTrackedOdorCommands(std::span<const std::uint8_t> bytes,
                                                   std::vector<TrackedOdorCommand>& commands) {
    return TryReadTrackedOdorCommands(
        bytes, [this](std::string_view name) { return ResolveTelemetryOdorKey(name); }, commands);
}

void VirelWebSocketBridge::RecordTypedBridgeScentCommands(int connectionId, bool isOdorFrame,
                                                          const std::vector<TrackedOdorCommand>& commands,
                                                          bool dispatched, std::string_view reason) {
    if (!isOdorFrame) return;
    for (const auto& command : commands) RecordBridgeScentCommand(connectionId, command, dispatched, reason);
}

std::string VirelWebSocketBridge::ResolveTelemetryOdorKey(std::string_view odorNameOrKey) {
    session::OdorCatalogDatabase::EntryPtr entry;
    if (auto* catalog = ResolveOdorCatalog(); catalog && catalog->TryGetEntry(odorNameOrKey, entry) && entry) {
        if (!engine::text::IsBlank(entry->odorKey)) return entry->odorKey;
        if (entry->odorAsset && !engine::text::IsBlank(entry->odorAsset->odorName)) return entry->odorAsset->odorName;
    }
    return "unknown";
}

std::string_view VirelWebSocketBridge::ResolvePlayOdorFailureReason(const Kyt::ConnectionManager* link) {
    if (!link) return "connection_manager_missing";
    if (!link->isConnected) return "device_disconnected";
    return link->CanAcceptNextOdorCommand() ? "dispatch_rejected" : "device_not_ready";
}

}  // namespace virel::triggers
