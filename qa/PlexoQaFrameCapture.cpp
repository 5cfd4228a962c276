/*
 * Records rendered frames of the whole screen or a cropped rectangle as numbered PNGs with a JSON
 * manifest, clicking a target on the way if asked. The start routine checks the targets, clamps
 * the limits, creates the folder and stores an operation record, then leaves the work to a
 * coroutine that writes one image per rendered frame. The coroutine, the frame writer and the
 * click share the record, which pollers read, and a run-local state holding the pixel buffer,
 * clocks and failure. However the loop ends, the manifest is attempted before the record is
 * completed.
 */
#include "qa/PlexoQaFrameCapture.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/ScreenCapture.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "platform/ui/render/Renderer.h"
#include "qa/PlexoQaDriver.h"
#include "qa/PlexoQaOperations.h"

namespace virel::qa {

namespace fs = std::filesystem;
using Runner = PlexoQaRuntimeOperationRunner;

Json PlexoQaFrameCaptureFrame::ToJson() const {
    return Json{{"sequence", sequence},
                {"plexoFrame", plexoFrame},
                {"elapsedMilliseconds", elapsedMilliseconds},
                {"fileName", fileName},
                {"byteCount", byteCount}};
}

Json PlexoQaFrameCaptureSummary::ToJson() const {
    return Json{{"captureId", captureId},
                {"folderPath", folderPath},
                {"manifestPath", manifestPath},
                {"completionReason", completionReason},
                {"clickRequested", clickRequested},
                {"clickSucceeded", clickSucceeded},
                {"clickMessage", clickMessage},
                {"cropped", cropped},
                {"deleted", deleted},
                {"capturedFrames", capturedFrames},
                {"totalBytes", totalBytes},
                {"measuredFramesPerSecond", FloatJson(measuredFramesPerSecond)}};
}

// Values are matched by position, so their order must follow the summary's fields; two swapped
// strings would still compile. The frame list is left out, which keeps polled status small however
// long the capture runs.
PlexoQaFrameCaptureSummary PlexoQaFrameCaptureData::Summary() const {
    return {captureId,     folderPath, manifestPath, completionReason, clickRequested, clickSucceeded,
            clickMessage,  cropped,    deleted,      capturedFrames,   totalBytes,     measuredFramesPerSecond};
}

// The full form, with one entry per frame, is what goes into the manifest.
Json PlexoQaFrameCaptureData::ToJson() const {
    Json frameList = Json::array();
    for (const PlexoQaFrameCaptureFrame& frame : frames) frameList.push_back(frame.ToJson());
    return Json{{"captureId", captureId},
                {"folderPath", folderPath},
                {"manifestPath", manifestPath},
                {"startedAtUtc", startedAtUtc},
                {"completedAtUtc", completedAtUtc},
                {"completionReason", completionReason},
                {"clickTargetPath", OptionalJson(clickTargetPath)},
                {"cropTargetPath", OptionalJson(cropTargetPath)},
                {"clickRequested", clickRequested},
                {"clickSucceeded", clickSucceeded},
                {"clickMessage", clickMessage},
                {"cropped", cropped},
                {"deleted", deleted},
                {"screenWidth", screenWidth},
                {"screenHeight", screenHeight},
                {"captureRect", captureRect.ToJson()},
                {"requestedDurationSeconds", FloatJson(requestedDurationSeconds)},
                {"requestedPreRollFrames", requestedPreRollFrames},
                {"maxFrames", maxFrames},
                {"maxMegabytes", maxMegabytes},
                {"capturedFrames", capturedFrames},
                {"totalBytes", totalBytes},
                {"measuredFramesPerSecond", FloatJson(measuredFramesPerSecond)},
                {"frames", std::move(frameList)}};
}

// ---- the capture ----

// What one running capture keeps besides its record.
struct PlexoQaRuntimeOperationRunner::CaptureRun {
    std::optional<PlexoQaTargetSpec> clickTarget;
    bool strictRaycast = true;
    // Counts PNG bytes only; the manifest is not charged to it.
    std::int64_t byteBudget = 0;
    int x = 0, y = 0, width = 0, height = 0;
    engine::RgbImage image;  // one buffer for every frame
    double sequenceStart = 0;
    // Really means that the duration clock is running: also set when no click was asked for and
    // when the click failed.
    bool clickDone = false;
    double clickTime = 0;
    bool failed = false;
    // Kept apart from failed because reaching the budget ends the capture as a success.
    bool sizeLimitReached = false;
    std::string failure;
};

// Every refusal comes before Store, so a rejected request leaves no record to poll. Numbers out of
// range are clamped or replaced by a default instead of being refused.
PlexoQaActionResult Runner::StartFrameCapture(const std::optional<PlexoQaTargetSpec>& clickTarget,
                                              const std::optional<PlexoQaTargetSpec>& cropTarget, bool strictRaycast,
                                              float durationSeconds, int preRollFrames, int maxFrames,
                                              int cropPadding, int maxMegabytes) {
    if (!engine::Application::IsPlaying())
        return PlexoQaActionResult::Fail("Frame capture requires Play Mode so Plexo can advance rendered frames.");
    const int frameLimit = maxFrames < 1 ? MaxFrameCaptureFrames : std::min(maxFrames, MaxFrameCaptureFrames);
    // The pre-roll stays below the frame limit so that at least one frame can follow the click:
    // with maxFrames 1 the upper bound is 1 - 1 = 0. frameLimit is at least 1, so the bound can't
    // go negative.
    const int preRoll = std::clamp(preRollFrames, 0, std::min(frameLimit, MaxFrameCapturePreRollFrames + 1) - 1);
    // Replaced before the clamp, which would otherwise turn 0 into 0.05 s instead of the 2 s
    // default.
    float duration = durationSeconds <= 0 ? 2.0f : durationSeconds;
    duration = std::clamp(duration, 0.05f, static_cast<float>(MaxFrameCaptureDurationSeconds));
    const int padding = std::clamp(cropPadding, 0, MaxFrameCapturePadding);
    const int megabytes = maxMegabytes < 1 ? 64 : std::min(maxMegabytes, MaxFrameCaptureMegabytes);

    std::optional<PlexoQaActionResult> clickCheck;
    if (clickTarget) {
        // A check only, made before anything is created. The click itself comes later from
        // MakeCaptureClick and can still fail if the UI changes during the pre-roll.
        clickCheck = PlexoQaDriver::AssertClickable(*clickTarget, strictRaycast);
        if (!clickCheck->success)
            return PlexoQaActionResult::Fail("Frame capture click target is not currently clickable.",
                                             clickCheck->element, clickCheck->ToJson());
    }
    std::optional<PlexoQaElement> cropElement;
    if (cropTarget) {
        const PlexoQaActionResult lookup = PlexoQaDriver::GetElement(*cropTarget);
        if (!lookup.success || !lookup.element || !lookup.element->screenRect)
            return PlexoQaActionResult::Fail("Frame capture crop target was not found or has no screen rectangle.",
                                             lookup.element, lookup.ToJson());
        cropElement = lookup.element;
    }

    const int screenWidth = engine::Screen::Width(), screenHeight = engine::Screen::Height();
    PlexoQaScreenRect area;
    if (!cropElement) {
        area = {0, 0, 0, static_cast<float>(screenWidth), static_cast<float>(screenHeight), screenWidth / 2.0f,
                screenHeight / 2.0f};
    } else {
        const PlexoQaScreenRect& r = *cropElement->screenRect;
        // Edges are rounded outwards so partly covered pixels are kept, then padded and clipped to
        // the screen. With x 10.4, width 20.2 and padding 4, left is 10 - 4 = 6 and right is 31 +
        // 4 = 35, giving 29 pixels.
        const auto left = std::clamp(static_cast<int>(std::floor(r.x)) - padding, 0, screenWidth);
        const auto bottom = std::clamp(static_cast<int>(std::floor(r.y)) - padding, 0, screenHeight);
        const auto right = std::clamp(static_cast<int>(std::ceil(r.x + r.width)) + padding, 0, screenWidth);
        const auto top = std::clamp(static_cast<int>(std::ceil(r.y + r.height)) + padding, 0, screenHeight);
        const float width = static_cast<float>(std::max(right - left, 0));
        const float height = static_cast<float>(std::max(top - bottom, 0));
        // The third value is the distance from the top of the screen: with height 1080 and a top
        // edge at 1000 it is 80.
        area = {static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(screenHeight - top),
                width, height, left + width / 2, bottom + height / 2};
    }
    // A target wholly off screen ends up here, because both its edges are clamped to the same
    // border: on a 1920 wide screen, x 2000 gives left = right = 1920 and width 0.
    if (area.width < 1 || area.height < 1)
        return PlexoQaActionResult::Fail("Frame capture area is outside the current Game view.");

    std::unique_ptr<OperationRecord> created = CreateRecord("capture_frame_sequence", duration + 15.0f, 0.1f, {});
    const std::string id = created->status.operationId;
    // The folder is named after the operation id, and its full path is kept in the record, where
    // the clean-ups look for it.
    const fs::path folder = engine::FullPath(FrameCaptureRoot() / id);
    // Tested before create_directories, so nothing is created outside the root.
    if (!IsPathInsideFrameCaptureRoot(folder))
        return PlexoQaActionResult::Fail("Resolved frame capture path is outside the approved temporary capture root.");
    std::error_code error;
    fs::create_directories(folder, error);
    if (error)
        return PlexoQaActionResult::Fail("Frame capture '" + id + "' failed: Cannot create '" +
                                         folder.generic_string() + "': " + error.message());

    PlexoQaFrameCaptureData data;
    data.captureId = id;
    data.folderPath = folder.generic_string();
    data.manifestPath = (folder / "manifest.json").generic_string();
    data.startedAtUtc = engine::WallClock::UtcNow().ToString("o");
    data.clickTargetPath = clickCheck && clickCheck->element ? std::optional(clickCheck->element->path) : std::nullopt;
    data.cropTargetPath = cropElement ? std::optional(cropElement->path) : std::nullopt;
    data.clickRequested = clickTarget.has_value();
    // Without a click target this starts out true, so a capture that never clicks does not read as
    // a failed click.
    data.clickSucceeded = !clickTarget;
    data.cropped = cropTarget.has_value();
    data.screenWidth = screenWidth;
    data.screenHeight = screenHeight;
    data.captureRect = area;
    data.requestedDurationSeconds = duration;
    data.requestedPreRollFrames = preRoll;
    data.maxFrames = frameLimit;
    data.maxMegabytes = megabytes;
    // Having this member is what marks the record as a frame capture for the clean-ups. It is
    // filled before Store, so the first poll already finds a summary.
    created->frameCapture = std::move(data);
    created->status.data = created->frameCapture->Summary().ToJson();
    created->status.message = "Frame capture is waiting for rendered frames.";
    // Ownership moves to the store and created is empty afterwards; use record or id from here on.
    OperationRecord& record = Store(std::move(created));

    ui::InstallScreenRenderer();
    Runner* runner = EnsureInstance();
    // Widened before multiplying, so the byte count is computed in 64 bits: 64 MB gives 67108864.
    runner->StartCoroutine(runner->RunFrameCapture(id, clickTarget, strictRaycast,
                                                   static_cast<std::int64_t>(megabytes) * (1 << 20)));
    return PlexoQaActionResult::Ok("Started frame capture '" + id + "'. Poll operation_status until isDone is true.",
                                   clickCheck ? clickCheck->element : std::nullopt, record.status.ToJson());
}

// Called at most once per run, since clickDone is set even when the click fails and there is no
// second try. The duration is counted from the moment the click has returned.
void Runner::MakeCaptureClick(OperationRecord& record, CaptureRun& run) {
    PlexoQaFrameCaptureData& data = *record.frameCapture;
    const PlexoQaActionResult click = PlexoQaDriver::Click(*run.clickTarget, run.strictRaycast);
    run.clickDone = true;
    run.clickTime = engine::Time::Realtime();
    data.clickMessage = click.message;
    data.clickSucceeded = click.success;
    if (!click.success) {
        // Stops the loop in RunFrameCapture; the frames written so far stay on disk and in the
        // manifest.
        run.failed = true;
        run.failure = click.message;
        data.completionReason = "click_failed";
    }
}

// Writes the current frame and makes the click when the pre-roll is complete. False tells the loop
// to stop, either for a failure or because the budget is used up. After a failed click the frame
// just written still counts.
bool Runner::TryWriteFrame(OperationRecord& record, CaptureRun& run) {
    PlexoQaFrameCaptureData& data = *record.frameCapture;
    try {
        engine::ScreenCapture::ReadScreenPixels(run.x, run.y, run.width, run.height, run.image);
        const std::vector<uint8_t> png = engine::ScreenCapture::EncodeToPng(run.image);
        if (png.empty()) throw std::runtime_error("Plexo returned no PNG bytes for the rendered frame.");
        const auto size = static_cast<std::int64_t>(png.size());
        // Tested before writing, so the frame that would go over the budget is dropped and
        // totalBytes never exceeds it. If the very first frame is too big, the capture ends with
        // no frames.
        if (data.totalBytes + size > run.byteBudget) {
            run.sizeLimitReached = true;
            return false;
        }
        const double elapsed = std::max(0.0, std::nearbyint((engine::Time::Realtime() - run.sequenceStart) * 1000));
        PlexoQaFrameCaptureFrame frame;
        // Counts from 0 and equals the frame's index in data.frames.
        frame.sequence = data.capturedFrames;
        frame.plexoFrame = static_cast<int>(engine::Time::FrameCount());
        frame.elapsedMilliseconds = static_cast<int>(elapsed);
        char name[96];
        // The zero-padded sequence comes first so that sorting by name gives capture order:
        // sequence 3, engine frame 1250 at 117 ms becomes "frame-0003-plexo-001250-t000117ms.png".
        std::snprintf(name, sizeof name, "frame-%04d-plexo-%06d-t%06dms.png", frame.sequence, frame.plexoFrame,
                      frame.elapsedMilliseconds);
        frame.fileName = name;
        frame.byteCount = size;
        std::string error;
        if (!engine::WriteFile(fs::path(data.folderPath) / frame.fileName, png, &error))
            throw std::runtime_error(error);
        // Recorded only once the file is written, so the list, the count and the byte total agree
        // with each other and include no frame whose write failed.
        data.frames.push_back(std::move(frame));
        ++data.capturedFrames;
        data.totalBytes += size;
    } catch (const std::exception& e) {
        // Errors from reading, encoding and writing become run state here, so the coroutine
        // carries on to write the manifest and complete the record.
        run.failed = true;
        run.failure = e.what();
        data.completionReason = "capture_failed";
        return false;
    }
    record.status.message = "Captured " + std::to_string(data.capturedFrames) + " frame(s), " +
                            engine::text::FormatNumber(static_cast<double>(data.totalBytes) / (1 << 20), "0.##") +
                            " MB.";
    record.status.data = data.Summary().ToJson();
    UpdateElapsed(record);
    // With a pre-roll of 2 the click follows the second written frame, so sequence 2 is the first
    // image that can show its effect.
    if (!run.clickDone && data.capturedFrames >= data.requestedPreRollFrames) MakeCaptureClick(record, run);
    return !run.failed;
}

// The parameters are taken by value because the coroutine goes on after StartFrameCapture has
// returned and its references are gone. The record is held by pointer across every wait, so it
// must stay in the store, at the same address, until the capture is done.
engine::Routine Runner::RunFrameCapture(std::string operationId, std::optional<PlexoQaTargetSpec> clickTarget,
                                        bool strictRaycast, std::int64_t byteBudget) {
    OperationRecord* record = Find(operationId);
    if (!record || !record->frameCapture) co_return;
    PlexoQaFrameCaptureData& data = *record->frameCapture;
    CaptureRun run;
    run.clickTarget = std::move(clickTarget);
    run.strictRaycast = strictRaycast;
    run.byteBudget = byteBudget;
    const PlexoQaScreenRect& area = data.captureRect;
    // StartFrameCapture stores whole pixel values as floats, so rounding only turns them back into
    // integers.
    run.x = static_cast<int>(std::nearbyint(area.x));
    run.y = static_cast<int>(std::nearbyint(area.y));
    run.width = static_cast<int>(std::nearbyint(area.width));
    run.height = static_cast<int>(std::nearbyint(area.height));
    run.image.Resize(run.width, run.height);
    // Zero point for the elapsed times in the file names and for the measured frame rate, so both
    // include the pre-roll.
    run.sequenceStart = engine::Time::Realtime();
    data.completionReason = "duration_complete";
    if (!run.clickTarget) {
        // Starts the duration at once and also keeps TryWriteFrame from clicking a target that
        // does not exist.
        run.clickDone = true;
        run.clickTime = run.sequenceStart;
    } else if (data.requestedPreRollFrames == 0) {
        // Clicked before the first frame, because TryWriteFrame clicks only after writing one. If
        // it fails, the loop is skipped and the manifest lists no frames.
        MakeCaptureClick(*record, run);
    }

    while (!run.failed && data.capturedFrames < data.maxFrames) {
        // Time alone does not end the capture: more frames than the pre-roll must exist. With a
        // pre-roll of 2 at least 3 are written, even if one slow frame uses up the whole duration.
        // This holds without a click too.
        if (run.clickDone && engine::Time::Realtime() - run.clickTime >= data.requestedDurationSeconds &&
            data.capturedFrames > data.requestedPreRollFrames) {
            data.completionReason = "duration_complete";
            break;
        }
        // Waiting comes before reading, so the pixels belong to a finished frame and each pass
        // takes a new one.
        co_await engine::EndOfFrame{};
        if (!TryWriteFrame(*record, run)) break;
    }

    // A failure keeps the reason set where it happened. The frame limit is tested by count because
    // the loop condition ends the loop without setting a reason.
    if (run.sizeLimitReached)
        data.completionReason = "size_limit_reached";
    else if (!run.failed && data.capturedFrames >= data.maxFrames)
        data.completionReason = "frame_limit_reached";
    run.image = {};
    data.completedAtUtc = engine::WallClock::UtcNow().ToString("o");
    // The lower bound avoids dividing by zero when the run ends at once. The rate is rounded to
    // two decimals: 61 frames in 2.03 s give 30.05.
    const double seconds = std::max(0.001, engine::Time::Realtime() - run.sequenceStart);
    data.measuredFramesPerSecond = static_cast<float>(std::nearbyint(data.capturedFrames / seconds * 100) / 100);

    std::string error;
    // The end time and rate must be set before this, as the manifest is written once. It is
    // written after a failure too; if writing fails, that error replaces any earlier one.
    if (!engine::WriteFile(data.manifestPath, engine::IndentedJson(data.ToJson()), &error)) {
        run.failed = true;
        run.failure = error;
        data.completionReason = "manifest_failed";
    }
    // Taken after the manifest attempt so that it carries "manifest_failed" when that applies.
    const Json summary = data.Summary().ToJson();
    if (run.failed)
        Complete(*record, PlexoQaActionResult::Fail("Frame capture '" + operationId + "' failed: " + run.failure,
                                                    std::nullopt, summary));
    else
        Complete(*record, PlexoQaActionResult::Ok("Captured " + std::to_string(data.capturedFrames) +
                                                      " frame(s) for '" + operationId + "' (" +
                                                      data.completionReason + ").",
                                                  std::nullopt, summary));
    // Set after Complete, so the finished status holds the summary whatever Complete put there.
    record->status.data = summary;
}

PlexoQaActionResult PlexoQaDriver::CaptureFrameSequence(const std::optional<PlexoQaTargetSpec>& clickTarget,
                                                        const std::optional<PlexoQaTargetSpec>& cropTarget,
                                                        bool strictRaycast, float durationSeconds, int preRollFrames,
                                                        int maxFrames, int cropPadding, int maxMegabytes) {
    return Runner::StartFrameCapture(clickTarget, cropTarget, strictRaycast, durationSeconds, preRollFrames,
                                     maxFrames, cropPadding, maxMegabytes);
}

}  // namespace virel::qa
