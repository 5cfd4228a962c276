/*
 * Holds one frame's snapshot of touches, mouse and keys in g_state and fills it from a queue of
 * injected events. The InputInjection methods append an Entry, and the frame-start hook runs
 * BeginFrame, which clears the one-frame parts and then applies entries in order until one needs a
 * target already claimed in that frame. Plain events leave the queue once applied, while a tap or
 * swipe stays in it and advances one step per frame. The Input getters just read the snapshot, so
 * their answers hold until the next BeginFrame.
 */
#include "platform/input/Input.h"

#include <algorithm>
#include <array>
#include <deque>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>

#include "platform/engine/Application.h"
#include "platform/engine/FrameHooks.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Time.h"
#include "platform/input/InputModule.h"

namespace virel::input {
namespace {

constexpr int kButtons = 3;

enum class Op { TouchDown, TouchMove, TouchUp, TouchCancel, MouseMove, MouseDown, MouseUp, Scroll, KeyDown, KeyUp, Tap, Swipe };

struct Entry {
    Op op;
    int id = 0;  // finger, button or key
    // Events with a single point and the scroll delta use to; from is read only by the down and
    // the interpolation of a swipe.
    Vector2 from{}, to{};
    double seconds = 0;
    // Gestures: the steps already made current and the time of the down.
    int step = 0;
    double downTime = 0;
};

// What an event changes; two events on one target never become current in the same frame.
enum class TargetKind { Finger, Button, Key, Pointer };
using Target = std::pair<TargetKind, int>;

struct State {
    std::vector<Touch> touches;
    // -1 while no touch drives it. When the driving finger lifts, fingers already down do not take
    // over; the next touch to begin does.
    int mouseFinger = -1;  // the touch driving the primary button on a phone
    Vector2 mousePosition;
    // held lasts across frames; down and up are edges that BeginFrame clears.
    std::array<bool, kButtons> held{}, down{}, up{};
    Vector2 scroll;
    std::set<KeyCode> keysHeld, keysDown, keysUp;
    std::deque<Entry> queue;
    bool hookRegistered = false;
};

State g_state;

// Replacing the whole state also drops queued events and clears hookRegistered, so the next
// EnsureFrameHook registers the hook again.
[[maybe_unused]] const bool kReset = engine::StaticReset::Register([] { g_state = State{}; });

// Finished touches stay in the list for the rest of their frame but no longer count as down. The
// pointer leads into the vector, so adding or erasing a touch invalidates it.
Touch* FindTouch(int fingerId) {
    for (Touch& t : g_state.touches)
        if (t.fingerId == fingerId && t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled) return &t;
    return nullptr;
}

void PressButton(int button) {
    // A press of a button already held is dropped, so down marks a real change from released to
    // held.
    if (button < 0 || button >= kButtons || g_state.held[button]) return;
    g_state.held[button] = g_state.down[button] = true;
}

void ReleaseButton(int button) {
    if (button < 0 || button >= kButtons || !g_state.held[button]) return;
    g_state.held[button] = false;
    g_state.up[button] = true;
}

void ApplyTouchDown(int fingerId, Vector2 position) {
    if (FindTouch(fingerId)) return;
    g_state.touches.push_back({fingerId, TouchPhase::Began, position, {}});
    if (engine::Application::IsMobilePlatform() && g_state.mouseFinger < 0) {
        g_state.mouseFinger = fingerId;
        g_state.mousePosition = position;
        PressButton(0);
    }
}

void ApplyTouchMove(int fingerId, Vector2 position) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    if (!Vector2::ExactlyEqual(t->position, position)) {
        t->deltaPosition += position - t->position;
        t->position = position;
        if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
    }
    if (g_state.mouseFinger == fingerId) g_state.mousePosition = position;
}

// The touch is not erased here: readers must still see its last phase and position in this frame,
// and BeginFrame removes it afterwards. A finger at (10, 10) lifted at (14, 10) reports a delta of
// (4, 0).
void ApplyTouchEnd(int fingerId, Vector2 position, TouchPhase phase) {
    Touch* t = FindTouch(fingerId);
    if (!t) return;
    t->deltaPosition += position - t->position;
    t->position = position;
    t->phase = phase;
    if (g_state.mouseFinger == fingerId) {
        g_state.mouseFinger = -1;
        g_state.mousePosition = position;
        ReleaseButton(0);
    }
}

// A gesture step: finger 0, mirrored to the pointer and the primary button where touches do not
// drive them.
enum class Step { Down, Move, Up };

bool MirrorsMouse() { return !engine::Application::IsMobilePlatform(); }

void ApplyGestureStep(Step step, Vector2 position) {
    switch (step) {
        case Step::Down: ApplyTouchDown(0, position); break;
        case Step::Move: ApplyTouchMove(0, position); break;
        case Step::Up: ApplyTouchEnd(0, position, TouchPhase::Ended); break;
    }
    // On a phone the touch functions have already updated the pointer and button 0, provided this
    // finger drives them.
    if (!MirrorsMouse()) return;
    g_state.mousePosition = position;
    if (step == Step::Down) PressButton(0);
    if (step == Step::Up) ReleaseButton(0);
}

// Names what an entry claims for the frame; a later entry claiming the same target has to wait.
// Scroll claims nothing, so several wheel deltas can add up in one frame.
std::vector<Target> TargetsOf(const Entry& e) {
    switch (e.op) {
        case Op::TouchDown:
        case Op::TouchMove:
        case Op::TouchUp:
        case Op::TouchCancel: return {{TargetKind::Finger, e.id}};
        case Op::MouseMove: return {{TargetKind::Pointer, 0}};
        case Op::MouseDown:
        case Op::MouseUp: return {{TargetKind::Button, e.id}};
        case Op::Scroll: return {};
        case Op::KeyDown:
        case Op::KeyUp: return {{TargetKind::Key, e.id}};
        case Op::Tap:
        case Op::Swipe:
            // With all three claimed, a MouseMove queued behind a tap waits through the down frame
            // and the up frame and is applied in the third.
            if (MirrorsMouse()) return {{TargetKind::Finger, 0}, {TargetKind::Pointer, 0}, {TargetKind::Button, 0}};
            return {{TargetKind::Finger, 0}};
    }
    return {};
}

// Makes the entry's next step current; true when the entry is done.
bool Apply(Entry& e) {
    // Meaningful for the key cases alone; in other entries the id is a finger or a button.
    const auto key = static_cast<KeyCode>(e.id);
    switch (e.op) {
        case Op::TouchDown: ApplyTouchDown(e.id, e.to); return true;
        case Op::TouchMove: ApplyTouchMove(e.id, e.to); return true;
        case Op::TouchUp: ApplyTouchEnd(e.id, e.to, TouchPhase::Ended); return true;
        case Op::TouchCancel:
            // Passing the touch's own position leaves its delta unchanged.
            if (Touch* t = FindTouch(e.id)) ApplyTouchEnd(e.id, t->position, TouchPhase::Canceled);
            return true;
        case Op::MouseMove: g_state.mousePosition = e.to; return true;
        case Op::MouseDown: PressButton(e.id); return true;
        case Op::MouseUp: ReleaseButton(e.id); return true;
        case Op::Scroll: g_state.scroll += e.to; return true;
        case Op::KeyDown:
            // insert reports false for a key already held, so a repeated KeyDown sets no second
            // down edge.
            if (key != KeyCode::None && g_state.keysHeld.insert(key).second) g_state.keysDown.insert(key);
            return true;
        case Op::KeyUp:
            if (g_state.keysHeld.erase(key)) g_state.keysUp.insert(key);
            return true;
        case Op::Tap:
            ApplyGestureStep(e.step == 0 ? Step::Down : Step::Up, e.to);
            // The first call does the down and leaves step at 1, which keeps the entry queued; the
            // second does the up, reaches 2 and finishes it.
            return ++e.step == 2;
        case Op::Swipe: {
            const double now = engine::Time::UnscaledNow();
            if (e.step++ == 0) {
                // The duration counts from the frame in which the down became current, not from
                // when the swipe was queued.
                e.downTime = now;
                ApplyGestureStep(Step::Down, e.from);
                return false;
            }
            const double elapsed = now - e.downTime;
            // With seconds at 0 this already holds in the frame after the down, so the division
            // below is not reached with a zero divisor. With 0.5 seconds and frames 0.1 apart, the
            // finger is at 0.2 of the line after the first later frame and goes up after the
            // fifth.
            if (elapsed >= e.seconds - engine::kTimeEpsilon) {
                ApplyGestureStep(Step::Up, e.to);
                return true;
            }
            ApplyGestureStep(Step::Move, Vector2::Lerp(e.from, e.to, static_cast<float>(elapsed / e.seconds)));
            return false;
        }
    }
    return true;
}

void BeginFrame() {
    // The clearing must come before the queue is applied, or it would wipe out the edges and
    // phases this frame is about to set.
    std::erase_if(g_state.touches,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (Touch& t : g_state.touches) {
        t.phase = TouchPhase::Stationary;
        t.deltaPosition = {};
    }
    g_state.down = {};
    g_state.up = {};
    g_state.scroll = {};
    g_state.keysDown.clear();
    g_state.keysUp.clear();

    std::vector<Target> changed;
    // Given a down of finger 0, a key down and an up of finger 0, the first two become current now
    // and the up stays for the next frame. An unfinished gesture claims its targets again in each
    // frame, yet later entries on other targets can pass it.
    for (auto it = g_state.queue.begin(); it != g_state.queue.end();) {
        const std::vector<Target> targets = TargetsOf(*it);
        const bool waits = std::any_of(targets.begin(), targets.end(), [&](const Target& t) {
            return std::find(changed.begin(), changed.end(), t) != changed.end();
        });
        // Stopping here, rather than skipping the entry, keeps the order: a key event behind a
        // waiting touch waits too, even if its key is free.
        if (waits) break;
        // Claimed before Apply, so an event that turns out not to fit the state still uses up its
        // target for this frame.
        changed.insert(changed.end(), targets.begin(), targets.end());
        if (Apply(*it))
            it = g_state.queue.erase(it);
        else
            ++it;
    }
}

void Queue(Entry entry) {
    detail::EnsureFrameHook();
    g_state.queue.push_back(std::move(entry));
}

}  // namespace

void detail::EnsureFrameHook() {
    if (g_state.hookRegistered) return;
    g_state.hookRegistered = true;
    // BeginFrame has to run first, because FeedEventSystem reads the state it makes current.
    engine::FrameHooks::Register(engine::FrameHookPoint::FrameStart, [] {
        BeginFrame();
        detail::FeedEventSystem();
    });
}

const char* TouchPhaseName(TouchPhase phase) {
    switch (phase) {
        case TouchPhase::Began: return "Began";
        case TouchPhase::Moved: return "Moved";
        case TouchPhase::Stationary: return "Stationary";
        case TouchPhase::Ended: return "Ended";
        case TouchPhase::Canceled: return "Canceled";
    }
    return "";
}

bool Input::GetMouseButton(int button) { return button >= 0 && button < kButtons && g_state.held[button]; }
bool Input::GetMouseButtonDown(int button) { return button >= 0 && button < kButtons && g_state.down[button]; }
bool Input::GetMouseButtonUp(int button) { return button >= 0 && button < kButtons && g_state.up[button]; }
Vector2 Input::MousePosition() { return g_state.mousePosition; }
Vector2 Input::MouseScrollDelta() { return g_state.scroll; }

int Input::TouchCount() { return static_cast<int>(g_state.touches.size()); }
// The list changes in place at the next frame start; copy what must outlive the frame.
const std::vector<Touch>& Input::Touches() { return g_state.touches; }

Touch Input::GetTouch(int index) {
    if (index < 0 || index >= TouchCount())
        throw std::out_of_range("touch index " + std::to_string(index) + " of " + std::to_string(TouchCount()));
    return g_state.touches[static_cast<size_t>(index)];
}

bool Input::GetKey(KeyCode key) { return g_state.keysHeld.count(key) > 0; }
bool Input::GetKeyDown(KeyCode key) { return g_state.keysDown.count(key) > 0; }
bool Input::GetKeyUp(KeyCode key) { return g_state.keysUp.count(key) > 0; }

bool Input::GetButton(std::string_view name) {
    return name == Vertical && (GetKey(KeyCode::UpArrow) || GetKey(KeyCode::DownArrow));
}

bool Input::GetButtonUp(std::string_view name) {
    // Letting go of Up while Down is still held gives false, since GetButton remains true; the
    // release of Down then gives true.
    return name == Vertical && (GetKeyUp(KeyCode::UpArrow) || GetKeyUp(KeyCode::DownArrow)) && !GetButton(name);
}

void InputInjection::TouchDown(int fingerId, Vector2 position) { Queue({Op::TouchDown, fingerId, {}, position}); }
void InputInjection::TouchMove(int fingerId, Vector2 position) { Queue({Op::TouchMove, fingerId, {}, position}); }
void InputInjection::TouchUp(int fingerId, Vector2 position) { Queue({Op::TouchUp, fingerId, {}, position}); }
void InputInjection::TouchCancel(int fingerId) { Queue({Op::TouchCancel, fingerId}); }
void InputInjection::MouseMove(Vector2 position) { Queue({Op::MouseMove, 0, {}, position}); }
void InputInjection::MouseDown(int button) { Queue({Op::MouseDown, button}); }
void InputInjection::MouseUp(int button) { Queue({Op::MouseUp, button}); }
void InputInjection::Scroll(Vector2 delta) { Queue({Op::Scroll, 0, {}, delta}); }
void InputInjection::KeyDown(KeyCode key) { Queue({Op::KeyDown, static_cast<int>(key)}); }
void InputInjection::KeyUp(KeyCode key) { Queue({Op::KeyUp, static_cast<int>(key)}); }
void InputInjection::Tap(Vector2 position) { Queue({Op::Tap, 0, position, position}); }

void InputInjection::Swipe(Vector2 from, Vector2 to, double seconds) {
    // Negative and NaN durations both fail the comparison and become 0.
    Queue({Op::Swipe, 0, from, to, seconds > 0 ? seconds : 0});
}

bool InputInjection::Pending() { return !g_state.queue.empty(); }

}  // namespace virel::input
