// Runs of the host and the local notifications they leave in the settings store: a paired run
// against a low battery, and a run that is killed, followed by the next start.
#include <gtest/gtest.h>

#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "notifications/inbox/VirelNotificationInboxService.h"
#include "notifications/local/VirelLocalNotificationManager.h"
#include "platform/storage/KeyValueStore.h"

// POSIX leaves it to the program to declare this. The spawn below passes it on, so the child runs
// in the test's own environment.
extern char** environ;

namespace virel::app {
namespace {

namespace fs = std::filesystem;
using notifications::VirelLocalNotificationManager;
using notifications::VirelNotificationInboxService;

// Both tests let the app run to its end or death on a folder of their own, then open the settings
// store it left on disk. Nothing is read from a live run, so what the checks see is what the next
// start would find.
class NotificationsRunTest : public ::testing::Test {
protected:
    // The folder name is the same at every run of a test, so a settings store left from last time
    // would bring its old events along. There is no clean-up afterwards, which leaves the files to
    // look at.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    RunOptions Options(double seconds) const {
        RunOptions options;
        options.forSeconds = seconds;
        options.virtualClock = true;
        options.dataDir = (dir / "data").string();
        options.logOff = true;
        options.gameLinkPort.reset();
        return options;
    }
    // The stored local events document.
    nlohmann::ordered_json StoredEvents() const {
        storage::SqliteKeyValueStore settings(dir / "data" / "settings.sqlite");
        // A missing key reads as an empty document, so a run that stored no event gives no ids
        // instead of a parse error. The ordered type keeps the keys as they were written, which
        // the battery test compares.
        const std::string text = settings.GetString(VirelNotificationInboxService::LocalEventsKey, "{}");
        return nlohmann::ordered_json::parse(text);
    }
    std::vector<std::string> StoredEventIds() const {
        std::vector<std::string> ids;
        for (const auto& item : StoredEvents().value("items", nlohmann::ordered_json::array())) ids.push_back(item["id"]);
        return ids;
    }

    fs::path dir = fs::path(::testing::TempDir()) /
                   (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(NotificationsRunTest, APairedRunAgainstALowBatteryLeavesTheBatteryEvent) {
    RunOptions options = Options(15.0);
    options.pairFirst = true;
    options.deviceConfig = (dir / "devices.json").string();
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before the run reads it.
    std::ofstream(options.deviceConfig) << R"({"battery": 15})";
    ASSERT_EQ(RunApp(options), 0);

    const auto document = StoredEvents();
    EXPECT_EQ(document["version"], 1);
    // This has to stop the test on failure: the document is const, and indexing a missing item in
    // it below would be undefined.
    ASSERT_EQ(StoredEventIds(), (std::vector<std::string>{"local_device_battery_low"}));
    const auto& item = document["items"][0];
    std::vector<std::string> keys;
    for (const auto& [key, value] : item.items()) keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "title", "body", "linkText", "category", "severity", "surface",
                                              "deepLink", "source", "platforms", "createdUtc", "startsUtc",
                                              "expiresUtc", "pushEligible", "nativeAlertEligible", "toastEligible"}));
    EXPECT_EQ(item["title"], "Virel's battery is running low.");
    EXPECT_EQ(item["surface"], "mobile");
    EXPECT_EQ(item["source"], "local_app_event");
    EXPECT_EQ(item["platforms"], nlohmann::ordered_json::array({"all"}));
    EXPECT_EQ(item["expiresUtc"], "");
}

// Reads the child's log until the line holding text appears, for at most the time-out.
bool WaitForLine(int fd, const std::string& text, std::chrono::seconds timeout) {
    // A read may end in the middle of a line, so the text is gathered and searched whole.
    std::string seen;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (std::chrono::steady_clock::now() < deadline) {
        pollfd descriptor{fd, POLLIN, 0};
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        // At least 1 ms is asked for, because the deadline may pass after the loop's check and
        // poll takes a negative time as no limit. A time-out or an interrupted call goes back to
        // that check.
        if (poll(&descriptor, 1, static_cast<int>(std::max<long>(left.count(), 1))) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        // End of file means the child is gone, so the wait fails at once instead of lasting to the
        // deadline.
        if (n <= 0) return false;
        seen.append(buffer, static_cast<std::size_t>(n));
        if (seen.find(text) != std::string::npos) return true;
    }
    return false;
}

TEST_F(NotificationsRunTest, ARunThatIsKilledIsFollowedByTheCrashEventAtTheNextStart) {
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDERR_FILENO);
    posix_spawn_file_actions_addclose(&actions, pipeFds[0]);
    const std::string dataDir = (dir / "data").string();
    std::vector<std::string> args{VIREL_BINARY, "run", "--virtual-clock", "--device", "none", "--no-game-link",
                                  "--data-dir", dataDir};
    // These pointers lead into the strings of args, which must stay unchanged until the spawn; the
    // list must end in a null pointer.
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t child = 0;
    ASSERT_EQ(posix_spawn(&child, VIREL_BINARY, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    // With the parent's write end still open, the read would never see end of file if the child
    // died early.
    close(pipeFds[1]);
    // The manager has marked the run open before the first scene is running.
    const bool running = WaitForLine(pipeFds[0], "[virel] Running scene=", std::chrono::seconds(60));
    // SIGKILL cannot be caught, so no shutdown code of the app runs. The child is killed and
    // reaped before the assertions, since a failing one leaves the test and would leave the
    // process behind.
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeFds[0]);
    ASSERT_TRUE(running);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The killed run has stored no event itself; the crash event must come from the next start on
    // the same data folder.
    EXPECT_TRUE(StoredEventIds().empty());

    ASSERT_EQ(RunApp(Options(0.5)), 0);
    EXPECT_EQ(StoredEventIds(), (std::vector<std::string>{"local_app_crash_detected"}));
    storage::SqliteKeyValueStore settings(dir / "data" / "settings.sqlite");
    // The second run ended normally, so its open mark is back to 0; -1 would mean that the key is
    // absent.
    EXPECT_EQ(settings.GetInt(VirelLocalNotificationManager::PreviousSessionOpenKey, -1), 0);
}

}  // namespace
}  // namespace virel::app
