#include "platform/input/InputModule.h"

#include <optional>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/input/Input.h"
#include "platform/ui/events/EventSystem.h"

namespace virel::input {

void StandaloneInputModule::Awake() { detail::EnsureFrameHook(); }

engine::GameObject* CreateEventSystem(std::string name, bool persistent) {
    engine::GameObject* object = engine::GameObject::Create(std::move(name));
    if (persistent) engine::DontDestroyOnLoad(object);
    object->AddComponent<ui::EventSystem>();
    object->AddComponent<StandaloneInputModule>();
    return object;
}

namespace detail {
namespace {

// Where the mouse was when the event system last saw it; a change is a move.
std::optional<Vector2> g_lastMouse;

[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] { g_lastMouse.reset(); });

std::optional<ui::Key> UiKey(KeyCode key) {
    switch (key) {
        case KeyCode::Backspace: return ui::Key::Backspace;
        case KeyCode::Delete: return ui::Key::Delete;
        case KeyCode::LeftArrow: return ui::Key::Left;
        case KeyCode::RightArrow: return ui::Key::Right;
        case KeyCode::UpArrow: return ui::Key::Up;
        case KeyCode::DownArrow: return ui::Key::Down;
        case KeyCode::Home: return ui::Key::Home;
        case KeyCode::End: return ui::Key::End;
        case KeyCode::Return:
        case KeyCode::KeypadEnter: return ui::Key::Return;
        case KeyCode::Escape: return ui::Key::Escape;
        case KeyCode::Tab: return ui::Key::Tab;
        case KeyCode::None:
        case KeyCode::Space: return std::nullopt;
    }
    return std::nullopt;
}

constexpr KeyCode kKeys[] = {KeyCode::Backspace, KeyCode::Tab,       KeyCode::Return,    KeyCode::Escape,
                             KeyCode::Delete,    KeyCode::UpArrow,   KeyCode::DownArrow, KeyCode::RightArrow,
                             KeyCode::LeftArrow, KeyCode::Home,      KeyCode::End,       KeyCode::KeypadEnter};

}  // namespace

void FeedEventSystem() {
    // Handlers run from here may disable or destroy the event system; each step asks again.
    auto events = [] { return ui::EventSystem::current(); };
    if (!events()) return;

    const std::vector<Touch>& touches = Input::Touches();
    for (const Touch& t : touches) {
        ui::EventSystem* system = events();
        if (!system) return;
        switch (t.phase) {
            case TouchPhase::Began: system->PointerDown(t.position, t.fingerId); break;
            case TouchPhase::Moved: system->PointerMove(t.position, t.fingerId); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: system->PointerUp(t.position, t.fingerId); break;
        }
    }

    const Vector2 mouse = Input::MousePosition();
    // On a phone the mouse is the first touch, which the event system has just seen.
    if (!engine::Application::IsMobilePlatform() && touches.empty()) {
        if (g_lastMouse && !Vector2::ExactlyEqual(*g_lastMouse, mouse))
            if (auto* system = events()) system->PointerMove(mouse, -1);
        if (Input::GetMouseButtonDown(0))
            if (auto* system = events()) system->PointerDown(mouse, -1, ui::InputButton::Left);
        if (Input::GetMouseButtonUp(0))
            if (auto* system = events()) system->PointerUp(mouse, -1);
    }
    g_lastMouse = mouse;

    if (const Vector2 wheel = Input::MouseScrollDelta(); !Vector2::ExactlyEqual(wheel, Vector2::zero))
        if (auto* system = events()) system->Scroll(mouse, wheel);
    for (KeyCode key : kKeys)
        if (Input::GetKeyDown(key))
            if (auto* system = events()) system->SendKey(*UiKey(key));
}

}  // namespace detail

}  // namespace virel::input
