#pragma once
// Fixture of the inbox tests: a fresh engine, a data folder for the cloud services' local backend,
// no notification backend named, a wall clock fixed at a known instant and a log capture.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "notifications/backend/VirelNotificationBackendConfig.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "platform/cloud/CustomData.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/WallClock.h"
#include "platform/storage/AtomicFile.h"
#include "tests/services/support/LoopbackHttpServer.h"
#include "tests/support/DataFolderTest.h"

namespace virel::notifications::testing {

using Inbox = VirelNotificationInboxService;

inline engine::DateTime TestNow() { return engine::DateTime(2026, 3, 1, 12, 0, 0, engine::DateTimeKind::Utc); }

class InboxTest : public virel::testing::DataFolderTest {
protected:
    void SetUp() override {
        DataFolderTest::SetUp();
        if (HasFatalFailure()) return;
        unsetenv(std::string(VirelNotificationBackendConfig::EnvironmentVariable).c_str());
        engine::WallClock::SetFixedUtc(TestNow());
    }
    void TearDown() override {
        unsetenv(std::string(VirelNotificationBackendConfig::EnvironmentVariable).c_str());
        DataFolderTest::TearDown();
    }

    static void SetBackend(const std::string& baseUrl) {
        setenv(std::string(VirelNotificationBackendConfig::EnvironmentVariable).c_str(), baseUrl.c_str(), 1);
    }
    // Publishes the shared inbox record as a person would on this machine.
    static void PublishSharedInbox(const std::string& json) {
        ASSERT_TRUE(storage::WriteFileAtomically(
            cloud::CustomData::RecordsDirectory() / (std::string(Inbox::CloudSaveCustomDataId) + ".json"), json));
    }
    // One shared item object of that id, title and creation time (Unix seconds).
    static std::string SharedItem(const std::string& id, long long createdUnixSeconds, const std::string& extra = "") {
        return R"({"id": ")" + id + R"(", "title": "Title )" + id + R"(", "createdUtc": )" +
               std::to_string(createdUnixSeconds) + extra + "}";
    }

    Inbox* StartInbox() {
        inbox_ = Inbox::EnsureInstance();
        inbox_->InboxChanged.Add([this] { ++changes_; });
        return inbox_;
    }
    VirelNotificationInboxRefreshResult Refresh(const std::string& surface = "mobile") {
        auto task = inbox_->RefreshAsync(surface);
        EXPECT_TRUE(virel::testing::StepUntilCompleted(task));
        return task.IsCompletedSuccessfully() ? task.Result() : VirelNotificationInboxRefreshResult::EmptyNoop("stuck");
    }
    template <class T>
    static void Complete(const engine::Task<T>& task) {
        ASSERT_TRUE(virel::testing::StepUntilCompleted(task));
    }
    std::vector<std::string> VisibleIds() const {
        std::vector<std::string> ids;
        for (const auto& item : inbox_->Items()) ids.push_back(item.Id);
        return ids;
    }
    bool Logged(const std::string& text) { return log_->Contains(text); }

    Inbox* inbox_ = nullptr;
    int changes_ = 0;
    engine::ScopedLogCapture log_;
};

}  // namespace virel::notifications::testing
