/*
 * Turns menu clicks into screen loads and keeps the menu in step with the link. A button passes
 * its object's name to the current MainMenu, whose OnClick picks a link action, a web page or a
 * screen named after the button. MainMenu::Update polls the connection manager once a frame and
 * touches the buttons and pictures on a change. ConnectButton bypasses the menu and hands its own
 * screen object to the screen manager.
 */
#include "admin/device/MainMenu.h"

#include "admin/device/Orientation.h"
#include "link/connection/ConnectionManager.h"
#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/ui/graphics/Image.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
using engine::SingleInstance;
using Kyt::ConnectionManager;

void Load(std::string_view name) {
    if (auto* stack = minigames::ScreenManager::instance()) stack->LoadScreen(name, "");
}
}  // namespace

std::string MainMenu::documentationSite = "https://docs.virel.example";

MainMenu* MainMenu::instance() { return SingleInstance<MainMenu>::Instance(); }
void MainMenu::Start() { SingleInstance<MainMenu>::Claim(this); }
void MainMenu::OnDestroy() { SingleInstance<MainMenu>::Release(this); }

// A missing connection manager counts as not connected. isConnected starts as true, so a menu that
// starts without a link disables its buttons and shows CONNECT on the first frame.
void MainMenu::Update() {
    ConnectionManager* link = ConnectionManager::instance();
    const bool connected = link && link->isConnected;
    // The pictures keep their own state, checked before the early return below. The empty optional
    // equals neither true nor false, so the first frame that has pictures sets them whatever the
    // link's state.
    if (OnOffAlpha* images = connectionImages.Get(); images && imagesShowConnected_ != connected) {
        imagesShowConnected_ = connected;
        connected ? images->ConnectionOn() : images->ConnectionOff();
    }
    if (connected == isConnected) return;
    isConnected = connected;
    for (auto& button : connectionActiveButtons)
        if (button) button->SetInteractable(connected);
    for (auto* connect : {ConnectBtn_P.Get(), ConnectBtn_L.Get()})
        if (connect) connect->UpdateButtonName(connected ? "DISCONNECT" : "CONNECT");
}

// The name is the clicked object's name, so renaming a button object changes what it opens.
void MainMenu::OnClick(std::string_view name) {
    if (name == "Connect") {
        ConnectionManager* link = ConnectionManager::instance();
        if (link && link->isConnected)
            link->Disconnect();
        else
            Load("Screen_Connect");
    } else if (name == "Device_Status") {
        Load("Screen_Device_Status");
    } else if (name == MainMenuButton::PrivacyPolicy) {
        engine::Application::OpenURL(documentationSite + std::string(PrivacyPolicyPath));
    } else {
        // Every other name needs a screen of the same name: "Mixer" loads "Screen_Mixer".
        Load("Screen_" + std::string(name));
    }
}

// Called from Orientation::SetOrientation, which updates isPortrait before it calls here.
void MainMenu::ChangeOrientation() {
    const bool portraitNow = Orientation::Portrait();
    if (engine::GameObject* p = portrait.Get()) p->SetActive(portraitNow);
    if (engine::GameObject* l = landscape.Get()) l->SetActive(!portraitNow);
}

std::string MainMenuButton::LabelFor(std::string_view objectName) {
    std::string out;
    for (const auto& part : engine::text::Split(objectName, "_")) {
        if (!out.empty()) out += ' ';
        out += engine::text::ToUpperInvariant(part);
    }
    return out;
}

// Looks up the screen this button would open and asks whether it is internal. A button whose
// screen can't be found stays as it is.
void MainMenuButton::Start() {
    const std::string& name = gameObject().name();
    if (name != PrivacyPolicy) {
        auto* stack = minigames::ScreenManager::instance();
        engine::GameObject* screen = stack ? stack->GetScreen("Screen_" + name) : nullptr;
        auto* base = screen ? screen->GetComponent<minigames::MyScreen>() : nullptr;
        if (base && base->internalApp) {
            session::DeviceStatus* status = session::DeviceStatus::instance();
            if (status && status->internalApp) {
                if (auto* image = gameObject().GetComponent<ui::Image>()) image->color = internalColor;
            } else {
                // With no device status the build counts as public, so the internal entry is
                // hidden.
                gameObject().SetActive(false);
            }
        }
    }
    UpdateButtonName(friendlyName.empty() ? LabelFor(name) : friendlyName);
}

void MainMenuButton::OnEnable() {
    if (auto* button = gameObject().GetComponent<ui::Button>()) click_ = button->onClick.Add(*this, [this] { OnClick(); });
}

void MainMenuButton::OnDisable() {
    // click_ is 0 while no listener is registered, so a button that had none at enable time is
    // skipped here.
    if (auto* button = gameObject().GetComponent<ui::Button>(); button && click_) button->onClick.Remove(click_);
    click_ = 0;
}

void MainMenuButton::OnClick() {
    if (MainMenu* menu = MainMenu::instance()) menu->OnClick(gameObject().name());
}

// buttonName is kept even when there is no label to show it.
void MainMenuButton::UpdateButtonName(std::string_view name) {
    buttonName = std::string(name);
    if (ui::Label* label = text.Get()) label->text = buttonName;
}

void ConnectButton::OnEnable() {
    if (auto* button = gameObject().GetComponent<ui::Button>()) click_ = button->onClick.Add(*this, [this] { LoadScreen(); });
}

void ConnectButton::OnDisable() {
    if (auto* button = gameObject().GetComponent<ui::Button>(); button && click_) button->onClick.Remove(click_);
    click_ = 0;
}

void ConnectButton::LoadScreen() {
    engine::Debug::Log("LoadScreen()!!!");
    if (auto* stack = minigames::ScreenManager::instance()) stack->LoadScreen(screenToLoad.Get(), "");
}

}  // namespace virel::admin
