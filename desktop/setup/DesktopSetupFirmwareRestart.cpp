// The desktop side of the restart after an update: its pages, tuning and ends around the shared
// restart verifier, and the debug simulation's completion page.
#include <optional>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "firmware/debug/VirelAppDebugSettings.h"
#include "platform/engine/Log.h"
#include "session/firmware/VirelFirmwareCheckResult.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/status/DeviceStatus.h"

namespace virel::desktop {

using engine::Debug;
using Kyt::ConnectionManager;
using session::DeviceStatus;
using State = DesktopSetupFlowController::DesktopSetupState;
using Modal = DesktopSetupFlowController::DesktopSetupModal;
using Mode = DesktopSetupFlowController::SetupRuntimeMode;
using firmware::VirelAppDebugSettings;

namespace {

std::string CurrentFirmwareVersion() {
    const DeviceStatus* status = DeviceStatus::instance();
    return status ? status->firmwareVersion : std::string();
}

}  // namespace

firmware::FirmwareRestartOptions DesktopSetupFlowController::FirmwareRestartVerifierOptions() {
    firmware::FirmwareRestartOptions options;
    options.logPrefix = "[DesktopSetupFlowController] ";
    options.metadataHoldName = "desktop_firmware_restart_hold";
    options.metadataSource = "desktop_firmware_restart";
    options.timeoutReturnPath = "the existing scan flow";
    options.unnamedDeviceName = "Virel Device";
    return options;
}

// --- The operations, run by the verifier ---

void DesktopSetupFlowController::NotifyFirmwareRestartExpected(std::string_view expectedFirmwareVersion) {
    firmwareRestart.NotifyExpected(expectedFirmwareVersion);
}

void DesktopSetupFlowController::StopFirmwareRestartAutoAdvance() { firmwareRestart.StopAutoAdvance(); }
void DesktopSetupFlowController::ScheduleFirmwareRestartAutoAdvance() { firmwareRestart.ScheduleAutoAdvance(); }
void DesktopSetupFlowController::BeginFirmwareRestartWait() { firmwareRestart.BeginWait(); }
void DesktopSetupFlowController::BeginSimulatedFirmwareRestartWait() { firmwareRestart.BeginSimulatedWait(); }
void DesktopSetupFlowController::StartFirmwareRestartScan() { firmwareRestart.StartScan(); }
void DesktopSetupFlowController::StopFirmwareRestartScan() { firmwareRestart.StopScan(); }
bool DesktopSetupFlowController::HandleFirmwareRestartConnected() { return firmwareRestart.HandleConnected(); }
bool DesktopSetupFlowController::HandleFirmwareRestartDisconnected() { return firmwareRestart.HandleDisconnected(); }

void DesktopSetupFlowController::StopFirmwareRestartFlow(bool clearExpectation, std::string_view reason) {
    firmwareRestart.Stop(clearExpectation, reason);
}

void DesktopSetupFlowController::CaptureSimulatedFirmwareRestartExpectation() {
    firmwareRestart.CaptureSimulatedExpectation();
}

bool DesktopSetupFlowController::TryBeginSimulatedFirmwareRestartDisconnectWait() {
    return firmwareRestart.TryBeginSimulatedDisconnectWait();
}

bool DesktopSetupFlowController::IsExpectedFirmwareRestartDevice(const Kyt::CrossPlatformDevice* device) const {
    return device && firmwareRestart.IsExpectedDevice(*device);
}

void DesktopSetupFlowController::HandleFirmwareRestartDeviceFound(const std::shared_ptr<Kyt::CrossPlatformDevice>& device) {
    firmwareRestart.HandleDeviceFound(device);
}

engine::Routine DesktopSetupFlowController::FirmwareRestartAutoAdvance(double delay, bool simulation) {
    return firmwareRestart.AutoAdvanceRoutine(delay, simulation);
}

engine::Routine DesktopSetupFlowController::FirmwareRestartWaitRoutine() { return firmwareRestart.WaitRoutine(); }
engine::Routine DesktopSetupFlowController::SimulatedRestartCycle() { return firmwareRestart.SimulatedCycleRoutine(); }

engine::Routine DesktopSetupFlowController::SimulatedRestartDisconnectRoutine() {
    return firmwareRestart.SimulatedDisconnectRoutine();
}

// --- What the verifier asks of this flow ---

bool DesktopSetupFlowController::CanStartRestartRoutines() const { return gameObject().activeInHierarchy(); }
bool DesktopSetupFlowController::IsOnUpdateCompletePage() const { return currentPageState == State::FirmwareUpdateComplete; }
bool DesktopSetupFlowController::IsOnRestartingPage() const { return currentPageState == State::FirmwareRestarting; }

void DesktopSetupFlowController::StopRestartingProgress() {
    if (firmwareRestartProgressBar) firmwareRestartProgressBar->StopLoop();
}

firmware::FirmwareRestartTuning DesktopSetupFlowController::RestartTuning() const {
    return {firmwareUpdateCompleteDisplaySeconds, firmwareRestartMinimumVisibleSeconds,
            firmwareRestartReconnectTimeoutSeconds, firmwareRestartConnectAttemptTimeoutSeconds,
            firmwareRestartMetadataTimeoutSeconds};
}

std::string DesktopSetupFlowController::SimulationRecordOwner() const {
    return returnToPreferencesAfterFirmwareUpdate ? "desktop_preferences_simulation" : "desktop_onboarding_simulation";
}

ConnectionManager* DesktopSetupFlowController::LinkForRestartScan() {
    EnsureConnectionManagerReady();
    return ConnectionManager::instance();
}

bool DesktopSetupFlowController::CanScanForRestart() {
    if (IsBleAvailable()) return true;
    Debug::LogWarning("[DesktopSetupFlowController] BLE is unavailable while waiting for firmware restart reconnect.",
                      this);
    return false;
}

// Whoever follows scans starting (the loading logo) sees this one too.
void DesktopSetupFlowController::OnRestartScanStarting(ConnectionManager& link) { link.ONBLEStartScan.Raise(); }

// The restart page over every modal, its looping bar running.
void DesktopSetupFlowController::ShowFirmwareRestartingPage() {
    currentModalState = Modal::None;
    ApplyVisibility();
    SetPageState(State::FirmwareRestarting, true);
    if (firmwareRestartProgressBar) {
        firmwareRestartProgressBar->SetEnabled(true);
        firmwareRestartProgressBar->StartLoop();
    }
}

// --- The ends ---

void DesktopSetupFlowController::OnRestartNotRequired() { CompleteFirmwareUpdateNavigation(CurrentFirmwareVersion()); }

void DesktopSetupFlowController::CompleteFirmwareRestartWait(const std::string& version, bool simulated) {
    if (!simulated) {
        RecordFirmwareUpdateResult("success", "target_version_verified_after_restart");
        // The device now runs the release: an earlier "update available" notice is no longer true.
        if (session::VirelNotificationServices* notifications = session::VirelNotificationServices::Current())
            notifications->ReportFirmwareCheckResult(
                session::VirelFirmwareCheckResult::ForStatus(session::VirelFirmwareCheckStatus::UpToDate, version, "",
                                                             std::nullopt),
                FirmwareUpdateSurface());
    }
    CompleteFirmwareUpdateNavigation(version);
}

void DesktopSetupFlowController::HandleFirmwareRestartValidationFailure(const std::string& reason) {
    RecordFirmwareUpdateResult("failed", reason);
    SetPageState(State::FirmwareUpdateFailed, true);
}

void DesktopSetupFlowController::HandleFirmwareRestartTimeout() {
    if (TryReturnToPreferencesFirmwareSection(
            "Virel did not reconnect in time, so the installed firmware could not be verified. Reconnect it and check "
            "again.",
            true, {}))
        return;
    ReturnToOnboardingConnectStartAfterDfu();
}

void DesktopSetupFlowController::ReturnToOnboardingConnectStartAfterDfu() {
    runtimeMode = Mode::FirstRun;
    StopFirmwareCheckRoutine();
    StopConnectTimeout();
    StopConnectionAttempts();
    currentModalState = Modal::None;
    ApplyVisibility();
    if (homeScreenRoot) homeScreenRoot->SetActive(false);
    if (nextScreenRoot) nextScreenRoot->SetActive(false);
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    SetPageState(State::Base, true);
}

void DesktopSetupFlowController::OnSimulatedRestartComplete() {
    CompleteFirmwareUpdateNavigation(CurrentFirmwareVersion());
}

// --- The simulation's completion page (nothing is downloaded or installed) ---

void DesktopSetupFlowController::ShowSimulatedFirmwareUpdateComplete() {
    StopFirmwareRestartFlow(true, "simulated_update_complete");
    firmwareRestart.SetSimulation(true);
    CaptureSimulatedFirmwareRestartExpectation();
    if (DeviceStatus* status = DeviceStatus::instance()) status->isFirmwareUpdating = false;
    VirelAppDebugSettings::LogSimulation(FirmwareUpdateSurface(), "complete");
    SetPageState(State::FirmwareUpdateComplete, true);
    ScheduleFirmwareRestartAutoAdvance();
}

}  // namespace virel::desktop
