// The standalone memory game's frame on a phone: landscape, the Android status-bar view, the safe
// area, and the way out to "MainMobile".
#include <gtest/gtest.h>

#include "platform/android/AndroidSystem.h"
#include "platform/android/AndroidUiThread.h"
#include "platform/android/AndroidWindow.h"
#include "tests/minigames/MinigameTestSupport.h"

namespace virel::minigames::testing {
namespace {

using engine::Screen;

class ScentMatchAppFrameTest : public MinigamesTest {
protected:
    // The screen is set after the base setup and before a scene is loaded, because the game turns
    // the screen when it is enabled.
    void SetUp() override {
        MinigamesTest::SetUp();
        // The phone app's portrait screen with a 96 px top inset.
        Screen::SetSize(1080, 2340);
        // The safe area starts at the bottom edge, so its height of 2244 leaves 2340 - 2244 = 96
        // pixels free at the top. After the turn to landscape that inset lies on the left.
        Screen::SetSafeArea({0, 0, 1080, 2244});
    }
    ScentMatchApp* LoadGame() {
        Load("Minigames");
        auto apps = engine::FindObjectsOfType<ScentMatchApp>();
        // Null when the scene holds no game, so tests that use the result rely on the scene having
        // loaded.
        return apps.empty() ? nullptr : apps[0];
    }
    static uidoc::Element* SafeArea(ScentMatchApp& app) { return app.uiDocument->rootVisualElement()->Q("safe-area"); }
    void RegisterMainMobile() {
        // Counts loads instead of building a scene. Tests that leave out this registration run as
        // if the scene did not exist.
        engine::SceneManager::Register("MainMobile", [this](engine::Scene&) { ++mainMobileLoads; });
    }
    int mainMobileLoads = 0;
};

// The phone app's view behind the status bar, as it leaves it.
void AddStatusBarBackground() {
    auto activity = android::AndroidSystem::CurrentActivity();
    auto view = android::JavaObject::New("android.view.View", activity);
    view.Call("setTag", "virel_status_bar_background");
    activity.Call<android::JavaObject>("getWindow").Call<android::JavaObject>("getDecorView").Call("addView", view);
    // Forgets the calls made while building the view, so that only the game's own calls are
    // compared later.
    android::AndroidWindow::ClearCalls();
}

TEST_F(ScentMatchAppFrameTest, EnablingTurnsToLandscapeAndKeepsTheLayoutInsideTheNotch) {
    ScentMatchApp* app = LoadGame();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(Screen::Width(), 2340);
    EXPECT_EQ(Screen::Height(), 1080);
    ASSERT_TRUE(app->hasForcedLandscape);
    const float panelWidth = app->uiDocument->rootVisualElement()->resolvedStyle().width;
    uidoc::Element* safe = SafeArea(*app);
    ASSERT_NE(safe, nullptr);
    // The inset is in screen pixels but the style is in panel units, so it is scaled by the
    // panel's width. A panel 1170 units wide would get 96 * 1170 / 2340 = 48.
    EXPECT_NEAR(safe->style.left->value, 96 * panelWidth / 2340, 1e-3);
    for (auto side : {safe->style.right, safe->style.top, safe->style.bottom}) EXPECT_FLOAT_EQ(side->value, 0);

    // An unchanged frame logs nothing; a zero-sized safe area counts as the whole screen.
    log->Clear();
    Step(2);
    EXPECT_FALSE(log->Contains("Applied safe area"));
    // The left inset applied earlier must go back to 0 as well, so all four sides are checked
    // again.
    Screen::SetSafeArea({0, 0, 0, 0});
    Step(1);
    EXPECT_TRUE(log->Contains("[ScentMatchApp] Applied safe area (x:0.00, y:0.00, width:2340.00, height:1080.00) for 2340x1080 to panel "));
    for (auto side : {safe->style.left, safe->style.right, safe->style.top, safe->style.bottom}) EXPECT_FLOAT_EQ(side->value, 0);
}

TEST_F(ScentMatchAppFrameTest, HidesTheStatusBarBackgroundOnTheUiThread) {
    // The view has to exist before the game loads, because the game looks for it while starting.
    AddStatusBarBackground();
    LoadGame();
    const auto state = android::AndroidWindow::State();
    const std::vector<std::string> expected = {"Window.getDecorView()",
                                               "DecorView.findViewWithTag(\"virel_status_bar_background\")",
                                               "View.setVisibility(0x8)"};
    EXPECT_EQ(state.calls, expected);
    // The calls must be made on Android's UI thread, and this counter catches any made elsewhere.
    EXPECT_EQ(state.callsOffUiThread, 0);
    EXPECT_EQ(android::AndroidWindow::ViewWithTag("virel_status_bar_background")->visibility, 8);
}

TEST_F(ScentMatchAppFrameTest, AMissingLinkOfTheAndroidChainEndsQuietly) {
    struct Case {
        const char* missing;
        std::function<void()> script;
    };
    const Case cases[] = {
        {"activity", [] { android::AndroidSystem::SetActivityAvailable(false); }},
        {"window", [] { android::AndroidWindowFacts f; f.windowAvailable = false; android::AndroidWindow::SetFacts(f); }},
        {"decor view", [] { android::AndroidWindowFacts f; f.decorViewAvailable = false; android::AndroidWindow::SetFacts(f); }},
        {"tagged view", [] {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // Restores the full chain before each case, so only the named link is missing and earlier
        // cases leave nothing behind.
        android::AndroidSystem::SetActivityAvailable(true);
        android::AndroidWindow::SetFacts({});
        c.script();
        log->Clear();
        ScentMatchApp::HideInheritedAndroidStatusBarBackgroundOnUiThread();
        EXPECT_FALSE(log->Contains("Could not hide")) << "no warning";
        // The chain may be followed up to the gap, but no call may try to change a view's
        // visibility.
        for (const auto& call : android::AndroidWindow::State().calls) EXPECT_EQ(call.find("setVisibility"), std::string::npos);
    }
}

TEST_F(ScentMatchAppFrameTest, ExitTappedTwiceLoadsMainMobileOnceAfterThePortraitTurn) {
    RegisterMainMobile();
    ScentMatchApp* app = LoadGame();
    int raised = 0;
    app->OnExitRequested.Add([&] { ++raised; });
    auto* document = app->uiDocument.Get();
    Tap(*document, document->rootVisualElement()->Q("btn-exit"));
    // The tap has already started the exit, so this second press must neither raise the event
    // again nor load the scene again.
    app->HandleExitPressed();
    EXPECT_EQ(raised, 1);
    // The scene loads some frames after the press, once the screen is back in portrait.
    Step(3);
    EXPECT_EQ(mainMobileLoads, 1);
    EXPECT_EQ(Screen::Height(), 2340) << "back in portrait";
    // Runs on for a while to show that no second load comes late.
    Run(2);
    EXPECT_EQ(mainMobileLoads, 1);
    EXPECT_TRUE(engine::FindObjectsOfType<ScentMatchApp>().empty()) << "the game's scene is gone";
}

TEST_F(ScentMatchAppFrameTest, ADeviceThatStaysLandscapeStillReturnsAfterOneAndAHalfSeconds) {
    RegisterMainMobile();
    ScentMatchApp* app = LoadGame();
    // Blocked only after the game has loaded, since its own turn to landscape has to succeed
    // first.
    Screen::SetTurningBlocked(true);
    const double pressed = engine::Time::Realtime();
    app->HandleExitPressed();
    ASSERT_TRUE(RunUntil([&] { return mainMobileLoads > 0; }, 3));
    // Portrait never arrives here, so the load comes from the time limit. The tolerance covers the
    // limit being noticed only at a frame.
    EXPECT_NEAR(engine::Time::Realtime() - pressed, 1.5, 0.05);
    EXPECT_EQ(mainMobileLoads, 1);
}

TEST_F(ScentMatchAppFrameTest, WithoutMainMobileTheExitLogsAndTheGameStaysUsable) {
    ScentMatchApp* app = LoadGame();
    log->Clear();
    app->HandleExitPressed();
    EXPECT_TRUE(log->Contains("[ScentMatchApp] Scene 'MainMobile' is not available in Build Settings."));
    // The flag must be cleared after the failed exit, or the game would go on treating itself as
    // leaving.
    EXPECT_FALSE(app->isExiting);
    Step(2);
    EXPECT_EQ(app->currentView, ScentMatchApp::View::Home);
    app->StartGame(ScentMatchApp::ClueMode::Master);
    // A new game still deals eight pairs, 16 cards, after the failed exit.
    EXPECT_EQ(app->cards.size(), 16u);
}

}  // namespace
}  // namespace virel::minigames::testing
