#include "triggers/donation/TiltifyCookieDonationManager.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/engine/Uuid.h"
#include "platform/engine/WallClock.h"
#include "platform/net/Net.h"
#include "platform/net/WebSocketClient.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SecureCredentialStore.h"
#include "triggers/donation/DonationRelayText.h"

namespace virel::triggers {

namespace text = engine::text;
using engine::Time;
using storage::Prefs;
using storage::SecureCredentials;

namespace {

constexpr std::string_view LogPrefix = "[TiltifyCookieDonationManager] ";

bool IsLoopbackHost(std::string_view host) {
    return text::EqualsIgnoreCase(host, "127.0.0.1") || text::EqualsIgnoreCase(host, "localhost") || host == "::1";
}

// The address as it may be shown: scheme, host, port and path, never the query.
std::string AddressWithoutQuery(const net::Url& url) {
    const bool ipv6 = url.host.find(':') != std::string::npos;
    return url.scheme + "://" + (ipv6 ? "[" + url.host + "]" : url.host) + ":" + std::to_string(url.port) + url.path;
}

// The close status as the relay's status names read; other codes as their number.
std::string CloseStatusName(std::optional<uint16_t> status) {
    if (!status) return "None";
    switch (*status) {
        case 1000: return "NormalClosure";
        case 1001: return "EndpointUnavailable";
        case 1002: return "ProtocolError";
        case 1003: return "InvalidMessageType";
        case 1005: return "Empty";
        case 1007: return "InvalidPayloadData";
        case 1008: return "PolicyViolation";
        case 1009: return "MessageTooBig";
        case 1010: return "MandatoryExtension";
        case 1011: return "InternalServerError";
        default: return std::to_string(*status);
    }
}

}  // namespace

std::string_view RelayAuthenticationModeName(RelayAuthenticationMode mode) {
    return mode == RelayAuthenticationMode::DeviceToken ? "DeviceToken" : "SharedTokenAndCampaign";
}

std::string_view RelayConnectionStateName(RelayConnectionState state) {
    switch (state) {
        case RelayConnectionState::Disconnected: return "Disconnected";
        case RelayConnectionState::Connecting: return "Connecting";
        case RelayConnectionState::Connected: return "Connected";
        case RelayConnectionState::WaitingToReconnect: return "WaitingToReconnect";
        case RelayConnectionState::Error: return "Error";
    }
    return "Disconnected";
}

bool TiltifyCookieDonationManager::IgnoreCaseLess::operator()(const std::string& a, const std::string& b) const {
    return text::ToLowerInvariant(a) < text::ToLowerInvariant(b);
}

// --- Lifecycle ---

TiltifyCookieDonationManager::TiltifyCookieDonationManager() = default;
TiltifyCookieDonationManager::~TiltifyCookieDonationManager() = default;

void TiltifyCookieDonationManager::Awake() {
    PrepareConfigOnAwake();
    ResolveOdorCatalog();
    EnsureMachineId();
    LoadPersistedDeviceTokenIfNeeded();
}

void TiltifyCookieDonationManager::OnEnable() {
    EnsureMachineId();
    LoadPersistedDeviceTokenIfNeeded();
    if (autoConnectOnEnable) ConnectToRelay();
}

void TiltifyCookieDonationManager::Update() {
    if (activeSocket) {
        std::vector<std::string> texts;
        for (auto& event : activeSocket->TakeEvents()) {
            if (event.kind == net::WebSocketClientEventKind::Text) {
                texts.push_back(std::move(event.data));
            } else {
                HandleSocketEvent(event);
            }
            if (!activeSocket) break;
        }
        for (const auto& message : texts) HandleRelayMessage(message);
    }
    ProcessPendingDonationTriggers();
    TryReconnectIfNeeded();
}

void TiltifyCookieDonationManager::OnDisable() { DisconnectFromRelay(); }

void TiltifyCookieDonationManager::OnDestroy() { DisconnectFromRelay(); }

// --- Logging ---

void TiltifyCookieDonationManager::Log(std::string_view message) const {
    if (verboseLogs) engine::Debug::Log(std::string(LogPrefix) + std::string(message));
}

void TiltifyCookieDonationManager::Warn(std::string_view message) const {
    engine::Debug::LogWarning(std::string(LogPrefix) + std::string(message));
}

// --- Commands ---

bool TiltifyCookieDonationManager::IsConnected() const {
    return activeSocket && activeSocket->State() == net::WebSocketState::Open;
}

void TiltifyCookieDonationManager::ConnectToRelay() {
    shouldStayConnected = true;
    nextReconnectRealtime = -1;
    if (!IsConnected() && !isConnectionAttemptRunning) BeginConnectionAttempt();
}

void TiltifyCookieDonationManager::DisconnectFromRelay() {
    shouldStayConnected = false;
    nextReconnectRealtime = -1;
    reconnectAttemptCount = 0;
    if (activeSocket) {
        connectionCancelled = true;
        // Without waiting: the socket thread finishes the closing handshake or the abort.
        if (!activeSocket->Close(1000, std::string(CloseDescription))) activeSocket->Abort();
    }
    connectionState = RelayConnectionState::Disconnected;
}

void TiltifyCookieDonationManager::UseDeviceTokenMode() {
    limitDeviceTokenToCampaignId = false;
    authenticationMode = RelayAuthenticationMode::DeviceToken;
    SaveDeviceTokenToSecureStorage();
}

void TiltifyCookieDonationManager::UseClassicRelayMode() {
    authenticationMode = RelayAuthenticationMode::SharedTokenAndCampaign;
}

void TiltifyCookieDonationManager::SaveDeviceTokenToSecureStorage() {
    if (text::IsBlank(deviceToken)) return;
    if (!SecureCredentials::Set(DeviceTokenPrefsKey, text::Trim(deviceToken)))
        Warn("Could not save the device token to secure storage.");
}

void TiltifyCookieDonationManager::LoadDeviceTokenFromSecureStorage() {
    const auto stored = SecureCredentials::Get(DeviceTokenPrefsKey);
    if (stored && !text::IsBlank(*stored)) deviceToken = text::Trim(*stored);
}

void TiltifyCookieDonationManager::ClearSavedDeviceToken() { SecureCredentials::Delete(DeviceTokenPrefsKey); }

void TiltifyCookieDonationManager::ValidateSettings() {
    maxRememberedDonationIds = std::max(1, maxRememberedDonationIds);
    maxQueuedDonationTriggers = std::max(1, maxQueuedDonationTriggers);
    reconnectDelaySeconds = std::max(0.5f, reconnectDelaySeconds);
    maxReconnectDelaySeconds = std::max(reconnectDelaySeconds, maxReconnectDelaySeconds);
    deviceReadyRetrySeconds = std::max(0.1f, deviceReadyRetrySeconds);
    queuedDonationTriggerTimeoutSeconds = std::max(1.0f, queuedDonationTriggerTimeoutSeconds);
    receiveBufferBytes = std::max(256, receiveBufferBytes);
    donationSoundVolume = std::clamp(donationSoundVolume, 0.0f, 1.0f);
    if (text::IsBlank(configFileName)) configFileName = std::string(DefaultConfigFileName);
}

// --- Identity ---

void TiltifyCookieDonationManager::EnsureMachineId() {
    if (!text::IsBlank(machineId)) {
        machineId = text::Trim(machineId);
        return;
    }
    if (generateAndPersistMachineId) {
        const std::string stored = Prefs::GetString(MachineIdPrefsKey);
        if (!text::IsBlank(stored)) {
            machineId = text::Trim(stored);
            return;
        }
    }
    machineId = "virel-" + engine::NewUuidHex();
    if (generateAndPersistMachineId) {
        Prefs::SetString(MachineIdPrefsKey, machineId);
        Prefs::Save();
    }
}

void TiltifyCookieDonationManager::LoadPersistedDeviceTokenIfNeeded() {
    if (text::IsBlank(deviceToken)) {
        const auto stored = SecureCredentials::Get(DeviceTokenPrefsKey);
        if (stored && !text::IsBlank(*stored)) deviceToken = *stored;
    }
    deviceToken = text::Trim(deviceToken);
}

// --- Relay address ---

std::optional<std::string> TiltifyCookieDonationManager::TryBuildRelayUri(std::string& error) {
    LoadPersistedDeviceTokenIfNeeded();
    if (text::IsBlank(relayWebSocketUrl)) {
        error = "Tiltify relay WebSocket URL is empty.";
        return std::nullopt;
    }
    const bool deviceMode = authenticationMode == RelayAuthenticationMode::DeviceToken;
    if (!deviceMode) {
        if (text::IsBlank(relayToken)) {
            error = "Tiltify relay token is empty.";
            return std::nullopt;
        }
        if (!HasConfiguredCampaignIds()) {
            error = "Tiltify campaign/event ID is empty.";
            return std::nullopt;
        }
    } else if (text::IsBlank(deviceToken)) {
        error = "Virel device token is empty.";
        return std::nullopt;
    }
    EnsureMachineId();

    auto value = [](std::string_view v) { return net::EscapeUriData(text::Trim(v)); };
    std::string query;
    if (deviceMode) {
        query = "deviceToken=" + value(deviceToken);
        if (limitDeviceTokenToCampaignId && HasConfiguredCampaignIds()) query += "&campaignIds=" + value(campaignId);
    } else {
        query = "token=" + value(relayToken) + "&campaignIds=" + value(campaignId);
    }
    query += "&machineId=" + value(machineId);

    const std::string base = text::Trim(relayWebSocketUrl);
    const std::string address = base + (base.find('?') != std::string::npos ? "&" : "?") + query;
    const auto scheme = text::ToLowerInvariant(base.substr(0, std::min(base.find(':'), base.size())));
    if (scheme != "ws" && scheme != "wss" && base.find("://") != std::string::npos) {
        error = "Tiltify relay WebSocket URL must use ws:// or wss://.";
        return std::nullopt;
    }
    const auto url = net::ParseUrl(address);
    if (!url) {
        error = "Tiltify relay WebSocket URL is invalid.";
        return std::nullopt;
    }
    if (url->scheme != "ws" && url->scheme != "wss") {
        error = "Tiltify relay WebSocket URL must use ws:// or wss://.";
        return std::nullopt;
    }
    // The token travels in the query: in clear only to a relay on this machine.
    if (url->scheme == "ws" && !IsLoopbackHost(url->host)) {
        error = "Tiltify relay WebSocket URL must use wss:// unless the relay is on this machine.";
        return std::nullopt;
    }
    return address;
}

// --- Connection state machine ---

void TiltifyCookieDonationManager::SetError(const std::string& message) {
    lastError = message;
    connectionState = RelayConnectionState::Error;
    if (!text::IsBlank(message)) Warn(message);
}

void TiltifyCookieDonationManager::BeginConnectionAttempt() {
    if (isConnectionAttemptRunning) return;
    std::string error;
    const auto address = TryBuildRelayUri(error);
    if (!address) {
        SetError(error);
        ScheduleReconnect();
        return;
    }
    net::WebSocketClientOptions options;
    if (keepAliveIntervalSeconds > 0)
        options.keepAliveInterval =
            std::chrono::milliseconds(static_cast<long long>(std::llround(keepAliveIntervalSeconds * 1000.0)));
    options.maxMessageBytes = MaxRelayMessageBytes;
    activeSocket = std::make_unique<net::WebSocketClient>(options);
    connectionCancelled = false;

    isConnectionAttemptRunning = true;
    ++webSocketConnectAttempts;
    connectionState = RelayConnectionState::Connecting;
    lastWebSocketState = "Connecting";
    lastError.clear();
    Log("Connecting to Tiltify relay " + AddressWithoutQuery(*net::ParseUrl(*address)) + " using " +
        std::string(RelayAuthenticationModeName(authenticationMode)) + ".");
    if (!activeSocket->Connect(*address)) {
        // The address passed ParseUrl; the client refuses nothing else, but an attempt must end.
        ++webSocketErrors;
        lastWebSocketErrorAt = DonationRelayText::UtcNowIso();
        lastWebSocketError = "Tiltify relay WebSocket URL is invalid.";
        activeSocket.reset();
        isConnectionAttemptRunning = false;
        SetError(lastWebSocketError);
        ScheduleReconnect();
    }
}

void TiltifyCookieDonationManager::HandleSocketEvent(const net::WebSocketClientEvent& event) {
    using Kind = net::WebSocketClientEventKind;
    const std::string stateName(net::WebSocketStateName(activeSocket->State()));
    switch (event.kind) {
        case Kind::Opened:
            if (connectionCancelled) return;
            reconnectAttemptCount = 0;
            connectionState = RelayConnectionState::Connected;
            lastWebSocketState = stateName;
            lastConnectedAt = DonationRelayText::UtcNowIso();
            lastError.clear();
            Log("Connected to Tiltify relay.");
            return;
        case Kind::CloseReceived: {
            if (connectionCancelled) return;
            const std::string status = CloseStatusName(event.closeStatus);
            ++webSocketCloses;
            lastWebSocketCloseAt = DonationRelayText::UtcNowIso();
            lastWebSocketCloseStatus = status;
            lastWebSocketCloseDescription = event.closeDescription;
            lastWebSocketState = stateName;
            Log("Tiltify relay WebSocket close received: " + status + " '" + engine::LogSafe(event.closeDescription) +
                "'.");
            activeSocket->Close(1000, std::string(CloseDescription));
            return;
        }
        case Kind::Error:
            if (connectionCancelled) return;
            ++webSocketErrors;
            lastWebSocketErrorAt = DonationRelayText::UtcNowIso();
            lastWebSocketError = event.error;
            lastWebSocketState = stateName;
            SetError(engine::LogSafe(event.error));
            return;
        case Kind::Ended:
            activeSocket.reset();
            isConnectionAttemptRunning = false;
            lastWebSocketState = std::string(net::WebSocketStateName(event.finalState));
            if (shouldStayConnected) {
                ScheduleReconnect();
            } else {
                connectionState = RelayConnectionState::Disconnected;
            }
            return;
        case Kind::Text:
        case Kind::Binary:
            return;  // texts are handled after the events; binary messages are dropped
    }
}

void TiltifyCookieDonationManager::ScheduleReconnect() {
    if (!shouldStayConnected || !reconnectEnabled || !isActiveAndEnabled()) {
        connectionState = RelayConnectionState::Disconnected;
        return;
    }
    const int n = reconnectAttemptCount;
    ++reconnectAttemptCount;
    ++webSocketReconnectsScheduled;
    const double delay = std::min(std::pow(1.5, std::max(0, n)) * static_cast<double>(reconnectDelaySeconds),
                                  static_cast<double>(maxReconnectDelaySeconds));
    connectionState = RelayConnectionState::WaitingToReconnect;
    nextReconnectRealtime = Time::Realtime() + delay;
    lastReconnectScheduledAt = DonationRelayText::UtcNowIso();
    Log("Tiltify relay reconnect scheduled in " + text::FormatNumber(delay, "0.0") + "s.");
}

void TiltifyCookieDonationManager::TryReconnectIfNeeded() {
    if (!shouldStayConnected || !reconnectEnabled || isConnectionAttemptRunning || IsConnected()) return;
    if (nextReconnectRealtime < 0 || Time::Realtime() < nextReconnectRealtime - engine::kTimeEpsilon) return;
    BeginConnectionAttempt();
}

}  // namespace virel::triggers
