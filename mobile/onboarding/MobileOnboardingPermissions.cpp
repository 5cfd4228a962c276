// The nearby-device permissions, the phone's settings screens and the way back from them, and the
// notification ask, with the in-app prompts' answers.
#include "mobile/onboarding/MobileOnboardingPermissions.h"

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/onboarding/MobileOnboardingUnitSupport.h"
#include "notifications/NotificationsManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Log.h"
#include "platform/ui/controls/Selectable.h"
#include "services/analytics/VirelAnalyticsService.h"

namespace virel::mobile {
namespace {

using onboarding_units::StopRoutine;
using onboarding_units::Rebind;
using C = MainMobileFlowController;
using L = MobileSceneLookup;

}  // namespace

// ---- binding ----

void MobileOnboardingPermissions::Bind() {
    // Cleared first because the loop below skips an entry whose page or overlay is absent. Without
    // this, a second bind would leave that entry pointing at the button of an earlier scene.
    scene_ = {};
    struct Name {
        GameObject* root;  // a page or a prompt overlay
        std::string_view name;
        // A pointer to a member of Scene, so one loop can fill differently named fields. A new
        // button needs a Scene field, a row in the table and a line in WireButtons.
        engine::Ref<ui::Button> Scene::*button;
    };
    const Name names[] = {
        {flow_.PageObject(Page::PermissionsCheck), "btn - Nearby Permissions Grant", &Scene::permissionsGrantBtn},
        {flow_.PageObject(Page::PermissionsCheckError), "btn - Nearby Permissions Open Settings",
         &Scene::permissionsOpenSettingsBtn},
        {flow_.PageObject(Page::BluetoothOff), "btn - Bluetooth Turn On", &Scene::bluetoothOffTurnOnBtn},
        {flow_.PageObject(Page::LocationOff), "btn - Location Turn On", &Scene::locationOffTurnOnBtn},
        {flow_.PageObject(Page::NotificationPermission), "btn - Grant Permissions", &Scene::notificationGrantBtn},
        {flow_.permissionPromptOverlay.Get(), "btn - Nearby Permission Allow", &Scene::permissionsAllowBtn},
        {flow_.permissionPromptOverlay.Get(), "btn - Nearby Permission Dont Allow", &Scene::permissionsDontAllowBtn},
        {flow_.notificationPromptOverlay.Get(), "btn - Notification Allow", &Scene::notificationAllowBtn},
        {flow_.notificationPromptOverlay.Get(), "btn - Notification Dont Allow", &Scene::notificationDontAllowBtn},
    };
    std::string missing;
    for (const auto& entry : names) {
        // A page or overlay the scene lacks is the page table's to report.
        if (!entry.root) continue;
        // The lookup result is stored even when nothing was found, which leaves the field empty.
        // Rebind ignores a null button, so a missing one costs a warning and a dead control but
        // does not stop the binding of the others.
        scene_.*entry.button = L::FindFirstButton(&entry.root->transform(), entry.name);
        // The separator goes in front of every name but the first, so two misses read "first,
        // second" in a single warning.
        if (!(scene_.*entry.button)) missing += (missing.empty() ? "" : ", ") + std::string(entry.name);
    }
    if (!missing.empty())
        engine::Debug::LogWarning("[MobileOnboardingPermissions] Buttons not found on the permission pages: " + missing,
                                  &flow_);
}

// Has to run after Bind, since a button that is still empty is skipped without a message. Running
// it again is harmless to the count of actions, because Rebind removes the old listeners first.
// The presses go to the flow's handlers and not straight to the methods of the same name here, so
// the flow can act around them.
void MobileOnboardingPermissions::WireButtons() {
    Rebind(scene_.permissionsGrantBtn.Get(), [this] { flow_.HandlePermissionsGrantPressed(); });
    Rebind(scene_.permissionsOpenSettingsBtn.Get(), [this] { flow_.HandlePermissionsOpenSettingsPressed(); });
    Rebind(scene_.bluetoothOffTurnOnBtn.Get(), [this] { flow_.HandleBluetoothOffTurnOnPressed(); });
    Rebind(scene_.locationOffTurnOnBtn.Get(), [this] { flow_.HandleLocationOffTurnOnPressed(); });
    Rebind(scene_.notificationGrantBtn.Get(), [this] { flow_.HandleNotificationGrantPressed(); });
    Rebind(scene_.permissionsAllowBtn.Get(), [this] { flow_.HandlePermissionsAllowPressed(); });
    Rebind(scene_.permissionsDontAllowBtn.Get(), [this] { flow_.HandlePermissionsDontAllowPressed(); });
    Rebind(scene_.notificationAllowBtn.Get(), [this] { flow_.HandleNotificationAllowPressed(); });
    Rebind(scene_.notificationDontAllowBtn.Get(), [this] { flow_.HandleNotificationDontAllowPressed(); });
}

// Lets go of the three notification buttons alone. The nearby-device, Bluetooth and location
// buttons stay bound and keep their actions.
void MobileOnboardingPermissions::ReleasePages() {
    scene_.notificationGrantBtn.Reset();
    scene_.notificationAllowBtn.Reset();
    scene_.notificationDontAllowBtn.Reset();
}

// The error page is optional in a scene. Without it a refusal ends on PermissionsCheck, the page
// that holds the grant button, so the user can still ask again.
void MobileOnboardingPermissions::ShowPermissionsErrorPage() {
    flow_.SetPage(flow_.PageObject(Page::PermissionsCheckError) ? Page::PermissionsCheckError : Page::PermissionsCheck, true);
}

// ---- nearby devices ----

std::vector<std::string> MobileOnboardingPermissions::GetRequiredNearbyDevicePermissions() {
    // Up to API level 30 Android guards Bluetooth LE scanning with the location permission; the
    // two Bluetooth runtime permissions exist from 31 on. So level 30 yields one entry, and level
    // 31 yields two, or three when the link also wants location.
    if (C::GetAndroidSdkInt() <= 30) return {"android.permission.ACCESS_FINE_LOCATION"};
    std::vector<std::string> permissions{"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT"};
    // Without a connection manager the location entry is left out. The list can therefore grow
    // once the manager exists, which is why callers build it anew instead of keeping it.
    if (auto* link = Kyt::ConnectionManager::instance(); link && link->RequiresAndroidLocationPermissionForBle())
        permissions.emplace_back("android.permission.ACCESS_COARSE_LOCATION");
    return permissions;
}

// Asks the system on each call and stores nothing, so a permission changed on the settings screen
// is seen on the next check. One missing entry is enough for false.
bool MobileOnboardingPermissions::HasNearbyDevicePermissions() {
    for (const auto& permission : GetRequiredNearbyDevicePermissions())
        if (!android::Permissions::IsGranted(permission)) return false;
    return true;
}

void MobileOnboardingPermissions::HandlePermissionsGrantPressed() {
    // When everything is granted there is no request to report, so onboarding moves on without a
    // "requested" record.
    if (HasNearbyDevicePermissions()) {
        flow_.ContinueAfterNearbyPermissionsSatisfied();
        return;
    }
    // A second tap while the dialog is up would stack a second system request.
    if (pendingNearbyDevicePermissionRequest_) return;
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "requested", "");
    BeginNearbyDevicePermissionRequest();
}

// The in-app prompt's two answers; no transition shows that page, so they matter only where a
// designed scene wires a way there.
void MobileOnboardingPermissions::HandlePermissionsAllowPressed() {
    // Unlike the grant button, this answer is not checked against the current permissions or a
    // running request. A running one is replaced, and if nothing is missing the request finishes
    // at once, so "requested" has to be recorded before the call to stay ahead of "granted".
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "requested", "");
    BeginNearbyDevicePermissionRequest();
}

void MobileOnboardingPermissions::HandlePermissionsDontAllowPressed() {
    // Comes first so that a system answer still on its way, or a settle wait already running,
    // cannot change the page again after the error page is shown.
    StopNearbyDevicePermissionRequestRoutine();
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "denied",
                                                                      "user_declined_app_prompt");
    ShowPermissionsErrorPage();
}

void MobileOnboardingPermissions::BeginNearbyDevicePermissionRequest() {
    StopNearbyDevicePermissionRequestRoutine();
    std::vector<std::string> missing;
    // Asks just for what is still missing. On API level 31 with scanning granted and connecting
    // not, the dialog is requested for connecting alone.
    for (auto& permission : GetRequiredNearbyDevicePermissions())
        if (!android::Permissions::IsGranted(permission)) missing.push_back(std::move(permission));
    if (missing.empty()) {
        // Nothing to ask, so no dialog opens and no callback would ever come. Finishing directly
        // takes the granted path.
        FinishNearbyDevicePermissionRequest();
        return;
    }
    // Set before the request goes out, because an answer that arrives while this flag is false is
    // dropped.
    pendingNearbyDevicePermissionRequest_ = true;
    auto callbacks = std::make_shared<android::PermissionCallbacks>();
    // The callbacks outlive neither the request nor this unit: a stopped request drops them.
    std::weak_ptr<android::PermissionCallbacks> current = callbacks;
    // The lambda holds a weak pointer since the callbacks object owns the lambda, and a strong one
    // would keep both alive forever. Comparing with the member also turns away answers to an
    // earlier request whose callbacks are still held elsewhere.
    auto answer = [this, current](const std::string& permission) {
        if (auto alive = current.lock(); alive && alive == nearbyDevicePermissionCallbacks_)
            HandleAndroidNearbyDevicePermissionResponse(permission);
    };
    // Granted and denied share one handler. An answer merely says that the dialog has been dealt
    // with; the outcome is read from the system when the request finishes.
    callbacks->granted = answer;
    callbacks->denied = answer;
    // Must be stored before Request, or an answer given during that call would fail the comparison
    // above and be lost.
    nearbyDevicePermissionCallbacks_ = callbacks;
    android::Permissions::Request(missing, callbacks);
}

void MobileOnboardingPermissions::HandleAndroidNearbyDevicePermissionResponse(const std::string&) {
    // An answer that comes after the request was finished or stopped must not start another
    // resolution.
    if (!pendingNearbyDevicePermissionRequest_) return;
    QueueNearbyDevicePermissionResolution();
}

void MobileOnboardingPermissions::QueueNearbyDevicePermissionResolution() {
    // Each answer restarts the wait, so answers arriving together resolve once.
    StopRoutine(flow_, nearbyDevicePermissionResolveRoutine_);
    nearbyDevicePermissionResolveRoutine_ = flow_.StartCoroutine(ResolveNearbyDevicePermissionAfterSettle());
}

engine::Routine MobileOnboardingPermissions::ResolveNearbyDevicePermissionAfterSettle() {
    // The OS dialog closes over the next frame; the page changes once it is gone.
    co_await engine::NextFrame{};
    // A settle time of zero or less leaves just the one-frame wait.
    if (flow_.nativePermissionResolutionSettleSeconds > 0)
        co_await engine::WaitForSecondsRealtime{flow_.nativePermissionResolutionSettleSeconds};
    // Emptied before finishing, since the page change that follows may lead to a stop call, which
    // would otherwise target the very routine that is running.
    nearbyDevicePermissionResolveRoutine_ = {};
    FinishNearbyDevicePermissionRequest();
}

void MobileOnboardingPermissions::FinishNearbyDevicePermissionRequest() {
    // The request state is cleared before the flow is called, so nearbyPermissionRequestRunning()
    // is already false while the next page is being chosen, and a new request can start from
    // there.
    pendingNearbyDevicePermissionRequest_ = false;
    nearbyDevicePermissionCallbacks_.reset();
    // The full set decides, not the single answers. Scanning granted with connecting refused is
    // recorded as "denied" and leads to the error page.
    if (HasNearbyDevicePermissions()) {
        services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "granted", "");
        flow_.ContinueAfterNearbyPermissionsSatisfied();
        return;
    }
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "denied",
                                                                      "native_permission_missing");
    ShowPermissionsErrorPage();
}

// Clears the flag and the callbacks even when no routine runs, because between the request and the
// first answer the routine slot is empty although a request is pending. It does not close a system
// dialog that is already open.
void MobileOnboardingPermissions::StopNearbyDevicePermissionRequestRoutine() {
    StopRoutine(flow_, nearbyDevicePermissionResolveRoutine_);
    pendingNearbyDevicePermissionRequest_ = false;
    nearbyDevicePermissionCallbacks_.reset();
}

// ---- the phone's settings screens ----

void MobileOnboardingPermissions::HandlePermissionsOpenSettingsPressed() {
    // The return is awaited only if the settings screen really opened. Otherwise no return would
    // come to act on, and the error page is shown right away.
    pendingPermissionSettingsReturn_ = flow_.OpenPlatformAppSettings();
    if (!pendingPermissionSettingsReturn_) flow_.SetPage(Page::PermissionsCheckError, true);
}

void MobileOnboardingPermissions::HandlePermissionsErrorBackPressed() {
    // Going back gives up the settings trip, so a later return to the app is not taken as its end
    // and does not move the page.
    pendingPermissionSettingsReturn_ = false;
    flow_.SetPage(flow_.PageObject(Page::PermissionsCheck) ? Page::PermissionsCheck : Page::PairingStart, true);
}

void MobileOnboardingPermissions::HandleBluetoothOffTurnOnPressed() {
    // The settings screen is tried only when the enable prompt could not be opened. Both set the
    // same flag, so the return is handled alike; if neither opens, the user goes back to
    // PairingStart.
    if (flow_.TryOpenAndroidBluetoothEnablePrompt() || flow_.OpenAndroidSettings("android.settings.BLUETOOTH_SETTINGS"))
        pendingBluetoothSettingReturn_ = true;
    else
        flow_.SetPage(Page::PairingStart, true);
}

void MobileOnboardingPermissions::HandleLocationOffTurnOnPressed() {
    if (flow_.OpenAndroidSettings("android.settings.LOCATION_SOURCE_SETTINGS"))
        pendingLocationSettingReturn_ = true;
    else
        flow_.SetPage(Page::PairingStart, true);
}

// Works through the pending trips in a fixed order: permissions, then Bluetooth, then location,
// then the pairing gate. The first one still unmet shows its page and ends the pass.
void MobileOnboardingPermissions::ContinueAfterPhoneSettingReturnIfNeeded() {
    // Leaves the flags as they are, so a return that comes too early can still be handled by a
    // later call.
    if (!flow_.initialized()) return;
    bool bluetoothStep = false;
    if (pendingPermissionSettingsReturn_) {
        // Spent by a single return, whatever the check finds. The Bluetooth and location flags
        // differ: they stay set until their setting is found on.
        pendingPermissionSettingsReturn_ = false;
        if (!HasNearbyDevicePermissions()) {
            ShowPermissionsErrorPage();
            return;
        }
        bluetoothStep = pendingBluetoothSettingReturn_;
    } else if (pendingBluetoothSettingReturn_) {
        bluetoothStep = true;
    } else if (!pendingLocationSettingReturn_) {
        // No settings screen was opened from here, so an ordinary return to the app leaves the
        // current page alone.
        return;
    }
    if (bluetoothStep) {
        if (flow_.ShouldShowBluetoothOffBranch()) {
            // The flag stays set, so the next return checks Bluetooth again even if the button was
            // not pressed a second time.
            flow_.SetPage(Page::BluetoothOff, true);
            return;
        }
        pendingBluetoothSettingReturn_ = false;
    }
    // Reached only once Bluetooth needs no page. With both trips pending, Bluetooth on and
    // location off, the Bluetooth flag is cleared, LocationOff is shown, and the next return
    // starts at location.
    if (pendingLocationSettingReturn_) {
        if (flow_.ShouldShowLocationOffBranch()) {
            flow_.SetPage(Page::LocationOff, true);
            return;
        }
        pendingLocationSettingReturn_ = false;
    }
    // Scanning begins only when the readiness gate returns false.
    if (!flow_.TryShowPairingReadinessGate(true)) flow_.EnterScanningFlow(Page::PairingStart, true, false);
}

// ---- notifications ----

void MobileOnboardingPermissions::HandleNotificationGrantPressed() {
    auto* manager = notifications::NotificationsManager::instance();
    // A missing manager does not count as granted. It falls through to the allow handler, so the
    // records read "requested" and then "skipped".
    if (manager && manager->HasGrantedNotifications()) {
        services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "notifications", "already_granted", "");
        flow_.SetPage(Page::PhoneChecksUpdates, true);
        return;
    }
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "notifications", "requested", "");
    HandleNotificationAllowPressed();
}

void MobileOnboardingPermissions::HandleNotificationAllowPressed() {
    // Ends the wait of an earlier tap, or two routines would each record an answer.
    StopNotificationPermissionContinueRoutine();
    auto* manager = notifications::NotificationsManager::instance();
    if (!manager) {
        services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "notifications", "skipped",
                                                                          "manager_unavailable");
        flow_.SetPage(Page::PhoneChecksUpdates, true);
        return;
    }
    manager->GrantNotifications();
    notificationPermissionRoutine_ = flow_.StartCoroutine(ContinueAfterNotificationPermissionDecision());
}

void MobileOnboardingPermissions::HandleNotificationDontAllowPressed() {
    // The wait goes first; left running, it would see the request settled and record a second
    // result for the same choice.
    StopNotificationPermissionContinueRoutine();
    if (auto* manager = notifications::NotificationsManager::instance()) manager->DenyNotifications();
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "notifications", "denied", "");
    flow_.SetPage(Page::PhoneChecksUpdates, true);
}

void MobileOnboardingPermissions::StopNotificationPermissionContinueRoutine() { StopRoutine(flow_, notificationPermissionRoutine_); }

engine::Routine MobileOnboardingPermissions::ContinueAfterNotificationPermissionDecision() {
    // The pending state is first read a frame later, so a request that is raised only in the next
    // frame is not mistaken for an answered one.
    co_await engine::NextFrame{};
    // No time-out: the OS dialog stays as long as the user leaves it open.
    engine::WaitUntil answered{[] {
        // Looked up again at each poll, as the instance may disappear during a wait of open
        // length. A missing manager ends the wait instead of holding it forever.
        auto* manager = notifications::NotificationsManager::instance();
        return !manager || !manager->IsNotificationPermissionRequestPending();
    }};
    co_await std::move(answered);
    notificationPermissionRoutine_ = {};
    // Without a manager there is no answer to record, but the page below still moves on.
    if (auto* manager = notifications::NotificationsManager::instance()) {
        bool granted = manager->HasGrantedNotifications();
        services::VirelAnalyticsService::RecordOnboardingPermissionResult(
            "mobile", "notifications", granted ? "granted" : "denied", granted ? "" : "platform_response");
    }
    // The dialog can stay open for long. If the flow has meanwhile gone to another page, the
    // answer is recorded but must not pull the user away from it.
    if (flow_.currentPage() == Page::NotificationPermission || flow_.currentPage() == Page::NotificationsPrompt)
        flow_.SetPage(Page::PhoneChecksUpdates, true);
}

}  // namespace virel::mobile
