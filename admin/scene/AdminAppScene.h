#pragma once
// The older admin app's scene "AdminApp": the screen stack with the shell's screen
// "Screen_QorDemo" (panels, footer, pop-ups, card templates) described in assets/scenes/AdminApp,
// and the shell's components attached to the described objects by name.
#include "platform/engine/Object.h"

namespace virel::admin {

// Attaches the shell to a described AdminApp tree (root: the canvas) and starts it.
void AttachAdminApp(engine::GameObject& root);
void RegisterAdminAppScene();

}  // namespace virel::admin
