#pragma once

namespace virel::app {

// Registers the scenes the app can load by name.
void RegisterScenes();

}  // namespace virel::app
