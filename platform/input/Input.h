#pragma once
// Keyboard, mouse and touch input, polled per frame. This headless build has no devices: tests and
// the QA script host inject input through InputInjection. What arrives between two frames becomes
// current at the start of the next frame, after the main-thread queue and before Start and Update
// (the engine's frame-start hook), and stays current until the start of the frame after, so every
// reader of one frame sees the same state and a press is "down" in exactly one frame. At the same
// point the canvas event system gets the frame's pointer input (see InputModule.h), so a tap
// reaches polled readers and canvas handlers alike.
//
// Positions are screen pixels from the bottom-left corner. On a phone
// (engine::Application::IsMobilePlatform) the first touch also drives the primary mouse button and
// the pointer position. Main thread only.
#include <string_view>
#include <vector>

#include "platform/engine/Values.h"

namespace virel::input {

using engine::Vector2;

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

const char* TouchPhaseName(TouchPhase phase);

struct Touch {
    int fingerId = 0;
    TouchPhase phase = TouchPhase::Began;
    Vector2 position;
    Vector2 deltaPosition;  // since the last frame; zero in the frame it began
};

enum class KeyCode {
    None,
    Backspace,
    Tab,
    Return,
    Escape,
    Space,
    Delete,
    UpArrow,
    DownArrow,
    RightArrow,
    LeftArrow,
    Home,
    End,
    KeypadEnter,
};

class Input {
public:
    // Buttons 0 (primary), 1 (secondary) and 2 (middle); other numbers read false.
    static bool GetMouseButton(int button);      // held, including the frame it went down
    static bool GetMouseButtonDown(int button);  // went down this frame
    static bool GetMouseButtonUp(int button);    // went up this frame
    static Vector2 MousePosition();
    static Vector2 MouseScrollDelta();  // this frame's wheel; y > 0 scrolls up

    // The touches of this frame in the order they began, including those that ended this frame.
    static int TouchCount();
    static const std::vector<Touch>& Touches();
    // Throws std::out_of_range outside 0 .. TouchCount() - 1.
    static Touch GetTouch(int index);

    static bool GetKey(KeyCode key);
    static bool GetKeyDown(KeyCode key);
    static bool GetKeyUp(KeyCode key);

    // Named buttons made of keys: "Vertical" is the Up and Down arrows, down while either is held
    // and released in the frame the last of them is let go. Unknown names are never down.
    static constexpr const char* Vertical = "Vertical";
    static bool GetButton(std::string_view name);
    static bool GetButtonUp(std::string_view name);
};

// Input for the coming frames. Each call queues one event; at a frame's start the queue is applied
// in order until an event meets a finger, mouse button, key or the pointer position that an
// earlier event already changed in that frame: that event and all after it wait for the next frame.
// So a touch's down and up queued together are a press in one frame and a release in the next, and
// a queued sequence of moves plays one step per frame. Events that do not fit the state (a move or
// an up of a finger that is not down, a down of one that is) are dropped when they are applied.
class InputInjection {
public:
    static void TouchDown(int fingerId, Vector2 position);
    static void TouchMove(int fingerId, Vector2 position);  // Moved when the position changes
    static void TouchUp(int fingerId, Vector2 position);    // Ended
    static void TouchCancel(int fingerId);                  // Canceled where it is
    static void MouseMove(Vector2 position);
    static void MouseDown(int button);
    static void MouseUp(int button);
    static void Scroll(Vector2 delta);  // adds to the frame's wheel; never waits
    static void KeyDown(KeyCode key);
    static void KeyUp(KeyCode key);

    // Gestures of finger 0 and the primary button (on a phone the touch drives the button; on other
    // platforms both are sent), queued like the events above.
    // Down at the point in the next frame, up there in the one after.
    static void Tap(Vector2 position);
    // Down at from in the next frame; in each later frame moved along the line by the time since
    // the down (the engine's unscaled time); up at to in the first frame at least seconds after
    // the down.
    static void Swipe(Vector2 from, Vector2 to, double seconds);

    // Whether queued input has not yet all become current (a swipe until its up has).
    static bool Pending();
};

}  // namespace virel::input
