/*
 * Runs waits and delayed clicks that outlast a single call, and keeps their status for polling.
 * Each operation is stored under a new id and its probe is tried at once; only if that fails does
 * a coroutine on a hidden runner object repeat it until success or timeout. The driver's methods
 * at the end forward to the runner, and a status call finds the record again by its id. Records
 * stay in a shared table after they finish, so a late poll still gets the outcome, until the
 * static reset clears them all.
 */
#include "qa/PlexoQaOperations.h"

#include <cmath>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "qa/PlexoQaDriver.h"

namespace virel::qa {

namespace {

using Record = PlexoQaRuntimeOperationRunner::OperationRecord;

// The transparent std::less<> lets Find search with a string_view without building a string.
std::map<std::string, std::unique_ptr<Record>, std::less<>> g_operations;
// Raised before use, so the first id ends in 1.
int g_nextOperationId = 0;
engine::Ref<PlexoQaRuntimeOperationRunner> g_instance;

// The constant exists for its initializer, which registers the reset. Table and counter go back
// together: numbering may start again because no earlier record is left to share an id.
[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    g_operations.clear();
    g_nextOperationId = 0;
    g_instance.Reset();
});

// Scales up, rounds to a whole number and scales back. For 3 decimals, 0.0625 becomes 62.5, then
// 62, giving 0.062, while 0.1875 becomes 187.5, then 188, giving 0.188.
double RoundHalfEven(double value, int decimals) {
    const double scale = std::pow(10.0, decimals);
    return std::nearbyint(value * scale) / scale;  // the default rounding mode: halves to even
}

}  // namespace

// Absent optionals are written as null, so a reader finds the same keys in every state of an
// operation.
Json PlexoQaOperationStatus::ToJson() const {
    return Json{{"operationId", operationId},
                {"kind", kind},
                {"isDone", isDone},
                {"success", success},
                {"message", message},
                {"timeoutSeconds", FloatJson(timeoutSeconds)},
                {"pollIntervalSeconds", FloatJson(pollIntervalSeconds)},
                {"elapsedSeconds", elapsedSeconds},
                {"element", element ? element->ToJson() : Json()},
                {"result", result ? result->ToJson() : Json()},
                {"data", data ? *data : Json()}};
}

// Gives direct access to the live table. RunOperation keeps a raw pointer to its record across
// waits, so a record must stay in the table while its coroutine runs.
PlexoQaRuntimeOperationRunner::OperationTable& PlexoQaRuntimeOperationRunner::Operations() { return g_operations; }

// Null as long as no runner exists; unlike EnsureInstance, this does not create one.
PlexoQaRuntimeOperationRunner* PlexoQaRuntimeOperationRunner::instance() { return g_instance.Get(); }

// The object is hidden so that target lookups pass over it, and it is kept across scene loads so
// that a wait survives a scene change.
PlexoQaRuntimeOperationRunner* PlexoQaRuntimeOperationRunner::EnsureInstance() {
    if (auto* runner = g_instance.Get()) return runner;
    engine::GameObject* object = engine::GameObject::Create(ObjectName);
    object->SetHiddenFromLookups(true);
    engine::DontDestroyOnLoad(object);
    g_instance = object->AddComponent<PlexoQaRuntimeOperationRunner>();
    return g_instance.Get();
}

// The comparison keeps a runner that is not the current one from clearing the reference to the one
// that is.
void PlexoQaRuntimeOperationRunner::OnDestroy() {
    if (g_instance.Get() == this) g_instance.Reset();
}

// Fills in a record but does not store it; the caller passes it to Store. The start time is real
// time, the same clock that the timeout and the elapsed seconds use.
std::unique_ptr<Record> PlexoQaRuntimeOperationRunner::CreateRecord(const std::string& kind, float timeoutSeconds,
                                                                    float pollIntervalSeconds,
                                                                    std::optional<Json> initialData) {
    auto record = std::make_unique<Record>();
    record->startedAt = engine::Time::Realtime();
    PlexoQaOperationStatus& status = record->status;
    // The time has a resolution of one second, so it is the counter that keeps apart two
    // operations started within the same second.
    status.operationId =
        "qa-" + engine::WallClock::UtcNow().ToString("yyyyMMddHHmmss") + "-" + std::to_string(++g_nextOperationId);
    status.kind = kind;
    status.message = "Operation started.";
    status.timeoutSeconds = timeoutSeconds;
    status.pollIntervalSeconds = pollIntervalSeconds;
    status.data = std::move(initialData);
    return record;
}

// The reference is taken before the pointer moves into the table. It stays valid because the
// record itself does not move, only its ownership.
Record& PlexoQaRuntimeOperationRunner::Store(std::unique_ptr<Record> record) {
    Record& stored = *record;
    g_operations[stored.status.operationId] = std::move(record);
    return stored;
}

Record* PlexoQaRuntimeOperationRunner::Find(std::string_view operationId) {
    if (engine::text::IsBlank(operationId)) return nullptr;
    auto it = g_operations.find(operationId);
    return it == g_operations.end() ? nullptr : it->second.get();
}

void PlexoQaRuntimeOperationRunner::UpdateElapsed(Record& record) {
    record.status.elapsedSeconds = RoundHalfEven(engine::Time::Realtime() - record.startedAt, 3);
}

// Ends the operation whatever the result says. Without a result it is done but not successful, and
// a failed final step likewise gives isDone true with success false.
void PlexoQaRuntimeOperationRunner::Complete(Record& record, const std::optional<PlexoQaActionResult>& result) {
    UpdateElapsed(record);
    PlexoQaOperationStatus& status = record.status;
    status.isDone = true;
    status.success = result && result->success;
    status.message = result ? result->message : "Operation completed with no result.";
    status.result = result;
    status.element = result ? result->element : std::nullopt;
}

// The returned success means that the operation was started or finished at once, not that its
// condition was met. The outcome is in the status JSON, under isDone and success.
PlexoQaActionResult PlexoQaRuntimeOperationRunner::StartOperation(const std::string& kind, float timeoutSeconds,
                                                                  float pollIntervalSeconds, Probe probe,
                                                                  OnReady onReady, std::optional<Json> initialData) {
    if (!engine::Application::IsPlaying())
        return PlexoQaActionResult::Fail(kind + " requires Play Mode so Plexo can advance frames while waiting.");
    // Zero or less selects 5 seconds; anything else is raised to at least 0.05.
    float timeout = timeoutSeconds <= 0 ? 5.0f : timeoutSeconds;
    timeout = std::max(timeout, 0.05f);
    // Zero or less selects 0.1 seconds, then the interval is held between 0.02 and the timeout.
    // With a timeout of 0.05 the default interval becomes 0.05, and a request of 0.01 becomes
    // 0.02.
    float interval = pollIntervalSeconds <= 0 ? 0.1f : pollIntervalSeconds;
    interval = interval < 0.02f ? 0.02f : std::min(interval, timeout);

    // Stored before anything else runs, because the coroutine finds its record by id and would end
    // at once without it.
    Record& record = Store(CreateRecord(kind, timeout, interval, std::move(initialData)));
    const std::string id = record.status.operationId;
    std::string message;
    // A condition that already holds finishes here, with no runner and no wait.
    PlexoQaActionResult probed = probe();
    if (probed.success) {
        if (onReady) probed = onReady(probed);
        Complete(record, probed);
        message = "Operation '" + id + "' completed immediately.";
    } else {
        // The first failure is kept, so a poll made before the next probe already shows what is
        // missing.
        record.status.message = probed.message;
        record.status.element = probed.element;
        record.status.result = probed;
        PlexoQaRuntimeOperationRunner* runner = EnsureInstance();
        // Both callbacks are moved into the coroutine and must not be used here afterwards.
        runner->StartCoroutine(runner->RunOperation(id, std::move(probe), std::move(onReady)));
        message = "Started operation '" + id + "'. Poll operation_status until isDone is true.";
    }
    return PlexoQaActionResult::Ok(message, record.status.element, record.status.ToJson());
}

// The parameters are taken by value because the coroutine lives on after StartOperation has
// returned; references to that call's variables would dangle.
engine::Routine PlexoQaRuntimeOperationRunner::RunOperation(std::string operationId, Probe probe, OnReady onReady) {
    Record* record = Find(operationId);
    if (!record) co_return;
    PlexoQaOperationStatus& status = record->status;
    // The time is checked before each wait, not after it. With a timeout of 1 and an interval of
    // 0.4, probes come at about 0.4, 0.8 and 1.2 seconds, and a success at 1.2 still counts.
    while (engine::Time::Realtime() - record->startedAt < status.timeoutSeconds) {
        co_await engine::WaitForSecondsRealtime{status.pollIntervalSeconds};
        PlexoQaActionResult probed = probe();
        status.message = probed.message;
        status.result = probed;
        status.element = probed.element;
        UpdateElapsed(*record);
        if (probed.success) {
            // The final step runs straight after the probe, with no wait in between. Its result
            // replaces the probe's and is not retried if it fails.
            Complete(*record, onReady ? onReady(probed) : probed);
            co_return;
        }
    }
    // On timeout, the result and element of the last failed probe stay in the status beside the
    // new message.
    UpdateElapsed(*record);
    status.isDone = true;
    status.success = false;
    status.message = "Operation '" + operationId + "' timed out after " +
                     engine::text::FormatNumber(status.timeoutSeconds, "0.###") +
                     " seconds. Last result: " + (status.result ? status.result->message : std::string());
}

// Returns a pointer into the table, not a copy, so later probes change what it shows. It is null
// for a blank or unknown id.
const PlexoQaOperationStatus* PlexoQaRuntimeOperationRunner::GetStatus(std::string_view operationId) {
    Record* record = Find(operationId);
    if (!record) return nullptr;
    // A finished operation keeps the time it took; refreshing it would make it grow with each
    // poll.
    if (!record->status.isDone) UpdateElapsed(*record);
    // A frame capture's data is rebuilt from its current state on each poll, replacing what was
    // there. Other operations keep the data they started with.
    if (record->frameCapture) record->status.data = record->frameCapture->Summary().ToJson();
    return &record->status;
}

PlexoQaActionResult PlexoQaRuntimeOperationRunner::StartWaitUntilVisible(const PlexoQaTargetSpec& target,
                                                                         float timeoutSeconds,
                                                                         float pollIntervalSeconds) {
    // The probe holds its own copy of the target, since it may run long after the caller's has
    // gone. With no final step, the probe's result becomes the operation's result.
    return StartOperation("wait_until_visible", timeoutSeconds, pollIntervalSeconds,
                          [target] { return PlexoQaDriver::AssertVisible(target); }, {});
}

PlexoQaActionResult PlexoQaRuntimeOperationRunner::StartWaitUntilClickable(const PlexoQaTargetSpec& target,
                                                                           bool strictRaycast, float timeoutSeconds,
                                                                           float pollIntervalSeconds) {
    return StartOperation("wait_until_clickable", timeoutSeconds, pollIntervalSeconds,
                          [target, strictRaycast] { return PlexoQaDriver::AssertClickable(target, strictRaycast); },
                          {});
}

PlexoQaActionResult PlexoQaRuntimeOperationRunner::StartClickWhenReady(const PlexoQaTargetSpec& target,
                                                                       bool strictRaycast, float timeoutSeconds,
                                                                       float pollIntervalSeconds) {
    // The probe only checks; the click is the final step and so happens at most once. If it fails,
    // the operation ends unsuccessfully instead of waiting further.
    return StartOperation(
        "click_when_ready", timeoutSeconds, pollIntervalSeconds,
        [target, strictRaycast] { return PlexoQaDriver::AssertClickable(target, strictRaycast); },
        [target, strictRaycast](const PlexoQaActionResult&) { return PlexoQaDriver::Click(target, strictRaycast); });
}

PlexoQaActionResult PlexoQaRuntimeOperationRunner::StartClickAndWaitVisible(const PlexoQaTargetSpec& clickTarget,
                                                                            const PlexoQaTargetSpec& visibleTarget,
                                                                            bool strictRaycast, float timeoutSeconds,
                                                                            float pollIntervalSeconds) {
    // The click is made once, before any waiting. If it fails, no operation is created, and the
    // caller gets the click's own result as data.
    const PlexoQaActionResult click = PlexoQaDriver::Click(clickTarget, strictRaycast);
    if (!click.success) return PlexoQaActionResult::Fail("Click step failed.", click.element, click.ToJson());
    // The click's result travels as initial data, so it can still be read beside the state of the
    // wait.
    return StartOperation("click_and_wait_visible", timeoutSeconds, pollIntervalSeconds,
                          [visibleTarget] { return PlexoQaDriver::AssertVisible(visibleTarget); }, {},
                          Json{{"click", click.ToJson()}});
}

// ---- the driver's side ----

PlexoQaActionResult PlexoQaDriver::WaitUntilVisible(const PlexoQaTargetSpec& target, float timeoutSeconds,
                                                    float pollIntervalSeconds) {
    // Returns without blocking; unless the target is visible already, the caller has to poll
    // GetOperationStatus with the id it receives.
    return PlexoQaRuntimeOperationRunner::StartWaitUntilVisible(target, timeoutSeconds, pollIntervalSeconds);
}

PlexoQaActionResult PlexoQaDriver::WaitUntilClickable(const PlexoQaTargetSpec& target, bool strictRaycast,
                                                      float timeoutSeconds, float pollIntervalSeconds) {
    return PlexoQaRuntimeOperationRunner::StartWaitUntilClickable(target, strictRaycast, timeoutSeconds,
                                                                  pollIntervalSeconds);
}

PlexoQaActionResult PlexoQaDriver::ClickWhenReady(const PlexoQaTargetSpec& target, bool strictRaycast,
                                                  float timeoutSeconds, float pollIntervalSeconds) {
    return PlexoQaRuntimeOperationRunner::StartClickWhenReady(target, strictRaycast, timeoutSeconds,
                                                              pollIntervalSeconds);
}

PlexoQaActionResult PlexoQaDriver::ClickAndWaitVisible(const PlexoQaTargetSpec& clickTarget,
                                                       const PlexoQaTargetSpec& visibleTarget, bool strictRaycast,
                                                       float timeoutSeconds, float pollIntervalSeconds) {
    return PlexoQaRuntimeOperationRunner::StartClickAndWaitVisible(clickTarget, visibleTarget, strictRaycast,
                                                                   timeoutSeconds, pollIntervalSeconds);
}

// Success here means that the operation was found, even if it failed or timed out; its own outcome
// is in the JSON. A missing id is treated as an empty one and is reported as not found.
PlexoQaActionResult PlexoQaDriver::GetOperationStatus(const std::optional<std::string>& operationId) {
    const std::string id = operationId.value_or("");
    const PlexoQaOperationStatus* status = PlexoQaRuntimeOperationRunner::GetStatus(id);
    if (!status) return PlexoQaActionResult::Fail("Operation '" + id + "' was not found.");
    return PlexoQaActionResult::Ok("Operation '" + id + "' status.", status->element, status->ToJson());
}

}  // namespace virel::qa
