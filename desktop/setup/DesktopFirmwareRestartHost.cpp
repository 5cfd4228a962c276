/*
 * Adapts the setup flow to the questions and events of the restart verifier it owns. Queries read
 * the flow's current page, timings and link at the moment they are asked, so no copy of that state
 * is kept here. Each outcome of the wait is handed to one of the flow's own methods, which decides
 * what to show next.
 */
#include "desktop/setup/DesktopFirmwareRestartHost.h"

#include "desktop/setup/DesktopSetupFlowController.h"
#include "platform/engine/Log.h"
#include "session/status/DeviceStatus.h"

namespace virel::desktop {

using Kyt::ConnectionManager;
using State = DesktopSetupFlowController::DesktopSetupState;

namespace {

std::string CurrentFirmwareVersion() {
    // Without a device status the version is empty, and the flow is still sent on with that empty
    // string.
    const session::DeviceStatus* status = session::DeviceStatus::instance();
    return status ? status->firmwareVersion : std::string();
}

}  // namespace

DesktopFirmwareRestartHost::DesktopFirmwareRestartHost(DesktopSetupFlowController& flow)
    : flow_(flow), verifier_(*this, flow, Options()) {}

firmware::FirmwareRestartOptions DesktopFirmwareRestartHost::Options() {
    firmware::FirmwareRestartOptions options;
    options.logPrefix = "[DesktopSetupFlowController] ";
    options.metadataHoldName = "desktop_firmware_restart_hold";
    options.metadataSource = "desktop_firmware_restart";
    options.timeoutReturnPath = "the existing scan flow";
    options.unnamedDeviceName = "Virel Device";
    return options;
}

// Looks at the whole hierarchy: a flow that is active itself but lies under an inactive parent
// answers false.
bool DesktopFirmwareRestartHost::CanStartRestartRoutines() const { return flow_.gameObject().activeInHierarchy(); }

bool DesktopFirmwareRestartHost::IsOnUpdateCompletePage() const {
    return flow_.currentPageState == State::FirmwareUpdateComplete;
}

bool DesktopFirmwareRestartHost::IsOnRestartingPage() const {
    return flow_.currentPageState == State::FirmwareRestarting;
}

void DesktopFirmwareRestartHost::ShowRestartingPage() { flow_.ShowFirmwareRestartingPage(); }

void DesktopFirmwareRestartHost::StopRestartingProgress() {
    flow_.firmwarePages_.StopRestartProgress();
}

firmware::FirmwareRestartTuning DesktopFirmwareRestartHost::RestartTuning() const {
    // Filled by position, so the order must match the fields of FirmwareRestartTuning; two swapped
    // durations could still compile.
    return {flow_.firmwareUpdateCompleteDisplaySeconds, flow_.firmwareRestartMinimumVisibleSeconds,
            flow_.firmwareRestartReconnectTimeoutSeconds, flow_.firmwareRestartConnectAttemptTimeoutSeconds,
            flow_.firmwareRestartMetadataTimeoutSeconds};
}

std::string DesktopFirmwareRestartHost::RestartSurface() const { return flow_.FirmwareUpdateSurface(); }

std::string DesktopFirmwareRestartHost::SimulationRecordOwner() const {
    // Keeps simulated updates begun from preferences apart from those of onboarding.
    return flow_.returnToPreferencesAfterFirmwareUpdate ? "desktop_preferences_simulation"
                                                        : "desktop_onboarding_simulation";
}

ConnectionManager* DesktopFirmwareRestartHost::LinkForRestartScan() {
    // Has to come before instance() is read, so that a manager made ready by this call is the one
    // returned.
    flow_.EnsureConnectionManagerReady();
    return ConnectionManager::instance();
}

bool DesktopFirmwareRestartHost::CanScanForRestart() {
    if (flow_.IsBleAvailable()) return true;
    engine::Debug::LogWarning(
        "[DesktopSetupFlowController] BLE is unavailable while waiting for firmware restart reconnect.", &flow_);
    return false;
}

// Whoever follows scans starting (the loading logo) sees this one too.
void DesktopFirmwareRestartHost::OnRestartScanStarting(ConnectionManager& link) { link.ONBLEStartScan.Raise(); }

void DesktopFirmwareRestartHost::ResetDeviceStatusForReconnect() { flow_.ResetDeviceStatusForNewDesktopConnection(); }
// The link is back, so the flow's connect timeout must not run out on it.
void DesktopFirmwareRestartHost::OnRestartReconnected() { flow_.StopConnectTimeout(); }

void DesktopFirmwareRestartHost::OnRestartNotRequired() {
    // No version comes with this event, nor with the simulated end below, so the one in the device
    // status at that moment is used; a verified restart passes on the version it was given.
    flow_.CompleteFirmwareUpdateNavigation(CurrentFirmwareVersion());
}

void DesktopFirmwareRestartHost::OnRestartVerified(const std::string& version, bool simulated) {
    flow_.CompleteFirmwareRestartWait(version, simulated);
}

void DesktopFirmwareRestartHost::OnRestartVersionMismatch(const std::string& reason) {
    flow_.HandleFirmwareRestartValidationFailure(reason);
}

void DesktopFirmwareRestartHost::OnRestartTimedOut() { flow_.HandleFirmwareRestartTimeout(); }

void DesktopFirmwareRestartHost::OnSimulatedRestartComplete() {
    flow_.CompleteFirmwareUpdateNavigation(CurrentFirmwareVersion());
}

}  // namespace virel::desktop
