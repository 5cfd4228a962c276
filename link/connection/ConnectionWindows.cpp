// The link's driver of the Windows BLE transport (WinBLEManager): scans, the connect attempt (a
// service scan of the picked device, which the transport completes with InitConnected), the
// subscriptions, writes and the disconnect, which the link keeps pending until the native side
// confirms it.
#include "link/connection/ConnectionInternal.h"
#include "link/connection/ConnectionManager.h"
#include "link/windows/ConnectionManagerWinBleLink.h"
#include "link/windows/WinBLEManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Kyt {
namespace {
using Category = API::KytLogCategory;
namespace text = virel::engine::text;

bool IsWindowsPlatform() {
    const auto platform = virel::engine::Application::Platform();
    return platform == virel::engine::RuntimePlatform::WindowsPlayer ||
           platform == virel::engine::RuntimePlatform::WindowsEditor;
}

// The native library names services and characteristics in lower case inside braces.
std::string Braced(std::string_view uuid) {
    std::string lower = text::ToLowerInvariant(text::Trim(uuid));
    if (!lower.empty() && lower.front() == '{') return lower;
    return "{" + lower + "}";
}

}  // namespace

WinBLEManager* ConnectionManager::WindowsTransport() const {
    if (!IsWindowsPlatform()) return nullptr;
    return gameObject().GetComponent<WinBLEManager>();
}

void ConnectionManager::AddWindowsTransportComponent() {
    if (!IsWindowsPlatform()) return;
    WinBLEManager* transport = gameObject().GetComponent<WinBLEManager>();
    if (!transport) transport = gameObject().AddComponent<WinBLEManager>();
    transport->ConnectionManagerRef = MakeWinBleLinkRef(*this);
    windowsDisconnectListener_ = transport->OnLocalDisconnectConfirmed.Add(*this, [this](const std::string& id) {
        if (windowsDisconnectPending_ && text::EqualsIgnoreCase(id, windowsDisconnectDeviceId_))
            EndWindowsDisconnect("confirmed");
    });
    KytLog::Info(Category::BLE, "Added WinBLEManager for the Windows platform.", this);
}

void ConnectionManager::StartWindowsBleScan(WinBLEManager& transport, bool paired) {
    std::string error;
    if (transport.isScanningDevices) transport.StopDeviceScan();
    const bool started = paired ? transport.StartPairedDeviceScan(&error) : transport.StartDeviceScan(&error);
    if (!started) OnBLEInitError.Raise(detail::IsBlank(error) ? std::string("WindowsBleScanFailed") : error);
}

void ConnectionManager::ConnectToWindowsBleDevice(WinBLEManager& transport, const WindowsBleDevice& device) {
    const std::string& id = device.deviceId;
    if (detail::IsBlank(id)) {
        KytLog::Error(Category::Connection, "ConnectToDevice deviceRef has no Windows device id.", this);
        OnBLEConnectionAttemptFailed.Raise("InvalidWindowsDeviceReference");
        return;
    }
    if (isConnected || _isConnecting || windowsDisconnectPending_) {
        if (id == _connectingDeviceId) return;
        KytLog::Warning(Category::Connection,
                        "Ignoring connect attempt (single-device mode). isConnected=" + detail::Bool(isConnected) +
                            ", isConnecting=" + detail::Bool(_isConnecting) +
                            ", disconnectPending=" + detail::Bool(windowsDisconnectPending_) +
                            ", currentTarget=" + virel::engine::LogSafe(_connectingDeviceId) +
                            ", incoming=" + virel::engine::LogSafe(id),
                        this);
        return;
    }
    ClearDeferredDisconnectNotification();
    _isConnecting = true;
    _connectingDeviceId = id;
    OnConnectionAttemptStarted.Raise(DeviceState::BLE_STATE, bleStyle, "manual_ble_connect");
    StopScan();
    StartConnectTimeout(id);
    transport.selectedDeviceId = id;
    transport.ConnectedDevicesName = device.deviceName;
    activeDeviceName = device.deviceName;
    transport.StartServiceScan();
    if (!transport.isScanningServices) {
        ClearAttemptState();
        transport.CancelPendingOperations(false);
        OnBLEConnectionAttemptFailed.Raise("WindowsServiceScanFailed");
        return;
    }
    KytLog::Info(Category::Connection, "Initiated BLE connect on Windows. deviceId='" + virel::engine::LogSafe(id) + "'",
                 this);
}

SubscriptionRequest ConnectionManager::SubscribeOverWindows(WinBLEManager& transport, const std::string& service,
                                                            const std::string& characteristic,
                                                            const std::string& key) {
    if (transport.Subscribe(Braced(service), Braced(characteristic))) {
        _activeNotificationSubscriptions.insert(key);
        NotificationSubscriptionAnswered.Raise(key, {});
        return SubscriptionRequest::Sent;
    }
    const std::string error = detail::IsBlank(transport.lastError) ? std::string("WindowsSubscribeFailed")
                                                                   : transport.lastError;
    KytLog::Warning(Category::BLE,
                    "Windows BLE notification subscription failed. characteristic=" +
                        virel::engine::LogSafe(characteristic) + ", error=" + virel::engine::LogSafe(error),
                    this);
    NotificationSubscriptionAnswered.Raise(key, error);
    if (_waitingForNotificationReady && IsRequiredSetupSubscriptionKey(key))
        FailAndroidConnectionSetup("WindowsRequiredNotificationFailed:" + characteristic);
    return SubscriptionRequest::Refused;
}

// The subscribe calls answer at once, so the set-up is complete when the batch is sent.
void ConnectionManager::CompleteWindowsNotificationSetup() {
    _androidNotificationSetupComplete = true;
    TryCompleteAndroidNotificationSetup();
}

void ConnectionManager::BeginWindowsDisconnect(WinBLEManager& transport) {
    const std::string id = transport.selectedDeviceId;
    transport.Disconnect();
    if (detail::IsBlank(id) || _isLifecycleShuttingDown) return;
    windowsDisconnectPending_ = true;
    windowsDisconnectDeviceId_ = id;
    if (windowsDisconnectRoutine_) StopCoroutine(windowsDisconnectRoutine_);
    windowsDisconnectRoutine_ = StartCoroutine(WindowsDisconnectTimeoutRoutine());
}

void ConnectionManager::EndWindowsDisconnect(std::string_view how) {
    if (!windowsDisconnectPending_) return;
    KytLog::Info(Category::Connection,
                 "Windows BLE disconnect " + std::string(how) + ". deviceId='" +
                     virel::engine::LogSafe(windowsDisconnectDeviceId_) + "'",
                 this);
    windowsDisconnectPending_ = false;
    windowsDisconnectDeviceId_.clear();
    if (windowsDisconnectRoutine_) StopCoroutine(windowsDisconnectRoutine_);
    windowsDisconnectRoutine_ = {};
}

virel::engine::Routine ConnectionManager::WindowsDisconnectTimeoutRoutine() {
    co_await virel::engine::WaitForSecondsRealtime{WinBLEManager::ExpectedLocalDisconnectCallbackLifetimeSeconds};
    windowsDisconnectRoutine_ = {};
    EndWindowsDisconnect("was not confirmed in time; the link is free again");
}

void ConnectionManager::PrepareForExpectedFirmwareRestart() {
    if (WinBLEManager* transport = WindowsTransport()) transport->PrepareForExpectedFirmwareRestart();
}

}  // namespace Kyt
