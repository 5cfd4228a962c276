#include "app/host/Scenes.h"

#include "platform/engine/Scene.h"

namespace virel::app {

void RegisterScenes() {
    using engine::SceneManager;
    // The phone app's scene. Its flow controller attaches itself when the scene loads.
    if (!SceneManager::IsRegistered("MainMobile")) SceneManager::Register("MainMobile", [](engine::Scene&) {});
}

}  // namespace virel::app
