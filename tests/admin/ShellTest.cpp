/*
 * Checks the admin shell around AppManager: cartridge error updates, developer mode, panel
 * navigation and text formatting. Navigation tests raise a button's onClick, let NavigationButton
 * and MainPanelTransitioner change the shared AppStateMachine, and step the engine to run the
 * slide. That state also decides whether a click counts, so the first slide has to finish before a
 * test can start another. The formatting tests at the end call plain functions and need no
 * fixture.
 */
#include <gtest/gtest.h>

#include "admin/shell/AppManager.h"
#include "admin/shell/Binding.h"
#include "admin/shell/MainPanels.h"
#include "admin/shell/Media.h"
#include "admin/shell/Navigation.h"
#include "admin/shell/ScenePreview.h"
#include "platform/engine/Log.h"
#include "platform/ui/text/Label.h"
#include "tests/admin/AdminTestSupport.h"

namespace virel::admin {
namespace {

class ShellTest : public testing::AdminTest {
protected:
    // Two panels side by side under a root, Home shown.
    void SetUp() override {
        AdminTest::SetUp();
        app = AppManager::Instance();
        root = ui::RectTransform::Create("Root");
        root->sizeDelta = {375, 812};
        home = Panel("Home", ScreenState::Home);
        explore = Panel("Explore", ScreenState::Explore);
        // Home is switched off and on after Explore is hidden, so it is the last panel to be
        // activated. The state machine therefore starts with Home as its current panel and a slide
        // already running.
        explore->gameObject().SetActive(false);
        home->gameObject().SetActive(false);
        home->gameObject().SetActive(true);
    }
    // MainPanelInfo gets its screen state, and the panel joins appPanels, before the transitioner
    // is added, so both are in place when that component arrives.
    MainPanelTransitioner* Panel(const char* name, ScreenState state) {
        ui::RectTransform* rect = ui::RectTransform::Create(name, root);
        rect->sizeDelta = {375, 812};
        rect->gameObject().AddComponent<MainPanelInfo>()->screenState = state;
        app->appPanels.push_back(&rect->gameObject());
        return rect->gameObject().AddComponent<MainPanelTransitioner>();
    }
    // The Button goes on before NavigationButton, so it is already on the object when the
    // navigation component is added.
    NavigationButton* NavButton(engine::GameObject& target) {
        ui::RectTransform* rect = ui::RectTransform::Create("Nav", root);
        rect->gameObject().AddComponent<ui::Button>();
        auto* nav = rect->gameObject().AddComponent<NavigationButton>();
        nav->targetPanel = &target;
        return nav;
    }
    // Raises the event directly, with no pointer input. The object must carry a Button, since the
    // result of the lookup is used unchecked.
    void Click(engine::Component& on) { on.gameObject().GetComponent<ui::Button>()->onClick.Raise(); }

    AppManager* app = nullptr;
    ui::RectTransform* root = nullptr;
    MainPanelTransitioner* home = nullptr;
    MainPanelTransitioner* explore = nullptr;
};

TEST_F(ShellTest, CartridgeRefreshIsRaisedOnlyWhenTheNoCartridgeCodeGoesAway) {
    // Code 1 is the one that matters. Going from {2, 1} to {2} raises the event although an error
    // remains, while {1} to {1, 2} does not, because 1 is still present.
    const struct {
        std::vector<std::vector<std::uint8_t>> updates;
        int raised;
    } cases[] = {
        {{{1}, {}}, 1}, {{{1}, {1, 2}}, 0}, {{{}, {1}}, 0}, {{{}}, 0}, {{{2, 1}, {2}}, 1},
    };
    for (const auto& c : cases) {
        // Without this, one case would leak into the next: the second ends on {1, 2}, so the
        // third's opening empty update would look like code 1 going away and raise an event it
        // does not expect.
        app->errorData.clear();
        int raised = 0;
        const auto id = app->CartridgeRefreshEvent.Add([&] { ++raised; });
        engine::ScopedLogCapture log;
        for (const auto& update : c.updates) app->UpdateErrors(update);
        // The handler captures a local of this iteration by reference, so it has to be removed
        // before that local goes out of scope.
        app->CartridgeRefreshEvent.Remove(id);
        EXPECT_EQ(raised, c.raised) << c.updates.size() << " updates";
        EXPECT_EQ(log->CountContaining("Cartridge swap detected, refreshing UI…"), static_cast<size_t>(c.raised));
    }
}

TEST_F(ShellTest, DeveloperModeShowsTheLaterEntriesAndRenamesTheFirst) {
    ui::RectTransform* first = ui::RectTransform::Create("Entry", root);
    auto* label = ui::RectTransform::Create("Label", first)->gameObject().AddComponent<ui::TextLabel>();
    ui::RectTransform* second = ui::RectTransform::Create("Entry 2", root);
    app->DevModeFeaturedObjectList = {&first->gameObject(), &second->gameObject()};
    // The first entry stays visible in both modes and just changes its label; the second follows
    // the flag.
    for (const bool on : {false, true}) {
        app->isDevModeEnabled = on;
        app->RefreshDevModeObjectListStates();
        EXPECT_EQ(label->text, on ? "Create" : "Scents");
        EXPECT_TRUE(first->gameObject().activeSelf());
        EXPECT_EQ(second->gameObject().activeSelf(), on);
    }
}

TEST_F(ShellTest, AForwardSlideMovesThenSettlesIdleAndAQuickSecondClickStartsNothing) {
    AppStateMachine& state = app->appStateMachine;
    EXPECT_EQ(state.transitionState, TransitionState::MovingBackward) << "until the first panel has slid in";
    Step(20);
    EXPECT_EQ(state.transitionState, TransitionState::Idle);
    EXPECT_EQ(state.currentHomePanel.Get(), home);

    NavigationButton* toExplore = NavButton(explore->gameObject());
    Click(*toExplore);
    EXPECT_EQ(state.transitionState, TransitionState::MovingForward);
    EXPECT_EQ(state.previousScreen, ScreenState::Home);
    EXPECT_EQ(state.screenState, ScreenState::Explore);
    NavigationButton* back = NavButton(home->gameObject());
    // This button aims at Home, which is no longer the current panel, so it is the running slide
    // that makes the click have no effect.
    back->isBackButton = true;
    Click(*back);  // a second click while the slide runs
    EXPECT_EQ(state.currentHomePanel.Get(), explore);

    // The slide is still moving after 0.24 seconds and has settled by 0.26, so these two steps
    // bracket its length.
    engine::Engine::Step(0.24);
    EXPECT_EQ(state.transitionState, TransitionState::MovingForward);
    engine::Engine::Step(0.02);
    EXPECT_EQ(state.transitionState, TransitionState::Idle);
    EXPECT_FALSE(home->gameObject().activeSelf()) << "the panel that slid out hides itself";
    EXPECT_FLOAT_EQ(explore->gameObject().GetComponent<ui::RectTransform>()->anchoredPosition.x, 0);
}

TEST_F(ShellTest, NavigationDoesNothingWhileTheLockIsHeldOrTowardsTheCurrentPanel) {
    // Lets the opening slide finish, so the refusals below come from the target or the lock and
    // not from a transition in progress.
    Step(20);
    AppStateMachine& state = app->appStateMachine;
    Click(*NavButton(home->gameObject()));
    EXPECT_EQ(state.transitionState, TransitionState::Idle);
    state.lockState = LockState::Locked;
    Click(*NavButton(explore->gameObject()));
    EXPECT_FALSE(explore->gameObject().activeSelf());
    EXPECT_EQ(state.currentHomePanel.Get(), home);
}

TEST_F(ShellTest, GetPanelByNameLogsAMissingName) {
    engine::ScopedLogCapture log;
    EXPECT_EQ(app->GetPanelByName("Explore"), &explore->gameObject());
    EXPECT_EQ(app->GetPanelByName("Nowhere"), nullptr);
    EXPECT_TRUE(log->Contains("Nowhere not found."));
}

// Fractions are cut off, so 59.99 stays at 59 seconds. Minutes do not roll over into hours: 3725
// is 62 times 60 plus 5.
TEST(ShellTextTest, DurationsCountWholeSecondsAndTotalMinutes) {
    const struct {
        float seconds;
        const char* text;
    } cases[] = {{125.9f, "2m 5s"}, {59.99f, "0m 59s"}, {60, "1m 0s"}, {3725, "62m 5s"}, {0, "0m 0s"}};
    for (const auto& c : cases) EXPECT_EQ(DurationText(c.seconds), c.text) << c.seconds;
}

TEST(ShellTextTest, ViewCountsAndVersion) {
    const struct {
        // Thousands are cut to one decimal and not rounded: 4567 gives 4.5K where rounding would
        // give 4.6K, and 9999 stays at 9.9K.
        int count;
        const char* text;
    } cases[] = {{999, "999"}, {1000, "1.0K"}, {4567, "4.5K"}, {9999, "9.9K"}};
    for (const auto& c : cases) EXPECT_EQ(DynamicViewCount::Format(c.count), c.text) << c.count;
    EXPECT_EQ(VersionText::Format("1.4.2"), "App version: 1.4.2(110)");
}

}  // namespace
}  // namespace virel::admin
