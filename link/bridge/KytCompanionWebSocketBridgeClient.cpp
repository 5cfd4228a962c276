/*
 * Turns GATT calls into typed JSON requests, and received JSON into events and connection state.
 * Outgoing calls build an envelope with a fresh id and end in the virtual SendText, whose version
 * here sends nothing. Incoming text is filtered by ReceiveText, queued through Post, then parsed
 * and dispatched on its type by HandleTypedMessage. A device status reply, not the opening of a
 * socket, is what sets isConnected_. Disconnect and HandleSocketClosed share suppressNextClose_,
 * so a close that was asked for raises no event.
 */
#include "link/bridge/KytCompanionWebSocketBridgeClient.h"

#include <limits>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "link/helper/MainThreadDispatcher.h"
#include "link/log/KytLog.h"
#include "platform/engine/Base64.h"
#include "platform/engine/BoundedJson.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace Kyt {
namespace {

namespace P = BridgeProtocol;
namespace text = virel::engine::text;
using Category = API::KytLogCategory;

constexpr std::string_view kDesktopOnly = "Companion WebSocket bridge is desktop-only.";

using virel::engine::text::IsBlank;

// Requests keep their members in the order they are added; the library escapes every text.
using Request = nlohmann::ordered_json;

// Indent -1 gives a single line, and false leaves non-ASCII text as UTF-8. The replace handler
// substitutes invalid UTF-8, where the library's default would throw out of the send call.
std::string Compact(const Request& request) { return request.dump(-1, ' ', false, Request::error_handler_t::replace); }

Request Envelope(std::string_view type, int id) {
    Request request;
    request[P::Member::Type] = type;
    request[P::Member::Id] = id;
    return request;
}

struct ReadError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// An absent or null member leaves the field's default. Any other type throws, and ReadMessage then
// rejects the whole message rather than just this member.
void ReadMember(const nlohmann::json& root, std::string_view key, std::string& field) {
    auto it = root.find(key);
    if (it == root.end() || it->is_null()) return;
    if (!it->is_string()) throw ReadError("member '" + std::string(key) + "' is not a string");
    field = it->get<std::string>();
}

void ReadMember(const nlohmann::json& root, std::string_view key, bool& field) {
    auto it = root.find(key);
    if (it == root.end() || it->is_null()) return;
    if (!it->is_boolean()) throw ReadError("member '" + std::string(key) + "' is not true or false");
    field = it->get<bool>();
}

// Only integers are accepted: 3.0 or "3" is refused, since the library keeps a float apart from an
// integer even when its value is whole.
void ReadMember(const nlohmann::json& root, std::string_view key, int& field) {
    auto it = root.find(key);
    if (it == root.end() || it->is_null()) return;
    const bool fits = (it->is_number_integer() && it->get<std::int64_t>() >= std::numeric_limits<int>::min() &&
                       it->get<std::int64_t>() <= std::numeric_limits<int>::max()) ||
                      (it->is_number_unsigned() && it->get<std::uint64_t>() <= std::numeric_limits<int>::max());
    if (!fits) throw ReadError("member '" + std::string(key) + "' is not a 32-bit integer");
    field = static_cast<int>(it->get<std::int64_t>());
}

// Nullopt with the reason when the text is not a JSON object of the record's member types.
std::optional<CompanionBridgeMessage> ReadMessage(const std::string& text, std::string& reason) {
    try {
        const nlohmann::json root = virel::engine::ParseBoundedJson(text);
        if (!root.is_object()) {
            reason = "the text is not a JSON object";
            return std::nullopt;
        }
        CompanionBridgeMessage m;
        // A type that is not a text reads as missing.
        if (auto it = root.find(P::Member::Type); it != root.end() && it->is_string()) m.type = it->get<std::string>();
        ReadMember(root, P::Member::Id, m.id);
        ReadMember(root, P::Member::Ok, m.ok);
        ReadMember(root, P::Member::Protocol, m.protocol);
        ReadMember(root, P::Member::DeviceConnected, m.deviceConnected);
        // Both spellings are read into separate fields; HandleDeviceStatus accepts either one.
        ReadMember(root, P::Member::DeviceConnectedSnakeCase, m.device_connected);
        ReadMember(root, P::Member::Connected, m.connected);
        ReadMember(root, P::Member::Available, m.available);
        ReadMember(root, P::Member::DeviceReady, m.deviceReady);
        ReadMember(root, P::Member::DeviceName, m.deviceName);
        ReadMember(root, P::Member::DeviceId, m.deviceId);
        ReadMember(root, P::Member::Characteristic, m.characteristic);
        ReadMember(root, P::Member::Bytes, m.bytes);
        ReadMember(root, P::Member::Error, m.error);
        ReadMember(root, P::Member::Message, m.message);
        return m;
    } catch (const std::exception& error) {
        // Whatever the parser or a ReadMember throws ends here, so no half-filled record reaches
        // the handlers.
        reason = error.what();
        return std::nullopt;
    }
}

// The error member wins over message, and blank text counts as none. An empty result means no
// error text was given, which the read result relies on to decide success.
std::string ErrorText(const CompanionBridgeMessage& m) {
    if (!IsBlank(m.error)) return m.error;
    if (!IsBlank(m.message)) return m.message;
    return {};
}

}  // namespace

KytCompanionWebSocketBridgeClient::KytCompanionWebSocketBridgeClient() = default;

std::string KytCompanionWebSocketBridgeClient::NormalizeUuid(std::string_view uuid) {
    if (IsBlank(uuid)) return {};
    std::string value = text::Trim(uuid);
    const auto first = value.find_first_not_of('{');
    if (first == std::string::npos) return {};
    // The length also works out when only braces were sent: "{}" gives first 1 and last 0, so 0 -
    // 1 + 1 = 0 characters. A full case: " {AB-12} " becomes "ab-12".
    const auto last = value.find_last_not_of('}');
    return text::ToLowerInvariant(std::string_view(value).substr(first, last - first + 1));
}

bool KytCompanionWebSocketBridgeClient::IsTypedJson(std::string_view message) {
    if (IsBlank(message)) return false;
    const auto first = message.find_first_not_of(" \t\r\n\f\v");
    if (first == std::string_view::npos || message[first] != '{') return false;
    // A cheap filter only: "type" may be nested or even be a value here. HandleTypedMessage makes
    // the real check after parsing.
    return text::ToLowerInvariant(message).find("\"type\"") != std::string::npos;
}

void KytCompanionWebSocketBridgeClient::Connect(std::string_view, std::string_view, double) {
    // Posted rather than raised directly, so Connect returns before any handler runs, and a
    // Dispose in between drops the event.
    Post([this] { ConnectionFailed.Raise(std::string(kDesktopOnly)); });
}

void KytCompanionWebSocketBridgeClient::Disconnect() {
    ClearConnectionState();
    // Stays set until the next HandleSocketClosed consumes it.
    suppressNextClose_ = true;
}

void KytCompanionWebSocketBridgeClient::Dispose() {
    Disconnect();
    disposed_ = true;
}

bool KytCompanionWebSocketBridgeClient::SendGattWrite(std::string_view characteristicUuid,
                                                      std::span<const std::uint8_t> bytes) {
    // The id is used up even when SendText returns false, so ids may have gaps but do not repeat
    // between requests.
    Request request = Envelope(P::Type::GattWrite, TakeRequestId());
    request[P::Member::Characteristic] = NormalizeUuid(characteristicUuid);
    // Raw bytes cannot travel in JSON text; the two bytes 01 02 become "AQI=".
    request[P::Member::Bytes] = virel::engine::base64::Encode(bytes);
    return SendText(Compact(request));
}

bool KytCompanionWebSocketBridgeClient::SendGattRead(std::string_view characteristicUuid) {
    Request request = Envelope(P::Type::GattRead, TakeRequestId());
    request[P::Member::Characteristic] = NormalizeUuid(characteristicUuid);
    return SendText(Compact(request));
}

// A refusal comes back through ErrorReceived with this request's id; a successful reply raises
// nothing.
bool KytCompanionWebSocketBridgeClient::SendGattSubscribe(std::string_view characteristicUuid, bool indication) {
    Request request = Envelope(P::Type::GattSubscribe, TakeRequestId());
    request[P::Member::Characteristic] = NormalizeUuid(characteristicUuid);
    request[P::Member::Indication] = indication;
    return SendText(Compact(request));
}

bool KytCompanionWebSocketBridgeClient::SendGattUnsubscribe(std::string_view characteristicUuid) {
    Request request = Envelope(P::Type::GattUnsubscribe, TakeRequestId());
    request[P::Member::Characteristic] = NormalizeUuid(characteristicUuid);
    return SendText(Compact(request));
}

bool KytCompanionWebSocketBridgeClient::SendText(const std::string&) { return false; }

// The hello carries no id, so the status request takes the first number. Its reply leads to
// HandleDeviceStatus, which completes or fails the connection.
void KytCompanionWebSocketBridgeClient::SendHelloAndStatus() {
    Request hello;
    hello[P::Member::Type] = P::Type::Hello;
    hello[P::Member::Role] = P::CompanionClientRole;
    hello[P::Member::Protocol] = ProtocolVersion;
    SendText(Compact(hello));
    SendText(Compact(Envelope(P::Type::DeviceStatus, TakeRequestId())));
}

void KytCompanionWebSocketBridgeClient::MarkConnecting(std::string url) {
    // While this is set, HandleError treats an error message as a failed connection, and a socket
    // close is reported through Closed.
    isConnecting_ = true;
    connectedUrl_ = std::move(url);
}

void KytCompanionWebSocketBridgeClient::ReceiveText(std::string message) {
    if (!IsTypedJson(message)) return;
    Post([this, message = std::move(message)] { HandleTypedMessage(message); });
}

void KytCompanionWebSocketBridgeClient::ReceiveClosed(std::string reason) {
    Post([this, reason = std::move(reason)] { HandleSocketClosed(reason); });
}

void KytCompanionWebSocketBridgeClient::Post(std::function<void()> action) {
    Helper::MainThreadDispatcher::ExecuteOnMainThread(
        [alive = std::weak_ptr<int>(alive_), this, action = std::move(action)] {
            // The order matters: alive is tested first because disposed_ is read through this,
            // which dangles once the client is destroyed. Testing at run time also drops actions
            // queued before Dispose.
            if (alive.expired() || disposed_) return;
            action();
        });
}

void KytCompanionWebSocketBridgeClient::HandleTypedMessage(const std::string& message) {
    std::string reason;
    const auto read = ReadMessage(message, reason);
    if (!read) {
        KytLog::Warning(Category::Connection,
                        "Ignoring malformed Companion WebSocket typed JSON: " + virel::engine::LogSafe(reason));
        return;
    }
    const CompanionBridgeMessage& m = *read;
    if (IsBlank(m.type)) {
        KytLog::Warning(Category::Connection, "Ignoring Companion WebSocket JSON without a string type field.");
        return;
    }

    if (m.type == P::Type::DeviceStatus) {
        HandleDeviceStatus(m);
    } else if (m.type == P::Type::GattNotify) {
        // A notification that names no characteristic cannot be routed to anyone, so it is dropped
        // without a log line.
        if (IsBlank(m.characteristic)) return;
        const auto payload = virel::engine::base64::Decode(m.bytes);
        if (!payload) {
            KytLog::Warning(Category::Connection, "Ignoring Companion gatt.notify with invalid base64 payload.");
            return;
        }
        NotificationReceived.Raise(NormalizeUuid(m.characteristic), *payload);
    } else if (m.type == P::Type::GattWriteResult) {
        WriteResultReceived.Raise(m.id, m.ok, ErrorText(m));
    } else if (m.type == P::Type::GattReadResult) {
        std::string error = ErrorText(m);
        Bytes payload;
        if (m.ok) {
            // Bytes are decoded only for an ok reply. If that fails, the payload stays empty and
            // the error text set here turns the result into a failure below.
            if (auto decoded = virel::engine::base64::Decode(m.bytes))
                payload = std::move(*decoded);
            else
                error = "Companion bridge read payload was not valid base64.";
        }
        ReadResultReceived.Raise(m.id, m.ok && error.empty(), NormalizeUuid(m.characteristic), payload, error);
    } else if (m.type == P::Type::GattSubscribe || m.type == P::Type::GattUnsubscribe) {
        if (!m.ok) ErrorReceived.Raise(m.id, ErrorText(m));
    } else if (m.type == P::Type::Error) {
        HandleError(m);
    } else if (m.type == P::Type::DeviceDisconnected) {
        // Takes the same path as a socket close. When the socket then really closes, both activity
        // flags are already false, so Closed is not raised twice.
        HandleSocketClosed("Companion reported device.disconnected.");
    }
    // hello.ok and types this client does not know change nothing.
}

void KytCompanionWebSocketBridgeClient::HandleDeviceStatus(const CompanionBridgeMessage& m) {
    // Any one of the four flags is enough to count as connected; deviceReady is stored separately
    // and does not decide it.
    if (m.deviceConnected || m.device_connected || m.connected || m.available) {
        deviceReady_ = m.deviceReady;
        // A blank name or id keeps the earlier value, which starts as the default.
        if (!IsBlank(m.deviceName)) deviceName_ = m.deviceName;
        if (!IsBlank(m.deviceId)) deviceId_ = m.deviceId;
        isConnected_ = true;
        isConnecting_ = false;
        // Raised last, so handlers already see the new name, id and flags. Each further positive
        // status raises it again.
        Connected.Raise();
        return;
    }
    // Also reached when a client that was connected gets a negative status: it is reported as
    // ConnectionFailed, not Closed.
    ClearConnectionState();
    ConnectionFailed.Raise("Companion bridge is reachable, but Companion has no connected Kyt device.");
}

void KytCompanionWebSocketBridgeClient::HandleError(const CompanionBridgeMessage& m) {
    const std::string error = ErrorText(m);
    // An error during connecting ends the attempt, and the request id is not passed on. Otherwise
    // the connection stays as it is and the error goes out with its id.
    if (isConnecting_) {
        ClearConnectionState();
        ConnectionFailed.Raise(error.empty() ? "Companion bridge reported an error while connecting." : error);
        return;
    }
    ErrorReceived.Raise(m.id, error);
}

void KytCompanionWebSocketBridgeClient::HandleSocketClosed(const std::string& reason) {
    // Both flags must be read before ClearConnectionState resets them, or no close would ever
    // count as active.
    const bool wasActive = isConnected_ || isConnecting_;
    const bool expected = suppressNextClose_;
    suppressNextClose_ = false;
    ClearConnectionState();
    if (!expected && wasActive) Closed.Raise(reason);
}

// The device name and id, the URL and the request counter are kept, so they can still be read
// after a close.
void KytCompanionWebSocketBridgeClient::ClearConnectionState() {
    isConnected_ = false;
    isConnecting_ = false;
    deviceReady_ = false;
}

}  // namespace Kyt
