#pragma once
// The `virel` host: parses the command line, boots the engine, runs the start-up hooks, loads the
// first scene and runs the frame loop until the run ends.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace virel::app {

struct RunOptions {
    std::optional<double> forSeconds;  // stop after this much app time
    bool virtualClock = false;
    std::string dataDir;                // empty: the platform default
    engine::LogType minimumLog = engine::LogType::Log;
    bool logOff = false;
    std::string firstScene = "MainMobile";
    std::string capturePath;        // when set, the last frame is written there as PNG
    std::optional<std::pair<int, int>> screen;  // width, height in pixels
};

struct ParsedCommand {
    enum class Kind { Run, Help, Error } kind = Kind::Help;
    RunOptions options;
    std::string error;
};

ParsedCommand ParseCommandLine(const std::vector<std::string>& args);
std::string HelpText();

// Runs the app; returns the process exit code.
int RunApp(const RunOptions& options);

}  // namespace virel::app
