// The phone's side of the restart after an update: its pages, tuning and ends around the shared
// restart verifier.
#include <string>

#include "firmware/release/QimUploadManager.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Time.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/status/DeviceStatus.h"
#include "views/widgets/LoopingProgressBar.h"

namespace virel::mobile {

using Kyt::ConnectionManager;

// Builds a fresh value on each call and changes nothing in the controller. The timeoutReturnPath
// text describes what HandleMobileFirmwareRestartTimeout below does, a return to the scanning
// page, so change the two together.
firmware::FirmwareRestartOptions MainMobileFlowController::FirmwareRestartVerifierOptions() {
    firmware::FirmwareRestartOptions options;
    options.logPrefix = "[MainMobileFlowController] ";
    options.metadataHoldName = "mobile_firmware_restart_hold";
    options.metadataSource = "mobile_firmware_restart";
    options.timeoutReturnPath = "the existing mobile scan flow";
    options.holdVerifiedDeviceUntilHandoff = true;
    return options;
}

// ---- the operations, run by the verifier ----

void MainMobileFlowController::NotifyMobileFirmwareRestartExpected() {
    // Passes the version as it stands at this moment, so mobileFirmwareRestart_.expectedVersion
    // has to be filled in before the call.
    mobileFirmwareRestartVerifier_.NotifyExpected(mobileFirmwareRestart_.expectedVersion);
}

void MainMobileFlowController::ScheduleMobileFirmwareRestartAutoAdvance() {
    mobileFirmwareRestartVerifier_.ScheduleAutoAdvance();
}

// Hands back the verifier's routine without running it here; the caller has to start or await it.
// The same holds for the other functions here that return a Routine.
engine::Routine MainMobileFlowController::MobileFirmwareRestartAutoAdvanceRoutine(double delay, bool simulation) {
    return mobileFirmwareRestartVerifier_.AutoAdvanceRoutine(delay, simulation);
}

void MainMobileFlowController::BeginMobileFirmwareRestartWait() { mobileFirmwareRestartVerifier_.BeginWait(); }

engine::Routine MainMobileFlowController::MobileFirmwareRestartWaitRoutine() {
    return mobileFirmwareRestartVerifier_.WaitRoutine();
}

void MainMobileFlowController::StartMobileFirmwareRestartScan() { mobileFirmwareRestartVerifier_.StartScan(); }
void MainMobileFlowController::StopMobileFirmwareRestartScan() { mobileFirmwareRestartVerifier_.StopScan(); }

bool MainMobileFlowController::IsExpectedMobileFirmwareRestartDevice(const Kyt::CrossPlatformDevice& device) const {
    return mobileFirmwareRestartVerifier_.IsExpectedDevice(device);
}

bool MainMobileFlowController::TryHandleMobileFirmwareRestartDeviceFound(const ConnectionManager::DevicePtr& device) {
    return mobileFirmwareRestartVerifier_.HandleDeviceFound(device);
}

void MainMobileFlowController::HandleMobileFirmwareRestartConnected() { mobileFirmwareRestartVerifier_.HandleConnected(); }

void MainMobileFlowController::HandleMobileFirmwareRestartDisconnected() {
    mobileFirmwareRestartVerifier_.HandleDisconnected();
}

void MainMobileFlowController::StopMobileFirmwareRestartFlow(bool clearExpectation, std::string_view reason) {
    mobileFirmwareRestartVerifier_.Stop(clearExpectation, reason);
}

void MainMobileFlowController::CaptureSimulatedMobileFirmwareRestartExpectation() {
    mobileFirmwareRestartVerifier_.CaptureSimulatedExpectation();
}

bool MainMobileFlowController::TryBeginSimulatedMobileFirmwareRestartDisconnectWait() {
    return mobileFirmwareRestartVerifier_.TryBeginSimulatedDisconnectWait();
}

engine::Routine MainMobileFlowController::SimulatedMobileFirmwareRestartDisconnectWaitRoutine() {
    return mobileFirmwareRestartVerifier_.SimulatedDisconnectRoutine();
}

void MainMobileFlowController::BeginSimulatedMobileFirmwareRestartWait() {
    mobileFirmwareRestartVerifier_.BeginSimulatedWait();
}

engine::Routine MainMobileFlowController::SimulatedMobileFirmwareRestartWaitRoutine() {
    return mobileFirmwareRestartVerifier_.SimulatedCycleRoutine();
}

// ---- what the verifier asks of this flow ----

void MainMobileFlowController::StopRestartingProgress() {
    // The bar can be absent, in which case Get() yields null and the call does nothing.
    if (auto* bar = mobileFirmwareRestart_.progressBar.Get()) bar->StopLoop();
}

firmware::FirmwareRestartTuning MainMobileFlowController::RestartTuning() const {
    // The values are matched to the fields of FirmwareRestartTuning by position. They are all
    // durations in seconds, so two swapped entries would still compile; keep the order in step
    // with the struct.
    return {mobileFirmwareUpdateCompleteDisplaySeconds, mobileFirmwareRestartMinimumVisibleSeconds,
            mobileFirmwareRestartReconnectTimeoutSeconds, mobileFirmwareRestartConnectAttemptTimeoutSeconds,
            mobileFirmwareRestartMetadataTimeoutSeconds};
}

std::string MainMobileFlowController::MobileFirmwareUpdateSimulationSurface() const {
    // An origin other than Preferences counts as onboarding. ReturnToMobileScanAfterFirmwareUpdate
    // sets the origin back to Onboarding, so ask for the surface before that runs.
    return mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? "mobile_preferences_simulation"
                                                                                 : "mobile_onboarding_simulation";
}

// ---- the ends ----

void MainMobileFlowController::OnRestartNotRequired() {
    // Comes before the navigation so that the helper tests the update origin before anything else
    // can change it. No analytics result is recorded here: for a transfer that needed no restart
    // the installer has already recorded "success".
    ApplyMobilePreferencesFirmwareCompletionIfPossible(mobileFirmwareRestart_.expectedVersion);
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, "Firmware update installed.");
}

void MainMobileFlowController::CompleteMobileFirmwareRestartWait(const std::string& version, bool simulated) {
    // A simulated run skips the preferences result and the analytics, so it neither marks a real
    // device as up to date nor counts as a real update. It still logs and navigates like a real
    // one.
    if (!simulated) {
        // Unlike ApplyMobilePreferencesFirmwareCompletionIfPossible, this does not test the update
        // origin: whenever a preferences view exists it gets the verified version.
        if (auto* view = preferencesView()) {
            view->ApplyFirmwareCheckResult(session::VirelFirmwareCheckResult::ForStatus(
                session::VirelFirmwareCheckStatus::UpToDate, version, "",
                firmware::QimUploadManager::LoadCachedLatestFirmwareRelease()));
            // Stamped only together with a result handed to the view, so without a view the time
            // of the last check stays as it was.
            lastMobilePreferencesFirmwareAutoCheckRealtime = engine::Time::Realtime();
        }
        // Closes the pair the installer opened: it recorded "transferred" with
        // "restart_validation_pending" when the bytes were sent, and success is recorded only now
        // that the version has been seen.
        services::VirelAnalyticsService::RecordFirmwareUpdateResult(MobileFirmwareUpdateSurface(), "success",
                                                                    "target_version_verified_after_restart");
    }
    engine::Debug::Log("[MainMobileFlowController] Firmware restart verified. firmwareVersion='" +
                           engine::LogSafe(version) + "', surface=" + MobileFirmwareUpdateSurface() + ".",
                       this);
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, "Firmware update installed and verified.");
}

void MainMobileFlowController::HandleMobileFirmwareRestartValidationFailure(const std::string& reason) {
    // The reason goes to analytics only; the user sees the fixed restart copy. That copy is
    // applied before the page changes, so the failure page does not open with an earlier text.
    services::VirelAnalyticsService::RecordFirmwareUpdateResult(MobileFirmwareUpdateSurface(), "failed", reason);
    ApplyMobileFirmwareFailureCopy(FirmwareRestartVerificationFailureCopy());
    SetPage(Page::MobileUpdateFailed, true);
}

// A timeout is not treated as a failed update: no result is recorded here and no failure page
// opens, the user simply lands on the scanning page.
void MainMobileFlowController::HandleMobileFirmwareRestartTimeout() { ReturnToMobileScanAfterFirmwareUpdate(); }

void MainMobileFlowController::OnSimulatedRestartComplete() {
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, "Firmware update simulation completed.");
}

// Drops what is left of the old connection and selection, then opens the scanning page and starts
// a new scan.
void MainMobileFlowController::ReturnToMobileScanAfterFirmwareUpdate() {
    connectedDeviceScanKey_.clear();
    // Has to be worked out before the origin is reset further down. For an update begun in
    // Preferences the back target becomes DeviceSettings; with the reset first it would come out
    // as PairingStart.
    scanningBackTarget_ =
        mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? Page::DeviceSettings : Page::PairingStart;
    // -1 is no valid index, so no device counts as selected until the user or the scan picks one.
    selectedDeviceIndex_ = -1;
    homeAddDeviceScanStartedConnected_ = false;
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    SetPage(Page::Scanning, true);
    // The update is over, so the origin goes back to its default; otherwise a later onboarding
    // update would still be reported and routed as one from Preferences.
    mobileFirmwareUpdateOrigin_ = MobileFirmwareUpdateOrigin::Onboarding;
    BeginScan(true, false);
}

// Takes the version by value because it may replace it. Outside a Preferences update it does
// nothing.
void MainMobileFlowController::ApplyMobilePreferencesFirmwareCompletionIfPossible(std::string version) {
    if (mobileFirmwareUpdateOrigin_ != MobileFirmwareUpdateOrigin::Preferences) return;
    if (!IsValidFirmwareVersion(version)) {
        const auto* status = session::DeviceStatus::instance();
        // Tries the expected version, then the one the device status holds, then an empty string.
        // OnRestartNotRequired already passes the expected version, so when that one is invalid
        // the device status decides.
        version = IsValidFirmwareVersion(mobileFirmwareRestart_.expectedVersion) ? mobileFirmwareRestart_.expectedVersion
                  : status                                                        ? status->firmwareVersion
                                                                                  : std::string();
    }
    // The device status version and the empty string have not been checked yet, so the final
    // choice is tested once more and an invalid one leaves the view untouched.
    if (!IsValidFirmwareVersion(version)) return;
    if (auto* view = preferencesView()) {
        view->ApplyFirmwareCheckResult(session::VirelFirmwareCheckResult::ForStatus(
            session::VirelFirmwareCheckStatus::UpToDate, version, "",
            firmware::QimUploadManager::LoadCachedLatestFirmwareRelease()));
        lastMobilePreferencesFirmwareAutoCheckRealtime = engine::Time::Realtime();
    }
}

}  // namespace virel::mobile
