// The phone's preferences pages through `virel run`, paired with the simulated device, opened by QA
// clicks as a user taps them: the Preferences tab, the device card, App Preferences at the top and
// at its feedback form. The firmware auto-check is switched off, so no release host is asked. A
// changed golden is made by running the test and copying <test temp dir>/frame.png over it after
// looking at it.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

#include "platform/crypto/Sha256.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/LiveQaScript.h"
#include "tests/app/PairedScreenRunTest.h"
#include "tests/firmware/support/ReleaseHost.h"

namespace virel::app {
namespace {

// The Preferences check's answer comes from a loopback release host on the HTTP client's thread,
// which keeps no pace with the virtual clock: frames go on until the notice shows, within a bound
// far above what the answer takes on a loaded machine.
std::string UntilTheUpdateNoticeShows() {
    return testing::Until(R"({"op":"assert_visible","target":{"name":"Firmware Update Install Button"}})", 60);
}

class MobilePreferencesScreensTest : public testing::PairedScreenRunTest {
protected:
    // Runs the clicks after pairing (then, when asked, scrolls that view to its top), then the further
    // script lines; every answer must be a success.
    void RunClicks(const std::vector<std::string>& targets, const std::string& scrollToTop = {},
                   bool firmwareCheck = false, const std::vector<std::string>& then = {}) {
        std::vector<std::string> script = {R"({"op":"advance","seconds":8})"};
        for (const auto& target : targets) {
            script.push_back(R"({"op":"click","target":{"name":")" + target + R"("}})");
            script.push_back(R"({"op":"advance","seconds":1})");
        }
        if (!scrollToTop.empty()) {
            script.push_back(R"({"op":"scroll","target":{"name":")" + scrollToTop + R"("},"amount":-1})");
            script.push_back(R"({"op":"advance","seconds":0.5})");
        }
        script.insert(script.end(), then.begin(), then.end());
        options.gameLinkPort.reset();
        if (!firmwareCheck) options.mobileSettings.emplace_back("skipMobileFirmwareUpdateCheck", "true");
        testing::LiveQaScript run(options, dir, "prefs");
        for (const auto& line : script) {
            const auto answer = run.Step(line);
            EXPECT_TRUE(testing::Succeeded(answer)) << line << " -> " << answer.dump();
        }
        ASSERT_EQ(run.Finish(), 0);
    }
};

TEST_F(MobilePreferencesScreensTest, ThePreferencesTabShowsTheDeviceCardAndTheAppRows) {
    RunClicks({"btn - Button Navigate to App Pre"});
    testing::ExpectMatchesGolden(options.capturePath, "MobilePreferencesMain", 1080, 2340);
}

TEST_F(MobilePreferencesScreensTest, TheDeviceCardOpensDeviceSettings) {
    RunClicks({"btn - Button Navigate to App Pre", "Current Virel Card"});
    testing::ExpectMatchesGolden(options.capturePath, "MobileDeviceSettings", 1080, 2340);
}

TEST_F(MobilePreferencesScreensTest, TheFirmwareDetailsCardOpensOnTap) {
    RunClicks({"btn - Button Navigate to App Pre", "Current Virel Card", "Latest Firmware Details Card"});
    testing::ExpectMatchesGolden(options.capturePath, "MobileDeviceSettingsFirmwareDetails", 1080, 2340);
}

// A loopback release host with a newer release: the auto-check of Preferences finds it and Device
// Settings shows the update notice with the release's notes.
TEST_F(MobilePreferencesScreensTest, ANewerReleaseShowsTheUpdateNotice) {
    firmware::testing::ReleaseHost host;
    const nlohmann::json release = {
        {"tag_name", "v3.5.0"},
        {"name", "Firmware 3.5.0"},
        {"published_at", "2026-03-05T23:30:00Z"},
        {"body", "## v3.5.0\n- **Faster** pairing with saved devices\n- LED presets keep their brightness after "
                 "sleep\n* [x] Battery reading right after reconnecting\n- Fewer dropped links on busy channels\n"
                 "- Calibration remembers the last level"},
        {"assets",
         {{{"name", "VIREL_Firmware_3.5.0.bin"},
           {"browser_download_url", host.Url("/download/VIREL_Firmware_3.5.0.bin")},
           {"size", 1'572'864}}}}};
    host.Answer("/repos/KytTechnology/QimX-Firmware/releases/latest", {200, release.dump()});
    options.firmwareReleaseApi = host.Origin();
    RunClicks({"btn - Button Navigate to App Pre", "Current Virel Card"}, {}, true, {UntilTheUpdateNoticeShows()});
    testing::ExpectMatchesGolden(options.capturePath, "MobileDeviceSettingsFirmwareUpdate", 1080, 2340);
}

// Install Update on Device Settings downloads the served release and sends it to the simulated
// device over SMP; the device resets into it and is reconnected on the new version.
TEST_F(MobilePreferencesScreensTest, InstallUpdateSendsTheReleaseToTheDeviceWhichComesBackOnIt) {
    firmware::testing::ReleaseHost host;
    const std::string image =
        engine::ReadFile(std::string(VIREL_SOURCE_ASSETS_DIR) + "/test/sample-firmware-3.5.0.bin").value_or("");
    ASSERT_FALSE(image.empty());
    host.Answer("/download/VIREL_Firmware_3.5.0.bin", {200, image});
    const nlohmann::json release = {
        {"tag_name", "v3.5.0"},
        {"name", "Firmware 3.5.0"},
        {"assets",
         {{{"name", "VIREL_Firmware_3.5.0.bin"},
           {"browser_download_url", host.Url("/download/VIREL_Firmware_3.5.0.bin")},
           {"size", image.size()},
           {"digest", "sha256:" + crypto::Sha256Hex(image)}}}}};
    host.Answer("/repos/KytTechnology/QimX-Firmware/releases/latest", {200, release.dump()});
    options.firmwareReleaseApi = host.Origin();
    options.logOff = false;
    engine::ScopedLogCapture log;
    // The download is on the HTTP client's thread too: frames go on until the section says the
    // device is up to date, then for the reads of the restarted device, which follow the clock.
    // Device Info still names the serial once the restarted device is read again.
    RunClicks({"btn - Button Navigate to App Pre", "Current Virel Card"}, {}, true,
              {UntilTheUpdateNoticeShows(), R"({"op":"click","target":{"name":"Firmware Update Install Button"}})",
               R"({"op":"advance","seconds":1})",
               testing::Until(R"({"op":"assert_visible","target":{"name":"Firmware Banner Title","text":"Virel is up to date"}})", 120),
               R"({"op":"advance","seconds":60})", R"({"op":"assert_visible","target":{"text":"Serial Number"}})"});
    EXPECT_EQ(host.RequestsTo("/download/VIREL_Firmware_3.5.0.bin").size(), 1u) << "one download";
    EXPECT_TRUE(log->Contains("[MainMobileFlowController] Phone battery transfer gate passed."));
    EXPECT_FALSE(log->Contains("[MainMobileFlowController] Mobile firmware update failed"));
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Device reset requested; a BLE restart is now expected."));
    EXPECT_TRUE(log->Contains("[MCUBootDFU] DFU sequence finished!"));
    EXPECT_TRUE(log->Contains("[virel] Device session loaded. device='Virel-7F3A' firmware=3.5.0"))
        << "the device is reconnected on the new version";
}

TEST_F(MobilePreferencesScreensTest, AppPreferencesFromTheTop) {
    RunClicks({"btn - Button Navigate to App Pre", "Notifications Row"}, "App Preferences Scroll");
    testing::ExpectMatchesGolden(options.capturePath, "MobileAppPreferences", 1080, 2340);
}

TEST_F(MobilePreferencesScreensTest, TheSendFeedbackRowScrollsToTheForm) {
    RunClicks({"btn - Button Navigate to App Pre", "Send Feedback Row"});
    testing::ExpectMatchesGolden(options.capturePath, "MobileAppPreferencesFeedback", 1080, 2340);
}

}  // namespace
}  // namespace virel::app
