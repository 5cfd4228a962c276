#pragma once
// Odor-dispatch latency: from a spatial source's send, through the link's write, to the device's
// ready signal. Off in this build; the switch is fixed at build time.
#include <cstdint>
#include <functional>
#include <unordered_map>

namespace Kyt::Helper {

// The bookkeeping behind OdorLatencyMetrics, on a stopwatch of whole milliseconds.
class LatencyRecorder {
public:
    // Absolute milliseconds of a monotonic clock; the recorder measures from its (re)start.
    using Clock = std::function<std::int64_t()>;

    LatencyRecorder();
    explicit LatencyRecorder(Clock clock);

    int GetNextCommandId() { return ++_lastCommandId; }
    int GetCurrentCommandId() const { return _lastCommandId; }
    void MarkPluginDispatchStart(int commandId);
    void MarkPluginDispatchEnd(int commandId);
    void MarkNotReadyReceived(int commandId);
    void MarkReadyReceived(int commandId);
    // Restarts the stopwatch and forgets every command.
    void Reset();

private:
    float NowMs() const;

    Clock clock_;
    std::int64_t origin_ = 0;
    std::unordered_map<int, float> _commandStartTime;
    std::unordered_map<int, float> _pluginDispatchTime;
    std::unordered_map<int, float> _pluginDispatchEndTime;
    int _lastCommandId = 0;
};

class OdorLatencyMetrics {
public:
    static constexpr bool bEnabled = false;

    // 0 while the switch is off.
    static int GetNextCommandId();
    static int GetCurrentCommandId();
    static void MarkPluginDispatchStart(int commandId);
    static void MarkPluginDispatchEnd(int commandId);
    static void MarkNotReadyReceived(int commandId);
    static void MarkReadyReceived(int commandId);
    static void ResetRuntimeState();
};

}  // namespace Kyt::Helper
