// The setup flow's restart operations after an update, run by the shared restart verifier (its
// host is DesktopFirmwareRestartHost): the restarting page, the ends of the wait and the debug
// simulation's completion page.
#include <optional>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "firmware/debug/VirelAppDebugSettings.h"
#include "platform/engine/Log.h"
#include "session/firmware/VirelFirmwareCheckResult.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/status/DeviceStatus.h"

namespace virel::desktop {

using engine::Debug;
using session::DeviceStatus;
using State = DesktopSetupFlowController::DesktopSetupState;
using Modal = DesktopSetupFlowController::DesktopSetupModal;
using Mode = DesktopSetupFlowController::SetupRuntimeMode;
using firmware::VirelAppDebugSettings;

// --- The operations, run by the verifier ---

void DesktopSetupFlowController::NotifyFirmwareRestartExpected(std::string_view expectedFirmwareVersion) {
    FirmwareRestart().NotifyExpected(expectedFirmwareVersion);
}

void DesktopSetupFlowController::StopFirmwareRestartAutoAdvance() { FirmwareRestart().StopAutoAdvance(); }
void DesktopSetupFlowController::ScheduleFirmwareRestartAutoAdvance() { FirmwareRestart().ScheduleAutoAdvance(); }
void DesktopSetupFlowController::BeginFirmwareRestartWait() { FirmwareRestart().BeginWait(); }
void DesktopSetupFlowController::BeginSimulatedFirmwareRestartWait() { FirmwareRestart().BeginSimulatedWait(); }
void DesktopSetupFlowController::StartFirmwareRestartScan() { FirmwareRestart().StartScan(); }
void DesktopSetupFlowController::StopFirmwareRestartScan() { FirmwareRestart().StopScan(); }
bool DesktopSetupFlowController::HandleFirmwareRestartConnected() { return FirmwareRestart().HandleConnected(); }
bool DesktopSetupFlowController::HandleFirmwareRestartDisconnected() { return FirmwareRestart().HandleDisconnected(); }

void DesktopSetupFlowController::StopFirmwareRestartFlow(bool clearExpectation, std::string_view reason) {
    FirmwareRestart().Stop(clearExpectation, reason);
}

void DesktopSetupFlowController::CaptureSimulatedFirmwareRestartExpectation() {
    FirmwareRestart().CaptureSimulatedExpectation();
}

bool DesktopSetupFlowController::TryBeginSimulatedFirmwareRestartDisconnectWait() {
    return FirmwareRestart().TryBeginSimulatedDisconnectWait();
}

bool DesktopSetupFlowController::IsExpectedFirmwareRestartDevice(const Kyt::CrossPlatformDevice* device) const {
    return device && FirmwareRestart().IsExpectedDevice(*device);
}

void DesktopSetupFlowController::HandleFirmwareRestartDeviceFound(const std::shared_ptr<Kyt::CrossPlatformDevice>& device) {
    FirmwareRestart().HandleDeviceFound(device);
}

engine::Routine DesktopSetupFlowController::FirmwareRestartAutoAdvance(double delay, bool simulation) {
    return FirmwareRestart().AutoAdvanceRoutine(delay, simulation);
}

engine::Routine DesktopSetupFlowController::FirmwareRestartWaitRoutine() { return FirmwareRestart().WaitRoutine(); }
engine::Routine DesktopSetupFlowController::SimulatedRestartCycle() { return FirmwareRestart().SimulatedCycleRoutine(); }

engine::Routine DesktopSetupFlowController::SimulatedRestartDisconnectRoutine() {
    return FirmwareRestart().SimulatedDisconnectRoutine();
}

// The restart page over every modal, its looping bar running.
void DesktopSetupFlowController::ShowFirmwareRestartingPage() {
    currentModalState = Modal::None;
    ApplyVisibility();
    SetPageState(State::FirmwareRestarting, true);
    firmwarePages_.StartRestartProgress();
}

// --- The ends ---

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
    screenParts_.ShowBeside(false, false);
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    SetPageState(State::Base, true);
}

// --- The simulation's completion page (nothing is downloaded or installed) ---

void DesktopSetupFlowController::ShowSimulatedFirmwareUpdateComplete() {
    StopFirmwareRestartFlow(true, "simulated_update_complete");
    FirmwareRestart().SetSimulation(true);
    CaptureSimulatedFirmwareRestartExpectation();
    if (DeviceStatus* status = DeviceStatus::instance()) status->isFirmwareUpdating = false;
    VirelAppDebugSettings::LogSimulation(FirmwareUpdateSurface(), "complete");
    SetPageState(State::FirmwareUpdateComplete, true);
    ScheduleFirmwareRestartAutoAdvance();
}

}  // namespace virel::desktop
