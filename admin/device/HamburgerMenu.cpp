/*
 * Slides a side menu in and out and turns a pressed entry's name into a screen change or a quit.
 * Row buttons hand their buttonName to the menu instance's DoFunction, which acts on the screen
 * stack and then toggles the panel, while a separate opener button finds the menu by object name
 * and toggles it directly. Both ways end in Toggle, where isOpen alone decides the direction of
 * the slide.
 */
#include "admin/device/HamburgerMenu.h"

#include "admin/device/LoadingLogo.h"

#include "minigames/screens/ScreenManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Image.h"
#include "platform/ui/tween/Tween.h"
#include "session/status/DeviceStatus.h"

namespace virel::admin {
namespace {
bool InternalBuild() {
    session::DeviceStatus* status = session::DeviceStatus::instance();
    return status && status->internalApp;
}
}  // namespace

HamburgerMenu* HamburgerMenu::instance() { return engine::SingleInstance<HamburgerMenu>::Instance(); }
void HamburgerMenu::OnDestroy() { engine::SingleInstance<HamburgerMenu>::Release(this); }

void HamburgerMenu::Start() {
    engine::SingleInstance<HamburgerMenu>::Claim(this);
    // A missing device status counts as not internal, so the entry is hidden then too. The check
    // runs once, at start.
    if (engine::GameObject* debug = debugButton.Get(); debug && !InternalBuild()) debug->SetActive(false);
}

void HamburgerMenu::Toggle() {
    engine::Debug::Log("Toggle");
    ui::RectTransform* panel = menu.Get();
    if (!isOpen) {
        CheckBackButton();
        if (panel) {
            // Ends a slide still in flight, so a quick second press does not leave two tweens
            // pulling the panel both ways.
            ui::Tweens::Kill(*panel);
            ui::Tweens::Move(*panel, {0, panel->anchoredPosition.y}, 0.25f);
        }
        if (engine::GameObject* block = blockButton.Get()) block->SetActive(true);
        isOpen = true;
    } else {
        if (panel) {
            ui::Tweens::Kill(*panel);
            ui::Tweens::Move(*panel, {ClosedX, panel->anchoredPosition.y}, 0.25f);
        }
        if (engine::GameObject* block = blockButton.Get()) block->SetActive(false);
        isOpen = false;
    }
}

void HamburgerMenu::CheckBackButton() {
    if (!backButton && buttons)
        if (engine::Transform* back = buttons->transform().Find("BACK")) backButton = &back->gameObject();
    auto* stack = minigames::ScreenManager::instance();
    // Needs an earlier screen to return to: with one entry in the history, 1 > 1 is false and the
    // button hides.
    if (engine::GameObject* back = backButton.Get()) back->SetActive(stack && stack->screenHistory.size() > 1);
}

void HamburgerMenu::DoFunction(std::string_view name) {
    engine::Debug::Log("DoFunction: " + std::string(name));
    auto* stack = minigames::ScreenManager::instance();
    if (name == "BACK") {
        if (stack) stack->Back();
    } else if (name == "Main Menu") {
        if (stack) stack->LoadScreen(minigames::ScreenManager::MainMenuScreen, "");
    } else if (name == BackToApp) {
        // The app shell is the stack's own first screen: back there, with the device tools forgotten.
        if (stack) {
            stack->LoadScreen(LoadingLogo::DemoScreen, "");
            stack->ResetHistory(LoadingLogo::DemoScreen);
        }
    } else if (name == "CLOSE") {
        engine::Application::Quit();
    } else if (name == "UPDATE") {
        if (stack) stack->LoadScreen(minigames::ScreenManager::IntroScreen, "");
    }
    // Runs for unknown names too. It flips the state rather than closing, so DoFunction expects to
    // be called while the menu is open.
    Toggle();
}

void HamburgerButton::Start() {
    // InternalBuild comes first because it also proves that the status instance exists, which the
    // colour line below uses unchecked.
    if (InternalBuild() && buttonName == "DEBUG")
        if (auto* image = gameObject().GetComponent<ui::Image>())
            image->color = session::DeviceStatus::instance()->pinkInternalColor;
    if (ui::Label* label = text.Get()) label->text = buttonName;
    gameObject().SetName(buttonName);
    if (auto* button = gameObject().GetComponent<ui::Button>()) button->onClick.Add(*this, [this] { OnClick(); });
}

void HamburgerButton::OnClick() {
    if (HamburgerMenu* menu = HamburgerMenu::instance()) menu->DoFunction(buttonName);
}

void HamburgerMenuButton::Start() {
    if (engine::GameObject* go = engine::GameObject::Find("Hamburger_Menu")) hamburgerMenu = go->GetComponent<HamburgerMenu>();
    if (auto* button = gameObject().GetComponent<ui::Button>())
        button->onClick.Add(*this, [this] {
            if (HamburgerMenu* menu = hamburgerMenu.Get()) menu->Toggle();
        });
}

}  // namespace virel::admin
