// The critical-metadata phase the flow holds open while it still needs the device's firmware version
// and name, and the silent warm load that starts the device session once they are known, so that
// Home has its data by the time onboarding reaches it.
#include <algorithm>
#include <memory>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Log.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "session/bootstrap/VirelDeviceMetadataResult.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {
namespace {

constexpr std::string_view kLog = "[MainMobileFlowController] ";
constexpr std::string_view kWarmLoadSource = "mobile_onboarding_warm_load";

}  // namespace

bool MainMobileFlowController::CanResolveConnectedDeviceMetadata() const {
    // Both are needed: a live link to ask over, and the status object from which firmware version
    // and name are read.
    return IsManagerConnected() && session::DeviceStatus::instance();
}

void MainMobileFlowController::BeginCriticalMetadataBootstrap(std::string_view source) {
    // Only one phase is held at a time. If the name fetch has already opened it, a later begin
    // from the warm load does nothing and the first source stays. One end closes it, however many
    // begins there were.
    if (!criticalMetadataBootstrapScope_)
        criticalMetadataBootstrapScope_.emplace(session::VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase(source));
}

// Ending with no phase open does nothing, so each exit path may call it without checking.
void MainMobileFlowController::EndCriticalMetadataBootstrap() { criticalMetadataBootstrapScope_.reset(); }

bool MainMobileFlowController::SilentWarmLoadWanted() const {
    auto* status = session::DeviceStatus::instance();
    // True also guarantees that the status object exists, which StartSilentHomeDeviceWarmLoad
    // relies on when it reads the status without a null check.
    return IsManagerConnected() && status && !status->initDataLoaded && !requestedInit_;
}

void MainMobileFlowController::StartSilentHomeDeviceWarmLoad(bool requireDeviceName) {
    if (!SilentWarmLoadWanted()) {
        EndCriticalMetadataBootstrap();
        return;
    }
    auto* status = session::DeviceStatus::instance();
    // With both values already known there is nothing to wait for, and the session starts at once.
    if (IsValidFirmwareVersion(status->firmwareVersion) && (!requireDeviceName || HasValidDeviceName(status->deviceName))) {
        BeginSilentHomeDeviceWarmLoad();
        return;
    }
    // A routine already waiting for the metadata is not started twice.
    if (criticalMetadataWarmLoadRoutine_ || !ComponentEnabledAndActive()) return;
    BeginCriticalMetadataBootstrap(kWarmLoadSource);
    criticalMetadataWarmLoadRoutine_ = StartCoroutine(ResolveCriticalMetadataThenStartSilentHomeWarmLoad(requireDeviceName));
}

void MainMobileFlowController::BeginSilentHomeDeviceWarmLoad() {
    // Asked again because the wait may have been long: the link may have dropped, or another path
    // may have requested the session. The phase closes after the request, so it stays open until
    // the session has been asked for.
    if (SilentWarmLoadWanted()) RequestDeviceInit(false);
    EndCriticalMetadataBootstrap();
}

engine::Routine MainMobileFlowController::ResolveCriticalMetadataThenStartSilentHomeWarmLoad(bool requireDeviceName) {
    // One resolver call covers both values, so it gets the longer limit. With 8 seconds for the
    // firmware and 12 for the name it waits up to 12, or 8 if the name is not required.
    const float timeout = requireDeviceName
                              ? std::max(mobileFirmwareVersionTimeoutSeconds, connectedDeviceNameFetchTimeoutSeconds)
                              : mobileFirmwareVersionTimeoutSeconds;
    // The callback shares ownership of this slot, so it still has valid memory to write to if this
    // routine is stopped and its frame is gone.
    auto result = std::make_shared<std::optional<session::VirelDeviceMetadataResult>>();
    engine::Routine resolve = session::VirelDeviceMetadataResolver::ResolveCriticalMetadata(
        std::string(kWarmLoadSource), timeout, true, requireDeviceName, false, true,
        [result](const session::VirelDeviceMetadataResult& r) { *result = r; }, requireDeviceName);
    co_await std::move(resolve);
    // Cleared on every outcome, before the result is judged, so that a later start is not refused
    // as already running.
    criticalMetadataWarmLoadRoutine_ = {};
    using Status = session::VirelDeviceMetadataStatus;
    if (!*result) {
        engine::Debug::LogWarning(std::string(kLog) +
                                      "Critical metadata resolver finished without a result; skipping silent mobile "
                                      "warm-load.",
                                  this);
        EndCriticalMetadataBootstrap();
        co_return;
    }
    const auto& r = **result;
    if (r.Status == Status::Unavailable || r.Status == Status::Disconnected) {
        engine::Debug::LogWarning(std::string(kLog) +
                                      "Skipping silent mobile warm-load because critical metadata failed. reason=" +
                                      engine::LogSafe(r.Reason),
                                  this);
        // Home must not wait for data that will not come.
        ReleaseMobileHomeReadinessBlocker("critical_metadata_failed");
        EndCriticalMetadataBootstrap();
        co_return;
    }
    // A timeout, unlike the two failures above, does not end the attempt. It is logged and the
    // session starts with whatever is known.
    if (r.Status == Status::Timeout)
        engine::Debug::LogWarning(std::string(kLog) +
                                      "Critical metadata timed out before silent mobile warm-load. reason=" +
                                      engine::LogSafe(r.Reason),
                                  this);
    BeginSilentHomeDeviceWarmLoad();
}

void MainMobileFlowController::StopCriticalMetadataWarmLoad() {
    // A stopped routine never reaches its own end calls, so the phase has to be closed here.
    StopRoutine(criticalMetadataWarmLoadRoutine_);
    EndCriticalMetadataBootstrap();
}

}  // namespace virel::mobile
