// The memory game's screens against their goldens: Home through `virel run --capture`, a game in
// progress and the results in process with a seeded deal. To regenerate a golden after an intended
// change, delete it, run this test and copy the frame whose path the failure names into
// tests/app/golden/ (look at it first); Home also comes from
//   build/test/app/virel run --virtual-clock --for 1 --scene Minigames --no-game-link --data-dir /tmp/mg
//       --capture tests/app/golden/MinigamesHome.png   (one line)
// and the demo opened from the phone's Home from `virel run --virtual-clock --pair-first
// --qa-script S --capture tests/app/golden/MinigamesDemoFromHome.png` with the script of its test.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "app/host/Scenes.h"
#include "minigames/memory/ScentMatchApp.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/ui/render/Renderer.h"
#include "tests/app/GoldenFrame.h"
#include "tests/support/EngineTest.h"

namespace virel::app {
namespace {

using minigames::ScentMatchApp;

std::filesystem::path FreshDir(const std::string& name) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("virel-" + name);
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

TEST(MinigamesRunTest, HomeInLandscapeMatchesItsGolden) {
    const auto dir = FreshDir("minigames-home");
    RunOptions options;
    options.forSeconds = 1;
    options.virtualClock = true;
    options.dataDir = (dir / "data").string();
    options.firstScene = "Minigames";
    options.capturePath = (dir / "frame.png").string();
    options.logOff = true;
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(options.capturePath, "MinigamesHome", 2340, 1080);
}

// Home's "Play Demo" opens the game as the phone app ships it: no scent log over the game, even
// in Master mode where it would name the turned card, and the card plays on the device.
TEST(MinigamesRunTest, TheDemoFromHomeShowsNoScentLogAndItsCardsPlayOnTheDevice) {
    const auto dir = FreshDir("minigames-from-home");
    RunOptions options;
    options.virtualClock = true;
    options.pairFirst = true;
    options.dataDir = (dir / "data").string();
    options.capturePath = (dir / "frame.png").string();
    options.deviceLog = (dir / "device.jsonl").string();
    options.qaScript = (dir / "script.jsonl").string();
    options.qaOut = (dir / "answers.jsonl").string();
    options.logOff = true;
    {
        std::ofstream script(options.qaScript);
        // Home's lower half, where "Play Demo" sits, comes up with a swipe.
        for (const char* line : {R"({"op":"advance","seconds":8})",
                                 R"({"op":"swipe","fromX":540,"fromY":700,"toX":540,"toY":1700,"seconds":0.4})",
                                 R"({"op":"advance","seconds":1})", R"({"op":"click","target":{"name":"btn - Play Demo"}})",
                                 R"({"op":"advance","seconds":2})", R"({"op":"tap","uiElement":"card-master"})",
                                 R"({"op":"tap","uiElement":"btn-play"})", R"({"op":"advance","seconds":0.5})",
                                 R"({"op":"tap","uiElement":"card-grid","index":0})", R"({"op":"advance","seconds":0.5})"})
            script << line << '\n';
    }
    engine::ScopedLogCapture log;
    ASSERT_EQ(RunApp(options), 0);
    std::ifstream answers(options.qaOut);
    int answered = 0;
    for (std::string line; std::getline(answers, line); ++answered)
        EXPECT_TRUE(nlohmann::json::parse(line).value("success", false)) << line;
    EXPECT_EQ(answered, 10);
    EXPECT_TRUE(log->Contains("[ScentMatchApp]")) << "the game did not open";
    EXPECT_FALSE(log->Contains("[Kyt BLE]")) << "the scent log is on";
    // An odor command (e3 14) at 200 (c8) for the turned card.
    std::ifstream deviceLog(options.deviceLog);
    bool played = false;
    for (std::string line; std::getline(deviceLog, line);) {
        const auto record = nlohmann::json::parse(line);
        played = played || (record["direction"] == "received" && record["bytes"].get<std::string>().starts_with("e314") &&
                             record["bytes"].get<std::string>().substr(8, 4) == "04c8");
    }
    EXPECT_TRUE(played) << "no odor frame at 200 reached the device";
    testing::ExpectMatchesGolden(options.capturePath, "MinigamesDemoFromHome", 2340, 1080);
}

class MinigamesGoldenTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterScenes();
        engine::Random::InitState(1234);
        engine::Engine::Start("Minigames");
        engine::Engine::RunFrames(4);
        auto apps = engine::FindObjectsOfType<ScentMatchApp>();
        ASSERT_EQ(apps.size(), 1u);
        app = apps[0];
    }
    void Turn(const ScentMatchApp::CardPtr& card, double wait = 2.05) {
        app->OnCardClicked(card);
        engine::Engine::RunFor(wait, 0.1);
    }
    ScentMatchApp::CardPtr Card(int pair, int copy) const {
        for (const auto& c : app->cards)
            if (c->pairId == pair && copy-- == 0) return c;
        return nullptr;
    }
    void ExpectGolden(const std::string& name) {
        // Kept after the run, so a changed frame can be looked at.
        const auto dir = std::filesystem::temp_directory_path() / "virel-golden-frames";
        std::filesystem::create_directories(dir);
        const auto path = dir / (name + ".png");
        ASSERT_TRUE(ui::Renderer::RenderScreen().WritePng(path.string()));
        SCOPED_TRACE("frame at " + path.string());
        testing::ExpectMatchesGolden(path.string(), name, 2340, 1080);
    }
    ScentMatchApp* app = nullptr;
};

TEST_F(MinigamesGoldenTest, AGameInProgress) {
    app->StartGame(ScentMatchApp::ClueMode::Discovery);
    Turn(Card(0, 0));
    Turn(Card(0, 1));
    Turn(Card(1, 0));
    Turn(Card(2, 0), 0.8);  // a mismatch being sniffed
    ExpectGolden("MinigamesGame");
}

TEST_F(MinigamesGoldenTest, TheResults) {
    app->StartGame(ScentMatchApp::ClueMode::Explorer);
    Turn(Card(3, 0));
    Turn(Card(4, 0));
    engine::Engine::RunFor(1.6, 0.1);
    for (int p = 0; p < 8; ++p) {
        Turn(Card(p, 0));
        Turn(Card(p, 1));
    }
    engine::Engine::RunFor(0.5);
    ExpectGolden("MinigamesResults");
}

}  // namespace
}  // namespace virel::app
