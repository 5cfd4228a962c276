#pragma once
// A fresh engine, data folder and cloud backend for every recorder test, with a scripted start of the
// cloud services; and the events the local backend wrote, for any test that records.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/cloud/Analytics.h"
#include "platform/cloud/CloudServices.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Task.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "tests/support/EngineTest.h"

namespace virel::services::testing {

// A new folder under the test's temporary folder, made the persistent data path (the cloud
// backend's and the store's home); the engine must be booted.
inline std::filesystem::path UseFreshDataFolder() {
    std::string pattern = (std::filesystem::path(::testing::TempDir()) / "recorder-XXXXXX").string();
    EXPECT_NE(mkdtemp(pattern.data()), nullptr);
    engine::Application::SetPersistentDataPath(pattern);
    return pattern;
}

inline void RemoveFolder(const std::filesystem::path& folder) {
    std::error_code error;
    std::filesystem::remove_all(folder, error);
}

// Every event sent so far: those of a frame that has not ended yet are written first, as the
// recorder does at the end of the frame.
inline std::vector<nlohmann::ordered_json> EventLines() {
    cloud::Analytics::WriteBatch();
    std::vector<nlohmann::ordered_json> lines;
    std::ifstream in(cloud::Analytics::EventsFilePath());
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::ordered_json::parse(line));
    return lines;
}
inline std::vector<std::string> EventNames() {
    std::vector<std::string> names;
    for (const auto& line : EventLines()) names.push_back(line["eventname"]);
    return names;
}
// The sent events of one name, by their parameters.
inline std::vector<nlohmann::ordered_json> Sent(const std::string& name) {
    std::vector<nlohmann::ordered_json> found;
    for (const auto& line : EventLines())
        if (line["eventname"] == name) found.push_back(line["parameters"]);
    return found;
}

// The results of the named events sent, as "result/reason".
inline std::vector<std::string> SentResults(const std::string& name) {
    std::vector<std::string> results;
    for (const auto& p : Sent(name)) results.push_back(p.value("result", std::string()) + "/" + p.value("reason", std::string()));
    return results;
}

class RecorderTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dataDir_ = UseFreshDataFolder();
    }
    void TearDown() override {
        start_.reset();  // an abandoned start is canceled, so nothing waits on it
        EngineTest::TearDown();
        RemoveFolder(dataDir_);
    }

    // The cloud services stay initialising until ReleaseStart.
    void HoldStart() {
        start_.emplace();
        cloud::CloudServices::SetStartHook([this] { return start_->GetTask(); });
    }
    void ReleaseStart() {
        start_->TrySetResult();
        engine::Engine::RunFrames(3);
    }
    static void FailStart(const std::string& message) {
        cloud::CloudServices::SetStartHook([message] {
            return engine::Task<void>::FromException(std::make_exception_ptr(std::runtime_error(message)));
        });
    }

    std::filesystem::path dataDir_;
    std::optional<engine::TaskCompletionSource<void>> start_;
};

}  // namespace virel::services::testing
