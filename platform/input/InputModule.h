#pragma once
// The input module: hands each frame's input to the canvas event system, right after it became
// current (Input.h).

namespace virel::input::detail {

// Touches go to the current event system as pointers of their finger ids (down when they begin,
// moves, up when they end or are canceled, as a release). On other platforms than a phone, a frame
// without touches sends the mouse instead: pointer -1 hovers when it moves and presses and
// releases with the primary button. The wheel scrolls at the pointer, and keys that the event
// system knows go to it when they go down.
void FeedEventSystem();

}  // namespace virel::input::detail
