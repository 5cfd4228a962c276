// After an image was transferred: which device and version must come back, the completion page's
// auto-advance, the restart page's wait for the reset's disconnect, the scan for the same device,
// the reconnect, the version check and the ends of the wait; and the debug simulation's replay.
#include <algorithm>
#include <memory>
#include <optional>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/release/QimUploadManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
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
using MetadataStatus = session::VirelDeviceMetadataStatus;
using firmware::VirelAppDebugSettings;
namespace text = engine::text;

namespace {

double Now() { return engine::Time::Realtime(); }

std::string FormatSeconds(double value) { return text::FormatNumber(value, "0.###"); }

std::string CurrentFirmwareVersion() {
    const DeviceStatus* status = DeviceStatus::instance();
    return status ? status->firmwareVersion : std::string();
}

}  // namespace

// --- The expectation ---

void DesktopSetupFlowController::BeginRecoveryRecord(std::string_view owner) {
    const ConnectionManager* link = ConnectionManager::instance();
    auto transport = link ? link->ActiveTransportMode() : Kyt::API::KytConnectionTransportMode::None;
    if (transport == Kyt::API::KytConnectionTransportMode::None) transport = Kyt::API::KytConnectionTransportMode::NativeBle;
    firmwareRestartRecovery.Begin(owner, firmwareRestartExpectedDeviceId, firmwareRestartExpectedDeviceName, transport,
                                  firmwareRestartDisconnectObserved);
}

void DesktopSetupFlowController::NotifyFirmwareRestartExpected(std::string_view expectedFirmwareVersion) {
    StopFirmwareRestartFlow(true, "new_restart_expected");
    ConnectionManager* link = ConnectionManager::instance();
    firmwareRestartExpectedDeviceId = link ? link->GetActiveDeviceId() : std::string();
    firmwareRestartExpectedDeviceName = link ? link->GetDeviceName() : std::string();
    firmwareRestartExpectedVersion = text::Trim(expectedFirmwareVersion);
    firmwareRestartExpected = true;
    firmwareRestartDisconnectObserved = !link || !link->IsBleConnected();
    firmwareRestartConnectionObserved = false;
    BeginRecoveryRecord(FirmwareUpdateSurface());
    Debug::Log("[DesktopSetupFlowController] Firmware reset expected. deviceId='" +
                   engine::LogSafe(firmwareRestartExpectedDeviceId) + "', deviceName='" +
                   engine::LogSafe(firmwareRestartExpectedDeviceName) + "', expectedVersion='" +
                   engine::LogSafe(firmwareRestartExpectedVersion) + "'.",
               this);
}

// --- The completion page ---

void DesktopSetupFlowController::StopFirmwareRestartAutoAdvance() { StopRoutine(firmwareRestartAutoAdvanceRoutine_); }

void DesktopSetupFlowController::ScheduleFirmwareRestartAutoAdvance() {
    StopFirmwareRestartAutoAdvance();
    if (currentPageState != State::FirmwareUpdateComplete) return;
    double delay;
    if (firmwareRestartSimulation)
        delay = VirelAppDebugSettings::UpdateCompleteDisplaySeconds();
    else if (firmwareRestartExpected)
        delay = std::max(static_cast<double>(firmwareUpdateCompleteDisplaySeconds), 0.0);
    else
        return;
    Debug::Log("[DesktopSetupFlowController] Firmware update complete; restart/reconnect will begin automatically. "
               "delaySeconds=" + FormatSeconds(delay) + ", simulation=" + (firmwareRestartSimulation ? "True" : "False") +
                   ".",
               this);
    if (gameObject().activeInHierarchy())
        firmwareRestartAutoAdvanceRoutine_ = StartCoroutine(FirmwareRestartAutoAdvance(delay, firmwareRestartSimulation));
}

engine::Routine DesktopSetupFlowController::FirmwareRestartAutoAdvance(double delay, bool simulation) {
    co_await engine::NextFrame{};
    if (delay > 0) co_await engine::WaitForSecondsRealtime{delay};
    firmwareRestartAutoAdvanceRoutine_ = {};
    if (currentPageState != State::FirmwareUpdateComplete || !ShouldAutomaticallyReconnectAfterFirmwareUpdate())
        co_return;
    if (simulation)
        BeginSimulatedFirmwareRestartWait();
    else
        BeginFirmwareRestartWait();
}

// --- The wait ---

void DesktopSetupFlowController::BeginFirmwareRestartMetadataGate() {
    if (!firmwareRestartMetadataGateScope_)
        firmwareRestartMetadataGateScope_.emplace(
            session::VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase("desktop_firmware_restart_hold"));
}

void DesktopSetupFlowController::EndFirmwareRestartMetadataGate() { firmwareRestartMetadataGateScope_.reset(); }

void DesktopSetupFlowController::BeginFirmwareRestartWait() {
    if (!firmwareRestartExpected) {
        CompleteFirmwareUpdateNavigation(CurrentFirmwareVersion());
        return;
    }
    StopFirmwareRestartFlow(false, "restart_wait_restarted");
    if (!firmwareRestartRecovery.IsActive()) BeginRecoveryRecord(FirmwareUpdateSurface());
    BeginFirmwareRestartMetadataGate();
    ShowFirmwareRestartingPage();
    Debug::Log("[DesktopSetupFlowController] Firmware restart screen entered.", this);
    if (gameObject().activeInHierarchy()) firmwareRestartRoutine_ = StartCoroutine(FirmwareRestartWaitRoutine());
}

engine::Routine DesktopSetupFlowController::FirmwareRestartWaitRoutine() {
    const double startedAt = Now();
    const double deadline =
        startedAt + session::VirelFirmwareRestartRecoverySession::ResolveReconnectTimeoutSeconds(
                        firmwareRestartReconnectTimeoutSeconds);
    co_await engine::NextFrame{};
    for (;;) {
        if (currentPageState != State::FirmwareRestarting || !firmwareRestartExpected) break;
        if (Now() >= deadline) {
            firmwareRestartRoutine_ = {};
            HandleFirmwareRestartTimeout("restart_reconnect_timeout");
            co_return;
        }
        ConnectionManager* link = ConnectionManager::instance();
        if (link && link->IsBleConnected() && firmwareRestartDisconnectObserved) {
            if (!firmwareRestartConnectionObserved) {
                firmwareRestartConnectionObserved = true;
                ResetDeviceStatusForNewDesktopConnection();
                Debug::Log("[DesktopSetupFlowController] Recovered firmware restart connection state from "
                           "ConnectionManager.",
                           this);
            }
            const double minimum = std::max(static_cast<double>(firmwareRestartMinimumVisibleSeconds), 0.0);
            if (Now() - startedAt < minimum) co_await engine::WaitForSecondsRealtime{minimum - (Now() - startedAt)};

            StopFirmwareRestartScan();
            firmwareRestartRecovery.BeginValidation();
            const double timeout = std::min(std::max(static_cast<double>(firmwareRestartMetadataTimeoutSeconds), 0.5),
                                            std::max(deadline - Now(), 0.5));
            auto result = std::make_shared<std::optional<session::VirelDeviceMetadataResult>>();
            engine::Routine resolve = session::VirelDeviceMetadataResolver::ResolveCriticalMetadata(
                "desktop_firmware_restart", static_cast<float>(timeout), true, false, false, true,
                [result](const session::VirelDeviceMetadataResult& r) { *result = r; }, false);
            co_await std::move(resolve);
            if (currentPageState != State::FirmwareRestarting || !firmwareRestartExpected) break;
            ConnectionManager* now = ConnectionManager::instance();
            if (*result && (*result)->Status == MetadataStatus::Success && now && now->IsBleConnected()) {
                firmwareRestartRoutine_ = {};
                const std::string actual = (*result)->FirmwareVersion;
                if (firmwareRestartSimulation ||
                    (!text::IsBlank(firmwareRestartExpectedVersion) &&
                     firmware::QimUploadManager::AreFirmwareVersionsEquivalent(actual, firmwareRestartExpectedVersion)))
                    CompleteFirmwareRestartWait(actual);
                else
                    HandleFirmwareRestartValidationFailure(actual, firmwareRestartExpectedVersion);
                co_return;
            }
            if (*result && (*result)->Status == MetadataStatus::Disconnected) {
                firmwareRestartConnectionObserved = false;
                StartFirmwareRestartScan();
                co_await engine::NextFrame{};
                continue;
            }
            firmwareRestartRoutine_ = {};
            HandleFirmwareRestartTimeout(*result ? (*result)->Reason : std::string("metadata_result_missing"));
            co_return;
        }
        if (firmwareRestartConnectAttemptActive) {
            if (Now() - firmwareRestartConnectAttemptStartedAt <
                std::max(static_cast<double>(firmwareRestartConnectAttemptTimeoutSeconds), 1.0)) {
                co_await engine::NextFrame{};
                continue;
            }
            Debug::LogWarning("[DesktopSetupFlowController] Firmware restart BLE connection attempt timed out; "
                              "resetting the attempt before scanning again.",
                              this);
            firmwareRestartConnectAttemptActive = false;
            firmwareRestartConnectAttemptStartedAt = -1;
            firmwareRestartScanDeferred = true;
            if (link) link->Disconnect();
            co_await engine::NextFrame{};
            firmwareRestartScanDeferred = false;
            if (firmwareRestartDisconnectObserved) StartFirmwareRestartScan();
            co_await engine::NextFrame{};
            continue;
        }
        if (firmwareRestartDisconnectObserved) StartFirmwareRestartScan();
        co_await engine::NextFrame{};
    }
    firmwareRestartRoutine_ = {};
}

// --- The scan ---

void DesktopSetupFlowController::StartFirmwareRestartScan() {
    if (!firmwareRestartExpected || firmwareRestartScanActive || firmwareRestartScanDeferred ||
        firmwareRestartConnectAttemptActive || currentPageState != State::FirmwareRestarting)
        return;
    EnsureConnectionManagerReady();
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        Debug::LogWarning("[DesktopSetupFlowController] Cannot scan during firmware restart because ConnectionManager "
                          "is unavailable.",
                          this);
        return;
    }
    if (link->IsBleConnected()) return;
    if (!IsBleAvailable()) {
        Debug::LogWarning("[DesktopSetupFlowController] BLE is unavailable while waiting for firmware restart reconnect.",
                          this);
        return;
    }
    link->StopScan();
    firmwareRestartScanActive = true;
    link->ONBLEStartScan.Raise();
    link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    Debug::Log("[DesktopSetupFlowController] Scanning for the device after firmware restart.", this);
}

void DesktopSetupFlowController::StopFirmwareRestartScan() {
    if (!firmwareRestartScanActive) return;
    if (ConnectionManager* link = ConnectionManager::instance()) link->StopScan();
    firmwareRestartScanActive = false;
}

bool DesktopSetupFlowController::IsExpectedFirmwareRestartDevice(const Kyt::CrossPlatformDevice* device) const {
    if (!device) return false;
    const std::string id = text::Trim(device->deviceId);
    std::string name = text::Trim(device->deviceName);
    if (name.empty()) name = "Virel Device";
    if (firmwareRestartRecovery.IsActive()) return firmwareRestartRecovery.MatchesDevice(id, name);
    const std::string expectedId = text::Trim(firmwareRestartExpectedDeviceId);
    if (!expectedId.empty()) return text::EqualsIgnoreCase(expectedId, id);
    const std::string expectedName = text::Trim(firmwareRestartExpectedDeviceName);
    return expectedName.empty() || text::EqualsIgnoreCase(expectedName, name);
}

void DesktopSetupFlowController::HandleFirmwareRestartDeviceFound(const std::shared_ptr<Kyt::CrossPlatformDevice>& device) {
    if (!device || firmwareRestartConnectAttemptActive || !IsExpectedFirmwareRestartDevice(device.get())) return;
    EnsureConnectionManagerReady();
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !device->nativeDeviceRef.has_value()) return;
    firmwareRestartScanActive = false;
    link->StopScan();
    firmwareRestartConnectAttemptActive = true;
    firmwareRestartConnectAttemptStartedAt = Now();
    Debug::Log("[DesktopSetupFlowController] Expected firmware restart device rediscovered. deviceId='" +
                   engine::LogSafe(text::Trim(device->deviceId)) + "', deviceName='" +
                   engine::LogSafe(GetDetectedDeviceDisplayName(device.get())) + "'.",
               this);
    link->ConnectToDevice(device->nativeDeviceRef);
}

bool DesktopSetupFlowController::HandleFirmwareRestartConnected() {
    if (!firmwareRestartExpected) return false;
    if (!firmwareRestartDisconnectObserved) {
        Debug::Log("[DesktopSetupFlowController] BLE connected event arrived before the expected firmware restart "
                   "disconnect; ignoring it as reconnect evidence.",
                   this);
        return true;
    }
    firmwareRestartConnectionObserved = true;
    firmwareRestartRecovery.ObserveConnection();
    firmwareRestartConnectAttemptActive = false;
    firmwareRestartConnectAttemptStartedAt = -1;
    StopFirmwareRestartScan();
    StopConnectTimeout();
    ResetDeviceStatusForNewDesktopConnection();
    Debug::Log("[DesktopSetupFlowController] Firmware restart reconnect observed; waiting for device metadata "
               "readiness.",
               this);
    return true;
}

bool DesktopSetupFlowController::HandleFirmwareRestartDisconnected() {
    if (!firmwareRestartExpected) return false;
    firmwareRestartDisconnectObserved = true;
    firmwareRestartConnectionObserved = false;
    firmwareRestartRecovery.ObserveDisconnect();
    Debug::Log("[DesktopSetupFlowController] Expected firmware restart disconnect observed.", this);
    if (currentPageState == State::FirmwareRestarting) {
        if (firmwareRestartConnectAttemptActive)
            Debug::Log("[DesktopSetupFlowController] BLE disconnect event received while firmware restart service "
                       "discovery is still in flight; holding the connection attempt before rescanning.",
                       this);
        else
            StartFirmwareRestartScan();
    }
    return true;
}

// --- The ends ---

void DesktopSetupFlowController::CompleteFirmwareRestartWait(const std::string& version) {
    firmwareRestartRecovery.MarkReady(version);
    const bool simulation = firmwareRestartSimulation;
    StopFirmwareRestartFlow(true, "restart_ready");
    if (!simulation) {
        RecordFirmwareUpdateResult("success", "target_version_verified_after_restart");
        // The device now runs the release: an earlier "update available" notice is no longer true.
        if (session::VirelNotificationServices* notifications = session::VirelNotificationServices::Current())
            notifications->ReportFirmwareCheckResult(
                session::VirelFirmwareCheckResult::ForStatus(session::VirelFirmwareCheckStatus::UpToDate, version, "",
                                                             std::nullopt),
                FirmwareUpdateSurface());
    }
    Debug::Log("[DesktopSetupFlowController] Firmware restart reconnect is ready. firmwareVersion='" +
                   engine::LogSafe(version) + "'.",
               this);
    CompleteFirmwareUpdateNavigation(version);
}

void DesktopSetupFlowController::HandleFirmwareRestartValidationFailure(const std::string& actual,
                                                                        const std::string& expected) {
    const std::string reason =
        text::IsBlank(expected) ? "expected_version_missing" : "firmware_version_mismatch_after_restart";
    StopFirmwareRestartFlow(true, reason);
    Debug::LogError("[DesktopSetupFlowController] Firmware restart completed without the expected target version. "
                    "expected='" + engine::LogSafe(expected) + "', actual='" + engine::LogSafe(actual) + "'.",
                    this);
    RecordFirmwareUpdateResult("failed", reason);
    SetPageState(State::FirmwareUpdateFailed, true);
}

void DesktopSetupFlowController::HandleFirmwareRestartTimeout(const std::string& reason) {
    ConnectionManager* link = ConnectionManager::instance();
    const bool connected = link && link->IsBleConnected();
    StopFirmwareRestartFlow(true, reason);
    Debug::LogWarning("[DesktopSetupFlowController] Firmware restart/reconnect did not become ready; returning to the "
                      "existing scan flow. reason=" + engine::LogSafe(reason),
                      this);
    if (connected && link) link->Disconnect();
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

void DesktopSetupFlowController::StopFirmwareRestartFlow(bool clearExpectation, std::string_view reason) {
    StopFirmwareRestartAutoAdvance();
    StopRoutine(firmwareRestartRoutine_);
    StopFirmwareRestartScan();
    if (firmwareRestartProgressBar) firmwareRestartProgressBar->StopLoop();
    if (!clearExpectation) return;
    const bool wasExpected = firmwareRestartExpected;
    firmwareRestartScanDeferred = false;
    firmwareRestartConnectAttemptActive = false;
    firmwareRestartConnectAttemptStartedAt = -1;
    firmwareRestartExpected = false;
    firmwareRestartSimulation = false;
    firmwareRestartDisconnectObserved = false;
    firmwareRestartConnectionObserved = false;
    firmwareRestartExpectedDeviceId.clear();
    firmwareRestartExpectedDeviceName.clear();
    firmwareRestartExpectedVersion.clear();
    EndFirmwareRestartMetadataGate();
    firmwareRestartRecovery.Release(reason);
    if (wasExpected)
        Debug::Log("[DesktopSetupFlowController] Firmware restart expectation cleared. reason=" + std::string(reason),
                   this);
}

// --- The simulation (nothing is downloaded or installed; only the debug variant drops the link) ---

void DesktopSetupFlowController::ShowSimulatedFirmwareUpdateComplete() {
    StopFirmwareRestartFlow(true, "simulated_update_complete");
    firmwareRestartSimulation = true;
    CaptureSimulatedFirmwareRestartExpectation();
    if (DeviceStatus* status = DeviceStatus::instance()) status->isFirmwareUpdating = false;
    VirelAppDebugSettings::LogSimulation(FirmwareUpdateSurface(), "complete");
    SetPageState(State::FirmwareUpdateComplete, true);
    ScheduleFirmwareRestartAutoAdvance();
}

bool DesktopSetupFlowController::UsesActualSimulatedRestartDisconnect() {
    return VirelAppDebugSettings::SimulateFirmwareRestartConnectionCycle() &&
           VirelAppDebugSettings::ActuallyDisconnectDeviceDuringFirmwareRestartSimulation();
}

std::string DesktopSetupFlowController::SimulationRecoveryOwner() const {
    return returnToPreferencesAfterFirmwareUpdate ? "desktop_preferences_simulation" : "desktop_onboarding_simulation";
}

void DesktopSetupFlowController::CaptureSimulatedFirmwareRestartExpectation() {
    if (!UsesActualSimulatedRestartDisconnect()) return;
    const ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->IsBleConnected()) {
        Debug::LogWarning("[DesktopSetupFlowController] Could not capture a BLE device for the simulated firmware "
                          "restart while showing Update Complete. The simulation will use its UI-only fallback if no "
                          "device was captured previously.",
                          this);
        return;
    }
    firmwareRestartExpectedDeviceId = link->GetActiveDeviceId();
    firmwareRestartExpectedDeviceName = link->GetDeviceName();
    firmwareRestartDisconnectObserved = false;
    firmwareRestartConnectionObserved = false;
    firmwareRestartExpected = true;
    firmwareRestartScanDeferred = true;
    BeginRecoveryRecord(SimulationRecoveryOwner());
    BeginFirmwareRestartMetadataGate();
    Debug::Log("[DesktopSetupFlowController] Captured BLE device before simulated firmware restart. deviceId='" +
                   engine::LogSafe(firmwareRestartExpectedDeviceId) + "', deviceName='" +
                   engine::LogSafe(firmwareRestartExpectedDeviceName) + "'.",
               this);
}

bool DesktopSetupFlowController::TryBeginSimulatedFirmwareRestartDisconnectWait() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        Debug::LogWarning("[DesktopSetupFlowController] Actual firmware-restart simulation disconnect requested, but "
                          "ConnectionManager is unavailable; using the UI-only restart cycle.",
                          this);
        return false;
    }
    const bool connected = link->IsBleConnected();
    const bool captured = firmwareRestartExpected && firmwareRestartDisconnectObserved &&
                          (!firmwareRestartExpectedDeviceId.empty() || !firmwareRestartExpectedDeviceName.empty());
    if (!connected && !captured) {
        Debug::LogWarning("[DesktopSetupFlowController] Actual firmware-restart simulation disconnect requested, but no "
                          "active or previously captured BLE device is available; using the UI-only restart cycle.",
                          this);
        return false;
    }
    StopFirmwareRestartFlow(false, "simulated_actual_disconnect_restarted");
    if (firmwareRestartExpectedDeviceId.empty()) firmwareRestartExpectedDeviceId = link->GetActiveDeviceId();
    if (firmwareRestartExpectedDeviceName.empty()) firmwareRestartExpectedDeviceName = link->GetDeviceName();
    firmwareRestartExpected = true;
    if (connected) firmwareRestartDisconnectObserved = false;
    firmwareRestartConnectionObserved = false;
    firmwareRestartScanDeferred = true;
    BeginRecoveryRecord(SimulationRecoveryOwner());
    BeginFirmwareRestartMetadataGate();
    ShowFirmwareRestartingPage();
    VirelAppDebugSettings::LogSimulation(FirmwareUpdateSurface(), "restart_actual_disconnect");
    Debug::Log("[DesktopSetupFlowController] Simulated firmware restart will preserve the real BLE disconnect and "
               "automatically reconnect the expected BLE device. deviceId='" +
                   engine::LogSafe(firmwareRestartExpectedDeviceId) + "', deviceName='" +
                   engine::LogSafe(firmwareRestartExpectedDeviceName) +
                   "', connectedAtRestartEntry=" + (connected ? "True" : "False") + ".",
               this);
    if (gameObject().activeInHierarchy())
        firmwareRestartRoutine_ = StartCoroutine(SimulatedRestartDisconnectRoutine());
    return true;
}

engine::Routine DesktopSetupFlowController::SimulatedRestartDisconnectRoutine() {
    const auto sameSituation = [this] {
        return currentPageState == State::FirmwareRestarting && firmwareRestartSimulation && firmwareRestartExpected;
    };
    co_await engine::NextFrame{};
    if (!sameSituation()) {
        firmwareRestartRoutine_ = {};
        co_return;
    }
    if (ConnectionManager* link = ConnectionManager::instance(); link && link->IsBleConnected()) {
        link->QueueDisconnectReason("ManualFirmwareRestartSimulation");
        link->Disconnect();
    }
    firmwareRestartDisconnectObserved = true;
    firmwareRestartConnectionObserved = false;
    firmwareRestartRecovery.ObserveDisconnect();
    const double delay = VirelAppDebugSettings::RestartReconnectDelaySeconds();
    Debug::Log("[DesktopSetupFlowController] Simulated firmware restart transport disconnected; waiting " +
                   FormatSeconds(delay) + " seconds before same-device scanning.",
               this);
    if (delay > 0) co_await engine::WaitForSecondsRealtime{delay};
    firmwareRestartRoutine_ = {};
    if (!sameSituation()) co_return;
    firmwareRestartScanDeferred = false;
    firmwareRestartRoutine_ = StartCoroutine(FirmwareRestartWaitRoutine());
}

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

void DesktopSetupFlowController::BeginSimulatedFirmwareRestartWait() {
    if (UsesActualSimulatedRestartDisconnect() && TryBeginSimulatedFirmwareRestartDisconnectWait()) return;
    StopFirmwareRestartFlow(false, "simulated_restart_wait_restarted");
    ShowFirmwareRestartingPage();
    VirelAppDebugSettings::LogSimulation(FirmwareUpdateSurface(), "restart");
    if (gameObject().activeInHierarchy()) firmwareRestartRoutine_ = StartCoroutine(SimulatedRestartCycle());
}

engine::Routine DesktopSetupFlowController::SimulatedRestartCycle() {
    engine::Routine cycle = VirelAppDebugSettings::RunSimulatedRestartConnectionCycle(
        FirmwareUpdateSurface(),
        [this] {
            firmwareRestartDisconnectObserved = true;
            firmwareRestartConnectionObserved = false;
        },
        [this] { firmwareRestartConnectionObserved = true; });
    co_await std::move(cycle);
    firmwareRestartRoutine_ = {};
    if (currentPageState != State::FirmwareRestarting || !firmwareRestartSimulation) co_return;
    StopFirmwareRestartFlow(true, "simulated_restart_complete");
    CompleteFirmwareUpdateNavigation(CurrentFirmwareVersion());
}

}  // namespace virel::desktop
