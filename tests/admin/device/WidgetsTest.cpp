// The older device widgets: frame-rate read-out, drop-down, slide-in menu, test mover and pairing
// test.
#include <gtest/gtest.h>

#include "admin/device/HamburgerMenu.h"
#include "admin/device/OSPairTest.h"
#include "admin/widgets/QuorvexWidgets.h"
#include "admin/widgets/SmallWidgets.h"
#include "link/media/OlfactoryMediaDataHandler.h"
#include "platform/input/Input.h"
#include "tests/admin/device/DeviceScreensTestSupport.h"
#include "tests/support/TempFolder.h"

namespace virel::admin::testing {
namespace {

using Quorvex_DropDown::DropDown;
using Quorvex_DropDown::DropDownButton;
using Quorvex_DropDown::DropDownSelection;

TEST(FPSDisplayTest, ASteadyFrameTimeSettlesOnItsReadOut) {
    FPSDisplay display;
    // Repeating one frame time gives a smoothed reading time to converge. 0.0167 s is 16.7 ms, and
    // 1 / 0.0167 is about 59.9, shown as 60.
    for (int i = 0; i < 400; ++i) display.CalculateFPS(0.0167f);
    EXPECT_EQ(display.GetFormattedFPS(display.fps, display.msec), "16.7 ms (60 fps)");
    // The switch acts when the text is formatted; the measured values stay as they are and need no
    // further frames.
    display.showMilleseconds = false;
    EXPECT_EQ(display.GetFormattedFPS(display.fps, display.msec), "60 fps");
}

// Builds the closed field and its list as two separate object trees, joined through
// field->dropDown. The changes vector collects what OnChange raises, so a test can tell a new
// choice from a repeated one.
class DropDownTest : public virel::testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* fieldObject = UiObject("Field", nullptr);
        fieldObject->AddComponent<ui::Image>();
        fieldObject->AddComponent<ui::Button>();
        field = fieldObject->AddComponent<DropDownSelection>();
        field->selectedTF = LabelIn("Selected", fieldObject);
        // Set before Init, so the field already has a selection that the option list must respect.
        field->selectedTF->text = "A";
        // list / three containers / button
        GameObject* listObject = UiObject("List", nullptr);
        list = listObject->AddComponent<DropDown>();
        GameObject* viewport = UiObject("Viewport", UiObject("Scroll", listObject));
        holder = UiObject("Content", viewport);
        list->buttonHolder = holder;
        GameObject* templ = UiObject("Button Template", holder);
        templ->AddComponent<ui::Image>();
        templ->AddComponent<ui::Button>();
        templ->AddComponent<DropDownButton>()->buttonTF = LabelIn("Text", templ);
        // The template lives in the same holder as the rows made from it. Kept inactive, it
        // doesn't count as a row, but it remains child 0, so the options start at child 1.
        templ->SetActive(false);
        list->buttonTemplate = templ;
        field->dropDown = listObject;
        field->OnChange.Add([this](const std::string& t) { changes.push_back(t); });
        engine::Engine::Step();
    }
    // Adds up the activeSelf flags of the direct children. It looks at the rows' own state, so it
    // says nothing about whether the list around them is visible.
    int ActiveRows() const {
        int n = 0;
        for (int i = 0; i < holder->transform().childCount(); ++i) n += holder->transform().GetChild(i)->gameObject().activeSelf();
        return n;
    }
    DropDownSelection* field = nullptr;
    DropDown* list = nullptr;
    GameObject* holder = nullptr;
    std::vector<std::string> changes;
};

TEST_F(DropDownTest, SelectionCycleRaisesOnlyForANewChoice) {
    EXPECT_EQ(field->SelectedText(), "A");
    field->Init({"A", "B", "C"});
    // Handing over the options must not raise a change, as "A" was selected before.
    EXPECT_TRUE(changes.empty());
    field->ButtonOnClick();
    field->ButtonOnClick();
    EXPECT_EQ(ActiveRows(), 3);
    // Two clicks in one frame must not pile up rows: three options and the template make four
    // children.
    EXPECT_EQ(holder->transform().childCount(), 4);
    engine::Engine::Step();
    // A click on the row that is already selected hides the list and raises nothing.
    holder->transform().GetChild(1)->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    EXPECT_FALSE(list->gameObject().activeSelf());
    EXPECT_TRUE(changes.empty());
    field->ButtonOnClick();
    engine::Engine::Step();
    holder->transform().GetChild(2)->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    // Child 2 is "B", because the template takes index 0. The single entry also shows that the
    // earlier click on "A" left nothing behind.
    EXPECT_EQ(changes, std::vector<std::string>{"B"});
    EXPECT_EQ(field->selectedTF->text, "B");
}

class MenuScreensTest : public DeviceScreensTest {
protected:
    // Called by the test after the screens are launched, not from SetUp, so that the status flags
    // and the screen history are in place when the menu wakes. The root stays inactive until its
    // references are set, and the final step gives the components a frame to start.
    void BuildMenu() {
        GameObject* root = UiObject("Hamburger_Menu", nullptr);
        root->SetActive(false);
        menuComponent = root->AddComponent<HamburgerMenu>();
        GameObject* panel = UiObject("Panel", root);
        menuComponent->menu = panel->GetComponent<ui::RectTransform>();
        panel->GetComponent<ui::RectTransform>()->anchoredPosition = {HamburgerMenu::ClosedX, 0};
        GameObject* buttons = UiObject("Buttons", panel);
        menuComponent->buttons = buttons;
        for (const char* name : {"BACK", "Main Menu", "UPDATE", "CLOSE", "DEBUG"}) {
            GameObject* b = UiObject(std::string("Entry ") + name, buttons);
            b->AddComponent<ui::Image>();
            b->AddComponent<ui::Button>();
            auto* entry = b->AddComponent<HamburgerButton>();
            // The object is created as "Entry BACK", but Click looks for "BACK". The lookup relies
            // on the entry's object having taken its buttonName once the menu is active.
            entry->buttonName = name;
            entry->text = LabelIn("Label", b);
            // The string_view makes this a comparison of text; two const char pointers would be
            // compared by address.
            if (std::string_view(name) == "DEBUG") menuComponent->debugButton = b;
        }
        GameObject* block = UiObject("Block", root);
        block->SetActive(false);
        menuComponent->blockButton = block;
        root->SetActive(true);
        Step();
    }
    // Raises the click event directly, without the pointer, so it doesn't check whether the entry
    // is visible or reachable. It depends on the names set after BuildMenu and would dereference
    // null for an unknown name.
    void Click(const char* name) {
        menuComponent->buttons->transform().Find(name)->gameObject().GetComponent<ui::Button>()->onClick.Raise();
    }
    HamburgerMenu* menuComponent = nullptr;
};

TEST_F(MenuScreensTest, BackIsHiddenOnTheFirstScreenAndUpdateRestartsTheConnectFlow) {
    BuildStack();
    CreateStatusModel();
    // Must be set before the menu is built: with it false, the debug entry is expected to be
    // hidden from the start.
    status->internalApp = false;
    Launch();
    BuildMenu();
    EXPECT_FALSE(menuComponent->debugButton->activeSelf());
    ASSERT_EQ(stack->screenHistory.size(), 1u);
    menuComponent->Toggle();
    EXPECT_TRUE(menuComponent->isOpen);
    // BuildMenu never assigns backButton, so the menu's own code has to fill it in. With one
    // screen in the history there is nothing to go back to.
    EXPECT_FALSE(menuComponent->backButton->activeSelf());
    EXPECT_TRUE(menuComponent->blockButton->activeSelf());
    // isOpen changes at once, but the panel slides over several frames, so its position is checked
    // after 0.3 s. The same holds for closing further down.
    Run(0.3);
    EXPECT_FLOAT_EQ(menuComponent->menu->anchoredPosition.x, 0);
    Click("UPDATE");
    EXPECT_FALSE(menuComponent->isOpen);
    EXPECT_EQ(stack->activeScreen.Get(), intro);
    Run(0.3);
    EXPECT_FLOAT_EQ(menuComponent->menu->anchoredPosition.x, HamburgerMenu::ClosedX);

    menuComponent->Toggle();
    // UPDATE has put the intro screen on top of the demo screen, so there is now a screen to
    // return to.
    EXPECT_TRUE(menuComponent->backButton->activeSelf());
    Click("BACK");
    EXPECT_EQ(stack->activeScreen.Get(), demo);
    menuComponent->Toggle();
    Click("Main Menu");
    EXPECT_EQ(stack->activeScreen.Get(), menuScreen);
}

TEST_F(DeviceScreensTest, OsPairTestConnectsToEveryReportedDevice) {
    AddDevice("Virel VD", "AA:01");
    GameObject::Create("Pair Test")->AddComponent<OSPairTest>();
    // The listener gets a frame to start before the scan begins, so that it is there when the
    // device is reported. The test itself never asks for a connection; it has to come from the
    // component.
    Step();
    link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    ASSERT_TRUE(RunUntil([&] { return link->isConnected; }, 10));
    EXPECT_TRUE(log->Contains("Connected Via OS Pairing"));
}

TEST_F(DeviceScreensTest, OmdTestLogsTheSceneFilesExtensionAndFirstCueAndOnlyWarnsWithoutAFile) {
    virel::testing::TempFolder folder;
    Kyt::Data::OMD scene;
    scene.OMDSceneName = "beach2";
    scene.MediaFileExtension = ".mp4";
    // Two cues, so that the log can show that just the first is reported: "Sea Salt" must appear
    // and "Pine" must not.
    scene.TimedOdors = {Kyt::Data::TimedOdor("Sea Salt", {}, 0.5f, 2, 0), Kyt::Data::TimedOdor("Pine", {}, 0.5f, 2, 3)};
    ASSERT_TRUE(Kyt::Data::OlfactoryMediaDataHandler::SaveOMDAsByteFile(scene, folder / "beach2.omd"));
    auto* test = GameObject::Create("OMD Test")->AddComponent<OMDTest>();
    // The path is set before the step in which the component reads the file.
    test->scenePath = (folder / "beach2.omd").string();
    Step();
    EXPECT_TRUE(log->Contains(".mp4"));
    EXPECT_TRUE(log->Contains("Sea Salt"));
    EXPECT_FALSE(log->Contains("Pine"));

    // The developer's own path is not on this machine.
    log->Clear();
    // No scenePath is assigned here, so the component falls back on its built-in path, and the
    // warning has to name it.
    GameObject::Create("Default OMD Test")->AddComponent<OMDTest>();
    Step();
    EXPECT_TRUE(log->Contains(R"(OMDTest: no scene file at F:\Videos\Nature\beach2.omd)"));
}

class VerticalButtonTest : public virel::testing::EngineTest {};

// Both vertical arrows feed one named button. It counts as held while either key is down, so
// swapping from one to the other must not report a release. Key changes are queued first and are
// checked after the next engine step.
TEST_F(VerticalButtonTest, ReleasedWhenTheLastArrowIsLetGo) {
    using input::Input;
    using input::InputInjection;
    using input::KeyCode;
    InputInjection::KeyDown(KeyCode::UpArrow);
    engine::Engine::Step();
    EXPECT_TRUE(Input::GetButton(Input::Vertical));
    InputInjection::KeyDown(KeyCode::DownArrow);
    engine::Engine::Step();
    InputInjection::KeyUp(KeyCode::UpArrow);
    engine::Engine::Step();
    EXPECT_TRUE(Input::GetButton(Input::Vertical));
    // The up arrow was let go while the down arrow is still held, so there is no release yet.
    EXPECT_FALSE(Input::GetButtonUp(Input::Vertical));
    InputInjection::KeyUp(KeyCode::DownArrow);
    engine::Engine::Step();
    EXPECT_FALSE(Input::GetButton(Input::Vertical));
    EXPECT_TRUE(Input::GetButtonUp(Input::Vertical));
    engine::Engine::Step();
    // The release is reported for one frame; a further step without input clears it.
    EXPECT_FALSE(Input::GetButtonUp(Input::Vertical));
    EXPECT_FALSE(Input::GetButton("Horizontal"));
}

}  // namespace
}  // namespace virel::admin::testing
