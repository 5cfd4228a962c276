// A new user's onboarding on the phone through `virel run`: a QA script clicks through the pages by
// their visible texts on the simulated device, on the virtual clock. A plain run publishes no
// firmware release, so the firmware check offers nothing and onboarding goes on. The same
// script cut short draws the onboarding pages for their goldens; to regenerate one after an
// intended change, run the script up to its page with --capture and look at the image first.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/app/GoldenFrame.h"
#include "tests/app/MobileOnboardingScript.h"

namespace virel::app {
namespace {

// The whole onboarding: with nothing published the firmware check offers no update and goes on.
const std::vector<std::string> kOnboarding = [] {
    std::vector<std::string> script = testing::kOnboardingToFirmwareCheck;
    script.emplace_back(R"({"op":"advance","seconds":5})");
    script.insert(script.end(), testing::kOnboardingFromAlmostThere.begin(), testing::kOnboardingFromAlmostThere.end());
    return script;
}();

class MainMobileOnboardingRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }

    // Runs the first `commands` lines of the onboarding (and half a second more) in a fresh data
    // folder; every answer must be a success.
    void RunOnboarding(size_t commands, const std::string& tag) {
        const auto script = dir / (tag + ".jsonl");
        {
            std::ofstream out(script);
            for (size_t i = 0; i < commands && i < kOnboarding.size(); ++i) out << kOnboarding[i] << '\n';
            out << R"({"op":"advance","seconds":0.5})" << '\n';
        }
        // Each run in its own process: a run leaves the simulated phone's answers behind.
        const std::string out = (dir / (tag + ".out")).string();
        capture = (dir / (tag + ".png")).string();
        const std::string command = std::string("\"") + VIREL_BINARY + "\" run --virtual-clock --scene MainMobile --no-game-link" +
                                    " --data-dir \"" + (dir / ("data-" + tag)).string() + "\" --qa-script \"" +
                                    script.string() + "\" --qa-out \"" + out + "\" --capture \"" + capture +
                                    "\" >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream answers(out);
        std::string line;
        size_t answered = 0;
        while (std::getline(answers, line)) {
            ++answered;
            EXPECT_NE(line.find("\"success\":true"), std::string::npos) << tag << ": " << line;
        }
        EXPECT_EQ(answered, std::min(commands, kOnboarding.size()) + 1) << tag;
    }

    std::filesystem::path dir;
    std::string capture;
};

TEST_F(MainMobileOnboardingRunTest, ANewUserClicksThroughOnboardingToHome) {
    RunOnboarding(kOnboarding.size(), "whole");
}

TEST_F(MainMobileOnboardingRunTest, TheOnboardingPagesMatchTheirGoldens) {
    const struct {
        const char* golden;
        size_t commands;  // the script up to the page's own assertion
    } pages[] = {
        {"MainMobileWelcome", 2},          {"MainMobileAssemblyGuide", 5}, {"MainMobilePermissionsCheck", 13},
        {"MainMobileScanning", 17},        {"MainMobileConnected", 22},    {"MainMobileAlmostThere", 30},
        {"MainMobileCalibrationIntensity", 41}, {"MainMobileAllDone", 44},
    };
    for (const auto& page : pages) {
        SCOPED_TRACE(page.golden);
        RunOnboarding(page.commands, page.golden);
        testing::ExpectMatchesGolden(capture, page.golden, 1080, 2340);
    }
}

}  // namespace
}  // namespace virel::app
