/*
 * Runs the life of the loopback server: starting it, retrying after failures, draining its events
 * each frame and tracking its clients. Update hands queued socket events to ProcessServerEvent,
 * which routes them to the connect, data, disconnect and error handlers, then decides whether a
 * server that is down is due for another start. Starts meet in StartWebSocketServerInternal, and
 * the retry fields carry state from a failed start to the next Update. Analytics sessions must be
 * ended before the server and its client tables are dropped. The device link's notifications are
 * rebound whenever its manager instance changes.
 */
#include "triggers/gamelink/VirelWebSocketBridge.h"

#include <algorithm>
#include <cmath>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/net/Net.h"
#include "platform/net/WebSocketServer.h"
#include "session/catalog/OdorCatalogDatabase.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "triggers/gamelink/GameLinkHandshake.h"

namespace virel::triggers {

namespace text = engine::text;
using engine::Time;

namespace {

constexpr std::string_view LogPrefix = "[VirelWebSocketBridge] ";

// Decides only whether a warning is logged, since the bind address is fixed. A blank host counts
// as loopback, in line with BuildWsUrl, which shows it as 127.0.0.1.
bool HostIsLocalLoopback(std::string_view host) {
    const std::string h = text::Trim(host);
    return h.empty() || text::EqualsIgnoreCase(h, "127.0.0.1") || text::EqualsIgnoreCase(h, "localhost") ||
           text::EqualsIgnoreCase(h, "::1");
}

}  // namespace

// Both keys are lowered before comparing, so "2A19" and "2a19" find the same subscription entry.
bool VirelWebSocketBridge::IgnoreCaseLess::operator()(const std::string& a, const std::string& b) const {
    return text::ToLowerInvariant(a) < text::ToLowerInvariant(b);
}

// --- Status ---

bool VirelWebSocketBridge::IsServerRunning() const { return server && server->IsRunning(); }

bool VirelWebSocketBridge::HasConnectedGameClient() const { return IsServerRunning() && !allowedClientIds.empty(); }

net::WebSocketBacklog VirelWebSocketBridge::ClientBacklog(int connectionId) const {
    return server ? server->Backlog(connectionId) : net::WebSocketBacklog{};
}

std::string VirelWebSocketBridge::BuildWsUrl() const {
    const std::string shownHost = text::Trim(host).empty() ? std::string("127.0.0.1") : text::Trim(host);
    return "ws://" + shownHost + ":" + std::to_string(port) + NormalizePath(webSocketPath);
}

// Cheap enough for every frame: it repaints only when nothing was published yet or the running
// flag or admitted count differs from the published pair.
void VirelWebSocketBridge::RefreshBridgeConnectionVisualIfStateChanged() {
    if (!hasPublishedBridgeStatus || IsServerRunning() != publishedServerRunning ||
        ConnectedGameClientCount() != publishedAllowedClientCount)
        UpdateBridgeConnectionVisual();
}

// --- Logging ---

void VirelWebSocketBridge::Log(std::string_view message) const {
    if (verboseLogs) engine::Debug::Log(std::string(LogPrefix) + std::string(message));
}

// Not gated by verboseLogs, unlike Log, so failures still show when verbose logging is off.
void VirelWebSocketBridge::Warn(std::string_view message) const {
    engine::Debug::LogWarning(std::string(LogPrefix) + std::string(message));
}

// --- Lifecycle ---

void VirelWebSocketBridge::Awake() {
    ResolveOdorCatalog();
    PrepareBridgeConnectionVisual();
}

// Each enable starts with fresh quit flags, so a session seen before a disable cannot cause a quit
// afterwards.
void VirelWebSocketBridge::OnEnable() {
    ResetRetryState();
    hasObservedAllowedBridgeSession = false;
    hasTriggeredBridgeSessionQuit = false;
    suppressBridgeSessionQuit = false;
    quitRecordingSubscription = services::VirelAnalyticsService::ApplicationQuitRecording.Subscribe(
        *this, [this] { HandleAnalyticsApplicationQuit(); });
    // A new link is bound as it comes, and a link that goes is let go.
    linkInstanceSubscription =
        Kyt::ConnectionManager::InstanceChanged.Subscribe(*this, [this](Kyt::ConnectionManager*) { BindRawNotificationManager(); });
    // The subscription above reports only later changes, so a manager that already exists has to
    // be bound here.
    BindRawNotificationManager();
    if (autoStart) {
        ResetRetryState();
        StartWebSocketServerInternal(false);
    }
    UpdateBridgeConnectionVisual();
}

// The instance subscription goes before the unbind, so a link change during teardown cannot bind
// the manager again.
void VirelWebSocketBridge::OnDisable() {
    quitRecordingSubscription.Reset();
    linkInstanceSubscription.Reset();
    ResetRetryState();
    UnbindRawNotificationManager();
    StopWebSocketServer();
    UpdateBridgeConnectionVisual();
}

void VirelWebSocketBridge::OnDestroy() {
    quitRecordingSubscription.Reset();
    linkInstanceSubscription.Reset();
    ResetRetryState();
    UnbindRawNotificationManager();
    StopWebSocketServer();
}

// The lookup result is cached, but a failed one is not, so a catalog that appears later is found
// by the next call.
session::OdorCatalogDatabase* VirelWebSocketBridge::ResolveOdorCatalog() {
    if (!odorCatalogDatabase) odorCatalogDatabase = engine::FindObjectOfType<session::OdorCatalogDatabase>();
    return odorCatalogDatabase.Get();
}

void VirelWebSocketBridge::HandleAnalyticsApplicationQuit() { EndAllBridgeAnalyticsSessions("app_quit"); }

// --- Control ---

void VirelWebSocketBridge::StartWebSocketServer() {
    ResetRetryState();
    StartWebSocketServerInternal(false);
}

// The stop has to come first, because a start returns early while a server is running.
void VirelWebSocketBridge::RestartWebSocketServer() {
    StopWebSocketServer();
    ResetRetryState();
    StartWebSocketServerInternal(false);
}

// Values are clamped before the comparison, so 70000 becomes 65535 and setting it twice restarts
// nothing. With no server running the new port is just stored, and the next start or pending retry
// reads it.
void VirelWebSocketBridge::SetPort(int newPort) {
    newPort = std::clamp(newPort, 1, 65535);
    if (newPort == port) return;
    port = newPort;
    if (IsServerRunning()) {
        Log("Port changed to " + std::to_string(port) + "; restarting server.");
        RestartWebSocketServer();
    }
}

void VirelWebSocketBridge::CancelPendingBindRetry() { ResetRetryState(); }

// Clears both schedules, the bind back-off and the slower runtime recovery. A time of -1 means
// none is set, and clearing the logged flags lets the next failure be reported again.
void VirelWebSocketBridge::ResetRetryState() {
    pendingBindRetry = false;
    bindRetryNotBeforeRealtime = -1;
    bindRetryAttemptCount = 0;
    hasLoggedBindFailureWindow = false;
    runtimeRecoveryNotBeforeRealtime = -1;
    hasLoggedRuntimeRecoveryWindow = false;
}

// A failed attempt leaves no server instance behind. It either schedules a bind retry or leaves
// the next try to Update's runtime recovery.
void VirelWebSocketBridge::StartWebSocketServerInternal(bool isRetryAttempt) {
    if (IsServerRunning()) {
        Log("WebSocket server already running at " + WebSocketUrl());
        UpdateBridgeConnectionVisual();
        return;
    }
    if (!HostIsLocalLoopback(host))
        Warn("Configured host '" + engine::LogSafe(host) +
             "' is not a loopback address; the server listens on 127.0.0.1 and serves this machine only.");
    // An instance that exists but is not running is a leftover. Its sessions are ended while the
    // client tables are still filled, and quitting is suppressed because this end is not the game
    // leaving.
    if (server) {
        suppressBridgeSessionQuit = true;
        EndAllBridgeAnalyticsSessions("server_stopped");
        CleanupServerInstance(true);
    }
    // Retries continue the count, so two recorded failures make this attempt 3; a direct start
    // counts from 1 again.
    const int attempt = isRetryAttempt ? bindRetryAttemptCount + 1 : 1;
    const auto listenPort = static_cast<uint16_t>(std::clamp(port, 1, 65535));

    // A taken port is detected before a server is built. Start can still fail if the port is taken
    // in between, which is why the same handler is called again below.
    if (const net::NetStatus probe = net::ProbeLoopbackPort(listenPort); !probe.Ok()) {
        HandleBindStartFailure(probe, attempt);
        UpdateBridgeConnectionVisual();
        return;
    }

    net::WebSocketServerOptions options;
    options.bindAddress = "127.0.0.1";
    // The lower bound of 1 matters for the casts: a negative setting turned into size_t would
    // become an enormous limit.
    options.maxEventsPerFrame = static_cast<size_t>(std::max(1, maxMessagesPerTick));
    options.noDelay = noDelay;
    options.sendTimeout = std::chrono::milliseconds(std::max(1, sendTimeoutMs));
    options.receiveTimeout = std::chrono::milliseconds(std::max(1, receiveTimeoutMs));
    options.maxMessageBytes = static_cast<size_t>(std::max(1, maxMessageSize));
    options.maxHandshakeBytes = static_cast<size_t>(std::max(1, handshakeMaxSize));
    options.maxConnections = MaxConnections;
    options.maxQueuedBytesPerConnection = MaxQueuedBytesPerClient;
    options.maxQueuedBytesTotal = MaxQueuedBytesTotal;
    options.maxUnsentBytesPerConnection = MaxUnreadReplyBytesPerClient;
    // The origins are copied into the handler, so a change to allowedOrigins takes effect at the
    // next server start.
    options.acceptHandshake = [origins = allowedOrigins](const net::WebSocketHandshake& handshake) {
        return IsGameLinkHandshakeAllowed(handshake, origins);
    };
    server = std::make_shared<net::WebSocketServer>(std::move(options));
    // Client ids and subscriptions of an earlier server must not be taken for those of the new
    // one.
    ClearClientTrackingState();

    const net::NetStatus started = server->Start(listenPort);
    if (started.Ok()) {
        // Both messages read the retry state, so the reset has to follow them.
        if (hasLoggedBindFailureWindow && bindRetryAttemptCount > 0)
            Log("WebSocket bind recovered on port " + std::to_string(port) + " after " +
                std::to_string(bindRetryAttemptCount) + " retry attempts.");
        if (hasLoggedRuntimeRecoveryWindow) Log("WebSocket runtime recovery succeeded.");
        ResetRetryState();
        Log("WebSocket server started at " + WebSocketUrl() + " (listens on port " + std::to_string(port) + ")");
    } else if (started.kind == net::NetErrorKind::PortInUse || started.kind == net::NetErrorKind::Socket) {
        HandleBindStartFailure(started, attempt);
    } else {
        Warn("Failed to start server on port " + std::to_string(port) + ": " + started.message);
        CleanupServerInstance(false);
        pendingBindRetry = false;
        bindRetryNotBeforeRealtime = -1;
        bindRetryAttemptCount = 0;
        hasLoggedBindFailureWindow = false;
        // The warning above already reports the failure, so the flag keeps Update from announcing
        // the recovery as well. Its next try comes one recovery interval from now.
        hasLoggedRuntimeRecoveryWindow = true;
        runtimeRecoveryNotBeforeRealtime = Time::Realtime() + RuntimeRecoveryRetryIntervalSeconds;
    }
    UpdateBridgeConnectionVisual();
}

// Only a port in use, with retries and autoStart on and the component active, gets the back-off.
// The delay doubles from 0.25 s up to the cap: attempts 1 to 5 wait 0.25, 0.5, 1, 2 and 2 s. Other
// failures clear the back-off, and Update's runtime recovery takes over if autoStart is on.
void VirelWebSocketBridge::HandleBindStartFailure(const net::NetStatus& error, int attempt) {
    if (error.kind == net::NetErrorKind::PortInUse && retryBindWhenAddressInUse && autoStart && isActiveAndEnabled()) {
        const double delay = std::min(BindRetryBaseDelaySeconds * std::pow(2.0, std::max(0, attempt - 1)),
                                      BindRetryMaxDelaySeconds);
        pendingBindRetry = true;
        bindRetryAttemptCount = attempt;
        bindRetryNotBeforeRealtime = Time::Realtime() + delay;
        if (!hasLoggedBindFailureWindow) {
            hasLoggedBindFailureWindow = true;
            Warn("Failed to bind WebSocket server on port " + std::to_string(port) + ": " + error.message +
                 ". Retrying in " + text::FormatNumber(delay, "0.00") +
                 "s (further retries in this failure window are muted).");
        }
    } else {
        pendingBindRetry = false;
        bindRetryNotBeforeRealtime = -1;
        bindRetryAttemptCount = 0;
        hasLoggedBindFailureWindow = false;
        Warn("Failed to bind WebSocket server on port " + std::to_string(port) + " (attempt " +
             std::to_string(attempt) + "): " + error.message + ".");
    }
    // Does nothing after a failed probe on a first start, as no instance exists yet.
    CleanupServerInstance(false);
}

// Sessions end before the server and client tables go, and quitting is suppressed so that a
// deliberate stop does not close the application. While autoStart is on and the component is
// active, the next Update starts the server again, so a lasting stop needs autoStart off.
void VirelWebSocketBridge::StopWebSocketServer() {
    ResetRetryState();
    suppressBridgeSessionQuit = true;
    EndAllBridgeAnalyticsSessions("server_stopped");
    if (server) {
        CleanupServerInstance(true);
        ClearClientTrackingState();
        Log("WebSocket server stopped.");
    }
    UpdateBridgeConnectionVisual();
}

void VirelWebSocketBridge::CleanupServerInstance(bool logStopErrors) {
    if (!server) return;
    // An exception from Stop is caught so that the reset below is still reached and a later start
    // does not meet the old instance.
    try {
        server->Stop();
    } catch (const std::exception& e) {
        if (logStopErrors) Warn(std::string("Error while stopping server: ") + e.what());
    }
    // Dropping the instance drops its handlers with it.
    server.reset();
}

// Analytics sessions are not cleared here; callers that had clients end them first, so that they
// are closed with a reason.
void VirelWebSocketBridge::ClearClientTrackingState() {
    connectedClients.clear();
    allowedClientIds.clear();
    requestPathByClientId.clear();
    gattSubscriptionsByCharacteristic.clear();
    pendingGattSubscribes.clear();
    EndRefusalBursts();
}

// --- Per frame ---

void VirelWebSocketBridge::Update() {
    // The local copy keeps the server alive while its events are processed, since a handler may
    // stop or restart it and reset the member.
    if (auto current = server) {
        // The deadline bounds the time spent on events, and the second callback also stops the run
        // when a handler disables the component.
        const double deadline = Time::Realtime() + MaxSocketEventSecondsPerFrame;
        current->ProcessEvents([this](const net::WebSocketServerEvent& event) { ProcessServerEvent(event); },
                               [this, deadline] { return !isActiveAndEnabled() || Time::Realtime() >= deadline; });
    }
    EndExpiredRefusalBursts();
    ExpirePendingGattSubscribes();
    RefreshBridgeConnectionVisualIfStateChanged();
    if (!autoStart || !isActiveAndEnabled()) return;
    // A running server clears the recovery schedule, so a later outage is logged and retried at
    // once instead of after an old delay.
    if (IsServerRunning()) {
        hasLoggedRuntimeRecoveryWindow = false;
        runtimeRecoveryNotBeforeRealtime = -1;
        return;
    }
    const double now = Time::Realtime();
    // A pending bind retry takes precedence and waits for its own back-off time; otherwise
    // attempts are one recovery interval apart.
    if (pendingBindRetry) {
        if (now < bindRetryNotBeforeRealtime - engine::kTimeEpsilon) return;
        pendingBindRetry = false;
    } else {
        if (runtimeRecoveryNotBeforeRealtime >= 0 && now < runtimeRecoveryNotBeforeRealtime - engine::kTimeEpsilon)
            return;
        // Set before the attempt, so a start that fails without scheduling anything is still
        // spaced: a try at 10 s allows the next at 11 s.
        runtimeRecoveryNotBeforeRealtime = now + RuntimeRecoveryRetryIntervalSeconds;
        if (!hasLoggedRuntimeRecoveryWindow) {
            hasLoggedRuntimeRecoveryWindow = true;
            Log("WebSocket server not running while AutoStart is enabled; attempting runtime recovery.");
        }
    }
    StartWebSocketServerInternal(true);
}

void VirelWebSocketBridge::ProcessServerEvent(const net::WebSocketServerEvent& event) {
    // An earlier event of the same run may have stopped the server, and the rest are then ignored.
    if (!server) return;
    switch (event.kind) {
        case net::WebSocketServerEventKind::Open:
            HandleClientConnected(event.connectionId, event.handshake.requestLine);
            break;
        case net::WebSocketServerEventKind::Message:
            HandleClientData(event.connectionId, event.data);
            break;
        case net::WebSocketServerEventKind::Close:
            HandleClientDisconnected(event.connectionId);
            break;
        case net::WebSocketServerEventKind::Error:
            HandleClientError(event.connectionId, event.error);
            break;
    }
}

// --- Clients ---

bool VirelWebSocketBridge::IsPathAllowed(std::string_view path) const {
    // The root path is accepted whatever the setting. With "/game" configured, "/" and "/GAME/"
    // pass and "/other" is refused.
    const std::string normalized = NormalizePath(path);
    return normalized == "/" || text::EqualsIgnoreCase(normalized, NormalizePath(webSocketPath));
}

// A refused client is tracked as connected until its Close event but never enters
// allowedClientIds, so it neither counts in the status nor triggers the quit when it leaves.
void VirelWebSocketBridge::HandleClientConnected(int connectionId, std::string_view requestLine) {
    connectedClients.insert(connectionId);
    const std::string path = RequestPathFromRequestLine(requestLine);
    requestPathByClientId[connectionId] = path;
    if (IsPathAllowed(path)) {
        allowedClientIds.insert(connectionId);
        BeginBridgeAnalyticsSession(connectionId);
        // An admitted client arms the quit again after a stop or restart had suppressed it.
        suppressBridgeSessionQuit = false;
        hasObservedAllowedBridgeSession = true;
        Log("Client connected id=" + std::to_string(connectionId) + " path=" + engine::LogSafe(path));
    } else {
        // The error is sent before the kick, as there is no connection to send it on afterwards.
        SendError(connectionId, "Invalid path '" + path + "'. Use " + NormalizePath(webSocketPath) + ".");
        const bool kicked = server && server->Kick(connectionId);
        Log("Rejected client id=" + std::to_string(connectionId) + " path=" + engine::LogSafe(path) +
            " kicked=" + text::BoolText(kicked));
    }
    UpdateBridgeConnectionVisual();
}

void VirelWebSocketBridge::HandleClientDisconnected(int connectionId) {
    // Read before the erase below, which removes the only record that this client was admitted.
    const bool wasAdmitted = allowedClientIds.count(connectionId) > 0;
    EndRefusalBurst(connectionId);
    EndBridgeAnalyticsSession(connectionId, "socket_disconnected");
    RemoveConnectionFromGattSubscriptions(connectionId);
    connectedClients.erase(connectionId);
    allowedClientIds.erase(connectionId);
    requestPathByClientId.erase(connectionId);
    Log("Client disconnected id=" + std::to_string(connectionId));
    UpdateBridgeConnectionVisual();
    // Runs after the erase, because the quit requires that no admitted client is left.
    if (wasAdmitted) TryQuitApplicationAfterBridgeSessionEnded();
}

// Only notes the reason on the session and logs it; the client stays tracked until its Close event
// arrives.
void VirelWebSocketBridge::HandleClientError(int connectionId, std::string_view error) {
    if (auto it = analyticsSessionsByClientId.find(connectionId); it != analyticsSessionsByClientId.end())
        it->second.EndReasonHint = "bridge_error";
    Warn("Client error id=" + std::to_string(connectionId) + " error=" + engine::LogSafe(error));
}

// Quits at most once per enable, and only when the setting is on, an admitted client was seen,
// none remains and no deliberate stop is in effect.
void VirelWebSocketBridge::TryQuitApplicationAfterBridgeSessionEnded() {
    if (!quitApplicationAfterBridgeSessionEnds || suppressBridgeSessionQuit || hasTriggeredBridgeSessionQuit ||
        !hasObservedAllowedBridgeSession || !allowedClientIds.empty() || !isActiveAndEnabled())
        return;
    hasTriggeredBridgeSessionQuit = true;
    Log("Allowed bridge session ended; quitting application.");
    engine::Application::Quit();
}

// --- Raw notifications and subscription answers ---

void VirelWebSocketBridge::BindRawNotificationManager() {
    Kyt::ConnectionManager* current = Kyt::ConnectionManager::instance();
    // The same live manager needs no work. When both read null, leftover subscriptions still mean
    // that an earlier manager went away, so the code goes on to clear them.
    if (current == rawNotificationManager.Get() && (current || rawNotificationSubscriptions.Empty())) return;
    UnbindRawNotificationManager();
    if (!current) return;
    rawNotificationManager = current;
    rawNotificationSubscriptions.Add(current->RawCharacteristicNotificationReceived.Subscribe(
        *this, [this](const std::string& uuid, const Kyt::Bytes& bytes) { HandleRawCharacteristicNotification(uuid, bytes); }));
    rawNotificationSubscriptions.Add(current->NotificationSubscriptionAnswered.Subscribe(
        *this, [this](const std::string& key, const std::string& error) { HandleSubscriptionAnswered(key, error); }));
}

void VirelWebSocketBridge::UnbindRawNotificationManager() {
    rawNotificationSubscriptions.Clear();
    rawNotificationManager.Reset();
}

}  // namespace virel::triggers
