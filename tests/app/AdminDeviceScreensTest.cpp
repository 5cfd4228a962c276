// The older app's device screens in `virel run --scene AdminApp`: reached from the Settings panel
// with the simulated device paired first, and the start-up flow from the shell's connect button.
// Frames are compared with their goldens (see AdminAppScreenTest.cpp for regenerating one).
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/engine/Files.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

class AdminDeviceScreensTest : public testing::PairedScreenRunTest {
protected:
    void Script(const std::string& frame, const std::vector<std::string>& lines) {
        options.capturePath = (dir / (frame + ".png")).string();
        // Each run starts from an empty data folder.
        options.dataDir = (dir / (frame + "-data")).string();
        const auto path = dir / (frame + ".jsonl");
        std::ofstream out(path);
        for (const auto& line : lines) out << line << "\n";
        options.qaScript = path.string();
        options.qaOut = (dir / (frame + "-answers.jsonl")).string();
        options.firstScene = "AdminApp";
        options.gameLinkPort.reset();
    }
    std::string Answers() const { return engine::ReadFile(options.qaOut).value_or(""); }
    static std::string Click(const std::string& name) {
        return R"({"op":"click","target":{"name":")" + name + R"("}})";
    }
    static std::string Advance(double seconds) {
        return R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}";
    }
    void ExpectClicksSucceeded(int clicks) {
        const std::string answers = Answers();
        int ok = 0;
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
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(3);
    EXPECT_NE(Answers().find("VD-000123"), std::string::npos);
    EXPECT_NE(Answers().find("C0001234"), std::string::npos);
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceStatus", 1080, 2340);
}

TEST_F(AdminDeviceScreensTest, CalibrationAndTheTileGridMatchTheirGoldens) {
    Script("calibration", {Advance(2), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5),
            Click("Scent_Calibration"), Advance(1.5)});
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(3);
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceCalibration", 1080, 2340);

    // Once the start-up read has learned every channel.
    Script("grid", {Advance(10), Click("Nav Settings"), Advance(1), Click("ScentDebugButton"), Advance(1)});
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(2);
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceScentGrid", 1080, 2340);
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
    EXPECT_NE(lines[5].find(R"("success":false)"), std::string::npos) << lines[5];
    EXPECT_NE(lines[6].find(R"("success":true)"), std::string::npos) << lines[6];
}

TEST_F(AdminDeviceScreensTest, WithoutPairingTheConnectButtonScansAndConnectsToTheDeviceInRange) {
    options.pairFirst = false;
    Script("scan", {Advance(2), Click("connectBtn"), Advance(5.5)});
    ASSERT_EQ(RunApp(options), 0);
    ExpectClicksSucceeded(1);
    testing::ExpectMatchesGolden(options.capturePath, "AdminDeviceScan", 1080, 2340);

    Script("connected", {Advance(2), Click("connectBtn"), Advance(20), R"({"op":"assert_visible","target":{"name":"disconnectBtn"}})"});
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_NE(Answers().find(R"("op":"assert_visible","success":true)"), std::string::npos) << Answers();
}

}  // namespace
}  // namespace virel::app
