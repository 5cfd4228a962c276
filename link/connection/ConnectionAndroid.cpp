// Starting a BLE flow on Android: runtime permissions, the three connection styles, discovered
// devices and the single connect attempt with its time-out.
#include "link/android/BleDevice.h"
#include "link/android/BleScanner.h"
#include "link/android/KytAndroidBLE.h"
#include "link/connection/ConnectionInternal.h"
#include "link/connection/ConnectionManager.h"
#include "link/helper/MainThreadDispatcher.h"
#include "link/windows/WinBLEManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/android/JavaBridge.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "platform/engine/Time.h"

namespace Kyt {
namespace {
using Category = API::KytLogCategory;
using detail::Bool;
using virel::android::JavaClass;
using virel::android::JavaObject;
namespace text = virel::engine::text;

// The plug-in takes Java bytes: the same bit patterns, signed.
std::vector<std::int8_t> ToSigned(std::span<const std::uint8_t> bytes) {
    // The byte 0xFF arrives as -1. An empty span gives an empty vector.
    return {reinterpret_cast<const std::int8_t*>(bytes.data()), reinterpret_cast<const std::int8_t*>(bytes.data()) + bytes.size()};
}

// Reads a static String field of a Java class. The caller handles a failed lookup.
std::string JavaText(std::string_view className, std::string_view field) {
    return JavaClass(className).GetStatic<std::string>(field);
}

}  // namespace

void ConnectionManager::AddAndroidAdapterComponent() {
    // Makes repeated calls harmless: a second component is not added.
    if (gameObject().GetComponent<KytAndroidBLE>()) return;
    gameObject().AddComponent<KytAndroidBLE>();
    KytLog::Info(Category::BLE, "Auto-added KytAndroidBLE component for Android platform.", this);
}

// --- Beginning a flow ---

void ConnectionManager::Init(DeviceState ds, BLEConnectionStyle bs) {
    // The preserve flag covers a single Init. It is reset straight after the test, so the
    // following Init clears the auto-connect target again unless the flag is set anew.
    if (!_preserveBleAutoConnectTargetForNextInit) ClearBleAutoConnectTarget();
    _preserveBleAutoConnectTargetForNextInit = false;

    bleStyle = bs;
    SetPreferredTransport(ds);
    // Raised before any transport work and for non-BLE states too, so listeners hear of the
    // attempt even when this method returns early below.
    OnConnectionAttemptStarted.Raise(deviceState, bleStyle, "init");
    // A Windows transport takes over completely: no Android scanner is created and no runtime
    // permission is requested on this path.
    if (WinBLEManager* transport = WindowsTransport()) {
        if (deviceState != DeviceState::BLE_STATE) return;
        // Windows has no companion pairing: the in-app style scans like SCAN.
        if (bleStyle != BLEConnectionStyle::OS) ClearDiscoveredDevices();
        StartWindowsBleScan(*transport, bleStyle == BLEConnectionStyle::OS);
        OnBLEInit.Raise();
        return;
    }
    // Created once and reused by later calls, so handlers bound by BindScannerHandlers survive
    // from one flow to the next.
    if (!kytBLEManager) kytBLEManager = std::make_shared<BleScanner>();
    if (deviceState != DeviceState::BLE_STATE) return;

    // When the permissions are already held, the action runs inside this call, so an exception
    // from the scanner is caught here and reported as an init error.
    try {
        switch (bleStyle) {
            case BLEConnectionStyle::InApp:
                RunAndroidBleActionAfterPermissions([this] { StartAndroidBleCompanionPairing(); },
                                                    "Android companion-device pairing");
                break;
            case BLEConnectionStyle::OS:
                RunAndroidBleActionAfterPermissions([this] { FindAndroidBleDeviceConnectedViaOs(); },
                                                    "Android paired-device lookup");
                break;
            case BLEConnectionStyle::SCAN:
                // Only the SCAN style starts with an empty list here; the other two keep what was
                // found earlier.
                ClearDiscoveredDevices();
                RunAndroidBleActionAfterPermissions([this] { StartAndroidBleScan(); }, "Android BLE scan");
                break;
        }
        // Means the flow was accepted, not that a device was found: the action may still be
        // waiting for the user to answer a permission dialog.
        OnBLEInit.Raise();
    } catch (const std::exception& e) {
        KytLog::Exception(Category::BLE, e, this);
        OnBLEInitError.Raise("error:" + std::string(e.what()));
    }
    KytLog::Info(Category::BLE, "BLE Supported: " + Bool(IsBLESupported()), this);
    KytLog::Info(Category::BLE, "BLE Enabled: " + Bool(IsBLEEnabled()), this);
}

// --- Runtime permissions ---

void ConnectionManager::RunAndroidBleActionAfterPermissions(std::function<void()> action,
                                                           std::string_view operationName) {
    if (!action) return;
    // There is one slot, so a newer action replaces a waiting one. If a dialog is already open,
    // the new action simply runs, or fails, with that dialog's answer.
    _pendingAndroidBlePermissionAction = std::move(action);
    _pendingAndroidBlePermissionOperation = detail::IsBlank(operationName) ? "BLE operation" : std::string(operationName);
    RequestNextAndroidBlePermission();
}

// Asks for one permission at a time. Each grant calls this again, and once nothing is missing the
// stored action runs. With two permissions missing it is entered three times: two requests, then
// the action.
void ConnectionManager::RequestNextAndroidBlePermission() {
    if (_androidBlePermissionRequestInFlight || !_pendingAndroidBlePermissionAction) return;
    const std::string missing = FindMissingAndroidBlePermission();
    if (!missing.empty()) {
        // Set before Request, so an answer delivered during that call finds consistent state and a
        // second caller cannot open another dialog.
        _androidBlePermissionRequestInFlight = true;
        auto callbacks = std::make_shared<virel::android::PermissionCallbacks>();
        // The callbacks hold a checked reference instead of a bare this, because the user may
        // answer after the manager is gone.
        const virel::engine::Ref<ConnectionManager> self(this);
        callbacks->granted = [self](const std::string& permission) {
            if (self) self->OnAndroidBlePermissionGranted(permission);
        };
        callbacks->denied = [self](const std::string& permission) {
            if (self) self->OnAndroidBlePermissionDenied(permission);
        };
        _androidBlePermissionCallbacks = callbacks;
        KytLog::Info(Category::BLE,
                     "Requesting Android BLE permission " + missing + " for " + _pendingAndroidBlePermissionOperation +
                         ".",
                     this);
        virel::android::Permissions::Request(missing, callbacks);
        return;
    }
    // The slot is emptied before the action runs. An action that starts another permission-bound
    // operation would otherwise have its new entry wiped by the clearing below.
    auto action = std::move(_pendingAndroidBlePermissionAction);
    _pendingAndroidBlePermissionAction = nullptr;
    _pendingAndroidBlePermissionOperation.clear();
    // Time may have passed in the dialog, so an action whose link is no longer active is dropped
    // without an event.
    if (IsLinkActive()) action();
}

// Returns the first permission still missing, or an empty string when none is. On SDK 33 the order
// is connect, scan, then coarse location where the device needs it; on SDK 30 only fine location
// is checked; on SDK 22 nothing is, as runtime permissions began with 23.
std::string ConnectionManager::FindMissingAndroidBlePermission() {
    using virel::android::Permissions;
    const int sdk = AndroidSdkInt();
    if (sdk >= 31) {
        if (!Permissions::IsGranted(AndroidBluetoothConnectPermission))
            return std::string(AndroidBluetoothConnectPermission);
        if (!Permissions::IsGranted(AndroidBluetoothScanPermission)) return std::string(AndroidBluetoothScanPermission);
        if (RequiresAndroidLocationPermissionForBle() && !Permissions::IsGranted(AndroidCoarseLocationPermission))
            return std::string(AndroidCoarseLocationPermission);
        return {};
    }
    if (sdk >= 23 && !Permissions::IsGranted(AndroidFineLocationPermission))
        return std::string(AndroidFineLocationPermission);
    return {};
}

int ConnectionManager::AndroidSdkInt() {
    // A negative value means not read yet; the level cannot change while the process runs, so one
    // Java call is enough.
    if (_androidSdkInt >= 0) return _androidSdkInt;
    try {
        _androidSdkInt = JavaClass("android.os.Build$VERSION").GetStatic<std::int32_t>("SDK_INT");
    } catch (const std::exception& e) {
        KytLog::Exception(Category::BLE, e, this);
        // If the level cannot be read, the device is treated as SDK 31, so the Bluetooth connect
        // and scan permissions are checked. The guess is cached, so the read is not tried again.
        _androidSdkInt = 31;
    }
    return _androidSdkInt;
}

// Some devices need location permission for BLE even where the connect and scan permissions exist.
// Below 31 this returns false because FindMissingAndroidBlePermission asks for fine location there
// anyway.
bool ConnectionManager::RequiresAndroidLocationPermissionForBle() {
    if (AndroidSdkInt() < 31) return false;
    try {
        const std::string description = JavaText("android.os.Build", "MANUFACTURER") + " " +
                                        JavaText("android.os.Build", "BRAND") + " " +
                                        JavaText("android.os.Build", "MODEL") + " " +
                                        JavaText("android.os.Build", "PRODUCT");
        // The four build texts are joined and lower-cased, so a word is found in any of them and
        // in any letter case.
        const std::string lower = text::ToLowerInvariant(description);
        for (std::string_view word : {"oculus", "quest", "meta quest"})
            if (lower.find(word) != std::string::npos) return true;
        return false;
    } catch (const std::exception& e) {
        KytLog::Exception(Category::BLE, e, this);
        return false;
    }
}

void ConnectionManager::OnAndroidBlePermissionGranted(const std::string& permission) {
    KytLog::Info(Category::BLE, "Android BLE permission granted: " + permission + ".", this);
    // Must be cleared before the call below, which returns at once while a request is marked as in
    // flight. If the action was cancelled during the dialog, that call also stops without asking
    // further.
    _androidBlePermissionRequestInFlight = false;
    _androidBlePermissionCallbacks.reset();
    RequestNextAndroidBlePermission();
}

void ConnectionManager::OnAndroidBlePermissionDenied(const std::string& permission) {
    _androidBlePermissionCallbacks.reset();
    _androidBlePermissionRequestInFlight = false;
    // The operation was cancelled while the dialog was open, so there is nobody to tell about the
    // denial.
    if (!_pendingAndroidBlePermissionAction) return;
    std::string message = _pendingAndroidBlePermissionOperation + " cannot start because Android permission " +
                          permission + " was denied.";
    // After a denial, Android answers false here when it will not show the dialog again, so the
    // user is sent to the settings. A failed query also gives false and adds the same hint.
    if (!ShouldShowAndroidPermissionRationale(permission))
        message += " Enable it in the application permission settings before retrying.";
    // Cleared before the event, so a handler that retries at once stores its new action in an
    // empty slot and does not lose it.
    _pendingAndroidBlePermissionAction = nullptr;
    _pendingAndroidBlePermissionOperation.clear();
    KytLog::Warning(Category::BLE, message, this);
    OnBLEInitError.Raise(message);
}

bool ConnectionManager::ShouldShowAndroidPermissionRationale(std::string_view permission) {
    if (AndroidSdkInt() < 23 || detail::IsBlank(permission)) return false;
    try {
        const JavaObject activity =
            JavaClass(virel::android::kPlayerActivityClass).GetStatic<JavaObject>("currentActivity");
        if (!activity) return false;
        return activity.Call<bool>("shouldShowRequestPermissionRationale", std::string(permission));
    } catch (const std::exception& e) {
        KytLog::Exception(Category::BLE, e, this);
        return false;
    }
}

// The in-flight flag is left alone because the system dialog is still open. Its answer resets the
// flag, and an action stored in the meantime is then picked up.
void ConnectionManager::CancelPendingAndroidBlePermissionAction() {
    _pendingAndroidBlePermissionAction = nullptr;
    _pendingAndroidBlePermissionOperation.clear();
}

// --- The three styles ---

bool ConnectionManager::EnsureScanner() {
    if (kytBLEManager) return true;
    OnBLEInitError.Raise("ScannerUnavailable: Android BLE scanner is not initialized.");
    return false;
}

// Brings the scanner's handlers in line with the chosen style. Handler ids are kept in fields,
// with 0 for unbound, so repeating a style does not bind twice and deliver each event two times.
// Needs a scanner, which the callers check with EnsureScanner.
void ConnectionManager::BindScannerHandlers(bool plainAdvertisement, bool scanFailure, bool pairingFailure) {
    BleScanner& scanner = *kytBLEManager;
    // One advertisement handler at a time: the plain one or the connect-on-found one.
    if (scannerAdvertisementHandler_ && scannerAdvertisementConnects_ == plainAdvertisement) {
        scanner.OnAdvertisementRecieved.Remove(scannerAdvertisementHandler_);
        scannerAdvertisementHandler_ = 0;
    }
    if (!scannerAdvertisementHandler_) {
        scannerAdvertisementConnects_ = !plainAdvertisement;
        // May run on the plug-in's thread: the plain handler only queues the device.
        if (plainAdvertisement) {
            scannerAdvertisementHandler_ = scanner.OnAdvertisementRecieved.Add(
                *this, [this](const std::shared_ptr<BleDevice>& device) { OnAdvertisementRecieved(device); });
        } else {
            scannerAdvertisementHandler_ = scanner.OnAdvertisementRecieved.Add(
                *this, [this](const std::shared_ptr<BleDevice>& device) { OnAndroidBleDeviceFoundAndConnect(device); });
        }
    }
    // Once bound, this handler is not removed here when the style changes; OnAndroidBleScanFailed
    // ignores failures that do not belong to a scan.
    if (scanFailure && !scannerScanFailedHandler_)
        scannerScanFailedHandler_ = scanner.OnScanFailed.Add(
            *this, [this](const std::string& reason) { OnAndroidBleScanFailed(reason); });
    if (pairingFailure) {
        if (!scannerPairingFailedHandler_)
            scannerPairingFailedHandler_ = scanner.OnCompanionPairingFailed.Add(
                *this, [this](const std::string& reason) { OnCompanionPairingFailed(reason); });
    } else if (scannerPairingFailedHandler_) {
        scanner.OnCompanionPairingFailed.Remove(scannerPairingFailedHandler_);
        scannerPairingFailedHandler_ = 0;
    }
}

void ConnectionManager::StartAndroidBleScan() {
    if (!EnsureScanner()) return;
    // Plain binding: results only fill the device list, and no connection is made directly by the
    // advertisement handler.
    BindScannerHandlers(true, true, false);
    kytBLEManager->StartScan({});
}

void ConnectionManager::FindAndroidBleDeviceConnectedViaOs() {
    if (!EnsureScanner()) return;
    // Connect-on-found binding: a device the scanner reports is connected without a further choice
    // by the user.
    BindScannerHandlers(false, false, false);
    kytBLEManager->CheckForDeviceConnectedViaOS();
}

void ConnectionManager::StartAndroidBleCompanionPairing() {
    if (!EnsureScanner()) return;
    BindScannerHandlers(false, false, true);
    kytBLEManager->QimDeviceCompanionPairing();
}

void ConnectionManager::StopScan() {
    // A scan still waiting for a permission must be cancelled too, or it would start after the
    // user answers the dialog.
    CancelPendingAndroidBlePermissionAction();
    if (WinBLEManager* transport = WindowsTransport()) transport->StopDeviceScan();
    if (kytBLEManager) kytBLEManager->StopScan();
}

void ConnectionManager::OnAndroidBleScanFailed(const std::string& reason) {
    // The handler outlives a change of style, so a late failure from an earlier scan must not be
    // reported against the current flow.
    if (deviceState != DeviceState::BLE_STATE || bleStyle != BLEConnectionStyle::SCAN) return;
    const std::string why = detail::IsBlank(reason) ? std::string("UnknownScanFailure") : reason;
    KytLog::Warning(Category::BLE, "Android BLE scan failed: " + virel::engine::LogSafe(why), this);
    OnBLEInitError.Raise(why);
}

void ConnectionManager::OnCompanionPairingFailed(const std::string& reason) {
    const std::string why = detail::IsBlank(reason) ? std::string("Unknown") : reason;
    KytLog::Warning(Category::BLE, "BLE companion pairing failed: " + virel::engine::LogSafe(why), this);
    // Reset before the event, so a handler may start a new attempt at once without being refused
    // as already connecting.
    ClearAttemptState();
    OnBLECompanionPairingFailed.Raise(why);
}

// --- Availability ---

bool ConnectionManager::IsBLESupported() const {
    if (WinBLEManager* transport = WindowsTransport()) return transport->IsBLESupported();
    KytLog::Info(Category::BLE, "Android: BLE support check requested.", this);
    // Without a scanner the answer is false, so false can also mean that Init has not run yet.
    return kytBLEManager && kytBLEManager->DeviceSupportsBle();
}

bool ConnectionManager::IsBLEEnabled() const {
    if (WinBLEManager* transport = WindowsTransport()) return transport->IsBLEEnabled();
    KytLog::Info(Category::BLE, "Android: BLE enabled check requested.", this);
    return kytBLEManager && kytBLEManager->IsBleEnabled();
}

bool ConnectionManager::IsAndroidLocationServicesEnabled() const {
    if (!kytBLEManager) {
        virel::engine::Debug::LogWarning("Android: Location Services check requested before BLE scanner initialization.");
        return false;
    }
    return kytBLEManager->IsLocationServicesEnabled();
}

bool ConnectionManager::CheckForBle() const { return IsBLEEnabled() && IsBLESupported(); }

API::KytBleAvailabilityState ConnectionManager::GetBleAvailabilityState() {
    using State = API::KytBleAvailabilityState;
    if (WinBLEManager* transport = WindowsTransport()) {
        if (!transport->IsBLESupported()) return State::Unsupported;
        return transport->IsBLEEnabled() ? State::Available : State::PoweredOff;
    }
    // Permissions are looked at before the adapter, so a missing permission is reported as
    // Unauthorized even if Bluetooth is also off. A null scanner reads as Unsupported.
    if (!FindMissingAndroidBlePermission().empty()) return State::Unauthorized;
    if (kytBLEManager && kytBLEManager->DeviceSupportsBle())
        return kytBLEManager->IsBleEnabled() ? State::Available : State::PoweredOff;
    return State::Unsupported;
}

// --- Found devices ---

bool ConnectionManager::IsSupportedBleDeviceName(std::string_view deviceName) {
    if (deviceName.empty()) return false;
    std::size_t start = 0;
    while (start < deviceName.size() && std::isspace(static_cast<unsigned char>(deviceName[start]))) ++start;
    // Leading white space is skipped only for the comparison; the name stored with the device
    // stays as it was sent.
    const std::string_view name = deviceName.substr(start);
    for (const std::string& token : SupportedBleNameTokens()) {
        if (!text::StartsWithIgnoreCase(name, token)) continue;
        if (name.size() == token.size()) return true;
        const auto next = static_cast<unsigned char>(name[token.size()]);
        // The token must end the name or be followed by a letter, digit, hyphen, underscore or
        // white space. With a token "abc", the names "ABC", "abc-7" and "abc7" pass, while "abc.7"
        // does not pass on that token.
        if (std::isalnum(next) || next == '-' || next == '_' || std::isspace(next)) return true;
    }
    return false;
}

void ConnectionManager::OnAdvertisementRecieved(const std::shared_ptr<BleDevice>& device) {
    if (!device) return;
    OnAdvertisementReceived(device->GetDeviceName(), device->GetDeviceID(), device, std::nullopt);
}

void ConnectionManager::OnAdvertisementReceived(std::string deviceName, std::string deviceId, std::any nativeRef,
                                                std::optional<int> signalStrength) {
    // Unsupported names are dropped before anything is allocated or locked, which matters because
    // many nearby devices may advertise.
    if (!IsSupportedBleDeviceName(deviceName)) return;
    auto device = std::make_shared<CrossPlatformDevice>(
        CrossPlatformDevice{std::move(deviceName), std::move(deviceId), signalStrength, std::move(nativeRef)});
    // The lock covers only the push. The list itself and its events are left to
    // DrainPendingDevices.
    std::lock_guard lock(pendingDevicesLock_);
    _pendingDevices.push_back(std::move(device));
}

void ConnectionManager::OnAndroidBleDeviceFoundAndConnect(const std::shared_ptr<BleDevice>& bleDevice) {
    if (!bleDevice) return;
    // Queued first so the device also appears in the list. The name check applies only to that
    // list; the connect below goes ahead whatever the name.
    OnAdvertisementRecieved(bleDevice);
    if (virel::engine::MainThread::IsMainThread()) {
        ConnectToDevice(std::any(bleDevice));
        return;
    }
    Helper::MainThreadDispatcher::ExecuteOnMainThread([bleDevice] {
        // Looks the manager up again instead of capturing this, since it may have been destroyed
        // before the action runs. The captured shared pointer keeps the device alive until then.
        if (ConnectionManager* live = instance()) live->ConnectToDevice(std::any(bleDevice));
    });
}

void ConnectionManager::DrainPendingDevices() {
    std::vector<DevicePtr> batch;
    {
        std::lock_guard lock(pendingDevicesLock_);
        // Swapping empties the queue in one short step, so event handlers and connects run without
        // the lock and do not hold up the thread that delivers advertisements. Devices arriving
        // meanwhile wait for the next drain.
        batch.swap(_pendingDevices);
    }
    for (const auto& device : batch) AddDiscoveredDevice(device);
}

void ConnectionManager::AddDiscoveredDevice(const DevicePtr& device) {
    if (!device || device->deviceName.empty() || !IsSupportedBleDeviceName(device->deviceName) ||
        device->deviceId.empty())
        return;
    if (!IsDeviceAlreadyDiscovered(*device)) {
        discoveredDevices.push_back(device);
        KytLog::Info(Category::BLE, "Added device to discovered list: " + virel::engine::LogSafe(device->deviceName),
                     this);
        OnNewDeviceFound.Raise(device);
    }
    // Also tried for a device already in the list, so an auto-connect target set after its first
    // sighting is still matched by a later advertisement.
    TryAutoConnectDiscoveredDevice(device);
}

bool ConnectionManager::IsDeviceAlreadyDiscovered(const CrossPlatformDevice& cpDev) const {
    // An empty id identifies nothing, so it never counts as a match.
    if (cpDev.deviceId.empty()) return false;
    for (const auto& listed : discoveredDevices)
        if (listed && listed->deviceId == cpDev.deviceId) return true;
    return false;
}

// --- The connect attempt ---

void ConnectionManager::ConnectToDevice(const std::any& deviceRef) {
    // The pointer form of any_cast gives null on a mismatch instead of throwing, but the type must
    // match exactly: a shared_ptr to a non-const WindowsBleDevice would not be recognised.
    if (const auto* windows = std::any_cast<std::shared_ptr<const WindowsBleDevice>>(&deviceRef)) {
        WinBLEManager* transport = WindowsTransport();
        if (*windows && transport) {
            ConnectToWindowsBleDevice(*transport, **windows);
            return;
        }
    }
    const auto* holder = std::any_cast<std::shared_ptr<BleDevice>>(&deviceRef);
    // Separates an empty reference, refused before any state changes, from one of a foreign type,
    // which gets through and fails at the end of this method.
    if (!deviceRef.has_value() || (holder && !*holder)) {
        KytLog::Error(Category::Connection, "ConnectToDevice deviceRef is null.", this);
        OnBLEConnectionAttemptFailed.Raise("InvalidDeviceReference");
        return;
    }
    const std::shared_ptr<BleDevice> bleDevice = holder ? *holder : nullptr;
    const std::string id = bleDevice ? bleDevice->GetDeviceID() : std::string();
    if (isConnected || _isConnecting) {
        // Repeated advertisements of the device being connected are expected, so they are ignored
        // without a warning.
        if (!id.empty() && id == _connectingDeviceId) return;
        KytLog::Warning(Category::Connection,
                        "Ignoring connect attempt (single-device mode). isConnected=" + Bool(isConnected) +
                            ", isConnecting=" + Bool(_isConnecting) + ", currentTarget=" +
                            virel::engine::LogSafe(_connectingDeviceId) + ", incoming=" + virel::engine::LogSafe(id),
                        this);
        return;
    }
    ClearDeferredDisconnectNotification();
    // Set before the event below, so a handler that calls ConnectToDevice again is refused rather
    // than starting a second attempt.
    _isConnecting = true;
    _connectingDeviceId = id;
    OnConnectionAttemptStarted.Raise(DeviceState::BLE_STATE, bleStyle, "manual_ble_connect");
    // Scanning ends before connecting. This also drops an action that is still waiting for a
    // permission.
    StopScan();
    StartConnectTimeout(id);
    // Must come before kytBLEDevice is overwritten, while the field still refers to the previous
    // device.
    if (kytBLEDevice) UnbindAndroidBleDeviceCallbacks();
    if (bleDevice) {
        kytBLEDevice = bleDevice;
        // Bound before Connect, so a result reported during that call already has a receiver.
        BindAndroidBleDeviceCallbacks(bleDevice);
        bleDevice->Connect();
        KytLog::Info(Category::Connection, "Initiated BLE connect on Android.", this);
        return;
    }
    KytLog::Error(Category::Connection, "ConnectToDevice deviceRef is not a BleDevice on Android.", this);
    // The attempt was already marked as started and its timer is running, so both are undone
    // before the failure is announced.
    ClearAttemptState();
    OnBLEConnectionAttemptFailed.Raise("InvalidAndroidDeviceReference");
}

void ConnectionManager::ClearAttemptState() {
    _isConnecting = false;
    _connectingDeviceId.clear();
    StopConnectTimeout();
}

void ConnectionManager::StartConnectTimeout(std::string deviceId) {
    // At most one timer runs. A leftover timer from an earlier attempt on the same device would
    // pass the id check and cut the new attempt short.
    StopConnectTimeout();
    connectTimeoutRoutine_ = StartCoroutine(ConnectTimeoutRoutine(std::move(deviceId)));
}

void ConnectionManager::StopConnectTimeout() {
    if (connectTimeoutRoutine_) StopCoroutine(connectTimeoutRoutine_);
    connectTimeoutRoutine_ = {};
}

virel::engine::Routine ConnectionManager::ConnectTimeoutRoutine(std::string deviceId) {
    const double start = virel::engine::Time::Realtime();
    // Counts real time, so a paused or scaled game clock does not stretch the limit.
    co_await virel::engine::WaitForSecondsRealtime{CONNECT_ATTEMPT_TIMEOUT_SECONDS};
    // After the wait the attempt may have succeeded, failed or been replaced by one for another
    // device; in each case this timer has nothing left to do.
    if (isConnected || !_isConnecting || _connectingDeviceId != deviceId) co_return;
    KytLog::Warning(Category::Connection,
                    "Connect attempt timed out after " +
                        text::FormatNumber(virel::engine::Time::Realtime() - start, "0.##") +
                        "s; allowing retry. deviceId=" + virel::engine::LogSafe(deviceId),
                    this);
    CancelPendingBleConnectionAttempt();
    // The fields are reset one by one because ClearAttemptState would call StopCoroutine on this
    // very routine while it is running.
    _isConnecting = false;
    _connectingDeviceId.clear();
    connectTimeoutRoutine_ = {};
    // Comes last, with the attempt already cleared, so a handler can retry straight away.
    OnBLEConnectionAttemptFailed.Raise("ConnectAttemptTimeout");
}

// --- Device calls ---

void ConnectionManager::WriteToDevice(std::span<const std::uint8_t> packet) {
    if (WinBLEManager* transport = WindowsTransport()) {
        transport->SendData(packet);
        return;
    }
    kytBLEDevice->SendData(ToSigned(packet));
}

void ConnectionManager::WriteToDeviceCharacteristic(std::span<const std::uint8_t> packet, std::string_view serviceUuid,
                                                    std::string_view characteristicUuid) {
    if (WinBLEManager* transport = WindowsTransport()) {
        // The Windows side is given lower-case UUIDs in braces: " ABCD " and "{ABCD}" both become
        // "{abcd}". The Android call below passes the text unchanged.
        const auto braced = [](std::string_view uuid) {
            const std::string lower = text::ToLowerInvariant(text::Trim(uuid));
            return !lower.empty() && lower.front() == '{' ? lower : "{" + lower + "}";
        };
        transport->SendData(packet, braced(serviceUuid), braced(characteristicUuid));
        return;
    }
    kytBLEDevice->SendData(ToSigned(packet), serviceUuid, characteristicUuid);
}

void ConnectionManager::DisconnectDevice(const std::shared_ptr<BleDevice>& device) {
    if (device) device->Disconnect();
}

bool ConnectionManager::TryGetMaxBleWritePayloadBytes(std::string_view, std::string_view characteristicUuid,
                                                      int& bytes) const {
    // Set first, so a failed call leaves 0 and not the caller's old value. A reported limit of 0
    // or less also counts as failure.
    bytes = 0;
    if (WinBLEManager* transport = WindowsTransport(); transport && IsBleConnected()) {
        bytes = transport->GetMaxWritePayloadBytes({}, {});
        return bytes > 0;
    }
    if (!IsBleConnected() || !kytBLEDevice) return false;
    bytes = kytBLEDevice->GetMaxWritePayloadBytes(characteristicUuid);
    return bytes > 0;
}

std::string ConnectionManager::GetDeviceName() const {
    // The bound Android device comes first, then a non-empty Windows name, and last the stored
    // activeDeviceName, which can still answer when no device is bound.
    if (kytBLEDevice) return kytBLEDevice->GetDeviceName();
    if (WinBLEManager* transport = WindowsTransport(); transport && !transport->ConnectedDevicesName.empty())
        return transport->ConnectedDevicesName;
    return activeDeviceName;
}

// Empty when there is neither a bound device nor a Windows transport; unlike the name, the id has
// no stored fallback.
std::string ConnectionManager::GetActiveDeviceId() const {
    if (kytBLEDevice) return kytBLEDevice->GetDeviceID();
    if (WinBLEManager* transport = WindowsTransport()) return transport->selectedDeviceId;
    return {};
}

}  // namespace Kyt
