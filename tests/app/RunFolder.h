#pragma once
// `virel run` from a test: a fresh folder under the test temporary folder holds the run's data and
// whatever else it writes (a captured frame, a device log).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/host/AppHost.h"

namespace virel::app::testing {

// Made empty, whatever an earlier run left there.
inline std::filesystem::path FreshRunFolder(const std::string& name) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / name;
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

// A run of that long on the virtual clock, with its data in dir/data.
inline RunOptions VirtualClockRun(const std::filesystem::path& dir, double seconds) {
    RunOptions options;
    options.forSeconds = seconds;
    options.virtualClock = true;
    options.dataDir = (dir / "data").string();
    return options;
}

// The run follows these QA steps, written to dir/<name>.jsonl, and answers into dir/<name>-answers.jsonl.
inline void FollowQaSteps(RunOptions& options, const std::filesystem::path& dir, const std::string& name,
                          const std::vector<std::string>& steps) {
    const auto script = dir / (name + ".jsonl");
    std::ofstream out(script);
    for (const auto& step : steps) out << step << '\n';
    options.qaScript = script.string();
    options.qaOut = (dir / (name + "-answers.jsonl")).string();
}

// One scene run so in a fresh folder, without a log, and captured at the end.
inline RunOptions CaptureRunOptions(const std::string& folderName, const std::string& scene, double seconds) {
    const auto dir = FreshRunFolder(folderName);
    RunOptions options = VirtualClockRun(dir, seconds);
    options.firstScene = scene;
    options.capturePath = (dir / "frame.png").string();
    options.logOff = true;
    return options;
}

}  // namespace virel::app::testing
