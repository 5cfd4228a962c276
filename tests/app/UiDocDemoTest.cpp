// The UI document demo scene driven through the input module on the virtual clock, and drawn by
// `virel run --capture`.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/host/AppHost.h"
#include "app/host/Scenes.h"
#include "app/host/UiDocDemo.h"
#include "platform/engine/Engine.h"
#include "platform/input/Input.h"
#include "platform/ui/graphics/Sprite.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::app {
namespace {

using engine::Engine;
using engine::Vector2;
using input::InputInjection;

class UiDocDemoTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterScenes();
        Engine::Start("UiDocDemo");
        Engine::Step();
        auto documents = engine::FindObjectsOfType<uidoc::UiDocument>();
        ASSERT_EQ(documents.size(), 1u);
        document = documents[0];
        root = document->rootVisualElement();
        ASSERT_NE(root, nullptr);
    }

    // Taps the centre of an element as laid out and runs the two frames of the tap.
    void Tap(const char* name) {
        uidoc::Element* e = root->Q(name);
        ASSERT_NE(e, nullptr) << name;
        const engine::Rect r = e->worldBound();
        const float s = document->scaleFactor();
        InputInjection::Tap({r.center().x * s, engine::Screen::Height() - r.center().y * s});
        Engine::RunFrames(2);
    }

    uidoc::UiDocument* document = nullptr;
    uidoc::Element* root = nullptr;
};

TEST_F(UiDocDemoTest, TappingAModeCardSelectsOnlyThatCard) {
    EXPECT_TRUE(root->Q("card-discovery")->ClassListContains("mode-card--selected"));
    Tap("card-master");
    EXPECT_TRUE(root->Q("card-master")->ClassListContains("mode-card--selected"));
    EXPECT_FALSE(root->Q("card-explorer")->ClassListContains("mode-card--selected"));
    EXPECT_FALSE(root->Q("card-discovery")->ClassListContains("mode-card--selected"));
    // A press on the points line inside the card (it ignores picking) selects the card too.
    Tap("card-explorer");
    EXPECT_TRUE(root->Q("card-explorer")->ClassListContains("mode-card--selected"));
    EXPECT_FALSE(root->Q("card-master")->ClassListContains("mode-card--selected"));
}

TEST_F(UiDocDemoTest, PlayingAddsRowsAndKeepsTheNewestInView) {
    auto* log = root->Q<uidoc::ScrollView>("scent-log");
    ASSERT_NE(log, nullptr);
    for (int i = 0; i < 6; ++i) Tap("btn-play");
    ASSERT_EQ(log->childCount(), 7);
    auto* label = dynamic_cast<uidoc::Label*>(log->ElementAt(6)->ElementAt(1));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text, "Pine");  // the sixth of five scents starts over
    EXPECT_GT(log->verticalScroller().highValue(), 0);
    EXPECT_FLOAT_EQ(log->verticalScroller().value(), log->verticalScroller().highValue());
    EXPECT_LE(log->resolvedStyle().height, 150);
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(UiDocDemoRunTest, TheCaptureShowsTheDocument) {
    virel::testing::TempFolder dir;
    RunOptions options;
    options.forSeconds = 0.2;
    options.virtualClock = true;
    options.dataDir = (dir / "data").string();
    options.firstScene = "UiDocDemo";
    options.capturePath = (dir / "frame.png").string();
    options.logOff = true;
    ASSERT_EQ(RunApp(options), 0);
    auto frame = ui::Texture2D::FromPng(ReadFile(options.capturePath));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width(), 1080);
    ASSERT_EQ(frame->height(), 2340);
    // The background near the top, and the violet play button across the middle (rows from the
    // bottom).
    const auto background = frame->GetPixel32(20, 2340 - 20);
    EXPECT_EQ(background, (engine::Color32{0x10, 0x0E, 0x1C, 255}));
    const auto button = frame->GetPixel32(120, 2340 - 1410);
    EXPECT_EQ(button, (engine::Color32{0x6C, 0x4C, 0xF1, 255}));
}

}  // namespace
}  // namespace virel::app
