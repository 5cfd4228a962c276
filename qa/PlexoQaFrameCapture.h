#pragma once
// The records of a frame capture: one written frame, the whole capture (written as its manifest)
// and the summary an operation's status carries while it runs.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "qa/PlexoQaRecords.h"

namespace virel::qa {

struct PlexoQaFrameCaptureFrame {
    int sequence = 0;             // from 0
    int plexoFrame = 0;           // the engine's frame count when it was written
    int elapsedMilliseconds = 0;  // since the sequence started
    std::string fileName;         // within the capture folder
    std::int64_t byteCount = 0;   // PNG size

    Json ToJson() const;
};

struct PlexoQaFrameCaptureSummary {
    std::string captureId;
    std::string folderPath;
    std::string manifestPath;
    std::string completionReason;
    bool clickRequested = false;
    bool clickSucceeded = false;
    std::string clickMessage;
    bool cropped = false;
    bool deleted = false;
    int capturedFrames = 0;
    std::int64_t totalBytes = 0;
    float measuredFramesPerSecond = 0;

    Json ToJson() const;
};

// Fields in the manifest's order.
struct PlexoQaFrameCaptureData {
    std::string captureId;     // the operation id
    std::string folderPath;    // full path, "/" separators
    std::string manifestPath;  // folder + "manifest.json"
    std::string startedAtUtc;  // round-trip "o" text
    std::string completedAtUtc;
    std::string completionReason;
    std::optional<std::string> clickTargetPath;
    std::optional<std::string> cropTargetPath;
    bool clickRequested = false;
    bool clickSucceeded = false;  // true from the start when no click was requested
    std::string clickMessage;
    bool cropped = false;
    bool deleted = false;
    int screenWidth = 0;
    int screenHeight = 0;
    PlexoQaScreenRect captureRect;
    float requestedDurationSeconds = 0;
    int requestedPreRollFrames = 0;
    int maxFrames = 0;
    int maxMegabytes = 0;
    int capturedFrames = 0;
    std::int64_t totalBytes = 0;
    float measuredFramesPerSecond = 0;
    std::vector<PlexoQaFrameCaptureFrame> frames;

    PlexoQaFrameCaptureSummary Summary() const;
    Json ToJson() const;
};

}  // namespace virel::qa
