// After the transfer the device resets into the new image: the phone waits for the drop,
// rescans for the same device, reconnects it and checks that it reports the installed version.
#include <algorithm>
#include <memory>
#include <optional>

#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/release/QimUploadManager.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "session/status/DeviceStatus.h"
#include "views/widgets/LoopingProgressBar.h"

namespace virel::mobile {

using engine::Debug;
using firmware::VirelAppDebugSettings;
using Kyt::ConnectionManager;
using MetadataStatus = session::VirelDeviceMetadataStatus;
namespace text = engine::text;

namespace {
constexpr std::string_view kLog = "[MainMobileFlowController] ";
double Now() { return engine::Time::Realtime(); }
}  // namespace

// ---- the expectation ----

void MainMobileFlowController::BeginMobileFirmwareRestartRecord(const std::string& owner) {
    auto& r = mobileFirmwareRestart_;
    const ConnectionManager* link = ConnectionManager::instance();
    auto transport = link ? link->ActiveTransportMode() : Kyt::API::KytConnectionTransportMode::None;
    if (transport == Kyt::API::KytConnectionTransportMode::None) transport = Kyt::API::KytConnectionTransportMode::NativeBle;
    r.recovery.Begin(owner, r.expectedDeviceId, r.expectedDeviceName, transport,
                     r.disconnectObserved);
    if (!r.metadataGate)
        r.metadataGate.emplace(session::VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase("mobile_firmware_restart_hold"));
}

void MainMobileFlowController::NotifyMobileFirmwareRestartExpected() {
    StopMobileFirmwareRestartFlow(true, "new_restart_expected");
    auto& r = mobileFirmwareRestart_;
    ConnectionManager* link = ConnectionManager::instance();
    r.expectedDeviceId = link ? link->GetActiveDeviceId() : std::string();
    r.expectedDeviceName = link ? link->GetDeviceName() : std::string();
    mobileFirmwareRestartExpected_ = true;
    r.disconnectObserved = !link || !link->IsBleConnected();
    r.connectionObserved = false;
    r.scanDeferred = false;
    BeginMobileFirmwareRestartRecord(MobileFirmwareUpdateSurface());
    Debug::Log(std::string(kLog) + "Firmware restart expected. deviceId='" + engine::LogSafe(r.expectedDeviceId) +
                   "', deviceName='" + engine::LogSafe(r.expectedDeviceName) + "'.",
               this);
}

// ---- from MobileUpdateComplete ----

void MainMobileFlowController::ScheduleMobileFirmwareRestartAutoAdvance() {
    auto& r = mobileFirmwareRestart_;
    StopRoutine(r.autoAdvanceRoutine);
    if (currentPage_ != Page::MobileUpdateComplete || !(r.simulation || mobileFirmwareRestartExpected_)) return;
    const double delay = r.simulation ? VirelAppDebugSettings::UpdateCompleteDisplaySeconds()
                                      : std::max(double(mobileFirmwareUpdateCompleteDisplaySeconds), 0.0);
    if (ComponentEnabledAndActive())
        r.autoAdvanceRoutine = StartCoroutine(MobileFirmwareRestartAutoAdvanceRoutine(delay, r.simulation));
}

engine::Routine MainMobileFlowController::MobileFirmwareRestartAutoAdvanceRoutine(double delay, bool simulation) {
    if (delay > 0) co_await engine::WaitForSecondsRealtime{delay};
    mobileFirmwareRestart_.autoAdvanceRoutine = {};
    if (currentPage_ != Page::MobileUpdateComplete) co_return;
    if (simulation && mobileFirmwareRestart_.simulation)
        BeginSimulatedMobileFirmwareRestartWait();
    else if (mobileFirmwareRestartExpected_)
        BeginMobileFirmwareRestartWait();
}

// ---- the wait ----

void MainMobileFlowController::BeginMobileFirmwareRestartWait() {
    auto& r = mobileFirmwareRestart_;
    if (!mobileFirmwareRestartExpected_) {
        StopMobileFirmwareRestartFlow(true, "restart_not_required");
        ApplyMobilePreferencesFirmwareCompletionIfPossible(r.expectedVersion);
        NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, "Firmware update installed.");
        return;
    }
    StopMobileFirmwareRestartFlow(false, "restart_wait_restarted");
    if (!r.recovery.IsActive()) BeginMobileFirmwareRestartRecord(MobileFirmwareUpdateSurface());
    r.scanDeferred = false;
    SetPage(Page::MobileFirmwareRestarting, true);
    Debug::Log(std::string(kLog) + "Firmware restart screen entered.", this);
    if (ComponentEnabledAndActive()) r.routine = StartCoroutine(MobileFirmwareRestartWaitRoutine());
}

engine::Routine MainMobileFlowController::MobileFirmwareRestartWaitRoutine() {
    auto& r = mobileFirmwareRestart_;
    const double startedAt = Now();
    const double deadline = startedAt + session::VirelFirmwareRestartRecoverySession::ResolveReconnectTimeoutSeconds(
                                            mobileFirmwareRestartReconnectTimeoutSeconds);
    co_await engine::NextFrame{};
    while (currentPage_ == Page::MobileFirmwareRestarting && mobileFirmwareRestartExpected_) {
        if (Now() >= deadline) {
            r.routine = {};
            HandleMobileFirmwareRestartTimeout("restart_reconnect_timeout");
            co_return;
        }
        ConnectionManager* link = ConnectionManager::instance();
        if (link && link->IsBleConnected() && r.disconnectObserved) {
            if (!r.connectionObserved) {
                r.connectionObserved = true;
                ResetDeviceStatusForNewBleConnection();
                Debug::Log(std::string(kLog) + "Recovered firmware restart connection state from ConnectionManager.", this);
            }
            const double minimum = std::max(double(mobileFirmwareRestartMinimumVisibleSeconds), 0.0);
            if (Now() - startedAt < minimum) co_await engine::WaitForSecondsRealtime{minimum - (Now() - startedAt)};
            if (currentPage_ != Page::MobileFirmwareRestarting || !mobileFirmwareRestartExpected_) break;

            StopMobileFirmwareRestartScan();
            r.recovery.BeginValidation();
            const double timeout = std::min(std::max(double(mobileFirmwareRestartMetadataTimeoutSeconds), 0.5),
                                            std::max(deadline - Now(), 0.5));
            auto result = std::make_shared<std::optional<session::VirelDeviceMetadataResult>>();
            engine::Routine resolve = session::VirelDeviceMetadataResolver::ResolveCriticalMetadata(
                "mobile_firmware_restart", float(timeout), true, false, false, true,
                [result](const session::VirelDeviceMetadataResult& found) { *result = found; }, false);
            co_await std::move(resolve);
            if (currentPage_ != Page::MobileFirmwareRestarting || !mobileFirmwareRestartExpected_) break;
            ConnectionManager* now = ConnectionManager::instance();
            if (*result && (*result)->Status == MetadataStatus::Success && now && now->IsBleConnected()) {
                r.routine = {};
                const std::string actual = (*result)->FirmwareVersion;
                if (r.simulation || (!text::IsBlank(r.expectedVersion) &&
                                     firmware::QimUploadManager::AreFirmwareVersionsEquivalent(actual, r.expectedVersion)))
                    CompleteMobileFirmwareRestartWait(actual);
                else
                    HandleMobileFirmwareRestartValidationFailure(actual, r.expectedVersion);
                co_return;
            }
            if (*result && (*result)->Status == MetadataStatus::Disconnected) {
                r.connectionObserved = false;
                StartMobileFirmwareRestartScan();
                co_await engine::NextFrame{};
                continue;
            }
            r.routine = {};
            HandleMobileFirmwareRestartTimeout(*result ? (*result)->Reason : std::string("metadata_result_missing"));
            co_return;
        }
        if (r.connectAttemptActive) {
            if (Now() - r.connectAttemptStartedAt < std::max(double(mobileFirmwareRestartConnectAttemptTimeoutSeconds), 1.0)) {
                co_await engine::NextFrame{};
                continue;
            }
            Debug::LogWarning(std::string(kLog) +
                                  "Firmware restart BLE connection attempt timed out; resetting the attempt before scanning again.",
                              this);
            r.scanDeferred = true;
            r.connectAttemptActive = false;
            r.connectAttemptStartedAt = -1;
            if (link) {
                link->QueueDisconnectReason("ManualFirmwareRestartReconnectTimeout");
                link->Disconnect();
            }
            co_await engine::NextFrame{};
            r.scanDeferred = false;
            if (r.disconnectObserved) StartMobileFirmwareRestartScan();
            co_await engine::NextFrame{};
            continue;
        }
        if (r.disconnectObserved) StartMobileFirmwareRestartScan();
        co_await engine::NextFrame{};
    }
    r.routine = {};
}

// ---- the same-device scan ----

void MainMobileFlowController::StartMobileFirmwareRestartScan() {
    auto& r = mobileFirmwareRestart_;
    if (!mobileFirmwareRestartExpected_ || r.scanActive || r.scanDeferred || r.connectAttemptActive ||
        currentPage_ != Page::MobileFirmwareRestarting)
        return;
    ConnectionManager* link = GetManager();
    if (!link) {
        Debug::LogWarning(std::string(kLog) + "Cannot scan during firmware restart because ConnectionManager is unavailable.",
                          this);
        return;
    }
    if (link->IsBleConnected()) return;
    link->StopScan();
    r.scanActive = true;
    link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    Debug::Log(std::string(kLog) + "Scanning for the device after firmware restart.", this);
}

void MainMobileFlowController::StopMobileFirmwareRestartScan() {
    auto& r = mobileFirmwareRestart_;
    if (!r.scanActive) return;
    if (ConnectionManager* link = ConnectionManager::instance()) link->StopScan();
    r.scanActive = false;
}

bool MainMobileFlowController::IsExpectedMobileFirmwareRestartDevice(const Kyt::CrossPlatformDevice& device) const {
    const auto& r = mobileFirmwareRestart_;
    const std::string id = text::Trim(device.deviceId);
    const std::string name = text::Trim(device.deviceName);
    if (r.recovery.IsActive()) return r.recovery.MatchesDevice(id, name);
    const std::string expectedId = text::Trim(r.expectedDeviceId);
    if (!expectedId.empty()) return text::EqualsIgnoreCase(expectedId, id);
    const std::string expectedName = text::Trim(r.expectedDeviceName);
    return expectedName.empty() || text::EqualsIgnoreCase(expectedName, name);
}

bool MainMobileFlowController::TryHandleMobileFirmwareRestartDeviceFound(const Kyt::ConnectionManager::DevicePtr& device) {
    auto& r = mobileFirmwareRestart_;
    if (!device || r.connectAttemptActive || !r.scanActive || !IsExpectedMobileFirmwareRestartDevice(*device)) return false;
    ConnectionManager* link = GetManager();
    if (!link || !device->nativeDeviceRef.has_value()) return false;
    r.scanActive = false;
    link->StopScan();
    r.connectAttemptActive = true;
    r.connectAttemptStartedAt = Now();
    Debug::Log(std::string(kLog) + "Expected firmware restart device rediscovered. deviceId='" +
                   engine::LogSafe(text::Trim(device->deviceId)) + "', deviceName='" +
                   engine::LogSafe(text::Trim(device->deviceName)) + "'.",
               this);
    link->ConnectToDevice(device->nativeDeviceRef);
    return true;
}

void MainMobileFlowController::HandleMobileFirmwareRestartConnected() {
    auto& r = mobileFirmwareRestart_;
    if (r.recovery.IsReadyForHandoff() && currentPage_ != Page::MobileFirmwareRestarting) {
        Debug::Log(std::string(kLog) + "Duplicate BLE connected event after the verified firmware restart; ignoring it.", this);
        return;
    }
    if (!r.disconnectObserved) {
        Debug::Log(std::string(kLog) +
                       "BLE connected event arrived before the expected firmware restart disconnect; ignoring it as "
                       "reconnect evidence.",
                   this);
        return;
    }
    r.connectionObserved = true;
    r.recovery.ObserveConnection();
    r.connectAttemptActive = false;
    r.connectAttemptStartedAt = -1;
    StopMobileFirmwareRestartScan();
    ResetDeviceStatusForNewBleConnection();
    Debug::Log(std::string(kLog) + "Firmware restart reconnect observed; waiting for device metadata readiness.", this);
}

void MainMobileFlowController::HandleMobileFirmwareRestartDisconnected() {
    auto& r = mobileFirmwareRestart_;
    const bool wasReady = r.recovery.IsReadyForHandoff();
    r.disconnectObserved = true;
    r.connectionObserved = false;
    r.recovery.ObserveDisconnect();
    if (currentPage_ == Page::MobileFirmwareRestarting) {
        if (r.connectAttemptActive)
            Debug::Log(std::string(kLog) +
                           "BLE disconnect event received while the firmware restart connection attempt is in flight; "
                           "holding the attempt before rescanning.",
                       this);
        else
            StartMobileFirmwareRestartScan();
    } else if (wasReady) {
        BeginMobileFirmwareRestartWait();
    }
}

// ---- the ends ----

void MainMobileFlowController::CompleteMobileFirmwareRestartWait(const std::string& version) {
    auto& r = mobileFirmwareRestart_;
    const bool simulated = r.simulation;
    StopMobileFirmwareRestartFlow(false, "restart_ready");
    r.metadataGate.reset();
    r.recovery.MarkReady(version);
    if (!simulated) {
        if (auto* view = preferencesView()) {
            view->ApplyFirmwareCheckResult(session::VirelFirmwareCheckResult::ForStatus(
                session::VirelFirmwareCheckStatus::UpToDate, version, "",
                firmware::QimUploadManager::LoadCachedLatestFirmwareRelease()));
            lastMobilePreferencesFirmwareAutoCheckRealtime = Now();
        }
        services::VirelAnalyticsService::RecordFirmwareUpdateResult(MobileFirmwareUpdateSurface(), "success",
                                                                    "target_version_verified_after_restart");
    }
    Debug::Log(std::string(kLog) + "Firmware restart verified. firmwareVersion='" + engine::LogSafe(version) +
                   "', surface=" + MobileFirmwareUpdateSurface() + ".",
               this);
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, "Firmware update installed and verified.");
}

void MainMobileFlowController::HandleMobileFirmwareRestartValidationFailure(const std::string& actual,
                                                                            const std::string& expected) {
    const std::string reason = text::IsBlank(expected) ? "expected_version_missing" : "firmware_version_mismatch_after_restart";
    const std::string surface = MobileFirmwareUpdateSurface();
    StopMobileFirmwareRestartFlow(true, reason);
    Debug::LogError(std::string(kLog) + "Firmware restart completed without the expected version. expected='" +
                        engine::LogSafe(expected) + "', actual='" + engine::LogSafe(actual) + "'.",
                    this);
    services::VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "failed", reason);
    ApplyMobileFirmwareFailureCopy(FirmwareRestartVerificationFailureCopy());
    SetPage(Page::MobileUpdateFailed, true);
}

void MainMobileFlowController::HandleMobileFirmwareRestartTimeout(const std::string& reason) {
    ConnectionManager* link = ConnectionManager::instance();
    const bool connected = link && link->IsBleConnected();
    StopMobileFirmwareRestartFlow(true, reason);
    Debug::LogWarning(std::string(kLog) +
                          "Firmware restart/reconnect did not become ready; returning to the existing mobile scan flow. "
                          "reason=" + engine::LogSafe(reason),
                      this);
    if (connected) {
        link->QueueDisconnectReason("ManualFirmwareRestartReadinessTimeout");
        link->Disconnect();
    }
    ReturnToMobileScanAfterFirmwareUpdate();
}

void MainMobileFlowController::ReturnToMobileScanAfterFirmwareUpdate() {
    connectedDeviceScanKey_.clear();
    scanningBackTarget_ =
        mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? Page::DeviceSettings : Page::PairingStart;
    selectedDeviceIndex_ = -1;
    homeAddDeviceScanStartedConnected_ = false;
    connectingSelected_ = false;
    connectUiTimeoutUntil_ = -1;
    SetPage(Page::Scanning, true);
    mobileFirmwareUpdateOrigin_ = MobileFirmwareUpdateOrigin::Onboarding;
    BeginScan(true, false);
}

void MainMobileFlowController::ApplyMobilePreferencesFirmwareCompletionIfPossible(std::string version) {
    if (mobileFirmwareUpdateOrigin_ != MobileFirmwareUpdateOrigin::Preferences) return;
    if (!IsValidFirmwareVersion(version)) {
        const auto* status = session::DeviceStatus::instance();
        version = IsValidFirmwareVersion(mobileFirmwareRestart_.expectedVersion) ? mobileFirmwareRestart_.expectedVersion
                  : status                                                        ? status->firmwareVersion
                                                                                  : std::string();
    }
    if (!IsValidFirmwareVersion(version)) return;
    if (auto* view = preferencesView()) {
        view->ApplyFirmwareCheckResult(session::VirelFirmwareCheckResult::ForStatus(
            session::VirelFirmwareCheckStatus::UpToDate, version, "",
            firmware::QimUploadManager::LoadCachedLatestFirmwareRelease()));
        lastMobilePreferencesFirmwareAutoCheckRealtime = Now();
    }
}

void MainMobileFlowController::StopMobileFirmwareRestartFlow(bool clearExpectation, std::string_view reason) {
    auto& r = mobileFirmwareRestart_;
    StopRoutine(r.autoAdvanceRoutine);
    StopRoutine(r.routine);
    StopMobileFirmwareRestartScan();
    if (auto* bar = r.progressBar.Get()) bar->StopLoop();
    if (!clearExpectation) return;
    const bool wasExpected = mobileFirmwareRestartExpected_;
    r.scanDeferred = false;
    r.connectAttemptActive = false;
    r.connectAttemptStartedAt = -1;
    mobileFirmwareRestartExpected_ = false;
    r.simulation = false;
    r.disconnectObserved = false;
    r.connectionObserved = false;
    r.expectedDeviceId.clear();
    r.expectedDeviceName.clear();
    r.metadataGate.reset();
    r.recovery.Release(reason);
    if (wasExpected) Debug::Log(std::string(kLog) + "Firmware restart expectation cleared. reason=" + std::string(reason), this);
}

// ---- the simulated restart: the UI-only cycle, or a real drop and reconnect of the same device ----

std::string MainMobileFlowController::MobileFirmwareUpdateSimulationSurface() const {
    return mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? "mobile_preferences_simulation"
                                                                                 : "mobile_onboarding_simulation";
}

namespace {
bool UsesActualSimulatedRestartDisconnect() {
    return VirelAppDebugSettings::SimulateFirmwareRestartConnectionCycle() &&
           VirelAppDebugSettings::ActuallyDisconnectDeviceDuringFirmwareRestartSimulation();
}
}  // namespace

void MainMobileFlowController::CaptureSimulatedMobileFirmwareRestartExpectation() {
    if (!UsesActualSimulatedRestartDisconnect()) return;
    auto& r = mobileFirmwareRestart_;
    const ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->IsBleConnected()) {
        Debug::LogWarning(std::string(kLog) +
                              "Could not capture a BLE device for the simulated firmware restart. The simulation will "
                              "use its UI-only fallback.",
                          this);
        return;
    }
    r.expectedDeviceId = link->GetActiveDeviceId();
    r.expectedDeviceName = link->GetDeviceName();
    r.disconnectObserved = false;
    r.connectionObserved = false;
    mobileFirmwareRestartExpected_ = true;
    r.scanDeferred = true;
    BeginMobileFirmwareRestartRecord(MobileFirmwareUpdateSimulationSurface());
    Debug::Log(std::string(kLog) + "Captured BLE device before simulated firmware restart. deviceId='" +
                   engine::LogSafe(r.expectedDeviceId) + "', deviceName='" + engine::LogSafe(r.expectedDeviceName) + "'.",
               this);
}

bool MainMobileFlowController::TryBeginSimulatedMobileFirmwareRestartDisconnectWait() {
    auto& r = mobileFirmwareRestart_;
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        Debug::LogWarning(std::string(kLog) +
                              "Actual firmware-restart simulation disconnect requested, but ConnectionManager is "
                              "unavailable; using the UI-only restart cycle.",
                          this);
        return false;
    }
    const bool connected = link->IsBleConnected();
    const bool captured = mobileFirmwareRestartExpected_ && r.disconnectObserved &&
                          (!r.expectedDeviceId.empty() || !r.expectedDeviceName.empty());
    if (!connected && !captured) {
        Debug::LogWarning(std::string(kLog) +
                              "Actual firmware-restart simulation disconnect requested, but no active or previously "
                              "captured BLE device is available; using the UI-only restart cycle.",
                          this);
        return false;
    }
    StopMobileFirmwareRestartFlow(false, "simulated_actual_disconnect_restarted");
    if (text::IsBlank(r.expectedDeviceId)) r.expectedDeviceId = link->GetActiveDeviceId();
    if (text::IsBlank(r.expectedDeviceName)) r.expectedDeviceName = link->GetDeviceName();
    mobileFirmwareRestartExpected_ = true;
    if (connected) r.disconnectObserved = false;
    r.connectionObserved = false;
    r.scanDeferred = true;
    BeginMobileFirmwareRestartRecord(MobileFirmwareUpdateSimulationSurface());
    SetPage(Page::MobileFirmwareRestarting, true);
    VirelAppDebugSettings::LogSimulation(MobileFirmwareUpdateSurface(), "restart_actual_disconnect");
    Debug::Log(std::string(kLog) +
                   "Simulated firmware restart will drop the real BLE link and reconnect the expected device. deviceId='" +
                   engine::LogSafe(r.expectedDeviceId) + "', deviceName='" + engine::LogSafe(r.expectedDeviceName) +
                   "', connectedAtRestartEntry=" + (connected ? "True" : "False") + ".",
               this);
    if (ComponentEnabledAndActive()) r.routine = StartCoroutine(SimulatedMobileFirmwareRestartDisconnectWaitRoutine());
    return true;
}

engine::Routine MainMobileFlowController::SimulatedMobileFirmwareRestartDisconnectWaitRoutine() {
    auto& r = mobileFirmwareRestart_;
    const auto stillSimulating = [this, &r] {
        return currentPage_ == Page::MobileFirmwareRestarting && r.simulation && mobileFirmwareRestartExpected_;
    };
    co_await engine::NextFrame{};
    if (!stillSimulating()) {
        r.routine = {};
        co_return;
    }
    if (ConnectionManager* link = ConnectionManager::instance(); link && link->IsBleConnected()) {
        link->QueueDisconnectReason("ManualFirmwareRestartSimulation");
        link->Disconnect();
    }
    r.disconnectObserved = true;
    r.connectionObserved = false;
    r.recovery.ObserveDisconnect();
    const double delay = VirelAppDebugSettings::RestartReconnectDelaySeconds();
    Debug::Log(std::string(kLog) + "Simulated firmware restart transport disconnected; waiting " +
                   text::FormatNumber(delay, "0.###") + " seconds before same-device scanning.",
               this);
    if (delay > 0) co_await engine::WaitForSecondsRealtime{delay};
    r.routine = {};
    if (!stillSimulating()) co_return;
    r.scanDeferred = false;
    r.routine = StartCoroutine(MobileFirmwareRestartWaitRoutine());
}

void MainMobileFlowController::BeginSimulatedMobileFirmwareRestartWait() {
    if (UsesActualSimulatedRestartDisconnect() && TryBeginSimulatedMobileFirmwareRestartDisconnectWait()) return;
    StopMobileFirmwareRestartFlow(false, "simulated_restart_wait_restarted");
    SetPage(Page::MobileFirmwareRestarting, true);
    VirelAppDebugSettings::LogSimulation(MobileFirmwareUpdateSurface(), "restart");
    if (ComponentEnabledAndActive()) mobileFirmwareRestart_.routine = StartCoroutine(SimulatedMobileFirmwareRestartWaitRoutine());
}

engine::Routine MainMobileFlowController::SimulatedMobileFirmwareRestartWaitRoutine() {
    auto& r = mobileFirmwareRestart_;
    engine::Routine cycle = VirelAppDebugSettings::RunSimulatedRestartConnectionCycle(
        MobileFirmwareUpdateSurface(),
        [&r] {
            r.disconnectObserved = true;
            r.connectionObserved = false;
        },
        [&r] { r.connectionObserved = true; });
    co_await std::move(cycle);
    r.routine = {};
    if (currentPage_ != Page::MobileFirmwareRestarting || !r.simulation) co_return;
    StopMobileFirmwareRestartFlow(true, "simulated_restart_complete");
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, "Firmware update simulation completed.");
}

}  // namespace virel::mobile
