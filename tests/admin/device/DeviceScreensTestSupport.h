/*
 * Builds by hand, from code, the object trees that the device screens expect, and keeps pointers
 * to the parts that tests look at. SetUp builds none of them, so a test calls the builders it
 * needs. BuildStack comes before CreateStatusModel, which passes on the warnings overlay made
 * there, and before Launch, which switches the stack on. Message needs BuildOverlay first.
 */
#pragma once
// The older app's device side on the simulated device through the real link: the busy overlay, a
// screen stack with the intro, main menu, device status and demo screens, and the status model.
#include <string>
#include <vector>

#include "admin/device/DeviceScreens.h"
#include "admin/device/IntroAnimation.h"
#include "admin/device/LoadingLogo.h"
#include "admin/device/MainMenu.h"
#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Animator.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "session/status/DeviceStatus.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::admin::testing {

using engine::GameObject;

// A null parent makes a root object. The RectTransform is added here, so callers can go straight
// on to add graphics and controls.
inline GameObject* UiObject(std::string name, GameObject* parent) {
    GameObject* go = GameObject::Create(std::move(name), parent ? &parent->transform() : nullptr);
    go->AddComponent<ui::RectTransform>();
    return go;
}

inline ui::Label* LabelIn(std::string name, GameObject* parent) {
    return UiObject(std::move(name), parent)->AddComponent<ui::TextLabel>();
}

class DeviceScreensTest : public Kyt::testing::ConnectionTest {
protected:
    // Set in the constructor, so that it is in place before the base SetUp runs; a test then adds
    // its own devices through AddDevice.
    DeviceScreensTest() { addDefaultDevice = false; }

    void SetUp() override {
        ConnectionTest::SetUp();
        InstallOlderScreens();
    }

    // The device pointer moves to the newest device, so after two calls the first one is no longer
    // reachable through it.
    void AddDevice(std::string name, std::string id) { device = radio->AddDevice(Described(std::move(name), std::move(id))); }

    // The overlay with its lines, triangle, circles and device list; hidden when it wakes.
    void BuildOverlay() {
        // It hides itself when it wakes.
        GameObject* root = UiObject("Busy Overlay", nullptr);
        logo = root->AddComponent<LoadingLogo>();
        logo->messageTF = LabelIn("Message", root);
        logo->extraMessageTF = LabelIn("Extra", root);
        logo->scanningCircle = UiObject("Scanning", root)->AddComponent<ui::Image>();
        GameObject* tri = UiObject("Triangle", root);
        // The same object is kept twice: as an Animator for the tests and as a GameObject for the
        // overlay.
        triangle = tri->AddComponent<engine::Animator>();
        logo->qimTriangle = tri;
        logo->firmwareLoadingCircle = UiObject("Firmware Circle", root)->AddComponent<ui::Image>();
        list = UiObject("Device List", root);
        logo->svDeviceListContent = list;
        GameObject* row = UiObject("Device Row", root);
        row->AddComponent<ui::RoundedImage>()->outlineColor = {1, 1, 1, 1};
        LabelIn("Name", row);
        GameObject* button = UiObject("Button", row);
        button->AddComponent<ui::Image>();
        button->AddComponent<ui::Button>();
        // The row is a template, so it stays hidden. It hangs under the overlay and not under the
        // list, which leaves the list without children at the start.
        row->SetActive(false);
        logo->deviceRowTemplate = row;
    }

    // Needs the stack and its object to exist already. Screens are registered in the order of the
    // calls, so the demo screen comes first.
    GameObject* Screen(std::string name) {
        GameObject* go = UiObject(std::move(name), stackObject);
        stack->screens.emplace_back(go);
        return go;
    }

    // The stack with the screens the flows load; it shows the first one when it launches.
    void BuildStack() {
        stackObject = UiObject("Screens", nullptr);
        // The stack stays inactive until Launch, so it does not wake before its screens are
        // registered and the default one is chosen.
        stackObject->SetActive(false);
        stack = stackObject->AddComponent<minigames::ScreenManager>();
        demo = Screen("Screen_QorDemo");
        demo->AddComponent<minigames::MyScreen>();
        intro = Screen("Screen_Intro");
        intro->AddComponent<MyScreen_Intro>();
        introAnimation = intro->AddComponent<IntroAnimation>();
        GameObject* ble = UiObject("BLE Pop-up", intro);
        ble->SetActive(false);
        introAnimation->popUpTurnOnBle = ble;
        GameObject* last = UiObject("Last Qim Pop-up", intro);
        last->AddComponent<PopUpLastQim>()->messageTF = LabelIn("Message", last);
        // The intro's pop-ups start hidden, so a test that finds one active knows that the flow
        // opened it.
        last->SetActive(false);
        introAnimation->popUpLastQim = last;
        GameObject* several = UiObject("Multiple Qims Pop-up", intro);
        auto* choice = several->AddComponent<PopUpMultipleQims>();
        // The holder and the row template are siblings, so the holder starts empty and its
        // children can be counted as choices.
        choice->buttonHolder = UiObject("Rows", several);
        GameObject* rowTemplate = UiObject("Row", several);
        rowTemplate->AddComponent<ui::Image>();
        rowTemplate->AddComponent<ui::Button>();
        rowTemplate->AddComponent<PopUpQimButton>()->text = LabelIn("Text", rowTemplate);
        rowTemplate->SetActive(false);
        choice->buttonTemplate = rowTemplate;
        several->SetActive(false);
        introAnimation->popUpMultipleQims = several;

        GameObject* statusScreen = Screen("Screen_Device_Status");
        statusPage = statusScreen->AddComponent<MyScreen_Device_Status>();
        statusPage->deviceSerialText = LabelIn("Serial", statusScreen);
        statusPage->deviceSerialText_p = LabelIn("Serial P", statusScreen);
        statusPage->scentPackNameText = LabelIn("Pack", statusScreen);
        statusPage->scentPackNameText_p = LabelIn("Pack P", statusScreen);
        statusPage->firmwareVersionText = LabelIn("Firmware", statusScreen);
        statusPage->batteryFill = UiObject("Battery", statusScreen)->AddComponent<ui::Image>();
        statusPage->batteryText = LabelIn("Battery Text", statusScreen);
        // The warnings overlay is a root object outside the stack, so switching screens does not
        // hide it. It is turned off once its template and holder are set.
        GameObject* warnings = UiObject("Warnings Overlay", nullptr);
        auto* panel = warnings->AddComponent<Warnings>();
        panel->messageHolder = UiObject("Rows", warnings);
        GameObject* row = UiObject("Row", warnings);
        LabelIn("Text", row);
        row->SetActive(false);
        panel->warningMessageTemplate = row;
        warnings->SetActive(false);
        warningsOverlay = warnings;

        menuScreen = Screen("Screen_Main_Menu");
        menu = menuScreen->AddComponent<MainMenu>();
        for (const char* name : {"Connect", "Device_Status", "MFG", "Privacy_Policy"}) {
            GameObject* b = UiObject(name, menuScreen);
            // The image starts out white, which gives a known colour to compare with when a
            // button's look changes.
            b->AddComponent<ui::Image>()->color = {1, 1, 1, 1};
            b->AddComponent<ui::Button>();
            auto* item = b->AddComponent<MainMenuButton>();
            item->text = LabelIn("Label", b);
            menuButtons[name] = item;
        }
        menu->ConnectBtn_P = menuButtons["Connect"];
        // Just Device_Status is put in connectionActiveButtons. The key must match a name from the
        // loop above: operator[] adds a null entry for an unknown one, and it would be
        // dereferenced here.
        menu->connectionActiveButtons.emplace_back(menuButtons["Device_Status"]->gameObject().GetComponent<ui::Button>());
        Screen("Screen_Connect")->AddComponent<MyScreen_Connect>();
        Screen("Screen_MFG")->AddComponent<MyScreen_MFG>()->internalApp = true;
        stack->defaultScreen = demo;
    }

    // Call this after BuildStack, or the overlay passed on is still null. The component wakes when
    // the object is activated, and the overlay is assigned after that.
    void CreateStatusModel() {
        GameObject* go = GameObject::Create("Device Status");
        go->SetActive(false);
        status = go->AddComponent<session::DeviceStatus>();
        go->SetActive(true);
        status->warningsOverlay = warningsOverlay;
    }

    // The screens must be complete by now, since this is where the stack wakes. The three steps
    // give it time to show its default screen.
    void Launch() {
        stackObject->SetActive(true);
        Step(3);
    }

    std::string Message() const { return logo->MessageText(); }

    // These stay null until the matching builder has run, and the fixture does not delete what
    // they point to.
    LoadingLogo* logo = nullptr;
    engine::Animator* triangle = nullptr;
    GameObject* list = nullptr;
    GameObject* stackObject = nullptr;
    minigames::ScreenManager* stack = nullptr;
    GameObject* demo = nullptr;
    GameObject* intro = nullptr;
    IntroAnimation* introAnimation = nullptr;
    MyScreen_Device_Status* statusPage = nullptr;
    GameObject* warningsOverlay = nullptr;
    GameObject* menuScreen = nullptr;
    MainMenu* menu = nullptr;
    // Keyed by the object names used in BuildStack, such as "Connect" or "MFG".
    std::map<std::string, MainMenuButton*> menuButtons;
    session::DeviceStatus* status = nullptr;
};

}  // namespace virel::admin::testing
