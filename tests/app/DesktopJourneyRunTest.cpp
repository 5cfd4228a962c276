// The desktop app as its owner walks it: `virel run --platform windows` on a fresh data folder, a
// QA script clicking what a person clicks through the shipped MainDesktop scene, the simulated
// device paired over the simulated Windows library, on the virtual clock. Every answer of the
// script must be a success, and no run logs an error or a scene object it could not find.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/net/WebSocketClient.h"
#include "tests/app/LiveQaScript.h"
#include "tests/firmware/support/ReleaseHost.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::app {
namespace {

namespace fs = std::filesystem;
using Script = std::vector<std::string>;
using testing::Until;

const std::string kSample = std::string(VIREL_SOURCE_ASSETS_DIR) + "/test/sample-firmware-3.5.0.bin";

// std::to_string writes six decimals, so Advance(0.5) gives {"op":"advance","seconds":0.500000},
// which is still a valid JSON number.
std::string Advance(double seconds) { return R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}"; }
// The name is pasted into the JSON as it is, here and in the other raw-string helpers, so it must
// hold no quotes or backslashes.
std::string Click(const std::string& name) { return R"({"op":"click","target":{"name":")" + name + R"("}})"; }
std::string ClickText(const std::string& text) { return R"({"op":"click","target":{"text":")" + text + R"("}})"; }
std::string Visible(const std::string& name) {
    return R"({"op":"assert_visible","target":{"name":")" + name + R"("}})";
}
std::string VisibleText(const std::string& text) {
    return R"({"op":"assert_visible","target":{"text":")" + text + R"("}})";
}
// The amount is signed: negative goes towards the top of the page, positive towards its end.
std::string Scroll(const std::string& name, double amount) {
    return R"({"op":"scroll","target":{"name":")" + name + R"("},"amount":)" + std::to_string(amount) + "}";
}
// Built with the JSON library, unlike its neighbours, so that any typed text is escaped correctly.
std::string SetText(const std::string& name, const std::string& value) {
    return nlohmann::json{{"op", "set_text"}, {"target", {{"name", name}}}, {"value", value}}.dump();
}
// With includeInactive the query also finds hidden objects. It asserts nothing about visibility; a
// test reads the visible flag or the screenRect from the recorded answer.
std::string Element(const std::string& name) {
    return R"({"op":"get_element","target":{"name":")" + name + R"(","includeInactive":true}})";
}
std::string ElementText(const std::string& text) {
    return R"({"op":"get_element","target":{"text":")" + text + R"(","includeInactive":true}})";
}
// What a real thread brings (a loopback answer, a download, a game's connection) keeps no pace with
// the virtual clock: scripts advance until it shows, within this much app time, far more than it
// takes on a loaded machine.
constexpr double kRealThreadBound = 60;

// Serves as the marker of the Scent Lab page: tests look for it to show that the page is open, and
// for its hidden state to show that it was left.
const std::string kLabSubtitle = "Preview each scent of your cassette and set how strong it plays.";
// The left side is taken by value and extended, so chaining shared scripts such as
// kPairAndSkipPermissions + kLaterToHome leaves the constants unchanged.
Script operator+(Script a, const Script& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// From the welcome page: Connect, the one device in range picked, the name kept, notifications
// skipped; ends on the firmware check's answer.
const Script kPairAndSkipPermissions = {
    Advance(2),
    Visible("Desktop Screen Set Up - Plexo St"),
    VisibleText("Welcome to Virel"),
    ClickText("Connect Virel"),
    Advance(3),
    Click("btn - Button Connect Device Add"),
    Advance(10),
    VisibleText("Personalize your Virel"),
    Click("btn - Onwards"),
    Advance(1),
    VisibleText("Let us notify you"),
    Click("btn - Secondary Skip"),
    Advance(8),
};

// The offer declined, calibration skipped: Home.
const Script kLaterToHome = {
    Until(Visible("Content Firmware Update Available"), kRealThreadBound),
    Click("btn - Button Secondary Maybe Lat"),
    Advance(2),
    VisibleText("Almost there!"),
    Click("btn - Button Skip"),
    Advance(3),
    Visible("Desktop Screen Home Screen - Ple"),
    VisibleText("Welcome to Virel"),
};

// The offer taken: download, install, the device's restart and its version checked.
const Script kUpdate = {
    Until(Visible("Content Firmware Update Available"), kRealThreadBound),
    Click("btn - Button Primary Update"),
    Advance(60),
    Advance(60),
};

// Plays scripts against the real command line and keeps what the last run answered and logged. Run
// can be called several times in one test: the data folder under dir is kept between calls, so a
// later run starts as a relaunch of the same installation. A release has to be published before
// the run that is pointed at host.Origin().
class DesktopJourneyRunTest : public ::testing::Test {
protected:
    // The folder carries the test's name, so tests do not share data, and it is emptied first so
    // that leftovers of an earlier execution cannot skip the welcome page.
    void SetUp() override {
        dir = fs::path(::testing::TempDir()) /
              (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }

    // A release 3.5.0 of the sample image on the loopback host.
    void PublishRelease() {
        // An unreadable file becomes an empty string, which the next check turns into a clear
        // failure before an empty image is published.
        const std::string image = engine::ReadFile(kSample).value_or("");
        ASSERT_FALSE(image.empty());
        host.PublishLatestRelease(image);
    }

    // `virel run` as typed, with the script; `extra` are further options of the command line.
    void Run(const Script& script, const std::string& tag, std::vector<std::string> extra = {},
             const std::string& platform = "windows") {
        // The tag keeps the capture files of several runs in one test apart, while all of them
        // share the same data folder.
        capture = (dir / (tag + ".png")).string();
        std::vector<std::string> args = {"run", "--virtual-clock", "--platform", platform,
                                         "--data-dir", (dir / "data").string(), "--capture", capture};
        // Game Link is switched off unless the test names a port itself, so the other runs do not
        // open one.
        if (std::find(extra.begin(), extra.end(), "--game-link-port") == extra.end()) args.push_back("--no-game-link");
        args.insert(args.end(), extra.begin(), extra.end());
        const ParsedCommand parsed = ParseCommandLine(args);
        ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
        RunOptions options = parsed.options;
        options.logOff = true;  // the console of the test; the capture below sees every line
        // Installed before the run starts and read after it has finished, so that start-up and
        // shutdown messages are covered too.
        engine::ScopedLogCapture log;
        answers.clear();
        {
            // The commands go to a run that is in progress, and each answer comes back before the
            // next command is sent. The block closes after Finish, so the log below is complete
            // when it is read.
            testing::LiveQaScript run(options, dir, tag);
            for (const std::string& command : script) {
                answers.push_back(run.Step(command));
                // An expectation, not an assertion: the remaining steps still run after a failure,
                // so answers keeps one entry for each script line and positions stay valid.
                EXPECT_TRUE(testing::Succeeded(answers.back())) << tag << ": " << command << " -> " << answers.back().dump();
            }
            // One more half second after the script lets late errors reach the log. Its answer is
            // appended as well, so answers holds script.size() + 1 entries and the last script
            // line is at script.size() - 1.
            answers.push_back(run.Do(Advance(0.5)));
            ASSERT_EQ(run.Finish(), 0);
        }
        // Any error in the log fails the test, even when all script steps succeeded; the two
        // checks after it catch lookups of scene objects that are reported at other log levels or
        // wordings.
        for (const std::string& line : log->Messages(engine::LogType::Error)) ADD_FAILURE() << tag << ": " << line;
        EXPECT_FALSE(log->Contains("not found in the scene")) << tag;
        EXPECT_FALSE(log->Contains("[MainDesktop] Missing")) << tag;
        messages = log->Messages();
    }

    // Looks for the fragment inside single messages of the latest completed run, since Run
    // replaces the list each time.
    bool Logged(const std::string& fragment) const {
        for (const std::string& m : messages)
            if (m.find(fragment) != std::string::npos) return true;
        return false;
    }

    fs::path dir;
    std::string capture;
    // Copied out of the log capture at the end of Run, because the capture itself does not outlive
    // that call.
    std::vector<std::string> messages;
    std::vector<nlohmann::json> answers;  // one per script line, in order
    firmware::testing::ReleaseHost host;
};

// Takes the offer during setup. The page alone would not prove which firmware runs, so the log is
// checked for two things: the flow saw the restarted device return, and the new session reported
// 3.5.0.
TEST_F(DesktopJourneyRunTest, SetupInstallsTheOfferedFirmwareAndVerifiesTheDeviceCameBackOnIt) {
    PublishRelease();
    Run(kPairAndSkipPermissions + kUpdate + Script{Until(VisibleText("Almost there!"), kRealThreadBound)}, "setup",
        {"--firmware-release-api", host.Origin()});
    EXPECT_TRUE(Logged("[DesktopSetupFlowController] Firmware restart reconnect is ready. firmwareVersion='3.5.0'."));
    EXPECT_TRUE(Logged("[virel] Device session loaded. device='Virel-7F3A' firmware=3.5.0"));
}

// The offer is declined in setup first, so the device still has its old firmware when Preferences
// checks. kUpdate is reused for the second offer because its object names are the same there.
TEST_F(DesktopJourneyRunTest, PreferencesInstallsTheUpdateAndReturnsWithTheVerifiedVersion) {
    PublishRelease();
    const Script preferences = {
        Click("btn - Button Preferences"),
        Advance(3),
        Click("Check Updates"),
        Advance(5),
        Until(VisibleText("Install Update"), kRealThreadBound),
        ClickText("Install Update"),
        Advance(2),
    };
    Run(kPairAndSkipPermissions + kLaterToHome + preferences + kUpdate +
            Script{Until(VisibleText("Firmware update installed and verified."), kRealThreadBound),
                   VisibleText("3.5.0")},
        "preferences", {"--firmware-release-api", host.Origin()});
    EXPECT_TRUE(Logged("[VirelFirmwareRestartRecoverySession] Reconnected device is ready for ownership handoff. "
                       "source=desktop_preferences, transport=NativeBle, firmwareVersion='3.5.0'."));
}

// Checks that connection state reaches each page, not just the card where it was changed:
// Preferences, My Device and the Scent Lab are visited once after the disconnect and once after
// the reconnect.
TEST_F(DesktopJourneyRunTest, AManualDisconnectShowsEverywhereAndReconnectBringsTheDeviceBack) {
    PublishRelease();
    // The Connectivity card sits half-way down Device Settings (the page keeps where it was scrolled).
    const Script connectivity = {
        Click("btn - Button Preferences"),
        Advance(1),
        Scroll("DeviceSettings Viewport ScrollRoot", -1),
        Scroll("DeviceSettings Viewport ScrollRoot", 0.5),
        Advance(0.5),
    };
    // One button serves both directions: the object is named Reconnect Button even while its label
    // reads Disconnect, so the label is asserted first to show which action the click will take.
    const Script disconnect = connectivity + Script{
        VisibleText("Disconnect"),
        Click("Reconnect Button"),
        Advance(3),
        VisibleText("No device connected"),
        VisibleText("Reconnect"),
        Click("btn - Button My Device"),
        Advance(1),
        VisibleText("Your Virel is not connected. Switch it on and reconnect it from Preferences."),
        VisibleText("--%"),
        VisibleText("Offline"),
        Click("btn - Button Scent Lab"),
        Advance(1),
        VisibleText("Connect your Virel to see and play the scents of its cassette."),
    };
    // Starts from the Scent Lab, where the previous script ended, so the walk to the Connectivity
    // card is repeated. Fifteen seconds of app time leave room for the scan, the connection and
    // loading the session.
    const Script reconnect = connectivity + Script{
        Click("Reconnect Button"),
        Advance(15),
        VisibleText("Disconnect"),
        Click("btn - Button My Device"),
        Advance(1),
        VisibleText("Your Virel is ready. Pick a scent in the Scent Lab or play a game that uses it."),
        VisibleText("80%"),
        VisibleText("Connected"),
        Click("btn - Button Scent Lab"),
        Advance(1),
        VisibleText(kLabSubtitle),
        VisibleText("Rose"),
    };
    Run(kPairAndSkipPermissions + kLaterToHome + disconnect + reconnect, "reconnect",
        {"--firmware-release-api", host.Origin()});
}

// Follows a name from the field to the bytes sent to the device. The limit counts characters, not
// bytes: seven typed characters take 1 + 6 * 2 = 13 bytes in UTF-8, and the six that are kept take
// 1 + 5 * 2 = 11.
TEST_F(DesktopJourneyRunTest, SetupNamesTheDeviceInWholeCharactersAndAsksAgainForABlankName) {
    const Script naming = {
        Advance(2),
        ClickText("Connect Virel"),
        Advance(3),
        Click("btn - Button Connect Device Add"),
        Advance(10),
        SetText("fld - Name Device", "   "),
        Click("btn - Onwards"),
        Advance(0.5),
        VisibleText("Personalize your Virel"),
        VisibleText("Enter a name, up to 6 characters"),
        // Seven characters typed: the field keeps six, and all of each.
        SetText("fld - Name Device", "a\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"),
        VisibleText("a\u00E9\u00E9\u00E9\u00E9\u00E9"),
        Click("btn - Onwards"),
        Advance(1),
        VisibleText("Let us notify you"),
    };
    const fs::path deviceLog = dir / "device.jsonl";
    Run(naming, "naming", {"--device-log", deviceLog.string()});
    std::vector<std::string> nameWrites;
    std::ifstream frames(deviceLog);
    // The device log has one JSON object per line. Missing keys read as empty strings, so other
    // kinds of entry are passed over.
    for (std::string line; std::getline(frames, line);) {
        const auto frame = nlohmann::json::parse(line);
        const std::string bytes = frame.value("bytes", "");
        // rfind with position 0 is a prefix test, not a search. Since the whole list is compared
        // below, the refused blank name must not have produced a write of its own.
        if (frame.value("direction", "") == "received" && bytes.rfind("0028", 0) == 0) nameWrites.push_back(bytes);
    }
    // Type 40, eleven bytes: "a" and five two-byte characters.
    EXPECT_EQ(nameWrites, (std::vector<std::string>{"00280b0061c3a9c3a9c3a9c3a9c3a9"}));
}

// Three runs over one data folder: the first pairs and saves the device, the second finds it
// again, and the third has no device in range. Their order matters, since the later two depend on
// what the first one saved.
TEST_F(DesktopJourneyRunTest, AReturningOwnerIsToldTheSavedDeviceWasNotFoundAndCanCancelAndRetry) {
    PublishRelease();
    Run(kPairAndSkipPermissions + kLaterToHome, "first", {"--firmware-release-api", host.Origin()});
    // A normal relaunch: the reconnecting state, never the first run's pairing page, then Home.
    Run({Advance(0.3), VisibleText("Reconnecting to your Virel"), VisibleText("Looking for Virel-7F3A..."),
         Advance(10), Visible("Desktop Screen Home Screen - Ple"), VisibleText("Welcome back")},
        "relaunch");
    // The device switched off.
    Run({Advance(1),
         VisibleText("Reconnecting to your Virel"),
         Advance(15),
         VisibleText("We couldn't find Virel-7F3A"),
         Click("btn - Secondary Cancel"),
         Advance(1),
         VisibleText("Your Virel isn't connected"),
         ClickText("Connect Virel"),
         Advance(1),
         VisibleText("Looking for Virel-7F3A...")},
        "device-off", {"--device", "none"});
}

// The last step only queries the Scent Lab subtitle: it must still be found in the scene but no
// longer be visible, which shows that the page was left and not merely covered in the menu state.
TEST_F(DesktopJourneyRunTest, BrowseGamesIsSelectedAndShowsTheHomeMenu) {
    PublishRelease();
    const Script tabs = {
        Click("btn - Button Scent Lab"),
        Advance(1),
        VisibleText(kLabSubtitle),
        Click("btn - Button Browse Games"),
        Advance(1),
        VisibleText("Welcome to Virel"),
        ElementText(kLabSubtitle),
    };
    const Script script = kPairAndSkipPermissions + kLaterToHome + tabs;
    Run(script, "browse", {"--firmware-release-api", host.Origin()});
    // Checked before indexing: if Run stopped early, the positions used below would not exist.
    ASSERT_EQ(answers.size(), script.size() + 1);
    // The last script line is the get_element query, and the entry after it belongs to the closing
    // advance that Run adds.
    EXPECT_EQ(answers[script.size() - 1]["element"]["visible"], false);
}

TEST_F(DesktopJourneyRunTest, OnAComputerWithoutABleTransportConnectSaysPairingIsNotAvailable) {
    // The platform name doubles as the tag, so both passes have their own capture file.
    for (const char* platform : {"macos", "linux"}) {
        SCOPED_TRACE(platform);
        // Run keeps the data folder, so it is removed here to let the second platform also begin
        // at the welcome page.
        fs::remove_all(dir / "data");
        const Script script = {
            Advance(2),
            ClickText("Connect Virel"),
            Advance(1),
            VisibleText("Pairing isn't available here"),
            VisibleText("Close"),
            ElementText("Turn Bluetooth On"),
        };
        Run(script, platform, {}, platform);
        ASSERT_EQ(answers.size(), script.size() + 1);
        // The Bluetooth prompt exists in the scene but has to stay hidden, because turning
        // Bluetooth on would not help where there is no transport.
        EXPECT_EQ(answers[script.size() - 1]["element"]["visible"], false);
    }
}


// A vertical extent on the screen, measured from the top edge downwards, so top is the smaller
// number.
struct Span {
    double top, bottom;
};
// Adds the height to topLeftY: a rect at 200 with height 40 gives {200, 240}. Absent keys count as
// 0.
Span VerticalSpanOf(const nlohmann::json& answer) {
    const nlohmann::json& rect = answer["element"]["screenRect"];
    const double top = rect.value("topLeftY", 0.0);
    return {top, top + rect.value("height", 0.0)};
}

// The send button is measured twice, before the click and after the notice has appeared, to show
// that the notice takes the button's old place and pushes it down.
TEST_F(DesktopJourneyRunTest, TheFeedbackOutcomeShowsBetweenTheFormAndTheSendButtonCoveringNeither) {
    const Script form = {
        Click("btn - Button Preferences"),
        Advance(1),
        Click("App Preferences Tab"),
        Advance(1),
        Scroll("AppPreferences Viewport ScrollRoot", 1),  // to the end of the page
        Advance(0.5),
        SetText("What happened? * Input", "The scent stopped mid-game"),
        SetText("What did you expect to happen? * Input", "It keeps playing"),
        Element("Send Feedback Button"),
        Click("Send Feedback Button"),
        Advance(1),
        VisibleText("Feedback sent"),
        Element("Feedback System Info Checkbox Row"),
        Element("App Preferences Status Notice"),
        Element("Send Feedback Button"),
    };
    const Script script = kPairAndSkipPermissions + kLaterToHome + form;
    PublishRelease();
    Run(script, "feedback", {"--firmware-release-api", host.Origin()});
    ASSERT_EQ(answers.size(), script.size() + 1);
    const std::size_t last = script.size() - 1;
    // The positions count back from the end of form: last is the button after sending, last - 1
    // the notice, last - 2 the checkbox row, and last - 6 the button before the click. Adding or
    // removing a step among those seven shifts them.
    const Span before = VerticalSpanOf(answers[last - 6]), row = VerticalSpanOf(answers[last - 2]),
               notice = VerticalSpanOf(answers[last - 1]), send = VerticalSpanOf(answers[last]);
    // Top to bottom: the system-information row, the notice, the button moved down under it.
    EXPECT_LE(row.bottom, notice.top);
    EXPECT_LE(notice.bottom, send.top);
    EXPECT_NEAR(before.top, notice.top, 1);  // where the notice shows now
}


// Only 0.1 s passes after the click, so the icon is looked for while the scent is still playing.
TEST_F(DesktopJourneyRunTest, APlayingScentLabCardShowsItIsPlaying) {
    const Script lab = {
        Click("btn - Button Scent Lab"),
        Advance(1),
        VisibleText("Rose"),
        Click("btn - Button Play Scent"),
        Advance(0.1),
        Visible("Icon Playing"),
    };
    PublishRelease();
    Run(kPairAndSkipPermissions + kLaterToHome + lab, "lab", {"--firmware-release-api", host.Origin()});
}

// A game connects to Game Link while the owner is on Home: the header says so, and again when it leaves.
TEST_F(DesktopJourneyRunTest, TheHeaderShowsWhenAGameIsLinked) {
    // Chosen before either side starts, since the game thread and the app's command line must use
    // the same port.
    const int port = virel::testing::FreePort();
    // Written by the test thread and read by the game thread, hence atomic.
    std::atomic<bool> leave{false};
    std::thread game([&] {
        // Knocks until the app's Game Link listens, says hello, stays until told to leave.
        while (!leave) {
            // A new client for each attempt, as a failed connection is dropped together with its
            // object.
            net::WebSocketClient client;
            client.Connect("ws://127.0.0.1:" + std::to_string(port) + "/");
            while (!leave && client.State() == net::WebSocketState::Connecting)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            // Not open means the app is not listening yet, which is normal while the script is
            // still in setup; the pause keeps the retries from spinning.
            if (client.State() != net::WebSocketState::Open) {
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                continue;
            }
            client.SendText(R"({"type":"hello"})");
            // Holding the connection open keeps the game linked while the script waits for the
            // header. The loop also ends if the app closes the socket at the end of its run.
            while (!leave && client.State() == net::WebSocketState::Open)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            client.Close(1000, "done");
            return;
        }
    });
    const Script header = {
        Visible("Text Game Link Status"),
        Until(VisibleText("Game Link Live"), kRealThreadBound),
    };
    PublishRelease();
    Run(kPairAndSkipPermissions + kLaterToHome + header, "gamelink",
        {"--firmware-release-api", host.Origin(), "--game-link-port", std::to_string(port)});
    // Must come before join: if no connection was ever made, the thread would go on knocking and
    // join would never return.
    leave = true;
    game.join();
}

// The release the README places in the local catalogue: the check answers at once, in process.
TEST_F(DesktopJourneyRunTest, ACheckFromPreferencesKeepsItsOutcomeWhenTheOwnerComesBack) {
    // Placed inside the data folder before the run, which Run leaves in place. No
    // --firmware-release-api is passed here, so the check uses this catalogue.
    const fs::path catalogue = dir / "data" / "cloud" / "firmware-releases";
    fs::create_directories(catalogue);
    fs::copy_file(kSample, catalogue / "sample-firmware-3.5.0.bin");
    fs::copy_file(std::string(VIREL_SOURCE_ASSETS_DIR) + "/test/sample-firmware-release.json", catalogue / "latest.json");
    const std::string offered = "A newer firmware version is available: v3.5.0.";
    // Check Updates is clicked only once. The second look for the offer comes after visiting
    // another page, so it passes only if the outcome was kept.
    const Script check = {
        Click("btn - Button Preferences"),
        Advance(2),
        Click("Check Updates"),
        Advance(3),
        VisibleText(offered),
        Click("btn - Button My Device"),
        Advance(1),
        Click("btn - Button Preferences"),
        Advance(1),
        VisibleText(offered),
        VisibleText("Install Update"),
    };
    Run(kPairAndSkipPermissions + kLaterToHome + check, "recheck");
}

}  // namespace
}  // namespace virel::app
