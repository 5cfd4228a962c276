#include "app/host/Scenes.h"

#include "platform/engine/Scene.h"
#include "platform/ui/scene/SceneDescription.h"

namespace virel::app {

void RegisterScenes() {
    using engine::SceneManager;
    // The phone app's scene. Its flow controller attaches itself when the scene loads.
    if (!SceneManager::IsRegistered("MainMobile")) SceneManager::Register("MainMobile", [](engine::Scene&) {});
    // The UI layer's demo: a card list described in assets/scenes/UiDemo.json.
    if (!SceneManager::IsRegistered("UiDemo")) ui::SceneDescription::RegisterScene("UiDemo", "scenes/UiDemo");
}

}  // namespace virel::app
