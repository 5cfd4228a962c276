/*
 * Runs a screen from its showing to its hiding: Init turns the display to landscape and starts a
 * coroutine that wires the UI a frame later, Update then polls for presses, and OnDisable ends
 * both. A press can reach the same action twice, through Update and through the toolkit's click;
 * pressHandledByHand_ is what the two share to keep it to one.
 */
#include "minigames/screens/MinigameScreen.h"

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/input/Input.h"
#include "platform/uidoc/InputBridge.h"

namespace virel::minigames {

bool MinigameScreen::DeviceConnected() {
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    return link && link->isConnected;
}

void MinigameScreen::Init(std::string_view /*specialMess*/) {
    previousOrientation = engine::Screen::Orientation();
    engine::Screen::SetOrientation(engine::ScreenOrientation::LandscapeLeft);
    uiReady = false;
    pressHandledByHand_ = false;
    // Two showings before the next frame would otherwise run the set-up twice.
    if (setup_) StopCoroutine(setup_);
    setup_ = StartCoroutine(DeferredSetup());
}

engine::Routine MinigameScreen::DeferredSetup() {
    co_await engine::NextFrame{};
    // Cleared as soon as the routine resumes, so setup_ names a set-up only while it is still
    // waiting.
    setup_ = {};
    if (!uiDocument) uiDocument = gameObject().GetComponent<uidoc::UiDocument>();
    BeforeSetup();
    if (uiDocument)
        if (uidoc::Element* documentRoot = uiDocument->rootVisualElement()) documentRoot->style.flexGrow = 1;
    uidoc::UiDocumentInputBridge::EnsureOn(gameObject());
    SetupUI();
    AfterSetup();
    UpdateDeviceStatus();
    // Last, so Update leaves presses alone until the buttons are wired. It is set without a
    // document too, hence Update's own test of uiDocument.
    uiReady = true;
}

bool MinigameScreen::TakeRoot() {
    const std::string prefix(LogPrefix());
    if (!uiDocument) {
        engine::Debug::LogError(prefix + " uiDocument is null!", this);
        return false;
    }
    uidoc::Element* documentRoot = uiDocument->rootVisualElement();
    if (!documentRoot) {
        engine::Debug::LogError(prefix + " The UI document has no root element.", this);
        return false;
    }
    root = documentRoot->Q("root");
    if (!root) root = documentRoot;
    // Drops the actions of an earlier showing before WireButton fills the map again.
    buttonActions.clear();
    return true;
}

std::function<void()> MinigameScreen::ToolkitClick(std::function<void()> action) {
    return [this, action = std::move(action)] {
        if (pressHandledByHand_) {
            pressHandledByHand_ = false;
            return;
        }
        action();
    };
}

void MinigameScreen::WireButton(std::string_view name, std::function<void()> action) {
    auto* button = root ? root->Q<uidoc::Button>(name) : nullptr;
    if (!button) {
        engine::Debug::LogWarning(std::string(LogPrefix()) + " Button '" + std::string(name) + "' not found!", this);
        return;
    }
    button->clicked.Add(*this, ToolkitClick(action));
    // ToolkitClick has taken its copy by now; moving the action any earlier would wire an empty
    // one.
    buttonActions[std::string(name)] = std::move(action);
}

void MinigameScreen::UpdateDeviceStatus() {
    const bool connected = DeviceConnected();
    // Update compares the link against this, so the chip is refreshed on a change and not each
    // frame.
    shownConnected_ = connected;
    if (deviceStatusDot) {
        deviceStatusDot->EnableInClassList("device-connected", connected);
        deviceStatusDot->EnableInClassList("device-disconnected", !connected);
    }
    if (auto* label = dynamic_cast<uidoc::TextElement*>(deviceStatusLabel))
        label->text = connected ? "Device connected" : std::string(NoDeviceText());
    ShowDeviceStatus(connected);
}

void MinigameScreen::SetText(std::string_view name, std::string text) const {
    if (auto* label = dynamic_cast<uidoc::TextElement*>(Find(name))) label->text = std::move(text);
}

void MinigameScreen::SetVisible(uidoc::Element* element, bool visible) {
    if (element) element->style.display = visible ? uidoc::Display::Flex : uidoc::Display::None;
}

void MinigameScreen::Update() {
    // The chip follows the link while the screen is up, not only when it is set up.
    if (uiReady && shownConnected_ != DeviceConnected()) UpdateDeviceStatus();
    if (!input::Input::GetMouseButtonDown(0)) return;
    // Each new press starts unhandled, so a press whose toolkit click never came cannot swallow
    // the next one.
    pressHandledByHand_ = false;
    if (!uiReady || !uiDocument) return;
    const input::Vector2 pointer = input::Input::MousePosition();
    uidoc::Element* picked = uiDocument->Pick(uiDocument->ScreenToPanel({pointer.x, pointer.y}));
    const std::string prefix(LogPrefix());
    // A press on a label inside a wired button finds no action on the label and reaches the button
    // further up. Buttons without a name or an action do not end the walk.
    for (uidoc::Element* e = picked; e; e = e->parent()) {
        if (dynamic_cast<uidoc::Button*>(e) && !e->name.empty()) {
            auto action = buttonActions.find(e->name);
            if (action != buttonActions.end()) {
                engine::Debug::Log(prefix + " Manual click " + std::string(ManualClickArrow()) + " button '" + e->name + "'",
                                   this);
                pressHandledByHand_ = true;
                // A copy: the action may rewire the buttons.
                auto run = action->second;
                run();
                return;
            }
        }
        if (ResolvePressOn(*e)) {
            pressHandledByHand_ = true;
            return;
        }
    }
}

void MinigameScreen::OnDisable() {
    // A set-up still waiting must not wire a screen that has been hidden.
    if (setup_) StopCoroutine(setup_);
    setup_ = {};
    uiReady = false;
    // The engine's orientations have no undetermined value, so the remembered one is always set back.
    engine::Screen::SetOrientation(previousOrientation);
}

}  // namespace virel::minigames
