// The desktop window's sizing rules, and the canvas setup's first-run sizing on a display.
#include <gtest/gtest.h>

#include "desktop/window/DesktopWindow.h"
#include "desktop/window/NativeWindowConstraints.h"
#include "desktop/window/WindowSizing.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/windows/NativeWindowStandIn.h"
#include "tests/support/EngineTest.h"

namespace virel::desktop {
namespace {

TEST(WindowSizingTest, TheFirstWindowTakesMostOfTheDisplayAtTheDesignAspect) {
    EXPECT_EQ(FirstRunWindowSize(1920, 1080, 1.6, 0.85), (WindowSize{1469, 918}));
    // A tall display is bounded by its width.
    EXPECT_EQ(FirstRunWindowSize(1000, 1200, 1.6, 0.85), (WindowSize{850, 531}));
}

TEST(WindowSizingTest, TheStartUpCorrection) {
    struct Case {
        int w, h, displayW, displayH;
        bool fullScreen;
        bool changes;
        WindowSize expected;
    };
    const Case cases[] = {
        {1000, 1000, 1920, 1080, false, true, {1000, 625}},
        {800, 500, 1920, 1080, false, true, {960, 600}},
        {1440, 910, 1920, 1080, false, false, {}},   // 1.1 % off
        {1440, 920, 1920, 1080, false, true, {1440, 900}},  // 2.2 % off
        {1440, 1000, 1920, 1080, false, true, {1440, 900}},
        {1900, 1000, 1920, 1080, false, false, {}},  // maximised, wrong aspect
        {1000, 1000, 1920, 1080, true, false, {}},   // full screen
        {500, 400, 1200, 700, false, true, {960, 600}},    // low display: only taller than it is cut
        {1200, 1200, 1300, 700, false, true, {1008, 630}},  // 750 high > 700: 0.9 of the display
    };
    for (const Case& c : cases) {
        SizeCorrectionInput in;
        in.width = c.w;
        in.height = c.h;
        in.displayWidth = c.displayW;
        in.displayHeight = c.displayH;
        in.fullScreen = c.fullScreen;
        WindowSize out;
        EXPECT_EQ(CorrectedWindowSize(in, out), c.changes) << c.w << "x" << c.h;
        if (c.changes) {
            EXPECT_EQ(out, c.expected) << c.w << "x" << c.h;
        }
    }
}

TEST(WindowSizingTest, ADraggedBorderKeepsTheAspectAndTheMinimumFromTheOppositeSide) {
    const FrameExtents frame{16, 39};
    struct Case {
        int edge;
        SizingRect proposed, expected;
    };
    // Client 1600x1000 at (100, 100) with the frame: window 1616x1039.
    const Case cases[] = {
        // The left edge dragged far in: stops at the minimum client width plus the frame, right kept.
        {WMSZ_LEFT, {1500, 100, 1716, 1139}, {1716 - 16 - 960, 100, 1716, 100 + 39 + 600}},
        // The bottom edge dragged up: the width follows at 1.6, from the left.
        {WMSZ_BOTTOM, {100, 100, 1716, 839}, {100, 100, 100 + 16 + 1120, 839}},
        // The top edge: the bottom stays.
        {WMSZ_TOP, {100, 300, 1716, 1139}, {100, 300, 100 + 16 + 1280, 1139}},
        // The top-left corner by width: right and bottom stay.
        {WMSZ_TOPLEFT, {300, 100, 1716, 1139}, {300, 1139 - 39 - 875, 1716, 1139}},
        // The right edge wider than the cap is held at 16384.
        {WMSZ_RIGHT, {0, 0, 40000, 1000}, {0, 0, 16 + 16384, 39 + 16384}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ConstrainSizingRect(c.edge, c.proposed, frame, 960, 600, 1.6), c.expected) << "edge " << c.edge;
}

TEST(WindowSizingTest, FrameExtentsAreClamped) {
    EXPECT_EQ(FrameExtentsOf({0, 0, 1616, 1039}, {0, 0, 1600, 1000}).width, 16);
    EXPECT_EQ(FrameExtentsOf({0, 0, 1616, 1039}, {0, 0, 1600, 1000}).height, 39);
    EXPECT_EQ(FrameExtentsOf({0, 0, 2000, 2000}, {0, 0, 1600, 1000}).width, 100);
    EXPECT_EQ(FrameExtentsOf({0, 0, 2000, 2000}, {0, 0, 1600, 1000}).height, 150);
    EXPECT_EQ(FrameExtentsOf({0, 0, 100, 100}, {0, 0, 200, 200}).width, 0);
}

class CanvasSetupTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        engine::Application::SetPlatform(engine::RuntimePlatform::WindowsPlayer);
        engine::Screen::SetDisplaySize(1920, 1080);
        engine::Screen::SetSize(1920, 1080);
    }
    static PlatformCanvasSetup* AddSetup(bool fullScreen) {
        auto* object = engine::GameObject::Create("Canvas");
        object->SetActive(false);
        auto* setup = object->AddComponent<PlatformCanvasSetup>();
        setup->desktopFullscreen = fullScreen;
        object->SetActive(true);
        return setup;
    }
};

TEST_F(CanvasSetupTest, TheFirstRunSizesTheWindowOnceAndASecondRunKeepsIt) {
    AddSetup(false);
    using Request = engine::Screen::ResolutionRequest;
    EXPECT_EQ(engine::Screen::ResolutionRequests(), (std::vector<Request>{{1469, 918, false}}));
    EXPECT_EQ(storage::Prefs::GetInt(PlatformCanvasSetup::WindowSizedPrefKey), 1);
    AddSetup(false);
    EXPECT_EQ(engine::Screen::ResolutionRequests().size(), 1u);
}

TEST_F(CanvasSetupTest, FullScreenTakesTheDisplayAndAPhoneIsNeverSized) {
    AddSetup(true);
    using Request = engine::Screen::ResolutionRequest;
    EXPECT_EQ(engine::Screen::ResolutionRequests(), (std::vector<Request>{{1920, 1080, true}}));

    storage::Prefs::DeleteKey(PlatformCanvasSetup::WindowSizedPrefKey);
    engine::Application::SetPlatform(engine::RuntimePlatform::Android);
    AddSetup(false);
    EXPECT_EQ(engine::Screen::ResolutionRequests().size(), 1u);
}

TEST_F(CanvasSetupTest, TheConstraintsSnapATinyWindowBackAndRefreshTextsOnceAfterTheDrag) {
    auto* object = engine::GameObject::Create("Canvas");
    auto* constraints = object->AddComponent<DesktopWindowConstraints>();
    engine::Screen::SetResolution(1440, 900, false);
    engine::Engine::RunFrames(2, 1.0 / 60);
    engine::Screen::SetResolution(470, 600, false);
    engine::Engine::RunFrames(1, 1.0 / 60);
    EXPECT_EQ(engine::Screen::Width(), 960);
    EXPECT_EQ(engine::Screen::Height(), 600);
    const int before = constraints->TextRefreshCount();
    engine::Engine::RunFor(0.2, 1.0 / 60);
    EXPECT_EQ(constraints->TextRefreshCount(), before);
    engine::Engine::RunFor(0.2, 1.0 / 60);
    EXPECT_EQ(constraints->TextRefreshCount(), before + 1);
    engine::Engine::RunFor(1, 1.0 / 60);
    EXPECT_EQ(constraints->TextRefreshCount(), before + 1);
}

// The window system of a headless desktop run: the constraints find the one window at once, hook
// it (and size the first-run window by it) on Windows, and set the main window's minimum and aspect
// on macOS; neither waits out the search or warns.
TEST_F(CanvasSetupTest, TheConstraintsApplyToTheStandInWindowsOfBothDesktops) {
    struct Case {
        engine::RuntimePlatform platform;
        std::vector<std::string> calls;
    };
    for (const Case& c : {Case{engine::RuntimePlatform::WindowsPlayer, {"SetWindowLongPtrW(-4)"}},
                          Case{engine::RuntimePlatform::OSXPlayer,
                               {"setContentMinSize:(960x600)", "setContentAspectRatio:(1.6x1)"}}}) {
        const std::size_t before = windows::NativeWindowStandIn::Calls().size();
        engine::Application::SetPlatform(c.platform);
        windows::NativeWindowStandIn::InstallWindows();
        windows::NativeWindowStandIn::InstallMac();
        engine::ScopedLogCapture log;
        engine::GameObject::Create("Canvas")->AddComponent<DesktopWindowConstraints>();
        engine::Engine::RunFor(11, 1.0 / 30);
        const std::vector<std::string> calls = windows::NativeWindowStandIn::Calls();
        EXPECT_EQ(std::vector<std::string>(calls.begin() + static_cast<std::ptrdiff_t>(before), calls.end()), c.calls);
        EXPECT_FALSE(log->Contains("could not find the player window"));
        EXPECT_EQ(WindowsWindowConstraints::IsInstalled(), c.platform == engine::RuntimePlatform::WindowsPlayer);
        WindowsWindowConstraints::Remove();
    }
}

// Through the installed hook, a drag on the stand-in window keeps the minimum client size with the
// window's real frame (16x39) around it.
TEST_F(CanvasSetupTest, TheHookOnTheStandInWindowKeepsTheMinimumClientSizeWithItsFrame) {
    windows::NativeWindowStandIn::InstallWindows();
    engine::Screen::SetResolution(1440, 900, false);
    ASSERT_TRUE(WindowsWindowConstraints::Apply(960, 600, 1.6f));
    WindowsWindowConstraints::MINMAXINFO info{};
    WindowsWindowConstraints::WndProc(nullptr, WindowsWindowConstraints::WM_GETMINMAXINFO, 0,
                                      reinterpret_cast<std::intptr_t>(&info));
    EXPECT_EQ(info.ptMinTrackSize.x, 976);
    EXPECT_EQ(info.ptMinTrackSize.y, 639);
    WindowsWindowConstraints::Remove();
}

}  // namespace
}  // namespace virel::desktop
