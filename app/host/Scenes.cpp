#include "app/host/Scenes.h"

#include "admin/scene/AdminAppScene.h"
#include "app/host/HostNotifications.h"
#include "app/host/NotificationPreview.h"
#include "app/host/FirmwareUpdateScreen.h"
#include "app/host/UiDemo.h"
#include "app/host/UiDocDemo.h"
#include "desktop/setup/MainDesktopScene.h"
#include "minigames/scenes/MinigameScenes.h"
#include "mobile/flow/MainMobileScene.h"
#include "platform/engine/Scene.h"
#include "spatial/demo/SpatialDemo.h"
#include "triggers/gamelink/GameLinkStatusScene.h"
#include "views/scentlab/ScentLabScenes.h"
#include "views/widgets/DeviceRowScenes.h"
#include "views/cassette/CassetteScenes.h"
#include "views/scentlab/ScentInfoScenes.h"
#include "views/widgets/AssemblyGuideScene.h"

namespace virel::app {

void RegisterScenes() {
    using engine::SceneManager;
    // The phone app's designed scene; the flow's bootstrap attaches its controller when it loads.
    if (!SceneManager::IsRegistered("MainMobile"))
        mobile::MainMobileScene::Register(HostNotifications::AddNotificationsManager);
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
    // The scent memory game ("Minigames") and the minigame screens of the screen stack.
    if (!SceneManager::IsRegistered("Minigames")) minigames::RegisterMinigameScenes();
    // The desktop header with the Game Link status badge.
    if (!SceneManager::IsRegistered("GameLinkStatus")) triggers::RegisterGameLinkStatusScene();
    // The older admin app: the screen stack with the shell's screen "Screen_QorDemo".
    if (!SceneManager::IsRegistered("AdminApp")) admin::RegisterAdminAppScene();
    // The scent info modal: the phone drawer over the scent lab, and the desktop modal.
    if (!SceneManager::IsRegistered("ScentInfo")) views::RegisterScentInfoScenes();
    // The assembly guide's slide with the video, the busy bar, the link and the notes.
    if (!SceneManager::IsRegistered("AssemblyGuide")) views::RegisterAssemblyGuideScene();
    // The desktop app's scene: the setup flow, its final screen and the Home frame.
    if (!SceneManager::IsRegistered("MainDesktop")) desktop::RegisterMainDesktopScene();
}

}  // namespace virel::app
