/*
 * Runs one firmware install as a chain of coroutines. Begin starts InstallRoutine, which checks
 * the batteries, downloads the image and awaits TransferStep; BeginRetry enters at TransferStep
 * with the cached image. TransferStep starts TransferRoutine as a separate coroutine and waits for
 * it, so stopping the install does not cut off the bytes being sent. The flag running_ marks a
 * live install and gates the progress callbacks, while transferRunning_ marks a send under way and
 * decides who clears the over-the-air flag. An install that reaches its own end goes through
 * Complete and onEnded; a stopped one ends without that callback.
 */
#include "mobile/firmware/MobileFirmwareInstaller.h"

#include <algorithm>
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

// Without a connection manager this does nothing.
void SetOta(bool doing) {
    if (auto* link = Kyt::ConnectionManager::instance()) link->SetIsDoingOTA(doing);
}

MobileHostBatteryCheck CheckHostBattery() {
    const auto battery = engine::SystemInfo::Battery();
    // Full counts as on power along with Charging, so a phone reporting either passes at any
    // level.
    return EvaluateHostBatteryForFirmwareUpdate(
        engine::Application::IsMobilePlatform(), engine::SystemInfo::BatteryLevel(),
        battery == engine::BatteryStatus::Charging || battery == engine::BatteryStatus::Full);
}

// Leaves restartExpected false and expectedVersion empty; the success path in TransferStep fills
// them in.
MobileFirmwareInstallOutcome Outcome(MobileFirmwareInstallEnd end, MobileFirmwareFailureCopy failure = {}) {
    MobileFirmwareInstallOutcome outcome;
    outcome.end = end;
    outcome.failure = std::move(failure);
    return outcome;
}

}  // namespace

// Sets up what a first run and a retry share. It leaves the cached image, expected version and
// asset size alone, because a retry still needs them; Begin clears those itself.
void MobileFirmwareInstaller::Reset() {
    running_ = true;
    cancelled_ = false;
    stage_ = firmware::MCUBootDfuStage::Preparing;
    // Gives the dialog a text in case the transfer fails with an error that has no copy of its
    // own.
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
    // The image is passed as a copy, so the cache survives another failure and can be retried
    // again.
    routine_ = StartCoroutine(TransferStep(cachedImage_));
    return true;
}

// Does nothing when no install runs. The cancelled flag is only ever set here; Reset clears it for
// the next run.
void MobileFirmwareInstaller::Stop(bool cancelled) {
    if (!running_) return;
    if (cancelled) cancelled_ = true;
    if (routine_) StopCoroutine(routine_);
    routine_ = {};
    running_ = false;
    // A transfer under way keeps the over-the-air flag until its own end.
    if (!transferRunning_) {
        // Reached only with no transfer under way. During one, TransferRoutine still needs its
        // events and lowers the flag itself when the send is over.
        driver_.StopListening();
        SetOta(false);
    }
    wakeLock_.Release();
}

// Stop returns early when no install runs and keeps listening while a transfer is under way, so
// the listener and the wake lock are released here once more to cover both cases.
void MobileFirmwareInstaller::OnDisable() {
    Stop(true);
    driver_.StopListening();
    wakeLock_.Release();
}

// Clears the running state before calling onEnded, so the owner may call Begin or BeginRetry from
// the callback; with running_ still set both would refuse. It does not end the calling routine,
// which must return right after it.
void MobileFirmwareInstaller::Complete(MobileFirmwareInstallOutcome outcome) {
    routine_ = {};
    running_ = false;
    if (!transferRunning_) driver_.StopListening();
    wakeLock_.Release();
    if (onEnded) onEnded(outcome);
}

engine::Routine MobileFirmwareInstaller::InstallRoutine() {
    // The Downloading phase also covers the battery checks, which come before any download.
    if (onPhase) onPhase(MobileFirmwareInstallPhase::Downloading);
    Caption("Checking battery levels...");
    const MobileHostBatteryCheck host = CheckHostBattery();
    // Stays empty when the phone's own gate fails, since the device is then not asked at all.
    std::optional<int> devicePercent;
    if (host.passed) {
        // The routine writes through a pointer to a local of this coroutine, which stays alive
        // because the routine is awaited right here.
        engine::Routine read = DeviceBatteryRoutine(&devicePercent);
        co_await std::move(read);
        if (cancelled_) co_return;
    }
    const MobileDeviceBatteryCheck device = EvaluateDeviceBatteryForFirmwareUpdate(devicePercent);
    if (!host.passed || !device.ready) {
        // The phone's result wins. When it failed, the device check also reports an unknown level,
        // but only because no reading was taken.
        const std::string code = !host.passed ? host.errorCode : device.errorCode;
        const int percent = !host.passed ? host.percent : device.percent;
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "blocked",
                                                          code.empty() ? "battery_preflight_failed" : code);
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, ResolveMobileFirmwareBatteryFailureCopy(code, percent)));
        co_return;
    }

    VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "started", "");
    if (onDownloadProgress) onDownloadProgress(0, 0);
    QimUploadManager* releases = firmware::FirmwareInstallDriver::FindReleaseService();
    if (!releases) {
        engine::Debug::LogWarning(std::string(kLogPrefix) + "QimUploadManager unavailable; cannot download mobile firmware.");
        VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "failed", "upload_manager_unavailable");
        // A missing release service is shown to the user as having no internet; the log and
        // analytics carry the real cause.
        Complete(Outcome(MobileFirmwareInstallEnd::NoInternet));
        co_return;
    }
    firmware::FirmwareDownloadOptions options;
    options.onProgress = [this](float p) {
        // Progress that arrives after a stop is dropped, so the owner's page is not changed by an
        // install it has ended.
        if (running_ && onDownloadProgress) onDownloadProgress(p, assetSizeBytes_);
    };
    options.onReleaseFound = [this](const firmware::FirmwareDownload& found) {
        // Size and version are kept for later: the size for progress captions, the version for the
        // Installed outcome, also after a retry, which does not download again.
        assetSizeBytes_ = found.assetSizeBytes;
        expectedVersion_ = found.expectedVersion;
        if (running_ && onDownloadProgress) onDownloadProgress(0, assetSizeBytes_);
    };
    engine::Routine fetch = driver_.Download(*releases, std::move(options));
    co_await std::move(fetch);
    // A cancel recorded its own result; the download's is dropped.
    if (cancelled_) co_return;

    firmware::FirmwareDownload& download = driver_.download();
    // Being up to date is tested before the error and the missing image, so that it ends as a
    // success without an image.
    if (download.upToDate) {
        VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "skipped", "already_up_to_date");
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "success", "already_up_to_date");
        Complete(Outcome(MobileFirmwareInstallEnd::UpToDate));
        co_return;
    }
    if (!download.error.empty()) {
        // An integrity error means data arrived but did not match, so it gets its own dialog. Any
        // other download error ends as NoInternet.
        if (engine::text::StartsWithIgnoreCase(download.error, FirmwareIntegrityErrorPrefix)) {
            VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "failed", "firmware_integrity_error");
            Complete(Outcome(MobileFirmwareInstallEnd::Failed, FirmwareVerificationFailureCopy()));
        } else {
            engine::Debug::LogWarning(std::string(kLogPrefix) + "Mobile firmware download failed: " +
                                      engine::LogSafe(download.error));
            VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "failed", "network_or_api_error");
            Complete(Outcome(MobileFirmwareInstallEnd::NoInternet));
        }
        co_return;
    }
    // An empty error text does not prove that an image arrived, so this is checked separately
    // before the image is dereferenced.
    if (!download.hasImage()) {
        engine::Debug::LogWarning(std::string(kLogPrefix) + "Mobile firmware download returned no bytes.");
        VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "failed", "empty_payload");
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, DefaultMobileFirmwareFailureCopy()));
        co_return;
    }
    // Fills the bar even if the last progress report stopped short of 1.
    if (onDownloadProgress) onDownloadProgress(1, assetSizeBytes_);
    // The copy for retries must be made before the image is moved into TransferStep; the other way
    // round the cache would hold a moved-from vector.
    cachedImage_ = *download.image;
    VirelAnalyticsService::RecordFirmwareDownloadResult(surface, "success", "");
    engine::Routine transfer = TransferStep(std::move(*download.image));
    co_await std::move(transfer);
}

// The image is taken by value so that the coroutine owns the bytes while it is suspended.
engine::Routine MobileFirmwareInstaller::TransferStep(std::vector<uint8_t> image) {
    if (image.empty()) {
        engine::Debug::LogWarning(std::string(kLogPrefix) + "No cached mobile firmware bytes available for DFU.");
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "failed", "firmware_payload_missing");
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, DefaultMobileFirmwareFailureCopy()));
        co_return;
    }
    // The phone is checked again because its level can fall during the download, and because a
    // retry starts here without an earlier check.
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
    // Has to come before the transfer starts, since TransferRoutine calls the instance without
    // testing it.
    if (!MCUBootDFU::EnsureInstance()) {
        engine::Debug::LogWarning(std::string(kLogPrefix) + "MCUBootDFU unavailable; cannot run mobile firmware update.");
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "failed", "dfu_unavailable");
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, failure_));
        co_return;
    }
    // The transfer is its own routine so that stopping the install leaves it running to its end.
    StartCoroutine(TransferRoutine(std::move(image)));
    // Relies on transferRunning_ already being true at this point, so setting it must stay the
    // first statement of TransferRoutine.
    co_await engine::WaitWhile{[this] { return transferRunning_; }};

    // Both are required: a send that returns without a finish event counts as failed.
    const bool succeeded = driver_.finishedReceived() && driver_.succeeded();
    if (!driver_.finishedReceived()) dfuError_ = "DFU did not report completion.";
    if (!succeeded && !dfuError_.empty())
        engine::Debug::LogWarning(std::string(kLogPrefix) + "Mobile firmware update failed: " + engine::LogSafe(dfuError_));
    if (succeeded) {
        // With a restart requested the update is only "transferred" until the new version is
        // verified; without one the image was already installed and this is the final success.
        const bool restartRequested = driver_.restartRequested();
        VirelAnalyticsService::RecordFirmwareUpdateResult(
            surface, restartRequested ? "transferred" : "success",
            restartRequested ? "restart_validation_pending" : "image_already_installed");
        // Cleared only on success. The failure branch keeps the image, which is what lets
        // BeginRetry run.
        cachedImage_.clear();
        MobileFirmwareInstallOutcome installed = Outcome(MobileFirmwareInstallEnd::Installed);
        installed.restartExpected = restartRequested;
        installed.expectedVersion = expectedVersion_;
        Complete(std::move(installed));
    } else {
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "failed", "dfu_failed");
        // By now failure_ may hold a specific battery text set by the onFailed handler in Listen.
        Complete(Outcome(MobileFirmwareInstallEnd::Failed, failure_));
    }
}

// Writes the percent only when a reading is found. On a timeout it stays empty, which the device
// gate reports as "battery_level_unknown".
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
    // Uses the unscaled clock, so a changed time scale does not stretch or shorten the wait.
    const double deadline = engine::Time::UnscaledNow() + deviceBatteryWaitSeconds;
    while (engine::Time::UnscaledNow() < deadline) {
        // Gives up a frame before each look, so the requested reading can arrive.
        co_await engine::NextFrame{};
        if (MCUBootDFU::TryGetKnownBatteryPercent(known)) {
            *percent = known;
            co_return;
        }
    }
}

engine::Routine MobileFirmwareInstaller::TransferRoutine(std::vector<uint8_t> image) {
    transferRunning_ = true;
    driver_.BeginTransfer();
    // Cleared before Listen, so that an error reported by this transfer cannot be wiped and one
    // from an earlier run cannot linger.
    dfuError_.clear();
    Listen();
    SetOta(true);
    MCUBootDFU* installer = MCUBootDFU::EnsureInstance();
    engine::Routine send = installer->PerformDFU(std::move(image));
    co_await std::move(send);
    // The over-the-air flag is lowered before transferRunning_, because clearing the latter lets
    // TransferStep go on to Complete and the owner's callback.
    SetOta(false);
    transferRunning_ = false;
    if (!running_) {
        // The install was stopped meanwhile (a page change, the link dropping): the transfer's end
        // is recorded as the cancel it was, and the owner offers the update again.
        driver_.StopListening();
        VirelAnalyticsService::RecordFirmwareUpdateResult(surface, "cancelled", "user_cancelled");
        if (onStoppedTransferEnded) onStoppedTransferEnded();
    }
}

void MobileFirmwareInstaller::Listen() {
    firmware::FirmwareTransferEvents events;
    events.onProgress = [this](float p) {
        if (running_ && onDfuProgress) onDfuProgress(stage_, p);
    };
    events.onStageChanged = [this](firmware::MCUBootDfuStage stage) {
        // Stored even after a stop, so that progress reports are always paired with the current
        // stage. Progress starts again at 0 with each stage.
        stage_ = stage;
        if (running_ && onDfuProgress) onDfuProgress(stage, 0);
    };
    events.onFailed = [this](const std::string& error) {
        // Not tied to running_: the error is kept for the log, and failure_ changes only for
        // errors that have their own copy.
        dfuError_ = error;
        if (auto copy = ResolveMobileDfuFailureCopy(error)) failure_ = *copy;
    };
    events.onRestartRequested = [this] {
        if (running_ && onRestartRequested) onRestartRequested();
    };
    driver_.Listen(*this, std::move(events));
}

void MobileFirmwareInstaller::Caption(const std::string& text) {
    if (onBatteryCaption) onBatteryCaption(text);
}


}  // namespace virel::mobile
