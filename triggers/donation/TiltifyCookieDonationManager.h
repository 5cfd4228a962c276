#pragma once
// The donation relay client: connects to the maker's relay over a WebSocket and fires one "Cookie"
// scent burst on the device for each qualifying fundraising donation. A scene (or the host) holds
// it; its public commands are for an operator.
//
// The socket thread is net::WebSocketClient's: its lock-guarded event queue carries what reaches
// the main thread, and every field below is changed on the main thread only.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/engine/Object.h"

namespace Kyt {
class OdorAsset;
}

namespace virel::net {
class WebSocketClient;
struct WebSocketClientEvent;
}  // namespace virel::net

namespace virel::session {
class OdorCatalogDatabase;
}

namespace virel::audio {
class AudioClip;
}

namespace virel::triggers {

enum class RelayAuthenticationMode { SharedTokenAndCampaign = 0, DeviceToken = 1 };
enum class RelayConnectionState { Disconnected = 0, Connecting = 1, Connected = 2, WaitingToReconnect = 3, Error = 4 };
enum class CookieFireResult { Dispatched = 0, ConnectionUnavailable = 1, DeviceNotReady = 2, PermanentFailure = 3 };

std::string_view RelayAuthenticationModeName(RelayAuthenticationMode mode);
std::string_view RelayConnectionStateName(RelayConnectionState state);

// One donation as read from a relay message; every field is empty when not found.
struct TiltifyDonation {
    std::string eventType;
    std::string campaignId;
    std::string donationId;
    std::string eventId;
    std::string amount;
    std::string currency;
    std::string displayName;
    std::string message;
    std::string receivedAt;

    // The trimmed donation id, else the trimmed event id, else empty.
    std::string DedupeKey() const;
};

struct PendingDonationTrigger {
    TiltifyDonation donation;
    double enqueuedRealtime = 0;
};

class TiltifyCookieDonationManager final : public engine::Component {
    VIREL_COMPONENT("TiltifyCookieDonationManager")
public:
    static constexpr std::string_view DefaultRelayWebSocketUrl = "wss://relay.virel.example/ws";
    static constexpr std::string_view DefaultCampaignId = "00000000-0000-4000-8000-000000000000";
    static constexpr std::string_view DefaultRelayToken = "";
    static constexpr std::string_view DefaultDeviceToken = "";
    static constexpr int DefaultReceiveBufferBytes = 8192;
    // An operator's config file is a few hundred bytes; anything this big is not one.
    static constexpr std::uintmax_t MaxConfigFileBytes = std::uintmax_t{1} << 20;
    static constexpr std::string_view MachineIdPrefsKey = "virel_tiltify_cookie_machine_id";
    static constexpr std::string_view DeviceTokenPrefsKey = "virel_tiltify_cookie_device_token";
    static constexpr std::string_view DefaultConfigFileName = "virel-relay-config.json";
    static constexpr std::string_view DefaultConfigDirectoryName = "Virel";
    // Longest relay message; a longer one closes the socket with 1009.
    static constexpr size_t MaxRelayMessageBytes = 1 << 20;
    static constexpr std::string_view CloseDescription = "Tiltify Cookie manager stopped";
    static constexpr std::string_view TestSoundObjectName = "Tiltify Donation Test Sound";

    TiltifyCookieDonationManager();
    ~TiltifyCookieDonationManager() override;

    // --- Connection settings ---
    bool autoConnectOnEnable = true;
    bool reconnectEnabled = true;
    float reconnectDelaySeconds = 3;
    float maxReconnectDelaySeconds = 30;
    RelayAuthenticationMode authenticationMode = RelayAuthenticationMode::SharedTokenAndCampaign;
    std::string relayWebSocketUrl{DefaultRelayWebSocketUrl};
    std::string relayToken{DefaultRelayToken};
    std::string deviceToken{DefaultDeviceToken};
    // Separated by commas, semicolons or line breaks.
    std::string campaignId{DefaultCampaignId};
    bool limitDeviceTokenToCampaignId = false;
    std::string machineId;
    bool generateAndPersistMachineId = true;
    float keepAliveIntervalSeconds = 20;
    // Kept for configurations that set it: the client hands over whole messages, so no buffer of
    // this size is filled.
    int receiveBufferBytes = DefaultReceiveBufferBytes;
    bool verboseLogs = true;

    // --- Filter settings ---
    bool requireCampaignMatch = true;
    bool ignoreDuplicateDonationIds = true;
    int maxRememberedDonationIds = 256;
    float minimumDonationAmountUsd = 5;

    // --- Firing settings ---
    engine::Ref<session::OdorCatalogDatabase> odorCatalogDatabase;
    std::shared_ptr<Kyt::OdorAsset> cookieOdorAssetOverride;
    std::string cookieOdorKey = "Sweet";
    float cookieIntensity = 255;
    bool playDonationSoundInsteadOfOdor = false;
    std::shared_ptr<const audio::AudioClip> donationSoundClip;
    float donationSoundVolume = 1;
    bool queueDonationTriggers = true;
    float minimumSecondsBetweenCookieFires = 2;
    int maxQueuedDonationTriggers = 20;
    float deviceReadyRetrySeconds = 0.5f;
    float queuedDonationTriggerTimeoutSeconds = 60;

    // --- Configuration file settings ---
    bool ensureConfigDirectoryOnAwake = true;
    bool loadConfigFileOnAwake = true;
    bool createConfigTemplateIfMissing = true;
    std::string configFilePathOverride;
    std::string configFileName{DefaultConfigFileName};

    // --- Diagnostics (UTC times, ISO 8601 with seven fractional digits) ---
    RelayConnectionState connectionState = RelayConnectionState::Disconnected;
    std::string lastError;
    std::string lastConnectedAt, lastMessageAt, lastReconnectScheduledAt;
    std::string lastWebSocketState;
    std::string lastWebSocketCloseAt, lastWebSocketCloseStatus, lastWebSocketCloseDescription;
    std::string lastWebSocketErrorAt, lastWebSocketError;
    std::string lastRelayAuthMode, lastRelayDeviceId, lastRelaySubscriptions;
    std::string lastDonationId, lastDonationAmount, lastDonationDisplayName;
    std::string lastConfigPath, lastConfigDirectory, lastConfigLoadedAt, lastConfigStatus;

    int webSocketConnectAttempts = 0;
    int webSocketReconnectsScheduled = 0;
    int webSocketCloses = 0;
    int webSocketErrors = 0;
    int messagesReceived = 0;
    int donationsReceived = 0;
    int duplicateDonationsIgnored = 0;
    int belowMinimumDonationsIgnored = 0;
    int queuedDonationTriggers = 0;
    int droppedDonationTriggers = 0;
    int deviceNotReadyDeferrals = 0;
    int deviceUnavailableDonationSkips = 0;
    int timedOutDonationTriggers = 0;
    int cookieFireSuccessCount = 0;
    int cookieFireFailureCount = 0;

    // --- Connection (TiltifyCookieDonationManager.cpp) ---
    bool IsConnected() const;
    std::string ConnectionStateName() const { return std::string(RelayConnectionStateName(connectionState)); }
    void ConnectToRelay();
    void DisconnectFromRelay();
    void UseDeviceTokenMode();
    void UseClassicRelayMode();
    void SaveDeviceTokenToSecureStorage();
    void LoadDeviceTokenFromSecureStorage();
    void ClearSavedDeviceToken();
    // The relay address with its query, or nothing with the reason in error.
    std::optional<std::string> TryBuildRelayUri(std::string& error);
    void EnsureMachineId();
    // Keeps settings in range, as the editor does after an edit.
    void ValidateSettings();
    double NextReconnectRealtime() const { return nextReconnectRealtime; }
    int ReconnectAttemptCount() const { return reconnectAttemptCount; }

    // --- Messages and filters (TiltifyCookieDonationEvents.cpp) ---
    void HandleRelayMessage(const std::string& text);
    bool TryHandleRelayControlMessage(const std::string& text, std::string& logLine);
    bool TryParseDonation(const std::string& text, TiltifyDonation& donation, std::string& reason) const;
    bool ShouldRequireCampaignMatch() const;
    bool IsDuplicateDonation(const TiltifyDonation& donation) const;
    void RememberProcessedDonation(const TiltifyDonation& donation);
    bool ShouldTriggerForDonationAmount(const TiltifyDonation& donation, std::string& reason) const;
    static std::string FormatDonationAmount(const TiltifyDonation& donation);
    std::string FormatMinimumDonationAmount() const;
    std::vector<std::string> GetConfiguredCampaignIds() const;
    bool HasConfiguredCampaignIds() const { return !GetConfiguredCampaignIds().empty(); }
    std::string GetPrimaryCampaignId() const;
    bool ConfiguredCampaignIdsContain(std::string_view value) const;
    void SimulateDonationEvent();

    // --- Firing (TiltifyCookieDonationFiring.cpp) ---
    void QueueOrFireDonationTrigger(const TiltifyDonation& donation);
    void ProcessPendingDonationTriggers();
    void NoteCookieDelivery();
    void ClearQueuedDonationTriggers();
    size_t PendingTriggerCount() const { return pendingDonationTriggers.size(); }

    // --- Configuration file (TiltifyCookieDonationConfig.cpp) ---
    bool TryLoadRelayConfigFile(std::string& status);
    void ApplyRelayConfig(const nlohmann::json& root);
    bool TryWriteConfigTemplate(const std::string& path, std::string& status);
    bool TryEnsureConfigDirectory(const std::string& path, std::string& status);
    std::string GetConfigFileName() const;
    std::string GetDocumentsConfigPath() const;
    // Where the template goes when no file loads: the override's file (as the first candidate
    // path), so a named file that does not exist becomes the template; else the documents path.
    std::string GetDefaultTemplateConfigPath() const;
    // The override as a file path (folder / file name for a folder), or empty without one.
    std::string GetOverrideConfigPath() const;
    static std::string GetExecutableDirectory();
    std::vector<std::string> GetConfigCandidatePaths() const;
    std::optional<std::string> TryFindExistingConfigPath() const;
    void LoadRelayConfigFile();
    void WriteRelayConfigTemplate();
    void CreateRelayConfigDirectory();

protected:
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    // --- Connection ---
    void LoadPersistedDeviceTokenIfNeeded();
    void SetError(const std::string& text);
    void BeginConnectionAttempt();
    void HandleSocketEvent(const net::WebSocketClientEvent& event);
    void ScheduleReconnect();
    void TryReconnectIfNeeded();
    void Log(std::string_view message) const;
    void Warn(std::string_view message) const;

    // --- Messages ---
    std::string FormatRelaySubscriptions(const nlohmann::json& subscriptions) const;

    // --- Firing ---
    bool HasConnectedConnectionManager() const;
    CookieFireResult FireDonationTriggerNow(const TiltifyDonation& donation);
    CookieFireResult TryFireCookie(const TiltifyDonation& donation);
    CookieFireResult TryPlayDonationSound(const TiltifyDonation& donation);
    const Kyt::OdorAsset* TryResolveCookieOdor();
    void EnqueueDonationTrigger(const TiltifyDonation& donation, std::string_view reason);
    session::OdorCatalogDatabase* ResolveOdorCatalog();

    // --- Configuration file ---
    void PrepareConfigOnAwake();

    // Ordinal ignoring case, for donation keys and paths.
    struct IgnoreCaseLess {
        bool operator()(const std::string& a, const std::string& b) const;
    };

    // The current socket; it lives until its thread has ended, also after a disconnect.
    std::unique_ptr<net::WebSocketClient> activeSocket;
    // The current attempt was cancelled by a disconnect: its error and close are not reported.
    bool connectionCancelled = false;
    bool shouldStayConnected = false;
    bool isConnectionAttemptRunning = false;
    double nextReconnectRealtime = -1;
    int reconnectAttemptCount = 0;

    std::set<std::string, IgnoreCaseLess> rememberedDonationIds;
    std::deque<std::string> rememberedDonationOrder;
    std::set<std::string, IgnoreCaseLess> pendingDonationTriggerIds;
    std::deque<PendingDonationTrigger> pendingDonationTriggers;
    double nextCookieFireRealtime = -1;
    // A burst was dispatched and has not yet been seen to reach the device (which then reports
    // itself busy); the pause before the next counts from then.
    bool cookieDeliveryPending = false;
};

}  // namespace virel::triggers
