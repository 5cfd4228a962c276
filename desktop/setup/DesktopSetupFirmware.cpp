// The firmware step of the setup flow: the check against the release service, the update offer and
// its choices, the installer's reports, Proceed, the navigation after the step, the return to
// Preferences and the entry from Preferences; and the manifest helpers no step calls.
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include "desktop/home/DesktopMainMenuTabsController.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "desktop/setup/OnboardingDfuController.h"
#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/release/QimUploadManager.h"
#include "platform/engine/Base64.h"
#include "platform/engine/BoundedJson.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "session/status/DeviceStatus.h"

namespace virel::desktop {

using engine::Debug;
using Kyt::ConnectionManager;
using session::DeviceStatus;
using State = DesktopSetupFlowController::DesktopSetupState;
using Modal = DesktopSetupFlowController::DesktopSetupModal;
using Mode = DesktopSetupFlowController::SetupRuntimeMode;
using MetadataStatus = session::VirelDeviceMetadataStatus;
using MetadataResult = session::VirelDeviceMetadataResult;
using firmware::QimUploadManager;
using firmware::VirelAppDebugSettings;
namespace text = engine::text;

namespace {

constexpr std::string_view kOnboardingSurface = "desktop_onboarding";
constexpr std::string_view kStillAvailable =
    "The firmware update is still available. You can install it when Virel is connected over Bluetooth.";
constexpr std::string_view kCheckSkipped = "The firmware check did not finish. You can check again from Preferences.";

QimUploadManager* FindReleaseService() {
    if (QimUploadManager* manager = QimUploadManager::Instance()) return manager;
    return engine::FindObjectOfType<QimUploadManager>(false);
}

}  // namespace

// --- Manifest helpers ---

std::string DesktopSetupFlowController::FirmwareUpdateSurface() const {
    return returnToPreferencesAfterFirmwareUpdate ? "desktop_preferences" : "desktop_onboarding";
}

std::string DesktopSetupFlowController::GetFirmwareUrl() const {
    const DeviceStatus* status = DeviceStatus::instance();
    return status && status->internalApp ? internalFirmwareManifestUrl : publicFirmwareManifestUrl;
}

std::string DesktopSetupFlowController::BuildBasicAuthHeader(std::string_view user, std::string_view password) {
    if (text::IsBlank(user) || text::IsBlank(password)) return {};
    // ISO-8859-1: each code point below 256 is one byte; others cannot be sent and become '?'.
    std::vector<std::uint8_t> bytes;
    for (char16_t c : text::Utf8ToUtf16(std::string(user) + ":" + std::string(password)))
        bytes.push_back(c < 256 ? static_cast<std::uint8_t>(c) : static_cast<std::uint8_t>('?'));
    return "Basic " + engine::base64::Encode(bytes);
}

std::string DesktopSetupFlowController::ParseFirmwareVersion(std::string_view json) {
    if (text::IsBlank(json)) return {};
    const nlohmann::json parsed = virel::engine::ParseBoundedJson(json, false);
    if (!parsed.is_object()) return {};
    const auto it = parsed.find("Version");
    return it != parsed.end() && it->is_string() ? it->get<std::string>() : std::string();
}

MetadataResult DesktopSetupFlowController::BuildDesktopMetadataResult(MetadataStatus status, std::string reason,
                                                                      const DeviceStatus* deviceStatus) {
    return MetadataResult::Build(status, std::move(reason), deviceStatus);
}

// --- Recording ---

void DesktopSetupFlowController::RecordFirmwareCheck(std::string_view result, bool updateAvailable,
                                                     std::string_view reason, std::string_view current,
                                                     std::string_view latest) {
    services::VirelAnalyticsService::RecordFirmwareCheckResult(kOnboardingSurface, result, updateAvailable, reason,
                                                               current, latest);
}

void DesktopSetupFlowController::RecordFirmwareUpdateResult(std::string_view result, std::string_view reason) const {
    services::VirelAnalyticsService::RecordFirmwareUpdateResult(FirmwareUpdateSurface(), result, reason);
}

// --- The check ---

void DesktopSetupFlowController::StopFirmwareCheckRoutine() { StopRoutine(firmwareCheckRoutine_); }

engine::Routine DesktopSetupFlowController::CheckFirmwareUpdateRoutine() {
    SetPageState(State::CheckingForUpdates, true);
    if (VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled()) {
        VirelAppDebugSettings::LogSimulation(kOnboardingSurface, "check");
        co_await engine::WaitForSecondsRealtime{VirelAppDebugSettings::CheckDelaySeconds()};
        firmwareCheckRoutine_ = {};
        SetPageState(State::FirmwareUpdateAvailable, true);
        co_return;
    }
    QimUploadManager* releases = FindReleaseService();
    if (!releases) {
        firmwareCheckRoutine_ = {};
        RecordFirmwareCheck("failed", false, "upload_manager_unavailable");
        SetPageState(State::NoNetwork, true);
        co_return;
    }

    auto metadata = std::make_shared<std::optional<MetadataResult>>();
    // Routines are held in named variables: temporaries inside a co_await expression are not safe here.
    engine::Routine wait = WaitForDeviceFirmwareVersion([metadata](const MetadataResult& r) { *metadata = r; });
    co_await std::move(wait);
    const std::string deviceVersion = *metadata ? (*metadata)->FirmwareVersion : std::string();
    if (!IsValidFirmwareVersion(deviceVersion)) {
        const std::string reason = *metadata ? (*metadata)->Reason : std::string("metadata_result_missing");
        Debug::LogWarning("[DesktopSetupFlowController] Device firmware version unavailable; cannot check desktop "
                          "firmware update. reason=" + reason,
                          this);
        firmwareCheckRoutine_ = {};
        RecordFirmwareCheck("failed", false, "device_metadata_" + reason);
        SetPageState(State::NoNetwork, true);
        co_return;
    }

    StartSilentDesktopDeviceWarmLoad(false);
    struct Outcome {
        bool updateAvailable = false;
        std::string error;
        std::optional<session::VirelFirmwareReleaseMetadata> release;
    };
    auto outcome = std::make_shared<Outcome>();
    engine::Routine check = releases->CheckLatestFirmwareUpdate(
        [outcome](bool available) { outcome->updateAvailable = available; },
        [outcome](const std::string& error) { outcome->error = error; },
        [outcome](const session::VirelFirmwareReleaseMetadata& release) { outcome->release = release; }, false);
    co_await std::move(check);
    firmwareCheckRoutine_ = {};
    const std::string latest = outcome->release ? outcome->release->version : std::string();
    const std::string asset = outcome->release ? outcome->release->assetName : std::string();
    Debug::Log("[DesktopSetupFlowController] Firmware check result: device='" + engine::LogSafe(deviceVersion) +
                   "', latest='" + engine::LogSafe(latest) + "', asset='" + engine::LogSafe(asset) +
                   "', updateAvailable=" + (outcome->updateAvailable ? "True" : "False") + ", error='" +
                   engine::LogSafe(outcome->error) + "'.",
               this);
    if (!outcome->error.empty()) {
        RecordFirmwareCheck("failed", false, "network_or_api_error", deviceVersion, latest);
        SetPageState(State::NoNetwork, true);
        co_return;
    }
    // Without a published release there is nothing to offer: setup goes on as if up to date.
    RecordFirmwareCheck("success", outcome->updateAvailable,
                        outcome->updateAvailable ? "update_available"
                        : outcome->release       ? "up_to_date"
                                                 : "not_configured",
                        deviceVersion, latest);
    if (outcome->updateAvailable)
        SetPageState(State::FirmwareUpdateAvailable, true);
    else
        ContinueAfterFirmwareUpdateStep();
}

engine::Routine DesktopSetupFlowController::WaitForDeviceFirmwareVersion(
    std::function<void(const MetadataResult&)> onComplete) {
    const double deadline = engine::Time::Realtime() + std::max(static_cast<double>(firmwareVersionTimeoutSeconds), 0.5);
    const auto version = [] {
        const DeviceStatus* status = DeviceStatus::instance();
        return status ? status->firmwareVersion : std::string();
    };
    while (criticalMetadataWarmLoadRoutine_ && !IsValidFirmwareVersion(version()) &&
           engine::Time::Realtime() < deadline) {
        if (!IsManagerConnected()) {
            onComplete(BuildDesktopMetadataResult(MetadataStatus::Disconnected, "device_disconnected",
                                                  DeviceStatus::instance()));
            co_return;
        }
        co_await engine::NextFrame{};
    }
    if (!IsValidFirmwareVersion(version())) {
        const float timeout = static_cast<float>(std::max(deadline - engine::Time::Realtime(), 0.5));
        engine::Routine resolve = session::VirelDeviceMetadataResolver::ResolveCriticalMetadata(
            "desktop_firmware_check", timeout, true, false, false, true, onComplete, false);
        co_await std::move(resolve);
        co_return;
    }
    onComplete(BuildDesktopMetadataResult(MetadataStatus::Success, "warm_load_metadata_ready", DeviceStatus::instance()));
}

// --- After the step ---

void DesktopSetupFlowController::StartFirmwareUpdateCheckFlow() {
    StopFirmwareCheckRoutine();
    if (skipFirmwareCheck) {
        ContinueAfterFirmwareUpdateStep();
        return;
    }
    services::VirelAnalyticsService::RecordFirmwareCheckStarted(kOnboardingSurface);
    if (gameObject().activeInHierarchy()) firmwareCheckRoutine_ = StartCoroutine(CheckFirmwareUpdateRoutine());
}

void DesktopSetupFlowController::HandleNoNetworkSkip() {
    StopFirmwareCheckRoutine();
    if (TryReturnToPreferencesFirmwareSection(kCheckSkipped, true, {})) return;
    GoToNextScreen();
}

void DesktopSetupFlowController::ContinueAfterFirmwareUpdateStep() {
    StopFirmwareCheckRoutine();
    if (TryReturnToPreferencesFirmwareSection(kStillAvailable, false, {})) return;
    if (skipToNextScreenWhenUpToDate && ScreenParts().nextScreenRoot) {
        GoToNextScreen();
        return;
    }
    SetPageState(stateAfterUpToDate == currentPageState ? nextStateAfterUpdateCheck : stateAfterUpToDate, true);
}

void DesktopSetupFlowController::GoToNextScreen() {
    CompleteDesktopOnboardingIfNeeded();
    runtimeMode = Mode::FirstRun;
    StopFirmwareCheckRoutine();
    StopConnectTimeout();
    currentModalState = Modal::None;
    ApplyVisibility();
    if (ScreenParts().nextScreenRoot) ScreenParts().nextScreenRoot->SetActive(true);
    gameObject().SetActive(false);
}

void DesktopSetupFlowController::StopConnectionWorkForFirmwareReturn() {
    StopFirmwareCheckRoutine();
    StopConnectTimeout();
    StopDeferredConnectStart();
    StopConnectionAttempts();
    StopDesktopDeviceSwitchRoutine();
    currentModalState = Modal::None;
    ApplyVisibility();
}

bool DesktopSetupFlowController::TryReturnToPreferencesFirmwareSection(std::string_view statusMessage, bool isWarning,
                                                                       std::string_view verifiedFirmwareVersion) {
    if (!returnToPreferencesAfterFirmwareUpdate) return false;
    returnToPreferencesAfterFirmwareUpdate = false;
    CacheReferences();
    StopConnectionWorkForFirmwareReturn();
    screenParts_.ShowBeside(true, false);
    gameObject().SetActive(false);
    if (auto* tabs = engine::FindObjectOfType<DesktopMainMenuTabsController>(true)) {
        tabs->ShowPreferencesFirmwareSection(std::string(statusMessage), isWarning, std::string(verifiedFirmwareVersion));
        return true;
    }
    Debug::LogWarning("[DesktopSetupFlowController] Firmware update could not return to Preferences because "
                      "DesktopMainMenuTabsController was not found.",
                      this);
    return true;
}

void DesktopSetupFlowController::CompleteFirmwareUpdateNavigation(std::string_view verifiedFirmwareVersion) {
    if (TryReturnToPreferencesFirmwareSection("Firmware update installed and verified.", false, verifiedFirmwareVersion))
        return;
    GoToNextScreen();
}

bool DesktopSetupFlowController::OpenFirmwareUpdateFromPreferences() {
    if (!IsManagerConnected()) {
        Debug::LogWarning("[DesktopSetupFlowController] Preferences cannot open the firmware update flow without a "
                          "connected Virel.",
                          this);
        return false;
    }
    CacheReferences();
    returnToPreferencesAfterCalibration = false;
    returnToPreferencesAfterFirmwareUpdate = true;
    StopFirmwareCheckRoutine();
    StopFirmwareRestartFlow(true, "preferences_firmware_update_opened");
    StopConnectionWorkForFirmwareReturn();
    screenParts_.ShowBeside(false, false);
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    SetPageState(State::FirmwareUpdateAvailable, true);
    return true;
}

// --- The update ---

void DesktopSetupFlowController::HandleUpdateAvailableStart() {
    services::VirelAnalyticsService::RecordFirmwareUpdateChoice(FirmwareUpdateSurface(), "update");
    StartFirmwareUpdateSequence();
}

void DesktopSetupFlowController::HandleUpdateAvailableMaybeLater() {
    services::VirelAnalyticsService::RecordFirmwareUpdateChoice(FirmwareUpdateSurface(), "maybe_later");
    ContinueAfterFirmwareUpdateStep();
}

void DesktopSetupFlowController::HandleDfuCancel() {
    services::VirelAnalyticsService::RecordFirmwareUpdateChoice(FirmwareUpdateSurface(), "cancel");
    ContinueAfterFirmwareUpdateStep();
}

void DesktopSetupFlowController::HandleUpdateFailedRetry() {
    services::VirelAnalyticsService::RecordFirmwareUpdateChoice(FirmwareUpdateSurface(), "retry");
    StartFirmwareUpdateSequence();
}

void DesktopSetupFlowController::StartFirmwareUpdateSequence() {
    StopFirmwareRestartFlow(true, "firmware_update_started");
    OnboardingDfuController* installer =
        onboardingDfuController ? onboardingDfuController.Get() : engine::FindObjectOfType<OnboardingDfuController>(false);
    if (VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled()) {
        VirelAppDebugSettings::LogSimulation(FirmwareUpdateSurface(), "start");
        SetPageState(State::FirmwareDownloading, true);
        if (!installer) {
            Debug::LogError("[DesktopSetupFlowController] Firmware simulation requires OnboardingDfuController; no real "
                            "update was started.",
                            this);
            ShowFirmwareUpdateFailed();
            return;
        }
        installer->BeginFirmwareUpdate(this);
        return;
    }
    const ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->IsBleConnected()) {
        RecordFirmwareUpdateResult("skipped", "ble_required");
        ContinueAfterFirmwareUpdateStep();
        return;
    }
    services::VirelAnalyticsService::RecordFirmwareDownloadResult(FirmwareUpdateSurface(), "started", {});
    SetPageState(State::FirmwareDownloading, true);
    if (installer) {
        installer->BeginFirmwareUpdate(this);
        return;
    }
    if (DeviceStatus* status = DeviceStatus::instance()) {
        status->isFirmwareUpdating = true;
        status->GetDeviceUpdate();
    }
    SetPageState(State::FirmwareUpdating, true);
}

void DesktopSetupFlowController::ShowFirmwareUpdateFailed() {
    StopFirmwareRestartFlow(true, "dfu_failed");
    RecordFirmwareUpdateResult("failed", "dfu_failed");
    SetPageState(State::FirmwareUpdateFailed, true);
}

void DesktopSetupFlowController::ShowFirmwareUpdateComplete(bool restartExpected) {
    if (DeviceStatus* status = DeviceStatus::instance()) status->isFirmwareUpdating = false;
    if (restartExpected) {
        if (!FirmwareRestart().expected()) NotifyFirmwareRestartExpected({});
        RecordFirmwareUpdateResult("transferred", "restart_validation_pending");
    } else {
        StopFirmwareRestartFlow(true, "restart_not_required");
        RecordFirmwareUpdateResult("success", "image_already_installed");
    }
    SetPageState(State::FirmwareUpdateComplete, true);
    ScheduleFirmwareRestartAutoAdvance();
}

void DesktopSetupFlowController::HandleProceedDfu() {
    if (currentPageState == State::FirmwareUpdateComplete) {
        if (FirmwareRestart().simulation()) {
            BeginSimulatedFirmwareRestartWait();
            return;
        }
        if (FirmwareRestart().expected()) {
            BeginFirmwareRestartWait();
            return;
        }
        Debug::Log("[DesktopSetupFlowController] Firmware completion did not request a device reset; proceeding "
                   "without a restart wait.",
                   this);
    }
    const DeviceStatus* status = DeviceStatus::instance();
    CompleteFirmwareUpdateNavigation(status ? status->firmwareVersion : std::string());
}

}  // namespace virel::desktop
