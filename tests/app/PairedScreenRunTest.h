// A fixture for screen tests through `virel run`: a fresh folder per test, the virtual clock, the
// default simulated device paired first, a capture path, no log, and the wall clock fixed at
// 2026-03-10 09:00 UTC so dated copy stays the same in every golden.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "platform/engine/WallClock.h"
#include "tests/app/RunFolder.h"

namespace virel::app::testing {

class PairedScreenRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        engine::WallClock::SetFixedUtc(engine::DateTime(2026, 3, 10, 9, 0, 0, engine::DateTimeKind::Utc));
        engine::WallClock::SetLocalOffset(engine::TimeSpan());
        options.virtualClock = true;
        options.pairFirst = true;
        options.dataDir = (dir / "data").string();
        options.capturePath = (dir / "frame.png").string();
        options.logOff = true;
    }
    void TearDown() override {
        engine::WallClock::UseSystemClock();
        engine::WallClock::UseSystemLocalOffset();
    }
    // Runs the app with these QA commands and returns its answers, each expected to succeed.
    std::vector<nlohmann::json> RunScript(const std::vector<std::string>& commands) {
        FollowQaSteps(options, dir, "script", commands);
        EXPECT_EQ(RunApp(options), 0);
        std::vector<nlohmann::json> answers;
        std::ifstream in(options.qaOut);
        for (std::string line; std::getline(in, line);) answers.push_back(nlohmann::json::parse(line));
        EXPECT_EQ(answers.size(), commands.size());
        for (const auto& answer : answers) EXPECT_EQ(answer.value("success", false), true) << answer.dump();
        return answers;
    }
    // The device log's records of what the device received, as hex, whose bytes start with prefix.
    std::vector<nlohmann::json> ReceivedRecords(const std::string& prefix) const {
        std::vector<nlohmann::json> records;
        std::ifstream in(options.deviceLog);
        for (std::string line; std::getline(in, line);) {
            nlohmann::json record = nlohmann::json::parse(line);
            if (record["direction"] == "received" && record["bytes"].get<std::string>().starts_with(prefix))
                records.push_back(std::move(record));
        }
        return records;
    }
    std::vector<std::string> ReceivedFrames(const std::string& prefix) const {
        std::vector<std::string> frames;
        for (const auto& record : ReceivedRecords(prefix)) frames.push_back(record["bytes"]);
        return frames;
    }

    std::filesystem::path dir;
    RunOptions options;
};

}  // namespace virel::app::testing
