// The demo scene driven through the input module: the add-device sheet opens and closes with its
// fades on the virtual clock, and the controller logs the touches it reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/host/Scenes.h"
#include "app/host/UiDemo.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Time.h"
#include "platform/input/Input.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/render/Renderer.h"
#include "tests/support/EngineTest.h"

namespace virel::app {
namespace {

using engine::Engine;
using engine::Time;
using engine::Vector2;
using input::InputInjection;

class UiDemoTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        RegisterScenes();
        Engine::Start("UiDemo");
        Engine::Step();
        auto controllers = engine::FindObjectsOfType<UiDemoController>();
        ASSERT_EQ(controllers.size(), 1u);
        controller = controllers[0];
        ASSERT_NE(controller->sheet(), nullptr);
        group = controller->sheet()->GetComponent<ui::CanvasGroup>();
        ASSERT_NE(group, nullptr);
    }

    Vector2 CenterOf(const std::string& path) const {
        engine::Transform* t = controller->transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return t ? ui::RectUtility::ScreenRect(*ui::RectTransform::Of(t->gameObject())).center() : Vector2{};
    }

    // Taps and runs the two frames of the tap; returns the time of the frame that clicked.
    double TapAt(const std::string& path) {
        InputInjection::Tap(CenterOf(path));
        Engine::RunFrames(2);
        return Time::Now();
    }

    // The group's alpha in each frame from now until it reaches target; returns the time that took
    // counted from the frame before the click (the click comes at the start of its frame).
    double FadeTo(double clickTime, float target, std::vector<float>& alphas) {
        alphas = {group->alpha};
        for (int i = 0; i < 120 && group->alpha != target; ++i) {
            Engine::Step();
            alphas.push_back(group->alpha);
        }
        return Time::Now() - (clickTime - Time::Delta());
    }

    UiDemoController* controller = nullptr;
    ui::CanvasGroup* group = nullptr;
};

TEST_F(UiDemoTest, TheSheetFadesInOnAddDeviceAndOutOnClose) {
    EXPECT_FALSE(controller->sheet()->activeSelf()) << "inactive at load";
    const std::string play = "scroll - Card List/Viewport/Content/Card 1/btn - Button Play Scent";
    int playClicks = 0;
    controller->transform().Find(play)->gameObject().GetComponent<ui::Button>()->onClick.Add([&] { ++playClicks; });
    TapAt(play);
    ASSERT_EQ(playClicks, 1);

    const double opened = TapAt("btn - Add Device");
    EXPECT_TRUE(controller->sheet()->activeSelf());
    std::vector<float> alphas;
    EXPECT_NEAR(FadeTo(opened, 1, alphas), UiDemoController::kOpenSeconds, 1e-6);
    EXPECT_LT(alphas.front(), 0.2f);
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_GT(alphas[i], alphas[i - 1]) << i;

    // Open, the sheet takes the taps: one on the list does not reach it.
    TapAt(play);
    EXPECT_EQ(playClicks, 1);
    EXPECT_FLOAT_EQ(group->alpha, 1.0f);

    const double closed = TapAt("Add Device Sheet/Panel/btn - Close");
    EXPECT_NEAR(FadeTo(closed, 0, alphas), UiDemoController::kCloseSeconds, 1e-6);
    EXPECT_GT(alphas.front(), 0.8f);
    for (size_t i = 1; i < alphas.size(); ++i) EXPECT_LT(alphas[i], alphas[i - 1]) << i;
    EXPECT_FALSE(controller->sheet()->activeSelf()) << "inactive once faded out";

    // It opens again from alpha 0.
    TapAt("btn - Add Device");
    EXPECT_TRUE(controller->sheet()->activeSelf());
    EXPECT_LT(group->alpha, 0.2f);
}

TEST_F(UiDemoTest, TheOpenSheetIsDrawnOverADimmedList) {
    const ui::Frame closed = ui::Renderer::RenderScreen();
    TapAt("btn - Add Device");
    Engine::RunFor(0.5);
    const ui::Frame open = ui::Renderer::RenderScreen();

    // Frame rows are top-down.
    const engine::Rect panel = ui::RectUtility::ScreenRect(
        *ui::RectTransform::Of(controller->transform().Find("Add Device Sheet/Panel")->gameObject()));
    const int inPanelX = static_cast<int>(panel.x) + 12;
    const int inPanelY = open.height() - static_cast<int>(panel.yMax()) + 100;
    EXPECT_EQ(open.GetPixel(inPanelX, inPanelY), (engine::Color32{255, 255, 255, 255}));
    const int aboveY = open.height() - static_cast<int>(panel.yMax()) - 20;
    EXPECT_LT(open.GetPixel(4, aboveY).r + 60, closed.GetPixel(4, aboveY).r) << "the list is dimmed";
}

TEST_F(UiDemoTest, EachTouchPhaseIsLogged) {
    engine::ScopedLogCapture log;
    InputInjection::Swipe({100, 1500}, {100, 1800}, 0.1);
    Engine::RunFrames(10);
    // A held finger: Stationary once, not in every frame.
    InputInjection::TouchDown(1, {50, 60.25f});
    Engine::RunFrames(5);
    InputInjection::TouchUp(1, {50, 60.25f});
    Engine::RunFrames(2);

    std::vector<std::string> lines;
    for (const std::string& m : log->Messages())
        if (m.starts_with("[UiDemo] Touch")) lines.push_back(m);
    const std::vector<std::string> expected = {
        "[UiDemo] Touch finger=0 phase=Began x=100 y=1500",
        "[UiDemo] Touch finger=0 phase=Moved x=100 y=1550",
        "[UiDemo] Touch finger=0 phase=Moved x=100 y=1600",
        "[UiDemo] Touch finger=0 phase=Moved x=100 y=1650",
        "[UiDemo] Touch finger=0 phase=Moved x=100 y=1700",
        "[UiDemo] Touch finger=0 phase=Moved x=100 y=1750",
        "[UiDemo] Touch finger=0 phase=Ended x=100 y=1800",
        "[UiDemo] Touch finger=1 phase=Began x=50 y=60.3",
        "[UiDemo] Touch finger=1 phase=Stationary x=50 y=60.3",
        "[UiDemo] Touch finger=1 phase=Ended x=50 y=60.3",
    };
    EXPECT_EQ(lines, expected);
}

}  // namespace
}  // namespace virel::app
