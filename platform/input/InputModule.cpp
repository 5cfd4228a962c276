/*
 * Translates the frame's polled input into calls on the current event system and on the added
 * pointer receivers. FeedEventSystem, run by the frame-start hook once the new state is current,
 * first has FramePointerEvents build the complete pointer list, then hands on pointers, wheel and
 * keys in that order. Between frames it remembers the last mouse position, from which moves are
 * derived, and the button whose press is in progress. The receiver list holds plain pointers and
 * owns nothing, so a receiver must be removed before it is destroyed.
 */
#include "platform/input/InputModule.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/engine/Application.h"
#include "platform/engine/Scene.h"
#include "platform/engine/StaticReset.h"
#include "platform/input/Input.h"
#include "platform/ui/events/EventSystem.h"

namespace virel::input {

namespace {

std::vector<PointerReceiver*> g_receivers;

}  // namespace

void AddPointerReceiver(PointerReceiver* receiver) {
    // Null is ignored, and so is a second add, so a receiver gets an event once and a single
    // remove is enough.
    if (receiver && std::find(g_receivers.begin(), g_receivers.end(), receiver) == g_receivers.end())
        g_receivers.push_back(receiver);
}

// May be called from inside a pointer handler; FeedEventSystem walks a copy and looks each
// receiver up again.
void RemovePointerReceiver(PointerReceiver* receiver) { std::erase(g_receivers, receiver); }

// Further modules add no second hook, because EnsureFrameHook returns early once registered.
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
// The mouse button whose press the event system holds: the mouse pointer presses with one button
// at a time, the first that went down, and releases when that one goes up.
std::optional<int> g_mousePressButton;

[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] {
    g_lastMouse.reset();
    g_mousePressButton.reset();
    g_receivers.clear();
});

enum class PointerOp { Down, Move, Up };

// The id is the finger id, or -1 for the mouse. Touch events keep the default Left button, which
// also lets them through to the pointer receivers.
struct PointerEvent {
    PointerOp op;
    int id;
    Vector2 position;
    ui::InputButton button = ui::InputButton::Left;
};

// The frame's pointer input, in the order it is handed on.
std::vector<PointerEvent> FramePointerEvents(std::optional<Vector2> lastMouse) {
    std::vector<PointerEvent> out;
    const std::vector<Touch>& touches = Input::Touches();
    for (const Touch& t : touches) {
        switch (t.phase) {
            case TouchPhase::Began: out.push_back({PointerOp::Down, t.fingerId, t.position}); break;
            case TouchPhase::Moved: out.push_back({PointerOp::Move, t.fingerId, t.position}); break;
            case TouchPhase::Stationary: break;
            case TouchPhase::Ended:
            case TouchPhase::Canceled: out.push_back({PointerOp::Up, t.fingerId, t.position}); break;
        }
    }
    const Vector2 mouse = Input::MousePosition();
    // On a phone the mouse is the first touch, which is already there.
    if (!engine::Application::IsMobilePlatform() && touches.empty()) {
        // Before any position is known there is nothing to compare with, so the starting position
        // is not reported as a move.
        if (lastMouse && !Vector2::ExactlyEqual(*lastMouse, mouse)) out.push_back({PointerOp::Move, -1, mouse});
        constexpr ui::InputButton kButtons[] = {ui::InputButton::Left, ui::InputButton::Right, ui::InputButton::Middle};
        // Stops at the first button found. If 0 and 1 go down in one frame, only 0 is pressed; 1
        // is not picked up later either, because its down edge is gone by the next frame.
        for (int b = 0; b < 3 && !g_mousePressButton; ++b)
            if (Input::GetMouseButtonDown(b)) {
                g_mousePressButton = b;
                out.push_back({PointerOp::Down, -1, mouse, kButtons[b]});
            }
        // Only the button that made the press can end it; others going up meanwhile are ignored.
        if (g_mousePressButton && !Input::GetMouseButton(*g_mousePressButton)) {
            out.push_back({PointerOp::Up, -1, mouse, kButtons[*g_mousePressButton]});
            g_mousePressButton.reset();
        }
    } else {
        g_mousePressButton.reset();
    }
    return out;
}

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

// FeedEventSystem dereferences UiKey's result unchecked, so a key listed here must have a mapping
// there; None and Space have none. Keys that go down in the same frame are sent in this order, not
// in the order they were pressed.
constexpr KeyCode kKeys[] = {KeyCode::Backspace, KeyCode::Tab,       KeyCode::Return,    KeyCode::Escape,
                             KeyCode::Delete,    KeyCode::UpArrow,   KeyCode::DownArrow, KeyCode::RightArrow,
                             KeyCode::LeftArrow, KeyCode::Home,      KeyCode::End,       KeyCode::KeypadEnter};

}  // namespace

void FeedEventSystem() {
    // Handlers run from here may disable or destroy the event system or a receiver; each step asks
    // again.
    auto events = [] { return ui::EventSystem::current(); };
    // Collected before any handler runs, so handlers cannot change which events this frame
    // delivers.
    const std::vector<PointerEvent> pointers = FramePointerEvents(g_lastMouse);
    const Vector2 mouse = Input::MousePosition();
    // Stored even when touches replace the mouse, so a mouse move made during a touch is not
    // reported as a move afterwards.
    g_lastMouse = mouse;
    for (const PointerEvent& p : pointers) {
        if (ui::EventSystem* system = events()) {
            switch (p.op) {
                case PointerOp::Down: system->PointerDown(p.position, p.id, p.button); break;
                case PointerOp::Move: system->PointerMove(p.position, p.id); break;
                case PointerOp::Up: system->PointerUp(p.position, p.id); break;
            }
        }
        // The other toolkits know the primary button only.
        if (p.button != ui::InputButton::Left) continue;
        // A handler may add or remove receivers, which would invalidate iteration over the live
        // list.
        const std::vector<PointerReceiver*> receivers = g_receivers;
        for (PointerReceiver* r : receivers) {
            // A receiver removed by an earlier handler may already be destroyed, so its pointer is
            // compared but not called. One added meanwhile starts with the next event.
            if (std::find(g_receivers.begin(), g_receivers.end(), r) == g_receivers.end()) continue;
            switch (p.op) {
                case PointerOp::Down: r->OnPointerDown(p.id, p.position); break;
                case PointerOp::Move: r->OnPointerMove(p.id, p.position); break;
                case PointerOp::Up: r->OnPointerUp(p.id, p.position); break;
            }
        }
    }

    if (const Vector2 wheel = Input::MouseScrollDelta(); !Vector2::ExactlyEqual(wheel, Vector2::zero))
        if (auto* system = events()) system->Scroll(mouse, wheel);
    for (KeyCode key : kKeys)
        if (Input::GetKeyDown(key))
            if (auto* system = events()) system->SendKey(*UiKey(key));
}

}  // namespace detail

}  // namespace virel::input
