#pragma once
// The device link's transport on Windows desktops: drives the native BLE library (BleApi.h) by
// polling it once per frame and by its two callbacks, and feeds the link (WinBleLink.h) through
// the entry points the Android transport uses. Nothing creates it in the Android build.
//
// Threads: the native disconnect and data callbacks copy what they carry and post it to the main
// thread; every poll and all state live on the main thread.
#include <cstdint>
#include <functional>
#include <map>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/windows/WinBleLink.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace Kyt {

class WinBLEManager : public virel::engine::Component {
    VIREL_COMPONENT("Kyt.WinBLEManager")
public:
    static constexpr int NativePayloadCapacity = 512;
    static constexpr int MaxDeviceUpdatesPerFrame = 64;
    static constexpr double ExpectedLocalDisconnectCallbackLifetimeSeconds = 10.0;
    static constexpr double ExpectedFirmwareRestartDisconnectLifetimeSeconds = 15.0;
    static constexpr double DeviceModelReadTimeoutSeconds = 5.0;
    static constexpr std::string_view DeviceInformationServiceUuid = "{0000180a-0000-1000-8000-00805f9b34fb}";
    static constexpr std::string_view ModelNumberCharacteristicUuid = "{00002a24-0000-1000-8000-00805f9b34fb}";
    static constexpr std::string_view Qim_Write_Characteristic = "{6e400002-b5a3-f393-e0a9-e50e24dcca9e}";
    static constexpr std::string_view Qim_Sub_Characteristic = "{6e400003-b5a3-f393-e0a9-e50e24dcca9e}";
    static constexpr std::string_view Qim_Sub_ReadyStateCharacteristic = "{6e400005-b5a3-f393-e0a9-e50e24dcca9e}";
    static constexpr std::string_view Qim_Sub_ErrorUpdates = "{6e400006-b5a3-f393-e0a9-e50e24dcca9e}";
    static constexpr std::string_view BatteryLevelCharacteristic = "{00002a19-0000-1000-8000-00805f9b34fb}";
    static constexpr std::string_view SMPServiceUuid = "{8d53dc1d-1db7-4cd3-868b-8a527460aa84}";
    static constexpr std::string_view SMPCharacteristicUuid = "{da2e7828-fbce-4e01-ae9e-261174997c48}";

    // The device's primary service.
    std::string Qim_Service = "{6e400001-b5a3-f393-e0a9-e50e24dcca9e}";

    // Which native scan is being polled; whether a subscribe went through.
    bool isScanningDevices = false;
    bool isScanningServices = false;
    bool isScanningCharacteristics = false;
    bool isSubscribed = false;
    // The device of the connection attempt or connection; set by the owner of the connection.
    std::string selectedDeviceId;
    std::string selectedServiceId;
    std::string selectedCharacteristicId;
    std::string ConnectedDevicesName;
    WinBleLinkRef ConnectionManagerRef;

    // The scan caches.
    std::set<std::uint64_t> deviceMacs;
    std::map<std::uint64_t, std::string> deviceName;
    std::map<std::uint64_t, bool> deviceIsConnectable;
    std::vector<std::string> servicesFound;
    std::vector<std::string> charctersticsFound;
    // User description (or UUID) to UUID.
    std::map<std::string, std::string> characteristicNames;
    std::string lastError;
    // The native side confirmed a disconnect this component asked for (the device id).
    virel::engine::Event<const std::string&> OnLocalDisconnectConfirmed;

    // The availability latch: false, with the stored reason, once the native library failed.
    bool IsRuntimeAvailable(std::string* reason = nullptr) const;

    bool StartDeviceScan(std::string* error = nullptr);
    bool StartPairedDeviceScan(std::string* error = nullptr);
    bool StopDeviceScan(std::string* error = nullptr);
    bool StopScan() { return StopDeviceScan(); }
    bool StartStopDeviceScan(std::string* error = nullptr);
    bool StartStopPairedDeviceScan(std::string* error = nullptr);
    void StartServiceScan();
    void StartCharacteristicScan();
    bool Subscribe(std::string_view characteristic);
    bool Subscribe(std::string_view service, std::string_view characteristic);
    bool SendData(std::span<const std::uint8_t> payload);
    bool SendData(std::span<const std::uint8_t> payload, std::string_view service, std::string_view characteristic);
    // A fixed 60-byte odor-command test frame.
    bool Write();
    std::int32_t GetMaxWritePayloadBytes(std::string_view service = {}, std::string_view characteristic = {});
    void Disconnect();
    void CancelPendingOperations(bool disconnectSelectedDevice);
    bool PrepareForExpectedFirmwareRestart();
    bool IsBLESupported();
    bool IsBLEEnabled();
    std::string GetDeviceName(std::string_view deviceId);
    static std::string MacToString(std::uint64_t mac);

    // Unregisters the callbacks and forgets the registered instance.
    static void ResetRuntimeState();

protected:
    void Awake() override;
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnApplicationQuit() override;

private:
    struct Expectation {
        std::string deviceId;
        double until = -1;
    };

    // The wrapper of every call that starts native work (see the .cpp).
    bool RunNative(std::string_view operation, bool statusCheck, const std::function<void()>& call,
                   std::string* error = nullptr);
    void DisableNativeApi(std::string reason);
    void LatchFailure(std::string_view operation, std::string_view message);
    bool StartScan(std::string_view operation, bool paired, std::string* error);
    bool SendPayload(std::span<const std::uint8_t> payload, std::string_view service, std::string_view characteristic,
                     std::string_view operation);
    void ClearScanCaches();
    void ClearPendingWork(bool includeDevice);
    void UnsubscribeAll();
    void StopNativeScanFor(std::string_view reason);
    void Shutdown();
    void RegisterCallbacks();
    void UnregisterCallbacks();
    bool Consume(Expectation& expectation, std::string_view callbackDeviceId) const;

    // Per frame (WinBLEManagerPoll.cpp).
    void PollDevices();
    void PollServices();
    void PollCharacteristics();
    void ReportFailedScan();
    void StartModelRead();
    void PollModelRead();
    void CancelModelRead();
    void EndModelRead();
    void ReadNativeErrorText();

    // Callbacks, on the main thread (WinBLEManagerCallbacks.cpp).
    void HandleNativeDisconnect(const std::string& deviceId);
    void DispatchNotification(const std::string& deviceId, const std::string& characteristicUuid,
                              const std::vector<std::uint8_t>& bytes);

    friend struct WinBleCallbacks;

    // The instance the native callbacks reach; set at start, cleared at shutdown.
    static virel::engine::Ref<WinBLEManager> instance_;
    static bool callbacksRegistered_;

    bool nativeApiAvailable_ = true;
    std::string nativeApiUnavailableReason_;
    bool nativeApiTouched_ = false;
    bool nativeShutdown_ = false;
    std::string activeScanOperation_;
    Expectation expectedLocalDisconnect_;
    Expectation expectedFirmwareRestart_;
    bool modelReadActive_ = false;
    bool modelReadApiAvailable_ = true;
    std::uint32_t modelReadSessionId_ = 0;
    std::string modelReadDeviceId_;
    double modelReadStartedAt_ = 0;
};

}  // namespace Kyt
