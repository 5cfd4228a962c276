#include "app/host/Scenes.h"

#include "app/host/UiDemo.h"
#include "app/host/UiDocDemo.h"
#include "platform/engine/Scene.h"

namespace virel::app {

void RegisterScenes() {
    using engine::SceneManager;
    // The phone app's scene. Its flow controller attaches itself when the scene loads.
    if (!SceneManager::IsRegistered("MainMobile")) SceneManager::Register("MainMobile", [](engine::Scene&) {});
    // The UI layer's demo: a card list described in assets/scenes/UiDemo.json, with its sheet.
    if (!SceneManager::IsRegistered("UiDemo")) RegisterUiDemoScene();
    // The UI document toolkit's demo: assets/ui/UiDocDemo.json and its style sheet.
    if (!SceneManager::IsRegistered("UiDocDemo")) RegisterUiDocDemoScene();
}

}  // namespace virel::app
