// The manufacturing screen in `virel run --scene AdminApp`, reached from Settings → Device tools →
// MFG with the simulated device paired first. Frames are compared with their goldens; to
// regenerate one after an intended change, look at the test's capture (its folder is under the
// test temp dir, named after the test) and copy it to tests/app/golden/<name>.png.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include <cmath>

#include <nlohmann/json.hpp>

#include "platform/engine/Files.h"
#include "platform/engine/Text.h"
#include "tests/app/DeviceLogFrames.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

// Each test writes its steps to a script file, runs the app on it in this process, then checks the
// exit code and the answers, and in some tests the captured frame too. Script has to come before
// RunApp, and Answers and Successes read the path that Script set last, so in a test with two runs
// they tell of the latest one.
class AdminMfgScreensTest : public testing::PairedScreenRunTest {
protected:
    void Script(const std::string& frame, std::vector<std::string> lines) { Script(frame, Opening(), std::move(lines)); }
    // Each path is built from the frame name, so two runs in one test need two names; each then
    // gets a data folder of its own. The screen size and device log stay as the test set them. The
    // script file is closed when this returns, before RunApp reads it.
    void Script(const std::string& frame, const std::vector<std::string>& opening, std::vector<std::string> lines) {
        options.capturePath = (dir / (frame + ".png")).string();
        options.dataDir = (dir / (frame + "-data")).string();
        const auto path = dir / (frame + ".jsonl");
        std::ofstream out(path);
        for (const auto& line : opening) out << line << "\n";
        for (const auto& line : lines) out << line << "\n";
        options.qaScript = path.string();
        options.qaOut = (dir / (frame + "-answers.jsonl")).string();
        options.firstScene = "AdminApp";
        options.gameLinkPort.reset();
    }
    // Seven steps, so a test that starts with them expects seven successes plus one for each step
    // it adds.
    static std::vector<std::string> Opening() {
        return {Advance(10), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5), Click("MFG"),
                Advance(3)};
    }
    // A file that can't be read counts as no answers, so the checks on the count and text fail.
    std::string Answers() const { return engine::ReadFile(options.qaOut).value_or(""); }
    static std::string Click(const std::string& name) { return R"({"op":"click","target":{"name":")" + name + R"("}})"; }
    static std::string Advance(double seconds) {
        return R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}";
    }
    // Rows count from 0. The value fields share one name across rows, so the path is what picks
    // the row, and the value is sent as quoted text.
    static std::string SetShare(int row, const std::string& value) {
        return R"({"op":"set_text","target":{"path":"AdminApp/Screens/Screen_MFG/MFG_Menu/Mixer/Rows/Mixer_Row_)" +
               std::to_string(row) + R"(/scentValueIF"},"value":")" + value + R"("})";
    }
    // Counts the matches of this exact text, with no space after the colon. Moving one character
    // past each match keeps find from returning it again. Tests compare the result with the number
    // of steps sent, so one failed step shows as a count that is too low.
    int Successes() const {
        const std::string answers = Answers();
        int ok = 0;
        for (size_t at = 0; (at = answers.find(R"("success":true)", at)) != std::string::npos; ++at) ++ok;
        return ok;
    }
};

TEST_F(AdminMfgScreensTest, TheGeneralPageShowsTheSimulatedDevice) {
    Script("general", {R"({"op":"get_element","target":{"name":"qimSerialTF"}})"});
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_EQ(Successes(), 8) << Answers();
    EXPECT_NE(Answers().find("VD-000123"), std::string::npos);
    testing::ExpectMatchesGolden(options.capturePath, "AdminMfgGeneral", 1080, 2340);
}

TEST_F(AdminMfgScreensTest, TheScentsPageShowsTheCartridgesChannels) {
    Script("scents", {Click("Scents"), Advance(6)});
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_EQ(Successes(), 9) << Answers();
    testing::ExpectMatchesGolden(options.capturePath, "AdminMfgScents", 1080, 2340);
}

TEST_F(AdminMfgScreensTest, TheMixerShowsTheSharesSet) {
    std::vector<std::string> lines{Click("Mixer"), Advance(8)};
    // No two values are equal, so a share that lands in the wrong row changes the picture compared
    // below.
    const std::vector<std::string> shares{"10", "35", "60", "85", "50", "25", "75", "5",
                                          "95", "40", "65", "20", "45", "70", "15", "55"};
    for (int i = 0; i < 16; ++i) lines.push_back(SetShare(i, shares[static_cast<std::size_t>(i)]));
    lines.push_back(Advance(1));
    Script("mixer", lines);
    ASSERT_EQ(RunApp(options), 0);
    // Opening steps, the click and wait on the mixer, one step for each share, and the last wait:
    // 26 in all.
    EXPECT_EQ(Successes(), 7 + 2 + 16 + 1) << Answers();
    testing::ExpectMatchesGolden(options.capturePath, "AdminMfgMixer", 1080, 2340);
}

TEST_F(AdminMfgScreensTest, InLandscapeThePieSitsBesideTheRows) {
    // Has to match the size given to the golden comparison below, width first.
    options.screen = std::pair{2340, 1080};
    Script("mixer-landscape", {Click("Mixer"), Advance(8)});
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_EQ(Successes(), 7 + 2) << Answers();
    testing::ExpectMatchesGolden(options.capturePath, "AdminMfgMixerLandscape", 2340, 1080);
}

// Brings its own opening because the shared one ends on MFG, while this mixer is a screen of its
// own under Screen_Mixer. The name found in row 2 shows that the rows were filled.
TEST_F(AdminMfgScreensTest, TheMainMenusMixerEntryOpensALoadedMixer) {
    Script("mixer-screen",
           {Advance(10), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"), Advance(1.5), Click("Mixer"), Advance(8)},
           {R"({"op":"get_element","target":{"path":"AdminApp/Screens/Screen_Mixer/Mixer/Rows/Mixer_Row_2/scentNameTF"}})"});
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_EQ(Successes(), 8) << Answers();
    EXPECT_NE(Answers().find("Lavender"), std::string::npos) << Answers();
}

// Opening the mixer shows the device's own shares (the simulated cassette holds S-max-T 40, 20 %)
// and writes nothing; a tap on a wedge sets that wedge's channel and no other.
TEST_F(AdminMfgScreensTest, TheMixerStartsFromTheDevicesSharesAndATapSetsTheWedgeUnderIt) {
    const std::string mixer = "AdminApp/Screens/Screen_Mixer/Mixer/";
    const std::vector<std::string> open = {Advance(10), Click("Nav Settings"), Advance(1), Click("DeviceToolsButton"),
                                           Advance(1.5), Click("Mixer"), Advance(8)};
    // Where the pie lies on the screen.
    Script("mixer-pie", open, {R"({"op":"get_element","target":{"path":")" + mixer + R"(Pie/Backdrop"}})"});
    ASSERT_EQ(RunApp(options), 0);
    const auto pieAnswer = nlohmann::json::parse(engine::text::Split(Answers(), "\n", true).back());
    const auto& box = pieAnswer["element"]["screenRect"];
    ASSERT_TRUE(box.is_object()) << pieAnswer.dump();
    // The wedges run clockwise from the top, 22.5 degrees each: channel 2 spans 22.5 to 45 degrees
    // above the horizontal, to the right. The tap lies 300 of the wedge's 347 units out: the ninth step.
    const double pi = std::acos(-1.0);
    // 33.75 is the middle of the wedge's 22.5 to 45 degrees. The backdrop's half width stands for
    // 350 units, so this fraction of it is 300 units at whatever scale the screen draws the pie.
    // Of ten steps over 347 units, 300 makes about 8.6, which falls in the ninth, so the row
    // should read 90.
    const double angle = 33.75 * pi / 180, reach = 300.0 / 350 * box["width"].get<double>() / 2;
    const double x = box["centerX"].get<double>() + reach * std::cos(angle);
    // Adding the sine moves the tap up, as y grows upward in these coordinates.
    const double y = box["centerY"].get<double>() + reach * std::sin(angle);

    // Set only after the first run, so the log holds the frames of the tap run alone.
    options.deviceLog = (dir / "mixer-device.jsonl").string();
    const auto value = [&](int row) {
        return R"({"op":"get_element","target":{"path":")" + mixer + "Rows/Mixer_Row_" + std::to_string(row) + R"(/scentValueIF"}})";
    };
    Script("mixer-tap", open,
           {value(2), R"({"op":"tap","x":)" + std::to_string(x) + R"(,"y":)" + std::to_string(y) + "}", Advance(0.5), value(2),
            value(15)});
    ASSERT_EQ(RunApp(options), 0);
    const auto lines = engine::text::Split(Answers(), "\n", true);
    // The seven opening answers fill indexes 0 to 6. Then come channel 2 before the tap at 7, the
    // tap, the wait, channel 2 again at 10 and channel 15 at 11.
    ASSERT_EQ(lines.size(), 12u) << Answers();
    EXPECT_NE(lines[7].find("20.00"), std::string::npos) << lines[7];
    EXPECT_NE(lines[10].find("90.00"), std::string::npos) << lines[10];
    EXPECT_NE(lines[11].find("20.00"), std::string::npos) << "the last wedge is left alone: " << lines[11];
    std::vector<std::vector<std::uint8_t>> writes;
    // Leaves out the first four bytes of each matching frame. What remains is the channel and its
    // value, 180 being twice the 90 shown. Comparing the whole list also catches a write made
    // while the mixer opened.
    for (const auto& frame : testing::ReceivedFrames(options.deviceLog))
        if (frame.Type() == 27) writes.emplace_back(frame.bytes.begin() + 4, frame.bytes.end());
    EXPECT_EQ(writes, (std::vector<std::vector<std::uint8_t>>{{2, 180}})) << "only the tap writes";
}

}  // namespace
}  // namespace virel::app
