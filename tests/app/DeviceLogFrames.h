// What the simulated device received, read back from a `--device-log` file: the frames in order,
// and the odor commands of every ODORANT_COMMANDS frame.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "platform/engine/Text.h"

namespace virel::app::testing {

struct ReceivedFrame {
    double time = 0;
    std::vector<std::uint8_t> bytes;
    int Type() const { return bytes.size() >= 2 ? bytes[1] : -1; }
};

// Odor, intensity byte.
using OdorCommands = std::vector<std::pair<std::string, int>>;

inline std::vector<ReceivedFrame> ReceivedFrames(const std::filesystem::path& deviceLog) {
    std::vector<ReceivedFrame> frames;
    for (const std::string& line : engine::text::Split(engine::ReadFile(deviceLog).value_or(""), "\n", true)) {
        const auto entry = nlohmann::json::parse(line);
        if (entry.value("direction", "") != "received") continue;
        ReceivedFrame frame;
        frame.time = entry.value("time", 0.0);
        const std::string hex = entry.value("bytes", "");
        for (size_t i = 0; i + 1 < hex.size(); i += 2)
            frame.bytes.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
        frames.push_back(std::move(frame));
    }
    return frames;
}

// The commands of one ODORANT_COMMANDS frame: algorithm, intensity, name, 0x0A, back to back.
inline OdorCommands OdorCommandsOf(const ReceivedFrame& frame) {
    OdorCommands commands;
    size_t at = 4;
    while (at + 2 < frame.bytes.size()) {
        const int intensity = frame.bytes[at + 1];
        size_t end = at + 2;
        while (end < frame.bytes.size() && frame.bytes[end] != 0x0A) ++end;
        commands.emplace_back(std::string(frame.bytes.begin() + static_cast<long>(at) + 2, frame.bytes.begin() + static_cast<long>(end)),
                              intensity);
        at = end + 1;
    }
    return commands;
}

struct OdorFrame {
    double time = 0;
    OdorCommands commands;
};

inline std::vector<OdorFrame> ReceivedOdorFrames(const std::filesystem::path& deviceLog) {
    std::vector<OdorFrame> frames;
    for (const ReceivedFrame& frame : ReceivedFrames(deviceLog))
        if (frame.Type() == 20) frames.push_back({frame.time, OdorCommandsOf(frame)});
    return frames;
}

// The odor frames with each run of equal frames told once: what the device was asked to play, in turn.
inline std::vector<OdorCommands> DistinctOdorRuns(const std::vector<OdorFrame>& frames) {
    std::vector<OdorCommands> runs;
    for (const OdorFrame& frame : frames)
        if (runs.empty() || runs.back() != frame.commands) runs.push_back(frame.commands);
    return runs;
}

}  // namespace virel::app::testing
