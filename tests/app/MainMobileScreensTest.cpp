// The phone's designed scene through `virel run` on the virtual clock: the logo intro of a fresh
// install, Home after --pair-first on the simulated device, and the Scent Lab opened by a QA click
// on its tab. To regenerate a golden after an intended change:
//   build/test/app/virel run --virtual-clock --scene MainMobile --for 0.1 --data-dir /tmp/a --capture X.png
//   build/test/app/virel run --virtual-clock --scene MainMobile --pair-first --for 8 --data-dir /tmp/b --capture Y.png
// and the Scent Lab with --pair-first --qa-script S (advance 10 s, click "btn - Button Navigate to
// Scent L", advance 3 s). Look at the new image before committing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/host/AppHost.h"
#include "tests/app/GoldenFrame.h"

namespace virel::app {
namespace {

class MainMobileScreensTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        options.virtualClock = true;
        options.dataDir = (dir / "data").string();
        options.capturePath = (dir / "frame.png").string();
        options.gameLinkPort.reset();
        options.logOff = true;
    }
    std::filesystem::path dir;
    RunOptions options;
};

TEST_F(MainMobileScreensTest, AFreshInstallOpensOnTheLogo) {
    options.forSeconds = 0.1;
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(options.capturePath, "MainMobileLogoStart", 1080, 2340);
}

TEST_F(MainMobileScreensTest, PairFirstEndsOnHomeWithTheDeviceBattery) {
    options.pairFirst = true;
    options.forSeconds = 8;
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(options.capturePath, "MainMobileHome", 1080, 2340);
}

TEST_F(MainMobileScreensTest, TheScentLabTabOpensTheScentLab) {
    const auto script = dir / "lab.jsonl";
    std::ofstream(script) << R"({"op":"advance","seconds":10})" << '\n'
                          << R"({"op":"click","target":{"name":"btn - Button Navigate to Scent L"}})" << '\n'
                          << R"({"op":"advance","seconds":3})" << '\n'
                          << R"({"op":"assert_visible","target":{"name":"Mobile Screen Scent Lab - 022720"}})" << '\n';
    options.pairFirst = true;
    options.qaScript = script.string();
    options.qaOut = (dir / "qa.out").string();
    ASSERT_EQ(RunApp(options), 0);
    std::ifstream answers(options.qaOut);
    std::string line;
    int answered = 0;
    while (std::getline(answers, line)) {
        ++answered;
        EXPECT_NE(line.find("\"success\":true"), std::string::npos) << line;
    }
    EXPECT_EQ(answered, 4);
    testing::ExpectMatchesGolden(options.capturePath, "MainMobileScentLab", 1080, 2340);
}

TEST_F(MainMobileScreensTest, AMobileSettingReachesTheControllerOverTheShippedOne) {
    // The scene ships a 1.75 s logo intro; with every intro time 0 the first frame is past it.
    struct Case {
        bool zeroIntro;
        bool welcomeShown;
    };
    for (const Case c : {Case{false, false}, Case{true, true}}) {
        options.mobileSettings.clear();
        if (c.zeroIntro)
            for (const char* name : {"introStartLogoHoldSeconds", "introStartLogoFadeOutSeconds",
                                     "introEndLogoFadeInDelaySeconds", "introEndLogoFadeInSeconds",
                                     "introEndLogoHoldSeconds"})
                options.mobileSettings.emplace_back(name, "0");
        const auto script = dir / "intro.jsonl";
        std::ofstream(script) << R"({"op":"advance","seconds":0.1})" << '\n'
                              << R"({"op":"assert_visible","target":{"name":"Mobile Screen Welcome"}})" << '\n';
        options.qaScript = script.string();
        options.qaOut = (dir / (c.zeroIntro ? "zero.out" : "shipped.out")).string();
        options.dataDir = (dir / (c.zeroIntro ? "zero" : "shipped")).string();
        ASSERT_EQ(RunApp(options), 0);
        std::ifstream answers(options.qaOut);
        std::string line, last;
        while (std::getline(answers, line)) last = line;
        EXPECT_EQ(last.find("\"success\":true") != std::string::npos, c.welcomeShown) << last;
    }
}

TEST(MainMobileSettingsTest, TheCommandLineRefusesWhatItCannotSet) {
    struct Case {
        const char* setting;
        bool accepted;
    };
    const Case cases[] = {
        {"introStartLogoHoldSeconds=0.25", true},   {"showHomeScentIntensitySelector=true", true},
        {"androidStatusBarColor=#FF800080", true},  {"referenceResolution=390,844", true},
        {"scentScienceLearnMoreUrl=https://x.example/n", true}, {"mobileTargetFrameRate=30", true},
        {"mobileTargetFrameRate=fast", false},      {"androidStatusBarColor=orange", false},
        {"referenceResolution=390", false},         {"figmaInterBoldFont=Inter-Bold", false},
        {"noSuchField=1", false},                   {"=1", false},
    };
    for (const Case& c : cases) {
        const ParsedCommand parsed = ParseCommandLine({"run", "--mobile-setting", c.setting});
        EXPECT_EQ(parsed.kind == ParsedCommand::Kind::Run, c.accepted) << c.setting << ": " << parsed.error;
    }
}

}  // namespace
}  // namespace virel::app
