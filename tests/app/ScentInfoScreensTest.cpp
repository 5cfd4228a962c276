// The scent info modal's screens through `virel run`, after pairing with the default simulated
// device on the virtual clock and a fixed wall clock, the modal opened for the first card by a QA
// click on its info button: the phone drawer, the phone's switch-off confirmation (a click on the
// on/off toggle) and the desktop modal. To regenerate a golden after an intended change:
//   cmake --build --preset test --target virel
//   build/test/app/virel run --virtual-clock --scene ScentInfo --pair-first --data-dir /tmp/s
//       --qa-script S --capture tests/app/golden/ScentInfo.png
// with S holding {"op":"advance","seconds":10}, the click on "btn - Button Scent Category Info" and
// {"op":"advance","seconds":2} (for ScentInfoConfirm also a click on "tgr - Mobile Scent OnOff"
// after 1 s, then 2 s; for ScentInfoDesktop --scene ScentInfoDesktop --screen 1920x1080), each with
// a fresh data folder. Look at the new image before committing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

constexpr const char* kAdvance10 = R"({"op":"advance","seconds":10})";
constexpr const char* kOpenFirstCard = R"({"op":"click","target":{"name":"btn - Button Scent Category Info"}})";
constexpr const char* kAdvance1 = R"({"op":"advance","seconds":1})";
constexpr const char* kAdvance2 = R"({"op":"advance","seconds":2})";
constexpr const char* kSwitchOff = R"({"op":"click","target":{"name":"tgr - Mobile Scent OnOff"}})";

class ScentInfoScreensTest : public testing::PairedScreenRunTest {
protected:
    void SetUp() override {
        PairedScreenRunTest::SetUp();
        options.qaOut = (dir / "qa.out").string();
    }
    void UseScript(const std::vector<const char*>& lines) {
        const auto script = dir / "script.jsonl";
        std::ofstream out(script);
        for (const char* line : lines) out << line << '\n';
        options.qaScript = script.string();
    }
    // Every QA command answered with success.
    void ExpectScriptSucceeded() const {
        std::ifstream in(options.qaOut);
        std::string line;
        int answers = 0;
        while (std::getline(in, line)) {
            ++answers;
            EXPECT_NE(line.find(R"("success":true)"), std::string::npos) << line;
        }
        EXPECT_GT(answers, 0);
    }
};

TEST_F(ScentInfoScreensTest, TheDrawerOpenedForTheFirstCardMatchesItsGolden) {
    UseScript({kAdvance10, kOpenFirstCard, kAdvance2});
    options.firstScene = "ScentInfo";
    ASSERT_EQ(RunApp(options), 0);
    ExpectScriptSucceeded();
    testing::ExpectMatchesGolden(options.capturePath, "ScentInfo", 1080, 2340);
}

TEST_F(ScentInfoScreensTest, TheSwitchOffConfirmationMatchesItsGolden) {
    UseScript({kAdvance10, kOpenFirstCard, kAdvance1, kSwitchOff, kAdvance2});
    options.firstScene = "ScentInfo";
    ASSERT_EQ(RunApp(options), 0);
    ExpectScriptSucceeded();
    testing::ExpectMatchesGolden(options.capturePath, "ScentInfoConfirm", 1080, 2340);
}

TEST_F(ScentInfoScreensTest, TheDesktopModalMatchesItsGolden) {
    UseScript({kAdvance10, kOpenFirstCard, kAdvance2});
    options.firstScene = "ScentInfoDesktop";
    options.screen = std::make_pair(1920, 1080);
    ASSERT_EQ(RunApp(options), 0);
    ExpectScriptSucceeded();
    testing::ExpectMatchesGolden(options.capturePath, "ScentInfoDesktop", 1920, 1080);
}

}  // namespace
}  // namespace virel::app
