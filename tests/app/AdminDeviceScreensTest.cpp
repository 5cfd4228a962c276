// The older app's device screens in `virel run --scene AdminApp`: reached from the Settings panel
// with the simulated device paired first, and the start-up flow from the shell's connect button.
// Frames are compared with their goldens (see AdminAppScreenTest.cpp for regenerating one).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "sim/DeviceDescription.h"
#include "tests/app/DeviceLogFrames.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

// Each test builds a list of JSON commands, hands it to Script, runs the app with RunApp(options)
// and then reads the answers file or the captured frame. The commands are answered in order, one
// line each, so the tests find an answer by its command's position counted from 0. Answers,
// AnswerLines and the Expect helpers read whatever `options` currently names, so they describe the
// latest Script call and belong between its run and the next Script.
class AdminDeviceScreensTest : public testing::PairedScreenRunTest {
protected:
    // Points every path of the next run at files named after `frame`, so a test that runs the app
    // twice needs two names to keep captures, data folders and answers apart. Only the fields
    // assigned here change: a screen size, device log, fact or pairFirst set by the test stays in
    // force over later Script calls.
    void Script(const std::string& frame, const std::vector<std::string>& lines) {
        options.capturePath = (dir / (frame + ".png")).string();
        // Each run starts from an empty data folder.
        options.dataDir = (dir / (frame + "-data")).string();
        const auto path = dir / (frame + ".jsonl");
        // The stream closes when Script returns, so the commands are on disk before the app is
        // started. Opening it this way also empties an existing file, so extra commands may be
        // appended only after Script.
        std::ofstream out(path);
        for (const auto& line : lines) out << line << "\n";
        options.qaScript = path.string();
        options.qaOut = (dir / (frame + "-answers.jsonl")).string();
        options.firstScene = "AdminApp";
        options.gameLinkPort.reset();
    }
    // An answers file that can't be read gives an empty string, so the tests fail on their counts
    // or searches and not on a missing value.
    std::string Answers() const { return engine::ReadFile(options.qaOut).value_or(""); }
    // The name is pasted into the JSON as it stands, without escaping, so it must hold no quotes
    // or backslashes. The same goes for the paths and texts joined into commands in the tests.
    static std::string Click(const std::string& name) {
        return R"({"op":"click","target":{"name":")" + name + R"("}})";
    }
    // std::to_string writes six decimals, so 1.5 goes out as 1.500000, still a valid JSON number.
    static std::string Advance(double seconds) {
        return R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}";
    }
    // One answer a line.
    std::vector<std::string> AnswerLines() const {
        std::vector<std::string> lines;
        std::istringstream in(Answers());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }
    // Each answer from `from` on is a found element lying wholly on a screen of that size.
    void ExpectFoundOnScreen(size_t from, double width, double height) {
        // An ASSERT in a helper like this leaves only the helper, and the calling test goes on.
        // Requiring more than `from` lines keeps the loop from passing without having looked at a
        // single element.
        const auto lines = AnswerLines();
        ASSERT_GT(lines.size(), from) << Answers();
        for (size_t i = from; i < lines.size(); ++i) {
            // On a parsed value that isn't const, [] yields null for a missing key, so an element
            // that wasn't found ends as a null rect. The is_object check has to come first because
            // value() throws on anything but an object.
            const auto rect = nlohmann::json::parse(lines[i])["element"]["screenRect"];
            ASSERT_TRUE(rect.is_object()) << lines[i];
            // The -1 default makes a rect without an x fail here, where 0 would let it pass;
            // topLeftY is treated the same way.
            EXPECT_GE(rect.value("x", -1.0), 0) << lines[i];
            EXPECT_LE(rect.value("x", 0.0) + rect.value("width", 0.0), width) << lines[i];
            EXPECT_GE(rect.value("topLeftY", -1.0), 0) << lines[i];
            EXPECT_LE(rect.value("topLeftY", 0.0) + rect.value("height", 0.0), height) << lines[i];
        }
    }
    static bool Succeeded(const std::string& answer) { return answer.find(R"("success":true)") != std::string::npos; }
    // Counts every successful click in the answers, whether its target was given by name, path or
    // text. The match is exact, so a click that failed shows up as a lower count.
    void ExpectClicksSucceeded(int clicks) {
        const std::string answers = Answers();
        int ok = 0;
        // The search text expects "success" straight after "op" with no spaces between. Stepping
        // `at` on by one moves past the match just counted; without it the loop would find the
        // same one for ever.
        for (size_t at = 0; (at = answers.find(R"("op":"click","success":true)", at)) != std::string::npos; ++at) ++ok;
        EXPECT_EQ(ok, clicks) << answers;
    }
};

TEST_F(AdminDeviceScreensTest, SettingsDeviceToolsOpensTheMainMenu) {
    Script("menu", {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5)});
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(2);
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceMainMenu", 1080, 2340);
}

// Its own test, so the status capture is the first run in its process: after an earlier run in
// the same process the screen's refresh ends before the cartridge replies and its lines stay blank.
TEST_F(AdminDeviceScreensTest, DeviceStatusShowsTheSimulatedDevicesIdentityAndCartridge) {
    Script("status", {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5),
            Click("Device_Status"), Advance(20),
            R"({"op":"get_element","target":{"name":"Device Serial"}})",
            R"({"op":"get_element","target":{"name":"Cartridge Serial"}})"});
    // A gauge per channel, each under its channel's scent name.
    const std::string gauges = "AdminApp/Screens/Screen_Device_Status/Tubes/Tube ";
    // Script has already written its nine commands, so the sixteen gauge queries are appended to
    // the same file. They become answers 9 to 24.
    std::ofstream script(options.qaScript, std::ios::app);
    for (int i = 1; i <= 16; ++i) script << R"({"op":"get_element","target":{"path":")" << gauges << i << R"(/Name"}})" << "\n";
    // Closing flushes the appended lines; the stream is still in scope during RunApp, which could
    // otherwise read a script cut short.
    script.close();
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(3);
    EXPECT_NE(Answers().find("VD-000123"), std::string::npos);
    EXPECT_NE(Answers().find("C0001234"), std::string::npos);
    const auto lines = AnswerLines();
    ASSERT_EQ(lines.size(), 9u + 16u) << Answers();
    const auto device = sim::DefaultDeviceDescription();
    // A reference into `device`, so that local has to outlive the loop.
    const auto& channels = device.cartridge->channels;
    for (size_t i = 0; i < 16; ++i) {
        // Gauges are numbered from 1 but channels from 0: answer 9 is "Tube 1" and goes with
        // channel 0, answer 24 is "Tube 16" with channel 15.
        const auto answer = nlohmann::json::parse(lines[9 + i]);
        // Stops at a gauge that wasn't found, before its "element" is read from the const answer,
        // where [] needs the key to exist.
        ASSERT_TRUE(answer["success"].get<bool>()) << answer.dump();
        EXPECT_EQ(answer["element"]["text"], channels.at(i).name) << "gauge " << i + 1;
    }
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceStatus", 1080, 2340);
}

// Turned to landscape the values sit in two columns with the battery and every gauge beside them,
// all on screen.
TEST_F(AdminDeviceScreensTest, InLandscapeDeviceStatusShowsEveryValueAndGaugeOnScreen) {
    // Width comes first, matching the 2340 by 1080 passed to the screen and golden checks below.
    options.screen = std::pair{2340, 1080};
    Script("status-landscape", {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5),
                                Click("Device_Status"), Advance(20),
                                R"({"op":"get_element","target":{"path":"AdminApp/Screens/Screen_Device_Status/Tubes/Tube 16/Name"}})",
                                R"({"op":"get_element","target":{"path":"AdminApp/Screens/Screen_Device_Status/Battery/Track"}})",
                                R"({"op":"get_element","target":{"path":"AdminApp/Screens/Screen_Device_Status/Landscape/Values/Device Version"}})"});
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(3);
    ASSERT_EQ(AnswerLines().size(), 10u) << Answers();
    // Seven commands lead to the screen (0 to 6), so the three element queries are answers 7, 8
    // and 9.
    ExpectFoundOnScreen(7, 2340, 1080);
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceStatusLandscape", 2340, 1080);
}

// Calibration and test data turned to landscape keep every row and control on screen.
TEST_F(AdminDeviceScreensTest, InLandscapeCalibrationAndTestDataKeepEveryControlOnScreen) {
    options.screen = std::pair{2340, 1080};
    const struct {
        const char* entry;
        std::vector<std::string> paths;
    } cases[] = {
        {"Scent_Calibration",
         {"Screen_Scent_Calibration/Calibrate 7/Test", "Screen_Scent_Calibration/Calibrate 15/Test",
          "Screen_Scent_Calibration/Reset"}},
        {"Test_Data", {"Screen_Test_Data/Value", "Screen_Test_Data/Send", "Screen_Test_Data/FPS Button"}},
    };
    // Each entry gets a full run under its own frame name, and so its own data folder. The trace
    // adds the entry to failure messages, which would otherwise look alike for both screens.
    for (const auto& screen : cases) {
        SCOPED_TRACE(screen.entry);
        std::vector<std::string> lines = {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"),
                                          Advance(1.5), Click(screen.entry), Advance(1.5)};
        for (const auto& path : screen.paths)
            lines.push_back(R"({"op":"get_element","target":{"path":"AdminApp/Screens/)" + path + R"("}})");
        Script(std::string("landscape-") + screen.entry, lines);
        ASSERT_EQ(RunApp(options), 0);
        ExpectClicksSucceeded(3);
        // The queries are appended after the seven navigation commands, so checking from 7 covers
        // every path of the case, however many it lists.
        ExpectFoundOnScreen(7, 2340, 1080);
    }
}

TEST_F(AdminDeviceScreensTest, CalibrationAndTheTileGridMatchTheirGoldens) {
    Script("calibration", {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5),
            Click("Scent_Calibration"), Advance(1.5)});
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(3);
    // Has to come before the next Script call, which moves capturePath to the grid's frame.
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceCalibration", 1080, 2340);

    // Once the start-up read has learned every channel.
    Script("grid", {Advance(10), Click("Nav Settings"), Advance(1), Click("ScentDebugButton"), Advance(1)});
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(2);
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceScentGrid", 1080, 2340);
}

// The test-data screen's message list opens over the rows under it, one item under another, and
// scrolls to the entries below its fold; an entry picked there becomes the field's and the list closes.
TEST_F(AdminDeviceScreensTest, TheTestDataMessageListScrollsItsItemsAndAPickClosesIt) {
    const std::string screen = "AdminApp/Screens/Screen_Test_Data/";
    // `key` chooses how the element is looked up: by its text for the list's items, by its path
    // for the fixed parts of the screen.
    const auto get = [](const std::string& key, const std::string& value) {
        return R"({"op":"get_element","target":{")" + key + R"(":")" + value + R"("}})";
    };
    Script("testdata", {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5),
                        Click("Test_Data"), Advance(2), Click("Message"), Advance(0.5),
                        // 9
                        get("text", "DEVICE_NAME_REQUEST"), get("text", "DEVICE_SERIAL_NUMBER_REQUEST"),
                        R"({"op":"assert_clickable","target":{"text":"MFG_CARTRIDGE_FREQ_REQUEST"}})",
                        R"({"op":"scroll","target":{"path":")" + screen + R"(Message List/Scroll"},"amount":1})", Advance(0.5),
                        // 14
                        R"({"op":"click","target":{"text":"MFG_CARTRIDGE_FREQ_REQUEST"}})", Advance(0.5),
                        get("path", screen + "Message/Label"), get("path", screen + "Message List"),
                        R"({"op":"assert_clickable","target":{"path":")" + screen + R"(Send"}})"});
    ASSERT_EQ(RunApp(options), 0);
    std::vector<nlohmann::json> answers;
    for (const auto& line : AnswerLines()) answers.push_back(nlohmann::json::parse(line));
    ASSERT_EQ(answers.size(), 19u) << Answers();
    // Two answers must fail. Number 11 asks whether the lower entry is clickable before the scroll
    // at 12, while it is still below the fold; the click on the same entry at 14 must then
    // succeed. Number 17 looks for the list after the pick has closed it.
    for (size_t i = 0; i < answers.size(); ++i)
        EXPECT_EQ(answers[i]["success"].get<bool>(), i != 11 && i != 17) << i << " " << answers[i].dump();
    const auto rect = [&](size_t i) { return answers[i]["element"]["screenRect"]; };
    // Answers 9 and 10 are the first two items. With the first at 300 and 80 high, the second has
    // to start at 380 or lower.
    EXPECT_GE(rect(10).value("topLeftY", 0.0), rect(9).value("topLeftY", 0.0) + rect(9).value("height", 0.0))
        << "the second item lies under the first";
    EXPECT_EQ(answers[16]["element"]["text"], "MFG_CARTRIDGE_FREQ_REQUEST");
}

TEST_F(AdminDeviceScreensTest, APublicBuildHidesTheInternalEntries) {
    options.facts.push_back({"internalBuild", "false"});
    Script("public", {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5),
            R"({"op":"get_element","target":{"name":"MFG"}})", R"({"op":"get_element","target":{"name":"Device_Status"}})"});
    ASSERT_EQ(RunApp(options), 0);
    // One answer a line; a hidden entry is not found.
    std::vector<std::string> lines;
    std::istringstream in(Answers());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    ASSERT_EQ(lines.size(), 7u) << Answers();
    // Answers 5 and 6 follow the five navigation commands. The found Device_Status entry shows
    // that the menu did open, so the miss on MFG isn't just a menu that never appeared.
    EXPECT_NE(lines[5].find(R"("success":false)"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find(R"("success":true)"), std::string::npos) << lines[6];
}

TEST_F(AdminDeviceScreensTest, WithoutPairingTheConnectButtonScansAndConnectsToTheDeviceInRange) {
    // Has to be set before the run, and holds for both runs of this test.
    options.pairFirst = false;
    Script("scan", {Advance(2), Click("connectBtn"), Advance(5.5)});
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(1);
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceScan", 1080, 2340);

    // A second run from an empty data folder repeats the same click but waits 20 seconds instead
    // of 5.5, so the first run catches the flow under way and this one its end.
    Script("connected", {Advance(2), Click("connectBtn"), Advance(20), R"({"op":"assert_visible","target":{"name":"disconnectBtn"}})"});
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_NE(Answers().find(R"("op":"assert_visible","success":true)"), std::string::npos) << Answers();
}

TEST_F(AdminDeviceScreensTest, TheSlideInMenuLeadsBackToTheAppsPanels) {
    Script("back-to-app", {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5),
                           Click("HamburgerMenuButton"), Advance(0.5), Click("BACK TO APP"), Advance(0.5),
                           R"({"op":"assert_visible","target":{"name":"Screen_Main_Menu"}})",
                           R"({"op":"assert_visible","target":{"name":"Nav Settings"}})", Click("Nav My Scenes"),
                           Advance(1), R"({"op":"assert_visible","target":{"name":"Screen_Main_Menu"}})"});
    ASSERT_EQ(RunApp(options), 0);
    const auto lines = AnswerLines();
    ASSERT_EQ(lines.size(), 14u) << Answers();
    // Answers 0 to 8 are the way in and back out; they must all succeed, or the missing menu at 9
    // would prove nothing.
    for (size_t i = 0; i < 9; ++i) EXPECT_TRUE(Succeeded(lines[i])) << lines[i];
    EXPECT_FALSE(Succeeded(lines[9])) << "the device tools are gone: " << lines[9];
    EXPECT_TRUE(Succeeded(lines[10])) << "the app's footer shows again: " << lines[10];
    EXPECT_TRUE(Succeeded(lines[11])) << "the footer works: " << lines[11];
    // Asked again after the footer has switched panels, so the device menu must also stay closed
    // through later navigation.
    EXPECT_FALSE(Succeeded(lines[13])) << lines[13];
}

// Every channel of the sixteen-channel cassette has its row; "Test" plays that channel's scent at
// once, and "Reset all to 50%" writes S-max-T 100 to each of the sixteen, 0.05 s apart.
TEST_F(AdminDeviceScreensTest, CalibrationListsEveryChannelItsTestPlaysTheChannelAndResetWritesEachOnce) {
    options.deviceLog = (dir / "calibration-device.jsonl").string();
    const std::string screen = "AdminApp/Screens/Screen_Scent_Calibration/";
    // The last wait has to outlast the reset: sixteen writes 0.05 s apart span 15 gaps, or 0.75 s,
    // which fits in the 1.5 s before the script ends.
    Script("calibration-test", {Advance(10), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5),
                                Click("Scent_Calibration"), Advance(2),
                                R"({"op":"get_element","target":{"path":")" + screen + R"(Calibrate 15/Scent"}})",
                                R"({"op":"click","target":{"path":")" + screen + R"(Calibrate 3/Test"}})", Advance(0.5),
                                R"({"op":"click","target":{"path":")" + screen + R"(Reset"}})", Advance(1.5)});
    ASSERT_EQ(RunApp(options), 0);
    const auto lines = AnswerLines();
    ASSERT_EQ(lines.size(), 12u) << Answers();
    for (const auto& line : lines) EXPECT_TRUE(Succeeded(line)) << line;
    const sim::DeviceDescription device = sim::DefaultDeviceDescription();
    const auto& channels = device.cartridge->channels;
    // Rows here are numbered from 0, unlike the status screen's gauges, so "Calibrate 15" is the
    // last of the sixteen and its label starts with the channel's own index.
    EXPECT_NE(lines[7].find("15-" + channels[15].name), std::string::npos) << lines[7];

    const auto frames = testing::ReceivedFrames(options.deviceLog);
    std::vector<testing::OdorCommands> played;
    std::vector<std::vector<std::uint8_t>> writes;
    for (const auto& frame : frames) {
        // Frames are sorted by type: 20 carries odor commands, 27 a calibration write. For the
        // writes the first four bytes are dropped, leaving the channel and its value to compare.
        if (frame.Type() == 20) played.push_back(testing::OdorCommandsOf(frame));
        if (frame.Type() == 27) writes.emplace_back(frame.bytes.begin() + 4, frame.bytes.end());
    }
    // The default intensity of 0.5 as a byte.
    EXPECT_EQ(played, (std::vector<testing::OdorCommands>{{{channels[3].name, 127}}}));
    std::vector<std::vector<std::uint8_t>> expected;
    // The order counts as well: {0, 100} first and {15, 100} last, so a skipped, repeated or
    // swapped channel fails the comparison.
    for (std::uint8_t channel = 0; channel < 16; ++channel) expected.push_back({channel, 100});
    EXPECT_EQ(writes, expected) << "opening the screen writes nothing; the reset writes each channel once";
}

// Without a device every page that talks to it waits for the link, the manufacturing ones too.
TEST_F(AdminDeviceScreensTest, WithoutADeviceTheDevicePagesCannotBeOpened) {
    options.pairFirst = false;
    Script("unpaired", {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5),
                        R"({"op":"assert_clickable","target":{"name":"MFG"}})",
                        R"({"op":"assert_clickable","target":{"name":"Mixer"}})",
                        R"({"op":"assert_clickable","target":{"name":"Scent_Calibration"}})"});
    ASSERT_EQ(RunApp(options), 0);
    const auto lines = AnswerLines();
    ASSERT_EQ(lines.size(), 8u) << Answers();
    // Answers 5, 6 and 7 are the three clickable checks after the five navigation commands, and
    // each must be refused.
    for (size_t i = 5; i < 8; ++i) EXPECT_FALSE(Succeeded(lines[i])) << lines[i];
}

}  // namespace
}  // namespace virel::app
