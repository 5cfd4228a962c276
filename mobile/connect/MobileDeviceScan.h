#pragma once
// The phone's scan and connection: the Scanning page's scan with its results and Back target, the
// scan restart after a disconnect, connecting a picked device (dropping a connected one first), the
// readiness gate that holds DeviceSelect until the device's session has loaded, the link's connection
// events, and the PairingFailed page with its copy and, for a returning owner, its search for the
// saved device. It also gives Pairing Start its run-time content. The phone flow owns one; the pages
// are the flow's, the unit binds their buttons.
#include <any>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "link/connection/ConnectionManager.h"
#include "mobile/flow/MainMobilePage.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::ui {
class Button;
class RectTransform;
}  // namespace virel::ui

namespace virel::mobile {

class MainMobileFlowController;

class MobileDeviceScan {
public:
    using DevicePtr = Kyt::ConnectionManager::DevicePtr;

    // The failure page's copy: the one failure, a returning owner's search, and Bluetooth off (which
    // the built BluetoothOff page says too).
    static constexpr std::string_view PairingFailedTitle = "We couldn't connect to your Virel";
    static constexpr std::string_view PairingFailedBody =
        "Make sure your Virel is turned on and nearby, and that Bluetooth is working. Then try again.";
    static constexpr std::string_view SavedDeviceSearchBody =
        "Make sure your Virel is turned on and nearby. We keep looking and connect as soon as it is in range.";
    static constexpr std::string_view BluetoothOffMessage =
        "We cannot connect to your Virel because your Bluetooth is off. Please turn it on.";

    explicit MobileDeviceScan(MainMobileFlowController& flow) : flow_(flow) {}
    MobileDeviceScan(const MobileDeviceScan&) = delete;
    MobileDeviceScan& operator=(const MobileDeviceScan&) = delete;

    // Binds the connect pages' buttons by name and gives Pairing Start its run-time content; what a
    // present page lacks is logged.
    void Bind();
    void WireButtons();
    // The controller's disable ends the success hold, the device switch and the scan restart.
    void StopRoutines();
    void StopBleConnectedSuccessRoutine();

    // ---- the scan ----
    void EnterScanningFlow(Page returnPage, bool clear, bool useSavedPreferences);
    void BeginScan(bool clear, bool useSavedPreferences);
    void StopScan();
    void LeaveScanningPage();
    void HandleNewDeviceFound(const DevicePtr& device);
    static std::string BuildDeviceKey(const Kyt::CrossPlatformDevice* device);
    static std::string BuildDeviceKey(std::string_view rawName, std::string_view deviceId, const std::any* reference);
    bool ShouldSuppressConnectedDeviceScanResult(const Kyt::CrossPlatformDevice& device, const std::string& key) const;
    void RememberConnectedDeviceForScanningFilter();
    Page ResolveValidScanningBackTarget(Page candidate) const;
    void HandleScanningBackPressed();
    void HandlePairingBackPressed();
    void QueueScanRestartAfterDisconnect();
    engine::Routine RestartScanAfterDisconnectRoutine();
    void ProcessScanningErrorStateIfNeeded();
    // The firmware flow's way back to scanning once its device is gone for good.
    void ReturnToScanAfterFirmwareUpdate(Page backTarget);

    // ---- picking and connecting a device ----
    void HandleScanningRowPressed(int index);
    void HandleSelectRowPressed(int index);
    void ConnectToSelectedScanningDevice(Kyt::ConnectionManager* link, const DevicePtr& device);
    engine::Routine DisconnectThenConnectSelectedDevice(DevicePtr device);
    void AbortSelectedDeviceConnectAttempt();
    void StopMobileDeviceSwitchRoutine();
    void ProcessConnectTimeoutIfNeeded();

    // ---- the link's events and the readiness gate ----
    void HandleBleConnected();
    void HandleBleDisconnected();
    void HandleBleConnectionAttemptFailed(const std::string& reason);
    void HandleBleInitializationError(const std::string& reason);
    void HandleBleAvailabilityUnavailable(const std::string& state);
    void HandleDeviceInitComplete(bool success);
    bool IsBleSetupFlowPage() const;
    void ResetDeviceStatusForNewBleConnection();
    void BeginConnectedDeviceReadinessGate(bool showSuccessHold);
    engine::Routine CompleteBleConnectedSuccessAfterHold();
    void RequestDeviceInit(bool showLoadingBlocker);
    void TryAdvanceAfterConnectedDeviceReady();
    void ShowPostBleConnectPage();
    // Home waits for the device: without a link the saved-device scan opens; with one DeviceSelect
    // and the gate, and Home once the session is ready.
    void HoldHomeUntilDeviceReady();
    void MarkHomeReadinessReleasedForCurrentConnection() { mobileHomeReadinessReleasedForCurrentConnection_ = true; }

    // ---- the failure page ----
    void PresentBleConnectionFailure(std::string_view reason);
    void ApplyPairingFailureCopy();
    void HandlePairingFailedRetryPressed();
    void HandlePairingFailedBackPressed();
    // A returning owner's failure page keeps searching for the saved device and connects it when
    // it appears; leaving the page ends the search.
    bool savedDeviceRescanActive() const { return savedDeviceRescan_; }
    void StopSavedDeviceRescan();

    // ---- Pairing Start ----
    ui::Button* NormalizePairingStartScreen(engine::GameObject* page, ui::Button* fallback);
    ui::RectTransform* BuildRuntimePairingStartScreen(engine::GameObject* page);

    // ---- state ----
    const std::vector<DevicePtr>& discoveredDevices() const { return discoveredDevices_; }
    int selectedDeviceIndex() const { return selectedDeviceIndex_; }
    bool scanning() const { return scanning_; }
    bool connectingSelected() const { return connectingSelected_; }
    bool switchingMobileDeviceBeforeConnect() const { return switchingMobileDeviceBeforeConnect_; }
    bool homeAddDeviceScanStartedConnected() const { return homeAddDeviceScanStartedConnected_; }
    bool reconnectScanUsesSavedPreferences() const { return reconnectScanUsesSavedPreferences_; }
    Page scanningBackTarget() const { return scanningBackTarget_; }
    bool waitingForBleDeviceReadiness() const { return waitingForBleDeviceReadiness_; }
    bool requestedInit() const { return requestedInit_; }
    bool bleConnectedSuccessHoldComplete() const { return bleConnectedSuccessHoldComplete_; }
    bool openHomeAfterBleDeviceReadiness() const { return openHomeAfterBleDeviceReadiness_; }
    bool mobileHomeReadinessReleasedForCurrentConnection() const { return mobileHomeReadinessReleasedForCurrentConnection_; }
    const std::string& bleConnectionFailureReason() const { return bleConnectionFailureReason_; }

    ui::Button* pairingStartConnectBtn() const { return scene_.pairingStartConnectBtn.Get(); }
    ui::Button* scanningBackBtn() const { return scene_.scanningBackBtn.Get(); }
    ui::Button* pairingBackBtn() const { return scene_.pairingBackBtn.Get(); }
    ui::Button* pairingFailedRetryBtn() const { return scene_.pairingFailedRetryBtn.Get(); }
    ui::Button* pairingFailedBackBtn() const { return scene_.pairingFailedBackBtn.Get(); }

private:
    // The connect pages' buttons, bound by name.
    struct Scene {
        engine::Ref<ui::Button> pairingStartConnectBtn, scanningBackBtn, pairingBackBtn, pairingFailedRetryBtn,
            pairingFailedBackBtn;
    };

    // A returning owner's failure page looks for the saved device again this long after each search.
    static constexpr float SavedDeviceRescanIntervalSeconds = 2;
    void StartSavedDeviceRescan();
    engine::Routine SavedDeviceRescanRoutine();
    // Each disconnect that navigates, or that restarts a scan opened from Home, ends the connect.
    void ClearConnectAfterDisconnect();
    void ArmDisconnectNavigationGuard();

    MainMobileFlowController& flow_;
    Scene scene_;

    // The scan and its results.
    std::vector<DevicePtr> discoveredDevices_;
    std::set<std::string, std::less<>> discoveredKeys_;
    std::string connectedDeviceScanKey_;  // the connected device, hidden from the results
    int selectedDeviceIndex_ = -1;
    bool scanning_ = false;
    bool homeAddDeviceScanStartedConnected_ = false;
    bool reconnectScanUsesSavedPreferences_ = false;
    Page scanningBackTarget_ = Page::PairingStart;
    engine::Coroutine scanRestartAfterDisconnectRoutine_;

    // The picked device's connect.
    bool connectingSelected_ = false;
    bool switchingMobileDeviceBeforeConnect_ = false;
    double connectUiTimeoutUntil_ = -1;
    double suppressDisconnectNavigationUntil_ = -1;
    engine::Coroutine mobileDeviceSwitchRoutine_;

    // The readiness gate of the connected device's session.
    bool requestedInit_ = false;
    bool waitingForBleDeviceReadiness_ = false;
    bool bleConnectedSuccessHoldComplete_ = false;
    bool openHomeAfterBleDeviceReadiness_ = false;
    bool mobileHomeReadinessReleasedForCurrentConnection_ = false;
    engine::Coroutine bleConnectedSuccessRoutine_;

    // The failure page.
    std::string bleConnectionFailureReason_;
    Page pairingFailureReturnTarget_ = Page::PairingStart;
    bool savedDeviceRescan_ = false;         // the failure page is a returning owner's and keeps searching
    bool savedDeviceRescanAttempt_ = false;  // one of its searches runs
    engine::Coroutine savedDeviceRescanRoutine_;
};

}  // namespace virel::mobile
