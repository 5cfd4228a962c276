// `virel run --qa-script` on the demo scene, as an outside test tool drives it: the sheet opened by
// a driver click and by a tap, checked visible, a screenshot and a frame sequence written, a swipe
// read by the demo. Virtual clock; answers and files are read back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "tests/support/TempFolder.h"

namespace virel::app {
namespace {

using nlohmann::json;

class QaScriptRunTest : public ::testing::Test {
protected:
    // Runs the demo with the script and returns its answers, one per command.
    std::vector<json> Run(const std::vector<std::string>& commands) {
        const auto script = folder / "script.jsonl";
        const auto answers = folder / "answers.jsonl";
        {
            std::ofstream out(script);
            for (const auto& command : commands) out << command << '\n';
        }
        RunOptions options;
        options.virtualClock = true;
        options.dataDir = (folder / "data").string();
        options.firstScene = "UiDemo";
        options.gameLinkPort.reset();
        options.logOff = true;
        options.qaScript = script.string();
        options.qaOut = answers.string();
        EXPECT_EQ(RunApp(options), 0);
        std::vector<json> parsed;
        std::ifstream in(answers);
        for (std::string line; std::getline(in, line);) parsed.push_back(json::parse(line));
        EXPECT_EQ(parsed.size(), commands.size());
        return parsed;
    }

    static std::string Target(const char* name) { return std::string("{\"name\":\"") + name + "\"}"; }

    testing::TempFolder folder{"virel-qa-run"};
};

TEST_F(QaScriptRunTest, ClickTapScreenshotAndFrameCaptureDriveTheDemoSheet) {
    // The add button's centre, for the tap.
    auto lookup = Run({"{\"op\":\"get_element\",\"target\":" + Target("btn - Add Device") + "}"});
    ASSERT_EQ(lookup.size(), 1u);
    ASSERT_EQ(lookup[0]["success"], true) << lookup[0].dump();
    const json& rect = lookup[0]["element"]["screenRect"];
    const std::string tap = "{\"op\":\"tap\",\"x\":" + rect["centerX"].dump() + ",\"y\":" + rect["centerY"].dump() + "}";
    const std::string sheet = Target("Add Device Sheet");

    engine::ScopedLogCapture log;
    auto answers = Run({
        "{\"op\":\"click\",\"target\":" + Target("btn - Add Device") + "}",
        "{\"op\":\"advance\",\"seconds\":0.4}",
        "{\"op\":\"assert_visible\",\"target\":" + sheet + "}",
        "{\"op\":\"click\",\"target\":" + Target("btn - Close") + "}",
        "{\"op\":\"advance\",\"seconds\":0.3}",
        "{\"op\":\"assert_visible\",\"target\":" + sheet + "}",
        tap,
        "{\"op\":\"advance\",\"seconds\":0.4}",
        "{\"op\":\"assert_visible\",\"target\":" + sheet + "}",
        "{\"op\":\"capture_screenshot\",\"fileName\":\"qa/sheet\"}",
        "{\"op\":\"capture_frame_sequence\",\"clickTarget\":" + Target("btn - Close") +
            ",\"durationSeconds\":0.3,\"preRollFrames\":1}",
        "{\"op\":\"advance\",\"seconds\":1}",
        "{\"op\":\"swipe\",\"fromX\":540,\"fromY\":600,\"toX\":540,\"toY\":1400,\"seconds\":0.05}",
        "{\"op\":\"quit\"}",
    });
    ASSERT_EQ(answers.size(), 14u);
    for (size_t i : {0u, 1u, 2u, 3u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u})
        EXPECT_EQ(answers[i]["success"], true) << i << ": " << answers[i].dump();
    EXPECT_EQ(answers[0]["message"], "Clicked 'Canvas/btn - Add Device'.");
    EXPECT_EQ(answers[2]["element"]["path"], "Canvas/Add Device Sheet");
    EXPECT_EQ(answers[5]["success"], false) << "closed by its button";
    EXPECT_EQ(answers[6]["data"]["frames"], 2);

    // The screenshot is written after its frame, under its sanitised name.
    const std::string shot = answers[9]["data"]["fullPath"];
    EXPECT_EQ(std::filesystem::path(shot).filename(), "qa_sheet.png");
    EXPECT_TRUE(std::filesystem::is_regular_file(shot));

    // The frame sequence: its folder, frames and manifest, ended by its duration after the click.
    const json& status = answers[10]["data"];
    const std::string id = status["operationId"];
    EXPECT_TRUE(engine::text::StartsWithIgnoreCase(id, "qa-")) << id;
    const auto captureFolder = folder / "data" / "Temp" / "VirelQA" / "FrameCaptures" / id;
    std::ifstream manifestFile(captureFolder / "manifest.json");
    ASSERT_TRUE(manifestFile.is_open()) << captureFolder;
    const json manifest = json::parse(manifestFile);
    EXPECT_EQ(manifest["completionReason"], "duration_complete");
    EXPECT_EQ(manifest["clickSucceeded"], true);
    EXPECT_EQ(manifest["clickTargetPath"], "Canvas/Add Device Sheet/Panel/btn - Close");
    ASSERT_GE(manifest["capturedFrames"].get<int>(), 2);
    int pngs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(captureFolder))
        pngs += entry.path().extension() == ".png";
    EXPECT_EQ(pngs, manifest["capturedFrames"].get<int>());

    // The swipe reaches the demo as one finger's Began, Moved..., Ended.
    const auto swipe = [&] {
        std::vector<std::string> found;
        for (const auto& line : log->Messages()) {
            const std::string prefix = "[UiDemo] Touch finger=0 phase=";
            if (line.rfind(prefix, 0) != 0) continue;
            found.push_back(line.substr(prefix.size(), line.find(' ', prefix.size()) - prefix.size()));
        }
        return found;
    }();
    // The tap's two phases come first, then the swipe's.
    ASSERT_GE(swipe.size(), 5u);
    EXPECT_EQ(swipe[0], "Began");
    EXPECT_EQ(swipe[1], "Ended");
    EXPECT_EQ(swipe[2], "Began");
    for (size_t i = 3; i + 1 < swipe.size(); ++i) EXPECT_EQ(swipe[i], "Moved") << i;
    EXPECT_EQ(swipe.back(), "Ended");
}

}  // namespace
}  // namespace virel::app
