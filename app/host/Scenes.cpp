#include "app/host/Scenes.h"

#include "app/host/NotificationPreview.h"
#include "app/host/UiDemo.h"
#include "platform/engine/Scene.h"
#include "views/scentlab/ScentLabScenes.h"
#include "views/widgets/DeviceRowScenes.h"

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
    // The pairing page's detected-device rows in their three looks.
    if (!SceneManager::IsRegistered("DeviceRows")) views::RegisterDeviceRowScenes();
}

}  // namespace virel::app
