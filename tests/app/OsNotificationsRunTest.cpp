// `virel run` with the simulated OS answer to the notification permission: the phone registers for
// push and subscribes at a loopback backend; Windows and macOS record their native alerts.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "notifications/NotificationsManager.h"
#include "notifications/backend/VirelNotificationBackendConfig.h"
#include "platform/storage/KeyValueStore.h"
#include "tests/services/support/LoopbackHttpServer.h"

namespace virel::app {
namespace {

namespace fs = std::filesystem;
using notifications::NotificationsManager;
using Json = nlohmann::json;

// The tests differ in platform, permission answer and backend address, and share the path from
// there: the options go to RunApp, which runs to its end, and the results are then read from the
// data folder. Stored settings tell what the app remembers, native-alerts.jsonl what it showed,
// and the loopback server what it sent. The backend address travels through the process
// environment, so it must be set before RunApp.
class OsNotificationsRunTest : public ::testing::Test {
protected:
    // The variable is cleared here as well as afterwards, so that an address set in the shell that
    // starts the tests does not reach a test that expects no backend.
    void SetUp() override {
        fs::remove_all(dir);
        fs::create_directories(dir);
        unsetenv(kBackendVariable.c_str());
    }
    // This runs after a failed ASSERT too, so the address of a stopped server does not reach the
    // next test.
    void TearDown() override { unsetenv(kBackendVariable.c_str()); }

    RunOptions Options(engine::RuntimePlatform platform, const std::string& permission) const {
        RunOptions options;
        options.virtualClock = true;
        options.dataDir = (dir / "data").string();
        options.logOff = true;
        options.gameLinkPort.reset();
        options.noDevice = true;
        options.platform = platform;
        // The permission text is the simulated answer: the tests pass "allow", "deny" and "none".
        options.facts.push_back({"notificationPermission", permission});
        return options;
    }
    // Advances 2 s, loses focus, advances 1 s.
    void UseFocusLossScript(RunOptions& options) const {
        const fs::path script = dir / "focus.jsonl";
        // The temporary stream closes with the statement, so the script is whole when the run
        // opens it.
        std::ofstream(script) << R"({"op":"advance","seconds":2})" << '\n'
                              << R"({"op":"focus","hasFocus":false})" << '\n'
                              << R"({"op":"advance","seconds":1})" << '\n';
        options.qaScript = script.string();
        options.qaOut = (dir / "answers.jsonl").string();
    }
    std::vector<Json> NativeAlerts() const {
        std::vector<Json> lines;
        // A file that was never written gives an empty list, so the tests that expect no alert
        // need no check for the file.
        std::ifstream in(dir / "data" / "notifications" / "native-alerts.jsonl");
        for (std::string line; std::getline(in, line);) lines.push_back(Json::parse(line));
        return lines;
    }
    int StoredInt(std::string_view key) const {
        storage::SqliteKeyValueStore settings(dir / "data" / "settings.sqlite");
        // The -1 for an absent key keeps "never stored" apart from a stored 0, and the refusal
        // tests rely on that difference.
        return settings.GetInt(key, -1);
    }
    std::string StoredString(std::string_view key) const {
        storage::SqliteKeyValueStore settings(dir / "data" / "settings.sqlite");
        return settings.GetString(key, "");
    }

    // Held as a std::string because setenv and unsetenv need a terminated name.
    const std::string kBackendVariable{notifications::VirelNotificationBackendConfig::EnvironmentVariable};
    fs::path dir = fs::path(::testing::TempDir()) /
                   (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
};

TEST_F(OsNotificationsRunTest, AnAllowingPhoneRegistersForPushAndSubscribesAtTheBackend) {
    virel::testing::LoopbackHttpServer server;
    // The server is already listening when its address is set, and it outlives the run, so the
    // requests can be read after RunApp returns.
    setenv(kBackendVariable.c_str(), server.Url("").c_str(), 1);
    RunOptions options = Options(engine::RuntimePlatform::Android, "allow");
    // Real time, so the request has time to arrive.
    options.virtualClock = false;
    options.forSeconds = 3.0;
    ASSERT_EQ(RunApp(options), 0);

    EXPECT_EQ(StoredInt(NotificationsManager::NotificationsGrantedKey), 1);
    EXPECT_EQ(StoredInt(NotificationsManager::PxsPushRegistrationStateKey), 1);
    const std::string token = StoredString(NotificationsManager::PxsPushTokenKey);
    ASSERT_FALSE(token.empty());
    // The last request is the one checked, so earlier ones are allowed. Its token must equal the
    // stored one, which ties what was sent to what the phone keeps.
    const auto requests = server.Requests();
    ASSERT_FALSE(requests.empty());
    EXPECT_EQ(requests.back().path, "/api/notifications/subscription");
    const Json body = Json::parse(requests.back().body);
    EXPECT_EQ(body["pushToken"], token);
    EXPECT_EQ(body["enabled"], true);
    EXPECT_TRUE(NativeAlerts().empty());
}

TEST_F(OsNotificationsRunTest, WithoutABackendTheTokenIsKeptAndNothingIsSent) {
    RunOptions options = Options(engine::RuntimePlatform::Android, "allow");
    // The log has to be on here: with no lines to search, the two checks for absent text below
    // would prove nothing.
    options.logOff = false;
    options.forSeconds = 3.0;
    engine::ScopedLogCapture log;
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_FALSE(StoredString(NotificationsManager::PxsPushTokenKey).empty());
    EXPECT_FALSE(log->Contains("[VirelPushSubscriptionService]"));
    EXPECT_FALSE(log->Contains("/api/notifications/subscription"));
}

TEST_F(OsNotificationsRunTest, ARefusingPhoneStoresTheRefusalAndSubscribesNothing) {
    // A backend is set although no request is expected, so the refusal is the reason for the
    // silence and not a missing address.
    virel::testing::LoopbackHttpServer server;
    setenv(kBackendVariable.c_str(), server.Url("").c_str(), 1);
    RunOptions options = Options(engine::RuntimePlatform::Android, "deny");
    options.forSeconds = 3.0;
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_EQ(StoredInt(NotificationsManager::NotificationsGrantedKey), 0);
    EXPECT_EQ(StoredInt(NotificationsManager::NotificationPermissionStateKey), 2);
    // Here -1 is the default of StoredInt: the refusal itself is stored, but no registration state
    // is.
    EXPECT_EQ(StoredInt(NotificationsManager::PxsPushRegistrationStateKey), -1);
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(OsNotificationsRunTest, WindowsRecordsTheShortcutsAndTheConfirmationToast) {
    RunOptions options = Options(engine::RuntimePlatform::WindowsPlayer, "allow");
    UseFocusLossScript(options);
    ASSERT_EQ(RunApp(options), 0);
    const auto lines = NativeAlerts();
    // The lines are indexed up to 2 below, so a wrong count must stop the test.
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0]["kind"], "shortcut");
    EXPECT_EQ(lines[0]["platform"], "windows");
    EXPECT_EQ(lines[0]["appId"], "com.kyt.virel");
    // The shortcut's path lies under the data folder, not in the Start Menu of the machine that
    // runs the test.
    EXPECT_EQ(lines[0]["path"], (dir / "data" / "windows" / "Start Menu" / "Programs" / "Virel.lnk").string());
    EXPECT_EQ(lines[1]["kind"], "shortcut");
    EXPECT_EQ(lines[2]["kind"], "toast");
    EXPECT_EQ(lines[2]["template"], "ToastText02");
    EXPECT_EQ(lines[2]["title"], "Notifications Enabled");
    EXPECT_EQ(lines[2]["body"], "You will receive notifications on this device.");
    // The focus loss comes 2 s (and one frame) after the grant; the toast 0.75 s after that.
    const double delay = lines[2]["time"].get<double>() - lines[0]["time"].get<double>();
    // 2 s + 0.75 s gives the lower bound of 2.75, and the upper one leaves 0.05 s for frames. The
    // script lasts 3 s in all, so its final 1 s is long enough for the toast to come before the
    // end.
    EXPECT_GE(delay, 2.75);
    EXPECT_LT(delay, 2.8);
    // The second shortcut record belongs to the toast and not to the grant: both carry the same
    // time.
    EXPECT_EQ(lines[1]["time"], lines[2]["time"]);
}

TEST_F(OsNotificationsRunTest, MacosPostsTheConfirmationUnderAFreshIdentifier) {
    RunOptions options = Options(engine::RuntimePlatform::OSXPlayer, "allow");
    UseFocusLossScript(options);
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_EQ(StoredInt(NotificationsManager::NotificationPermissionStateKey), 1);
    const auto lines = NativeAlerts();
    // One line in all: unlike Windows, macOS records no shortcut beside the alert.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["kind"], "alert");
    EXPECT_EQ(lines[0]["platform"], "macos");
    EXPECT_EQ(lines[0]["title"], "Notifications Enabled");
    // virel_notifications_enabled_[0-9a-f]{32}
    const std::string identifier = lines[0]["identifier"];
    const std::string prefix = "virel_notifications_enabled_";
    // The length is settled first, 28 + 32 = 60 characters, because the search for a wrong digit
    // below would also find nothing in an identifier that ends at its prefix.
    ASSERT_EQ(identifier.size(), prefix.size() + 32) << identifier;
    EXPECT_EQ(identifier.substr(0, prefix.size()), prefix);
    EXPECT_EQ(identifier.find_first_not_of("0123456789abcdef", prefix.size()), std::string::npos) << identifier;
}

TEST_F(OsNotificationsRunTest, DesktopRefusalsStoreTheirStateAndAlertNothing) {
    // A refusal is stored as 2. State 3 stands both for the answer "none" on macOS and for Linux,
    // where even "allow" ends without a grant.
    const struct {
        engine::RuntimePlatform platform;
        const char* permission;
        int state;
    } cases[] = {
        {engine::RuntimePlatform::WindowsPlayer, "deny", 2},
        {engine::RuntimePlatform::OSXPlayer, "deny", 2},
        {engine::RuntimePlatform::OSXPlayer, "none", 3},
        {engine::RuntimePlatform::LinuxPlayer, "allow", 3},
    };
    for (const auto& c : cases) {
        // Each case starts without the settings and alerts of the one before, which could
        // otherwise satisfy its checks. The script lies outside this folder and is written anew.
        fs::remove_all(dir / "data");
        RunOptions options = Options(c.platform, c.permission);
        UseFocusLossScript(options);
        ASSERT_EQ(RunApp(options), 0);
        // The expected 0 is a stored value, since an absent key would read as -1.
        EXPECT_EQ(StoredInt(NotificationsManager::NotificationsGrantedKey), 0) << c.permission;
        EXPECT_EQ(StoredInt(NotificationsManager::NotificationPermissionStateKey), c.state) << c.permission;
        EXPECT_TRUE(NativeAlerts().empty()) << c.permission;
    }
}

}  // namespace
}  // namespace virel::app
