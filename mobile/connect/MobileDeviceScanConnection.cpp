// The connect side: picking a device and the switch away from a connected one, the connect
// fail-safe, the link's connection events, the readiness gate that holds DeviceSelect until the
// device's session has loaded, and the failure page with a returning owner's search for the saved
// device.
#include <algorithm>

#include "mobile/connect/MobileDeviceScan.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/onboarding/MobileOnboardingUnitSupport.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/ui/text/RichText.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelBleConnectionFailurePolicy.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {
namespace {

using onboarding_units::StopRoutine;
using C = MainMobileFlowController;
using L = MobileSceneLookup;

constexpr std::string_view kLog = "[MainMobileFlowController] ";

}  // namespace

// Stores a deadline on the realtime clock, with -1 for no guard; a setting of zero or less stores
// -1. With 3 seconds at time 50 the guard lasts until 53. HandleBleDisconnected reads it, and it
// holds back navigation just while the link still reports itself connected.
void MobileDeviceScan::ArmDisconnectNavigationGuard() {
    double now = engine::Time::Realtime();
    suppressDisconnectNavigationUntil_ =
        flow_.postConnectDisconnectGuardSeconds > 0 ? now + flow_.postConnectDisconnectGuardSeconds : -1;
}

// ---- picking a device ----

void MobileDeviceScan::HandleScanningRowPressed(int index) {
    auto* link = flow_.GetManager();
    // The index must fit the current results, and a press during a running connect is dropped, so
    // a second row cannot replace the first pick halfway.
    if (index < 0 || index >= static_cast<int>(discoveredDevices_.size()) || connectingSelected_ || !link) return;
    link->ClearBleAutoConnectTarget();
    selectedDeviceIndex_ = index;
    bleConnectionFailureReason_.clear();
    homeAddDeviceScanStartedConnected_ = false;
    // Set before the link is touched. If the old device has to be dropped first,
    // HandleBleDisconnected sees this flag on the Scanning page and stays there, and the switch
    // coroutine dials only while it is still set.
    connectingSelected_ = true;
    suppressDisconnectNavigationUntil_ = -1;
    // The deadline runs from the press and is not extended when a switch comes first, so it has to
    // cover dropping the old device, the settle time and the new connect. HandleBleConnected
    // clears it.
    connectUiTimeoutUntil_ = engine::Time::Realtime() + flow_.connectUiTimeoutSeconds;
    StopScan();
    flow_.RefreshScanningBackButtonState();
    flow_.RefreshRows(false);
    flow_.RefreshConnectedLabels();
    ConnectToSelectedScanningDevice(link, discoveredDevices_[index]);
}

// Starts no connect: it marks the row and moves on if the connected device's session is ready, or
// else shows the failure page. While the gate is open presses are ignored, because the gate itself
// moves the flow on.
void MobileDeviceScan::HandleSelectRowPressed(int index) {
    if (index < 0 || index >= static_cast<int>(discoveredDevices_.size()) || waitingForBleDeviceReadiness_) return;
    selectedDeviceIndex_ = index;
    StopBleConnectedSuccessRoutine();
    flow_.RefreshRows(false);
    flow_.RefreshConnectedLabels();
    if (C::IsConnectedDeviceReady())
        ShowPostBleConnectPage();
    else
        PresentBleConnectionFailure("ProtocolInitializationUnavailable");
}

// Dials at once when the link is idle or the drop-first setting is off; otherwise a coroutine
// frees the link before dialing. An earlier switch is stopped first, so two of them cannot compete
// for the link. Without a link or device the pick is given up and scanning resumes.
void MobileDeviceScan::ConnectToSelectedScanningDevice(Kyt::ConnectionManager* link, const DevicePtr& device) {
    StopMobileDeviceSwitchRoutine();
    if (!link || !device) {
        AbortSelectedDeviceConnectAttempt();
        return;
    }
    if (!flow_.disconnectConnectedMobileDeviceBeforeNewBleConnect || !(link->isConnected || link->IsConnectingInProgress())) {
        link->ConnectToDevice(device->nativeDeviceRef);
        return;
    }
    // Raised before the coroutine starts, because the coroutine's own failing exits lower it
    // again.
    switchingMobileDeviceBeforeConnect_ = true;
    mobileDeviceSwitchRoutine_ = flow_.StartCoroutine(DisconnectThenConnectSelectedDevice(device));
}

// Frees the link, waits until it is idle, lets it settle, then dials if the pick still stands. The
// device is taken by value, since a reference into discoveredDevices_ might not outlive the waits.
// The exits here empty the routine handle, so that a later stop does not act on a finished
// coroutine.
engine::Routine MobileDeviceScan::DisconnectThenConnectSelectedDevice(DevicePtr device) {
    auto* link = flow_.GetManager();
    if (!link) {
        mobileDeviceSwitchRoutine_ = {};
        switchingMobileDeviceBeforeConnect_ = false;
        AbortSelectedDeviceConnectAttempt();
        co_return;
    }
    if (link->isConnected)
        link->Disconnect();
    else if (link->IsConnectingInProgress())
        link->CancelGlobalAutoConnect();
    // The wait is at least a quarter of a second: a setting of 0 gives 0.25, a setting of 5 stays
    // 5.
    double deadline = engine::Time::Realtime() + std::max(0.25f, flow_.mobileDeviceSwitchDisconnectTimeoutSeconds);
    // Asks for the manager again on each call, as it may go away between frames; a missing manager
    // counts as idle and ends the wait.
    auto busy = [this] {
        auto* l = flow_.GetManager();
        return l && (l->isConnected || l->IsConnectingInProgress());
    };
    while (busy() && engine::Time::Realtime() < deadline) co_await engine::NextFrame{};
    // The loop ends either because the link is idle or because time ran out, so the state is read
    // once more. Dialing over a busy link is avoided by giving up the pick.
    if (busy()) {
        engine::Debug::LogWarning(
            std::string(kLog) + "Timed out settling the current BLE connection attempt before switching devices.", &flow_);
        mobileDeviceSwitchRoutine_ = {};
        switchingMobileDeviceBeforeConnect_ = false;
        AbortSelectedDeviceConnectAttempt();
        co_return;
    }
    if (flow_.mobileDeviceSwitchDisconnectSettleSeconds > 0)
        co_await engine::WaitForSecondsRealtime{flow_.mobileDeviceSwitchDisconnectSettleSeconds};
    mobileDeviceSwitchRoutine_ = {};
    // The pick may have been cancelled or the page left during the waits. In that case nothing is
    // dialed and just the switching flag is lowered.
    if (connectingSelected_ && flow_.currentPage() == Page::Scanning) {
        if (auto* now = flow_.GetManager()) {
            // The switching flag stays up after this dial, although the coroutine ends. The
            // connected event, the failure page or the connect timeout lowers it through
            // StopMobileDeviceSwitchRoutine.
            now->ConnectToDevice(device->nativeDeviceRef);
        } else {
            switchingMobileDeviceBeforeConnect_ = false;
            AbortSelectedDeviceConnectAttempt();
        }
        co_return;
    }
    switchingMobileDeviceBeforeConnect_ = false;
}

// Lowers the flag even when no coroutine runs, which matters after the switch has dialed and ended
// on its own.
void MobileDeviceScan::StopMobileDeviceSwitchRoutine() {
    StopRoutine(flow_, mobileDeviceSwitchRoutine_);
    switchingMobileDeviceBeforeConnect_ = false;
}

// Gives up the pick without showing a failure. On Scanning the scan resumes, asking neither to
// clear the results nor to use the saved preferences; elsewhere the rows are just redrawn.
void MobileDeviceScan::AbortSelectedDeviceConnectAttempt() {
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    flow_.RefreshScanningBackButtonState();
    if (flow_.currentPage() == Page::Scanning)
        BeginScan(false, false);
    else
        flow_.RefreshRows(false);
}

// Does nothing until a running connect passes its deadline, so it can be called repeatedly.
void MobileDeviceScan::ProcessConnectTimeoutIfNeeded() {
    if (!connectingSelected_ || connectUiTimeoutUntil_ < 0 || engine::Time::Realtime() < connectUiTimeoutUntil_) return;
    auto* link = flow_.GetManager();
    // A link that is still making progress gets more time, and the deadline stays in place for the
    // next call. With a deadline of 130, a call at 131 returns while the link is connecting, and
    // one at 133 shows the failure if it has gone idle. During a switch a connected link may still
    // be the old device, so it does not count as progress.
    if (link && ((link->isConnected && !switchingMobileDeviceBeforeConnect_) || link->IsConnectingInProgress())) return;
    StopMobileDeviceSwitchRoutine();
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    if (flow_.currentPage() == Page::Scanning)
        PresentBleConnectionFailure("ForegroundConnectFailsafeTimeout");
    else
        flow_.RefreshRows(false);
}

// ---- connected, and the readiness gate ----

void MobileDeviceScan::ResetDeviceStatusForNewBleConnection() {
    // Lowering this flag lets RequestDeviceInit ask again for the new connection; left up, it
    // would block the request.
    requestedInit_ = false;
    mobileHomeReadinessReleasedForCurrentConnection_ = false;
    if (auto* status = session::DeviceStatus::instance()) status->BeginConnectionSession();
}

// Ends whatever else could steer the flow, marks the connection as in progress and opens the
// readiness gate. A reconnect expected after a firmware restart is handed over before any state
// here changes.
void MobileDeviceScan::HandleBleConnected() {
    if (flow_.mobileFirmwareRestartExpected()) {
        flow_.HandleMobileFirmwareRestartConnected();
        return;
    }
    flow_.StopStartupSequence();
    flow_.StopConnectedDeviceNameFetch(false);
    StopBleConnectedSuccessRoutine();
    StopMobileDeviceSwitchRoutine();
    StopRoutine(flow_, scanRestartAfterDisconnectRoutine_);
    StopScan();
    homeAddDeviceScanStartedConnected_ = false;
    openHomeAfterBleDeviceReadiness_ = false;
    // Also covers connections that no row press started, such as the saved device's. It stays set
    // until the gate passes or the attempt ends.
    connectingSelected_ = true;
    ResetDeviceStatusForNewBleConnection();
    connectUiTimeoutUntil_ = -1;
    ArmDisconnectNavigationGuard();
    // A connection made without a pick takes the first result as its row. With no results the
    // index stays -1, DeviceSelect is skipped below and the gate runs on the current page without
    // the success hold.
    if (selectedDeviceIndex_ < 0 && !discoveredDevices_.empty()) selectedDeviceIndex_ = 0;
    RememberConnectedDeviceForScanningFilter();
    flow_.detectedDeviceRows_.MarkRowsForRebuild();
    flow_.RefreshRows(false);
    if (flow_.showBleConnectedSuccessPage && flow_.PageObject(Page::DeviceSelect) && selectedDeviceIndex_ >= 0) {
        flow_.SetPage(Page::DeviceSelect, true);
        BeginConnectedDeviceReadinessGate(true);
    } else {
        BeginConnectedDeviceReadinessGate(false);
    }
    flow_.RefreshUi();
}

// Opens the gate, which passes once the success hold is over and the device's session is ready, in
// whichever order these happen. Without a connected link or a DeviceStatus it shows the failure
// page instead.
void MobileDeviceScan::BeginConnectedDeviceReadinessGate(bool showSuccessHold) {
    auto* link = flow_.GetManager();
    if (!link || !link->isConnected || !session::DeviceStatus::instance()) {
        PresentBleConnectionFailure("ProtocolInitializationUnavailable");
        return;
    }
    // Repeated here because HoldHomeUntilDeviceReady can open the gate on an existing connection,
    // with no connected event to reset the status first.
    ResetDeviceStatusForNewBleConnection();
    // Must be set before the attempt to advance at the end, since
    // TryAdvanceAfterConnectedDeviceReady returns at once while it is false.
    waitingForBleDeviceReadiness_ = true;
    connectingSelected_ = true;
    connectUiTimeoutUntil_ = -1;
    StopBleConnectedSuccessRoutine();
    if (showSuccessHold && flow_.bleConnectedSuccessHoldSeconds > 0) {
        bleConnectedSuccessHoldComplete_ = false;
        bleConnectedSuccessRoutine_ = flow_.StartCoroutine(CompleteBleConnectedSuccessAfterHold());
    } else {
        // With no hold wanted, or a hold of zero seconds, this half of the gate is met immediately
        // and just the session is waited for.
        bleConnectedSuccessHoldComplete_ = true;
    }
    RequestDeviceInit(false);
    TryAdvanceAfterConnectedDeviceReady();
}

// With a hold of 1.5 seconds and a session ready at 0.8, the init event finds the hold unfinished
// and this routine advances at 1.5. If the session is ready at 4, the try here fails and the init
// event advances.
engine::Routine MobileDeviceScan::CompleteBleConnectedSuccessAfterHold() {
    co_await engine::WaitForSecondsRealtime{flow_.bleConnectedSuccessHoldSeconds};
    bleConnectedSuccessHoldComplete_ = true;
    bleConnectedSuccessRoutine_ = {};
    TryAdvanceAfterConnectedDeviceReady();
}

// Asks at most once until the flag is lowered again by a finished init, a disconnect or a new
// connection. A refused request leaves the flag down, so a later call may try again.
void MobileDeviceScan::RequestDeviceInit(bool showLoadingBlocker) {
    auto* link = flow_.GetManager();
    auto* status = session::DeviceStatus::instance();
    if (requestedInit_ || !link || !link->isConnected || !status) return;
    requestedInit_ = status->EnsureInitializedForCurrentConnection(showLoadingBlocker);
    if (!requestedInit_)
        engine::Debug::Log(std::string(kLog) + "Connected device session was not ready to start DeviceStatus initialization.");
}

void MobileDeviceScan::TryAdvanceAfterConnectedDeviceReady() {
    if (!waitingForBleDeviceReadiness_) return;
    if (!bleConnectedSuccessHoldComplete_ || !C::IsConnectedDeviceReady()) return;
    // The gate closes before the page changes, so a further call returns at the first check and
    // the flow moves on once.
    waitingForBleDeviceReadiness_ = false;
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    // The guard counts anew from the moment the session is ready; the one armed on connecting may
    // have run out while the session loaded.
    ArmDisconnectNavigationGuard();
    flow_.RefreshScanningBackButtonState();
    flow_.RefreshRows(false);
    // The wish to open Home is used up here, so the next connection follows the normal path after
    // connecting.
    if (openHomeAfterBleDeviceReadiness_) {
        openHomeAfterBleDeviceReadiness_ = false;
        flow_.SetPage(Page::Home, true);
        return;
    }
    ShowPostBleConnectPage();
}

// Picks the next page by what is enabled and present: Connected first, then
// NotificationPermission, then Home. The silent warm load starts for the last two but not for
// Connected.
void MobileDeviceScan::ShowPostBleConnectPage() {
    if (flow_.showConnectedPersonalizePage && flow_.PageObject(Page::Connected)) {
        flow_.SetPage(Page::Connected, true);
        return;
    }
    flow_.SetPage(flow_.PageObject(Page::NotificationPermission) ? Page::NotificationPermission : Page::Home, true);
    flow_.StartSilentHomeDeviceWarmLoad(false);
}

void MobileDeviceScan::HoldHomeUntilDeviceReady() {
    auto* link = flow_.GetManager();
    if (!link || !link->isConnected) {
        openHomeAfterBleDeviceReadiness_ = false;
        EnterScanningFlow(Page::Home, true, true);
        return;
    }
    // Set before the gate opens, because the gate can pass within the same call when the session
    // is already ready, and it then reads this flag to choose Home.
    openHomeAfterBleDeviceReadiness_ = true;
    if (flow_.currentPage() != Page::DeviceSelect && flow_.PageObject(Page::DeviceSelect)) flow_.SetPage(Page::DeviceSelect, true);
    // A gate that is already open is not restarted, which would reset its session; it just ends on
    // Home instead of the page after connecting.
    if (!waitingForBleDeviceReadiness_) BeginConnectedDeviceReadinessGate(false);
}

void MobileDeviceScan::HandleDeviceInitComplete(bool success) {
    // Lowered on success and failure alike, so that a further init can be requested.
    requestedInit_ = false;
    // A reported success still has to be matched by a ready session; if it is not, it is handled
    // as a failure below.
    if (success && C::IsConnectedDeviceReady()) {
        flow_.ReleaseMobileHomeReadinessBlocker("device_init_complete");
        flow_.SyncConnectedDeviceNameInputFromDevice(false);
        TryAdvanceAfterConnectedDeviceReady();
        flow_.RefreshUi();
        // The loaded data changes Home's cards, so its scroll content is measured again.
        if (flow_.currentPage() == Page::Home) flow_.RefreshHomeScrollLayout();
        return;
    }
    flow_.ReleaseMobileHomeReadinessBlocker("device_init_failed");
    if (flow_.mobileFirmwareRestartExpected()) return;
    // Kept now because the flag is cleared a few lines down, before the choice to show the failure
    // is used.
    bool gateWasOpen = waitingForBleDeviceReadiness_;
    const Page page = flow_.currentPage();
    bool showFailure = gateWasOpen || page == Page::Home || page == Page::ScentLab || page == Page::DeviceSelect ||
                       page == Page::Connected;
    waitingForBleDeviceReadiness_ = false;
    bleConnectedSuccessHoldComplete_ = false;
    StopBleConnectedSuccessRoutine();
    // On pages outside this choice the failure is not shown, but the link is dropped all the same.
    // The gate is closed by now, so the disconnect that follows is not reported as one during
    // initialization, which would replace this reason.
    if (showFailure) PresentBleConnectionFailure("ProtocolInitializationFailed");
    auto* link = flow_.GetManager();
    if (link && (link->isConnected || link->IsConnectingInProgress())) {
        link->QueueDisconnectReason("ProtocolInitializationFailed");
        link->Disconnect();
    }
}

// ---- the link's other events ----

void MobileDeviceScan::HandleBleConnectionAttemptFailed(const std::string& reason) {
    if (flow_.mobileFirmwareRestartExpected()) return;
    // The failure page's own search ended; it starts the next one on its schedule.
    if (savedDeviceRescan_ && flow_.currentPage() == Page::PairingFailed) {
        // Lets SavedDeviceRescanRoutine start its next search. The page is not presented again,
        // since that would restart the routine and its timing.
        savedDeviceRescanAttempt_ = false;
        return;
    }
    // The returning owner's search for the saved device is this flow's own attempt: the shared
    // auto-reconnect stands back for it, so the failure is shown here.
    const bool savedDeviceSearch = flow_.currentPage() == Page::Scanning && reconnectScanUsesSavedPreferences_;
    // A failed attempt counts if it belongs to a picked device, a device switch or the
    // saved-device search; others leave the page alone.
    if (!connectingSelected_ && !switchingMobileDeviceBeforeConnect_ && !savedDeviceSearch) return;
    PresentBleConnectionFailure(reason);
}

// Pages on which an initialization error may take over the screen. PairingFailed, Connected and
// Home are not among them, so an error arriving there changes nothing.
bool MobileDeviceScan::IsBleSetupFlowPage() const {
    switch (flow_.currentPage()) {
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

void MobileDeviceScan::HandleBleInitializationError(const std::string& reason) {
    if (!IsBleSetupFlowPage()) return;
    const std::string why = engine::text::Trim(reason);
    engine::Debug::Log(std::string(kLog) + "BLE initialization failed. reason=" + engine::LogSafe(why), &flow_);
    // Permission is checked before location, so a reason like "location permission denied", which
    // matches both, leads to the permission page. A missing permission leads there too, whatever
    // the reason says.
    if (engine::text::ContainsIgnoreCase(why, "permission") || !C::HasNearbyDevicePermissions()) {
        StopScan();
        flow_.SetPage(flow_.PageObject(Page::PermissionsCheckError) ? Page::PermissionsCheckError : Page::PermissionsCheck,
                      true);
        return;
    }
    if (engine::text::ContainsIgnoreCase(why, "location") || flow_.ShouldShowLocationOffBranch()) {
        StopScan();
        flow_.SetPage(Page::LocationOff, true);
        return;
    }
    PresentBleConnectionFailure(why);
}

void MobileDeviceScan::HandleBleAvailabilityUnavailable(const std::string& state) {
    std::string reported = engine::text::Trim(state);
    // An empty state becomes "unknown", which matches no branch below and so changes nothing.
    if (reported.empty()) reported = "unknown";
    if (engine::text::EqualsIgnoreCase(reported, "unauthorized")) {
        StopScan();
        // Just the analytics record is limited to the setup pages; the page change happens from
        // wherever the user is.
        if (IsBleSetupFlowPage())
            services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "denied",
                                                                              "platform_bluetooth_unauthorized");
        flow_.SetPage(flow_.PageObject(Page::PermissionsCheckError) ? Page::PermissionsCheckError : Page::PermissionsCheck,
                      true);
    } else if (engine::text::EqualsIgnoreCase(reported, "poweredOff")) {
        StopScan();
        flow_.SetPage(Page::BluetoothOff, true);
    } else if (engine::text::EqualsIgnoreCase(reported, "unsupported")) {
        StopScan();
        PresentBleConnectionFailure("BluetoothUnsupported");
    }
}

// Leaves the navigation guard and the result list as they are; both callers drop the guard
// themselves. With the key emptied, the device that was connected is no longer hidden from the
// results.
void MobileDeviceScan::ClearConnectAfterDisconnect() {
    homeAddDeviceScanStartedConnected_ = false;
    connectedDeviceScanKey_.clear();
    scanning_ = false;
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
}

// Clears what belonged to the lost connection, then decides whether to move: a firmware restart,
// an open gate, a running connect, a scan opened from Home and the navigation guard are checked in
// that order, before the page picks the destination.
void MobileDeviceScan::HandleBleDisconnected() {
    // Read before the cleanup below clears it; otherwise a loss while the session loads would look
    // like an ordinary disconnect.
    bool gateWasOpen = waitingForBleDeviceReadiness_;
    flow_.pendingScentLabNavigationAfterProtocolRevalidation_ = false;
    session::AppLoadingBlocker::Hide(C::MobileDeviceLivenessBlockerToken);
    session::AppLoadingBlocker::Hide(C::MobileHomeReadinessBlockerToken);
    StopBleConnectedSuccessRoutine();
    flow_.StopConnectedDeviceNameFetch(false);
    flow_.StopCriticalMetadataWarmLoad();
    mobileHomeReadinessReleasedForCurrentConnection_ = false;
    requestedInit_ = false;
    waitingForBleDeviceReadiness_ = false;
    bleConnectedSuccessHoldComplete_ = false;
    openHomeAfterBleDeviceReadiness_ = false;
    // Checked after the cleanup, because the connection state is gone either way, but before any
    // navigation, which is the firmware flow's during a restart.
    if (flow_.mobileFirmwareRestartExpected()) {
        flow_.HandleMobileFirmwareRestartDisconnected();
        return;
    }
    if (gateWasOpen) {
        PresentBleConnectionFailure("DisconnectedDuringProtocolInitialization");
        return;
    }
    auto* link = flow_.GetManager();
    bool attemptActive = connectingSelected_ || switchingMobileDeviceBeforeConnect_ || (link && link->IsConnectingInProgress());
    double now = engine::Time::Realtime();
    bool navigationAllowed = suppressDisconnectNavigationUntil_ < 0 || now >= suppressDisconnectNavigationUntil_;
    // While another connect is under way, this is typically the old device being dropped for the
    // new one, so the Scanning page and the pick are kept.
    if (flow_.currentPage() == Page::Scanning && attemptActive) {
        flow_.RefreshUi();
        return;
    }
    bool linkDown = !link || !link->isConnected;
    // A scan opened from Home while connected goes on after the loss: the connect state is cleared
    // and the scan is queued to restart, without leaving the page.
    if (flow_.currentPage() == Page::Scanning && homeAddDeviceScanStartedConnected_ && linkDown) {
        suppressDisconnectNavigationUntil_ = -1;
        ClearConnectAfterDisconnect();
        flow_.RefreshUi();
        QueueScanRestartAfterDisconnect();
        return;
    }
    // The guard holds navigation back just while the link still reports a connection. Armed until
    // 53, it ignores an event at 51 with the link up, but with the link down the flow goes on.
    if (!navigationAllowed && !linkDown) {
        flow_.RefreshUi();
        return;
    }
    suppressDisconnectNavigationUntil_ = -1;
    StopRoutine(flow_, scanRestartAfterDisconnectRoutine_);
    ClearConnectAfterDisconnect();
    flow_.RefreshUi();
    if (flow_.currentPage() == Page::Pairing || flow_.currentPage() == Page::DeviceSelect) {
        flow_.SetPage(Page::PairingStart, true);
    } else if (flow_.currentPage() == Page::Scanning) {
        // The back target is checked again before use, as it was stored when the scan opened.
        flow_.SetPage(ResolveValidScanningBackTarget(scanningBackTarget_), true);
    } else if (flow_.ShouldSkipCompletedMobileOnboarding()) {
        // An owner who finished onboarding goes to the saved-device search, with Home as its way
        // back, instead of starting the pairing over.
        EnterScanningFlow(Page::Home, true, true);
    } else {
        flow_.SetPage(Page::PairingStart, true);
    }
}

// ---- the failure page ----

void MobileDeviceScan::PresentBleConnectionFailure(std::string_view reason) {
    pairingFailureReturnTarget_ = ResolveValidScanningBackTarget(scanningBackTarget_);
    // Needs both a scan that used the saved preferences and finished onboarding. An owner whose
    // scan did not use them gets the ordinary failure page with no search.
    const bool returningOwner = reconnectScanUsesSavedPreferences_ && flow_.ShouldSkipCompletedMobileOnboarding();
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
    flow_.SetPage(Page::PairingFailed, true);
    // Set after the page change and before the copy: the search loop runs just while PairingFailed
    // is the current page, and the texts depend on this flag.
    savedDeviceRescan_ = returningOwner;
    ApplyPairingFailureCopy();
    flow_.RefreshScanningBackButtonState();
    flow_.RefreshRows(false);
    if (savedDeviceRescan_) StartSavedDeviceRescan();
}

// A returning owner's failure page says when Bluetooth is off and offers to pair instead of going
// back; everyone else's shows the one failure copy with Retry and Back.
void MobileDeviceScan::ApplyPairingFailureCopy() {
    engine::GameObject* page = flow_.PageObject(Page::PairingFailed);
    // Without the card nothing is changed, the button labels included.
    engine::Transform* card = page ? L::FindDeepExact(&page->transform(), "Card Error") : nullptr;
    if (!card) return;
    // Applies to a returning owner's page alone; everyone else reads the general failure text even
    // when Bluetooth is off.
    const bool bluetoothOff = savedDeviceRescan_ && flow_.ShouldShowBluetoothOffBranch();
    auto setText = [](engine::Transform* node, std::string_view text) {
        auto* label = node ? node->gameObject().GetComponent<ui::RichTextLabel>() : nullptr;
        // Written just when it differs, because the search loop applies the copy again on each
        // round.
        if (label && label->text != text) label->text = std::string(text);
    };
    setText(L::FindDeepExact(card, "Text Header"), PairingFailedTitle);
    setText(L::FindDeepExact(card, "Text Body"), bluetoothOff         ? BluetoothOffMessage
                                                 : savedDeviceRescan_ ? SavedDeviceSearchBody
                                                                      : PairingFailedBody);
    auto setLabel = [&](ui::Button* button, std::string_view text) {
        auto* label = button ? button->gameObject().GetComponentInChildren<ui::RichTextLabel>(true) : nullptr;
        if (label && label->text != text) label->text = std::string(text);
    };
    setLabel(scene_.pairingFailedRetryBtn.Get(), bluetoothOff ? "Turn Bluetooth on" : "Retry");
    setLabel(scene_.pairingFailedBackBtn.Get(), savedDeviceRescan_ ? "Pair a Virel" : "Back");
}

void MobileDeviceScan::HandlePairingFailedRetryPressed() {
    if (!savedDeviceRescan_) {
        // An ordinary retry scans afresh without the saved preferences and keeps the back target
        // stored when the failure was shown.
        EnterScanningFlow(pairingFailureReturnTarget_, true, false);
        return;
    }
    // The page's own search connects once Bluetooth is back on.
    if (flow_.ShouldShowBluetoothOffBranch()) {
        // The system prompt is tried first and the Bluetooth settings are the fallback. The
        // failure page stays, so its search goes on meanwhile.
        if (!flow_.TryOpenAndroidBluetoothEnablePrompt()) flow_.OpenAndroidSettings("android.settings.BLUETOOTH_SETTINGS");
        return;
    }
    // Ends the page's own search first, so that its connect target and scan do not linger into the
    // new one.
    StopSavedDeviceRescan();
    EnterScanningFlow(Page::Home, true, true);
}

void MobileDeviceScan::HandlePairingFailedBackPressed() {
    // Resolved again, because a target that was valid when the failure appeared may no longer be.
    flow_.SetPage(ResolveValidScanningBackTarget(pairingFailureReturnTarget_), true);
}

// Replaces a running loop, so a single one exists, and starts none while the controller is
// disabled. The first search comes one interval later.
void MobileDeviceScan::StartSavedDeviceRescan() {
    StopRoutine(flow_, savedDeviceRescanRoutine_);
    savedDeviceRescanAttempt_ = false;
    if (flow_.ComponentEnabledAndActive()) savedDeviceRescanRoutine_ = flow_.StartCoroutine(SavedDeviceRescanRoutine());
}

void MobileDeviceScan::StopSavedDeviceRescan() {
    StopRoutine(flow_, savedDeviceRescanRoutine_);
    if (savedDeviceRescanAttempt_)
        if (auto* link = flow_.GetManager(); link && !link->isConnected && !link->IsConnectingInProgress()) {
            link->ClearBleAutoConnectTarget();
            link->StopScan();
        }
    savedDeviceRescan_ = savedDeviceRescanAttempt_ = false;
}

// Wakes every two seconds while the failure page is open. It runs one search at a time: if a
// search begun at 2 seconds fails at 11.3, the next starts at about 12.
engine::Routine MobileDeviceScan::SavedDeviceRescanRoutine() {
    while (savedDeviceRescan_ && flow_.currentPage() == Page::PairingFailed) {
        co_await engine::WaitForSecondsRealtime{SavedDeviceRescanIntervalSeconds};
        // The page may have been left during the wait, and the copy and the link must not be
        // touched then.
        if (!savedDeviceRescan_ || flow_.currentPage() != Page::PairingFailed) break;
        // Bluetooth may have been switched on or off meanwhile.
        ApplyPairingFailureCopy();
        auto* link = flow_.GetManager();
        // A search still running, a busy or missing link, or Bluetooth being off skips this round
        // without ending the loop.
        if (savedDeviceRescanAttempt_ || !link || link->isConnected || link->IsConnectingInProgress() ||
            flow_.ShouldShowBluetoothOffBranch())
            continue;
        auto* prefs = session::VirelPreferencesService::EnsureInstance();
        // The attempt is marked just when a saved target exists and the connection really began;
        // otherwise the next round tries again.
        if (prefs && prefs->HasAutoReconnectTarget() && prefs->TryBeginPreferredConnection()) {
            engine::Debug::Log(std::string(kLog) + "Looking for the saved device again.");
            savedDeviceRescanAttempt_ = true;
        }
    }
    savedDeviceRescanRoutine_ = {};
}

}  // namespace virel::mobile
