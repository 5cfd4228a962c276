// The Game Link protocol on the server: legacy odor messages, typed requests and their replies.
// Subscriptions and the notification relay are in VirelWebSocketBridgeSubscriptions.cpp.
#include <exception>

#include "link/android/BleDevice.h"
#include "link/connection/ConnectionManager.h"
#include "link/protocol/Frame.h"
#include "platform/engine/Base64.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/net/WebSocketServer.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "triggers/gamelink/VirelWebSocketBridge.h"

namespace virel::triggers {

namespace Type = Kyt::BridgeProtocol::Type;
namespace Member = Kyt::BridgeProtocol::Member;

namespace {

constexpr std::string_view NotAuthorized = "Connection is not authorized for this endpoint.";
constexpr std::string_view PlayOdorNotDispatched = "PlayOdor was not dispatched (device may be disconnected or not ready).";

Json WithMember(Json object, std::string_view name, Json value) {
    object[std::string(name)] = std::move(value);
    return object;
}

// The firmware-update service and its characteristic: a local client must never reach the
// bootloader (erase, upload, reset).
bool IsFirmwareUpdateTarget(std::string_view service, std::string_view characteristic) {
    return service == Kyt::BleDevice::SMPServiceUuid || characteristic == Kyt::BleDevice::SMPCharacteristicUuid;
}

}  // namespace

// --- Sending ---

void VirelWebSocketBridge::SendText(int connectionId, std::string json) {
    if (!server) return;
    // Formatted only when shown: a flood sends a reply for every message.
    if (verboseLogs) Log("TX id=" + std::to_string(connectionId) + ": " + engine::LogSafe(json));
    server->Send(connectionId, std::move(json), true);
}

void VirelWebSocketBridge::SendJson(int connectionId, const BridgeResponseMessage& reply) {
    SendText(connectionId, reply.ToJson());
}

std::string VirelWebSocketBridge::SendError(int connectionId, std::string_view error) {
    // Errors quote the client's text; the reply keeps it raw, the log escaped.
    BridgeResponseMessage reply;
    reply.error = ShortEcho(error, kMaxEchoedErrorBytes);
    Warn(engine::LogSafe(reply.error));
    std::string wire = reply.ToJson();
    SendText(connectionId, wire);
    return wire;
}

void VirelWebSocketBridge::SendTypedJson(int connectionId, const Json& object) { SendText(connectionId, DumpCompact(object)); }

namespace {
Json CreateTypedResponse(std::string_view type, bool ok, const std::optional<Json>& id) {
    Json reply = Json::object();
    reply[std::string(Member::Type)] = std::string(type);
    reply[std::string(Member::Ok)] = ok;
    if (id) reply[std::string(Member::Id)] = *id;
    return reply;
}
}  // namespace

void VirelWebSocketBridge::SendTypedError(int connectionId, const std::optional<Json>& id, std::string_view error) {
    std::string shown = ShortEcho(error, kMaxEchoedErrorBytes);
    Warn(engine::LogSafe(shown));
    SendTypedJson(connectionId, WithMember(CreateTypedResponse(Type::Error, false, id), Member::Error, std::move(shown)));
}

void VirelWebSocketBridge::SendTypedResult(int connectionId, std::string_view replyType, const std::optional<Json>& id,
                                           bool ok, std::string_view error) {
    Json reply = CreateTypedResponse(replyType, ok, id);
    if (!ok && !engine::text::Trim(error).empty()) reply[std::string(Member::Error)] = ShortEcho(error, kMaxEchoedErrorBytes);
    SendTypedJson(connectionId, reply);
}

// --- Incoming ---

void VirelWebSocketBridge::HandleClientData(int connectionId, const std::string& data) {
    if (!server) return;
    if (data.empty()) {
        SendError(connectionId, "Empty WebSocket payload.");
        return;
    }
    if (!allowedClientIds.count(connectionId)) {
        const TypedEnvelope envelope = TryGetTypedEnvelope(data);
        if (envelope.isTyped) {
            SendTypedError(connectionId, envelope.id, envelope.error.empty() ? NotAuthorized : envelope.error);
        } else {
            BridgeResponseMessage reply;
            reply.error = std::string(NotAuthorized);
            SendJson(connectionId, reply);
        }
        return;
    }
    const auto burst = refusalBurstsByClientId.find(connectionId);
    // The same text reads the same way, so a repeat is a legacy message and needs no parsing again.
    if (burst != refusalBurstsByClientId.end() && burst->second.message == data)
        return HandleLegacyOdorCommand(connectionId, data, burst->second.parsed, true);
    LogReceived(connectionId, data);
    const TypedEnvelope envelope = TryGetTypedEnvelope(data);
    if (!envelope.isTyped) {
        HandleLegacyOdorCommand(connectionId, data, ReadOdorCommand(data, envelope), false);
    } else if (!envelope.error.empty()) {
        SendTypedError(connectionId, envelope.id, envelope.error);
    } else {
        HandleTypedMessage(connectionId, envelope.root, envelope.type, envelope.id);
    }
}

void VirelWebSocketBridge::LogReceived(int connectionId, std::string_view data) const {
    if (verboseLogs) Log("RX id=" + std::to_string(connectionId) + ": " + engine::LogSafe(data));
}

void VirelWebSocketBridge::HandleLegacyOdorCommand(int connectionId, std::string_view payload,
                                                   ParsedOdorCommand parsed, bool repeatsRefusal) {
    UpdateBridgeAnalyticsIdentity(connectionId, "legacy_odor_json", "legacy_client", 0);
    const auto refuse = [&](const TrackedOdorCommand& command, std::string_view reason, std::string_view error) {
        RefuseLegacyMessage(connectionId, payload, parsed, repeatsRefusal, command, reason, error);
    };
    if (!parsed.command) return refuse({"unknown", 0}, "invalid_payload", parsed.error);
    const OdorCommandMessage& command = *parsed.command;
    auto* catalog = ResolveOdorCatalog();
    if (!catalog)
        return refuse({"unknown", command.intensity}, "catalog_unavailable", "OdorCatalogDatabase not found in scene.");
    session::OdorAssetPtr asset;
    if (!catalog->TryGetOdorAsset(command.odor, asset) || !asset)
        return refuse({"unknown", command.intensity}, "unknown_odor", "Unknown odor '" + ShortEcho(command.odor) + "'.");
    const TrackedOdorCommand tracked{ResolveTelemetryOdorKey(command.odor), command.intensity};
    auto* link = Kyt::ConnectionManager::instance();
    if (!link) return refuse(tracked, "connection_manager_missing", ConnectionManagerNotFound);
    // PlayOdor refuses whenever the link cannot take a command; a repeat is refused without asking
    // it again, so that it does not log its refusal once more.
    if (repeatsRefusal && !link->CanAcceptNextOdorCommand()) {
        const std::string_view reason = ResolvePlayOdorFailureReason(link);
        if (RepeatsRefusal(connectionId, tracked, reason, PlayOdorNotDispatched))
            return refuse(tracked, reason, PlayOdorNotDispatched);
    }
    const int deviceIntensity = ConvertToDeviceIntensity(command.intensity);
    if (!link->PlayOdor(asset.get(), static_cast<float>(deviceIntensity)))
        return refuse(tracked, ResolvePlayOdorFailureReason(link), PlayOdorNotDispatched);
    if (repeatsRefusal) LogReceived(connectionId, payload);
    EndRefusalBurst(connectionId);
    RecordBridgeScentCommand(connectionId, tracked, true, {});
    BridgeResponseMessage reply;
    reply.ok = true;
    reply.odor = command.odor;
    reply.requestedIntensity = command.intensity;
    reply.deviceIntensity = deviceIntensity;
    reply.message = "Odor command dispatched.";
    SendJson(connectionId, reply);
    if (verboseLogs)
        Log("Played odor='" + engine::LogSafe(command.odor) + "' client=" + std::to_string(connectionId) +
            " deviceIntensity=" + std::to_string(deviceIntensity));
}

bool VirelWebSocketBridge::RepeatsRefusal(int connectionId, const TrackedOdorCommand& command, std::string_view reason,
                                          std::string_view error) const {
    const auto it = refusalBurstsByClientId.find(connectionId);
    if (it == refusalBurstsByClientId.end()) return false;
    const RefusalBurst& burst = it->second;
    return burst.reason == reason && burst.error == error && burst.command.OdorKey == command.OdorKey &&
           burst.command.Intensity == command.Intensity;
}

void VirelWebSocketBridge::RefuseLegacyMessage(int connectionId, std::string_view text, const ParsedOdorCommand& parsed,
                                               bool repeatsRefusal, const TrackedOdorCommand& command,
                                               std::string_view reason, std::string_view error) {
    if (repeatsRefusal && RepeatsRefusal(connectionId, command, reason, error)) {
        RefusalBurst& burst = refusalBurstsByClientId.at(connectionId);
        ++burst.repeats;
        CountRepeatedRefusal(connectionId);
        if (server) server->Send(connectionId, burst.reply, true);
        return;
    }
    if (repeatsRefusal) LogReceived(connectionId, text);
    EndRefusalBurst(connectionId);
    RecordBridgeScentCommand(connectionId, command, false, reason);
    std::string reply = SendError(connectionId, error);
    refusalBurstsByClientId[connectionId] =
        RefusalBurst{std::string(text), parsed, command, std::string(reason), std::string(error), std::move(reply),
                     engine::Time::Realtime(), 0};
}

void VirelWebSocketBridge::EndRefusalBurst(int connectionId) {
    const auto it = refusalBurstsByClientId.find(connectionId);
    if (it == refusalBurstsByClientId.end()) return;
    if (const int repeats = it->second.repeats; repeats > 0)
        Warn(std::to_string(repeats) + (repeats == 1 ? " more message" : " more messages") + " from id=" +
             std::to_string(connectionId) + " refused the same way: " +
             engine::LogSafe(ShortEcho(it->second.error, kMaxEchoedErrorBytes)));
    refusalBurstsByClientId.erase(it);
}

void VirelWebSocketBridge::EndRefusalBursts() {
    while (!refusalBurstsByClientId.empty()) EndRefusalBurst(refusalBurstsByClientId.begin()->first);
}

void VirelWebSocketBridge::EndExpiredRefusalBursts() {
    const double now = engine::Time::Realtime();
    std::vector<int> expired;
    for (const auto& [id, burst] : refusalBurstsByClientId)
        if (now - burst.beganRealtime >= RefusalBurstSeconds - engine::kTimeEpsilon) expired.push_back(id);
    for (int id : expired) EndRefusalBurst(id);
}

void VirelWebSocketBridge::HandleTypedMessage(int connectionId, const Json& root, const std::string& type,
                                              const std::optional<Json>& id) {
    UpdateBridgeAnalyticsIdentity(connectionId, "typed_gatt", "typed_client", 0);
    if (type == Type::Hello) {
        HandleTypedHello(connectionId, root, id);
    } else if (type == Type::DeviceStatus) {
        HandleTypedDeviceStatus(connectionId, id);
    } else if (type == Type::GattWrite) {
        HandleTypedGattWrite(connectionId, root, id);
    } else if (type == Type::GattRead) {
        SendTypedResult(connectionId, Type::GattReadResult, id, false,
                        "GATT read is not supported by this Companion app build.");
    } else if (type == Type::GattSubscribe) {
        HandleTypedGattSubscribe(connectionId, root, id);
    } else if (type == Type::GattUnsubscribe) {
        HandleTypedGattUnsubscribe(connectionId, root, id);
    } else {
        SendTypedError(connectionId, id, "Unsupported message type '" + ShortEcho(type) + "'.");
    }
}

void VirelWebSocketBridge::HandleTypedHello(int connectionId, const Json& root, const std::optional<Json>& id) {
    const std::string role = NormalizeTypedClientRole(ReadOptionalString(root, Member::Role).value_or(""));
    const int protocol = ReadOptionalNonNegativeInt(root, Member::Protocol);
    UpdateBridgeAnalyticsIdentity(connectionId, "typed_gatt", role, protocol);
    SendTypedJson(connectionId,
                  WithMember(CreateTypedResponse(Type::HelloOk, true, id), Member::Protocol, TypedProtocolVersion));
}

void VirelWebSocketBridge::HandleTypedDeviceStatus(int connectionId, const std::optional<Json>& id) {
    auto* link = Kyt::ConnectionManager::instance();
    Json reply = CreateTypedResponse(Type::DeviceStatus, true, id);
    reply[std::string(Member::DeviceConnected)] = link && link->isConnected;
    reply[std::string(Member::DeviceReady)] = link && link->CanAcceptNextOdorCommand();
    if (link) {
        if (const std::string name = link->GetDeviceName(); !engine::text::Trim(name).empty())
            reply[std::string(Member::DeviceName)] = name;
        if (const std::string deviceId = link->GetActiveDeviceId(); !engine::text::Trim(deviceId).empty())
            reply[std::string(Member::DeviceId)] = deviceId;
    }
    SendTypedJson(connectionId, reply);
}

void VirelWebSocketBridge::HandleTypedGattWrite(int connectionId, const Json& root, const std::optional<Json>& id) {
    const auto fail = [&](std::string_view error) { SendTypedResult(connectionId, Type::GattWriteResult, id, false, error); };
    const RequiredString characteristic = TryReadRequiredString(root, Member::Characteristic);
    if (!characteristic.error.empty()) return fail(characteristic.error);
    const RequiredString encoded = TryReadRequiredString(root, Member::Bytes);
    if (!encoded.error.empty()) return fail(encoded.error);
    const auto payload = engine::base64::Decode(encoded.value);
    if (!payload) return fail("Field 'bytes' must be valid base64.");

    std::vector<TrackedOdorCommand> commands;
    const bool isOdorFrame = ReadTrackedOdorCommands(*payload, commands);
    auto* link = Kyt::ConnectionManager::instance();
    if (!link) {
        RecordTypedBridgeScentCommands(connectionId, isOdorFrame, commands, false, "connection_manager_missing");
        return fail(ConnectionManagerNotFound);
    }
    if (!link->IsBleConnected()) {
        RecordTypedBridgeScentCommands(connectionId, isOdorFrame, commands, false, "device_disconnected");
        return fail("GATT write requires an active BLE connection.");
    }
    const std::string serviceText = ReadOptionalString(root, Member::Service).value_or("");
    const std::string service =
        NormalizeUuidKey(serviceText.empty() ? std::string(DefaultGattServiceUuid) : serviceText);
    const std::string target = NormalizeUuidKey(characteristic.value);
    if (IsFirmwareUpdateTarget(service, target))
        return fail("GATT write to the firmware update service is not allowed.");
    // There is no GATT table to consult: a characteristic the link knows no write limit for is one the
    // device would refuse after the client had heard ok.
    if (int limit = 0; !link->TryGetMaxBleWritePayloadBytes(service, target, limit)) {
        RecordTypedBridgeScentCommands(connectionId, isOdorFrame, commands, false, "gatt_write_failed");
        return fail("GATT write failed: the connected device has no writable characteristic '" + ShortEcho(target) + "'.");
    }
    try {
        link->Send(*payload, service, target);
    } catch (const std::exception& e) {
        RecordTypedBridgeScentCommands(connectionId, isOdorFrame, commands, false, "gatt_write_failed");
        return fail(std::string("GATT write failed: ") + e.what());
    }
    RecordTypedBridgeScentCommands(connectionId, isOdorFrame, commands, true, {});
    SendTypedResult(connectionId, Type::GattWriteResult, id, true, {});
}

}  // namespace virel::triggers
