// The trail game through `virel run --scene TarrowTrail --pair-first` with a QA script: the menu
// with a scanned device list, an intro beat, the gatehouse and the terminal panel against their
// goldens, and a sniff that reaches the simulated device. To regenerate a golden after an intended
// change, delete it, run this test and copy the frame whose path the failure names into
// tests/app/golden/ (look at it first).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

using nlohmann::json;

// The centre of the room picture and of its back zone on the 1080 x 2340 phone screen, in pixels
// from the bottom left.
constexpr const char* kPicture = "\"x\":540,\"y\":1570";
constexpr const char* kBackZone = "\"x\":540,\"y\":1318";
// Drags the gatehouse under the nose from the arch to the torch.
const std::string kToTorch = R"({"op":"swipe","fromX":900,"fromY":1500,"toX":480,"toY":1300,"seconds":0.3})";

class TarrowTrailScreensTest : public testing::PairedScreenRunTest {
protected:
    void SetUp() override {
        PairedScreenRunTest::SetUp();
        options.firstScene = "TarrowTrail";
        options.screen = std::make_pair(1080, 2340);
        options.gameLinkPort.reset();
    }
    // Runs the scene with the script and returns its answers.
    std::vector<json> Run(const std::vector<std::string>& commands) {
        const auto script = dir / "script.jsonl";
        const auto answers = dir / "answers.jsonl";
        {
            std::ofstream out(script);
            for (const auto& command : commands) out << command << '\n';
        }
        options.qaScript = script.string();
        options.qaOut = answers.string();
        EXPECT_EQ(RunApp(options), 0);
        std::vector<json> parsed;
        std::ifstream in(answers);
        for (std::string line; std::getline(in, line);) parsed.push_back(json::parse(line));
        EXPECT_EQ(parsed.size(), commands.size());
        for (const json& answer : parsed) EXPECT_EQ(answer.value("success", false), true) << answer.dump();
        return parsed;
    }
    static std::string Click(const char* name) {
        return std::string("{\"op\":\"click\",\"target\":{\"name\":\"") + name + "\"}}";
    }
    static std::string Advance(double seconds) { return "{\"op\":\"advance\",\"seconds\":" + std::to_string(seconds) + "}"; }
    static std::string Text(const char* name) {
        return std::string("{\"op\":\"get_element\",\"target\":{\"name\":\"") + name + "\"}}";
    }
    void ExpectGolden(const char* name) { testing::ExpectMatchesGolden(options.capturePath, name, 1080, 2340); }
};

TEST_F(TarrowTrailScreensTest, TheMenuListsTheScannedDevicesBesideTheConnectedOne) {
    options.deviceConfig = std::string(VIREL_SOURCE_ASSETS_DIR) + "/test/trail-devices.json";
    Run({Advance(1), Click("Scan Button"), Advance(3)});
    ExpectGolden("TarrowTrailMenu");
}

TEST_F(TarrowTrailScreensTest, PlayOpensTheIntroWithItsFirstBeatTyped) {
    Run({Advance(1), Click("Play Button"), Advance(2.5)});
    ExpectGolden("TarrowTrailIntro");
}

TEST_F(TarrowTrailScreensTest, AScriptSkipsTheIntroSniffsTheArchOnTheDeviceAndFollowsIt) {
    options.deviceLog = (dir / "device.jsonl").string();
    // The device is ready for scents once the session's start-up requests are through.
    const auto answers = Run({Advance(4), Click("Play Button"), Advance(0.5), Click("Skip Button"), Advance(1),
                              Click("Sniff Button"), Advance(0.5), Text("Status Text"),
                              std::string("{\"op\":\"tap\",") + kPicture + "}", Advance(0.5), Text("Title Text")});
    EXPECT_NE(answers[7].dump().find("Scent sampled. Tap the path to follow."), std::string::npos) << answers[7].dump();
    EXPECT_NE(answers[10].dump().find("Courtyard"), std::string::npos) << answers[10].dump();
    // Rose at 0.6: 153.
    std::ifstream log(options.deviceLog);
    const std::string frames((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(frames.find("\"e31407000499526f73650a\""), std::string::npos) << frames.substr(0, 2000);
}

// Odor frames the device received, as hex, in order.
std::vector<std::string> OdorFrames(const std::string& deviceLog) {
    std::vector<std::string> frames;
    std::ifstream in(deviceLog);
    for (std::string line; std::getline(in, line);) {
        const json record = json::parse(line);
        const std::string bytes = record["bytes"];
        if (record["direction"] == "received" && bytes.starts_with("e314")) frames.push_back(bytes);
    }
    return frames;
}

TEST_F(TarrowTrailScreensTest, TheTorchUnderTheNoseIsSniffedAndTheCrownScentRightAfterWaitsForTheDevice) {
    options.deviceLog = (dir / "device.jsonl").string();
    // A swipe to the left and down puts the nose on the gatehouse torch, a scented object.
    const auto answers = Run({Advance(4), Click("Play Button"), Advance(0.5), Click("Skip Button"), Advance(1),
                              kToTorch, Click("Sniff Button"), Advance(0.3), Text("Status Text"),
                              Click("Target Scent Button"), Advance(2.5), Text("Status Text")});
    EXPECT_NE(answers[8].dump().find("\"text\":\"Scent sampled.\""), std::string::npos) << answers[8].dump();
    // The torch's smoke (at the hotspot's 0.48: 122), then the crown's rose at full strength once the
    // device was ready again.
    const auto frames = OdorFrames(options.deviceLog);
    const auto smoke = std::find(frames.begin(), frames.end(), "e3140800047a536d6f6b650a");
    ASSERT_NE(smoke, frames.end()) << ::testing::PrintToString(frames);
    EXPECT_EQ(std::vector<std::string>(smoke + 1, frames.end()), std::vector<std::string>{"e314070004ff526f73650a"});
    EXPECT_EQ(answers[11].dump().find("did not play"), std::string::npos) << answers[11].dump();
}

TEST_F(TarrowTrailScreensTest, ScanSaysBluetoothIsOffOnlyWhenItIs) {
    options.pairFirst = false;
    options.noDevice = true;
    for (const auto& [bluetooth, status] : {std::pair{"on", "Scanning for devices..."},
                                            std::pair{"off", "Bluetooth is off. Turn on Bluetooth, then scan again."}}) {
        SCOPED_TRACE(bluetooth);
        options.facts = {{"bluetooth", bluetooth}};
        const auto answers = Run({Advance(1), Click("Scan Button"), Advance(2), Text("Menu Status")});
        ASSERT_EQ(answers.size(), 4u);
        EXPECT_EQ(answers[3]["element"]["text"], status);
    }
}

TEST_F(TarrowTrailScreensTest, TheGatehouseInTheGameplayView) {
    Run({Advance(1), Click("Play Button"), Advance(0.5), Click("Skip Button"), Advance(1)});
    ExpectGolden("TarrowTrailGatehouse");
}

TEST_F(TarrowTrailScreensTest, ThreeWrongDoorsEndTheCaseOnTheTerminalPanel) {
    // A swipe to the right puts the nose on the guard door, a wrong path on the fixed route.
    const std::string toGuardDoor = "{\"op\":\"swipe\",\"fromX\":540,\"fromY\":1570,\"toX\":1033,\"toY\":1570,\"seconds\":0.3}";
    const std::string tapPicture = std::string("{\"op\":\"tap\",") + kPicture + "}";
    const std::string tapBack = std::string("{\"op\":\"tap\",") + kBackZone + "}";
    Run({Advance(1), Click("Play Button"), Advance(0.5), Click("Skip Button"), Advance(1),
         toGuardDoor, Click("Sniff Button"), Advance(0.3), tapPicture, Advance(0.5), tapBack, Advance(0.5),
         toGuardDoor, tapPicture, Advance(0.5), tapBack, Advance(0.5),
         toGuardDoor, tapPicture, Advance(1)});
    ExpectGolden("TarrowTrailTerminal");
}

}  // namespace
}  // namespace virel::app
