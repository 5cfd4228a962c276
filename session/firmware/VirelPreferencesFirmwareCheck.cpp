/*
 * Runs the firmware check as a chain of coroutines: get a valid device version, look up the
 * release, turn the answers into one result, then tell the notification layer and the caller.
 * Nested routines are started on the owner through RunOn, which waits on a shared flag that is set
 * even when the nested routine throws or is stopped. Their answers come back through callbacks
 * into shared state, so a routine that ends without answering leaves the defaults, and these are
 * read as a failure or a missing version. A simulated flow takes a shortcut past all of this.
 */
#include "session/firmware/VirelPreferencesFirmwareCheck.h"

#include <memory>
#include <optional>

#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/status/DeviceStatus.h"
#include "session/status/DeviceStatusLink.h"
#include "session/settings/VirelDeviceFirmwareGates.h"

namespace virel::session {
namespace {

using Status = VirelFirmwareCheckStatus;
using Result = VirelFirmwareCheckResult;

constexpr std::string_view kSurface = "preferences";

// Marks the end of a routine however it ends: returned, threw, or stopped with its owner.
struct EndedFlag {
    // Shared because the waiting routine and the nested one each hold it, and either frame may be
    // destroyed first.
    std::shared_ptr<bool> ended;
    ~EndedFlag() { *ended = true; }
};

// The flag object lives in this coroutine's frame, so destroying the frame sets it just as a
// normal return does. Without that, the wait in RunOn could last forever.
engine::Routine RunToEnd(engine::Routine routine, std::shared_ptr<bool> ended) {
    EndedFlag flag{std::move(ended)};
    co_await std::move(routine);
}

// Runs routine on owner and waits until it has ended.
// Routines are built into locals before they are awaited: temporaries inside a co_await expression
// are not reliably kept alive by the compiler in use. A refused start (owner inactive) ends at once.
engine::Routine RunOn(engine::Component& owner, engine::Routine routine) {
    auto ended = std::make_shared<bool>(false);
    const bool started = static_cast<bool>(owner.StartCoroutine(RunToEnd(std::move(routine), ended)));
    // A routine that ended during the start needs no wait.
    if (!started || *ended) co_return;
    engine::WaitUntil untilEnded{[ended] { return *ended; }};
    co_await std::move(untilEnded);
}

std::string CurrentFirmwareText() {
    const DeviceStatus* status = DeviceStatus::instance();
    return status ? status->firmwareVersion : "";
}

// What the three callbacks of a release lookup leave behind. The finished flag tells an answer of
// "no update" from a run that ended without answering, since hasUpdate is false in both.
struct Lookup {
    bool hasUpdate = false;
    bool finished = false;
    std::string error;
    std::optional<VirelFirmwareReleaseMetadata> release;
};

}  // namespace

// Null both when no firmware layer is installed and when the scene has no release service; the
// check treats the two alike.
VirelFirmwareReleaseService* VirelPreferencesFirmwareCheck::ResolveFirmwareUploadManager() {
    const auto services = VirelFirmwareUpdateServices::Current();
    return services ? services->ResolveFirmwareUploadManager() : nullptr;
}

engine::Routine VirelPreferencesFirmwareCheck::WaitForConnectedDeviceFirmwareVersion(engine::Component& owner,
                                                                                     float timeoutSeconds,
                                                                                     OnFirmwareVersion onComplete) {
    // Refers to onComplete in this coroutine's frame, so it must not be handed to anything that
    // outlives the routine. An invalid version is reported as "", which leaves callers one value
    // to test for.
    const auto report = [&](const std::string& version) {
        if (onComplete) onComplete(VirelDeviceFirmwareGates::IsValidFirmwareVersion(version) ? version : "");
    };
    const DeviceStatusLink* link = DeviceStatusLink::Current();
    // Without a connection there is nothing to wait for, so the answer comes at once instead of
    // after the time-out.
    if (!DeviceStatus::instance() || !link || !link->IsConnected()) {
        report("");
        co_return;
    }
    auto result = std::make_shared<std::optional<VirelDeviceMetadataResult>>();
    engine::Routine resolve = RunOn(owner, VirelDeviceMetadataResolver::ResolveCriticalMetadata(
                                               "preferences_firmware_check", timeoutSeconds, true, false, false,
                                               true, [result](const VirelDeviceMetadataResult& r) { *result = r; },
                                               false));
    co_await std::move(resolve);
    // If the resolver ended without calling back, for instance because the owner refused the
    // start, the version now in the device status is used; report validates it either way.
    report(*result ? (*result)->FirmwareVersion : CurrentFirmwareText());
}

engine::Routine VirelPreferencesFirmwareCheck::CheckFirmwareUpdateStatus(engine::Component& owner,
                                                                         float firmwareVersionReadTimeoutSeconds,
                                                                         OnCheckComplete onComplete) {
    // This copy stays in the coroutine frame and keeps the implementation alive across the
    // simulated delay, even if another is installed meanwhile.
    const auto services = VirelFirmwareUpdateServices::Current();
    if (services && services->IsFirmwareUpdateFlowSimulationEnabled()) {
        // A simulated update is not reported to the notification layer.
        services->LogSimulation(kSurface, "check");
        engine::Routine delay = services->WaitForSimulatedPhase(services->CheckDelaySeconds());
        co_await std::move(delay);
        if (onComplete)
            onComplete(Result::ForStatus(Status::UpdateAvailable, CurrentFirmwareText(), "",
                                         services->CreateSimulatedReleaseMetadata()));
        co_return;
    }

    // Starts out empty, so a wait that ends without reporting is handled as no valid version.
    auto version = std::make_shared<std::string>();
    engine::Routine wait = RunOn(owner, WaitForConnectedDeviceFirmwareVersion(
                                            owner, firmwareVersionReadTimeoutSeconds,
                                            [version](const std::string& v) { *version = v; }));
    co_await std::move(wait);

    Result result;
    VirelFirmwareReleaseService* releaseService = nullptr;
    if (!VirelDeviceFirmwareGates::IsValidFirmwareVersion(*version)) {
        // The link is read again after the wait: a device that dropped meanwhile gives
        // NoConnectedDevice, one still connected gives DeviceFirmwareUnavailable.
        const DeviceStatusLink* link = DeviceStatusLink::Current();
        result = Result::ForStatus(link && link->IsConnected() ? Status::DeviceFirmwareUnavailable
                                                               : Status::NoConnectedDevice,
                                   "", "", std::nullopt);
    } else if (!(releaseService = ResolveFirmwareUploadManager())) {
        result = Result::ForStatus(Status::ServiceUnavailable, *version,
                                   "Firmware update services are not available in this scene.", std::nullopt);
    } else {
        // Each callback holds its own reference, so one kept by the service beyond this routine
        // still writes to live memory.
        auto lookup = std::make_shared<Lookup>();
        engine::Routine check = RunOn(owner, releaseService->CheckLatestFirmwareUpdate(
                                  [lookup](bool hasUpdate) {
                                      lookup->hasUpdate = hasUpdate;
                                      lookup->finished = true;
                                  },
                                  [lookup](const std::string& error) {
                                      lookup->error = error;
                                      lookup->finished = true;
                                  },
                                  [lookup](const VirelFirmwareReleaseMetadata& release) { lookup->release = release; },
                                  false));
        co_await std::move(check);
        // Tested first, because the next branch would call this case UpToDate. No error, no record
        // and hasUpdate false gives NotConfigured; the same with a record gives UpToDate;
        // hasUpdate true gives UpdateAvailable with or without a record. An error or an unanswered
        // run ends as Failed, keeping any record that did arrive.
        if (lookup->finished && lookup->error.empty() && !lookup->release && !lookup->hasUpdate)
            result = Result::ForStatus(Status::NotConfigured, *version, "", std::nullopt);
        else if (lookup->finished && lookup->error.empty())
            result = Result::ForStatus(lookup->hasUpdate ? Status::UpdateAvailable : Status::UpToDate, *version, "",
                                       lookup->release);
        else
            result = Result::ForStatus(Status::Failed, *version,
                                       lookup->error.empty() ? "Firmware update check did not complete." : lookup->error,
                                       lookup->release);
    }

    // The notification layer hears of the result first, so it has been told by the time onComplete
    // runs. Failures are passed on too, not only the two release outcomes.
    if (VirelNotificationServices* notifications = VirelNotificationServices::Current())
        notifications->ReportFirmwareCheckResult(result, kSurface);
    if (onComplete) onComplete(result);
}

}  // namespace virel::session
