#pragma once
// The device link's client of a local companion desktop application that owns the BLE link and
// relays GATT operations over a WebSocket, in the typed protocol (BridgeProtocol.h).
//
// This build carries no socket: Connect fails with "Companion WebSocket bridge is desktop-only.",
// requests are formatted but not transmitted, and the message handling waits for a socket to feed
// it. A desktop socket derives from this class: it sends through SendText and hands what it
// receives, on its own thread, to ReceiveText and ReceiveClosed.
//
// Threads: every received message is handed whole to the main thread and read there, so the
// client's state is only ever touched on the main thread and every event is raised there.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/bridge/BridgeProtocol.h"
#include "platform/engine/Event.h"

namespace Kyt {

// One received message, read as a flat record: missing members keep these defaults, unknown ones
// are ignored.
struct CompanionBridgeMessage {
    std::string type;
    int id = 0;
    bool ok = false;
    int protocol = 0;
    bool deviceConnected = false;
    bool device_connected = false;
    bool connected = false;
    bool available = false;
    bool deviceReady = false;
    std::string deviceName;
    std::string deviceId;
    std::string characteristic;
    // Base64.
    std::string bytes;
    std::string error;
    std::string message;
};

class KytCompanionWebSocketBridgeClient {
public:
    using Bytes = std::vector<std::uint8_t>;
    using Self = KytCompanionWebSocketBridgeClient;

    static constexpr int ProtocolVersion = BridgeProtocol::ProtocolVersion;
    static constexpr std::string_view DefaultDeviceName = "Kyt Companion Bridge";
    static constexpr std::string_view DefaultDeviceId = "companion-websocket";

    KytCompanionWebSocketBridgeClient();
    KytCompanionWebSocketBridgeClient(const KytCompanionWebSocketBridgeClient&) = delete;
    KytCompanionWebSocketBridgeClient& operator=(const KytCompanionWebSocketBridgeClient&) = delete;
    virtual ~KytCompanionWebSocketBridgeClient() = default;

    // This build: raises ConnectionFailed("Companion WebSocket bridge is desktop-only.") on the next
    // frame and changes nothing else. The pairing token is never logged.
    void Connect(std::string_view url, std::string_view pairingToken, double timeoutSeconds);
    // Clears the connection state; the close this causes raises no Closed.
    void Disconnect();
    // As Disconnect; messages received afterwards, or still waiting for the main thread, are dropped.
    void Dispose();

    // Each takes the next request id; true when the request was sent (never, in this build).
    bool SendGattWrite(std::string_view characteristicUuid, std::span<const std::uint8_t> bytes);
    bool SendGattRead(std::string_view characteristicUuid);
    bool SendGattSubscribe(std::string_view characteristicUuid, bool indication);
    bool SendGattUnsubscribe(std::string_view characteristicUuid);

    bool IsConnected() const { return isConnected_; }
    bool IsConnecting() const { return isConnecting_; }
    const std::optional<std::string>& ConnectedUrl() const { return connectedUrl_; }
    const std::string& DeviceName() const { return deviceName_; }
    const std::string& DeviceId() const { return deviceId_; }
    bool DeviceReady() const { return deviceReady_; }

    virel::engine::Callback<Self> Connected;
    virel::engine::Callback<Self, const std::string&> ConnectionFailed;
    virel::engine::Callback<Self, const std::string&> Closed;
    // Characteristic UUID (lower case, without braces), bytes.
    virel::engine::Callback<Self, const std::string&, const Bytes&> NotificationReceived;
    // Request id, ok, error text.
    virel::engine::Callback<Self, int, bool, const std::string&> WriteResultReceived;
    // Request id, ok, characteristic UUID, bytes, error text.
    virel::engine::Callback<Self, int, bool, const std::string&, const Bytes&, const std::string&> ReadResultReceived;
    // Request id, error text.
    virel::engine::Callback<Self, int, const std::string&> ErrorReceived;

    // Blank gives ""; otherwise trimmed, leading "{" and trailing "}" removed, lower-cased.
    static std::string NormalizeUuid(std::string_view uuid);
    // Not blank, "{" first after white space, and a quoted "type" anywhere (any case).
    static bool IsTypedJson(std::string_view text);

protected:
    // The socket's send; false when nothing was sent. This build has no socket.
    virtual bool SendText(const std::string& text);
    // The introduction: hello, then the device status request.
    void SendHelloAndStatus();
    // The socket began opening the connection to url.
    void MarkConnecting(std::string url);
    // Any thread. A text message from the companion; typed ones are read on the main thread.
    void ReceiveText(std::string text);
    // Any thread. The socket closed.
    void ReceiveClosed(std::string reason);

private:
    void Post(std::function<void()> action);
    void HandleTypedMessage(const std::string& text);
    void HandleDeviceStatus(const CompanionBridgeMessage& message);
    void HandleError(const CompanionBridgeMessage& message);
    void HandleSocketClosed(const std::string& reason);
    void ClearConnectionState();
    int TakeRequestId() { return nextRequestId_++; }

    bool isConnected_ = false;
    bool isConnecting_ = false;
    std::optional<std::string> connectedUrl_;
    std::string deviceName_{DefaultDeviceName};
    std::string deviceId_{DefaultDeviceId};
    bool deviceReady_ = false;
    int nextRequestId_ = 1;
    bool suppressNextClose_ = false;
    bool disposed_ = false;
    // Actions posted to the main thread hold it weakly, so none runs after the client is gone.
    const std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace Kyt
