#pragma once
// The older app's device side in the scene "AdminApp": the device screens under the stack, the
// slide-in menu, the busy overlay over everything, the Settings panel's device tools button and its
// scent debug panel with the tile grid.
#include "platform/engine/Object.h"

namespace virel::admin {

// Builds them under the canvas root; call before the stack registers its screens.
void BuildDeviceScreens(engine::GameObject& root, engine::GameObject& screens);

}  // namespace virel::admin
