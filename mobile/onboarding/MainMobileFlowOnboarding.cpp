// The onboarding handlers: the first pages' buttons, the pairing readiness checks with the
// nearby-device permissions, the notification ask and the finish. Naming, the warm load with the
// firmware check, and the firmware install are units of their own.
#include "mobile/flow/MainMobileFlowController.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/ui/controls/Selectable.h"
#include "services/analytics/VirelAnalyticsService.h"

namespace virel::mobile {
namespace {

constexpr std::string_view kLog = "[MainMobileFlowController] ";

}  // namespace

// ---- first pages ----

void MainMobileFlowController::HandleWelcomeAssemblyGuidePressed() {
    // The reset comes before the page change, so the guide opens on its first slide and not where
    // it was last left.
    assemblyGuide_.ResetToFirstSlide();
    SetPage(Page::AssemblyGuide, true);
}

void MainMobileFlowController::HandlePairingStartConnectPressed() {
    // With false, missing permissions lead to the asking page and not to the error page. The
    // analytics event comes after the gate, so a press that the gate turns away is not recorded as
    // a chosen connection method.
    if (TryShowPairingReadinessGate(false)) return;
    services::VirelAnalyticsService::RecordOnboardingConnectionMethodSelected("mobile", "BLE", "manual_scan");
    EnterScanningFlow(Page::PairingStart, true, false);
}

// ---- pairing readiness ----

std::optional<Page> MainMobileFlowController::TryResolvePairingReadinessErrorPage(bool missingPermissionsAreError) const {
    // The order decides which obstacle is shown: permissions, then Bluetooth, then location. With
    // permissions missing and Bluetooth off, the permissions page wins. A page that does not exist
    // in the scene is passed over and the next check runs, so an empty result means that there is
    // no page to show.
    if (!HasNearbyDevicePermissions()) {
        if (missingPermissionsAreError && PageObject(Page::PermissionsCheckError)) return Page::PermissionsCheckError;
        if (PageObject(Page::PermissionsCheck)) return Page::PermissionsCheck;
    }
    if (ShouldShowBluetoothOffBranch() && PageObject(Page::BluetoothOff))
        return Page::BluetoothOff;
    if (ShouldShowLocationOffBranch() && PageObject(Page::LocationOff)) return Page::LocationOff;
    return std::nullopt;
}

bool MainMobileFlowController::TryShowPairingReadinessGate(bool missingPermissionsAreError) {
    // True means the flow has already moved to another page, so the caller must return without
    // starting a scan.
    auto page = TryResolvePairingReadinessErrorPage(missingPermissionsAreError);
    if (!page) return false;
    SetPage(*page, true);
    return true;
}

void MainMobileFlowController::ContinueAfterNearbyPermissionsSatisfied() {
    // The gate runs again because Bluetooth or location may still be off. True is passed here, so
    // permissions that are still missing now lead to the error page when the scene has one.
    if (TryShowPairingReadinessGate(true)) return;
    EnterScanningFlow(Page::PairingStart, true, false);
}

// ---- the phone's settings screens ----

bool MainMobileFlowController::OpenAndroidSettings(std::string_view action) {
    try {
        android::JavaObject activity = android::AndroidSystem::CurrentActivity();
        // A missing activity is thrown as a Java exception so that it takes the same path as a
        // failed call: a warning and false.
        if (!activity) throw android::JavaException("java.lang.NullPointerException", "no current activity");
        activity.Call("startActivity", android::JavaObject::New("android.content.Intent", std::string(action)));
        return true;
    } catch (const android::JavaException& e) {
        engine::Debug::LogWarning(std::string(kLog) + "Could not open Android settings: " + e.what(), this);
        return false;
    }
}

bool MainMobileFlowController::OpenPlatformAppSettings() {
    try {
        android::JavaObject activity = android::AndroidSystem::CurrentActivity();
        if (!activity) throw android::JavaException("java.lang.NullPointerException", "no current activity");
        activity.Call("startActivity", android::JavaObject::New("android.content.Intent",
                                                                std::string("android.settings.APPLICATION_DETAILS_SETTINGS"),
                                                                "package:" + engine::Application::Identifier()));
        return true;
    } catch (const android::JavaException& e) {
        engine::Debug::LogWarning(std::string(kLog) + "Could not open app settings: " + e.what(), this);
        return false;
    }
}

bool MainMobileFlowController::TryOpenAndroidBluetoothEnablePrompt() {
    try {
        android::JavaObject activity = android::AndroidSystem::CurrentActivity();
        if (!activity) throw android::JavaException("java.lang.NullPointerException", "no current activity");
        // Without this permission the prompt cannot be answered; the request is not awaited.
        if (!android::Permissions::IsGranted("android.permission.BLUETOOTH_CONNECT"))
            android::Permissions::Request("android.permission.BLUETOOTH_CONNECT", nullptr);
        // The action string is read from the Android class at run time, so a failed lookup also
        // ends in the catch below.
        auto action = android::JavaClass("android.bluetooth.BluetoothAdapter").GetStatic<std::string>("ACTION_REQUEST_ENABLE");
        activity.Call("startActivityForResult", android::JavaObject::New("android.content.Intent", action),
                      AndroidBluetoothEnableRequestCode);
        // True says only that the prompt was launched. The owner's answer comes later, and
        // Bluetooth may still be off when this returns.
        return true;
    } catch (const android::JavaException& e) {
        engine::Debug::LogWarning(std::string(kLog) + "Could not open Android Bluetooth enable prompt: " + e.what(), this);
        return false;
    }
}

bool MainMobileFlowController::ShouldShowBluetoothOffBranch() const {
    try {
        auto adapter = android::JavaClass("android.bluetooth.BluetoothAdapter").CallStatic<android::JavaObject>("getDefaultAdapter");
        // Android gives no adapter on a phone without Bluetooth. That counts as not off, since
        // there is nothing to switch on, and so does a state that cannot be read: in both cases
        // the Bluetooth page is not shown.
        return adapter && !adapter.Call<bool>("isEnabled");
    } catch (const android::JavaException& e) {
        engine::Debug::LogWarning(std::string(kLog) + "Could not inspect Android Bluetooth state: " + e.what(), this);
        return false;
    }
}

// Before Android 12 a scan finds nothing while location services are off; later only headsets
// still need location for a scan.
bool MainMobileFlowController::ShouldShowLocationOffBranch() const {
    // API level 30 is Android 11. On level 33 without a connection manager, or with one that needs
    // no location permission, the answer is false whatever the location switch says. On level 29
    // the switch alone decides.
    if (GetAndroidSdkInt() > 30) {
        auto* link = Kyt::ConnectionManager::instance();
        if (!link || !link->RequiresAndroidLocationPermissionForBle()) return false;
    }
    return !android::AndroidSystem::LocationServicesEnabled();
}

// ---- the device's name ----

void MainMobileFlowController::HandleDeviceNameChanged(const std::string&) {
    RefreshConnectedLabels();
    // The rows are marked before the refresh, so the refresh already sees them as out of date. The
    // naming unit comes last and may end a running name fetch.
    detectedDeviceRows_.MarkRowVisualsDirty();
    RefreshRows(false);
    naming_.HandleDeviceNameChanged();
}

// ---- the finish ----

void MainMobileFlowController::ApplyAlmostThereCalibrateAvailability() {
    // The button is off only when the flag is set and the calibration page is absent. If the flag
    // is clear, or the page exists, it stays available.
    bool available = !(disableAlmostThereCalibrateUntilImplemented && !PageObject(Page::CalibrationPositioning));
    SetButtonInteractable(almostThereCalibrateBtn.Get(), available);
    if (!bleRoot) return;
    std::vector<ui::Button*> buttons;
    // The scene can hold further buttons of this name under the root, and these must match the
    // bound one. If the bound button is found again, it just receives the same state twice.
    MobileSceneLookup::CollectButtons(&bleRoot->transform(), "btn - Almost There Calibrate", &buttons);
    for (auto* button : buttons) SetButtonInteractable(button, available);
}

// Both ways out of All Done finish onboarding.
void MainMobileFlowController::HandleAllDoneCalibratePressed() { CompleteMobileOnboardingAndShowHome(); }

void MainMobileFlowController::HandleAllDoneSkipPressed() { CompleteMobileOnboardingAndShowHome(); }

void MainMobileFlowController::StopOnboardingRoutines() {
    // The critical-metadata warm load is not among these routines; StopCriticalMetadataWarmLoad
    // ends it and closes its phase.
    StopNearbyDevicePermissionRequestRoutine();
    StopConnectedDeviceNameFetch(false);
    StopNotificationPermissionContinueRoutine();
    StopMobileUpdateCheckRoutine();
}

}  // namespace virel::mobile
