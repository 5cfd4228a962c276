/*
 * Runs as a coroutine that looks at the connection and the status model once per frame until the
 * required values are present, the time is used up, or the link or model is lost. Each pass first
 * tests the end conditions, then lets QueueNextRequest send what is due, and finally charges the
 * frame's time. The answers are not delivered here: they are noticed when the status model's
 * fields turn valid. Every exit reports through the same completion lambda.
 */
#include "session/bootstrap/VirelDeviceMetadataResolver.h"

#include <algorithm>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/status/DeviceStatus.h"
#include "session/status/DeviceStatusLink.h"

namespace virel::session {
namespace {

using Status = VirelDeviceMetadataStatus;
using Result = VirelDeviceMetadataResult;

// A zero or negative time-out also ends up here, so a caller cannot ask for an immediate time-out.
constexpr float kMinimumTimeoutSeconds = 0.5f;
const std::string kTag = "[VirelDeviceMetadataResolver] ";

// What one resolve has asked for so far.
struct Asked {
    bool firmware = false;
    bool name = false;
};

// The flag is set before the request goes out and is not cleared again, so an unanswered request
// is not repeated; the time-out ends the wait.
void Ask(DeviceStatus& status, const std::string& source, bool firmware, Asked& asked) {
    engine::Debug::Log(kTag + "Queue critical metadata request. source=" + source +
                       ", request=" + (firmware ? "firmware_version" : "device_name"));
    if (firmware) {
        asked.firmware = true;
        status.GetFirmwareVersion();
    } else {
        asked.name = true;
        status.GetDeviceName();
    }
}

// At most one request per step, each kind at most once: the second value is only asked for once the
// first has arrived.
bool QueueNextRequest(DeviceStatus& status, const std::string& source, bool needFirmware, bool needName,
                      bool nameFirst, Asked& asked) {
    // With both values missing and the name first, the first pass asks for the name, the next ones
    // return false while it is outstanding, and once it is valid needName turns false and firmware
    // is asked for. When only firmware is missing it is requested straight away.
    if (nameFirst) {
        if (needName) {
            // Returning here instead of going on to the firmware branch is what holds the second
            // request back.
            if (asked.name) return false;
            Ask(status, source, false, asked);
            return true;
        }
        if (needFirmware) {
            if (asked.firmware) return false;
            Ask(status, source, true, asked);
            return true;
        }
        return false;
    }
    if (needFirmware) {
        if (asked.firmware) return false;
        Ask(status, source, true, asked);
        return true;
    }
    // Reached only when firmware is not needed, so the name never overtakes an outstanding
    // firmware request.
    if (needName && !asked.name) {
        Ask(status, source, false, asked);
        return true;
    }
    return false;
}

// Names the value that held up the queue. With both missing, the request order decides:
// "device_name_timeout" if the name goes first, else "firmware_version_timeout".
// "metadata_timeout" is left for values that turned valid by the very pass in which the time ran
// out, because the loop tests the time before it tests for success.
std::string TimeoutReason(bool needFirmware, bool needName, bool nameFirst) {
    if (needName && nameFirst) return "device_name_timeout";
    if (needFirmware) return "firmware_version_timeout";
    if (needName) return "device_name_timeout";
    return "metadata_timeout";
}

}  // namespace

// The text and the callback are taken by value because the coroutine uses them after its
// suspensions, when a caller's own objects may be gone.
engine::Routine VirelDeviceMetadataResolver::ResolveCriticalMetadata(std::string source, float timeoutSeconds,
                                                                     bool requireFirmwareVersion,
                                                                     bool requireDeviceName,
                                                                     bool /*requestDeviceVersion*/,
                                                                     bool useUnscaledTime, OnComplete onComplete,
                                                                     bool requestDeviceNameBeforeFirmware) {
    // Closed when the routine ends by any path, also when its owner stops it.
    auto phase = VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase(source);
    const auto complete = [&](const Result& result) {
        if (onComplete) onComplete(result);
    };

    // These checks run once, before any waiting, and their order decides which reason is reported:
    // without a link the result says so even if the status model is absent too.
    DeviceStatusLink* link = DeviceStatusLink::Current();
    DeviceStatus* status = DeviceStatus::instance();
    if (!link) {
        engine::Debug::LogWarning(kTag + "Cannot resolve critical metadata for " + source +
                                  ": ConnectionManager unavailable.");
        complete(Result::Build(Status::Unavailable, "connection_manager_unavailable", status));
        co_return;
    }
    if (!link->IsConnected()) {
        complete(Result::Build(Status::Disconnected, "device_disconnected", status));
        co_return;
    }
    if (!status) {
        engine::Debug::LogWarning(kTag + "Cannot resolve critical metadata for " + source +
                                  ": DeviceStatus unavailable.");
        complete(Result::Build(Status::Unavailable, "device_status_unavailable", nullptr));
        co_return;
    }
    // A refused session ends the routine before any request has been sent.
    if (!status->BeginConnectionSession(link)) {
        complete(Result::Build(Status::Unavailable, "connection_session_unavailable", status));
        co_return;
    }

    // Remembered so that a drop and reconnect between two frames is noticed, although
    // IsConnected() is true again by then. Otherwise values from the new session could complete a
    // resolve started for the old one.
    const std::uint32_t sessionId = link->ConnectionSessionId();
    int requestsQueued = 0;
    Asked asked;
    double remaining = std::max(timeoutSeconds, kMinimumTimeoutSeconds);

    while (true) {
        // Tested before the link, so a pass in which both the time and the connection are gone
        // reports a time-out. The first pass never ends here, since at least 0.5 s remain.
        if (remaining <= 0) {
            // The current status model: the remembered one unless it was replaced or went away.
            const DeviceStatus* last = DeviceStatus::instance();
            const std::string firmware = last ? last->firmwareVersion : "";
            const std::string name = last ? last->deviceName : "";
            const bool needFirmware = requireFirmwareVersion && !Result::IsValidValue(firmware);
            const bool needName = requireDeviceName && !Result::IsValidValue(name);
            Result result = Result::Build(
                Status::Timeout, TimeoutReason(needFirmware, needName, requestDeviceNameBeforeFirmware), last);
            engine::Debug::LogWarning(kTag + "Critical metadata timed out for " + source + ". reason=" + result.Reason +
                                      ", requestsQueued=" + std::to_string(requestsQueued) + ", firmware='" +
                                      engine::LogSafe(result.FirmwareVersion) + "', deviceName='" +
                                      engine::LogSafe(result.DeviceName) + "', deviceVersion='" +
                                      engine::LogSafe(result.DeviceVersion) + "'.");
            complete(result);
            co_return;
        }
        DeviceStatusLink* current = DeviceStatusLink::Current();
        // The pointer comparison comes before the calls on the link, so a replaced link object
        // counts as a changed session whatever its id.
        if (!current || current != link || !current->IsConnected() || current->ConnectionSessionId() != sessionId) {
            engine::Debug::LogWarning(kTag + "Critical metadata stopped for " + source +
                                      ": connection session changed or disconnected.");
            complete(Result::Build(Status::Disconnected, "connection_session_changed", DeviceStatus::instance()));
            co_return;
        }
        // Fetched again on each pass, because the model may have been replaced or removed while
        // the routine was suspended.
        status = DeviceStatus::instance();
        if (!status) {
            complete(Result::Build(Status::Unavailable, "device_status_unavailable", nullptr));
            co_return;
        }
        const bool needFirmware = requireFirmwareVersion && !Result::IsValidValue(status->firmwareVersion);
        const bool needName = requireDeviceName && !Result::IsValidValue(status->deviceName);
        // Values that are already valid on the first pass end the routine with success in the same
        // frame, without a request. Requiring neither value does the same.
        if (!needFirmware && !needName) {
            complete(Result::Build(Status::Success, "success", status));
            co_return;
        }
        if (QueueNextRequest(*status, source, needFirmware, needName, requestDeviceNameBeforeFirmware, asked))
            ++requestsQueued;

        // Scaled time stands still while the game is paused, so a delta of zero falls back to
        // unscaled time and the wait still ends. With 2 s and frames of 0.5 s, four passes poll at
        // 2, 1.5, 1 and 0.5 s remaining, and the fifth times out.
        double delta = useUnscaledTime ? engine::Time::UnscaledDelta() : engine::Time::Delta();
        if (delta <= 0) delta = engine::Time::UnscaledDelta();
        remaining -= delta;
        co_await engine::NextFrame{};
    }
}

}  // namespace virel::session
