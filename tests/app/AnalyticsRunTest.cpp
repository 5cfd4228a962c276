/*
 * Runs the app for a short stretch of virtual time and reads back the analytics events it wrote to
 * its data folder, one JSON object per line. Most runs go through RunApp in this process; the
 * operating system test starts the built program once per platform instead. Each run gets a named
 * folder under the test temp dir, which is emptied first because it can outlive a test run. The
 * cases cover the plain session, the system name, the preference that turns events off, and a run
 * with a paired device.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::app {
namespace {

namespace fs = std::filesystem;

// A missing file gives an empty list, the same as a file with no events, so callers that need
// events have to check for that. A line that isn't valid JSON throws and fails the test.
std::vector<nlohmann::json> EventLines(const fs::path& dataDir) {
    std::vector<nlohmann::json> lines;
    std::ifstream in(dataDir / "cloud" / "analytics-events.jsonl");
    for (std::string line; std::getline(in, line);) lines.push_back(nlohmann::json::parse(line));
    return lines;
}

// The virtual clock makes the length exact, which is why the first test can expect elapsed_seconds
// to be 1. Tests that need a connection lengthen the run and turn on pairing.
RunOptions OneSecondRun(const fs::path& dataDir) {
    RunOptions options;
    options.forSeconds = 1.0;
    options.virtualClock = true;
    options.dataDir = dataDir.string();
    options.logOff = true;
    return options;
}

TEST(AnalyticsRunTest, ARunWritesItsSessionEventsToTheDataFolder) {
    const auto dir = fs::path(::testing::TempDir()) / "virel-analytics-run-test";
    fs::remove_all(dir);
    ASSERT_EQ(RunApp(OneSecondRun(dir)), 0);

    const auto lines = EventLines(dir);
    std::vector<std::string> names;
    // Compares the order as well as the names, so an extra, missing or moved event fails here.
    for (const auto& line : lines) names.push_back(line["eventname"]);
    // The phone flow records its first page, the logo, as it starts.
    EXPECT_EQ(names, (std::vector<std::string>{"vad_scene_loaded", "vad_onboarding_step_viewed", "vad_app_launch",
                                               "vad_app_session_started", "vad_app_session_ended"}));
    // Stops the test before lines[0] and lines[4] are read from a shorter list.
    ASSERT_EQ(lines.size(), 5u);
    const auto sessionId = lines[0]["parameters"]["session_id"];
    for (const auto& line : lines) {
        EXPECT_EQ(line["parameters"]["session_id"], sessionId);
        EXPECT_EQ(line["parameters"]["scene"], "MainMobile");
        EXPECT_EQ(line["parameters"]["surface"], line["eventname"] == "vad_onboarding_step_viewed" ? "onboarding" : "mobile");
        // The host's link, never connected in this run.
        EXPECT_EQ(line["parameters"]["transport"], "BLE");
        EXPECT_EQ(line["parameters"]["connection_state"], "disconnected");
    }
    EXPECT_EQ(lines[0]["parameters"]["load_mode"], "Single");
    EXPECT_EQ(lines[4]["parameters"]["elapsed_seconds"], 1);
}

TEST(AnalyticsRunTest, EveryEventNamesTheOperatingSystemThePlatformRunsAs) {
    const struct {
        const char* platform;
        const char* os;
    } cases[] = {
        {"android", "Android OS 14 / API-34"},
        {"windows", "Windows 11  (10.0.22631) 64bit"},
        {"macos", "Mac OS X 14.4.1"},
        {"linux", "Linux 6.1 Debian GNU/Linux 12 64bit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.platform);
        const auto dir = fs::path(::testing::TempDir()) / (std::string("virel-analytics-os-run-test-") + c.platform);
        fs::remove_all(dir);
        // Each platform in its own process, as a user starts it.
        const std::string command = std::string("\"") + VIREL_BINARY + "\" run --virtual-clock --for 1 --no-game-link" +
                                    " --platform " + c.platform + " --data-dir \"" + dir.string() + "\" >/dev/null 2>&1";
        // A failed start ends the whole test, so the platforms after it are not tried.
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        const auto lines = EventLines(dir);
        // Without this, a run that wrote no events would pass, as the loop below would have
        // nothing to check.
        ASSERT_FALSE(lines.empty());
        for (const auto& line : lines) EXPECT_EQ(line["parameters"]["os"], c.os) << line["eventname"];
    }
}

TEST(AnalyticsRunTest, WithAnalyticsOffInThePreferencesARunWritesNoEvents) {
    const auto dir = fs::path(::testing::TempDir()) / "virel-analytics-off-run-test";
    fs::remove_all(dir);
    {
        // The inner block closes this store before the app starts on the same file. Save comes
        // before that, so the run finds the preference already set.
        storage::SqliteKeyValueStore settings(dir / "settings.sqlite");
        settings.SetInt(session::VirelPreferencesService::AnalyticsEnabledKey, 0);
        settings.Save();
    }
    // Connected long enough for the device session and its automatic events.
    RunOptions options = OneSecondRun(dir);
    options.forSeconds = 15.0;
    options.pairFirst = true;
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_TRUE(fs::is_regular_file(dir / "cloud" / "installation.json"));  // the services did start
    EXPECT_FALSE(fs::exists(dir / "cloud" / "analytics-events.jsonl"));
    // A stored device id shows that the run did connect, so the missing events file comes from the
    // preference and not from a run where nothing happened.
    storage::SqliteKeyValueStore settings(dir / "settings.sqlite");
    EXPECT_FALSE(settings.GetString(session::VirelPreferencesService::LastBleDeviceIdKey, "").empty());
}

TEST(AnalyticsRunTest, AConnectedRunAlsoWritesTheDeviceEvents) {
    const auto dir = fs::path(::testing::TempDir()) / "virel-analytics-connected-run-test";
    fs::remove_all(dir);
    RunOptions options = OneSecondRun(dir);
    options.forSeconds = 15.0;
    options.pairFirst = true;
    ASSERT_EQ(RunApp(options), 0);
    std::vector<std::string> names;
    for (const auto& line : EventLines(dir)) names.push_back(line["eventname"]);
    // Looks only for the presence of each event. Order, repeats and other events in the run don't
    // matter here.
    for (const char* event : {"vad_connection_attempt_started", "vad_connection_result", "vad_device_identity_observed",
                              "vad_cartridge_identity_observed", "vad_device_status_init_result"})
        EXPECT_NE(std::find(names.begin(), names.end(), event), names.end()) << event;
}

}  // namespace
}  // namespace virel::app
