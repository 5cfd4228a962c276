// The recorder's sent events on disk: written at the end of a frame (a few times a second under a
// stream of events) and at quit and shutdown, in a store bounded by the cloud backend's file
// rotation, with a failed write warned about once.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/Analytics.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "services/analytics/VirelAnalyticsWritePacer.h"
#include "tests/services/analytics/RecorderTestSupport.h"

namespace virel::services::testing {
namespace {

namespace fs = std::filesystem;
using cloud::Analytics;
using engine::Engine;
using Service = VirelAnalyticsService;

constexpr const char* kWriteFailed = "[VirelAnalyticsService] Failed to write analytics events. ";

// A mod-bridge command of a Game Link client, about 1 kB on disk, numbered through its session id.
void RecordCommand(int number) {
    const std::string padding(48, 'p');
    Service::RecordModScentCommand("session_" + std::to_string(number) + "_" + padding, "client_path_" + padding,
                                   "client_role_" + padding, 2, "odor_key_" + padding, 0.5f, false,
                                   "odor_not_found_" + padding);
}

int CommandNumber(const nlohmann::json& line) {
    const std::string id = line["parameters"]["mod_session_id"];
    return std::stoi(id.substr(std::string("session_").size()));
}

// Every line of a file, each of which must be JSON.
std::vector<nlohmann::json> ReadLines(const fs::path& file) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(file);
    for (std::string text; std::getline(in, text);) {
        auto line = nlohmann::json::parse(text, nullptr, false);
        EXPECT_FALSE(line.is_discarded()) << file.filename() << " line " << lines.size() + 1;
        lines.push_back(std::move(line));
    }
    return lines;
}

// The names of the events in the file as it is, without writing the batch first.
std::vector<std::string> WrittenNames() {
    std::vector<std::string> names;
    for (const auto& line : ReadLines(Analytics::EventsFilePath())) names.push_back(line["eventname"]);
    return names;
}

TEST_F(RecorderTest, EventsSentInAFrameReachTheFileAtItsEndAndTheLastOnesAtShutdown) {
    Service::Bootstrap();
    Engine::Step();
    EXPECT_EQ(WrittenNames(), (std::vector<std::string>{"vad_app_launch", "vad_app_session_started"}));

    ASSERT_TRUE(Service::Record("vad_firmware_check_started", nullptr, "desktop"));
    EXPECT_EQ(WrittenNames().size(), 2u) << "written before the frame ended";
    Engine::Step();
    EXPECT_EQ(WrittenNames().back(), "vad_firmware_check_started");

    // Torn down without a quit: the batch of the unfinished frame is still written.
    ASSERT_TRUE(Service::Record("vad_firmware_update_choice", nullptr, "desktop"));
    Engine::Shutdown();
    EXPECT_EQ(WrittenNames().back(), "vad_firmware_update_choice");
}

TEST_F(RecorderTest, EventsEveryFrameAreAppendedAFewTimesASecondEachWithinAQuarterSecondAndAllAtShutdown) {
    Service::Bootstrap();
    Engine::Step();
    std::size_t written = WrittenNames().size();
    int appends = 0, longestWaitFrames = 0, oldestWaiting = -1;
    constexpr int kFrames = 120;  // two seconds
    for (int frame = 0; frame < kFrames; ++frame) {
        RecordCommand(frame);
        if (oldestWaiting < 0) oldestWaiting = frame;
        Engine::Step();
        if (const std::size_t now = WrittenNames().size(); now != written) {
            ++appends;
            longestWaitFrames = std::max(longestWaitFrames, frame - oldestWaiting);
            oldestWaiting = -1;
            written = now;
        }
    }
    // The launch's write took one of the burst's four; then four a second.
    EXPECT_GE(appends, 8);
    EXPECT_LE(appends, 12);
    EXPECT_LE(longestWaitFrames, 15);

    Engine::Shutdown();
    const auto lines = ReadLines(Analytics::EventsFilePath());
    ASSERT_EQ(lines.size(), 2u + kFrames);
    for (int i = 0; i < kFrames; ++i) EXPECT_EQ(CommandNumber(lines[2 + i]), i);
}

TEST_F(RecorderTest, AFloodOfCommandsLeavesAGapFreeTailWithinTwoFilesOfTheBoundAndTheSessionEndLast) {
    Service::Bootstrap();
    Engine::Step();
    constexpr int kCommands = 50'000;
    constexpr int kPerFrame = 500;
    for (int i = 0; i < kCommands;) {
        for (int n = 0; n < kPerFrame; ++n) RecordCommand(i++);
        Engine::Step();
    }
    Engine::QuitNow();

    const fs::path current = Analytics::EventsFilePath(), previous = Analytics::PreviousEventsFilePath();
    EXPECT_EQ(previous.filename(), "analytics-events.1.jsonl");
    ASSERT_TRUE(fs::exists(previous));
    EXPECT_LE(fs::file_size(current), Analytics::MaxEventsFileBytes);
    EXPECT_LE(fs::file_size(previous), Analytics::MaxEventsFileBytes);
    // Rotated where the next line no longer fitted, not earlier.
    EXPECT_GT(fs::file_size(previous), Analytics::MaxEventsFileBytes - 2'000);

    auto lines = ReadLines(previous);
    for (auto& line : ReadLines(current)) lines.push_back(std::move(line));
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["eventname"], "vad_app_session_ended");
    lines.pop_back();
    ASSERT_GT(lines.size(), 16'000u) << "each line is about 1 kB: both files hold well over one file's worth";
    const int first = CommandNumber(lines.front());
    EXPECT_GT(first, 0) << "the oldest were rotated away";
    for (std::size_t i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(lines[i]["eventname"], "vad_mod_scent_command") << i;
        ASSERT_EQ(CommandNumber(lines[i]), first + static_cast<int>(i)) << "a gap or a change of order";
    }
    EXPECT_EQ(CommandNumber(lines.back()), kCommands - 1);
}

TEST_F(RecorderTest, AFailingWriteWarnsOnceIsTriedAgainAQuarterSecondLaterAndItsEventsAreKeptInOrder) {
    Service::Bootstrap();
    Engine::Step();
    // A folder where the events file should be: every write fails.
    fs::remove(Analytics::EventsFilePath());
    fs::create_directories(Analytics::EventsFilePath());
    engine::ScopedLogCapture log;
    // More than a prompt write's worth at once: a failed write still waits before it is tried again.
    int recorded = 0;
    while (Analytics::BatchBytes() < VirelAnalyticsWritePacer::PromptBatchBytes) RecordCommand(recorded++);
    for (int frame = 0; frame < 40; ++frame) {
        RecordCommand(recorded++);
        Engine::Step();
    }
    EXPECT_EQ(log->CountContaining(kWriteFailed), 1u);
    EXPECT_TRUE(log->Contains(std::string(kWriteFailed) + "Could not open analytics-events.jsonl: Is a directory"));

    fs::remove(Analytics::EventsFilePath());
    int frames = 0;
    while (!fs::exists(Analytics::EventsFilePath()) && frames < 60) {
        Engine::Step();
        ++frames;
    }
    EXPECT_GT(frames, 1) << "the failed write was tried again every frame";
    EXPECT_LE(frames, 15) << "not tried again within a quarter second";
    const auto lines = ReadLines(Analytics::EventsFilePath());
    ASSERT_EQ(lines.size(), static_cast<std::size_t>(recorded));
    for (int i = 0; i < recorded; ++i) EXPECT_EQ(CommandNumber(lines[i]), i);

    // Failing again after a write that worked is a new failure.
    fs::remove(Analytics::EventsFilePath());
    fs::create_directories(Analytics::EventsFilePath());
    RecordCommand(recorded);
    Engine::Step();
    EXPECT_EQ(log->CountContaining(kWriteFailed), 2u);
}

}  // namespace
}  // namespace virel::services::testing
