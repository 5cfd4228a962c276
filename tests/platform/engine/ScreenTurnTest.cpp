// The device turning with the orientation asked for, from the next frame.
#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "tests/support/EngineTest.h"

namespace virel::engine {
namespace {

using ScreenTurnTest = virel::testing::EngineTest;

// The default phone: 1080 x 2340 with a 96-pixel inset at the top.
TEST_F(ScreenTurnTest, LandscapeSwapsTheSidesFromTheNextFrameAndPortraitSwapsThemBack) {
    const Rect portraitArea = Screen::SafeArea();
    ASSERT_EQ(portraitArea, Rect(0, 0, 1080, 2244));
    struct Case {
        ScreenOrientation landscape;
        Rect area;  // in landscape: the top inset on the left or on the right
    } cases[] = {{ScreenOrientation::LandscapeLeft, Rect(96, 0, 2244, 1080)},
                 {ScreenOrientation::LandscapeRight, Rect(0, 0, 2244, 1080)}};
    for (const Case& c : cases) {
        Screen::SetOrientation(c.landscape);
        EXPECT_EQ(Screen::Orientation(), c.landscape);
        EXPECT_EQ(Screen::Width(), 1080);  // not before the next frame
        Engine::Step();
        EXPECT_EQ(Screen::Width(), 2340);
        EXPECT_EQ(Screen::Height(), 1080);
        EXPECT_EQ(Screen::SafeArea(), c.area);
        Engine::Step();
        EXPECT_EQ(Screen::Width(), 2340);  // turned once
        Screen::SetOrientation(ScreenOrientation::Portrait);
        Engine::Step();
        EXPECT_EQ(Screen::Width(), 1080);
        EXPECT_EQ(Screen::Height(), 2340);
        EXPECT_EQ(Screen::SafeArea(), portraitArea);
    }
}

TEST_F(ScreenTurnTest, ANotchOnTheSideTurnsWithTheDevice) {
    Screen::SetSafeArea(Rect(60, 30, 1000, 2250));  // left 60, right 20, bottom 30, top 60
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Engine::Step();
    // The top goes left, the right goes to the top, the bottom right, the left to the bottom.
    EXPECT_EQ(Screen::SafeArea(), Rect(60, 60, 2340 - 60 - 30, 1080 - 20 - 60));
}

TEST_F(ScreenTurnTest, ABlockedDeviceADesktopAndAutoRotationNeverTurn) {
    Screen::SetTurningBlocked(true);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Engine::RunFrames(3);
    EXPECT_EQ(Screen::Width(), 1080);
    EXPECT_EQ(Screen::Orientation(), ScreenOrientation::LandscapeLeft);
    Screen::SetTurningBlocked(false);
    Engine::Step();
    EXPECT_EQ(Screen::Width(), 2340);

    Screen::SetOrientation(ScreenOrientation::AutoRotation);
    Engine::Step();
    EXPECT_EQ(Screen::Width(), 2340);
    Screen::SetOrientation(ScreenOrientation::Portrait);
    Engine::Step();
    Application::SetPlatform(RuntimePlatform::WindowsPlayer);
    Screen::SetOrientation(ScreenOrientation::LandscapeLeft);
    Engine::Step();
    EXPECT_EQ(Screen::Width(), 1080);
}

}  // namespace
}  // namespace virel::engine
