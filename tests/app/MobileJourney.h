// A phone owner's journey through `virel run` as its own process: the shipped MainMobile scene on
// the simulated device and the virtual clock, a QA script of what the owner taps, and no option an
// owner's phone lacks (platform facts and the device description only; Game Link stays off so
// parallel runs do not share its port). A journey is clean when every QA answer is a success and
// the log has no error line and no scene object the app looked for in vain.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace virel::app::testing {

struct JourneyRun {
    std::vector<std::string> answers;  // one QA answer a line
    std::string log;
    std::string capture;  // the last frame
};

// The element a get_element answer resolved (its "text", "screenRect" with y upwards, ...).
inline nlohmann::json ResolvedElement(const std::string& answer) { return nlohmann::json::parse(answer).at("element"); }

class MobileJourneyTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = std::filesystem::path(::testing::TempDir()) /
              (std::string("virel-journey-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        data = dir / "data";
    }

    // One launch of the app on the data folder; `args` are further options such as --fact.
    JourneyRun Launch(const std::string& tag, const std::vector<std::string>& script,
                      const std::vector<std::string>& args = {}) const {
        const auto scriptPath = dir / (tag + ".jsonl");
        {
            std::ofstream out(scriptPath);
            for (const auto& line : script) out << line << '\n';
        }
        JourneyRun run;
        run.capture = (dir / (tag + ".png")).string();
        const auto answersPath = dir / (tag + ".out");
        const auto logPath = dir / (tag + ".log");
        std::string command = std::string("\"") + VIREL_BINARY + "\" run --virtual-clock --no-game-link --data-dir \"" +
                              data.string() + "\" --qa-script \"" + scriptPath.string() + "\" --qa-out \"" +
                              answersPath.string() + "\" --capture \"" + run.capture + "\"";
        for (const auto& arg : args) command += " \"" + arg + "\"";
        command += " >\"" + logPath.string() + "\" 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0) << command;
        std::ifstream answers(answersPath);
        for (std::string line; std::getline(answers, line);) run.answers.push_back(line);
        std::stringstream log;
        log << std::ifstream(logPath).rdbuf();
        run.log = log.str();
        return run;
    }

    // Every command answered with success, and a log free of errors and of missing scene objects.
    static void ExpectClean(const JourneyRun& run, size_t commands) {
        EXPECT_EQ(run.answers.size(), commands);
        // A snapshot's answer is the snapshot itself, without a success flag.
        for (const auto& answer : run.answers) {
            if (answer.starts_with(R"({"op":"get_ui_snapshot")")) continue;
            EXPECT_NE(answer.find("\"success\":true"), std::string::npos) << answer;
        }
        std::istringstream log(run.log);
        for (std::string line; std::getline(log, line);) {
            EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
            EXPECT_EQ(line.find("Could not find"), std::string::npos) << line;
            EXPECT_EQ(line.find("not found in the scene"), std::string::npos) << line;
        }
    }

    JourneyRun LaunchClean(const std::string& tag, const std::vector<std::string>& script,
                           const std::vector<std::string>& args = {}) const {
        JourneyRun run = Launch(tag, script, args);
        ExpectClean(run, script.size());
        return run;
    }

    // A first launch's onboarding to Home, the assembly guide and calibration left out; the first
    // PermissionDialogCommands lines answer the nearby-devices permission dialog, the first
    // ConnectedPageCommands end on the Connected page.
    static constexpr size_t PermissionDialogCommands = 7, ConnectedPageCommands = 9;
    static const std::vector<std::string>& OnboardingScript() {
        static const std::vector<std::string> script = {
            R"({"op":"advance","seconds":3})",
            R"({"op":"click","target":{"text":"Proceed"}})",
            R"({"op":"advance","seconds":0.5})",
            R"({"op":"click","target":{"text":"Connect Virel"}})",
            R"({"op":"advance","seconds":1})",
            R"({"op":"click","target":{"text":"Grant permissions"}})",
            R"({"op":"advance","seconds":3})",
            R"({"op":"click","target":{"name":"btn - Button Connect Device Add"}})",
            R"({"op":"advance","seconds":10})",
            R"({"op":"click","target":{"text":"Onwards!"}})",
            R"({"op":"advance","seconds":0.5})",
            R"({"op":"click","target":{"text":"Grant permissions"}})",
            R"({"op":"advance","seconds":6})",
            R"({"op":"click","target":{"name":"btn - Almost There Skip"}})",
            R"({"op":"advance","seconds":0.5})",
            R"({"op":"click","target":{"text":"Let's go!"}})",
            R"({"op":"advance","seconds":3})",
            R"({"op":"assert_visible","target":{"name":"Mobile Screen Home Screen - with"}})",
        };
        return script;
    }

    // The first launch, so that the next one is the returning owner's.
    void Onboard() const { LaunchClean("onboarding", OnboardingScript()); }

    std::filesystem::path dir, data;
};

}  // namespace virel::app::testing
