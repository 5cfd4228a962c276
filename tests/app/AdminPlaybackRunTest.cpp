// The older admin app playing saved scenes on the simulated device through `virel run --scene
// AdminApp`: full screen from a scene card and on the Timeline, read back frame by frame from the
// `--device-log`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "platform/engine/Files.h"
#include "platform/engine/Text.h"
#include "sim/DeviceDescription.h"
#include "tests/app/AdminSceneRecords.h"
#include "tests/app/DeviceLogFrames.h"
#include "tests/app/PairedScreenRunTest.h"
#include "tests/app/RunFolder.h"

namespace virel::app {
namespace {

using testing::Channel;
using testing::Cue;
using testing::DistinctOdorRuns;
using testing::OdorCommands;
using testing::ReceivedOdorFrames;

// One saved scene on the built-in forest clip, with these cues.
std::string SaveFileWith(const nlohmann::json& cues) {
    nlohmann::json scene = {{"OMDSceneName", "Named Cues"}, {"TimedOdors", cues}, {"MediaType", 0}, {"CategoryType", 7},
                            {"DateCreated", "03/09/2025"}, {"MediaFileName", "Forest_Stream"}, {"MediaFileExtension", ".mp4"},
                            {"MediaDirectory", "Assets/Streaming Assets/MediaLibraryAssets/Videos/Forest_Stream.mp4"},
                            {"IsPublished", false}, {"username", "Ada"}, {"userContent", true}};
    return nlohmann::json{{"UserScenes", nlohmann::json::array({scene})}, {"UserScents", nlohmann::json::array()},
                          {"BookmarkedScenes", nlohmann::json::array()}, {"PublishedScenes", nlohmann::json::array()}}
        .dump();
}

class AdminPlaybackRunTest : public testing::PairedScreenRunTest {
protected:
    void Run(const std::string& saveFile, const std::vector<std::string>& lines) {
        std::filesystem::create_directories(options.dataDir);
        std::ofstream(std::filesystem::path(options.dataDir) / "UserScenes.dat") << saveFile;
        options.firstScene = "AdminApp";
        options.gameLinkPort.reset();
        options.deviceLog = (dir / "device.jsonl").string();
        testing::FollowQaSteps(options, dir, "steps", lines);
        ASSERT_EQ(RunApp(options), 0);
        const std::string answers = engine::ReadFile(options.qaOut).value_or("");
        EXPECT_EQ(engine::text::Split(answers, "\n", true).size(), lines.size()) << answers;
        EXPECT_EQ(answers.find(R"("success":false)"), std::string::npos) << answers;
    }
    static std::vector<std::string> PlayFullScreen(double seconds) {
        return {R"({"op":"advance","seconds":8})", R"({"op":"click","target":{"name":"Nav My Scenes"}})",
                R"({"op":"advance","seconds":1})", R"({"op":"click","target":{"name":"previewMediaButton"}})",
                R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}"};
    }
    static std::vector<std::string> PlayOnTheTimeline(double seconds) {
        std::vector<std::string> steps = testing::OpenTheFirstSavedSceneOnTheTimeline();
        steps.push_back(R"({"op":"click","target":{"name":"MediaPlaybackButton"}})");
        steps.push_back(R"({"op":"advance","seconds":)" + std::to_string(seconds) + "}");
        return steps;
    }
};

// Cues that name their ingredients, one of which the cassette lacks, in an order unlike the channels'.
nlohmann::json NamedCues() {
    return nlohmann::json::array({Cue("First", 0, 2, {{Channel(0), 200}}), Cue("Second", 3, 2, {{Channel(8), 150}}),
                                  Cue("Third", 6, 2, {{Channel(1), 100}, {"Moss", 90}, {Channel(4), 60}})});
}

TEST_F(AdminPlaybackRunTest, FullScreenPlaybackSendsEachCuesOwnIngredientsOnTheirChannels) {
    Run(SaveFileWith(NamedCues()), PlayFullScreen(9));
    const auto frames = ReceivedOdorFrames(options.deviceLog);
    const std::vector<OdorCommands> expected = {
        {{Channel(0), 200}}, {{Channel(8), 150}}, {{Channel(1), 100}, {Channel(4), 60}}};
    EXPECT_EQ(DistinctOdorRuns(frames), expected);
    // Each cue's frames start when its media time comes: the third's 3 s (within a tick) after the second's.
    const auto firstOf = [&](const OdorCommands& commands) {
        for (const auto& frame : frames)
            if (frame.commands == commands) return frame.time;
        return 0.0;
    };
    const double gap = firstOf(expected[2]) - firstOf(expected[1]);
    EXPECT_GT(gap, 3 - 0.95) << gap;
    EXPECT_LT(gap, 3 + 0.95) << gap;
}

// The cues listed latest first: the playhead stays where the last one listed goes, at 0 s.
TEST_F(AdminPlaybackRunTest, TheTimelinesPlayLoopSendsEachBlocksOwnIngredientsScaledByItsIntensity) {
    nlohmann::json named = NamedCues();
    named[2]["intensity"] = 0.5;
    const nlohmann::json cues = nlohmann::json::array({named[2], named[1], named[0]});
    Run(SaveFileWith(cues), PlayOnTheTimeline(9));
    const std::vector<OdorCommands> expected = {
        {{Channel(0), 200}}, {{Channel(8), 150}}, {{Channel(1), 50}, {Channel(4), 30}}};
    EXPECT_EQ(DistinctOdorRuns(ReceivedOdorFrames(options.deviceLog)), expected);
}

// A formula over all sixteen channels, one of them at 0: the fifteen others reach the device in the
// same tick, nine in the first frame and six in the next.
TEST_F(AdminPlaybackRunTest, AFormulaOverEveryChannelGoesOutInTwoFramesOfTheSameTick) {
    OdorCommands all;
    for (int i = 0; i < sim::kMaxChannels; ++i) all.emplace_back(Channel(i), i == 3 ? 0 : 10 + i);
    Run(SaveFileWith(nlohmann::json::array({Cue("Everything", 0, 10, all)})), PlayFullScreen(5));
    const auto frames = ReceivedOdorFrames(options.deviceLog);
    ASSERT_GE(frames.size(), 4u);
    OdorCommands sent = frames[0].commands;
    sent.insert(sent.end(), frames[1].commands.begin(), frames[1].commands.end());
    OdorCommands expected = all;
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(frames[0].commands.size(), 9u);
    EXPECT_EQ(sent, expected);
    EXPECT_LT(frames[1].time - frames[0].time, 0.5) << "the same tick";
    EXPECT_EQ(frames[2].commands, frames[0].commands) << "the next tick starts again";
}

}  // namespace
}  // namespace virel::app
