// The screen stack on the virtual clock: the launch pass, the history paths, the Init entry
// points, unknown names, the busy overlay's device list and the shell's connect press.
#include "minigames/screens/ScreenManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "minigames/screens/MyScreen.h"
#include "minigames/screens/ScreenStackShell.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "tests/session/status/RecordingOlderScreens.h"
#include "tests/support/EngineTest.h"

namespace virel::minigames {
namespace {

using engine::GameObject;
using Names = std::vector<std::string>;

// A screen that records which Init the stack chose and how often the engine ran its Awake, Start
// and Update. Tests read the path of a load from these records.
class ProbeScreen final : public MyScreen {
    VIREL_COMPONENT("Test.ProbeScreen")
public:
    using MyScreen::Init;
    void Init() override {
        inits.push_back("Init()");
        if (onInit) onInit();
    }
    void Init(bool shouldRefresh) override { inits.push_back(shouldRefresh ? "Init(true)" : "Init(false)"); }
    void Init(std::string_view specialMess) override { inits.push_back("Init(\"" + std::string(specialMess) + "\")"); }

    int awakes = 0, starts = 0, updates = 0;
    Names inits;
    // Runs inside the parameterless Init only, after that call has been recorded. Tests use it to
    // look at the state at the very moment a screen is initialised.
    std::function<void()> onInit;

protected:
    void Awake() override { ++awakes; }
    void Start() override { ++starts; }
    void Update() override { ++updates; }
};

// Stands in for the shell that owns the connect button. asked counts how often the stack fetched
// the event, and the event's own Count tells whether a listener is still attached.
class FakeShell final : public ScreenStackShell {
public:
    engine::Event<>& OnConnectBtnPressed() override {
        ++asked;
        return connectPressed;
    }
    engine::Event<> connectPressed;
    int asked = 0;
};

constexpr const char* kMain = "Screen_Main_Menu";

// Set-up has stages so a test can stop between them: Create builds everything asleep, Wake runs
// the stack's Awake, and the first Step after that is the launch frame. Launch does all three.
class ScreenStackTest : public testing::EngineTest {
protected:
    // Hidden screens of these names and a stack that has not woken yet.
    void Create(const Names& names, const std::string& defaultName = "") {
        canvas = GameObject::Create("Canvas");
        host = GameObject::Create("Screen Manager");
        // Inactive before the component is added, so the stack does not wake until its screen list
        // and default are filled in.
        host->SetActive(false);
        stack = host->AddComponent<ScreenManager>();
        for (const std::string& name : names) {
            GameObject* go = GameObject::Create(name, &canvas->transform());
            go->SetActive(false);
            probes[name] = go->AddComponent<ProbeScreen>();
            objects[name] = go;
            stack->screens.emplace_back(go);
        }
        // A default must be one of the names passed in; at throws for another name.
        if (!defaultName.empty()) stack->defaultScreen = objects.at(defaultName);
    }
    void Wake() { host->SetActive(true); }
    // Created, woken and past the launch frame; the inits of the launch are forgotten.
    void Launch(const Names& names, const std::string& defaultName = "") {
        Create(names, defaultName);
        Wake();
        engine::Engine::Step();
        // The launch initialises the default screen. Forgetting that call lets a test compare
        // inits with its own loads only.
        for (auto& [name, probe] : probes) probe->inits.clear();
    }

    // Oldest entry first, so the last name is the top of the stack.
    Names History() const {
        Names out;
        for (const auto& entry : stack->screenHistory) out.push_back(entry ? entry->name() : "<none>");
        return out;
    }
    // Lists names in the map's sorted order, not in the order of creation, so Screen_A and
    // Screen_B come before Screen_Main_Menu in the expected lists.
    Names Shown() const {
        Names out;
        for (const auto& [name, go] : objects)
            if (go->activeSelf()) out.push_back(name);
        return out;
    }
    std::string Active() const { return stack->activeScreen ? stack->activeScreen->name() : ""; }

    GameObject* canvas = nullptr;
    GameObject* host = nullptr;
    ScreenManager* stack = nullptr;
    std::map<std::string, ProbeScreen*> probes;
    std::map<std::string, GameObject*> objects;
};

TEST_F(ScreenStackTest, LaunchRunsEveryScreenForExactlyOneFrameThenShowsOnlyTheDefault) {
    Create({kMain, "Screen_A", "Screen_B"}, kMain);
    // Neither the instance nor the Awake calls of the screens exist before the host is activated.
    EXPECT_EQ(ScreenManager::instance(), nullptr);
    EXPECT_EQ(probes["Screen_A"]->awakes, 0);

    Wake();
    EXPECT_EQ(ScreenManager::instance(), stack);
    // Waking the stack activates every screen at once, which is how each gets its Awake and, in
    // the next frame, its Start.
    EXPECT_EQ(Shown(), (Names{"Screen_A", "Screen_B", kMain}));
    for (auto& [name, probe] : probes) EXPECT_EQ(probe->awakes, 1) << name;

    engine::Engine::Step();
    EXPECT_EQ(Shown(), Names{kMain});
    EXPECT_EQ(Active(), kMain);
    EXPECT_EQ(History(), Names{kMain});
    // The screens that are only passed through in the launch get no Init, as the loop below
    // checks; the default gets exactly one.
    EXPECT_EQ(probes[kMain]->inits, Names{"Init()"});

    engine::Engine::RunFrames(5);
    for (const char* name : {"Screen_A", "Screen_B"}) {
        EXPECT_EQ(probes[name]->starts, 1) << name;
        EXPECT_EQ(probes[name]->updates, 1) << name;
        EXPECT_TRUE(probes[name]->inits.empty()) << name;
    }
    // One update in the launch frame and five after it. The hidden screens stay at the one from
    // the launch.
    EXPECT_EQ(probes[kMain]->updates, 6);
}

// With no default the launch still has to fill the lookup, so a screen can be found by name
// although nothing was shown.
TEST_F(ScreenStackTest, LaunchWithoutDefaultRegistersAndHidesEveryScreenAndShowsNone) {
    Launch({"Screen_A", "Screen_B"});
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(Active(), "");
    EXPECT_TRUE(History().empty());
    EXPECT_EQ(stack->GetScreen("Screen_B"), objects["Screen_B"]);
    for (auto& [name, probe] : probes) EXPECT_EQ(probe->updates, 1) << name;
}

enum class Op { Load, Back, Replace, Reset };
// special is passed on by Load only; Back ignores the name as well.
struct Move {
    Op op;
    std::string name;
    std::string special;
};
// The label becomes the test's name, so it must be unique and hold only letters, digits or
// underscores. An empty active means that no screen is shown.
struct HistoryCase {
    std::string label;
    std::vector<Move> moves;
    Names history;
    std::string active;
};

// gtest finds this by argument lookup, so it must stay in the namespace of HistoryCase. Failures
// then print the label and not the raw bytes of the struct.
void PrintTo(const HistoryCase& c, std::ostream* out) { *out << c.label; }

// These have constructors that run at start-up in the order of the file, so they must stay above
// the table that copies them.
const Move A{Op::Load, "Screen_A", ""}, B{Op::Load, "Screen_B", ""}, C{Op::Load, "Screen_C", ""};
const Move back{Op::Back, "", ""};

// Main menu loads cut the history down to that one entry, and "just connected" cuts it to the main
// menu plus the new screen. Loading the screen already on top adds no entry, but a screen deeper
// down may be listed again: A, B, A stays three entries. Reset changes the history only, so in its
// row the top, Screen_C, differs from the shown Screen_B.
const HistoryCase kHistoryCases[] = {
    {"BackFromThree", {A, B, C, back}, {"Screen_A", "Screen_B"}, "Screen_B"},
    {"ReplaceTheTop", {A, B, {Op::Replace, "Screen_D", ""}}, {"Screen_A", "Screen_D"}, "Screen_D"},
    {"ReplaceOnAnEmptyHistory", {{Op::Replace, "Screen_A", ""}}, {"Screen_A"}, "Screen_A"},
    {"MainMenuFromDepth", {A, B, C, {Op::Load, kMain, ""}}, {kMain}, kMain},
    {"MainMenuOnTopOfMainMenu", {{Op::Load, kMain, ""}, {Op::Load, kMain, ""}}, {kMain}, kMain},
    {"ReloadOfTheTop", {A, B, B}, {"Screen_A", "Screen_B"}, "Screen_B"},
    {"RefreshPushes", {A, {Op::Load, "Screen_B", "refresh"}}, {"Screen_A", "Screen_B"}, "Screen_B"},
    {"JustConnectedOnTheTop", {A, B, {Op::Load, "Screen_B", "just connected"}}, {kMain, "Screen_B"}, "Screen_B"},
    {"JustConnectedFromDepth", {A, B, C, {Op::Load, "Screen_D", "just connected"}}, {kMain, "Screen_D"},
     "Screen_D"},
    {"BackWithNothingBeneath", {A, back}, {"Screen_A"}, "Screen_A"},
    {"BackWithNoHistory", {back}, {}, ""},
    {"TwoPathsListAScreenTwice", {A, B, A}, {"Screen_A", "Screen_B", "Screen_A"}, "Screen_A"},
    {"BackLeavesTheTopEntryOfAScreenListedTwice", {A, B, A, back}, {"Screen_A", "Screen_B"}, "Screen_B"},
    {"ResetKeepsTheShownScreen", {A, B, {Op::Reset, "Screen_C", ""}}, {"Screen_C"}, "Screen_B"},
};

class ScreenStackHistoryTest : public ScreenStackTest, public ::testing::WithParamInterface<HistoryCase> {};

TEST_P(ScreenStackHistoryTest, FollowsThePath) {
    const HistoryCase& c = GetParam();
    // Launched without a default, so each path starts from an empty history.
    Launch({kMain, "Screen_A", "Screen_B", "Screen_C", "Screen_D"});
    for (const Move& m : c.moves) {
        switch (m.op) {
            case Op::Load: stack->LoadScreen(m.name, m.special); break;
            case Op::Back: stack->Back(); break;
            case Op::Replace: stack->LoadScreenAndRemove(m.name); break;
            case Op::Reset: stack->ResetHistory(m.name); break;
        }
        engine::Engine::Step();
    }
    EXPECT_EQ(History(), c.history);
    EXPECT_EQ(Active(), c.active);
    // Whatever the path, no screen but the active one may be left visible.
    EXPECT_EQ(Shown(), c.active.empty() ? Names{} : Names{c.active});
}

INSTANTIATE_TEST_SUITE_P(Paths, ScreenStackHistoryTest, ::testing::ValuesIn(kHistoryCases),
                         [](const auto& info) { return info.param.label; });

TEST_F(ScreenStackTest, EachShowingCallsTheMatchingInit) {
    Launch({kMain, "Screen_A"});
    ProbeScreen* a = probes["Screen_A"];
    stack->LoadScreen("Screen_A", "");
    stack->LoadScreen("Screen_A", "");
    stack->LoadScreen("Screen_A", "refresh");
    stack->LoadScreen("Screen_A", "Refresh");
    stack->LoadScreen("Screen_A", "just connected");
    stack->LoadScreen(objects["Screen_A"], "other");
    // Only the exact word "refresh" selects Init(true). "Refresh" with a capital, "just connected"
    // and "other" all end in the plain Init, and loading the screen that is already on top
    // initialises it again.
    EXPECT_EQ(a->inits, (Names{"Init()", "Init()", "Init(true)", "Init()", "Init()", "Init()"}));
    // The launch had no default, so the main menu is in the history only because "just connected"
    // put it there. Its single Init comes from this Back, so it was not initialised when it was
    // put there.
    stack->Back();
    EXPECT_EQ(probes[kMain]->inits, Names{"Init()"});
}

TEST_F(ScreenStackTest, BaseScreenLogsItsEntryPointsAndAScreenWithoutOneIsStillShown) {
    Launch({kMain});
    GameObject* plain = GameObject::Create("Screen_Plain", &canvas->transform());
    MyScreen* base = plain->AddComponent<MyScreen>();
    GameObject* bare = GameObject::Create("Screen_Bare", &canvas->transform());
    stack->screens.emplace_back(plain);
    stack->screens.emplace_back(bare);
    // Registers the two screens added after the launch. Unlike the launch pass it does not hide
    // them, so the plain one is still active.
    stack->InitDictionairy();
    EXPECT_TRUE(plain->activeSelf());

    engine::ScopedLogCapture log;
    stack->LoadScreen("Screen_Plain", "");
    stack->LoadScreen("Screen_Plain", "refresh");
    base->Init("hello");
    EXPECT_EQ(log->CountContaining("MyScreen:Init NO parameter!!!!!!!!!!!!!!!"), 1u);
    EXPECT_EQ(log->CountContaining("MyScreen:Init (refresh)"), 1u);
    EXPECT_EQ(log->Messages().back(), "MyScreen:Init");

    // This object has no screen component, so there is no Init to call; the switch and the new
    // history must work without one.
    stack->LoadScreen("Screen_Bare", "just connected");
    EXPECT_TRUE(bare->activeSelf());
    EXPECT_FALSE(plain->activeSelf());
    EXPECT_EQ(History(), (Names{kMain, "Screen_Bare"}));
}

TEST_F(ScreenStackTest, LoadsLogTheirSteps) {
    Launch({kMain, "Screen_A", "Screen_B", "Screen_C"});
    engine::ScopedLogCapture log;
    stack->LoadScreen("Screen_A", "");
    stack->LoadScreen("Screen_A", "");
    stack->LoadScreen("Screen_B", "");
    stack->Back();
    stack->LoadScreenAndRemove(objects["Screen_C"]);
    stack->LoadScreen(kMain, "");
    // The lines show the order of the steps. Back takes the top off first and then loads the entry
    // beneath, which is by then the top, hence "screen is the same one". LoadScreenAndRemove also
    // removes first: the history held only Screen_A, so it is empty when Screen_C is pushed.
    const Names expected{
        "Not Screen_Main_Menu", "screenHistory.Count not greater than 0",                       // A
        "Not Screen_Main_Menu", "screenHistory.Count > 0", "screen is the same one",            // A again
        "Not Screen_Main_Menu", "screenHistory.Count > 0", "screen is not the same one",        // B
        "Back", "Screen_A", "Not Screen_Main_Menu", "screenHistory.Count > 0", "screen is the same one",
        "LoadScreenAndRemove()", "Not Screen_Main_Menu", "screenHistory.Count not greater than 0",  // C
        "ResetHistory()",                                                                       // main menu
    };
    EXPECT_EQ(log->Messages(engine::LogType::Log), expected);
}

TEST_F(ScreenStackTest, UnknownNameLogsAnErrorAndChangesNothing) {
    // Each call does one failing lookup through a different entry point. The last shows that names
    // are matched with their case.
    const std::vector<std::pair<const char*, std::function<void(ScreenManager&)>>> lookups{
        {"LoadScreen", [](ScreenManager& s) { s.LoadScreen("Screen_Nope", ""); }},
        {"LoadScreen just connected", [](ScreenManager& s) { s.LoadScreen("Screen_Nope", "just connected"); }},
        {"LoadScreenAndRemove", [](ScreenManager& s) { s.LoadScreenAndRemove("Screen_Nope"); }},
        {"ResetHistory", [](ScreenManager& s) { s.ResetHistory("Screen_Nope"); }},
        {"GetScreen", [](ScreenManager& s) { EXPECT_EQ(s.GetScreen("Screen_Nope"), nullptr); }},
        {"CheckInternalApp", [](ScreenManager& s) { EXPECT_FALSE(s.CheckInternalApp("Screen_Nope")); }},
        {"wrong case", [](ScreenManager& s) { s.LoadScreen("screen_a", ""); }},
    };
    // Builds a history of three with Screen_B on top, so a failed call that pushed, popped or hid
    // something would be noticed.
    Launch({kMain, "Screen_A", "Screen_B"}, kMain);
    stack->LoadScreen("Screen_A", "");
    stack->LoadScreen("Screen_B", "");
    for (auto& [name, probe] : probes) probe->inits.clear();
    for (const auto& [label, call] : lookups) {
        SCOPED_TRACE(label);
        engine::ScopedLogCapture log;
        call(*stack);
        engine::Engine::Step();
        const std::string name = std::string(label) == "wrong case" ? "screen_a" : "Screen_Nope";
        EXPECT_EQ(log->Messages(engine::LogType::Error), Names{"[ScreenManager] No screen named '" + name + "'."});
        // The lookup fails before the first step is logged, so the error is the only trace of the
        // call.
        EXPECT_TRUE(log->Messages(engine::LogType::Log).empty());
        EXPECT_EQ(History(), (Names{kMain, "Screen_A", "Screen_B"}));
        EXPECT_EQ(Shown(), Names{"Screen_B"});
        for (auto& [screen, probe] : probes) EXPECT_TRUE(probe->inits.empty()) << screen;
    }
}

TEST_F(ScreenStackTest, JustConnectedWithoutAMainMenuFailsAfterTheScreenWasShown) {
    Launch({"Screen_A", "Screen_B"});
    stack->LoadScreen("Screen_A", "");
    // Writes a line during Init. The error is expected as the last entry, so it must come after
    // the screen was initialised.
    probes["Screen_B"]->onInit = [] { engine::Debug::Log("B initialised"); };
    engine::ScopedLogCapture log;
    stack->LoadScreen("Screen_B", "just connected");

    EXPECT_EQ(Shown(), Names{"Screen_B"});
    EXPECT_EQ(probes["Screen_B"]->inits, Names{"Init()"});
    // The new screen was pushed in the normal way. Without a main menu the history cannot be cut
    // down, so Screen_A stays beneath.
    EXPECT_EQ(History(), (Names{"Screen_A", "Screen_B"}));
    const auto entries = log->Entries();
    ASSERT_FALSE(entries.empty());
    EXPECT_EQ(entries.back().type, engine::LogType::Error);
    EXPECT_EQ(entries.back().message, "[ScreenManager] No screen named 'Screen_Main_Menu'.");
    EXPECT_TRUE(log->Contains("B initialised"));
}

TEST_F(ScreenStackTest, LoadByNameEmptiesTheBusyOverlaysDeviceListFirst) {
    session::testing::RecordingOlderScreens screens;
    Launch({kMain, "Screen_A"});
    screens.calls.clear();

    // -1 would mean that Init never ran, 0 that the list was emptied too late.
    int clearsBeforeInit = -1;
    // Reads the count from inside Init, which is the only way to see that the list was emptied
    // before the screen was initialised and not just at some point in the load.
    probes["Screen_A"]->onInit = [&] { clearsBeforeInit = screens.Count("clear-devices"); };
    stack->LoadScreen("Screen_A", "");
    EXPECT_EQ(clearsBeforeInit, 1);

    // Loads by object do not touch the list; an unknown name still empties it.
    stack->LoadScreen(objects[kMain], "");
    EXPECT_EQ(screens.Count("clear-devices"), 1);
    // The list is emptied before the name is looked up, so even a failing load counts.
    stack->LoadScreen("Screen_Nope", "");
    EXPECT_EQ(screens.Count("clear-devices"), 2);
}

TEST_F(ScreenStackTest, ShellConnectPressLoadsTheIntroFromWhateverScreenIsShown) {
    auto shell = std::make_shared<FakeShell>();
    // The shell has to be in place before the first frame, when the stack asks it for the event.
    // Waking alone does not ask.
    ScreenStackShell::Install(shell);
    Create({kMain, "Screen_Intro", "Screen_A"}, kMain);
    Wake();
    EXPECT_EQ(shell->asked, 0);
    engine::Engine::Step();
    EXPECT_EQ(shell->asked, 1);

    stack->LoadScreen("Screen_A", "");
    // The press is handled inside Raise, so the new screen can be checked without another frame.
    shell->connectPressed.Raise();
    EXPECT_EQ(Shown(), Names{"Screen_Intro"});
    EXPECT_EQ(History(), (Names{kMain, "Screen_A", "Screen_Intro"}));
    EXPECT_EQ(probes["Screen_Intro"]->inits, Names{"Init()"});

    engine::Destroy(host);
    // Destruction takes effect in the next frame. The stack must then have let go of the event, or
    // a later press would call into a destroyed object.
    engine::Engine::Step();
    EXPECT_EQ(ScreenManager::instance(), nullptr);
    EXPECT_EQ(shell->connectPressed.Count(), 0u);
}

TEST_F(ScreenStackTest, LookupsAndTheLocationPopUp) {
    Create({kMain, "Screen_A"}, kMain);
    // A second screen of the same name, added after the first. The later one wins the lookup, and
    // internalApp is set on it alone, so both checks below tell the two apart.
    GameObject* twin = GameObject::Create("Screen_A", &canvas->transform());
    twin->SetActive(false);
    twin->AddComponent<ProbeScreen>()->internalApp = true;
    stack->screens.emplace_back(twin);
    GameObject* popUp = GameObject::Create("Location Pop Up");
    stack->locationPopUp = popUp;
    stack->defaultScreen.Reset();
    Wake();
    engine::Engine::Step();

    EXPECT_EQ(stack->GetScreen("Screen_A"), twin);
    EXPECT_TRUE(stack->CheckInternalApp("Screen_A"));
    EXPECT_FALSE(stack->CheckInternalApp(kMain));
    EXPECT_FALSE(twin->activeSelf());
    EXPECT_TRUE(popUp->activeSelf());

    stack->defaultScreen = objects[kMain];
    // Agreeing closes the pop-up and shows the default screen, which is set only now, after a
    // launch without one.
    stack->OkLocation();
    EXPECT_FALSE(popUp->activeSelf());
    EXPECT_EQ(Active(), kMain);
    EXPECT_FALSE(engine::Application::QuitRequested());

    popUp->SetActive(true);
    // Refusing closes the pop-up too but asks the application to quit, and leaves the shown screen
    // as it is.
    stack->CancelLocation();
    EXPECT_FALSE(popUp->activeSelf());
    EXPECT_TRUE(engine::Application::QuitRequested());
    EXPECT_EQ(Active(), kMain);
}

}  // namespace
}  // namespace virel::minigames
