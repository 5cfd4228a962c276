// A default run, as a new user starts it with no options, needs no network: the maker's firmware
// release service, app-update server and feedback backend are answered by their local stand-ins.
// Each journey runs `virel run` in its own process on the virtual clock with a fresh data folder
// and a QA script; nothing may be logged as an error, no request may leave the machine, and no
// screen may blame the user's connection. Placing the shipped sample release (the documented step)
// makes both apps offer it and install it on the simulated device.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "platform/engine/Text.h"
#include "tests/app/MobileOnboardingScript.h"

namespace virel::app {
namespace {

namespace fs = std::filesystem;
using Script = std::vector<std::string>;

std::string Click(const std::string& name) { return nlohmann::json{{"op", "click"}, {"target", {{"name", name}}}}.dump(); }
std::string Shown(const std::string& name) {
    return nlohmann::json{{"op", "assert_visible"}, {"target", {{"name", name}}}}.dump();
}
std::string Advance(double seconds) { return nlohmann::json{{"op", "advance"}, {"seconds", seconds}}.dump(); }
std::string Get(const std::string& name) {
    return nlohmann::json{{"op", "get_element"}, {"target", {{"name", name}}}}.dump();
}
std::string Type(const std::string& name, const std::string& value) {
    return nlohmann::json{{"op", "set_text"}, {"target", {{"name", name}}}, {"value", value}}.dump();
}
// A screenshot is drawn at the end of its frame: scripts let that frame pass before the next step.
std::string Capture(const std::string& name) {
    return nlohmann::json{{"op", "capture_screenshot"}, {"fileName", name}}.dump();
}
// What is on screen, for the checks on the copy of every page the journey passes.
std::string Snapshot() { return R"({"op":"get_ui_snapshot","maxItems":5000})"; }

Script Plus(Script a, const Script& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The desktop setup as the user clicks it: Connect, the device, Onwards, Grant, Allow; the firmware
// check starts after the last.
const Script kDesktopSetupToFirmwareCheck = {
    Advance(2), Click("btn - Primary Connect Virel"), Advance(3), Click("btn - Button Connect Device Add"), Advance(10),
    Click("btn - Onwards"), Advance(1), Click("btn - Primary Grant Permission ("), Advance(1),
    Click("btn - Primary Allow Notification"),
};

class LocalServicesRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              (std::string("virel-local-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(data());
    }

    // Where a user's data lives by default, under a data home of the test's own.
    fs::path dataHome() const { return dir / "xdg"; }
    fs::path data() const { return dataHome() / "virel"; }

    // The documented command (docs/local-services.md) that places the shipped sample image as the
    // latest release, run as the page says: from the repository root, for the default data folder.
    void PlaceSampleRelease() const {
        const fs::path root = fs::path(VIREL_SOURCE_ASSETS_DIR).parent_path();
        std::string step;
        for (const auto& line : engine::text::Split(engine::ReadFile(root / "docs" / "local-services.md").value_or(""), "\n", true))
            if (line.find("sample-firmware-release.json") != std::string::npos) step = engine::text::Trim(line);
        ASSERT_FALSE(step.empty()) << "the documented step";
        const fs::path stepFile = dir / "step.sh";
        ASSERT_TRUE(engine::WriteFile(stepFile, step + "\n"));
        const std::string command = "cd \"" + root.string() + "\" && XDG_DATA_HOME=\"" + dataHome().string() +
                                    "\" /bin/sh \"" + stepFile.string() + "\"";
        ASSERT_EQ(std::system(command.c_str()), 0) << step;
        const fs::path catalogue = data() / "cloud" / "firmware-releases";
        EXPECT_EQ(engine::ReadFile(catalogue / "sample-firmware-3.5.0.bin"),
                  engine::ReadFile(root / "assets/test/sample-firmware-3.5.0.bin"));
        EXPECT_TRUE(fs::exists(catalogue / "latest.json"));
    }

    // Runs the script with no option but the platform's; every answer must be a success.
    void Run(const Script& script, const std::string& platformArgs = "") {
        const fs::path scriptFile = dir / "script.jsonl";
        {
            std::ofstream out(scriptFile);
            for (const auto& line : script) out << line << '\n';
        }
        const fs::path answersFile = dir / "answers.jsonl";
        const fs::path outputFile = dir / "output.txt";
        const std::string command = std::string("\"") + VIREL_BINARY + "\" run --virtual-clock --no-game-link " +
                                    platformArgs + " --data-dir \"" + data().string() + "\" --qa-script \"" +
                                    scriptFile.string() + "\" --qa-out \"" + answersFile.string() + "\" > \"" +
                                    outputFile.string() + "\" 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        output = engine::ReadFile(outputFile).value_or("");
        answers.clear();
        for (const auto& line : engine::text::Split(engine::ReadFile(answersFile).value_or(""), "\n", true))
            answers.push_back(nlohmann::json::parse(line));
        ASSERT_EQ(answers.size(), script.size());
        // A snapshot's answer is the snapshot itself, without a success flag.
        for (size_t i = 0; i < answers.size(); ++i)
            EXPECT_TRUE(answers[i].value("success", script[i] == Snapshot()))
                << script[i] << " -> " << answers[i].dump().substr(0, 600);
    }

    // The run logged no error, asked no host off this machine, and no screen it showed blamed the
    // user's connection.
    void ExpectNoErrorNoNetworkNoConnectionClaim() const {
        EXPECT_EQ(output.find("[error]"), std::string::npos) << output;
        EXPECT_EQ(output.find("[exception]"), std::string::npos) << output;
        for (const auto& line : engine::text::Split(output, "\n", true)) {
            if (line.find("[HttpClient] ") == std::string::npos) continue;
            EXPECT_TRUE(line.find(" 127.0.0.1") != std::string::npos || line.find(" localhost") != std::string::npos)
                << line;
        }
        for (const auto& answer : answers) {
            const std::string text = engine::text::ToLowerInvariant(answer.dump());
            EXPECT_EQ(text.find("internet"), std::string::npos) << answer.dump().substr(0, 400);
            EXPECT_EQ(text.find("no network"), std::string::npos) << answer.dump().substr(0, 400);
        }
    }

    // The text of the element the answer to the script's line `index` describes.
    std::string TextAt(size_t index) const {
        return index < answers.size() ? answers[index]["element"].value("text", std::string("<no text>")) : "<no answer>";
    }
    size_t IndexOf(const Script& script, const std::string& line, size_t from = 0) const {
        const auto it = std::find(script.begin() + static_cast<std::ptrdiff_t>(from), script.end(), line);
        return static_cast<size_t>(it - script.begin());
    }
    std::vector<std::string> Reports() const {
        return engine::text::Split(engine::ReadFile(data() / "cloud" / "user-reports.jsonl").value_or(""), "\n", true);
    }

    fs::path dir;
    std::string output;
    std::vector<nlohmann::json> answers;
};


// Phone, nothing published: onboarding goes on from the firmware check, Device Settings says no
// update is offered, the app-update check says there is no update source, and feedback is kept.
TEST_F(LocalServicesRunTest, ThePhoneByDefaultOffersNothingClaimsNothingAndKeepsFeedback) {
    const std::string feedback = "The lid squeaks when it opens.";
    const Script script = Plus(
        Plus(testing::kOnboardingToFirmwareCheck, {Advance(5), Snapshot()}),
        Plus(testing::kOnboardingFromAlmostThere,
             {Click("btn - Button Navigate to App Pre"), Advance(1), Click("Current Virel Card"), Advance(3),
              Get("Firmware Banner Title"), Get("Firmware Banner Detail"), Snapshot(), Capture("phone-device-settings"), Advance(0.1),
              Click("Device Settings Back Button"), Advance(1), Click("Notifications Row"), Advance(1),
              R"({"op":"scroll","target":{"name":"App Preferences Scroll"},"amount":-1})", Advance(0.5),
              Click("App Update Banner"), Advance(1), Get("App Update Title"), Snapshot(), Capture("phone-app-updates"), Advance(0.1),
              Click("App Preferences Back Button"), Advance(1), Click("Send Feedback Row"), Advance(1),
              Type("What happened?* Input", feedback), Type("Steps to reproduce* Input", "Open the lid."),
              R"({"op":"scroll","target":{"name":"Send Feedback Button"},"amount":0.1})", Advance(0.5),
              Click("Send Feedback Button"), Advance(2), Get("App Preferences Status"), Snapshot()}));
    Run(script);
    ExpectNoErrorNoNetworkNoConnectionClaim();
    EXPECT_EQ(TextAt(IndexOf(script, Get("Firmware Banner Title"))), "No firmware update offered");
    EXPECT_EQ(TextAt(IndexOf(script, Get("Firmware Banner Detail"))), "v3.4.0 - Installed on this Virel");
    EXPECT_EQ(TextAt(IndexOf(script, Get("App Update Title"))), "No app update source");
    EXPECT_TRUE(TextAt(IndexOf(script, Get("App Preferences Status"))).starts_with("Feedback sent"))
        << TextAt(IndexOf(script, Get("App Preferences Status")));
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(feedback), std::string::npos) << reports[0];
}

// The desktop setup from Connect to Home with nothing published: no update is offered and setup goes
// on; Preferences says it has not checked, then that nothing is offered; the app-update check says
// there is no update source; feedback is kept.
TEST_F(LocalServicesRunTest, TheDesktopByDefaultFinishesSetupClaimsNothingAndKeepsFeedback) {
    const std::string feedback = "The Scent Lab froze after a preview.";
    const Script script = Plus(kDesktopSetupToFirmwareCheck,
                               {Advance(8), Shown("Desktop Screen Set Up 16 Almost "), Snapshot(),
                                Click("btn - Button Skip"), Advance(2), Click("btn - Button Preferences"), Advance(2),
                                Get("Update Banner Title"), Capture("desktop-firmware-before"), Advance(0.1), Click("Check Updates"),
                                Advance(3), Get("Update Banner Title"), Get("Update Banner Details"), Snapshot(),
                                Capture("desktop-firmware-after"), Advance(0.1), Click("App Preferences Tab"), Advance(1),
                                Get("App Update Banner Title"), Click("Check App Updates Button"), Advance(2),
                                Get("App Update Banner Title"), Snapshot(), Capture("desktop-app-updates"), Advance(0.1),
                                Type("What happened? * Input", feedback),
                                Type("What did you expect to happen? * Input", "The preview to end."),
                                R"({"op":"scroll","target":{"name":"Send Feedback Button"},"amount":1})", Advance(0.5),
                                Click("Send Feedback Button"), Advance(2), Get("Status Title"), Snapshot()});
    Run(script, "--platform windows");
    ExpectNoErrorNoNetworkNoConnectionClaim();
    const size_t before = IndexOf(script, Get("Update Banner Title"));
    EXPECT_EQ(TextAt(before), "Not checked for updates yet");
    EXPECT_EQ(TextAt(IndexOf(script, Get("Update Banner Title"), before + 1)), "No firmware update offered");
    EXPECT_EQ(TextAt(IndexOf(script, Get("Update Banner Details"))),
              "Virel Firmware v3.4.0 is installed; no firmware release is published.");
    const size_t app = IndexOf(script, Get("App Update Banner Title"));
    EXPECT_EQ(TextAt(app), "No app update source");
    EXPECT_EQ(TextAt(IndexOf(script, Get("App Update Banner Title"), app + 1)), "No app update source");
    EXPECT_EQ(TextAt(IndexOf(script, Get("Status Title"))), "Feedback sent");
    const auto reports = Reports();
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_NE(reports[0].find(feedback), std::string::npos) << reports[0];
}

// With the sample placed, the phone's onboarding offers 3.5.0 and installs it; the device comes back
// on it.
TEST_F(LocalServicesRunTest, ThePhoneOnboardingInstallsThePlacedRelease) {
    PlaceSampleRelease();
    Run(Plus(testing::kOnboardingToFirmwareCheck,
             {Advance(5), Shown("Mobile Screen Update Available"), Snapshot(), Click("btn - Update Available Update"),
              Advance(60), Shown("Mobile Screen Almost There")}));
    ExpectNoErrorNoNetworkNoConnectionClaim();
    EXPECT_NE(output.find("Firmware restart verified. firmwareVersion='3.5.0', surface=mobile_onboarding."),
              std::string::npos)
        << output;
}

// With the sample placed, Device Settings offers 3.5.0 after onboarding's "Maybe later" and installs
// it; the device comes back on it and the section says so.
TEST_F(LocalServicesRunTest, ThePhoneDeviceSettingsInstallThePlacedRelease) {
    PlaceSampleRelease();
    const Script script = Plus(
        Plus(testing::kOnboardingToFirmwareCheck,
             {Advance(5), Shown("Mobile Screen Update Available"), Click("btn - Update Available Maybe Later"),
              Advance(0.5)}),
        Plus(testing::kOnboardingFromAlmostThere,
             {Click("btn - Button Navigate to App Pre"), Advance(1), Click("Current Virel Card"), Advance(3),
              Capture("phone-device-settings-offer"), Advance(0.1), Click("Firmware Update Install Button"), Advance(90),
              Get("Firmware Banner Title"), Capture("phone-device-settings-installed"), Advance(0.1)}));
    Run(script);
    ExpectNoErrorNoNetworkNoConnectionClaim();
    EXPECT_NE(output.find("Firmware restart verified. firmwareVersion='3.5.0', surface=mobile_preferences."),
              std::string::npos)
        << output;
    EXPECT_EQ(TextAt(IndexOf(script, Get("Firmware Banner Title"))), "Virel is up to date");
}

// With the sample placed, the desktop setup's firmware page offers 3.5.0 and installs it over the
// Windows transport; after the restart check setup goes on.
TEST_F(LocalServicesRunTest, TheDesktopSetupInstallsThePlacedRelease) {
    PlaceSampleRelease();
    Run(Plus(kDesktopSetupToFirmwareCheck,
             {Advance(8), Get("Content Firmware Update Available"), Snapshot(), Click("btn - Button Primary Update"),
              Advance(90), Shown("Desktop Screen Set Up 16 Almost ")}),
        "--platform windows");
    ExpectNoErrorNoNetworkNoConnectionClaim();
    EXPECT_NE(output.find("[DesktopSetupFlowController] Firmware restart reconnect is ready. firmwareVersion='3.5.0'."),
              std::string::npos)
        << output;
    EXPECT_NE(output.find("Device session loaded. device='Virel-7F3A' firmware=3.5.0"), std::string::npos);
}

// With the sample placed, Preferences' Firmware Updates offers 3.5.0 after setup's "Maybe later" and
// installs it through the setup's installer, back on Preferences with the verified version.
TEST_F(LocalServicesRunTest, TheDesktopPreferencesInstallThePlacedRelease) {
    PlaceSampleRelease();
    const Script script =
        Plus(kDesktopSetupToFirmwareCheck,
             {Advance(8), Click("btn - Button Secondary Maybe Lat"), Advance(2), Click("btn - Button Skip"), Advance(2),
              Click("btn - Button Preferences"), Advance(2), Click("Check Updates"), Advance(3),
              Get("Update Banner Title"), Click("Check Updates"), Advance(1), Click("btn - Button Primary Update"),
              Advance(90), Get("Update Banner Title"), Get("Update Banner Details"), Capture("desktop-firmware-installed"), Advance(0.1)});
    Run(script, "--platform windows");
    ExpectNoErrorNoNetworkNoConnectionClaim();
    const size_t offer = IndexOf(script, Get("Update Banner Title"));
    EXPECT_EQ(TextAt(offer), "Firmware update available");
    EXPECT_EQ(TextAt(IndexOf(script, Get("Update Banner Title"), offer + 1)), "You're up to date");
    EXPECT_NE(output.find("[DesktopSetupFlowController] Firmware restart reconnect is ready. firmwareVersion='3.5.0'."),
              std::string::npos)
        << output;
}

}  // namespace
}  // namespace virel::app
