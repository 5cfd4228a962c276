#include "app/host/Scenes.h"

#include "app/host/NotificationPreview.h"
#include "app/host/UiDemo.h"
#include "platform/engine/Scene.h"
#include "spatial/demo/SpatialDemo.h"
#include "views/scentlab/ScentLabScenes.h"

namespace virel::app {

void RegisterScenes() {
    using engine::SceneManager;
    // The phone app's scene. Its flow controller attaches itself when the scene loads.
    if (!SceneManager::IsRegistered("MainMobile")) SceneManager::Register("MainMobile", [](engine::Scene&) {});
    // The UI layer's demo: a card list described in assets/scenes/UiDemo.json, with its sheet.
    if (!SceneManager::IsRegistered("UiDemo")) RegisterUiDemoScene();
    // The scent lab and the home cards on their own, as the flows show them.
    if (!SceneManager::IsRegistered("ScentLab")) views::RegisterScentLabScenes();
    // The notification previews: a phone Home and a desktop home with the inbox panel and toast.
    if (!SceneManager::IsRegistered("NotificationHome")) RegisterNotificationPreviewScenes();
    // Spatial odor sources around a listener on the player's head.
    if (!SceneManager::IsRegistered("SpatialDemo")) Kyt::Components::RegisterSpatialDemoScene();
}

}  // namespace virel::app
