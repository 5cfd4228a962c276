#pragma once
// The app's usage-analytics recorder. Every analytics event passes through it: it checks the event
// against the local schema, adds the fifteen common parameters of the moment of sending and hands it
// to the cloud services' analytics. It honours the analytics preference through the end-user consent,
// keeps up to 64 events while the cloud services start, writes the sent events out at the end of a
// frame, a few times a second at most under a stream of events (and at quit and shutdown), flushes
// when the app pauses and closes the analytics session when the app quits. It also owns the cloud services' start-up for the whole app
// and gives out the support id.
//
// One component that lives for the whole run; callers use the static operations.
// Main thread only.
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/connection/ConnectionTypes.h"
#include "link/protocol/Frame.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Task.h"
#include "services/analytics/VirelAnalyticsValue.h"
#include "services/analytics/VirelAnalyticsWritePacer.h"

namespace Kyt {
class ConnectionManager;
class OdorAsset;
}  // namespace Kyt

namespace virel::cloud {
class AnalyticsEvent;
}

namespace virel::session {
class VirelAppManager;
class VirelPreferencesService;
struct VirelPreferenceChange;
}  // namespace virel::session

namespace virel::services {

// An event kept until the cloud services are ready. The common parameters are computed when it is sent.
struct PendingAnalyticsEvent {
    std::string EventName;
    std::optional<VirelAnalyticsParameters> Parameters;  // a copy of the caller's, or none
    std::string Surface;                                 // as the caller passed it
};

class VirelAnalyticsService final : public engine::Component {
    VIREL_COMPONENT("VirelAnalyticsService")
public:
    static constexpr std::string_view RootName = "Virel Analytics Service";
    static constexpr std::size_t MaxPendingEventCount = 64;
    // Used by the automatic device analytics.
    static constexpr float LowBatteryThreshold = 0.2f;
    static constexpr int DeviceSleepStatusCode = 2;
    static constexpr std::string_view DepletedChannelDedupeKey = "virel_analytics_depleted_channels_v1";
    static constexpr std::string_view ExpiredCartridgeDedupeKey = "virel_analytics_expired_cartridges_v1";
    static constexpr std::string_view HardwareErrorDedupeKey = "virel_analytics_hw_errors_v1";

    // --- Lifecycle and access ---
    // The start-up hook before the first scene loads.
    static void Bootstrap();
    // The live instance; else the first active one in the loaded scenes; else a new persistent object
    // RootName holding a new one (which wakes at once).
    static VirelAnalyticsService* EnsureInstance();
    static VirelAnalyticsService* Instance();
    // Raised once when the app quits, before the session-ended event. Events recorded from it are sent
    // when the cloud services are usable and dropped otherwise.
    static engine::Callback<VirelAnalyticsService> ApplicationQuitRecording;

    // --- Recording ---
    // True when the event was sent or queued; false when it was refused, dropped or rejected.
    static bool Record(std::string_view eventName, const VirelAnalyticsParameters* parameters,
                       std::string_view surface);

    static void RecordDeveloperModeToggled(bool enabled, std::string_view surface);
    // Skips a step equal to the flow's last recorded step of this run.
    static void RecordOnboardingStepViewed(std::string_view flow, std::string_view step);
    static void RecordOnboardingConnectionMethodSelected(std::string_view flow, std::string_view transport,
                                                         std::string_view connectionStyle);
    static void RecordOnboardingPermissionResult(std::string_view flow, std::string_view permission,
                                                 std::string_view result, std::string_view reason);
    static void RecordFirmwareCheckStarted(std::string_view surface);
    static void RecordFirmwareCheckResult(std::string_view surface, std::string_view result, bool updateAvailable,
                                          std::string_view reason, std::string_view currentFirmwareVersion,
                                          std::string_view latestFirmwareVersion);
    static void RecordFirmwareUpdateChoice(std::string_view surface, std::string_view choice);
    static void RecordFirmwareDownloadResult(std::string_view surface, std::string_view result,
                                             std::string_view reason);
    static void RecordFirmwareUpdateResult(std::string_view surface, std::string_view result, std::string_view reason);
    // "vad_scent_previewed", and "vad_scent_play_failed" as well when not dispatched.
    static void RecordScentPreview(std::string_view surface, std::string_view odorKey, int channelIndex,
                                   float intensity, bool dispatched, std::string_view reason);
    static void RecordScentPreview(std::string_view surface, const Kyt::OdorAsset* odorAsset, int channelIndex,
                                   float intensity, bool dispatched, std::string_view reason);
    static void RecordModBridgeSessionStarted(std::string_view modSessionId, std::string_view clientPath,
                                              std::string_view clientRole, int bridgeProtocolVersion);
    static void RecordModScentCommand(std::string_view modSessionId, std::string_view clientPath,
                                      std::string_view clientRole, int bridgeProtocolVersion,
                                      std::string_view odorKey, float intensity, bool dispatched,
                                      std::string_view reason);
    static void RecordModBridgeSessionEnded(std::string_view modSessionId, std::string_view clientPath,
                                            std::string_view clientRole, int bridgeProtocolVersion,
                                            int elapsedSeconds, int commandsReceived, int commandsDispatched,
                                            int commandsFailed, std::string_view reason);
    // An older event whose payload is not sent: only its name, as a code.
    static void RecordLegacyQorIntent(std::string_view legacyEventName, std::string_view surface);

    // --- Cloud services and support id ---
    // Completes when the start routine has finished, whether the start succeeded or not; never faults.
    static engine::Task<void> EnsurePlexoServicesInitializedForExternalUse();
    // The support id once the start routine has finished; the empty text when there is none.
    static engine::Task<std::string> GetSupportIdAsync();
    // The analytics user id of this installation, trimmed; empty (false) unless the services are
    // initialised and the id is not blank.
    static bool TryGetSupportId(std::string& supportId);

    // --- Normalisation (also used by the automatic device analytics and the older hooks) ---
    // Letters and digits of any script in lower case, every run of other characters one "_", no "_"
    // at either end, at most 64 characters ("  Hello, World__" -> "hello_world"). Blank gives "".
    static std::string NormalizeCode(std::string_view text);
    // Trimmed and cut to 40 characters; blank gives "".
    static std::string NormalizeVersion(std::string_view text);
    // The code, with "usb" and "serial_state" as "Serial", "ble_state" as "BLE", and "" as "Unknown".
    static std::string NormalizeTransport(std::string_view text);
    static std::string NormalizeParameterKey(std::string_view key);
    // The first maxLength characters (code points); a shorter text is unchanged.
    static std::string Truncate(std::string_view text, int maxLength);
    // "0_25", "26_50", "51_75" or "76_100"; intensities above 1 are on the 0..255 scale.
    static std::string BuildIntensityBucket(float intensity);
    // The asset's odor name when not blank, else its object name; no asset gives "".
    static std::string ResolveOdorKey(const Kyt::OdorAsset* odorAsset);

    // From the active scene's name: "mobile", "desktop", "minigame", its code, or "unknown" when blank.
    static std::string ResolveCurrentSurface();
    static bool IsBleSupportedByPlatform();
    static bool IsWebSocketSupportedByPlatform();
    // The connection style of a serial link, a companion bridge (named by source) or a BLE style:
    // "serial_auto", "websocket_bridge", "system_picker", "in_app_ble" or "manual_scan".
    static std::string BuildConnectionStyle(Kyt::API::DeviceState state, Kyt::API::BLEConnectionStyle style,
                                            std::string_view source);

    // --- What the common parameters read of the live link and status model (VirelDeviceReader) ---
    // "None" without a link, "WebSocket" over the companion bridge, else "Serial" or "BLE".
    static std::string ResolveTransport();
    // "unknown" without a link, else BuildConnectionStyle of the link.
    static std::string ResolveConnectionStyle();
    // "none", "connected", "connecting" or "disconnected".
    static std::string ResolveConnectionState();
    // NormalizeVersion of the device's firmware version; "" without a device.
    static std::string ResolveFirmwareVersion();
    // NormalizeCode of the device's scent pack; "" without a device.
    static std::string ResolveScentPack();

    // --- Automatic device analytics ---
    // The handlers of the bound sources' events (the preference service, the link, the session
    // supervisor and the status model's static events).
    void HandlePreferenceChanged(const session::VirelPreferenceChange& change);
    void HandleAutoReconnectAttemptStarted();
    void HandleConnectionAttemptStarted(Kyt::API::DeviceState state, Kyt::API::BLEConnectionStyle style,
                                        std::string_view source);
    void HandleConnected();
    void HandleDisconnected();
    void HandleConnectionAttemptFailed(std::string_view reason);
    void HandleSerialAutoConnectFailed(std::string_view reason);
    // Recorded when it differs from the last readiness recorded in this run.
    void HandleDeviceReadyStateChanged(bool ready);
    void HandleBatteryPercentChanged(int percent);
    // One error code per byte; 0 and the sleep code are no hardware errors.
    void HandleErrorUpdateResponse(const Kyt::Bytes& data);
    void HandleDeviceModelChanged(std::string_view model);
    void HandleCartridgeRefresh();
    void HandleDeviceInitComplete(bool success);
    void HandleDeviceBatteryChanged(float level);
    void HandleDeviceSerialObserved(std::string_view serial);
    void HandleCartridgeSerialObserved(std::string_view serial);
    void HandleCartridgeBurstCountObserved(std::string_view cartridgeSerial, int channel, int burstCount);

    // The first 16 hexadecimal digits of the SHA-256 of the trimmed text; "unknown" when blank.
    static std::string HashStable(std::string_view identity);
    // Trimmed, without control characters, at most 128 characters; placeholders ("ERROR", "UNKNOWN",
    // "N/A", "NULL", and for a cartridge the firmware's "12345678") give "".
    static std::string NormalizeHardwareSerial(std::string_view serial, bool isCartridgeSerial);

    // --- State ---
    const std::string& SessionId() const { return sessionId_; }
    std::size_t PendingEventCount() const { return pendingEvents_.size(); }
    bool ServicesReady() const { return servicesReady_; }

protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void LateUpdate() override;
    void OnDisable() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;

private:
    engine::Task<void> EnsurePlexoServicesInitializedAsync();
    engine::Task<void> InitializePlexoServicesAsync();
    bool ApplyAnalyticsConsentFromPreferences();
    bool IsAnalyticsEnabled() const;
    bool CanUseAnalyticsSdk() const;

    void HookPreferencesService();
    void UnhookPreferencesService();
    void HookConnectionManager();
    void UnhookConnectionManager();
    void HookAppManager();
    void UnhookAppManager();
    void SubscribeDeviceStatusEvents();
    void UnsubscribeDeviceStatusEvents();
    void HandleSceneLoaded(const engine::Scene& scene, engine::LoadSceneMode mode);

    bool RecordInternal(std::string_view eventName, const VirelAnalyticsParameters* parameters,
                        std::string_view surface);
    void QueuePendingEvent(std::string_view eventName, const VirelAnalyticsParameters* parameters,
                           std::string_view surface);
    void ClearPendingEvents();
    void DrainPendingEvents();
    bool RecordNow(std::string_view eventName, const VirelAnalyticsParameters* parameters, std::string_view surface);
    void AddCommonParameters(cloud::AnalyticsEvent& event, std::string_view surface) const;
    static void AddParameter(cloud::AnalyticsEvent& event, std::string_view key, const VirelAnalyticsValue& value);
    // ResolveCurrentSurface of a scene name; that keeps the last one it worked out.
    static std::string SurfaceOfScene(const std::string& sceneName);
    // The value as the cloud services take it, under a name already normalised and allowed.
    static void SetParameter(cloud::AnalyticsEvent& event, std::string name, const VirelAnalyticsValue& value);

    void FlushAnalyticsIfAvailable(std::string_view context);
    // Hands the events sent since the last call to the file in one batch; a failure warns once
    // until a write succeeds again.
    void WriteSentEvents();
    VirelAnalyticsWritePacer writePacer_;
    void FinalizeAnalyticsSession();

    // Recorded on the current surface.
    bool RecordDeviceEvent(std::string_view eventName, const VirelAnalyticsParameters* parameters);
    void RecordBatteryLevel(float level);
    void RecordCurrentHardwareIdentities();
    void RecordDeviceIdentity(std::string_view rawSerial);
    void RecordCartridgeIdentity(std::string_view rawCartridgeSerial);
    void RecordCurrentCartridgeChannelSnapshots(std::string_view reason);
    void RecordCartridgeChannelSnapshot(std::string_view rawCartridgeSerial, int channelIndex, int burstCount,
                                        std::string_view reason);
    void ScanCartridgeStatus();
    void ScanDepletedChannels();
    void ScanCartridgeBestBy();

    // A persisted set of dedupe entries, in the order they were added; ordinal comparison.
    struct DedupeSet {
        std::string_view key;
        std::vector<std::string> entries;
    };
    void LoadDedupeSets();
    // Adds the entry and saves the set; false when it was there already.
    static bool AddAndSaveDedupeEntry(DedupeSet& set, std::string entry);
    static void SaveDedupeSet(const DedupeSet& set);
    static std::string BuildDeviceScopedDedupeKey(std::string_view prefix, std::string_view suffix);
    void ReportHardwareErrorSeen(int code);
    void ReportHardwareErrorsAwaitingDeviceSerial();
    static std::string BuildCartridgeScopedDedupeKey(std::string_view prefix, std::string_view suffix);

    std::map<std::string, std::string, std::less<>> lastOnboardingStepByFlow_;
    std::deque<PendingAnalyticsEvent> pendingEvents_;
    std::string sessionId_;
    bool servicesReady_ = false;
    bool consentStateApplied_ = false;
    bool initializationStarted_ = false;
    bool appQuitting_ = false;
    bool finalizingAnalytics_ = false;
    bool shutdownAnalyticsFinalized_ = false;
    bool pendingQueueOverflowLogged_ = false;
    bool batchWriteFailureLogged_ = false;
    double sessionStartRealtime_ = 0;
    engine::Task<void> initializationTask_;
    DedupeSet depletedChannelDedupe_{DepletedChannelDedupeKey, {}};
    DedupeSet expiredCartridgeDedupe_{ExpiredCartridgeDedupeKey, {}};
    DedupeSet hardwareErrorDedupe_{HardwareErrorDedupeKey, {}};
    std::vector<int> activeHardwareErrors_;  // in the order they appeared
    // New codes seen while the status model was still loading without the device's serial: their
    // entries wait for the serial, else every device's start-up errors would share one entry.
    std::vector<int> hardwareErrorsAwaitingDeviceSerial_;
    // Keys of this run, in lower case so that they compare ignoring case.
    std::set<std::string, std::less<>> deviceIdentitiesRecordedThisSession_;
    std::set<std::string, std::less<>> cartridgeContextsRecordedThisSession_;
    std::set<std::string, std::less<>> cartridgeChannelSnapshotsRecordedThisSession_;
    bool lowBatteryRecordedThisSession_ = false;
    bool hasReadyState_ = false;
    bool lastReadyState_ = false;
    engine::Ref<session::VirelPreferencesService> preferencesService_;
    engine::SubscriptionGroup preferenceSubscriptions_;
    engine::Ref<Kyt::ConnectionManager> hookedConnectionManager_;
    engine::SubscriptionGroup connectionSubscriptions_;
    engine::Ref<session::VirelAppManager> hookedAppManager_;
    engine::Subscription appManagerSubscription_;
    engine::SubscriptionGroup deviceStatusSubscriptions_;
    // Scene loads, quitting, and the sources' instances coming and going.
    engine::SubscriptionGroup serviceSubscriptions_;
};

}  // namespace virel::services
