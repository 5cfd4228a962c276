#pragma once
// "Game Link": the loopback WebSocket server through which games and mods on this machine play
// scents and talk to the device. The socket thread queues events; every handler, reply and piece of
// state below runs on the main thread in the per-frame processing.
#include <cstdint>
#include <map>
#include <optional>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/protocol/Frame.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Values.h"
#include "triggers/gamelink/BridgeAnalyticsSession.h"
#include "link/bridge/BridgeProtocol.h"
#include "triggers/gamelink/GameLinkMessages.h"

namespace Kyt {
class ConnectionManager;
}

namespace virel::net {
class WebSocketServer;
struct WebSocketBacklog;
struct WebSocketServerEvent;
struct NetStatus;
}  // namespace virel::net

namespace virel::session {
class OdorCatalogDatabase;
}

namespace virel::ui {
class Graphic;
class Label;
class Sprite;
}  // namespace virel::ui

namespace virel::triggers {

class VirelWebSocketBridge final : public engine::Component {
    VIREL_COMPONENT("VirelWebSocketBridge")
public:
    static constexpr double BindRetryBaseDelaySeconds = 0.25;
    static constexpr double BindRetryMaxDelaySeconds = 2;
    static constexpr double RuntimeRecoveryRetryIntervalSeconds = 1;
    // How long a "gatt.subscribe" waits for the plug-in's answer (real time).
    static constexpr double GattSubscribeAnswerTimeoutSeconds = 5;
    static constexpr int TypedProtocolVersion = Kyt::BridgeProtocol::ProtocolVersion;
    static constexpr std::string_view DefaultGattServiceUuid = Kyt::BridgeProtocol::DefaultGattServiceUuid;
    // What a local client may make the server hold: connections at once, received bytes waiting
    // for a frame (per client and for all together; reading pauses beyond them) and replies a
    // client leaves unread (beyond that it is closed with 1008).
    static constexpr size_t MaxConnections = 64;
    static constexpr size_t MaxQueuedBytesPerClient = size_t{1} << 20;
    static constexpr size_t MaxQueuedBytesTotal = size_t{16} << 20;
    static constexpr size_t MaxUnreadReplyBytesPerClient = size_t{1} << 20;
    // The main thread's share of a frame for socket events (real time; a frame on the virtual clock
    // takes none): what is left waits in the server's queue, whose limits above then hold the
    // flooding client back, so a flood never costs the app a frame. Connections still take turns.
    static constexpr double MaxSocketEventSecondsPerFrame = 0.004;

    // --- Settings (a scene may set them) ---
    std::string host = "127.0.0.1";
    int port = 8080;
    std::string webSocketPath = "/";
    bool autoStart = true;
    bool retryBindWhenAddressInUse = true;
    bool noDelay = true;
    int sendTimeoutMs = 5000;
    int receiveTimeoutMs = 20000;
    int maxMessagesPerTick = 5000;
    int maxMessageSize = 65535;
    int handshakeMaxSize = 5000;
    engine::Ref<session::OdorCatalogDatabase> odorCatalogDatabase;
    bool quitApplicationAfterBridgeSessionEnds = false;
    bool verboseLogs = true;
    // Web origins let in beside loopback ones ("https://tool.example:8443"); a handshake with any
    // other Origin is refused, one without Origin is let in.
    std::vector<std::string> allowedOrigins;

    // --- Status display (a scene may set them) ---
    engine::Ref<ui::Label> bridgeConnectionText;
    engine::Ref<ui::Graphic> bridgeConnectionIcon;
    std::shared_ptr<ui::Sprite> bridgeConnectedIconSprite;
    std::shared_ptr<ui::Sprite> bridgeDisconnectedIconSprite;
    // Further labels and icons are found in the scene by these object names.
    std::string bridgeConnectionTextObjectName = "Text Game Link Status";
    std::string bridgeConnectionIconObjectName = "Icon Game Link";
    std::string bridgeConnectedLabel = "Game Link Live";
    std::string bridgeDisconnectedLabel = "Game Link";
    engine::Color bridgeDisconnectedColor{0.6f, 0.6f, 0.6f, 1};
    // Take the connected colours from the primary label and icon as designed, when waking.
    bool useCurrentTextColorAsConnectedColor = true;
    engine::Color bridgeConnectedColor{0, 1, 0, 1};
    bool useCurrentIconColorAsConnectedColor = true;
    engine::Color bridgeIconConnectedColor{0, 1, 0, 1};
    engine::Color bridgeIconDisconnectedColor{0.6f, 0.6f, 0.6f, 1};

    // --- Status ---
    bool IsServerRunning() const;
    bool HasConnectedGameClient() const;
    int ConnectedGameClientCount() const { return static_cast<int>(allowedClientIds.size()); }
    std::string WebSocketUrl() const { return BuildWsUrl(); }
    // The server's queue of one client's events; zero when stopped or unknown.
    net::WebSocketBacklog ClientBacklog(int connectionId) const;
    std::string BuildWsUrl() const;
    int Port() const { return port; }
    bool AutoStart() const { return autoStart; }
    void SetAutoStart(bool value) { autoStart = value; }
    // Raised when (running, admitted client count) differs from the last published pair, and once
    // at the first publication.
    engine::Event<> StatusChanged;

    // --- Control ---
    void StartWebSocketServer();
    void StopWebSocketServer();
    void RestartWebSocketServer();
    void SetPort(int newPort);
    void CancelPendingBindRetry();

    // Repaints the labels and icons and publishes the status when it changed.
    void UpdateBridgeConnectionVisual();
    void RefreshBridgeConnectionVisualIfStateChanged();
    void ResolveBridgeConnectionTextReferences();
    void ResolveBridgeConnectionIconReferences();
    void AddBridgeConnectionText(ui::Label* label);
    void AddBridgeConnectionIcon(ui::Graphic* icon);
    const std::vector<engine::Ref<ui::Label>>& BridgeConnectionTexts() const { return bridgeConnectionTexts; }
    const std::vector<engine::Ref<ui::Graphic>>& BridgeConnectionIcons() const { return bridgeConnectionIcons; }

    // The device link's raw notification of a characteristic, relayed to subscribed clients.
    void HandleRawCharacteristicNotification(const std::string& characteristicUuid, const Kyt::Bytes& bytes);

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // A "gatt.subscribe" answered when the plug-in confirms or refuses it.
    struct PendingGattSubscribe {
        int connectionId = 0;
        std::optional<Json> id;
        std::string characteristic;   // the relay's key
        std::string subscriptionKey;  // the link's service|characteristic
        engine::Ref<Kyt::ConnectionManager> link;
        std::uint32_t connectionSessionId = 0;
        double deadlineRealtime = 0;
        bool relay = true;  // cleared by an unsubscribe while waiting
    };

    // --- Status display (VirelWebSocketBridgeStatus.cpp) ---
    // On waking: find the labels and icons, take the designed connected colours, paint, publish.
    void PrepareBridgeConnectionVisual();

    // --- Server (VirelWebSocketBridge.cpp) ---
    void StartWebSocketServerInternal(bool isRetryAttempt);
    void HandleBindStartFailure(const net::NetStatus& error, int attempt);
    void CleanupServerInstance(bool logStopErrors);
    void ResetRetryState();
    void ClearClientTrackingState();
    void ProcessServerEvent(const net::WebSocketServerEvent& event);
    void HandleClientConnected(int connectionId, std::string_view requestLine);
    void HandleClientDisconnected(int connectionId);
    void HandleClientError(int connectionId, std::string_view error);
    bool IsPathAllowed(std::string_view path) const;
    void TryQuitApplicationAfterBridgeSessionEnded();
    void BindRawNotificationManager();
    void UnbindRawNotificationManager();
    void HandleAnalyticsApplicationQuit();
    session::OdorCatalogDatabase* ResolveOdorCatalog();
    void Log(std::string_view message) const;
    void Warn(std::string_view message) const;

    // The refused legacy messages of one client that repeat the refusal before them (the same
    // text, refused for the same reason), for up to RefusalBurstSeconds: the first is logged,
    // recorded and answered as any message, the repeats are only counted and get the same answer,
    // and the burst's end logs one line with their number. A flood of refusals so costs a line and
    // a record a second, not a frame.
    struct RefusalBurst {
        std::string message;  // the client's text
        ParsedOdorCommand parsed;  // what it reads as (the same for each repeat)
        TrackedOdorCommand command;
        std::string reason;  // its analytics reason
        std::string error;
        std::string reply;   // the wire text of its answer
        double beganRealtime = 0;
        int repeats = 0;
    };
    static constexpr double RefusalBurstSeconds = 1.0;

    // --- Protocol (VirelWebSocketBridgeProtocol.cpp) ---
    void HandleClientData(int connectionId, const std::string& data);
    // parsed: what the text reads as (a copy: the burst it may come from can end while it is
    // handled). repeatsRefusal: the text is the one the client's refusal burst began with (its RX
    // line is held back until the outcome differs).
    void HandleLegacyOdorCommand(int connectionId, std::string_view text, ParsedOdorCommand parsed,
                                 bool repeatsRefusal);
    void RefuseLegacyMessage(int connectionId, std::string_view text, const ParsedOdorCommand& parsed,
                             bool repeatsRefusal, const TrackedOdorCommand& command, std::string_view reason,
                             std::string_view error);
    bool RepeatsRefusal(int connectionId, const TrackedOdorCommand& command, std::string_view reason,
                        std::string_view error) const;
    void LogReceived(int connectionId, std::string_view data) const;
    // Logs how many repeats the client's burst absorbed and forgets it.
    void EndRefusalBurst(int connectionId);
    void EndRefusalBursts();
    // Ends the bursts that began RefusalBurstSeconds ago or longer.
    void EndExpiredRefusalBursts();
    void HandleTypedMessage(int connectionId, const Json& root, const std::string& type, const std::optional<Json>& id);
    void HandleTypedHello(int connectionId, const Json& root, const std::optional<Json>& id);
    void HandleTypedDeviceStatus(int connectionId, const std::optional<Json>& id);
    void HandleTypedGattWrite(int connectionId, const Json& root, const std::optional<Json>& id);
    void HandleTypedGattSubscribe(int connectionId, const Json& root, const std::optional<Json>& id);
    void HandleTypedGattUnsubscribe(int connectionId, const Json& root, const std::optional<Json>& id);
    void SendJson(int connectionId, const BridgeResponseMessage& reply);
    // Returns the reply's wire text.
    std::string SendError(int connectionId, std::string_view error);
    void SendTypedJson(int connectionId, const Json& object);
    void SendTypedError(int connectionId, const std::optional<Json>& id, std::string_view error);
    void SendTypedResult(int connectionId, std::string_view replyType, const std::optional<Json>& id, bool ok,
                         std::string_view error);
    void SendText(int connectionId, std::string json);

    // --- Subscriptions (VirelWebSocketBridgeSubscriptions.cpp) ---
    void AddGattSubscription(const std::string& characteristic, int connectionId);
    void RemoveGattSubscription(const std::string& characteristic, int connectionId);
    // Its subscriptions and the subscribe requests still waiting for an answer.
    void RemoveConnectionFromGattSubscriptions(int connectionId);
    void HandleSubscriptionAnswered(const std::string& subscriptionKey, const std::string& error);
    // Fails the waiting requests whose link went away or whose answer is overdue.
    void ExpirePendingGattSubscribes();
    void AnswerGattSubscribe(const PendingGattSubscribe& request, const std::string& error);

    // --- Analytics (VirelWebSocketBridgeAnalytics.cpp) ---
    void BeginBridgeAnalyticsSession(int connectionId);
    void EndBridgeAnalyticsSession(int connectionId, std::string_view reason);
    void EndAllBridgeAnalyticsSessions(std::string_view reason);
    void UpdateBridgeAnalyticsIdentity(int connectionId, std::string_view path, std::string_view role,
                                       int protocolVersion);
    void RecordBridgeScentCommand(int connectionId, const TrackedOdorCommand& command, bool dispatched,
                                  std::string_view reason);
    // A refused command the session counts without a record of its own (a repeat in a burst).
    void CountRepeatedRefusal(int connectionId);
    bool ReadTrackedOdorCommands(std::span<const std::uint8_t> bytes, std::vector<TrackedOdorCommand>& commands);
    void RecordTypedBridgeScentCommands(int connectionId, bool isOdorFrame,
                                        const std::vector<TrackedOdorCommand>& commands, bool dispatched,
                                        std::string_view reason);
    std::string ResolveTelemetryOdorKey(std::string_view odorNameOrKey);
    static std::string_view ResolvePlayOdorFailureReason(const Kyt::ConnectionManager* link);

    static constexpr std::string_view ConnectionManagerNotFound = "ConnectionManager instance not found.";

    // Ordinal ignoring case, for characteristic keys.
    struct IgnoreCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    std::shared_ptr<net::WebSocketServer> server;
    std::set<int> connectedClients;
    std::set<int> allowedClientIds;
    std::map<int, std::string> requestPathByClientId;
    std::map<std::string, std::set<int>, IgnoreCaseLess> gattSubscriptionsByCharacteristic;
    std::map<int, BridgeAnalyticsSession> analyticsSessionsByClientId;
    std::map<int, RefusalBurst> refusalBurstsByClientId;
    std::vector<PendingGattSubscribe> pendingGattSubscribes;
    engine::Ref<Kyt::ConnectionManager> rawNotificationManager;
    engine::SubscriptionGroup rawNotificationSubscriptions;
    engine::Subscription quitRecordingSubscription;
    engine::Subscription linkInstanceSubscription;

    bool pendingBindRetry = false;
    double bindRetryNotBeforeRealtime = -1;
    int bindRetryAttemptCount = 0;
    bool hasLoggedBindFailureWindow = false;
    double runtimeRecoveryNotBeforeRealtime = -1;
    bool hasLoggedRuntimeRecoveryWindow = false;

    bool hasObservedAllowedBridgeSession = false;
    bool hasTriggeredBridgeSessionQuit = false;
    bool suppressBridgeSessionQuit = false;

    std::vector<engine::Ref<ui::Label>> bridgeConnectionTexts;
    std::vector<engine::Ref<ui::Graphic>> bridgeConnectionIcons;
    bool hasPublishedBridgeStatus = false;
    bool publishedServerRunning = false;
    int publishedAllowedClientCount = -1;
};

}  // namespace virel::triggers
