// The scan entry, scan results and their keys, the link's connection events and the readiness
// gate that holds DeviceSelect until the device's session has loaded.
#include <algorithm>

#include "link/android/BleDevice.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelBleConnectionFailurePolicy.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {
namespace {

constexpr std::string_view kLog = "[MainMobileFlowController] ";

// The text form of the platform reference: the device object's class and address, the same for
// every report of one device object.
std::string ReferenceText(const std::any& reference) {
    // Two shared pointers to one device object give the same text, since the address of the object
    // is printed and not that of the pointer. A reference of another type, or a null device, is
    // described by its type name only.
    if (!reference.has_value()) return "null";
    const void* address = nullptr;
    if (auto* device = std::any_cast<std::shared_ptr<Kyt::BleDevice>>(&reference)) address = device->get();
    if (!address) return reference.type().name();
    char text[32];
    std::snprintf(text, sizeof text, "BleDevice@%p", address);
    return text;
}

}  // namespace

// The key is the trimmed name, a bar and the trimmed id, so " One " with id "id7" gives "One|id7".
// A blank id falls back to the platform reference, and a blank name to "Virel Device"; with
// neither name, id nor reference the key is "Virel Device|null".
std::string MainMobileFlowController::BuildDeviceKey(std::string_view rawName, std::string_view deviceId,
                                                     const std::any* reference) {
    std::string name = engine::text::Trim(rawName);
    if (name.empty()) name = "Virel Device";
    std::string identity = engine::text::Trim(deviceId);
    if (identity.empty()) identity = reference ? ReferenceText(*reference) : "null";
    return name + "|" + identity;
}

std::string MainMobileFlowController::BuildDeviceKey(const Kyt::CrossPlatformDevice* device) {
    // A null device gives an empty key, which ShouldSuppressConnectedDeviceScanResult takes to
    // match nothing.
    if (!device) return {};
    return BuildDeviceKey(device->deviceName, device->deviceId, &device->nativeDeviceRef);
}

bool MainMobileFlowController::ShouldSuppressConnectedDeviceScanResult(const Kyt::CrossPlatformDevice& device,
                                                                       const std::string& key) const {
    // Keeps the device that is already connected out of the list of found devices. The ids are
    // compared first, ignoring case; the remembered key is the second test, for reports or links
    // without an id, and it must match exactly. With the link down nothing is suppressed.
    auto* link = GetManager();
    if (!link || !link->isConnected) return false;
    std::string active = engine::text::Trim(link->GetActiveDeviceId());
    std::string id = engine::text::Trim(device.deviceId);
    if (!active.empty() && !id.empty() && engine::text::EqualsIgnoreCase(active, id)) return true;
    return !connectedDeviceScanKey_.empty() && !key.empty() && connectedDeviceScanKey_ == key;
}

void MainMobileFlowController::RememberConnectedDeviceForScanningFilter() {
    auto* link = GetManager();
    // The link's own name and id are preferred. Without an id the selected row supplies the key,
    // and if no row is selected either, the key remembered earlier stays in place.
    if (link && link->isConnected && !engine::text::Trim(link->GetActiveDeviceId()).empty()) {
        connectedDeviceScanKey_ = BuildDeviceKey(link->GetDeviceName(), link->GetActiveDeviceId(), nullptr);
        return;
    }
    if (selectedDeviceIndex_ >= 0 && selectedDeviceIndex_ < static_cast<int>(discoveredDevices_.size()))
        connectedDeviceScanKey_ = BuildDeviceKey(discoveredDevices_[selectedDeviceIndex_].get());
}

void MainMobileFlowController::HandleNewDeviceFound(const Kyt::ConnectionManager::DevicePtr& device) {
    if (!device) return;
    // During an expected firmware restart the restart handling sees the device first, and a device
    // it takes does not appear as a row.
    if (mobileFirmwareRestartExpected() && TryHandleMobileFirmwareRestartDeviceFound(device)) return;
    std::string key = BuildDeviceKey(device.get());
    if (ShouldSuppressConnectedDeviceScanResult(*device, key) || discoveredKeys_.contains(key)) return;
    // The key set and the device list grow together and are cleared together in BeginScan. The set
    // stops repeated reports of one device, and the position in the list is the row index used
    // when a row is pressed.
    discoveredKeys_.insert(key);
    discoveredDevices_.push_back(device);
    RefreshRows(true);
}

// Turns a wished-for Back page into one that can be shown now. Home needs a ready device, so with
// none the result is PairingStart if that page exists, then Pairing, and Home only if both are
// absent. Pages not named here lead to PairingStart.
Page MainMobileFlowController::ResolveValidScanningBackTarget(Page candidate) const {
    switch (candidate) {
        case Page::Home:
            if (IsConnectedDeviceReady()) return Page::Home;
            if (PageObject(Page::PairingStart)) return Page::PairingStart;
            if (PageObject(Page::Pairing)) return Page::Pairing;
            return Page::Home;
        case Page::Preferences:
        case Page::DeviceSettings: return mobilePreferencesView_ ? candidate : Page::Home;
        case Page::PairingStart: return PageObject(Page::PairingStart) ? Page::PairingStart : Page::Home;
        case Page::Pairing: return PageObject(Page::Pairing) ? Page::Pairing : Page::PairingStart;
        default: return Page::PairingStart;
    }
}

void MainMobileFlowController::EnterScanningFlow(Page returnPage, bool clear, bool useSavedPreferences) {
    if (returnPage == Page::Home) {
        // Remembers that the scan began from Home with a device connected. If that device then
        // drops, HandleBleDisconnected restarts the scan and does not leave the page.
        homeAddDeviceScanStartedConnected_ = IsManagerConnected();
    } else {
        // Coming from a pairing page, the readiness gate may take over. The return then leaves the
        // scan state and the Back target as they were.
        if ((returnPage == Page::PairingStart || returnPage == Page::Pairing) && TryShowPairingReadinessGate(true)) return;
        homeAddDeviceScanStartedConnected_ = false;
    }
    reconnectScanUsesSavedPreferences_ = useSavedPreferences;
    // A saved-device search stores Home unresolved; it is resolved when Back is pressed or a
    // failure is shown, according to the device's state at that time.
    scanningBackTarget_ = useSavedPreferences ? Page::Home : ResolveValidScanningBackTarget(returnPage);
    // With Bluetooth off a search for the saved device cannot succeed: say so at once.
    if (useSavedPreferences && ShouldSkipCompletedMobileOnboarding() && ShouldShowBluetoothOffBranch()) {
        PresentBleConnectionFailure("BluetoothDisabled");
        return;
    }
    SetPage(Page::Scanning, true);
    BeginScan(clear, useSavedPreferences);
}

void MainMobileFlowController::BeginScan(bool clear, bool useSavedPreferences) {
    auto* link = GetManager();
    if (!link) return;
    // Routines left from an earlier attempt are stopped first, since each could later connect,
    // restart the scan or advance the page on top of this scan.
    StopRoutine(scanRestartAfterDisconnectRoutine_);
    StopMobileDeviceSwitchRoutine();
    StopRoutine(bleConnectedSuccessRoutine_);
    // The selected index points into the device list, so it has to be dropped together with the
    // list.
    if (clear) {
        discoveredDevices_.clear();
        discoveredKeys_.clear();
        selectedDeviceIndex_ = -1;
    }
    // Set for the saved-device attempt as well as for the open scan, so that StopScan acts in both
    // cases.
    scanning_ = true;
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    bool saved = false;
    // The saved device is tried only if there is a target, the preferred state is BLE and the
    // connection attempt really starts. If one of these fails, the open scan below runs instead,
    // so the page does not sit idle.
    if (useSavedPreferences) {
        auto* prefs = session::VirelPreferencesService::EnsureInstance();
        if (prefs && prefs->HasAutoReconnectTarget() &&
            session::VirelPreferencesService::ResolvePreferredDeviceState() == Kyt::API::DeviceState::BLE_STATE &&
            prefs->TryBeginPreferredConnection()) {
            engine::Debug::Log(std::string(kLog) + "BLE connection page is auto-connecting to the saved device.");
            saved = true;
        }
    }
    if (!saved) {
        // Drops the target a saved-device search may have left, so the open scan starts without
        // it.
        link->ClearBleAutoConnectTarget();
        link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    }
    RefreshScanningBackButtonState();
    RefreshRows(false);
}

void MainMobileFlowController::StopScan() {
    // Does nothing when no scan is marked as running, so callers may call it freely. The flag is
    // cleared even if there is no link to stop.
    if (!scanning_) return;
    if (auto* link = GetManager()) link->StopScan();
    scanning_ = false;
}

void MainMobileFlowController::ResetDeviceStatusForNewBleConnection() {
    // RequestDeviceInit returns at once while this flag is set, so without the reset a new
    // connection would not get its own initialisation.
    requestedInit_ = false;
    mobileHomeReadinessReleasedForCurrentConnection_ = false;
    if (auto* status = session::DeviceStatus::instance()) status->BeginConnectionSession();
}

void MainMobileFlowController::HandleBleConnected() {
    // A reconnect after a firmware restart belongs to the update, so it must not run the pairing
    // steps below.
    if (mobileFirmwareRestartExpected()) {
        HandleMobileFirmwareRestartConnected();
        return;
    }
    StopStartupSequence();
    StopConnectedDeviceNameFetch(false);
    StopRoutine(bleConnectedSuccessRoutine_);
    StopMobileDeviceSwitchRoutine();
    StopRoutine(scanRestartAfterDisconnectRoutine_);
    StopScan();
    homeAddDeviceScanStartedConnected_ = false;
    openHomeAfterBleDeviceReadiness_ = false;
    // Stays set until the readiness gate closes, and keeps another scanned row from being pressed
    // while the session loads.
    connectingSelected_ = true;
    ResetDeviceStatusForNewBleConnection();
    connectUiTimeoutUntil_ = -1;
    double now = engine::Time::Realtime();
    // Opens a short guard against late disconnect events. Connecting at second 100 with a guard of
    // 3 gives 103; a value of -1 means there is no guard.
    suppressDisconnectNavigationUntil_ = postConnectDisconnectGuardSeconds > 0 ? now + postConnectDisconnectGuardSeconds : -1;
    // A connection made without a pressed row, as with the saved device, selects the first found
    // device. This precedes the next call, which may fall back to the selected row.
    if (selectedDeviceIndex_ < 0 && !discoveredDevices_.empty()) selectedDeviceIndex_ = 0;
    RememberConnectedDeviceForScanningFilter();
    detectedDeviceRows_.MarkRowsForRebuild();
    RefreshRows(false);
    if (showBleConnectedSuccessPage && PageObject(Page::DeviceSelect) && selectedDeviceIndex_ >= 0) {
        // The page is shown before the gate begins, because with no hold time the gate may advance
        // at once. In the reverse order DeviceSelect would cover the page just reached.
        SetPage(Page::DeviceSelect, true);
        BeginConnectedDeviceReadinessGate(true);
    } else {
        BeginConnectedDeviceReadinessGate(false);
    }
    RefreshUi();
}

// Waits for two things, the end of the success hold and a ready device, and whichever comes last
// moves the flow on. Without a link or a DeviceStatus the session could not load, so the failure
// is shown immediately.
void MainMobileFlowController::BeginConnectedDeviceReadinessGate(bool showSuccessHold) {
    auto* link = GetManager();
    if (!link || !link->isConnected || !session::DeviceStatus::instance()) {
        PresentBleConnectionFailure("ProtocolInitializationUnavailable");
        return;
    }
    ResetDeviceStatusForNewBleConnection();
    waitingForBleDeviceReadiness_ = true;
    connectingSelected_ = true;
    connectUiTimeoutUntil_ = -1;
    StopRoutine(bleConnectedSuccessRoutine_);
    // With no hold wanted, or a hold time of zero or less, the hold counts as finished and only
    // readiness is awaited.
    if (showSuccessHold && bleConnectedSuccessHoldSeconds > 0) {
        bleConnectedSuccessHoldComplete_ = false;
        bleConnectedSuccessRoutine_ = StartCoroutine(CompleteBleConnectedSuccessAfterHold());
    } else {
        bleConnectedSuccessHoldComplete_ = true;
    }
    RequestDeviceInit(false);
    // Covers a device that is ready already, for which no later event need be awaited.
    TryAdvanceAfterConnectedDeviceReady();
}

engine::Routine MainMobileFlowController::CompleteBleConnectedSuccessAfterHold() {
    // Measured in real time, so a changed or paused time scale does not lengthen the hold.
    co_await engine::WaitForSecondsRealtime{bleConnectedSuccessHoldSeconds};
    bleConnectedSuccessHoldComplete_ = true;
    // The handle is emptied before advancing, so code reached from there does not try to stop the
    // routine it is running in.
    bleConnectedSuccessRoutine_ = {};
    TryAdvanceAfterConnectedDeviceReady();
}

void MainMobileFlowController::RequestDeviceInit(bool showLoadingBlocker) {
    auto* link = GetManager();
    auto* status = session::DeviceStatus::instance();
    // Asks once per connection: the flag holds back further calls until it is reset. A refused
    // start leaves it false, so a later call may try again.
    if (requestedInit_ || !link || !link->isConnected || !status) return;
    requestedInit_ = status->EnsureInitializedForCurrentConnection(showLoadingBlocker);
    if (!requestedInit_)
        engine::Debug::Log(std::string(kLog) + "Connected device session was not ready to start DeviceStatus initialization.");
}

void MainMobileFlowController::TryAdvanceAfterConnectedDeviceReady() {
    // Reached from the start of the gate, the end of the hold and the finished initialisation. The
    // waiting flag is cleared before any page is set, so the flow advances once however many of
    // them arrive.
    if (!waitingForBleDeviceReadiness_) return;
    if (!bleConnectedSuccessHoldComplete_ || !IsConnectedDeviceReady()) return;
    waitingForBleDeviceReadiness_ = false;
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    double now = engine::Time::Realtime();
    // The guard is started afresh, because loading the session may have outlasted the one set on
    // connecting.
    suppressDisconnectNavigationUntil_ = postConnectDisconnectGuardSeconds > 0 ? now + postConnectDisconnectGuardSeconds : -1;
    RefreshScanningBackButtonState();
    RefreshRows(false);
    // The request to go straight home skips the personalise and notification pages, and is used up
    // here so it does not affect the next connection.
    if (openHomeAfterBleDeviceReadiness_) {
        openHomeAfterBleDeviceReadiness_ = false;
        SetPage(Page::Home, true);
        return;
    }
    ShowPostBleConnectPage();
}

void MainMobileFlowController::ShowPostBleConnectPage() {
    // The Connected page takes precedence if it is enabled and present. Otherwise the notification
    // page follows, or Home when there is none, and the device's data starts loading in the
    // background.
    if (showConnectedPersonalizePage && PageObject(Page::Connected)) {
        SetPage(Page::Connected, true);
        return;
    }
    SetPage(PageObject(Page::NotificationPermission) ? Page::NotificationPermission : Page::Home, true);
    StartSilentHomeDeviceWarmLoad(false);
}

void MainMobileFlowController::HandleDeviceInitComplete(bool success) {
    requestedInit_ = false;
    // A reported success counts only if the device is ready too; otherwise it is handled as a
    // failure below.
    if (success && IsConnectedDeviceReady()) {
        ReleaseMobileHomeReadinessBlocker("device_init_complete");
        SyncConnectedDeviceNameInputFromDevice(false);
        TryAdvanceAfterConnectedDeviceReady();
        RefreshUi();
        // The loaded data changes Home's cards, so its scroll content is measured again.
        if (currentPage_ == Page::Home) RefreshHomeScrollLayout();
        return;
    }
    // Released on failure as well, so the readiness blocker does not stay up over the failure
    // page.
    ReleaseMobileHomeReadinessBlocker("device_init_failed");
    if (mobileFirmwareRestartExpected()) return;
    // Read before the flags are cleared, since an open gate is one of the reasons to show the
    // failure. On pages outside this list the link is still dropped, but the page does not change.
    bool gateWasOpen = waitingForBleDeviceReadiness_;
    bool showFailure = gateWasOpen || currentPage_ == Page::Home || currentPage_ == Page::ScentLab ||
                       currentPage_ == Page::DeviceSelect || currentPage_ == Page::Connected;
    waitingForBleDeviceReadiness_ = false;
    bleConnectedSuccessHoldComplete_ = false;
    StopRoutine(bleConnectedSuccessRoutine_);
    if (showFailure) PresentBleConnectionFailure("ProtocolInitializationFailed");
    auto* link = GetManager();
    if (link && (link->isConnected || link->IsConnectingInProgress())) {
        // The reason is queued before disconnecting. The gate is closed by then, so the disconnect
        // event that follows is not taken for a loss during initialisation.
        link->QueueDisconnectReason("ProtocolInitializationFailed");
        link->Disconnect();
    }
}

void MainMobileFlowController::HandleBleConnectionAttemptFailed(const std::string& reason) {
    if (mobileFirmwareRestartExpected()) return;
    // The failure page's own search ended; it starts the next one on its schedule.
    if (savedDeviceRescan_ && currentPage_ == Page::PairingFailed) {
        // Clearing the flag lets SavedDeviceRescanRoutine start another search after its next
        // interval; while it is set, the routine only waits.
        savedDeviceRescanAttempt_ = false;
        return;
    }
    // The returning owner's search for the saved device is this flow's own attempt: the shared
    // auto-reconnect stands back for it, so the failure is shown here.
    const bool savedDeviceSearch = currentPage_ == Page::Scanning && reconnectScanUsesSavedPreferences_;
    // Failures of attempts this flow did not start are ignored, so a background reconnect does not
    // throw the user onto the failure page.
    if (!connectingSelected_ && !switchingMobileDeviceBeforeConnect_ && !savedDeviceSearch) return;
    PresentBleConnectionFailure(reason);
}

bool MainMobileFlowController::IsBleSetupFlowPage() const {
    switch (currentPage_) {
        case Page::PairingStart:
        case Page::PermissionsCheck:
        case Page::PermissionsPrompt:
        case Page::PermissionsCheckError:
        case Page::BluetoothOff:
        case Page::LocationOff:
        case Page::Scanning:
        case Page::Pairing:
        case Page::DeviceSelect:
            return true;
        default:
            return false;
    }
}

void MainMobileFlowController::HandleBleInitializationError(const std::string& reason) {
    // Initialisation errors change the page only during setup. On Home, for example, they are
    // dropped here.
    if (!IsBleSetupFlowPage()) return;
    const std::string why = engine::text::Trim(reason);
    engine::Debug::Log(std::string(kLog) + "BLE initialization failed. reason=" + engine::LogSafe(why), this);
    // Permission is tested before location, so a reason such as "location permission missing"
    // leads to the permission page. The current permission is checked too, for reasons whose text
    // does not mention it.
    if (engine::text::ContainsIgnoreCase(why, "permission") || !HasNearbyDevicePermissions()) {
        StopScan();
        SetPage(PageObject(Page::PermissionsCheckError) ? Page::PermissionsCheckError : Page::PermissionsCheck, true);
        return;
    }
    if (engine::text::ContainsIgnoreCase(why, "location") || ShouldShowLocationOffBranch()) {
        StopScan();
        SetPage(Page::LocationOff, true);
        return;
    }
    PresentBleConnectionFailure(why);
}

void MainMobileFlowController::HandleBleAvailabilityUnavailable(const std::string& state) {
    // Acts on three states, unauthorized, poweredOff and unsupported, ignoring case. Other values,
    // including the "unknown" used for an empty one, change nothing. Unlike initialisation errors
    // these apply on any page, though the denied permission is recorded only during setup.
    std::string reported = engine::text::Trim(state);
    if (reported.empty()) reported = "unknown";
    if (engine::text::EqualsIgnoreCase(reported, "unauthorized")) {
        StopScan();
        if (IsBleSetupFlowPage())
            services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "denied",
                                                                              "platform_bluetooth_unauthorized");
        SetPage(PageObject(Page::PermissionsCheckError) ? Page::PermissionsCheckError : Page::PermissionsCheck, true);
    } else if (engine::text::EqualsIgnoreCase(reported, "poweredOff")) {
        StopScan();
        SetPage(Page::BluetoothOff, true);
    } else if (engine::text::EqualsIgnoreCase(reported, "unsupported")) {
        StopScan();
        PresentBleConnectionFailure("BluetoothUnsupported");
    }
}

void MainMobileFlowController::HandleBleDisconnected() {
    // Kept before the flags are reset, because the branch below still has to know whether the
    // session was loading. The blockers and routines are cleared ahead of all branches, so no
    // early return leaves a loading screen up.
    bool gateWasOpen = waitingForBleDeviceReadiness_;
    pendingScentLabNavigationAfterProtocolRevalidation_ = false;
    session::AppLoadingBlocker::Hide(MobileDeviceLivenessBlockerToken);
    session::AppLoadingBlocker::Hide(MobileHomeReadinessBlockerToken);
    StopRoutine(bleConnectedSuccessRoutine_);
    StopConnectedDeviceNameFetch(false);
    StopCriticalMetadataWarmLoad();
    mobileHomeReadinessReleasedForCurrentConnection_ = false;
    requestedInit_ = false;
    waitingForBleDeviceReadiness_ = false;
    bleConnectedSuccessHoldComplete_ = false;
    openHomeAfterBleDeviceReadiness_ = false;
    // This disconnect is part of the firmware update, so the page is left to the restart handling.
    if (mobileFirmwareRestartExpected()) {
        HandleMobileFirmwareRestartDisconnected();
        return;
    }
    if (gateWasOpen) {
        PresentBleConnectionFailure("DisconnectedDuringProtocolInitialization");
        return;
    }
    auto* link = GetManager();
    // A disconnect on the Scanning page during an attempt is expected, for instance when the old
    // device is released before the new one is connected. The attempt continues and only the
    // display is refreshed.
    bool attemptActive = connectingSelected_ || switchingMobileDeviceBeforeConnect_ || (link && link->IsConnectingInProgress());
    double now = engine::Time::Realtime();
    bool navigationAllowed = suppressDisconnectNavigationUntil_ < 0 || now >= suppressDisconnectNavigationUntil_;
    if (currentPage_ == Page::Scanning && attemptActive) {
        RefreshUi();
        return;
    }
    bool linkDown = !link || !link->isConnected;
    // The device connected before an add-device scan has gone. Its key is forgotten so that it can
    // appear as a row again, and the scan restarts after a pause instead of leaving the page.
    if (currentPage_ == Page::Scanning && homeAddDeviceScanStartedConnected_ && linkDown) {
        suppressDisconnectNavigationUntil_ = -1;
        connectedDeviceScanKey_.clear();
        homeAddDeviceScanStartedConnected_ = false;
        scanning_ = false;
        connectingSelected_ = false;
        connectUiTimeoutUntil_ = -1;
        RefreshUi();
        QueueScanRestartAfterDisconnect();
        return;
    }
    // Within the guard time an event is ignored if the link still reports a connection. With a
    // guard until 103, an event at 101 is ignored while connected, but one with the link really
    // down goes on to the navigation below.
    if (!navigationAllowed && !linkDown) {
        RefreshUi();
        return;
    }
    suppressDisconnectNavigationUntil_ = -1;
    StopRoutine(scanRestartAfterDisconnectRoutine_);
    homeAddDeviceScanStartedConnected_ = false;
    connectedDeviceScanKey_.clear();
    scanning_ = false;
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    RefreshUi();
    // Chooses where the user lands: pairing pages return to PairingStart, Scanning goes to its
    // Back target, and an owner who has finished onboarding gets a search for the saved device.
    // Everyone else starts pairing again.
    if (currentPage_ == Page::Pairing || currentPage_ == Page::DeviceSelect) {
        SetPage(Page::PairingStart, true);
    } else if (currentPage_ == Page::Scanning) {
        SetPage(ResolveValidScanningBackTarget(scanningBackTarget_), true);
    } else if (ShouldSkipCompletedMobileOnboarding()) {
        EnterScanningFlow(Page::Home, true, true);
    } else {
        SetPage(Page::PairingStart, true);
    }
}

// The common end of failed attempts. It closes the gate, cancels a device switch, clears timeouts
// and guard, stops the scan and only then shows the failure page, so nothing of the old attempt
// can move the flow afterwards.
void MainMobileFlowController::PresentBleConnectionFailure(std::string_view reason) {
    pairingFailureReturnTarget_ = ResolveValidScanningBackTarget(scanningBackTarget_);
    const bool returningOwner = reconnectScanUsesSavedPreferences_ && ShouldSkipCompletedMobileOnboarding();
    bleConnectionFailureReason_ = session::VirelBleConnectionFailurePolicy::NormalizeReason(reason);
    StopMobileDeviceSwitchRoutine();
    connectingSelected_ = false;
    waitingForBleDeviceReadiness_ = false;
    bleConnectedSuccessHoldComplete_ = false;
    openHomeAfterBleDeviceReadiness_ = false;
    homeAddDeviceScanStartedConnected_ = false;
    connectUiTimeoutUntil_ = -1;
    suppressDisconnectNavigationUntil_ = -1;
    engine::Debug::Log(std::string(kLog) + "BLE connection attempt failed. reason=" + bleConnectionFailureReason_);
    StopScan();
    SetPage(Page::PairingFailed, true);
    // The rescan routine runs only while this flag is set and the failure page is current, so both
    // are settled before it starts.
    savedDeviceRescan_ = returningOwner;
    ApplyPairingFailureCopy();
    RefreshScanningBackButtonState();
    RefreshRows(false);
    if (savedDeviceRescan_) StartSavedDeviceRescan();
}

void MainMobileFlowController::StartSavedDeviceRescan() {
    // A routine already waiting is replaced, so there is one timer at a time. On a disabled or
    // inactive component none is started.
    StopRoutine(savedDeviceRescanRoutine_);
    savedDeviceRescanAttempt_ = false;
    if (ComponentEnabledAndActive()) savedDeviceRescanRoutine_ = StartCoroutine(SavedDeviceRescanRoutine());
}

void MainMobileFlowController::StopSavedDeviceRescan() {
    StopRoutine(savedDeviceRescanRoutine_);
    // The link is touched only if this search started an attempt and nothing is connected or
    // connecting. A connection just being made is therefore not cut off when the failure page is
    // left.
    if (savedDeviceRescanAttempt_)
        if (auto* link = GetManager(); link && !link->isConnected && !link->IsConnectingInProgress()) {
            link->ClearBleAutoConnectTarget();
            link->StopScan();
        }
    savedDeviceRescan_ = savedDeviceRescanAttempt_ = false;
}

engine::Routine MainMobileFlowController::SavedDeviceRescanRoutine() {
    while (savedDeviceRescan_ && currentPage_ == Page::PairingFailed) {
        // The wait is at least half a second, so a setting of 0.1 becomes 0.5 and a zero cannot
        // make the loop spin.
        co_await engine::WaitForSecondsRealtime{std::max(0.5f, savedDeviceRescanIntervalSeconds)};
        // Checked again after the wait, since the user may have left the page meanwhile.
        if (!savedDeviceRescan_ || currentPage_ != Page::PairingFailed) break;
        // Bluetooth may have been switched on or off meanwhile.
        ApplyPairingFailureCopy();
        auto* link = GetManager();
        // A turn is skipped while an attempt is pending, the link is busy or Bluetooth is off. The
        // loop goes on, so the search resumes by itself once these have passed.
        if (savedDeviceRescanAttempt_ || !link || link->isConnected || link->IsConnectingInProgress() ||
            ShouldShowBluetoothOffBranch())
            continue;
        auto* prefs = session::VirelPreferencesService::EnsureInstance();
        if (prefs && prefs->HasAutoReconnectTarget() && prefs->TryBeginPreferredConnection()) {
            engine::Debug::Log(std::string(kLog) + "Looking for the saved device again.");
            savedDeviceRescanAttempt_ = true;
        }
    }
    savedDeviceRescanRoutine_ = {};
}

void MainMobileFlowController::ProcessConnectTimeoutIfNeeded() {
    // A negative deadline means that no timeout is running. One set at second 100 with a limit of
    // 20 is first acted on at 120.
    if (!connectingSelected_ || connectUiTimeoutUntil_ < 0 || engine::Time::Realtime() < connectUiTimeoutUntil_) return;
    auto* link = GetManager();
    // An attempt still in progress is left to the link, and the deadline stays set for the next
    // check. During a device switch a connected link does not count as success, because it may
    // still be the old device.
    if (link && ((link->isConnected && !switchingMobileDeviceBeforeConnect_) || link->IsConnectingInProgress())) return;
    StopMobileDeviceSwitchRoutine();
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    if (currentPage_ == Page::Scanning)
        PresentBleConnectionFailure("ForegroundConnectFailsafeTimeout");
    else
        RefreshRows(false);
}

// ---- picking a device ----

void MainMobileFlowController::HandleScanningRowPressed(int index) {
    auto* link = GetManager();
    // One attempt at a time: presses are ignored while a device is being connected, as is an index
    // the list no longer has.
    if (index < 0 || index >= static_cast<int>(discoveredDevices_.size()) || connectingSelected_ || !link) return;
    link->ClearBleAutoConnectTarget();
    selectedDeviceIndex_ = index;
    bleConnectionFailureReason_.clear();
    homeAddDeviceScanStartedConnected_ = false;
    // Set before the connect call, because HandleBleConnectionAttemptFailed ignores failures when
    // no attempt is marked.
    connectingSelected_ = true;
    suppressDisconnectNavigationUntil_ = -1;
    connectUiTimeoutUntil_ = engine::Time::Realtime() + connectUiTimeoutSeconds;
    StopScan();
    RefreshScanningBackButtonState();
    RefreshRows(false);
    RefreshConnectedLabels();
    ConnectToSelectedScanningDevice(link, discoveredDevices_[index]);
}

void MainMobileFlowController::HandleSelectRowPressed(int index) {
    // While the session is loading the gate decides when to move on, so a press must not get ahead
    // of it.
    if (index < 0 || index >= static_cast<int>(discoveredDevices_.size()) || waitingForBleDeviceReadiness_) return;
    selectedDeviceIndex_ = index;
    StopRoutine(bleConnectedSuccessRoutine_);
    RefreshRows(false);
    RefreshConnectedLabels();
    // The link already exists on this page, so a press does not connect; it continues if the
    // device is ready and otherwise shows the failure.
    if (IsConnectedDeviceReady())
        ShowPostBleConnectPage();
    else
        PresentBleConnectionFailure("ProtocolInitializationUnavailable");
}

void MainMobileFlowController::ConnectToSelectedScanningDevice(Kyt::ConnectionManager* link,
                                                               const Kyt::ConnectionManager::DevicePtr& device) {
    StopMobileDeviceSwitchRoutine();
    if (!link || !device) {
        AbortSelectedDeviceConnectAttempt();
        return;
    }
    // Connects directly if the link is idle or the setting allows it without releasing the old
    // device. Otherwise the switch routine disconnects first.
    if (!disconnectConnectedMobileDeviceBeforeNewBleConnect || !(link->isConnected || link->IsConnectingInProgress())) {
        link->ConnectToDevice(device->nativeDeviceRef);
        return;
    }
    // Set before the routine starts, so that the old device's disconnect is recognised as part of
    // this attempt.
    switchingMobileDeviceBeforeConnect_ = true;
    mobileDeviceSwitchRoutine_ = StartCoroutine(DisconnectThenConnectSelectedDevice(device));
}

// The device is taken by value, because the routine outlives the call and the list it came from
// may be cleared while it waits.
engine::Routine MainMobileFlowController::DisconnectThenConnectSelectedDevice(Kyt::ConnectionManager::DevicePtr device) {
    auto* link = GetManager();
    if (!link) {
        // The handle is emptied before aborting, since the abort may call BeginScan, which stops
        // the switch routine, and that is the one running here.
        mobileDeviceSwitchRoutine_ = {};
        switchingMobileDeviceBeforeConnect_ = false;
        AbortSelectedDeviceConnectAttempt();
        co_return;
    }
    if (link->isConnected)
        link->Disconnect();
    else if (link->IsConnectingInProgress())
        link->CancelGlobalAutoConnect();
    // Waits at least a quarter of a second even if the setting is smaller, and looks at the link
    // once per frame until then.
    double deadline = engine::Time::Realtime() + std::max(0.25f, mobileDeviceSwitchDisconnectTimeoutSeconds);
    auto busy = [this] {
        auto* l = GetManager();
        return l && (l->isConnected || l->IsConnectingInProgress());
    };
    while (busy() && engine::Time::Realtime() < deadline) co_await engine::NextFrame{};
    // Still busy at the deadline: the new device is not connected on top of the old link, and the
    // flow goes back to scanning.
    if (busy()) {
        engine::Debug::LogWarning(
            std::string(kLog) + "Timed out settling the current BLE connection attempt before switching devices.", this);
        mobileDeviceSwitchRoutine_ = {};
        switchingMobileDeviceBeforeConnect_ = false;
        AbortSelectedDeviceConnectAttempt();
        co_return;
    }
    if (mobileDeviceSwitchDisconnectSettleSeconds > 0)
        co_await engine::WaitForSecondsRealtime{mobileDeviceSwitchDisconnectSettleSeconds};
    mobileDeviceSwitchRoutine_ = {};
    // The user may have gone back during the waits, so the connection is made only if the attempt
    // and the page still stand. The switching flag stays set until HandleBleConnected or a failure
    // clears it.
    if (connectingSelected_ && currentPage_ == Page::Scanning) {
        if (auto* now = GetManager()) {
            now->ConnectToDevice(device->nativeDeviceRef);
        } else {
            switchingMobileDeviceBeforeConnect_ = false;
            AbortSelectedDeviceConnectAttempt();
        }
        co_return;
    }
    switchingMobileDeviceBeforeConnect_ = false;
}

void MainMobileFlowController::StopMobileDeviceSwitchRoutine() {
    // The routine and its flag end together; a flag left behind would make later disconnects look
    // like part of a switch.
    StopRoutine(mobileDeviceSwitchRoutine_);
    switchingMobileDeviceBeforeConnect_ = false;
}

void MainMobileFlowController::AbortSelectedDeviceConnectAttempt() {
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    RefreshScanningBackButtonState();
    // Scanning resumes with the devices found so far kept, so the user can pick again at once.
    if (currentPage_ == Page::Scanning)
        BeginScan(false, false);
    else
        RefreshRows(false);
}

// ---- Back and the scan restart ----

void MainMobileFlowController::HandleScanningBackPressed() {
    auto* link = GetManager();
    // Read before the disconnect below, which could change the link's state.
    bool savedScanLeftUnconnected = reconnectScanUsesSavedPreferences_ && !(link && link->isConnected);
    if (connectingSelected_) {
        StopMobileDeviceSwitchRoutine();
        if (link && !link->isConnected) link->Disconnect();
        connectingSelected_ = false;
        // The selection is dropped with the attempt, so no row stays marked for a device that was
        // given up.
        selectedDeviceIndex_ = -1;
        connectUiTimeoutUntil_ = -1;
        RefreshScanningBackButtonState();
        RefreshRows(false);
    }
    if (savedScanLeftUnconnected) {
        // Leaving the search also holds back the automatic reconnect for this session, which would
        // otherwise go on looking after the user had said no.
        if (auto* prefs = session::VirelPreferencesService::EnsureInstance()) prefs->SuppressAutoReconnectForCurrentSession();
        if (link) link->CancelGlobalAutoConnect();
        // The returning owner has no Home without the device: the failure page offers retrying
        // and pairing, and keeps looking meanwhile.
        if (ShouldSkipCompletedMobileOnboarding()) {
            PresentBleConnectionFailure("SavedDeviceSearchLeft");
            return;
        }
    }
    StopScan();
    SetPage(ResolveValidScanningBackTarget(scanningBackTarget_), true);
}

void MainMobileFlowController::HandlePairingBackPressed() {
    StopMobileDeviceSwitchRoutine();
    connectingSelected_ = false;
    // The found devices stay listed, and Pairing becomes the Back target if that page exists.
    EnterScanningFlow(Page::Pairing, false, false);
}

void MainMobileFlowController::QueueScanRestartAfterDisconnect() {
    // A restart already waiting is replaced, so several disconnects in a row lead to one new scan.
    StopRoutine(scanRestartAfterDisconnectRoutine_);
    if (ComponentEnabledAndActive()) scanRestartAfterDisconnectRoutine_ = StartCoroutine(RestartScanAfterDisconnectRoutine());
}

engine::Routine MainMobileFlowController::RestartScanAfterDisconnectRoutine() {
    // Gives the link time to settle, at least 0.05 seconds even if the setting is zero.
    co_await engine::WaitForSecondsRealtime{std::max(0.05f, mobileDeviceSwitchDisconnectSettleSeconds)};
    scanRestartAfterDisconnectRoutine_ = {};
    // Skipped if the user has left the page or picked a device during the pause. The rows already
    // found are kept.
    if (currentPage_ == Page::Scanning && !connectingSelected_) BeginScan(false, false);
}

}  // namespace virel::mobile
