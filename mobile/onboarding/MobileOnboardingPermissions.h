#pragma once
// What onboarding asks of the phone before a scan: the nearby-device permissions (asked through the
// system dialog, resolved once the dialog has closed), Bluetooth and location switched on through
// the phone's settings screens and the way back from them, and the notification ask; the answers
// of the two in-app prompts (PermissionsPrompt, NotificationsPrompt) land here too. The phone flow
// owns one; the pages are the flow's, the unit binds their buttons.
#include <memory>
#include <string>
#include <vector>

#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::android {
struct PermissionCallbacks;
}
namespace virel::ui {
class Button;
}

namespace virel::mobile {

class MainMobileFlowController;

class MobileOnboardingPermissions {
public:
    explicit MobileOnboardingPermissions(MainMobileFlowController& flow) : flow_(flow) {}
    MobileOnboardingPermissions(const MobileOnboardingPermissions&) = delete;
    MobileOnboardingPermissions& operator=(const MobileOnboardingPermissions&) = delete;

    // Binds the permission and notification pages' and prompts' buttons by name; what a present
    // page lacks is logged.
    void Bind();
    void WireButtons();
    // The released onboarding pages took the notification buttons with them.
    void ReleasePages();

    // ---- nearby devices ----
    static std::vector<std::string> GetRequiredNearbyDevicePermissions();
    static bool HasNearbyDevicePermissions();
    void HandlePermissionsGrantPressed();
    void HandlePermissionsAllowPressed();
    void HandlePermissionsDontAllowPressed();
    bool nearbyPermissionRequestRunning() const { return pendingNearbyDevicePermissionRequest_; }
    void BeginNearbyDevicePermissionRequest();
    void HandleAndroidNearbyDevicePermissionResponse(const std::string& permission);
    void QueueNearbyDevicePermissionResolution();
    void FinishNearbyDevicePermissionRequest();
    void StopNearbyDevicePermissionRequestRoutine();

    // ---- the phone's settings screens ----
    void HandlePermissionsOpenSettingsPressed();
    void HandlePermissionsErrorBackPressed();
    void HandleBluetoothOffTurnOnPressed();
    void HandleLocationOffTurnOnPressed();
    void ContinueAfterPhoneSettingReturnIfNeeded();

    // ---- notifications ----
    void HandleNotificationGrantPressed();
    void HandleNotificationAllowPressed();
    void HandleNotificationDontAllowPressed();
    void StopNotificationPermissionContinueRoutine();

    ui::Button* permissionsGrantBtn() const { return scene_.permissionsGrantBtn.Get(); }
    ui::Button* bluetoothOffTurnOnBtn() const { return scene_.bluetoothOffTurnOnBtn.Get(); }
    ui::Button* notificationGrantBtn() const { return scene_.notificationGrantBtn.Get(); }
    ui::Button* permissionsAllowBtn() const { return scene_.permissionsAllowBtn.Get(); }
    ui::Button* permissionsDontAllowBtn() const { return scene_.permissionsDontAllowBtn.Get(); }
    ui::Button* notificationAllowBtn() const { return scene_.notificationAllowBtn.Get(); }
    ui::Button* notificationDontAllowBtn() const { return scene_.notificationDontAllowBtn.Get(); }

private:
    // The pages' and prompts' buttons, bound by name.
    struct Scene {
        engine::Ref<ui::Button> permissionsGrantBtn, permissionsOpenSettingsBtn, bluetoothOffTurnOnBtn, locationOffTurnOnBtn,
            notificationGrantBtn, permissionsAllowBtn, permissionsDontAllowBtn, notificationAllowBtn, notificationDontAllowBtn;
    };

    engine::Routine ResolveNearbyDevicePermissionAfterSettle();
    engine::Routine ContinueAfterNotificationPermissionDecision();
    void ShowPermissionsErrorPage();

    MainMobileFlowController& flow_;
    Scene scene_;
    engine::Coroutine nearbyDevicePermissionResolveRoutine_, notificationPermissionRoutine_;
    bool pendingNearbyDevicePermissionRequest_ = false;
    std::shared_ptr<android::PermissionCallbacks> nearbyDevicePermissionCallbacks_;
    // A phone settings screen was opened; its result is checked when the app comes back.
    bool pendingPermissionSettingsReturn_ = false, pendingBluetoothSettingReturn_ = false,
         pendingLocationSettingReturn_ = false;
};

}  // namespace virel::mobile
