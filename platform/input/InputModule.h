#pragma once
// The input module: hands each frame's input to the canvas event system and its pointer input to the
// other pointer receivers, right after it became current (Input.h).
#include <string>

#include "platform/engine/Object.h"
#include "platform/engine/Values.h"

namespace virel::input {

// A toolkit beside the canvases that takes the frame's pointer input: the same pointers, in the
// same order, as the canvas event system gets them (see FeedEventSystem). Main thread only.
class PointerReceiver {
public:
    virtual ~PointerReceiver() = default;
    virtual void OnPointerDown(int pointerId, engine::Vector2 position) = 0;
    virtual void OnPointerMove(int pointerId, engine::Vector2 position) = 0;
    virtual void OnPointerUp(int pointerId, engine::Vector2 position) = 0;
};

// A receiver stays added until it is removed or the engine's static state is reset.
void AddPointerReceiver(PointerReceiver* receiver);
void RemovePointerReceiver(PointerReceiver* receiver);

// Beside an event system: makes sure the frame's input reaches the current event system from the
// next frame on, before any input was injected.
class StandaloneInputModule final : public engine::Component {
    VIREL_COMPONENT("Input.StandaloneInputModule")

protected:
    void Awake() override;
};

// A new object of that name (kept across scene loads when persistent) with an event system and the
// input module.
engine::GameObject* CreateEventSystem(std::string name, bool persistent);

namespace detail {

// Touches go as pointers of their finger ids (down when they begin, moves, up when they end or are
// canceled, as a release). On other platforms than a phone, a frame without touches sends the
// mouse instead: pointer -1 hovers when it moves and presses and releases with the primary button.
// The wheel scrolls at the pointer, and keys that the event system knows go to it when they go
// down; both only to the event system.
void FeedEventSystem();

// Registers the frame-start hook that makes queued input current and feeds the event system; once.
void EnsureFrameHook();

}  // namespace detail

}  // namespace virel::input
