/*
 * Holds the state of one device link and ties connection, requests and disconnect together.
 * Awake() claims the live slot, adds the queue and odor components and binds the object as the
 * device link; the queue hands released frames back to Send(). Update() delivers an owed
 * disconnect notice, finishes a pending connection and takes in discovered devices. A disconnect
 * ends in Disconnected(), which takes the queued reason, resets the per-link fields and sends or
 * defers the notice, so a reason must be queued beforehand. Late model reports are checked against
 * the session and device ids.
 */
#pragma once
// The one device-link object: whether the scent device is linked and ready for the next odor
// command, its battery, sleep and error status, why the last link dropped, the outbound path from
// an operation to a write on the device, and the Android BLE connection.
//
// Everything runs on the main thread except OnAdvertisementReceived.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/connection/ConnectionTypes.h"
#include "link/log/KytLog.h"
#include "link/protocol/DeviceLink.h"
#include "link/protocol/Frame.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/Task.h"

namespace virel::android {
struct PermissionCallbacks;
}

namespace Kyt {

// Forward declarations suffice because this header uses these types only through pointers,
// references and Ref, so including it doesn't pull in the transports.
class BleDevice;
class BleScanner;
class WinBLEManager;
struct WindowsBleDevice;
class ConnectionUI;
class MessageQueueManager;
class OdorAsset;
class OdorantManager;

// Case-insensitive ordering for the id maps and sets.
struct IgnoreCaseLess {
    // Ids that differ only in case count as the same key, so inserting the second spelling doesn't
    // add an entry.
    bool operator()(const std::string& a, const std::string& b) const;
};

// Both an engine component, which brings the frame and life cycle callbacks, and the IDeviceLink
// that Awake() binds and OnDestroy() unbinds. Only one may be live; a later copy marks itself as a
// duplicate and is destroyed.
class ConnectionManager final : public virel::engine::Component, public IDeviceLink {
    VIREL_COMPONENT("Kyt.ConnectionManager")
public:
    using DeviceState = API::DeviceState;
    using BLEConnectionStyle = API::BLEConnectionStyle;
    using TransportMode = API::KytConnectionTransportMode;
    using DevicePtr = std::shared_ptr<CrossPlatformDevice>;
    template <class... A>
    using Event = virel::engine::Event<A...>;
    template <class... A>
    using Callback = virel::engine::Callback<ConnectionManager, A...>;

    // --- Constants ---
    static constexpr int UnknownBatteryPercent = -1;
    // Used for each model that isn't recognised, and so also before the model has been read.
    static constexpr int ScentChannelCount = 16;
    static constexpr int VirelCoreScentChannelCount = 10;
    // Looked for at any position of the latest error status; finding it makes a disconnect count
    // as sleep.
    static constexpr std::uint8_t SLEEP_ERROR_CODE = 2;

    static constexpr std::string_view Qim_Primary_Service = "6e400001-b5a3-f393-e0a9-e50e24dcca9e";
    static constexpr std::string_view Qim_Sub_Characteristic = "6e400003-b5a3-f393-e0a9-e50e24dcca9e";
    static constexpr std::string_view Qim_Sub_ReadyStateCharacteristic = "6e400005-b5a3-f393-e0a9-e50e24dcca9e";
    static constexpr std::string_view Qim_Sub_ErrorCharacteristic = "6e400006-b5a3-f393-e0a9-e50e24dcca9e";
    static constexpr std::string_view Battery_Service = "0000180f-0000-1000-8000-00805f9b34fb";
    // The 16-bit form of the id above: 0000180f in the Bluetooth base UUID shortens to 180f. Both
    // spellings name the same service.
    static constexpr std::string_view Battery_Service_Short = "180f";
    static constexpr std::string_view Battery_Level_Characteristic = "00002a19-0000-1000-8000-00805f9b34fb";
    static constexpr std::string_view Battery_Level_Characteristic_Short = "2a19";

    static constexpr std::string_view AndroidBluetoothConnectPermission = "android.permission.BLUETOOTH_CONNECT";
    static constexpr std::string_view AndroidBluetoothScanPermission = "android.permission.BLUETOOTH_SCAN";
    static constexpr std::string_view AndroidCoarseLocationPermission = "android.permission.ACCESS_COARSE_LOCATION";
    static constexpr std::string_view AndroidFineLocationPermission = "android.permission.ACCESS_FINE_LOCATION";

    static constexpr double CONNECT_ATTEMPT_TIMEOUT_SECONDS = 8;
    static constexpr double SUBSCRIPTION_READY_TIMEOUT = 6;
    static constexpr int MAX_ERROR_STATUS_SUBSCRIPTION_ATTEMPTS = 2;
    static constexpr double ERROR_STATUS_SUBSCRIPTION_RETRY_INTERVAL_SECONDS = 0.75;
    static constexpr double BleAutoConnectNameFallbackDelaySeconds = 1.5;
    static constexpr double BleAutoConnectDiscoveryTimeoutSeconds = 12;
    // During this wait a new attempt or link cancels the owed notice, so listeners don't hear of a
    // drop that is already being repaired.
    static constexpr double DeferredDisconnectInitialDelaySeconds = 0.2;

    static constexpr std::string_view SerialFailureAutoConnectFailed = "SerialAutoConnectFailed";
    static constexpr std::string_view SerialFailureAlreadyRunning = "SerialAutoConnectAlreadyRunning";
    static constexpr std::string_view SerialFailureEnumerationFailed = "SerialEnumerationFailed";
    static constexpr std::string_view SerialFailureException = "SerialAutoConnectException";
    static constexpr std::string_view SerialFailureHandshakeFailed = "SerialHandshakeFailed";
    static constexpr std::string_view SerialFailureInvalidPort = "InvalidSerialPort";
    static constexpr std::string_view SerialFailureNativeUnavailable = "NativeSerialUnavailable";
    static constexpr std::string_view SerialFailureNoPortsFound = "NoSerialPortsFound";
    static constexpr std::string_view SerialFailureNoSupportedAdapter = "NoSupportedSerialAdapterFound";
    static constexpr std::string_view SerialFailurePortOpenFailed = "SerialPortOpenFailed";

    // A function rather than a constexpr member because a vector needs run-time storage; the list
    // is built once and shared by reference.
    static const std::vector<std::string>& SupportedBleNameTokens();

    // --- The live link ---
    static ConnectionManager* instance();
    // Raised when the live link appears, is replaced or goes (with nullptr), so holders of its
    // events re-subscribe then rather than polling instance() every frame.
    static inline virel::engine::Callback<ConnectionManager, ConnectionManager*> InstanceChanged;

    // --- Settings (set by the scene) ---
    bool KeepAcrossScenes = true;
    // Update() compares both log settings with the values last applied, so a change made while
    // running takes effect at its next call.
    API::KytLogLevel PluginLogLevel = API::KytLogLevel::Warning;
    API::KytLogCategory PluginLogCategories = API::KytLogCategory::All;
    virel::engine::Ref<virel::engine::GameObject> connectedScreen;
    virel::engine::Ref<ConnectionUI> connectionUI;
    virel::engine::Ref<virel::engine::GameObject> deviceHolder;
    std::vector<std::shared_ptr<const OdorAsset>> OdorAssetsToUpload;
    // Read by the desktop companion client only.
    bool AutoPreferCompanionBridge = true;
    bool EnableCompanionBridgeReconnect = true;
    std::string CompanionBridgeUrl = "ws://127.0.0.1:8080";
    std::string CompanionBridgePairingToken;
    float CompanionBridgeConnectTimeoutSeconds = 1.5f;
    float CompanionBridgeReconnectInitialDelaySeconds = 0.5f;
    float CompanionBridgeReconnectMaxDelaySeconds = 8;
    int CompanionBridgeMaxReconnectAttempts = 3;

    // --- Link state ---
    bool isConnected = false;
    // The chosen transport, not proof of a link: Awake() sets BLE_STATE even with no device. Test
    // isConnected as well, as IsBleConnected() does.
    DeviceState deviceState = DeviceState::NO_STATE;
    BLEConnectionStyle bleStyle = BLEConnectionStyle::SCAN;
    // A non-empty text counts as a sign of a link, so Disconnected() then notifies even if
    // isConnected is already false.
    std::string connectionType;
    std::string activeDeviceName;
    // Reset by Disconnected(), so set it after the old link is cleaned up, or the request is lost.
    bool expectDeviceModelReadOnNextConnection = false;

    // This flag, the local one below and isConnected must all be true before
    // CanAcceptNextOdorCommand() allows a command. Both flags start true, so neither blocks until
    // something lowers it.
    bool bIsDeviceReady = true;
    bool bIsDeviceReadyLocal = true;
    bool bIsSubbedToReadyState = false;

    // --- Android connection state ---
    std::shared_ptr<BleScanner> kytBLEManager;
    // Null without a device. Disconnected() releases it after unbinding its callbacks;
    // Disconnect() tells the device to drop the link only while this is set.
    std::shared_ptr<BleDevice> kytBLEDevice;
    std::vector<DevicePtr> discoveredDevices;
    // Raise this to have the next Update() run InitConnected(), which moves the work into the
    // frame loop.
    bool ReadyToInitConnect = false;

    // --- Events, in declaration order ---
    Event<> OnBLEConnected;
    // Raised once the link fields are reset, so a listener sees isConnected as false. With no
    // link, attempt or set-up under way nothing is raised; during a shutdown the notice is kept
    // for later.
    Event<> OnBLEDisconnected;
    Event<const std::string&> OnBLEInitError;
    Event<const std::string&> OnBLECompanionPairingFailed;
    Event<const std::string&> OnBLEConnectionAttemptFailed;
    Event<const std::string&> OnBLEAvailabilityUnavailable;
    Event<const std::string&> OnSerialAutoConnectFailed;
    Event<> OnBLEInit;
    Event<> ONBLEStartScan;
    Event<const DevicePtr&> OnNewDeviceFound;
    Event<> HandleBLEOnGlobalConnect;
    Callback<DeviceState, BLEConnectionStyle, const std::string&> OnConnectionAttemptStarted;
    Event<bool> OnDeviceReadyStateChanged;
    Event<int> OnBatteryPercentChanged;
    Callback<int> BatteryPercentChanged;
    Callback<const std::string&, const Bytes&> RawCharacteristicNotificationReceived;
    // The plug-in's answer to a pending subscription: its key (service|characteristic) and the
    // error, empty when confirmed.
    Callback<const std::string&, const std::string&> NotificationSubscriptionAnswered;
    Event<> OnCompanionBridgeConnected;
    Event<> OnCompanionBridgeDisconnected;
    Event<const std::string&> OnCompanionBridgeUnavailable;
    Event<> OnCompanionBridgeFallbackToNative;
    // Not raised when the mode is set to the value it already has.
    Event<TransportMode> OnActiveTransportChanged;
    // Carries an empty string when the model is forgotten at a disconnect.
    Callback<const std::string&> ConnectedDeviceModelChanged;
    // Carries the result and the probe's trigger. A disconnect that cuts a probe short reports
    // false too.
    Callback<bool, const std::string&> ProtocolLivenessRevalidationCompleted;
    Callback<const Bytes&> OnFirmwareUpdateResponse;
    // This object listens as well: Awake() routes it to OnOwnErrorUpdate(), so raising it also
    // feeds the manager's own error handling.
    Callback<const Bytes&> OnErrorUpdateResponse;

    // --- Properties ---
    DeviceState PreferredTransport() const { return _preferredTransport; }
    TransportMode ActiveTransportMode() const { return activeTransportMode; }
    // Keep this value when starting a model read and hand it back with the result; a report from
    // an earlier session is then refused.
    std::uint32_t ConnectionSessionId() const { return connectionSessionId_; }
    const std::string& ConnectedDeviceModel() const { return connectedDeviceModel_; }
    bool IsConnectedDeviceModelReadPending() const { return isConnectedDeviceModelReadPending_; }
    OdorantManager* Odorant() const { return odorant_.Get(); }
    MessageQueueManager* MessageQueue() const { return messageQueue_.Get(); }
    bool IsDeviceSleeping() const { return bIsDeviceSleeping; }
    // A reference to the live bytes, which a disconnect empties; copy them to keep them longer.
    const Bytes& LatestErrorStatusBytes() const { return latestErrorStatusBytes_; }
    int ErrorStatusVersion() const { return errorStatusVersion_; }
    // -1 until a value is known, and again after each disconnect.
    int LastBatteryPercent() const { return lastBatteryPercent_; }
    // Written by Disconnected() from the queued reason, or "ExternalOrUnknown" when none was
    // queued.
    const std::string& LastDisconnectReason() const { return lastDisconnectReason_; }
    bool LastDisconnectSuppressesAutoReconnect() const { return lastDisconnectSuppressesAutoReconnect_; }
    // Judged from the state just before the clean-up, so the answer is still there after the
    // status bytes are gone.
    bool LastDisconnectWasDeviceSleep() const { return lastDisconnectWasDeviceSleep_; }
    const std::string& LastSerialAutoConnectFailureReason() const { return lastSerialAutoConnectFailureReason_; }
    bool IsProtocolLivenessRevalidationInProgress() const { return protocolLivenessProbeInProgress_; }

    // --- State queries ---
    bool IsBleConnected() const;
    bool IsConnectingInProgress() const;
    bool CanAcceptNextOdorCommand() const;
    bool HasBatteryPercent() const;
    // Follows the current model, so it is 16 before the model is read and again after a
    // disconnect, even for a 10-channel device. Check a channel index once the model is known.
    int ActiveScentChannelCount() const;
    static int GetScentChannelCountForModel(std::string_view model);
    std::string GetDeviceName() const;
    // Empty when there is no current device.
    std::string GetActiveDeviceId() const;
    const std::string& GetConnectingDeviceId() const { return _connectingDeviceId; }
    TransportMode GetActiveTransportMode() const { return activeTransportMode; }
    // Always false, in line with ResolvePreferredTransport(), which turns a serial request into
    // BLE.
    bool IsSerialConnected() const { return false; }
    static std::uint8_t GetDeviceSetStateValue(DeviceState state);
    // The id of the session after current: one more, with 4294967295 followed by 1, never 0.
    static std::uint32_t NextConnectionSessionId(std::uint32_t current);
    // False only with a link up on BLE_STATE; true with no link at all.
    bool ShouldUseProtocolBatteryFallback() const;

    // --- Outbound path ---
    bool CanDispatchOutboundPacket(std::string_view context) const;
    void SendData(int messageType);
    void SendData(int messageType, int tube);
    // Disconnect() passes -1 as tube and one zero byte as data. The span only views the caller's
    // bytes, so they must stay valid during the call.
    void SendData(int messageType, int tube, std::span<const std::uint8_t> data, bool isTestData = false);
    void SendData(int messageType, int tube, std::string_view str, bool isTestData = false);
    // IDeviceLink: the request queue writes each released frame through this.
    void Send(const Frame& packet) override;
    // Raw bytes to a characteristic, bypassing codec and queue.
    void Send(std::span<const std::uint8_t> packet, std::string_view serviceUuid, std::string_view characteristicUuid);
    void TryWakeIfSleeping();
    bool TryGetMaxBleWritePayloadBytes(std::string_view serviceUuid, std::string_view characteristicUuid,
                                       int& bytes) const;
    SubscriptionRequest SubscribeToCharacteristic(std::string_view service, std::string_view characteristicUuid);
    void RequestBatteryLevel();

    // --- Odor playback ---
    bool PlayOdor(const OdorAsset* odorToPlay, float intensity);
    bool PlayOdorByte(const OdorAsset* odorToPlay, std::uint8_t intensity);
    bool PlayOdorNormalized(const OdorAsset* odorToPlay, float intensity);
    void MarkOdorCommandDispatchStarted(std::string_view source);

    // --- Disconnect ---
    void QueueDisconnectReason(std::string_view reason);
    // Doesn't take the reason, so Disconnected() still finds it. The fallback is returned only
    // when nothing is queued.
    std::string PeekDisconnectReason(std::string_view fallback) const;
    // Queue a reason first if auto-reconnect should stay possible: without one this records
    // "ManualDisconnect", which suppresses it. The link fields are already reset when this
    // returns, though a Windows link may still be closing.
    void Disconnect();
    // The clean-up after any disconnect; transports call it when their link dropped.
    void Disconnected();
    // A blank reason suppresses nothing. Prefixes decide, so a new reason that begins with
    // "Manual" or "Lifecycle" also blocks auto-reconnect.
    static bool ShouldSuppressAutoReconnectForDisconnectReason(std::string_view reason);

    // --- Transport selection ---
    void SetPreferredTransport(DeviceState preferred, bool autoConnectSerial = false);
    // Only the requested state is used; the context and the auto-connect flag have no effect.
    void ApplyPreferredTransport(DeviceState requested, std::string_view context = {}, bool allowAutoConnect = false);
    static DeviceState ResolvePreferredTransport(DeviceState requested);
    void SetActiveTransportMode(TransportMode nextMode);

    // --- Transport entry points ---
    void RaiseRawCharacteristicNotification(std::string_view characteristicUuid, std::span<const std::uint8_t> data);
    void OnDeviceReadyStateNotify(std::span<const std::uint8_t> data);
    void OnBatteryLevelNotify(std::span<const std::uint8_t> data);
    void RaiseErrorUpdateResponse(std::span<const std::uint8_t> data);
    void RaiseFirmwareUpdateResponse(std::span<const std::uint8_t> data);
    // Refused, with the mark unchanged, unless the session and device id are those of the current
    // native BLE link.
    bool TrySetConnectedDeviceModelReadPending(bool pending, std::uint32_t sessionId, std::string_view deviceId);
    // An accepted model also ends the pending mark. False means a stale report or a name that is
    // empty once trimmed; the stored model then stays.
    bool TrySetConnectedDeviceModel(std::string_view model, std::uint32_t sessionId, std::string_view deviceId);
    void ExpectDeviceModelReadOnNextConnection();

    // --- Other operations ---
    void ClearBatteryPercentCache();
    void SetBatteryPercent(int percent, std::string_view source);
    void ApplyPluginLoggingSettings(bool initializing);
    // The spelling belongs to IDeviceLink: with override, a rename in one place alone no longer
    // compiles.
    void DeivceManagedMultiUploadCsv() override;
    void CSVMultiUploadStart(std::vector<std::shared_ptr<const OdorAsset>> assets);
    static std::string GetFormulaDataAsCSVFromOdorAsset(const OdorAsset& asset);
    void HandleConnected();
    virel::engine::Routine AppleMultiCSVUploadSolution();
    // No data gives "(empty)"; bytes 1 and 171 give "01-AB".
    static std::string FormatBytesHex(std::span<const std::uint8_t> data);
    // The result never exceeds maxLength. With 2, "abcd" becomes "ab", because the three dots
    // would not fit.
    static std::string TruncateForLog(std::string_view value, int maxLength);

    // IDeviceLink.
    bool IsConnected() const override { return isConnected; }
    int GetMaxWritePayloadBytes() const override;

    // --- BLE on Android ---
    void Init(DeviceState ds, BLEConnectionStyle bs);
    void ConnectToDevice(const std::any& deviceRef);
    void StopScan();
    bool RequiresAndroidLocationPermissionForBle();
    bool IsBLESupported() const;
    bool IsBLEEnabled() const;
    bool IsAndroidLocationServicesEnabled() const;
    bool CheckForBle() const;
    API::KytBleAvailabilityState GetBleAvailabilityState();
    // Does nothing, and IsBleAvailabilityPending() is always false, so waiting on it ends at once.
    void EnsureBleAvailabilityProbeStarted() {}
    bool IsBleAvailabilityPending() const { return false; }
    void CancelPendingAndroidBlePermissionAction();
    // Hands out the list itself, not a copy: it changes under the holder when devices are added or
    // cleared.
    std::vector<DevicePtr>& GetDiscoveredDevices() { return discoveredDevices; }
    bool IsDeviceAlreadyDiscovered(const CrossPlatformDevice& cpDev) const;
    void ClearDiscoveredDevices() { discoveredDevices.clear(); }
    static bool IsSupportedBleDeviceName(std::string_view deviceName);

    // Scanner handlers (the advertisement one may run on the plug-in's thread).
    void OnAdvertisementRecieved(const std::shared_ptr<BleDevice>& device);
    void OnAndroidBleDeviceFoundAndConnect(const std::shared_ptr<BleDevice>& bleDevice);
    void OnAndroidBleScanFailed(const std::string& reason);
    void OnCompanionPairingFailed(const std::string& reason);
    // Any thread: only queues the device for the next frame.
    void OnAdvertisementReceived(std::string deviceName, std::string deviceId, std::any nativeRef,
                                 std::optional<int> signalStrength);
    void BindAndroidBleDeviceCallbacks(const std::shared_ptr<BleDevice>& device);
    // Has to run before kytBLEDevice is released; Disconnected() keeps that order, and OnDestroy()
    // calls it as well.
    void UnbindAndroidBleDeviceCallbacks();
    void InitConnected();
    // Bytes arrive signed here, unlike the unsigned spans elsewhere: 200 shows up as -56, so
    // convert before comparing values.
    void OnDataReceived(const std::string& CharacteristicUUID, std::span<const std::int8_t> DataRecieved);

    // Identifier helpers.
    static std::string NormalizeSubscriptionUuid(std::string_view uuid);
    static std::string BuildSubscriptionKey(std::string_view service, std::string_view characteristic);
    static bool IsUuidMatch(std::string_view uuid, std::string_view fullUuid, std::string_view shortUuid);
    static bool IsBatteryLevelCharacteristicUuid(std::string_view uuid);
    static bool IsBatteryServiceUuid(std::string_view uuid);
    static bool IsQimPrimaryServiceUuid(std::string_view uuid);
    static bool AreEquivalentBluetoothUuid(std::string_view left, std::string_view right);
    static std::string ExtractBluetoothShortUuid(std::string_view uuid);
    static bool IsRequiredAndroidNotificationUuid(std::string_view uuid);
    // The data or ready characteristic of the primary service: the subscriptions the set-up needs.
    static bool IsRequiredSetupSubscriptionKey(std::string_view key);
    static std::string InsertDashesIntoUuid(std::string_view text);

    // --- BLE on Windows (ConnectionWindows.cpp) ---
    // The Windows transport on this object; present only on a Windows platform.
    WinBLEManager* WindowsTransport() const;
    // A disconnect this link asked the Windows transport for has not been confirmed yet.
    bool IsWindowsDisconnectPending() const { return windowsDisconnectPending_; }

    // --- Auto-connect, liveness, deferred notice ---
    bool BeginBleAutoConnectToDevice(std::string_view targetDeviceId, std::string_view targetDeviceName,
                                     BLEConnectionStyle connectionStyle);
    void ClearBleAutoConnectTarget();
    void GlobalAutoConnect(bool allowBleFallback = true);
    void CancelGlobalAutoConnect();
    void CancelPendingBleConnectionAttempt();
    void PrepareForSerialAutoConnect();
    // True means a probe was started or was already running; false means there is no native BLE
    // link or the request could not be built. The outcome comes through
    // ProtocolLivenessRevalidationCompleted.
    bool TryBeginProtocolLivenessRevalidation(std::string_view trigger);
    void RevalidateConnectionAfterForeground(std::string_view trigger);
    bool ReconcileNativeBleConnectionAfterForeground(std::string_view) { return false; }
    static bool ShouldBeginProtocolLivenessRevalidation(bool managedConnected, TransportMode transportMode,
                                                        bool revalidationAlreadyInProgress);
    static bool ShouldDisconnectStaleAppleBleSession(bool managedConnected, TransportMode transportMode,
                                                     bool hasPeripheral, bool nativePeripheralConnected);
    bool TryResetIdleAppleBleTransportForRecovery() { return false; }
    // With false, an owed notice keeps its first start time: queued at 5.0 s and again at 5.1, it
    // is due at 5.2. With true it is due at 5.3.
    void QueueDeferredDisconnectNotification(bool resetDispatchWindow);
    void ClearDeferredDisconnectNotification();
    void PrepareForExpectedFirmwareRestart();
    void DisconnectBLEFirmwareUpdate() {}
    void SetIsDoingOTA(bool bIsDoingOTA);
    void CancelFirmwareErrorTimeout();
    void Connect(std::string_view str);
    void CleanQimButtons();

    // --- Stubs of this build ---
    std::vector<std::string> GetAvailableSerialPorts() const { return {}; }
    std::vector<std::string> GetAvailableSupportedSerialPorts() const { return {}; }
    bool AutoConnectSerialBlocking(int baudRate, bool logDetails, bool probeAllPorts);
    bool AutoConnectSerial(int baudRate, bool logDetails);
    virel::engine::Task<bool> AutoConnectSerialAsync(int baudRate, bool logDetails);
    virel::engine::Task<bool> AutoConnectSerialAsync(int baudRate, bool logDetails, bool probeAllPorts);
    // Where a serial transport reports a failed auto-connect: the reason is remembered, then
    // OnSerialAutoConnectFailed is raised.
    void ReportSerialAutoConnectFailed(std::string_view reason);
    // Tests only: stands in for the serial transport this build lacks. While set, AutoConnectSerialAsync
    // returns the script's attempt instead of reporting NativeSerialUnavailable; an empty script
    // restores that report.
    using SerialAutoConnectScript = std::function<virel::engine::Task<bool>(ConnectionManager&, int baudRate)>;
    static void SetSerialAutoConnectScript(SerialAutoConnectScript script);
    void StartSerialAutoConnect();
    // Like the other empty bodies around it, this changes no state and writes no log.
    void MaybeAutoConnectSerial(std::string_view) {}
    void LogSerialDebug(std::string_view, bool) {}
    void MaybeLogSerialEnqueue(const Frame&) {}
    void ApplySerialDebugLoggingFlag() {}
    void ApplySerialRawBufferLoggingFlag() {}
    void ApplySerialRawFileLoggingFlag() {}
    void ApplySerialLivenessSettingsFlag() {}
    void ApplySerialInspectorToggles(bool initializing);
    void ConnectCompanionBridge();
    void DisconnectCompanionBridge();
    void RetryCompanionBridge();
    bool IsCompanionBridgeConnected() const { return false; }
    bool IsCompanionBridgeConnecting() const { return false; }
    bool ReadCompanionGattCharacteristic(std::string_view characteristicUuid);
    static bool ShouldInjectWakeStatePacket(DeviceState) { return false; }
    void OnMessageReceived() {}

    // Forgets the live link (the reset before a run).
    static void ResetRuntimeState();

protected:
    // The engine calls these. On a duplicate, Update(), OnDisable(), OnDestroy() and
    // OnApplicationQuit() return at once, so new work in them belongs after that check.
    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;
    void OnApplicationFocus(bool focused) override;
    void OnApplicationPause(bool paused) override;

private:
    // The one place that changes the live instance, which keeps InstanceChanged and instance() in
    // step.
    static void SetLiveInstance(ConnectionManager* live);
    // Outbound.
    bool PlayOdorByteInternal(const OdorAsset* odorToPlay, std::uint8_t intensity, std::string_view source);
    void Enqueue(const Frame& frame, std::string_view context);
    virel::engine::Routine CsvUploadRoutine(std::vector<std::shared_ptr<const OdorAsset>> assets);
    // Disconnected() calls this before it sets bcanUploadCSV, so the next link starts with no
    // upload running.
    void StopCsvUpload();
    // False during shutdown, while the engine isn't running and while the component is disabled.
    bool IsLinkActive() const;
    bool IsDuplicate() const { return isDuplicate_; }

    // Device model.
    bool AcceptsModelReport(std::uint32_t sessionId, std::string_view deviceId) const;
    void ClearConnectedDeviceModel();

    // Error status.
    void OnOwnErrorUpdate(const Bytes& data);
    void OnQueueResponse(const Frame& reply);

    // Android.
    void RunAndroidBleActionAfterPermissions(std::function<void()> action, std::string_view operationName);
    void RequestNextAndroidBlePermission();
    std::string FindMissingAndroidBlePermission();
    void OnAndroidBlePermissionGranted(const std::string& permission);
    void OnAndroidBlePermissionDenied(const std::string& permission);
    bool ShouldShowAndroidPermissionRationale(std::string_view permission);
    int AndroidSdkInt();
    bool EnsureScanner();
    void StartAndroidBleScan();
    void FindAndroidBleDeviceConnectedViaOs();
    void StartAndroidBleCompanionPairing();
    void BindScannerHandlers(bool plainAdvertisement, bool scanFailure, bool pairingFailure);
    // Called by each Update() to take in devices queued by OnAdvertisementReceived(), because that
    // callback may be on another thread while the device lists belong to the main one.
    void DrainPendingDevices();
    void AddDiscoveredDevice(const DevicePtr& device);
    void StartConnectTimeout(std::string deviceId);
    void StopConnectTimeout();
    virel::engine::Routine ConnectTimeoutRoutine(std::string deviceId);
    void ClearAttemptState();
    bool IsCurrentAndroidCallbackDevice(const BleDevice* device) const;
    void BeginSubscriptionHold();
    void StopSubscriptionGuard();
    virel::engine::Routine SubscriptionGuardRoutine();
    void SubEssentialNotifications();
    virel::engine::Routine ResubscribeRetryRoutine();
    SubscriptionRequest SubscribeToCharacteristic(std::string_view service, std::string_view characteristicUuid,
                                                  bool forceResubscribe);
    bool TrySubscribeToBatteryLevelCharacteristic(bool forceResubscribe, std::string_view source);
    bool TrySubscribeToErrorStatusCharacteristic(bool forceResubscribe, std::string_view source);
    void TryCompleteAndroidNotificationSetup();
    void ResumeQueueFromSubscription(std::string_view source, bool ensureReady,
                                     bool allowUnconfirmedAppleNotifications = false);
    void FailAndroidConnectionSetup(std::string reason);
    void ResetSubscriptionBookkeeping();
    bool IsSubscriptionConfirmed(std::string_view service, std::string_view characteristic) const;
    void OnSubscribed(const std::string& characteristic);
    void OnSubscriptionFailed(const std::string& characteristic, const std::string& error);

    // Auto-connect.
    void TryAutoConnectDiscoveredDevice(const DevicePtr& device);
    // Called in each frame, like the discovery time-out check, so it must return quickly when no
    // target is waiting.
    void TryCompleteBleAutoConnectNameFallback();
    void ConnectToBleAutoConnectTarget(const DevicePtr& cpDevice, std::string_view matchReason);
    void CheckBleAutoConnectDiscoveryTimeout();

    // Liveness.
    void CompleteProtocolLivenessRevalidation(bool success, bool disconnectOnFailure);
    bool IsTrackedProtocolLivenessProbe(const Frame& request) const;
    // Raises nothing. A caller that must report the result copies the trigger and session first.
    void ClearProtocolLivenessProbe();

    // Deferred notice.
    void FlushDeferredDisconnectNotification();

    void AddAndroidAdapterComponent();

    // Windows.
    void AddWindowsTransportComponent();
    void StartWindowsBleScan(WinBLEManager& transport, bool paired);
    void ConnectToWindowsBleDevice(WinBLEManager& transport, const WindowsBleDevice& device);
    SubscriptionRequest SubscribeOverWindows(WinBLEManager& transport, const std::string& service,
                                             const std::string& characteristic, const std::string& key);
    void CompleteWindowsNotificationSetup();
    // Asks the transport to drop the link; the confirmation (or its time-out) ends the pending state.
    void BeginWindowsDisconnect(WinBLEManager& transport);
    // The clean-up in Disconnected() leaves the pending state alone, since Disconnect() runs it
    // right after the request, when a confirmation may still be due.
    void EndWindowsDisconnect(std::string_view how);
    virel::engine::Routine WindowsDisconnectTimeoutRoutine();
    void WriteToDevice(std::span<const std::uint8_t> packet);
    void WriteToDeviceCharacteristic(std::span<const std::uint8_t> packet, std::string_view serviceUuid,
                                     std::string_view characteristicUuid);
    void DisconnectDevice(const std::shared_ptr<BleDevice>& device);
    void ReportSerialUnavailable();
    void LogLifecycleShutdownSkip(std::string_view context) const;

    // --- Internal state ---
    bool isDuplicate_ = false;
    // While true, IsConnectingInProgress() reports busy and an owed disconnect notice is dropped
    // instead of sent.
    bool _isConnecting = false;
    std::string _connectingDeviceId;
    DeviceState _preferredTransport = DeviceState::BLE_STATE;
    TransportMode activeTransportMode = TransportMode::None;
    // 0 until a session is numbered; NextConnectionSessionId() keeps later ids away from 0.
    std::uint32_t connectionSessionId_ = 0;
    // Stored without outer spaces or trailing NULs; empty means not known.
    std::string connectedDeviceModel_;
    bool isConnectedDeviceModelReadPending_ = false;
    virel::engine::Ref<OdorantManager> odorant_;
    virel::engine::Ref<MessageQueueManager> messageQueue_;
    // The log settings last handed to KytLog, kept apart from the public fields so that Update()
    // can spot a change.
    API::KytLogLevel appliedLogLevel_ = API::KytLogLevel::Warning;
    API::KytLogCategory appliedLogCategories_ = API::KytLogCategory::All;
    std::vector<virel::engine::ListenerId> listeners_;  // added on wake, removed on destroy
    virel::engine::ListenerId csvListener_ = 0;

    bool bIsDeviceSleeping = false;
    Bytes latestErrorStatusBytes_;
    int errorStatusVersion_ = 0;
    bool bHasReceivedErrorStatusNotification = false;
    int lastBatteryPercent_ = UnknownBatteryPercent;

    std::string _pendingDisconnectReason;
    // True exactly while a reason is pending; QueueDisconnectReason() and Disconnected() change it
    // together with the text.
    bool hasPendingDisconnectReason_ = false;
    std::string lastDisconnectReason_;
    bool lastDisconnectSuppressesAutoReconnect_ = false;
    bool lastDisconnectWasDeviceSleep_ = false;
    // Up from OnDisable() or OnApplicationQuit() until OnEnable(). It must be raised before
    // Disconnect(), which otherwise calls listeners during shutdown.
    bool _isLifecycleShuttingDown = false;
    // Raised by the KytMessage signal added in Awake() and again by each disconnect, so an upload
    // cut short can't block the next one.
    bool bcanUploadCSV = true;
    virel::engine::Coroutine csvUploadRoutine_;

    // Android.
    std::shared_ptr<BleDevice> _androidCallbackDevice;
    std::vector<virel::engine::ListenerId> androidCallbackHandlers_;
    virel::engine::ListenerId scannerAdvertisementHandler_ = 0;
    bool scannerAdvertisementConnects_ = false;
    virel::engine::ListenerId scannerScanFailedHandler_ = 0;
    virel::engine::ListenerId scannerPairingFailedHandler_ = 0;
    // Guards the list below, which the plug-in's thread may fill while the main thread drains it.
    std::mutex pendingDevicesLock_;
    std::vector<DevicePtr> _pendingDevices;
    virel::engine::Coroutine connectTimeoutRoutine_;
    // Counts as an attempt under way: a drop during this wait still notifies listeners.
    bool _waitingForNotificationReady = false;
    virel::engine::Coroutine subscriptionGuardRoutine_;
    bool _androidNotificationSetupComplete = false;
    // Keys ignore case, so a UUID reported in capitals finds the entry made in small letters.
    std::map<std::string, std::string, IgnoreCaseLess> _androidPendingNotificationSubscriptions;
    std::set<std::string, IgnoreCaseLess> _activeNotificationSubscriptions;
    int _errorStatusSubscriptionAttempts = 0;
    // Far in the past: at time 0 the gap is already 999 s, well over the 0.75 s retry interval.
    double _lastErrorStatusSubscriptionAttemptRealtime = -999;
    std::function<void()> _pendingAndroidBlePermissionAction;
    std::string _pendingAndroidBlePermissionOperation;
    std::shared_ptr<virel::android::PermissionCallbacks> _androidBlePermissionCallbacks;
    bool _androidBlePermissionRequestInFlight = false;
    int _androidSdkInt = -1;

    // Windows.
    bool windowsDisconnectPending_ = false;
    std::string windowsDisconnectDeviceId_;
    virel::engine::Coroutine windowsDisconnectRoutine_;
    virel::engine::ListenerId windowsDisconnectListener_ = 0;

    // Saved-device auto-connect.
    bool _bleAutoConnectTargetActive = false;
    bool _preserveBleAutoConnectTargetForNextInit = false;
    std::string _bleAutoConnectTargetDeviceId;
    std::string _bleAutoConnectTargetDeviceName;
    std::map<std::string, DevicePtr, IgnoreCaseLess> _bleAutoConnectNameFallbackCandidates;
    double _bleAutoConnectNameFallbackReadyAt = -1;
    double _bleAutoConnectDiscoveryDeadline = -1;
    std::uint64_t serialAttemptCounter_ = 0;

    // Liveness probe.
    bool protocolLivenessProbeInProgress_ = false;
    // Kept to recognise the probe's own completion or time-out; while it is empty, no request
    // matches.
    Frame _protocolLivenessProbeRequest;
    // The session in which the probe began. If it differs from the current one at the end, the
    // result counts as failed and the newer link is left up.
    std::uint32_t _protocolLivenessProbeSessionId = 0;
    std::string _protocolLivenessProbeTrigger;

    // Deferred notice.
    bool _pendingDeferredDisconnectNotification = false;
    // Realtime at which the delay started; -1 means not running. If a notice is owed with no start
    // time, the flush starts the delay then.
    double _deferredDisconnectQueuedRealtime = -1;

    std::string lastSerialAutoConnectFailureReason_;
};

}  // namespace Kyt
