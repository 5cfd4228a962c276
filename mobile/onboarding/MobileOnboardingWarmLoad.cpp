// The critical-metadata phase, the silent Home warm load, the firmware version report and the
// onboarding firmware check.
#include "mobile/onboarding/MobileOnboardingWarmLoad.h"

#include <algorithm>
#include <memory>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/onboarding/MobileOnboardingUnitSupport.h"
#include "mobile/onboarding/MobileOnboardingNaming.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "session/bootstrap/VirelDeviceMetadataResult.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {
namespace {

using onboarding_units::StopRoutine;

// Messages carry the flow controller's tag, so searching the log for this unit's own name does not
// find them.
constexpr std::string_view kLog = "[MainMobileFlowController] ";
// Passed both to the bootstrap phase and to the resolver, so the two report the same source.
constexpr std::string_view kWarmLoadSource = "mobile_onboarding_warm_load";
constexpr std::string_view kOnboardingSurface = "mobile_onboarding";

}  // namespace

// ---- the critical-metadata phase and the silent Home warm load ----

bool MobileOnboardingWarmLoad::IsLinkConnected() const {
    auto* link = flow_.GetManager();
    return link && link->isConnected;
}

bool MobileOnboardingWarmLoad::CanResolveConnectedDeviceMetadata() const {
    return IsLinkConnected() && session::DeviceStatus::instance();
}

void MobileOnboardingWarmLoad::BeginCriticalMetadataBootstrap(std::string_view source) {
    // One phase is held at a time. A second call while it is open changes nothing and keeps the
    // first source.
    if (!criticalMetadataBootstrapScope_)
        criticalMetadataBootstrapScope_.emplace(session::VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase(source));
}

// True only while the load is still to be asked for: the link is up, the status exists, its data
// has not been loaded and the scan has not requested it. A true result also promises callers that
// the DeviceStatus instance is not null.
bool MobileOnboardingWarmLoad::SilentWarmLoadWanted() const {
    auto* status = session::DeviceStatus::instance();
    return IsLinkConnected() && status && !status->initDataLoaded && !flow_.deviceScan().requestedInit();
}

void MobileOnboardingWarmLoad::StartSilentHomeDeviceWarmLoad(bool requireDeviceName) {
    if (!SilentWarmLoadWanted()) {
        // Nothing is left to load, so a phase that may still be open is closed here too.
        EndCriticalMetadataBootstrap();
        return;
    }
    auto* status = session::DeviceStatus::instance();
    // With the needed values already known there is no wait. When the name is not required, a
    // valid firmware version alone is enough.
    if (IsValidFirmwareVersion(status->firmwareVersion) && (!requireDeviceName || MobileOnboardingNaming::HasValidDeviceName(status->deviceName))) {
        BeginSilentHomeDeviceWarmLoad();
        return;
    }
    // A routine already waiting for the metadata is not started twice.
    if (criticalMetadataWarmLoadRoutine_ || !flow_.isActiveAndEnabled()) return;
    // Opened after the guards above, so an early return cannot leave behind a phase that no
    // routine would close.
    BeginCriticalMetadataBootstrap(kWarmLoadSource);
    criticalMetadataWarmLoadRoutine_ = flow_.StartCoroutine(ResolveCriticalMetadataThenStartSilentHomeWarmLoad(requireDeviceName));
}

void MobileOnboardingWarmLoad::BeginSilentHomeDeviceWarmLoad() {
    // Checked again because the link may have dropped, or the data may have been requested
    // elsewhere, while the metadata was being resolved. The phase ends in either case, and after
    // the request has gone out.
    if (SilentWarmLoadWanted()) flow_.RequestDeviceInit(false);
    EndCriticalMetadataBootstrap();
}

engine::Routine MobileOnboardingWarmLoad::ResolveCriticalMetadataThenStartSilentHomeWarmLoad(bool requireDeviceName) {
    // When the name is needed too, the longer of the two limits applies. With 5 seconds for the
    // version and 8 for the name the wait is 8, and without the name it is 5.
    const float timeout = requireDeviceName
                              ? std::max(flow_.mobileFirmwareVersionTimeoutSeconds, flow_.connectedDeviceNameFetchTimeoutSeconds)
                              : flow_.mobileFirmwareVersionTimeoutSeconds;
    // Shared with the callback, so a late call still has somewhere to write after this routine was
    // stopped. An optional that stays empty tells "no result" apart from a result with a failed
    // status.
    auto result = std::make_shared<std::optional<session::VirelDeviceMetadataResult>>();
    engine::Routine resolve = session::VirelDeviceMetadataResolver::ResolveCriticalMetadata(
        std::string(kWarmLoadSource), timeout, true, requireDeviceName, false, true,
        [result](const session::VirelDeviceMetadataResult& r) { *result = r; }, requireDeviceName);
    co_await std::move(resolve);
    // Cleared before the result is handled. WaitForMobileDeviceFirmwareVersion polls this slot and
    // stops waiting on the warm load once it is empty.
    criticalMetadataWarmLoadRoutine_ = {};
    using Status = session::VirelDeviceMetadataStatus;
    if (!*result) {
        engine::Debug::LogWarning(std::string(kLog) +
                                      "Critical metadata resolver finished without a result; skipping silent mobile "
                                      "warm-load.",
                                  &flow_);
        EndCriticalMetadataBootstrap();
        co_return;
    }
    const auto& r = **result;
    // These two states end the warm load. A timeout is treated differently below.
    if (r.Status == Status::Unavailable || r.Status == Status::Disconnected) {
        engine::Debug::LogWarning(std::string(kLog) +
                                      "Skipping silent mobile warm-load because critical metadata failed. reason=" +
                                      engine::LogSafe(r.Reason),
                                  &flow_);
        // Home must not wait for data that will not come.
        flow_.ReleaseMobileHomeReadinessBlocker("critical_metadata_failed");
        EndCriticalMetadataBootstrap();
        co_return;
    }
    // A timeout is logged and then falls through to the load, which checks the link once more
    // before asking for anything.
    if (r.Status == Status::Timeout)
        engine::Debug::LogWarning(std::string(kLog) +
                                      "Critical metadata timed out before silent mobile warm-load. reason=" +
                                      engine::LogSafe(r.Reason),
                                  &flow_);
    BeginSilentHomeDeviceWarmLoad();
}

// A stopped routine does not reach its own closing calls, so the phase it opened has to be ended
// here.
void MobileOnboardingWarmLoad::StopCriticalMetadataWarmLoad() {
    StopRoutine(flow_, criticalMetadataWarmLoadRoutine_);
    EndCriticalMetadataBootstrap();
}

// ---- the firmware version report and the onboarding firmware check ----

bool MobileOnboardingWarmLoad::IsValidFirmwareVersion(std::string_view version) {
    // This is no format check: anything but blank text and the word "ERROR" passes. " error " and
    // "  " are refused, "1.2.0" and "abc" are accepted.
    std::string trimmed = engine::text::Trim(version);
    return !trimmed.empty() && !engine::text::EqualsIgnoreCase(trimmed, "ERROR");
}

void MobileOnboardingWarmLoad::StartMobileUpdateCheckRoutine() {
    // A restart replaces the running check, so two checks cannot compete for the page.
    StopMobileUpdateCheckRoutine();
    mobileUpdateCheckRoutine_ = flow_.StartCoroutine(CheckMobileFirmwareUpdateRoutine());
}

void MobileOnboardingWarmLoad::StopMobileUpdateCheckRoutine() { StopRoutine(flow_, mobileUpdateCheckRoutine_); }

engine::Routine MobileOnboardingWarmLoad::CheckMobileFirmwareUpdateRoutine() {
    using services::VirelAnalyticsService;
    // Holds the page before the check starts, so the time the check takes is added to the hold and
    // not covered by it.
    if (flow_.mobileUpdateCheckMinimumHoldSeconds > 0) co_await engine::WaitForSecondsRealtime{flow_.mobileUpdateCheckMinimumHoldSeconds};
    // The common ending for the early exits. It empties the slot first, since the page change may
    // lead to a stop of this routine, then records the result even if the user has left, and
    // changes the page only while PhoneChecksUpdates is still shown.
    auto finish = [this](Page page, std::string_view result, bool updateAvailable, std::string_view reason) {
        mobileUpdateCheckRoutine_ = {};
        VirelAnalyticsService::RecordFirmwareCheckResult(kOnboardingSurface, result, updateAvailable, reason, "", "");
        if (flow_.currentPage() == Page::PhoneChecksUpdates) flow_.SetPage(page, true);
    };
    auto services = session::VirelFirmwareUpdateServices::Current();
    // Comes before the skip setting, so a simulation wins over it. This branch ends on
    // MobileUpdateAvailable and does not use finish, so it records no check result.
    if (services && services->IsFirmwareUpdateFlowSimulationEnabled()) {
        services->LogSimulation(kOnboardingSurface, "check");
        auto delay = services->WaitForSimulatedPhase(services->CheckDelaySeconds());
        co_await std::move(delay);
        mobileUpdateCheckRoutine_ = {};
        if (flow_.currentPage() == Page::PhoneChecksUpdates) flow_.SetPage(Page::MobileUpdateAvailable, true);
        co_return;
    }
    if (flow_.skipMobileFirmwareUpdateCheck) {
        // Recorded as "skipped" with no started record, because that one is written further down.
        finish(Page::AlmostThere, "skipped", false, "skip_mobile_firmware_check");
        co_return;
    }
    VirelAnalyticsService::RecordFirmwareCheckStarted(kOnboardingSurface);
    auto* release = session::VirelPreferencesService::ResolveFirmwareUploadManager();
    if (!release) {
        engine::Debug::LogWarning(std::string(kLog) + "QimUploadManager unavailable; cannot check mobile firmware update.",
                                  &flow_);
        finish(Page::MobileNoInternet, "failed", false, "upload_manager_unavailable");
        co_return;
    }
    auto* link = flow_.GetManager();
    // Without a Bluetooth LE connection the version wait is passed over and the release check
    // still runs.
    if (link && link->IsBleConnected()) {
        auto result = std::make_shared<std::optional<session::VirelDeviceMetadataResult>>();
        engine::Routine wait =
            WaitForMobileDeviceFirmwareVersion([result](const session::VirelDeviceMetadataResult& r) { *result = r; });
        co_await std::move(wait);
        if (*result && IsValidFirmwareVersion((*result)->FirmwareVersion)) {
            // The version is there and the name is not asked for, so the load need not wait for
            // it. The call does nothing more than close the phase if the data was loaded or
            // requested earlier.
            StartSilentHomeDeviceWarmLoad(false);
        } else {
            // An empty holder means the callback was not called; the recorded reason is then
            // "device_metadata_metadata_result_missing".
            const std::string reason = *result ? (*result)->Reason : "metadata_result_missing";
            engine::Debug::LogWarning(std::string(kLog) +
                                          "Device firmware version unavailable; cannot check mobile firmware update. reason=" +
                                          reason,
                                      &flow_);
            // A device that does not tell its version must not block onboarding, so this failure
            // goes on to AlmostThere, whereas a failed release check goes to MobileNoInternet.
            finish(Page::AlmostThere, "failed", false, "device_metadata_" + reason);
            co_return;
        }
    }
    // The three holders start as "no update, nothing published, no error". If none of the
    // callbacks fires, the outcome is therefore a success with the reason "not_configured", and
    // onboarding goes on.
    auto hasUpdate = std::make_shared<bool>(false);
    auto published = std::make_shared<bool>(false);
    auto error = std::make_shared<std::string>();
    engine::Routine check = release->CheckLatestFirmwareUpdate(
        [hasUpdate](bool update) { *hasUpdate = update; }, [error](const std::string& e) { *error = e; },
        [published](const session::VirelFirmwareReleaseMetadata&) { *published = true; }, false);
    co_await std::move(check);
    mobileUpdateCheckRoutine_ = {};
    // Unlike finish, this exit records no result when the user left the page during the check.
    if (flow_.currentPage() != Page::PhoneChecksUpdates) co_return;
    // An error made of blanks alone counts as no error.
    if (engine::text::Trim(*error).empty()) {
        // Without a published release there is nothing to offer: onboarding goes on as if up to date.
        VirelAnalyticsService::RecordFirmwareCheckResult(
            kOnboardingSurface, "success", *hasUpdate,
            *hasUpdate ? "update_available" : *published ? "up_to_date" : "not_configured", "", "");
        flow_.SetPage(*hasUpdate ? Page::MobileUpdateAvailable : Page::AlmostThere, true);
        co_return;
    }
    engine::Debug::LogWarning(std::string(kLog) + "Mobile firmware update check failed: " + engine::LogSafe(*error), &flow_);
    // The error text goes to the log alone; analytics gets a fixed reason.
    VirelAnalyticsService::RecordFirmwareCheckResult(kOnboardingSurface, "failed", false, "network_or_api_error", "", "");
    flow_.SetPage(Page::MobileNoInternet, true);
}

engine::Routine MobileOnboardingWarmLoad::WaitForMobileDeviceFirmwareVersion(
    std::function<void(const session::VirelDeviceMetadataResult&)> onComplete) {
    using session::VirelDeviceMetadataResult;
    using Status = session::VirelDeviceMetadataStatus;
    // One deadline covers both the wait for the warm load and the resolver call after it. A
    // configured limit of 0 still gives half a second.
    const double deadline = engine::Time::Realtime() + std::max(0.5f, flow_.mobileFirmwareVersionTimeoutSeconds);
    auto hasVersion = [this] {
        auto* status = session::DeviceStatus::instance();
        return status && IsValidFirmwareVersion(status->firmwareVersion);
    };
    // The Connected page's warm load asks for the version already; a second request would only queue
    // behind it.
    while (criticalMetadataWarmLoadRoutine_ && !hasVersion() && engine::Time::Realtime() < deadline) {
        // Checked in each frame, so a lost link is reported at once and not after the full limit.
        auto* link = flow_.GetManager();
        if (!link || !link->isConnected) {
            if (onComplete)
                onComplete(VirelDeviceMetadataResult::Build(Status::Disconnected, "device_disconnected",
                                                            session::DeviceStatus::instance()));
            co_return;
        }
        co_await engine::NextFrame{};
    }
    // Also true when the version was known on entry; the loop is then not run at all and the
    // device is not asked.
    if (hasVersion()) {
        if (onComplete)
            onComplete(VirelDeviceMetadataResult::Build(Status::Success, "warm_load_metadata_ready",
                                                        session::DeviceStatus::instance()));
        co_return;
    }
    // What the wait above has left over. Of 10 seconds with 9.8 used, 0.2 remain and are raised to
    // 0.5 below, so the whole may overrun the deadline by up to half a second.
    const float left = static_cast<float>(deadline - engine::Time::Realtime());
    // Reached when no warm load was running, or when it ended or ran out of time without a
    // version. The callback can be moved away here because the paths that call it directly have
    // already returned.
    engine::Routine resolve = session::VirelDeviceMetadataResolver::ResolveCriticalMetadata(
        "mobile_firmware_check", std::max(0.5f, left), true, false, false, true, std::move(onComplete), false);
    co_await std::move(resolve);
}

}  // namespace virel::mobile
