#include "mobile/firmware/MobileFirmwareInstaller.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "firmware/release/QimUploadManager.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {

using firmware::MCUBootDFU;
using firmware::QimUploadManager;
using services::VirelAnalyticsService;

namespace {

constexpr std::string_view kLogPrefix = "[MainMobileFlowController] ";

void SetOta(bool doing) {
    if (auto* link = Kyt::ConnectionManager::instance()) link->SetIsDoingOTA(doing);
}

MobileHostBatteryCheck CheckHostBattery() {
    const auto battery = engine::SystemInfo::Battery();
    return EvaluateHostBatteryForFirmwareUpdate(
        engine::Application::IsMobilePlatform(), engine::SystemInfo::BatteryLevel(),
        battery == engine::BatteryStatus::Charging || battery == engine::BatteryStatus::Full);
}

MobileFirmwareInstallOutcome Outcome(MobileFirmwareInstallEnd end, MobileFirmwareFailureCopy failure = {}) {
    MobileFirmwareInstallOutcome outcome;
    outcome.end = end;
    outcome.failure = std::move(failure);
    return outcome;
}

}  // namespace

void MobileFirmwareInstaller::Reset() {
    running_ = true;
    cancelled_ = false;
    restartRequested_ = false;
    stage_ = firmware::MCUBootDfuStage::Preparing;
    failure_ = DefaultMobileFirmwareFailureCopy();
    wakeLock_.Acquire();
}

bool MobileFirmwareInstaller::Begin() {
    if (running_) return false;
    cachedImage_.clear();
    expectedVersion_.clear();
    assetSizeBytes_ = 0;
    Reset();
    routine_ = StartCoroutine(InstallRoutine());
    return true;
}

bool MobileFirmwareInstaller::BeginRetry() {
    if (running_ || cachedImage_.empty()) return false;
    Reset();
    routine_ = StartCoroutine(TransferStep(cachedImage_));
    return true;
}

void MobileFirmwareInstaller::Stop(bool cancelled) {
    if (!running_) return;
    if (cancelled) cancelled_ = true;
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
    running_ = false;
    // A transfer under way keeps the over-the-air flag until its own end.
    if (!transferRunning_) {
        Unsubscribe();
        SetOta(false);
    }
    wakeLock_.Release();
}

void MobileFirmwareInstaller::OnDisable() {
    Stop(true);
    Unsubscribe();
    wakeLock_.Release();
}

void MobileFirmwareInstaller::Complete(MobileFirmwareInstallOutcome outcome) {
    routine_ = {};
    running_ = false;
    if (!transferRunning_) Unsubscribe();
    wakeLock_.Release();
    if (onEnded) onEnded(outcome);
}

engine::Routine MobileFirmwareInstaller::InstallRoutine() {
    if (onPhase) onPhase(MobileFirmwareInstallPhase::Downloading);
    Caption("Checking battery levels...");
    const MobileHostBatteryCheck host = CheckHostBattery();
    std::optional<int> devicePercent;
    if (host.passed) {
        engine::Routine read = DeviceBatteryRoutine(&devicePercent);
        co_await std::move(read);
        if (cancelled_) co_return;
    }
    const MobileDeviceBatteryCheck device = EvaluateDeviceBatteryForFirmwareUpdate(devicePercent);
    if (!host.passed || !device.ready) {
        const std::string code = !host.passed ? host.errorCode : device.errorCode;
        const int percent = !host.passed ? host.percent : device.percent;
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "blocked",
                                                          code.empty() ? "battery_preflight_failed" : code);
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, ResolveMobileFirmwareBatteryFailureCopy(code, percent)));
        co_return;
    }

    VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "started", "");
    if (onDownloadProgress) onDownloadProgress(0, 0);
    QimUploadManager* releases = QimUploadManager::Instance();
    if (!releases) releases = engine::FindObjectOfType<QimUploadManager>(false);
    if (!releases) {
        engine::Debug::LogWarning(std::string(kLogPrefix) + "QimUploadManager unavailable; cannot download mobile firmware.");
        VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "failed", "upload_manager_unavailable");
        Complete(Outcome(MobileFirmwareInstallEnd::NoInternet));
        co_return;
    }
    struct Download {
        std::optional<QimUploadManager::Bytes> bytes;
        std::string error;
        bool upToDate = false;
    };
    auto download = std::make_shared<Download>();
    engine::Routine fetch = releases->DownloadLatestFirmwareBytes(
        [download](const QimUploadManager::Bytes& bytes) { download->bytes = bytes; },
        [this](float p) {
            if (running_ && onDownloadProgress) onDownloadProgress(p, assetSizeBytes_);
        },
        [download](const std::string& e) { download->error = e; },
        [download](bool upToDate) { download->upToDate = upToDate; }, false, false, true,
        [this](const session::VirelFirmwareReleaseMetadata& release) {
            assetSizeBytes_ = std::max<int64_t>(release.assetSizeBytes, 0);
            const std::string version = engine::text::Trim(release.version);
            expectedVersion_ = version.empty() ? engine::text::Trim(release.assetName) : version;
            if (running_ && onDownloadProgress) onDownloadProgress(0, assetSizeBytes_);
        });
    co_await std::move(fetch);
    // A cancel recorded its own result; the download's is dropped.
    if (cancelled_) co_return;

    if (download->upToDate) {
        VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "skipped", "already_up_to_date");
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "success", "already_up_to_date");
        Complete(Outcome(MobileFirmwareInstallEnd::UpToDate));
        co_return;
    }
    if (!download->error.empty()) {
        if (engine::text::StartsWithIgnoreCase(download->error, FirmwareIntegrityErrorPrefix)) {
            VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "failed", "firmware_integrity_error");
            Complete(Outcome(MobileFirmwareInstallEnd::Failed, FirmwareVerificationFailureCopy()));
        } else {
            engine::Debug::LogWarning(std::string(kLogPrefix) + "Mobile firmware download failed: " +
                                      engine::LogSafe(download->error));
            VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "failed", "network_or_api_error");
            Complete(Outcome(MobileFirmwareInstallEnd::NoInternet));
        }
        co_return;
    }
    if (!download->bytes || download->bytes->empty()) {
        engine::Debug::LogWarning(std::string(kLogPrefix) + "Mobile firmware download returned no bytes.");
        VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "failed", "empty_payload");
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, DefaultMobileFirmwareFailureCopy()));
        co_return;
    }
    if (onDownloadProgress) onDownloadProgress(1, assetSizeBytes_);
    cachedImage_ = *download->bytes;
    VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "success", "");
    engine::Routine transfer = TransferStep(std::move(*download->bytes));
    co_await std::move(transfer);
}

engine::Routine MobileFirmwareInstaller::TransferStep(std::vector<uint8_t> image) {
    if (image.empty()) {
        engine::Debug::LogWarning(std::string(kLogPrefix) + "No cached mobile firmware bytes available for DFU.");
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "failed", "firmware_payload_missing");
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, DefaultMobileFirmwareFailureCopy()));
        co_return;
    }
    const MobileHostBatteryCheck again = CheckHostBattery();
    if (!again.passed) {
        VirelAnalyticsService::RecordFirmwareUpdateResult(
            surface, "blocked", again.errorCode.empty() ? "phone_battery_preflight_failed" : again.errorCode);
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, ResolveMobileFirmwareBatteryFailureCopy(again.errorCode, again.percent)));
        co_return;
    }
    engine::Debug::Log(std::string(kLogPrefix) + "Phone battery transfer gate passed. batteryPercent=" +
                       std::to_string(again.percent) + ", charging=" + (again.charging ? "True" : "False") + ".");
    if (onPhase) onPhase(MobileFirmwareInstallPhase::Updating);
    if (onDfuProgress) onDfuProgress(firmware::MCUBootDfuStage::Preparing, 0);
    if (!MCUBootDFU::EnsureInstance()) {
        engine::Debug::LogWarning(std::string(kLogPrefix) + "MCUBootDFU unavailable; cannot run mobile firmware update.");
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "failed", "dfu_unavailable");
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, failure_));
        co_return;
    }
    // The transfer is its own routine so that stopping the install leaves it running to its end.
    StartCoroutine(TransferRoutine(std::move(image)));
    co_await engine::WaitWhile{[this] { return transferRunning_; }};

    if (!finishedReceived_) {
        dfuError_ = "DFU did not report completion.";
        succeeded_ = false;
    }
    if (!succeeded_ && !dfuError_.empty())
        engine::Debug::LogWarning(std::string(kLogPrefix) + "Mobile firmware update failed: " + engine::LogSafe(dfuError_));
    if (succeeded_) {
        VirelAnalyticsService::RecordFirmwareUpdateResult(
            surface, restartRequested_ ? "transferred" : "success",
            restartRequested_ ? "restart_validation_pending" : "image_already_installed");
        cachedImage_.clear();
        MobileFirmwareInstallOutcome installed = Outcome(MobileFirmwareInstallEnd::Installed);
        installed.restartExpected = restartRequested_;
        installed.expectedVersion = expectedVersion_;
        Complete(std::move(installed));
    } else {
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "failed", "dfu_failed");
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, failure_));
    }
}

engine::Routine MobileFirmwareInstaller::DeviceBatteryRoutine(std::optional<int>* percent) {
    int known = -1;
    if (MCUBootDFU::TryGetKnownBatteryPercent(known)) {
        *percent = known;
        co_return;
    }
    // The device status asks the device itself; the link's own request reads nothing over BLE.
    if (auto* status = session::DeviceStatus::instance())
        status->GetBatteryLevel();
    else if (auto* link = Kyt::ConnectionManager::instance())
        link->RequestBatteryLevel();
    const double deadline = engine::Time::UnscaledNow() + deviceBatteryWaitSeconds;
    while (engine::Time::UnscaledNow() < deadline) {
        co_await engine::NextFrame{};
        if (MCUBootDFU::TryGetKnownBatteryPercent(known)) {
            *percent = known;
            co_return;
        }
    }
}

engine::Routine MobileFirmwareInstaller::TransferRoutine(std::vector<uint8_t> image) {
    transferRunning_ = true;
    finishedReceived_ = false;
    succeeded_ = false;
    ignoreRefusedFinish_ = false;
    dfuError_.clear();
    Subscribe();
    SetOta(true);
    MCUBootDFU* installer = MCUBootDFU::EnsureInstance();
    engine::Routine send = installer->PerformDFU(std::move(image));
    co_await std::move(send);
    SetOta(false);
    transferRunning_ = false;
    if (!running_) {
        // The install was stopped meanwhile (a page change, the link dropping): the transfer's end
        // is recorded as the cancel it was, and the owner offers the update again.
        Unsubscribe();
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "cancelled", "user_cancelled");
        if (onStoppedTransferEnded) onStoppedTransferEnded();
    }
}

void MobileFirmwareInstaller::Subscribe() {
    if (!listeners_.empty()) return;
    listeners_.push_back(MCUBootDFU::OnDfuProgress.Add(*this, [this](float p) {
        if (running_ && onDfuProgress) onDfuProgress(stage_, p);
    }));
    listeners_.push_back(MCUBootDFU::OnDfuStageChanged.Add(*this, [this](firmware::MCUBootDfuStage stage) {
        stage_ = stage;
        if (running_ && onDfuProgress) onDfuProgress(stage, 0);
    }));
    listeners_.push_back(MCUBootDFU::OnDfuFinished.Add(*this, [this](bool ok) {
        // The finished(false) after a refused second request belongs to that request.
        if (std::exchange(ignoreRefusedFinish_, false) && !ok) return;
        finishedReceived_ = true;
        succeeded_ = ok;
    }));
    listeners_.push_back(MCUBootDFU::OnDfuFailed.Add(*this, [this](const std::string& error) {
        if (error == "DfuAlreadyInProgress") {
            ignoreRefusedFinish_ = true;
            return;
        }
        dfuError_ = error;
        succeeded_ = false;
        if (auto copy = ResolveMobileDfuFailureCopy(error)) failure_ = *copy;
    }));
    listeners_.push_back(MCUBootDFU::OnDfuRestartRequested.Add(*this, [this] {
        restartRequested_ = true;
        if (running_ && onRestartRequested) onRestartRequested();
    }));
}

void MobileFirmwareInstaller::Unsubscribe() {
    for (engine::ListenerId id : listeners_) {
        MCUBootDFU::OnDfuProgress.Remove(id);
        MCUBootDFU::OnDfuStageChanged.Remove(id);
        MCUBootDFU::OnDfuFinished.Remove(id);
        MCUBootDFU::OnDfuFailed.Remove(id);
        MCUBootDFU::OnDfuRestartRequested.Remove(id);
    }
    listeners_.clear();
}

void MobileFirmwareInstaller::Caption(const std::string& text) {
    if (onBatteryCaption) onBatteryCaption(text);
}


}  // namespace virel::mobile
