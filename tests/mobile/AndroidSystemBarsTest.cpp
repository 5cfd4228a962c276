/*
 * Applies a system bar style to a simulated Android window and checks the resulting flags,
 * colours, visibility bits and calls for several SDK levels. Each test describes the device and
 * the window's starting state, posts the style to the simulated UI thread and drains that thread
 * before reading the state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/android/AndroidSystem.h"
#include "platform/android/AndroidUiThread.h"
#include "platform/android/AndroidWindow.h"
#include "tests/support/EngineTest.h"

namespace virel::mobile {
namespace {

class AndroidSystemBarsTest : public testing::EngineTest {
protected:
    // The build and window facts must be in place before the post, as the style code reads them
    // when it runs. Draining makes the posted work finish, so the returned state is final. The
    // starting flags and visibility have bits already set, which lets tests see what is cleared.
    android::AndroidWindowState Apply(int sdk, AndroidSystemBarStyle style, int initialVisibility = 0x3C14) {
        android::BuildFacts build;
        build.sdkInt = sdk;
        android::AndroidSystem::SetBuild(build);
        android::AndroidWindowFacts facts;
        facts.initialFlags = 0x0C000400;
        facts.initialSystemUiVisibility = initialVisibility;
        android::AndroidWindow::SetFacts(facts);
        android::AndroidUiThread::Post([style] { MainMobileFlowController::ApplyAndroidSystemBarStyleOnUiThread(style); });
        android::AndroidUiThread::Drain();
        return android::AndroidWindow::State();
    }
    static AndroidSystemBarStyle Defaults() {
        AndroidSystemBarStyle s;
        s.statusBarColor = s.navigationBarColor = MainMobileFlowController::ToAndroidColor(Hex(0xFAFBFD));
        s.statusBarFallbackHeight = 96;
        return s;
    }
};

TEST_F(AndroidSystemBarsTest, ColourPacksArgbWithHalvesToEven) {
    // 0.5 * 255 is 127.5, which rounds to the even 128, or 0x80. In the next case 2 and -1 are
    // clamped to 255 and 0.
    EXPECT_EQ(static_cast<uint32_t>(MainMobileFlowController::ToAndroidColor({1, 0.5f, 0, 1})), 0xFFFF8000u);
    EXPECT_EQ(static_cast<uint32_t>(MainMobileFlowController::ToAndroidColor({2, -1, 0, 0})), 0x00FF0000u);
}

TEST_F(AndroidSystemBarsTest, Android10ClearsFullScreenAndSetsLightBarsWithoutTheBackgroundView) {
    auto state = Apply(29, Defaults());
    EXPECT_EQ(state.callsOffUiThread, 0) << "every window call ran on the Android UI thread";
    EXPECT_EQ(state.flags, static_cast<int32_t>(0x80000000u)) << "translucent and full-screen flags cleared";
    EXPECT_EQ(state.statusBarColor, static_cast<int32_t>(0xFFFAFBFD));
    EXPECT_EQ(state.navigationBarColor, static_cast<int32_t>(0xFFFAFBFD));
    // The window starts at 0x3C14. Taking away the full-screen bits 0x1C04 leaves 0x2010.
    EXPECT_EQ(state.systemUiVisibility, 0x2010) << "light status and navigation bar bits only";
    EXPECT_EQ(state.statusBarContrastEnforced, false);
    EXPECT_EQ(state.navigationBarContrastEnforced, false);
    EXPECT_FALSE(state.systemBarsAppearance) << "no insets controller below SDK 30";
    EXPECT_FALSE(android::AndroidWindow::ViewWithTag("virel_status_bar_background"));
}

TEST_F(AndroidSystemBarsTest, Android15DrawsTheTaggedViewAsTallAsTheStatusBarInset) {
    auto state = Apply(35, Defaults());
    // 24 is 0x18, both light-bar bits together. The mask names the bits being changed, so it has
    // to cover both.
    EXPECT_EQ(state.systemBarsAppearance, 24);
    EXPECT_EQ(state.systemBarsAppearanceMask, 24);
    auto view = android::AndroidWindow::ViewWithTag("virel_status_bar_background");
    ASSERT_TRUE(view);
    EXPECT_EQ(view->height, 72) << "the root insets' top, not the fallback";
    EXPECT_EQ(view->width, -1);
    EXPECT_EQ(view->gravity, 48);
    EXPECT_EQ(view->visibility, 0);
    EXPECT_EQ(view->backgroundColor, static_cast<int32_t>(0xFFFAFBFD));
    EXPECT_FALSE(view->clickable);
    EXPECT_EQ(view->importantForAccessibility, 2);
}

TEST_F(AndroidSystemBarsTest, StatusBarOffLeavesItAloneAndHidesTheView) {
    // The first run creates the view, so the second has something to hide.
    Apply(35, Defaults());
    auto style = Defaults();
    style.applyStatusBar = false;
    // Forgets the first run's calls. Otherwise the checks for calls that must not happen would
    // find those.
    android::AndroidWindow::ClearCalls();
    android::AndroidUiThread::Post([style] { MainMobileFlowController::ApplyAndroidSystemBarStyleOnUiThread(style); });
    android::AndroidUiThread::Drain();
    auto state = android::AndroidWindow::State();
    // Compares only the start of each recorded call, so a name matches whatever its arguments
    // were.
    auto called = [&](std::string_view prefix) {
        return std::any_of(state.calls.begin(), state.calls.end(), [&](const std::string& c) { return c.starts_with(prefix); });
    };
    EXPECT_FALSE(called("Window.setStatusBarColor"));
    EXPECT_FALSE(called("Window.setStatusBarContrastEnforced"));
    EXPECT_EQ(state.systemUiVisibility & 0x2000, 0) << "the light status bar bit is cleared and not set again";
    // With the status bar left out, the value and the mask shrink from 0x18 to 0x10, so its own
    // bit is not touched.
    EXPECT_TRUE(called("InsetsController.setSystemBarsAppearance(0x10, 0x10)")) << "only the navigation bar";
    ASSERT_TRUE(android::AndroidWindow::ViewWithTag("virel_status_bar_background"));
    EXPECT_EQ(android::AndroidWindow::ViewWithTag("virel_status_bar_background")->visibility, 8);
}

TEST_F(AndroidSystemBarsTest, OldAndroidGetsNoLightIconBits) {
    // Starts from 0 because the default 0x3C14 already holds the light bits, and they could not be
    // told from newly set ones.
    auto state = Apply(22, Defaults(), 0);
    EXPECT_EQ(state.systemUiVisibility, 0);
    EXPECT_FALSE(state.statusBarContrastEnforced);
}

TEST_F(AndroidSystemBarsTest, FullScreenKeepsTheWindowFlags) {
    auto style = Defaults();
    style.shouldClearFullscreen = false;
    auto state = Apply(35, style);
    // Masking compares just the bits the window started with, so other flags the style adds do not
    // matter.
    EXPECT_EQ(state.flags & 0x0C000400, 0x0C000400);
    EXPECT_EQ(state.systemUiVisibility & 0x1C04, 0x1C04) << "the full-screen visibility bits stay";
}

}  // namespace
}  // namespace virel::mobile
