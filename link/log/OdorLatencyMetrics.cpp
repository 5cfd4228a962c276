/*
 * Times odor commands by id and logs the gaps between their marks. The marks come in order:
 * dispatch start, dispatch end, then the device's not-ready or ready signal, and a mark whose
 * predecessor was never seen is ignored. LatencyRecorder holds the times in maps keyed by command
 * id until Reset. The static OdorLatencyMetrics functions forward to one shared recorder when
 * bEnabled is true, and otherwise return 0 or do nothing.
 */
#include "link/log/OdorLatencyMetrics.h"

#include <chrono>
#include <string>

#include "link/log/KytLog.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace Kyt::Helper {
namespace {

std::int64_t SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

void LogLatency(std::string_view what, int commandId, float ms) {
    // Tested before the text is built, so a disabled metrics log costs no string work.
    if (!KytLog::IsEnabled(API::KytLogLevel::Verbose, API::KytLogCategory::Metrics)) return;
    KytLog::Verbose(API::KytLogCategory::Metrics, std::string(what) + " (cmd " + std::to_string(commandId) +
                                                      "): " + virel::engine::text::FormatNumber(ms, "F4") + " ms");
}

LatencyRecorder& Shared() {
    static LatencyRecorder recorder;
    return recorder;
}

// The lambda delays the call until a reset is requested, and Shared() builds its recorder on first
// use, so the recorder needs no particular start-up order.
const bool g_reset = virel::engine::StaticReset::Register([] { OdorLatencyMetrics::ResetRuntimeState(); });

}  // namespace

LatencyRecorder::LatencyRecorder() : LatencyRecorder(SteadyMs) {}

// origin_ must be declared after clock_ in the class: members are initialised in declaration
// order, and the call here uses the member because the parameter has already been moved from.
LatencyRecorder::LatencyRecorder(Clock clock) : clock_(std::move(clock)), origin_(clock_()) {}

// The subtraction is done in 64-bit integers before narrowing. A float holds whole numbers exactly
// only up to 16,777,216, which an absolute clock reading can easily exceed.
float LatencyRecorder::NowMs() const { return static_cast<float>(clock_() - origin_); }

void LatencyRecorder::MarkPluginDispatchStart(int commandId) { _pluginDispatchTime[commandId] = NowMs(); }

void LatencyRecorder::MarkPluginDispatchEnd(int commandId) {
    auto start = _pluginDispatchTime.find(commandId);
    if (start == _pluginDispatchTime.end()) return;
    const float now = NowMs();
    _pluginDispatchEndTime[commandId] = now;
    LogLatency("Plugin Dispatch Latency", commandId, now - start->second);
    // try_emplace keeps the first end time, while the line above stores the latest. With ends at
    // 10 and 14, a not-ready at 20 logs 6 ms and a ready at 30 logs 20 ms.
    _commandStartTime.try_emplace(commandId, now);
}

void LatencyRecorder::MarkNotReadyReceived(int commandId) {
    if (!_commandStartTime.contains(commandId)) return;
    auto end = _pluginDispatchEndTime.find(commandId);
    const float since = end != _pluginDispatchEndTime.end() ? end->second : _commandStartTime[commandId];
    LogLatency("Plugin-to-Device Dispatch Latency", commandId, NowMs() - since);
}

void LatencyRecorder::MarkReadyReceived(int commandId) {
    auto start = _commandStartTime.find(commandId);
    if (start == _commandStartTime.end()) return;
    LogLatency("Plugin-to-Device Dispatch Latency", commandId, NowMs() - start->second);
}

void LatencyRecorder::Reset() {
    // The stored times are relative to the origin, so the maps must be emptied together with its
    // restart. Ids begin again at 1.
    origin_ = clock_();
    _commandStartTime.clear();
    _pluginDispatchTime.clear();
    _pluginDispatchEndTime.clear();
    _lastCommandId = 0;
}

int OdorLatencyMetrics::GetNextCommandId() {
    (void)g_reset;
    // Real ids start at 1 because the counter is incremented before it is returned, so 0 can stand
    // for no measurement.
    return bEnabled ? Shared().GetNextCommandId() : 0;
}

int OdorLatencyMetrics::GetCurrentCommandId() { return bEnabled ? Shared().GetCurrentCommandId() : 0; }

void OdorLatencyMetrics::MarkPluginDispatchStart(int commandId) {
    if (bEnabled) Shared().MarkPluginDispatchStart(commandId);
}

void OdorLatencyMetrics::MarkPluginDispatchEnd(int commandId) {
    if (bEnabled) Shared().MarkPluginDispatchEnd(commandId);
}

void OdorLatencyMetrics::MarkNotReadyReceived(int commandId) {
    if (bEnabled) Shared().MarkNotReadyReceived(commandId);
}

void OdorLatencyMetrics::MarkReadyReceived(int commandId) {
    if (bEnabled) Shared().MarkReadyReceived(commandId);
}

void OdorLatencyMetrics::ResetRuntimeState() { Shared().Reset(); }

}  // namespace Kyt::Helper
