// The memory game's screens against their goldens: Home through `virel run --capture`, a game in
// progress and the results in process with a seeded deal. To regenerate a golden after an intended
// change, delete it, run this test and copy the frame whose path the failure names into
// tests/app/golden/ (look at it first); Home also comes from
//   build/test/app/virel run --virtual-clock --for 1 --scene Minigames --no-game-link --data-dir /tmp/mg
//       --capture tests/app/golden/MinigamesHome.png   (one line)
// and the demo opened from the phone's Home from `virel run --virtual-clock --pair-first
// --qa-script S --capture tests/app/golden/MinigamesDemoFromHome.png` with the script of its test.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/host/AppHost.h"
#include "app/host/Scenes.h"
#include "minigames/memory/ScentMatchApp.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Random.h"
#include "platform/engine/Scene.h"
#include "platform/ui/render/Renderer.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"
#include "tests/app/RunFolder.h"
#include "tests/support/EngineTest.h"

namespace virel::app {
namespace {

using minigames::ScentMatchApp;

TEST(MinigamesRunTest, HomeInLandscapeMatchesItsGolden) {
    RunOptions options = testing::CaptureRunOptions("virel-minigames-home", "Minigames", 1);
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(options.capturePath, "MinigamesHome", 2340, 1080);
}

// Home's "Play Demo" opens the game as the phone app ships it: no scent log over the game, even
// in Master mode where it would name the turned card, and the card plays on the device.
class MinigamesFromHomeTest : public testing::PairedScreenRunTest {};

TEST_F(MinigamesFromHomeTest, TheDemoShowsNoScentLogAndItsCardsPlayOnTheDevice) {
    options.deviceLog = (dir / "device.jsonl").string();
    engine::ScopedLogCapture log;
    // Home's lower half, where "Play Demo" sits, comes up with a swipe.
    RunScript({R"({"op":"advance","seconds":8})", R"({"op":"swipe","fromX":540,"fromY":700,"toX":540,"toY":1700,"seconds":0.4})",
               R"({"op":"advance","seconds":1})", R"({"op":"click","target":{"name":"btn - Play Demo"}})",
               R"({"op":"advance","seconds":2})", R"({"op":"tap","uiElement":"card-master"})",
               R"({"op":"tap","uiElement":"btn-play"})", R"({"op":"advance","seconds":0.5})",
               R"({"op":"tap","uiElement":"card-grid","index":0})", R"({"op":"advance","seconds":0.5})"});
    EXPECT_TRUE(log->Contains("[ScentMatchApp]")) << "the game did not open";
    EXPECT_FALSE(log->Contains("[Kyt BLE]")) << "the scent log is on";
    // An odor command (e3 14) at 200 (c8) for the turned card.
    const auto frames = ReceivedFrames("e314");
    EXPECT_TRUE(std::any_of(frames.begin(), frames.end(), [](const std::string& f) { return f.substr(8, 4) == "04c8"; }))
        << ::testing::PrintToString(frames);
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
        const auto path = testing::KeptFramePath(name);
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
