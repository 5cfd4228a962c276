#pragma once
// Operations that wait over frames. A QA call returns at once; what has to wait becomes an
// operation with an id whose status the tool polls (PlexoQaDriver::GetOperationStatus). The runner
// keeps every operation's status in one table for the run and advances the waiting ones, and the
// frame captures, in routines on a hidden object that survives scene loads.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ScreenCapture.h"
#include "qa/PlexoQaFrameCapture.h"
#include "qa/PlexoQaRecords.h"

namespace virel::qa {

// The two I/O refusals of the QA files (a screenshot name that cannot be made unique, a deletion
// outside the capture root) reach C++ callers as this exception.
class PlexoQaIoError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct PlexoQaOperationStatus {
    std::string operationId;  // "qa-" + UTC yyyyMMddHHmmss + "-" + sequence number
    std::string kind;
    bool isDone = false;
    bool success = false;  // meaningful once done
    std::string message;
    float timeoutSeconds = 0;
    float pollIntervalSeconds = 0;
    double elapsedSeconds = 0;  // rounded to 3 decimals, halves to even
    std::optional<PlexoQaElement> element;
    std::optional<PlexoQaActionResult> result;
    std::optional<Json> data;

    Json ToJson() const;
};

class PlexoQaRuntimeOperationRunner final : public engine::Component {
    VIREL_COMPONENT("Virel.QA.PlexoQaRuntimeOperationRunner")
public:
    static constexpr const char* ObjectName = "Virel QA Runtime Operation Runner";
    static constexpr double MaxFrameCaptureDurationSeconds = 10.0;
    static constexpr int MaxFrameCaptureFrames = 600;
    static constexpr int MaxFrameCapturePreRollFrames = 30;
    static constexpr int MaxFrameCapturePadding = 256;
    static constexpr int MaxFrameCaptureMegabytes = 256;

    using Probe = std::function<PlexoQaActionResult()>;
    using OnReady = std::function<PlexoQaActionResult(const PlexoQaActionResult& probeResult)>;

    struct OperationRecord {
        double startedAt = 0;  // the engine's real time
        PlexoQaOperationStatus status;
        std::optional<PlexoQaFrameCaptureData> frameCapture;
    };

    static PlexoQaActionResult StartWaitUntilVisible(const PlexoQaTargetSpec& target, float timeoutSeconds,
                                                     float pollIntervalSeconds);
    static PlexoQaActionResult StartWaitUntilClickable(const PlexoQaTargetSpec& target, bool strictRaycast,
                                                       float timeoutSeconds, float pollIntervalSeconds);
    static PlexoQaActionResult StartClickWhenReady(const PlexoQaTargetSpec& target, bool strictRaycast,
                                                   float timeoutSeconds, float pollIntervalSeconds);
    static PlexoQaActionResult StartClickAndWaitVisible(const PlexoQaTargetSpec& clickTarget,
                                                        const PlexoQaTargetSpec& visibleTarget, bool strictRaycast,
                                                        float timeoutSeconds, float pollIntervalSeconds);
    // The live status (the same record each time, updated in place); null for a blank or unknown id.
    static const PlexoQaOperationStatus* GetStatus(std::string_view operationId);

    static PlexoQaActionResult StartFrameCapture(const std::optional<PlexoQaTargetSpec>& clickTarget,
                                                 const std::optional<PlexoQaTargetSpec>& cropTarget,
                                                 bool strictRaycast, float durationSeconds, int preRollFrames,
                                                 int maxFrames, int cropPadding, int maxMegabytes);
    static PlexoQaActionResult CleanupFrameCapture(std::string_view operationId);
    static PlexoQaActionResult CleanupAllFrameCaptures();

    // Below the data folder: Temp/VirelQA/FrameCaptures and Temp/VirelQA/Screenshots, full paths.
    static std::filesystem::path FrameCaptureRoot();
    static std::filesystem::path ScreenshotFolder();
    // Inside the capture root, the root itself not: both absolute and lexically normal, links
    // resolved for the root and the path's parent only (a link in the root is inside as a link),
    // compared exactly.
    static bool IsPathInsideFrameCaptureRoot(const std::filesystem::path& path);
    // Deletes a capture folder; a path outside the capture root raises PlexoQaIoError.
    static void DeleteFrameCapturePath(const std::filesystem::path& path);

    static PlexoQaRuntimeOperationRunner* EnsureInstance();
    static PlexoQaRuntimeOperationRunner* instance();

protected:
    void OnDestroy() override;

private:
    using OperationTable = std::map<std::string, std::unique_ptr<OperationRecord>, std::less<>>;
    // Exact, case-sensitive ids; records stay for the run, at fixed addresses.
    static OperationTable& Operations();
    static PlexoQaActionResult StartOperation(const std::string& kind, float timeoutSeconds,
                                              float pollIntervalSeconds, Probe probe, OnReady onReady,
                                              std::optional<Json> initialData = std::nullopt);
    static std::unique_ptr<OperationRecord> CreateRecord(const std::string& kind, float timeoutSeconds,
                                                         float pollIntervalSeconds, std::optional<Json> initialData);
    static OperationRecord& Store(std::unique_ptr<OperationRecord> record);
    static OperationRecord* Find(std::string_view operationId);
    static void Complete(OperationRecord& record, const std::optional<PlexoQaActionResult>& result);
    static void UpdateElapsed(OperationRecord& record);

    engine::Routine RunOperation(std::string operationId, Probe probe, OnReady onReady);

    struct CaptureRun;
    engine::Routine RunFrameCapture(std::string operationId, std::optional<PlexoQaTargetSpec> clickTarget,
                                    bool strictRaycast, std::int64_t byteBudget);
    // One rendered frame into the capture; false once the capture must stop.
    static bool TryWriteFrame(OperationRecord& record, CaptureRun& run);
    static void MakeCaptureClick(OperationRecord& record, CaptureRun& run);
};

}  // namespace virel::qa
