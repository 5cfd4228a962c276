// The Connecting page: the manual device list or the link's global auto-connect, the picked
// device's connection (disconnecting a connected one first), the foreground failsafe, the link's
// events, the Bluetooth prompt, Cancel and the demo-mode retry.
#include <iomanip>
#include <sstream>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelBleConnectionFailurePolicy.h"
#include "session/status/ConnectionManagerStatusLink.h"
#include "session/status/DeviceStatus.h"

namespace virel::desktop {

using engine::Debug;
using Kyt::ConnectionManager;
using Kyt::API::BLEConnectionStyle;
using Kyt::API::DeviceState;
using State = DesktopSetupFlowController::DesktopSetupState;
using Modal = DesktopSetupFlowController::DesktopSetupModal;
using Mode = DesktopSetupFlowController::SetupRuntimeMode;

namespace {

// Formats a duration for the log with at most two decimals: 12.50 becomes "12.5" and 8.00 becomes
// "8".
std::string Seconds(double value) {
    std::ostringstream out;
    // Fixed notation guarantees a decimal point, and the trimming relies on it: 100.00 loses its
    // zeros down to "100." and then the point, but never the zeros of the 100.
    out << std::fixed << std::setprecision(2) << value;
    std::string text = out.str();
    while (!text.empty() && text.back() == '0') text.pop_back();
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

bool HasBleTransport() {
    // The desktop pairs over the Windows transport; Linux and macOS have none in this build.
    switch (engine::Application::Platform()) {
    case engine::RuntimePlatform::LinuxPlayer:
    case engine::RuntimePlatform::LinuxEditor:
    case engine::RuntimePlatform::OSXPlayer:
    case engine::RuntimePlatform::OSXEditor:
        return false;
    // A platform not named above counts as having a transport, so a newly supported one without
    // Bluetooth must be added to the list.
    default:
        return true;
    }
}

}  // namespace

// With the list enabled, a first run uses it in any case; the reconnect run needs a second setting
// as well. When this is false, the link's own auto-connect takes over.
bool DesktopSetupFlowController::ShouldUseManualBleSelectionForCurrentFlow() const {
    if (!manualBleSelectionEnabled) return false;
    return runtimeMode == Mode::FirstRun || useManualBleSelectionForReconnectFallback;
}

bool DesktopSetupFlowController::HasActiveOrPendingConnection() const {
    // The Connecting page alone counts as pending, even before the link has done anything. This
    // keeps demo mode from starting a second attempt beside the first.
    if (waitingForDeviceInit || currentPageState == State::Connecting) return true;
    return IsManagerConnected();
}

bool DesktopSetupFlowController::IsBleConnection() const {
    const ConnectionManager* link = ConnectionManager::instance();
    return link && link->IsBleConnected();
}

// True means "nothing speaks against trying", not that Bluetooth is known to be on. A missing
// manager, a pending probe and a scanner that does not exist yet all give true. If the answer
// turns out to be no, HandleBleAvailabilityUnavailable brings up the prompt later.
bool DesktopSetupFlowController::IsBleAvailable() {
    EnsureConnectionManagerReady();
    if (!HasBleTransport()) return false;
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) return true;
    // The probe is started before asking whether it is pending, so the first call normally has an
    // answer on its way.
    link->EnsureBleAvailabilityProbeStarted();
    if (link->IsBleAvailabilityPending()) return true;
    // Before the first scan there is no platform scanner to ask (the Windows transport is there from the start).
    if (!link->kytBLEManager && !link->WindowsTransport()) return true;
    return link->CheckForBle();
}

void DesktopSetupFlowController::HandleConnectClicked() {
    // On the guide pages this button acts as Forward and starts no connection.
    if (IsAssemblyGuideState(currentPageState)) {
        HandleAssemblyForwardClicked();
        return;
    }
    // A click is a fresh wish to connect, so it lifts the block on demo retries that an earlier
    // Cancel put in place.
    demoModeRetrySuppressed = false;
    usbFallbackModeActive = false;
    // A returning owner's Connect tries the saved device again; its list also offers any other.
    if (runtimeMode == Mode::ReconnectFallback && currentPageState == State::Base && IsDesktopOnboardingComplete() &&
        IsBleAvailable()) {
        // An earlier Cancel may have suppressed auto-reconnect for the session; without lifting
        // that first, the saved device might not be tried.
        if (auto* preferences = session::VirelPreferencesService::EnsureInstance())
            preferences->ResumeAutoReconnectForCurrentSession();
        StartReconnectFlow(true);
        return;
    }
    // Asked once and kept, so the log line and the decision below rest on the same answer.
    const bool available = IsBleAvailable();
    Debug::Log(std::string("[DesktopSetupFlowController] Connect clicked. currentState=") + StateName(currentPageState) +
                   ", serialOnlyForZento=" + (serialOnlyForZento ? "True" : "False") +
                   ", showBluetoothPromptOnConnect=" + (showBluetoothPromptOnConnect ? "True" : "False") +
                   ", bleAvailable=" + (available ? "True" : "False") +
                   ", useUsbFallbackWhenBleUnavailable=" + (useUsbFallbackWhenBleUnavailable ? "True" : "False"),
               this);
    // A prompt still waiting to appear would otherwise come up over the page chosen here.
    StopRoutine(delayedPromptRoutine_);
    // With showBluetoothPromptOnConnect the prompt appears even when Bluetooth is available.
    if (!available || showBluetoothPromptOnConnect) {
        // On a platform without a transport, switching Bluetooth on would not help, so the
        // prompt's text is replaced before it is shown.
        if (!HasBleTransport()) connectingPages_.ShowNoBleTransportPromptCopy();
        SetModalState(Modal::BluetoothPrompt, true);
        return;
    }
    SetModalState(Modal::None, true);
    SetPageState(State::Connecting, true);
}

void DesktopSetupFlowController::StartDeferredConnectFlow() {
    // Drops a start that is still waiting, so two quick calls lead to one connection start and not
    // two.
    StopDeferredConnectStart();
    if (gameObject().activeInHierarchy()) deferredConnectRoutine_ = StartCoroutine(DeferredConnectFlow());
}

void DesktopSetupFlowController::StopDeferredConnectStart() { StopRoutine(deferredConnectRoutine_); }

engine::Routine DesktopSetupFlowController::DeferredConnectFlow() {
    // Waiting a frame lets the page change finish before the link starts to send events.
    co_await engine::NextFrame{};
    deferredConnectRoutine_ = {};
    // The owner may have left the page during that frame; starting now would connect in the
    // background of another page.
    if (currentPageState != State::Connecting) co_return;
    if (ShouldUseManualBleSelectionForCurrentFlow())
        TryStartManualBleScan(true);
    else
        TryStartGlobalAutoConnect();
}

// Starts a first scan with clearExisting, which empties the list, or resumes one without it, so
// the devices already found stay visible after a cancelled or failed attempt.
void DesktopSetupFlowController::TryStartManualBleScan(bool clearExisting) {
    EnsureConnectionManagerReady();
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        Debug::LogError("[DesktopSetupFlowController] ConnectionManager.instance is null. Cannot start BLE device "
                        "discovery.",
                        this);
        return;
    }
    // Checked before any list state changes, so a prompt leaves the list and its selection as they
    // were.
    if (!IsBleAvailable()) {
        SetModalState(Modal::BluetoothPrompt, true);
        return;
    }
    SetPendingOnboardingConnectionPreference(session::VirelPreferredTransport::BLE);
    EnsureDetectedDevicesUi();
    EnsureDetectedDeviceRowTemplate();
    SeedConnectedDeviceScanKeyFromConnectionManager();
    // Devices and their keys are emptied together; a key left behind would no longer have a device
    // in the list to match.
    if (clearExisting) {
        discoveredBleDevices.clear();
        discoveredBleDeviceKeys.clear();
        manualBlePairingSucceeded = false;
        selectedDetectedDeviceIndex = -1;
    }
    link->StopScan();
    manualBleScanActive = true;
    manualBleListVisible = true;
    manualBleConnectInProgress = false;
    manualBlePairingSucceeded = false;
    // Browsing the list has no deadline. The timeout belongs to a picked device and is started in
    // HandleDetectedDeviceSelected.
    StopConnectTimeout();
    link->ONBLEStartScan.Raise();
    // The saved device gets the first chance. If that attempt is not begun, the old target is
    // cleared and the link only scans, leaving the choice to the owner.
    if (!TryBeginSavedBleAutoConnectFromConnectionPage()) {
        link->ClearBleAutoConnectTarget();
        link->Init(DeviceState::BLE_STATE, BLEConnectionStyle::SCAN);
    }
    RefreshDetectedDeviceRows(false);
}

// True means a connection to the saved device is under way and the caller must not start its own
// scan.
bool DesktopSetupFlowController::TryBeginSavedBleAutoConnectFromConnectionPage() {
    if (runtimeMode != Mode::ReconnectFallback || !reconnectFlowUsesSavedPreferences) return false;
    session::VirelPreferencesService* preferences = session::VirelPreferencesService::EnsureInstance();
    // The order of the tests matters: TryBeginPreferredConnection is the one that acts, and
    // short-circuiting keeps it from being called unless there is a target and Bluetooth is the
    // preferred transport.
    if (!preferences || !preferences->HasAutoReconnectTarget() ||
        session::VirelPreferencesService::ResolvePreferredDeviceState() != DeviceState::BLE_STATE ||
        !preferences->TryBeginPreferredConnection())
        return false;
    Debug::Log("[DesktopSetupFlowController] Connection page is auto-connecting to the saved BLE device.", this);
    return true;
}

// Stopping the scan and forgetting its results are separate. With both arguments false the rows
// and the selection survive, which the connection steps rely on; clearing the selection also ends
// the busy state of a picked device.
void DesktopSetupFlowController::StopDetectedDeviceScan(bool clearSelection, bool clearDiscoveredDevices) {
    if (ConnectionManager* link = ConnectionManager::instance()) link->StopScan();
    manualBleScanActive = false;
    if (clearSelection) {
        manualBleConnectInProgress = false;
        manualBlePairingSucceeded = false;
        selectedDetectedDeviceIndex = -1;
    }
    if (clearDiscoveredDevices) {
        discoveredBleDevices.clear();
        discoveredBleDeviceKeys.clear();
    }
    RefreshDetectedDeviceRows(false);
}

void DesktopSetupFlowController::StopConnectionAttempts() {
    // The switch routine goes first, since left alone it could still connect its device after the
    // link's attempts are cancelled.
    StopDesktopDeviceSwitchRoutine();
    StopDetectedDeviceScan(false, false);
    if (ConnectionManager* link = ConnectionManager::instance()) link->CancelGlobalAutoConnect();
}

void DesktopSetupFlowController::TryStartGlobalAutoConnect() {
    EnsureConnectionManagerReady();
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        Debug::LogError("[DesktopSetupFlowController] ConnectionManager.instance is null. Cannot start scan/connect.",
                        this);
        return;
    }
    Debug::Log("[DesktopSetupFlowController] Calling ConnectionManager.GlobalAutoConnect().", this);
    link->GlobalAutoConnect(true);
}

void DesktopSetupFlowController::HandleDetectedDeviceSelected(int rowIndex) {
    // Ignores a click that comes too late or from a row no longer in the list, and also a second
    // click while a device is being connected.
    if (!ShouldUseManualBleSelectionForCurrentFlow() || currentPageState != State::Connecting || rowIndex < 0 ||
        rowIndex >= static_cast<int>(discoveredBleDevices.size()) || manualBleConnectInProgress)
        return;
    EnsureConnectionManagerReady();
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) return;
    selectedDetectedDeviceIndex = rowIndex;
    SetPendingOnboardingConnectionPreference(session::VirelPreferredTransport::BLE);
    // Raised before the copy and the rows are refreshed, because both read it: the status then
    // says pairing instead of asking for a choice.
    manualBleConnectInProgress = true;
    manualBlePairingSucceeded = false;
    link->ClearBleAutoConnectTarget();
    // Keeps the discovered devices, since the picked one is read from that list by its index a few
    // lines down.
    StopDetectedDeviceScan(false, false);
    // Started before the connect call, so the time also covers disconnecting the previous device.
    StartConnectTimeout();
    ApplyCopyForState(currentPageState);
    RefreshDetectedDeviceRows(false);
    ConnectToDetectedBleDevice(discoveredBleDevices[rowIndex]);
}

void DesktopSetupFlowController::ConnectToDetectedBleDevice(const std::shared_ptr<Kyt::CrossPlatformDevice>& device) {
    StopDesktopDeviceSwitchRoutine();
    ConnectionManager* link = ConnectionManager::instance();
    if (!device || !link) {
        AbortManualDeviceConnectAttempt();
        return;
    }
    // An attempt in progress counts like a connection: both have to be gone before the new device
    // is tried. With the setting off, the new connect is sent at once.
    if (disconnectConnectedDesktopDeviceBeforeNewConnect && (IsManagerConnected() || link->IsConnectingInProgress())) {
        // Raised before the routine disconnects anything, so HandleBleDisconnected sees the drop
        // as part of the switch and does not treat it as a lost device.
        switchingDesktopDeviceBeforeConnect = true;
        desktopDeviceSwitchRoutine_ = StartCoroutine(DisconnectThenConnectDetectedBleDevice(device));
        return;
    }
    link->ConnectToDevice(device->nativeDeviceRef);
}

// The device is taken by value: the routine runs on after its caller has returned, and its own
// shared pointer keeps the device alive over the waits.
engine::Routine DesktopSetupFlowController::DisconnectThenConnectDetectedBleDevice(
    std::shared_ptr<Kyt::CrossPlatformDevice> device) {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !device) {
        AbortManualDeviceConnectAttempt();
        co_return;
    }
    // An established connection is closed; an attempt that has not got that far is cancelled
    // instead.
    if (IsManagerConnected())
        link->Disconnect();
    else if (link->IsConnectingInProgress())
        link->CancelGlobalAutoConnect();
    // The wait is at least 0.25 seconds, so a setting of 0 still gives the link a moment to let
    // go, while a setting of 3 is used as it is.
    const double deadline =
        engine::Time::Realtime() + std::max(static_cast<double>(desktopDeviceSwitchDisconnectTimeoutSeconds), 0.25);
    // Looks the manager up on each check, since it may go away between frames. Without one,
    // nothing counts as busy.
    const auto busy = [] {
        ConnectionManager* current = ConnectionManager::instance();
        return current && (IsManagerConnected() || current->IsConnectingInProgress());
    };
    while (busy() && engine::Time::Realtime() < deadline) co_await engine::NextFrame{};
    // Connecting on top of a link that has not let go is not attempted; the choice is given up and
    // the list comes back.
    if (busy()) {
        Debug::LogWarning("[DesktopSetupFlowController] Timed out settling the current connection attempt before "
                          "switching desktop devices.",
                          this);
        // The routine forgets its own handle first, so the clean-up that follows does not find it
        // listed as running.
        desktopDeviceSwitchRoutine_ = {};
        switchingDesktopDeviceBeforeConnect = false;
        AbortManualDeviceConnectAttempt();
        co_return;
    }
    if (desktopDeviceSwitchDisconnectSettleSeconds > 0)
        co_await engine::WaitForSecondsRealtime{desktopDeviceSwitchDisconnectSettleSeconds};
    // The owner may have cancelled or left the page during the waits, so the wish to connect is
    // checked again before the new device is tried.
    if (manualBleConnectInProgress && currentPageState == State::Connecting) {
        EnsureConnectionManagerReady();
        desktopDeviceSwitchRoutine_ = {};
        ConnectionManager* current = ConnectionManager::instance();
        if (!current) {
            switchingDesktopDeviceBeforeConnect = false;
            AbortManualDeviceConnectAttempt();
            co_return;
        }
        // The switching flag stays up beyond this call, so a late disconnect from the old device
        // is still ignored; HandleBleConnected lowers it.
        current->ConnectToDevice(device->nativeDeviceRef);
    } else {
        desktopDeviceSwitchRoutine_ = {};
        switchingDesktopDeviceBeforeConnect = false;
    }
}

// Routine and flag are ended together. A flag left up would make HandleBleDisconnected ignore a
// real loss of the device.
void DesktopSetupFlowController::StopDesktopDeviceSwitchRoutine() {
    StopRoutine(desktopDeviceSwitchRoutine_);
    switchingDesktopDeviceBeforeConnect = false;
}

// Undoes a pick that led nowhere. On the list page the scan resumes with the rows found so far, so
// the owner can choose again; elsewhere the rows are merely refreshed.
void DesktopSetupFlowController::AbortManualDeviceConnectAttempt() {
    manualBleConnectInProgress = false;
    manualBlePairingSucceeded = false;
    selectedDetectedDeviceIndex = -1;
    StopConnectTimeout();
    if (currentPageState == State::Connecting && ShouldUseManualBleSelectionForCurrentFlow()) {
        TryStartManualBleScan(false);
        ApplyCopyForState(currentPageState);
        ApplyVisibility();
    } else {
        RefreshDetectedDeviceRows(false);
    }
}

void DesktopSetupFlowController::StartConnectTimeout() {
    // Restarting gives each attempt its full time and leaves a single timer running.
    StopConnectTimeout();
    const double seconds = session::VirelBleConnectionFailurePolicy::ResolveForegroundFailsafeSeconds(connectTimeoutSeconds);
    if (gameObject().activeInHierarchy()) connectTimeoutRoutine_ = StartCoroutine(ConnectTimeout(seconds));
}

void DesktopSetupFlowController::StopConnectTimeout() { StopRoutine(connectTimeoutRoutine_); }

engine::Routine DesktopSetupFlowController::ConnectTimeout(double timeoutSeconds) {
    co_await engine::WaitForSecondsRealtime{timeoutSeconds};
    connectTimeoutRoutine_ = {};
    // Leaving the page makes the timer meaningless, and showFailureOnTimeout can switch its effect
    // off altogether.
    if (currentPageState != State::Connecting || !showFailureOnTimeout) co_return;
    // Set before the page change, because ApplyCopyForState reads the flag to choose the Bluetooth
    // failure text.
    bleConnectionFailureActive = true;
    bleConnectionFailureReason = "ForegroundConnectFailsafeTimeout";
    Debug::LogWarning("[DesktopSetupFlowController] BLE foreground connection failsafe expired after " +
                          Seconds(timeoutSeconds) + "s.",
                      this);
    SetPageState(State::Failure, true);
}

void DesktopSetupFlowController::ResetDeviceStatusForNewDesktopConnection() {
    // A name fetch still running belongs to the previous connection and must not report into the
    // new session.
    StopDeviceNameFetch();
    session::DeviceStatus* status = session::DeviceStatus::instance();
    if (!status || !ConnectionManager::instance()) return;
    // The link between manager and status is put in place before the session begins, so the
    // session does not miss its first updates.
    session::ConnectionManagerStatusLink::EnsureInstalled();
    status->BeginConnectionSession();
}

// --- Link events ---

void DesktopSetupFlowController::HandleBleConnected() {
    // A device coming back from a firmware restart is that flow's business; true means it has been
    // handled and none of the onboarding below should run.
    if (HandleFirmwareRestartConnected()) return;
    // During a firmware update a reconnect must not move the owner to another page, so the event
    // is only logged.
    if (IsFirmwareUpdateFlowState(currentPageState)) {
        Debug::Log(std::string("[DesktopSetupFlowController] BLE connected event received while firmware UI owns "
                               "onboarding; preserving state=") +
                       StateName(currentPageState) + ".",
                   this);
        return;
    }
    // Worked out before the fields it depends on are changed below. A connection on the list page
    // with a row selected keeps that row busy until the page moves on; one that came without a
    // pick hides the list.
    const bool keepRowBusy = ShouldUseManualBleSelectionForCurrentFlow() && currentPageState == State::Connecting &&
                             selectedDetectedDeviceIndex >= 0;
    switchingDesktopDeviceBeforeConnect = false;
    if (runtimeMode == Mode::FirstRun) RecordOnboardingConnectionPreferenceIfNeeded();
    RememberConnectedDeviceForDetectedScanFilter();
    StopDetectedDeviceScan(false, false);
    manualBleConnectInProgress = keepRowBusy;
    manualBleListVisible = keepRowBusy;
    manualBlePairingSucceeded = false;
    RefreshDetectedDeviceRows(false);
    ApplyVisibility();
    ApplyCopyForState(currentPageState);
    demoModeRetrySuppressed = false;
    StopDemoModeRetry();
    StopConnectTimeout();
    ResetDeviceStatusForNewDesktopConnection();
    // A reconnect, or a setup without the lightweight name fetch, waits for the full device
    // initialisation. Otherwise a first run goes to Personalize at once and does not wait.
    if (runtimeMode == Mode::ReconnectFallback || !useLightweightDeviceNameFetchOnOnboarding) {
        // Raised before the initialisation starts, so HasActiveOrPendingConnection already reports
        // the connection as pending.
        waitingForDeviceInit = true;
        StartInitWithDelay(true, true);
    } else {
        waitingForDeviceInit = false;
        transitionToPersonalizeAfterDeviceInit = false;
        SetPageState(State::Personalize, true);
        ShowNotificationsPromptIfNeeded();
    }
}

void DesktopSetupFlowController::HandleBleDisconnected() {
    // These resets run for every disconnect, the expected ones included, because an initialisation
    // cannot finish over a link that is gone.
    waitingForDeviceInit = false;
    transitionToPersonalizeAfterDeviceInit = false;
    StopCriticalMetadataWarmLoad();
    if (HandleFirmwareRestartDisconnected()) return;
    // A drop caused by switching devices: the selection and the busy state stay, since the new
    // device is about to be connected.
    if (switchingDesktopDeviceBeforeConnect) {
        RefreshDetectedDeviceRows(false);
        ApplyVisibility();
        return;
    }
    connectedDetectedDeviceKey.reset();
    // A loss on the list page puts the owner back to choosing: the pick is dropped, the timer
    // stopped and the scan resumed with the known rows.
    if (currentPageState == State::Connecting && ShouldUseManualBleSelectionForCurrentFlow()) {
        manualBleConnectInProgress = false;
        manualBlePairingSucceeded = false;
        manualBleListVisible = true;
        selectedDetectedDeviceIndex = -1;
        StopConnectTimeout();
        TryStartManualBleScan(false);
        ApplyVisibility();
        return;
    }
    // Reached from other pages, or from Connecting without the list. In the latter case the page
    // itself counts as pending, so no retry is scheduled.
    ScheduleDemoModeRetryIfNeeded("Disconnected");
}

void DesktopSetupFlowController::HandleBleConnectionAttemptFailed(const std::string& rawReason) {
    // A failed attempt is expected while the device restarts after an update, and on other pages
    // there is no attempt to report.
    if (FirmwareRestart().expected() || currentPageState != State::Connecting) return;
    const std::string reason = session::VirelBleConnectionFailurePolicy::NormalizeReason(rawReason);
    // A failed try for the saved device is not a dead end: the flow stays on this page and offers
    // the list. A device the owner picked by hand does not come this way and leads to the Failure
    // page.
    if (runtimeMode == Mode::ReconnectFallback && reconnectFlowUsesSavedPreferences && !manualBleConnectInProgress &&
        ShouldUseManualBleSelectionForCurrentFlow()) {
        Debug::LogWarning("[DesktopSetupFlowController] Saved BLE auto-connect failed; resuming the device scanner. "
                          "reason=" + engine::LogSafe(reason),
                          this);
        StopConnectTimeout();
        if (ConnectionManager* link = ConnectionManager::instance()) link->CancelGlobalAutoConnect();
        manualBleConnectInProgress = false;
        manualBlePairingSucceeded = false;
        bleConnectionFailureActive = false;
        // Has to be cleared before the scan starts below; otherwise
        // TryBeginSavedBleAutoConnectFromConnectionPage would try the same device again, and each
        // failure would lead to the next attempt.
        reconnectFlowUsesSavedPreferences = false;
        // Selects the "We couldn't find" copy for the list that follows.
        savedDeviceNotFound = true;
        manualBleListVisible = true;
        selectedDetectedDeviceIndex = -1;
        bleConnectionFailureReason.clear();
        SetModalState(Modal::None, true);
        TryStartManualBleScan(false);
        ApplyCopyForState(currentPageState);
        ApplyVisibility();
        return;
    }
    // Flag and reason are in place before the page changes, as in ConnectTimeout, so Failure comes
    // up with the Bluetooth text.
    bleConnectionFailureActive = true;
    bleConnectionFailureReason = reason;
    manualBleConnectInProgress = false;
    manualBlePairingSucceeded = false;
    Debug::LogWarning("[DesktopSetupFlowController] BLE connection attempt failed. reason=" + engine::LogSafe(reason),
                      this);
    StopConnectTimeout();
    SetModalState(Modal::None, true);
    SetPageState(State::Failure, true);
}

void DesktopSetupFlowController::HandleBleAvailabilityUnavailable(const std::string& state) {
    if (currentPageState != State::Connecting) return;
    Debug::Log("[DesktopSetupFlowController] BLE unavailable from platform state: " + engine::LogSafe(state), this);
    StopConnectTimeout();
    // The attempts are stopped before the prompt appears, so no connection comes through behind
    // it.
    StopConnectionAttempts();
    SetModalState(Modal::BluetoothPrompt, true);
}

void DesktopSetupFlowController::HandleBleFallbackRequested() {
    // The request counts only when Bluetooth really is unavailable. While the probe is pending
    // IsBleAvailable gives true, so an early request is ignored.
    if (currentPageState != State::Connecting || IsBleAvailable()) return;
    StopConnectTimeout();
    StopConnectionAttempts();
    SetModalState(Modal::BluetoothPrompt, true);
}

// --- Buttons ---

void DesktopSetupFlowController::HandleCancelClicked() {
    // Without this, demo mode would reconnect after its delay and undo the Cancel. The next click
    // on Connect lifts it.
    demoModeRetrySuppressed = true;
    usbFallbackModeActive = false;
    StopDemoModeRetry();
    StopDesktopDeviceSwitchRoutine();
    ConnectionManager* link = ConnectionManager::instance();
    const bool listInUse = ShouldUseManualBleSelectionForCurrentFlow();
    // Cancel works in two steps on the list page. While a picked device is connecting, the first
    // click gives up that device and goes back to scanning; a click with no attempt running leaves
    // the page.
    if (currentPageState == State::Connecting && listInUse && manualBleConnectInProgress) {
        StopConnectTimeout();
        if (link) link->CancelGlobalAutoConnect();
        manualBleConnectInProgress = false;
        manualBlePairingSucceeded = false;
        bleConnectionFailureActive = false;
        manualBleListVisible = true;
        selectedDetectedDeviceIndex = -1;
        bleConnectionFailureReason.clear();
        // Cleared before the scan, so it starts as a plain search and not as another try for the
        // saved device.
        reconnectFlowUsesSavedPreferences = false;
        TryStartManualBleScan(false);
        ApplyVisibility();
        ApplyCopyForState(currentPageState);
        Debug::Log("[DesktopSetupFlowController] Canceled the selected-device connection attempt and resumed device "
                   "scanning.",
                   this);
        return;
    }
    const bool reconnect = runtimeMode == Mode::ReconnectFallback;
    // Read before the link is told to cancel, so the decisions below rest on the state the owner
    // saw when clicking.
    const bool connected = IsManagerConnected();
    // A returning owner's Cancel should last: auto-reconnect stays off for this session until
    // Connect resumes it.
    if (reconnect && !connected)
        if (auto* preferences = session::VirelPreferencesService::EnsureInstance())
            preferences->SuppressAutoReconnectForCurrentSession();
    if (link) link->CancelGlobalAutoConnect();
    StopConnectTimeout();
    SetModalState(Modal::None, true);
    if (reconnect && !connected && listInUse) {
        manualBleConnectInProgress = false;
        manualBlePairingSucceeded = false;
        bleConnectionFailureActive = false;
        reconnectFlowUsesSavedPreferences = false;
        savedDeviceNotFound = false;
        selectedDetectedDeviceIndex = -1;
        bleConnectionFailureReason.clear();
        // Back to the start page, whose Connect retries the saved device or pairs another: a Cancel
        // that only restarted the same scan would leave no way out.
        SetPageState(State::Base, true);
        Debug::Log("[DesktopSetupFlowController] Canceled the saved-device auto-connect attempt.", this);
        return;
    }
    // The home screen is offered only with a working connection and a scene that has one;
    // otherwise Cancel ends on the start page.
    if (reconnect && ScreenParts().homeScreenRoot && connected)
        GoToHomeScreen();
    else
        SetPageState(State::Base, true);
}

void DesktopSetupFlowController::TryOpenWindowsBluetoothSettings() {
    const auto platform = engine::Application::Platform();
    if (platform != engine::RuntimePlatform::WindowsPlayer && platform != engine::RuntimePlatform::WindowsEditor) return;
    // An address made of nothing but blanks counts as not set, the same as an empty one.
    if (!openWindowsBluetoothSettingsOnPrompt ||
        windowsBluetoothSettingsUri.find_first_not_of(" \t\r\n") == std::string::npos)
        return;
    engine::Application::OpenURL(windowsBluetoothSettingsUri);
}

void DesktopSetupFlowController::HandleBluetoothOnClicked() {
    usbFallbackModeActive = false;
    TryOpenWindowsBluetoothSettings();
    StopConnectTimeout();
    StopConnectionAttempts();
    SetModalState(Modal::None, true);
    // Ends on the start page without retrying, since Bluetooth may take a while to come on; the
    // owner presses Connect again when it is ready.
    SetPageState(State::Base, true);
}

// Leads to Failure without raising bleConnectionFailureActive, because no connection was attempted
// and lost here.
void DesktopSetupFlowController::HandleBluetoothDeclined() {
    SetModalState(Modal::None, true);
    SetPageState(State::Failure, true);
}

// --- Demo mode ---

void DesktopSetupFlowController::TryBeginDemoModeLaunchConnect() {
    // Demo launch acts on a first run that is idle on Base or Failure. Any other page means
    // someone is already using the flow, and a pending connection must not be doubled.
    if (!demoModeAutoConnectOnLaunch || runtimeMode != Mode::FirstRun ||
        (currentPageState != State::Base && currentPageState != State::Failure) || HasActiveOrPendingConnection())
        return;
    demoModeRetrySuppressed = false;
    Debug::Log("[DesktopSetupFlowController] Demo mode auto-connect on launch triggered.", this);
    // The reconnect flow leads past the onboarding pages; without this setting the demo goes
    // through the ordinary Connecting page.
    if (demoModeSkipOnboardingAfterAutoConnect) {
        StartReconnectFlow(true);
        return;
    }
    SetModalState(Modal::None, true);
    SetPageState(State::Connecting, true);
}

void DesktopSetupFlowController::ScheduleDemoModeRetryIfNeeded(std::string_view reason) {
    // A retry already waiting blocks a second one, so several disconnects in a row lead to one
    // attempt and do not push its start back.
    if (!demoModeAutoRetryWhileDisconnected || demoModeRetrySuppressed || !isActiveAndEnabled() ||
        HasActiveOrPendingConnection() || demoModeRetryRoutine_)
        return;
    // A delay of 0 or less becomes 0.5 seconds, which keeps a failing link from being retried
    // without a pause.
    const double delay = demoModeRetryDelaySeconds > 0 ? demoModeRetryDelaySeconds : 0.5;
    Debug::Log("[DesktopSetupFlowController] Scheduling demo mode reconnect retry in " + Seconds(delay) +
                   "s. reason=" + std::string(reason),
               this);
    demoModeRetryRoutine_ = StartCoroutine(DemoModeRetryRoutine(delay));
}

engine::Routine DesktopSetupFlowController::DemoModeRetryRoutine(double delay) {
    co_await engine::WaitForSecondsRealtime{delay};
    // The handle is cleared even if the retry is then dropped; left set, it would block every
    // later one.
    demoModeRetryRoutine_ = {};
    // Checked again after the wait, since a device may have connected in the meantime or the
    // screen may have been closed.
    if (!isActiveAndEnabled() || HasActiveOrPendingConnection()) co_return;
    Debug::Log("[DesktopSetupFlowController] Demo mode reconnect retry starting.", this);
    SetModalState(Modal::None, true);
    SetPageState(State::Connecting, true);
}

void DesktopSetupFlowController::StopDemoModeRetry() { StopRoutine(demoModeRetryRoutine_); }

}  // namespace virel::desktop
