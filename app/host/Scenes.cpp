#include "desktop/setup/MainDesktopScene.h"
#include "app/host/Scenes.h"

#include "app/host/HostNotifications.h"
#include "app/host/NotificationPreview.h"
#include "app/host/FirmwareUpdateScreen.h"
#include "app/host/UiDemo.h"
#include "app/host/UiDocDemo.h"
#include "platform/engine/Scene.h"
#include "spatial/demo/SpatialDemo.h"
#include "views/scentlab/ScentLabScenes.h"
#include "views/widgets/DeviceRowScenes.h"
#include "views/cassette/CassetteScenes.h"

namespace virel::app {

void RegisterScenes() {
    using engine::SceneManager;
    // The phone app's scene. Its flow controller attaches itself when the scene loads.
    if (!SceneManager::IsRegistered("MainMobile"))
        SceneManager::Register("MainMobile", HostNotifications::AddNotificationsManager);
    // The UI layer's demo: a card list described in assets/scenes/UiDemo.json, with its sheet.
    if (!SceneManager::IsRegistered("UiDemo")) RegisterUiDemoScene();
    // The scent lab and the home cards on their own, as the flows show them.
    if (!SceneManager::IsRegistered("ScentLab")) views::RegisterScentLabScenes();
    // The notification previews: a phone Home and a desktop home with the inbox panel and toast.
    if (!SceneManager::IsRegistered("NotificationHome")) RegisterNotificationPreviewScenes();
    // The older update screen's progress panel at 42 % over a device settings page.
    if (!SceneManager::IsRegistered("FirmwareUpdateProgressDemo")) RegisterFirmwareUpdateProgressDemoScene();
    // The UI document toolkit's demo: assets/ui/UiDocDemo.json and its style sheet.
    if (!SceneManager::IsRegistered("UiDocDemo")) RegisterUiDocDemoScene();
    // The pairing page's detected-device rows in their three looks.
    if (!SceneManager::IsRegistered("DeviceRows")) views::RegisterDeviceRowScenes();
    // Spatial odor sources around a listener on the player's head.
    if (!SceneManager::IsRegistered("SpatialDemo")) Kyt::Components::RegisterSpatialDemoScene();
    // The cassette status card and drawer (phone) and the desktop cassette modal.
    if (!SceneManager::IsRegistered("CassetteDetails")) views::RegisterCassetteScenes();
    // The desktop app's scene: the setup flow, its final screen and the Home frame.
    if (!SceneManager::IsRegistered("MainDesktop")) desktop::RegisterMainDesktopScene();
}

}  // namespace virel::app
