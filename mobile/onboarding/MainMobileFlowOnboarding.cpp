// The onboarding handlers: the first pages' buttons, the pairing readiness checks with the
// nearby-device permissions, naming the device on the Connected page, the notification ask, the
// onboarding firmware check with its ways out, and the finish.
#include <algorithm>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "notifications/NotificationsManager.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Graphic.h"
#include "platform/ui/text/Label.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"

namespace virel::mobile {
namespace {

constexpr std::string_view kLog = "[MainMobileFlowController] ";
constexpr std::string_view kOnboardingSurface = "mobile_onboarding";

}  // namespace

// ---- first pages ----

void MainMobileFlowController::HandleWelcomeAssemblyGuidePressed() {
    assemblyGuide_.ResetToFirstSlide();
    SetPage(Page::AssemblyGuide, true);
}

void MainMobileFlowController::HandlePairingStartConnectPressed() {
    if (TryShowPairingReadinessGate(false)) return;
    services::VirelAnalyticsService::RecordOnboardingConnectionMethodSelected("mobile", "BLE", "manual_scan");
    EnterScanningFlow(Page::PairingStart, true, false);
}

// ---- pairing readiness ----

std::vector<std::string> MainMobileFlowController::GetRequiredNearbyDevicePermissions() {
    if (GetAndroidSdkInt() <= 30) return {"android.permission.ACCESS_FINE_LOCATION"};
    std::vector<std::string> permissions{"android.permission.BLUETOOTH_SCAN", "android.permission.BLUETOOTH_CONNECT"};
    if (auto* link = Kyt::ConnectionManager::instance(); link && link->RequiresAndroidLocationPermissionForBle())
        permissions.emplace_back("android.permission.ACCESS_COARSE_LOCATION");
    return permissions;
}

bool MainMobileFlowController::HasNearbyDevicePermissions() {
    for (const auto& permission : GetRequiredNearbyDevicePermissions())
        if (!android::Permissions::IsGranted(permission)) return false;
    return true;
}

std::optional<Page> MainMobileFlowController::TryResolvePairingReadinessErrorPage(bool missingPermissionsAreError) const {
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
    auto page = TryResolvePairingReadinessErrorPage(missingPermissionsAreError);
    if (!page) return false;
    SetPage(*page, true);
    return true;
}

void MainMobileFlowController::HandlePermissionsGrantPressed() {
    if (HasNearbyDevicePermissions()) {
        ContinueAfterNearbyPermissionsSatisfied();
        return;
    }
    // A second tap while the dialog is up would stack a second system request.
    if (pendingNearbyDevicePermissionRequest_) return;
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "requested", "");
    BeginNearbyDevicePermissionRequest();
}

// The in-app prompt's two answers; no transition shows that page, so they matter only where a
// designed scene wires a way there.
void MainMobileFlowController::HandlePermissionsAllowPressed() {
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "requested", "");
    BeginNearbyDevicePermissionRequest();
}

void MainMobileFlowController::HandlePermissionsDontAllowPressed() {
    StopNearbyDevicePermissionRequestRoutine();
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "denied",
                                                                      "user_declined_app_prompt");
    SetPage(PageObject(Page::PermissionsCheckError) ? Page::PermissionsCheckError : Page::PermissionsCheck, true);
}

void MainMobileFlowController::BeginNearbyDevicePermissionRequest() {
    StopNearbyDevicePermissionRequestRoutine();
    std::vector<std::string> missing;
    for (auto& permission : GetRequiredNearbyDevicePermissions())
        if (!android::Permissions::IsGranted(permission)) missing.push_back(std::move(permission));
    if (missing.empty()) {
        FinishNearbyDevicePermissionRequest();
        return;
    }
    pendingNearbyDevicePermissionRequest_ = true;
    auto callbacks = std::make_shared<android::PermissionCallbacks>();
    // The callbacks outlive neither the request nor this controller: a stopped request drops them.
    std::weak_ptr<android::PermissionCallbacks> current = callbacks;
    auto answer = [this, current](const std::string& permission) {
        if (auto alive = current.lock(); alive && alive == nearbyDevicePermissionCallbacks_)
            HandleAndroidNearbyDevicePermissionResponse(permission);
    };
    callbacks->granted = answer;
    callbacks->denied = answer;
    nearbyDevicePermissionCallbacks_ = callbacks;
    android::Permissions::Request(missing, callbacks);
}

void MainMobileFlowController::HandleAndroidNearbyDevicePermissionResponse(const std::string&) {
    if (!pendingNearbyDevicePermissionRequest_) return;
    QueueNearbyDevicePermissionResolution();
}

void MainMobileFlowController::QueueNearbyDevicePermissionResolution() {
    // Each answer restarts the wait, so answers arriving together resolve once.
    StopRoutine(nearbyDevicePermissionResolveRoutine_);
    nearbyDevicePermissionResolveRoutine_ = StartCoroutine(ResolveNearbyDevicePermissionAfterSettle());
}

engine::Routine MainMobileFlowController::ResolveNearbyDevicePermissionAfterSettle() {
    // The OS dialog closes over the next frame; the page changes once it is gone.
    co_await engine::NextFrame{};
    if (nativePermissionResolutionSettleSeconds > 0)
        co_await engine::WaitForSecondsRealtime{nativePermissionResolutionSettleSeconds};
    nearbyDevicePermissionResolveRoutine_ = {};
    FinishNearbyDevicePermissionRequest();
}

void MainMobileFlowController::FinishNearbyDevicePermissionRequest() {
    pendingNearbyDevicePermissionRequest_ = false;
    nearbyDevicePermissionCallbacks_.reset();
    if (HasNearbyDevicePermissions()) {
        services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "granted", "");
        ContinueAfterNearbyPermissionsSatisfied();
        return;
    }
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "nearby_devices", "denied",
                                                                      "native_permission_missing");
    SetPage(PageObject(Page::PermissionsCheckError) ? Page::PermissionsCheckError : Page::PermissionsCheck, true);
}

void MainMobileFlowController::StopNearbyDevicePermissionRequestRoutine() {
    StopRoutine(nearbyDevicePermissionResolveRoutine_);
    pendingNearbyDevicePermissionRequest_ = false;
    nearbyDevicePermissionCallbacks_.reset();
}

void MainMobileFlowController::ContinueAfterNearbyPermissionsSatisfied() {
    if (TryShowPairingReadinessGate(true)) return;
    EnterScanningFlow(Page::PairingStart, true, false);
}

// ---- the phone's settings screens ----

bool MainMobileFlowController::OpenAndroidSettings(std::string_view action) {
    try {
        android::JavaObject activity = android::AndroidSystem::CurrentActivity();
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

void MainMobileFlowController::HandlePermissionsOpenSettingsPressed() {
    pendingPermissionSettingsReturn_ = OpenPlatformAppSettings();
    if (!pendingPermissionSettingsReturn_) SetPage(Page::PermissionsCheckError, true);
}

void MainMobileFlowController::HandlePermissionsErrorBackPressed() {
    pendingPermissionSettingsReturn_ = false;
    SetPage(PageObject(Page::PermissionsCheck) ? Page::PermissionsCheck : Page::PairingStart, true);
}

void MainMobileFlowController::HandleBluetoothOffTurnOnPressed() {
    if (TryOpenAndroidBluetoothEnablePrompt() || OpenAndroidSettings("android.settings.BLUETOOTH_SETTINGS"))
        pendingBluetoothSettingReturn_ = true;
    else
        SetPage(Page::PairingStart, true);
}

bool MainMobileFlowController::TryOpenAndroidBluetoothEnablePrompt() {
    try {
        android::JavaObject activity = android::AndroidSystem::CurrentActivity();
        if (!activity) throw android::JavaException("java.lang.NullPointerException", "no current activity");
        // Without this permission the prompt cannot be answered; the request is not awaited.
        if (!android::Permissions::IsGranted("android.permission.BLUETOOTH_CONNECT"))
            android::Permissions::Request("android.permission.BLUETOOTH_CONNECT", nullptr);
        auto action = android::JavaClass("android.bluetooth.BluetoothAdapter").GetStatic<std::string>("ACTION_REQUEST_ENABLE");
        activity.Call("startActivityForResult", android::JavaObject::New("android.content.Intent", action),
                      AndroidBluetoothEnableRequestCode);
        return true;
    } catch (const android::JavaException& e) {
        engine::Debug::LogWarning(std::string(kLog) + "Could not open Android Bluetooth enable prompt: " + e.what(), this);
        return false;
    }
}

bool MainMobileFlowController::ShouldShowBluetoothOffBranch() const {
    try {
        auto adapter = android::JavaClass("android.bluetooth.BluetoothAdapter").CallStatic<android::JavaObject>("getDefaultAdapter");
        return adapter && !adapter.Call<bool>("isEnabled");
    } catch (const android::JavaException& e) {
        engine::Debug::LogWarning(std::string(kLog) + "Could not inspect Android Bluetooth state: " + e.what(), this);
        return false;
    }
}

// Before Android 12 a scan finds nothing while location services are off; later only headsets
// still need location for a scan.
bool MainMobileFlowController::ShouldShowLocationOffBranch() const {
    if (GetAndroidSdkInt() > 30) {
        auto* link = Kyt::ConnectionManager::instance();
        if (!link || !link->RequiresAndroidLocationPermissionForBle()) return false;
    }
    return !android::AndroidSystem::LocationServicesEnabled();
}

void MainMobileFlowController::HandleLocationOffTurnOnPressed() {
    if (OpenAndroidSettings("android.settings.LOCATION_SOURCE_SETTINGS"))
        pendingLocationSettingReturn_ = true;
    else
        SetPage(Page::PairingStart, true);
}

void MainMobileFlowController::ContinueAfterPhoneSettingReturnIfNeeded() {
    if (!initialized_) return;
    bool bluetoothStep = false;
    if (pendingPermissionSettingsReturn_) {
        pendingPermissionSettingsReturn_ = false;
        if (!HasNearbyDevicePermissions()) {
            SetPage(PageObject(Page::PermissionsCheckError) ? Page::PermissionsCheckError : Page::PermissionsCheck, true);
            return;
        }
        bluetoothStep = pendingBluetoothSettingReturn_;
    } else if (pendingBluetoothSettingReturn_) {
        bluetoothStep = true;
    } else if (!pendingLocationSettingReturn_) {
        return;
    }
    if (bluetoothStep) {
        if (ShouldShowBluetoothOffBranch()) {
            SetPage(Page::BluetoothOff, true);
            return;
        }
        pendingBluetoothSettingReturn_ = false;
    }
    if (pendingLocationSettingReturn_) {
        if (ShouldShowLocationOffBranch()) {
            SetPage(Page::LocationOff, true);
            return;
        }
        pendingLocationSettingReturn_ = false;
    }
    if (!TryShowPairingReadinessGate(true)) EnterScanningFlow(Page::PairingStart, true, false);
}

void MainMobileFlowController::ProcessScanningErrorStateIfNeeded() {
    if (currentPage_ != Page::Scanning || (scanningBackTarget_ != Page::PairingStart && scanningBackTarget_ != Page::Pairing))
        return;
    auto page = TryResolvePairingReadinessErrorPage(true);
    if (!page) return;
    StopMobileDeviceSwitchRoutine();
    StopRoutine(scanRestartAfterDisconnectRoutine_);
    connectingSelected_ = false;
    selectedDeviceIndex_ = -1;
    connectUiTimeoutUntil_ = -1;
    homeAddDeviceScanStartedConnected_ = false;
    connectedDeviceScanKey_.clear();
    SetPage(*page, true);
}

// ---- naming ----

std::string MainMobileFlowController::CutToCodePoints(std::string_view text, int count) {
    size_t end = 0;
    int seen = 0;
    while (end < text.size()) {
        // A code point starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[end]) & 0xC0) != 0x80) {
            if (seen == count) break;
            ++seen;
        }
        ++end;
    }
    return std::string(text.substr(0, end));
}

bool MainMobileFlowController::IsConnectedDeviceNamePlaceholder(std::string_view name) {
    std::string trimmed = engine::text::Trim(name);
    return engine::text::EqualsIgnoreCase(trimmed, ConnectedDeviceNameFetchingText) ||
           engine::text::EqualsIgnoreCase(trimmed, ConnectedDeviceNameNearbyHintText);
}

bool MainMobileFlowController::HasValidDeviceName(std::string_view name) {
    std::string trimmed = engine::text::Trim(name);
    return !trimmed.empty() && !engine::text::EqualsIgnoreCase(trimmed, "ERROR") && !IsConnectedDeviceNamePlaceholder(trimmed);
}

std::string MainMobileFlowController::ResolveConnectedDeviceNameInputValue() const {
    auto fits = [](const std::string& text) {
        return !text.empty() && engine::text::CodePointLength(text) <= static_cast<size_t>(DeviceNameMaxCodePoints);
    };
    // The device's own name when it can store it; a longer one is never offered cut, so the field
    // stays empty for the owner to choose.
    if (auto* status = session::DeviceStatus::instance()) {
        std::string name = engine::text::Trim(status->deviceName);
        if (!name.empty() && !engine::text::EqualsIgnoreCase(name, "ERROR")) return fits(name) ? name : std::string();
    }
    if (std::string selected = engine::text::Trim(SelectedDeviceDisplayName()); fits(selected)) return selected;
    if (auto* link = GetManager())
        if (std::string linked = engine::text::Trim(link->GetDeviceName()); fits(linked)) return linked;
    if (std::string fallback = engine::text::Trim(connectedDeviceNameFallback); fits(fallback)) return fallback;
    return "Virel";
}

void MainMobileFlowController::SetConnectedDeviceNamePlaceholder(std::string_view text) {
    if (!connectedDeviceNameInput) return;
    if (auto* label = dynamic_cast<ui::Label*>(connectedDeviceNameInput->placeholder.Get())) label->text = std::string(text);
}

void MainMobileFlowController::SyncConnectedDeviceNameInputFromDevice(bool force) {
    if (!connectedDeviceNameInput || (!force && connectedDeviceNameInputEdited_)) return;
    std::string value = ResolveConnectedDeviceNameInputValue();
    connectedDeviceNameInput->characterLimit = DeviceNameMaxCodePoints;
    if (engine::text::Trim(value).empty()) {
        auto* status = session::DeviceStatus::instance();
        if (!status || !HasValidDeviceName(status->deviceName)) return;
        connectedDeviceNameInput->SetTextWithoutNotify("");
        SetConnectedDeviceNamePlaceholder(ConnectedDeviceNameEmptyHintText);
        connectedDeviceNameInputEdited_ = false;
        return;
    }
    connectedDeviceNameInput->SetTextWithoutNotify(CutToCodePoints(engine::text::Trim(value), DeviceNameMaxCodePoints));
    SetConnectedDeviceNamePlaceholder("");
    connectedDeviceNameInputEdited_ = false;
}

void MainMobileFlowController::SetConnectedDeviceNameFetchUi(bool fetching) {
    if (connectedDeviceNameInput) {
        connectedDeviceNameInput->SetInteractable(!fetching);
        if (auto* graphic = connectedDeviceNameInput->targetGraphic.Get())
            graphic->color = fetching ? ConnectedInputDisabledColor : ConnectedPageBackgroundColor;
    }
    SetButtonInteractable(connectedOnwardsBtn.Get(), !fetching);
}

void MainMobileFlowController::BeginConnectedDeviceNameFetch() {
    if (!connectedDeviceNameInput) return;
    BeginCriticalMetadataBootstrap("mobile_connected_metadata");
    connectedDeviceNameInput->characterLimit = DeviceNameMaxCodePoints;
    auto* status = session::DeviceStatus::instance();
    if (status && HasValidDeviceName(status->deviceName)) {
        StopConnectedDeviceNameFetch(true);
        SyncConnectedDeviceNameInputFromDevice(true);
        StartSilentHomeDeviceWarmLoad(false);
        return;
    }
    StopConnectedDeviceNameFetch(false);
    connectedDeviceNameInputEdited_ = false;
    connectedDeviceNameFetching_ = true;
    // The field's text stays empty: a code-set placeholder text would be cut to the name limit.
    connectedDeviceNameInput->SetTextWithoutNotify("");
    SetConnectedDeviceNamePlaceholder(ConnectedDeviceNameFetchingText);
    SetConnectedDeviceNameFetchUi(true);
    if (CanResolveConnectedDeviceMetadata()) {
        StartSilentHomeDeviceWarmLoad(true);
        if (ComponentEnabledAndActive()) {
            connectedDeviceNameFetchRoutine_ = StartCoroutine(ConnectedDeviceNameFetchTimeoutRoutine());
            return;
        }
    }
    CompleteConnectedDeviceNameFetch(false, true);
}

engine::Routine MainMobileFlowController::ConnectedDeviceNameFetchTimeoutRoutine() {
    double remaining = std::max(0.5f, connectedDeviceNameFetchTimeoutSeconds);
    const double start = engine::Time::Realtime();
    bool hinted = false;
    bool received = false;
    while (remaining > 0) {
        auto* status = session::DeviceStatus::instance();
        if (status && HasValidDeviceName(status->deviceName)) {
            received = true;
            break;
        }
        if (!hinted && engine::Time::Realtime() - start >= ConnectedDeviceNameNearbyHintDelaySeconds) {
            hinted = true;
            SetConnectedDeviceNamePlaceholder(ConnectedDeviceNameNearbyHintText);
            connectedDeviceNameInputEdited_ = false;
        }
        remaining -= engine::Time::UnscaledDelta();
        co_await engine::NextFrame{};
    }
    connectedDeviceNameFetchRoutine_ = {};
    CompleteConnectedDeviceNameFetch(received, false);
}

void MainMobileFlowController::CompleteConnectedDeviceNameFetch(bool received, bool stopRoutine) {
    if (stopRoutine) StopRoutine(connectedDeviceNameFetchRoutine_);
    connectedDeviceNameFetching_ = false;
    SetConnectedDeviceNameFetchUi(false);
    if (received) {
        SyncConnectedDeviceNameInputFromDevice(true);
    } else {
        auto* status = session::DeviceStatus::instance();
        if (status && HasValidDeviceName(status->deviceName)) {
            SyncConnectedDeviceNameInputFromDevice(true);
        } else {
            SetConnectedDeviceNamePlaceholder(ConnectedDeviceNameNearbyHintText);
            connectedDeviceNameInputEdited_ = false;
        }
        engine::Debug::LogWarning(std::string(kLog) +
                                      "Timed out fetching device name for mobile onboarding; leaving nearby hint until "
                                      "device name arrives.",
                                  this);
    }
    StartSilentHomeDeviceWarmLoad(received);
}

void MainMobileFlowController::StopConnectedDeviceNameFetch(bool enableControls) {
    StopRoutine(connectedDeviceNameFetchRoutine_);
    connectedDeviceNameFetching_ = false;
    if (enableControls) SetConnectedDeviceNameFetchUi(false);
}

void MainMobileFlowController::ApplyConnectedDeviceNameFromInput() {
    if (!connectedDeviceNameInput) return;
    auto* status = session::DeviceStatus::instance();
    std::string text = engine::text::Trim(connectedDeviceNameInput->text());
    if (text.empty()) {
        SyncConnectedDeviceNameInputFromDevice(true);
        return;
    }
    if (IsConnectedDeviceNamePlaceholder(text)) return;
    text = CutToCodePoints(text, DeviceNameMaxCodePoints);
    bool edited = connectedDeviceNameInputEdited_;
    connectedDeviceNameInput->SetTextWithoutNotify(text);
    connectedDeviceNameInputEdited_ = false;
    // An untouched field never renames the device, and neither does its own name typed again.
    if (!edited || !status) return;
    std::string current = CutToCodePoints(engine::text::Trim(status->deviceName), DeviceNameMaxCodePoints);
    auto* link = GetManager();
    if (!link || !link->isConnected || text == current) return;
    status->SetDeviceName(text);
    RefreshConnectedLabels();
    RefreshRows(false);
}

void MainMobileFlowController::HandleConnectedDeviceNameInputChanged(const std::string&) {
    if (!connectedDeviceNameFetching_) connectedDeviceNameInputEdited_ = true;
}

void MainMobileFlowController::HandleConnectedDeviceNameInputEndEdit(const std::string&) {
    if (!connectedDeviceNameFetching_) ApplyConnectedDeviceNameFromInput();
}

void MainMobileFlowController::HandleConnectedOnwardsPressed() {
    if (connectedDeviceNameFetching_) return;
    ApplyConnectedDeviceNameFromInput();
    SetPage(PageObject(Page::NotificationPermission) ? Page::NotificationPermission : Page::PhoneChecksUpdates, true);
}

void MainMobileFlowController::HandleDeviceNameChanged(const std::string&) {
    RefreshConnectedLabels();
    detectedDeviceRows_.MarkRowVisualsDirty();
    RefreshRows(false);
    if (connectedDeviceNameFetching_) {
        auto* status = session::DeviceStatus::instance();
        if (status && HasValidDeviceName(status->deviceName)) CompleteConnectedDeviceNameFetch(true, true);
        return;
    }
    SyncConnectedDeviceNameInputFromDevice(false);
}

// ---- the notification ask ----

void MainMobileFlowController::HandleNotificationGrantPressed() {
    auto* manager = notifications::NotificationsManager::instance();
    if (manager && manager->HasGrantedNotifications()) {
        services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "notifications", "already_granted", "");
        SetPage(Page::PhoneChecksUpdates, true);
        return;
    }
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "notifications", "requested", "");
    HandleNotificationAllowPressed();
}

void MainMobileFlowController::HandleNotificationAllowPressed() {
    StopNotificationPermissionContinueRoutine();
    auto* manager = notifications::NotificationsManager::instance();
    if (!manager) {
        services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "notifications", "skipped",
                                                                          "manager_unavailable");
        SetPage(Page::PhoneChecksUpdates, true);
        return;
    }
    manager->GrantNotifications();
    notificationPermissionRoutine_ = StartCoroutine(ContinueAfterNotificationPermissionDecision());
}

void MainMobileFlowController::HandleNotificationDontAllowPressed() {
    StopNotificationPermissionContinueRoutine();
    if (auto* manager = notifications::NotificationsManager::instance()) manager->DenyNotifications();
    services::VirelAnalyticsService::RecordOnboardingPermissionResult("mobile", "notifications", "denied", "");
    SetPage(Page::PhoneChecksUpdates, true);
}

void MainMobileFlowController::StopNotificationPermissionContinueRoutine() { StopRoutine(notificationPermissionRoutine_); }

engine::Routine MainMobileFlowController::ContinueAfterNotificationPermissionDecision() {
    co_await engine::NextFrame{};
    // No time-out: the OS dialog stays as long as the user leaves it open.
    engine::WaitUntil answered{[] {
        auto* manager = notifications::NotificationsManager::instance();
        return !manager || !manager->IsNotificationPermissionRequestPending();
    }};
    co_await std::move(answered);
    notificationPermissionRoutine_ = {};
    if (auto* manager = notifications::NotificationsManager::instance()) {
        bool granted = manager->HasGrantedNotifications();
        services::VirelAnalyticsService::RecordOnboardingPermissionResult(
            "mobile", "notifications", granted ? "granted" : "denied", granted ? "" : "platform_response");
    }
    if (currentPage_ == Page::NotificationPermission || currentPage_ == Page::NotificationsPrompt)
        SetPage(Page::PhoneChecksUpdates, true);
}

// ---- the onboarding firmware check ----

bool MainMobileFlowController::IsValidFirmwareVersion(std::string_view version) {
    std::string trimmed = engine::text::Trim(version);
    return !trimmed.empty() && !engine::text::EqualsIgnoreCase(trimmed, "ERROR");
}

void MainMobileFlowController::StartMobileUpdateCheckRoutine() {
    StopMobileUpdateCheckRoutine();
    mobileUpdateCheckRoutine_ = StartCoroutine(CheckMobileFirmwareUpdateRoutine());
}

void MainMobileFlowController::StopMobileUpdateCheckRoutine() { StopRoutine(mobileUpdateCheckRoutine_); }

engine::Routine MainMobileFlowController::CheckMobileFirmwareUpdateRoutine() {
    using services::VirelAnalyticsService;
    if (mobileUpdateCheckMinimumHoldSeconds > 0) co_await engine::WaitForSecondsRealtime{mobileUpdateCheckMinimumHoldSeconds};
    auto finish = [this](Page page, std::string_view result, bool updateAvailable, std::string_view reason) {
        mobileUpdateCheckRoutine_ = {};
        VirelAnalyticsService::RecordFirmwareCheckResult(kOnboardingSurface, result, updateAvailable, reason, "", "");
        if (currentPage_ == Page::PhoneChecksUpdates) SetPage(page, true);
    };
    auto services = session::VirelFirmwareUpdateServices::Current();
    if (services && services->IsFirmwareUpdateFlowSimulationEnabled()) {
        services->LogSimulation(kOnboardingSurface, "check");
        auto delay = services->WaitForSimulatedPhase(services->CheckDelaySeconds());
        co_await std::move(delay);
        mobileUpdateCheckRoutine_ = {};
        if (currentPage_ == Page::PhoneChecksUpdates) SetPage(Page::MobileUpdateAvailable, true);
        co_return;
    }
    if (skipMobileFirmwareUpdateCheck) {
        finish(Page::AlmostThere, "skipped", false, "skip_mobile_firmware_check");
        co_return;
    }
    VirelAnalyticsService::RecordFirmwareCheckStarted(kOnboardingSurface);
    auto* release = session::VirelPreferencesService::ResolveFirmwareUploadManager();
    if (!release) {
        engine::Debug::LogWarning(std::string(kLog) + "QimUploadManager unavailable; cannot check mobile firmware update.",
                                  this);
        finish(Page::MobileNoInternet, "failed", false, "upload_manager_unavailable");
        co_return;
    }
    auto* link = GetManager();
    if (link && link->IsBleConnected()) {
        auto result = std::make_shared<std::optional<session::VirelDeviceMetadataResult>>();
        engine::Routine wait =
            WaitForMobileDeviceFirmwareVersion([result](const session::VirelDeviceMetadataResult& r) { *result = r; });
        co_await std::move(wait);
        if (*result && IsValidFirmwareVersion((*result)->FirmwareVersion)) {
            StartSilentHomeDeviceWarmLoad(false);
        } else {
            const std::string reason = *result ? (*result)->Reason : "metadata_result_missing";
            engine::Debug::LogWarning(std::string(kLog) +
                                          "Device firmware version unavailable; cannot check mobile firmware update. reason=" +
                                          reason,
                                      this);
            finish(Page::AlmostThere, "failed", false, "device_metadata_" + reason);
            co_return;
        }
    }
    auto hasUpdate = std::make_shared<bool>(false);
    auto published = std::make_shared<bool>(false);
    auto error = std::make_shared<std::string>();
    engine::Routine check = release->CheckLatestFirmwareUpdate(
        [hasUpdate](bool update) { *hasUpdate = update; }, [error](const std::string& e) { *error = e; },
        [published](const session::VirelFirmwareReleaseMetadata&) { *published = true; }, false);
    co_await std::move(check);
    mobileUpdateCheckRoutine_ = {};
    if (currentPage_ != Page::PhoneChecksUpdates) co_return;
    if (engine::text::Trim(*error).empty()) {
        // Without a published release there is nothing to offer: onboarding goes on as if up to date.
        VirelAnalyticsService::RecordFirmwareCheckResult(
            kOnboardingSurface, "success", *hasUpdate,
            *hasUpdate ? "update_available" : *published ? "up_to_date" : "not_configured", "", "");
        SetPage(*hasUpdate ? Page::MobileUpdateAvailable : Page::AlmostThere, true);
        co_return;
    }
    engine::Debug::LogWarning(std::string(kLog) + "Mobile firmware update check failed: " + engine::LogSafe(*error), this);
    VirelAnalyticsService::RecordFirmwareCheckResult(kOnboardingSurface, "failed", false, "network_or_api_error", "", "");
    SetPage(Page::MobileNoInternet, true);
}

engine::Routine MainMobileFlowController::WaitForMobileDeviceFirmwareVersion(
    std::function<void(const session::VirelDeviceMetadataResult&)> onComplete) {
    using session::VirelDeviceMetadataResult;
    using Status = session::VirelDeviceMetadataStatus;
    const double deadline = engine::Time::Realtime() + std::max(0.5f, mobileFirmwareVersionTimeoutSeconds);
    auto hasVersion = [this] {
        auto* status = session::DeviceStatus::instance();
        return status && IsValidFirmwareVersion(status->firmwareVersion);
    };
    // The Connected page's warm load asks for the version already; a second request would only queue
    // behind it.
    while (criticalMetadataWarmLoadRoutine_ && !hasVersion() && engine::Time::Realtime() < deadline) {
        auto* link = GetManager();
        if (!link || !link->isConnected) {
            if (onComplete)
                onComplete(VirelDeviceMetadataResult::Build(Status::Disconnected, "device_disconnected",
                                                            session::DeviceStatus::instance()));
            co_return;
        }
        co_await engine::NextFrame{};
    }
    if (hasVersion()) {
        if (onComplete)
            onComplete(VirelDeviceMetadataResult::Build(Status::Success, "warm_load_metadata_ready",
                                                        session::DeviceStatus::instance()));
        co_return;
    }
    const float left = static_cast<float>(deadline - engine::Time::Realtime());
    engine::Routine resolve = session::VirelDeviceMetadataResolver::ResolveCriticalMetadata(
        "mobile_firmware_check", std::max(0.5f, left), true, false, false, true, std::move(onComplete), false);
    co_await std::move(resolve);
}

// ---- ways out of the firmware pages ----

Page MainMobileFlowController::ResolveMobileFirmwareExitPage(Page onboardingDestination) const {
    return mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? Page::DeviceSettings
                                                                                   : onboardingDestination;
}

void MainMobileFlowController::NavigateAfterMobileFirmwareUpdate(Page onboardingDestination,
                                                                 std::string_view preferencesStatus) {
    const bool preferences = mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences;
    SetPage(ResolveMobileFirmwareExitPage(onboardingDestination), true);
    if (preferences && !engine::text::IsBlank(preferencesStatus))
        if (auto* view = preferencesView()) view->ShowDeviceStatus(preferencesStatus);
    mobileFirmwareUpdateOrigin_ = MobileFirmwareUpdateOrigin::Onboarding;
}

void MainMobileFlowController::HandleMobileFirmwareUpdateMaybeLaterPressed() {
    services::VirelAnalyticsService::RecordFirmwareUpdateChoice(
        mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? "mobile_preferences" : kOnboardingSurface,
        "maybe_later");
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere,
                                      "The firmware update is still available. You can install it later from Device Settings.");
}

// ---- the finish ----

void MainMobileFlowController::ApplyAlmostThereCalibrateAvailability() {
    bool available = !(disableAlmostThereCalibrateUntilImplemented && !PageObject(Page::CalibrationPositioning));
    SetButtonInteractable(almostThereCalibrateBtn.Get(), available);
    if (!bleRoot) return;
    std::vector<ui::Button*> buttons;
    MobileSceneLookup::CollectButtons(&bleRoot->transform(), "btn - Almost There Calibrate", &buttons);
    for (auto* button : buttons) SetButtonInteractable(button, available);
}

// Both ways out of All Done finish onboarding.
void MainMobileFlowController::HandleAllDoneCalibratePressed() { CompleteMobileOnboardingAndShowHome(); }

void MainMobileFlowController::HandleAllDoneSkipPressed() { CompleteMobileOnboardingAndShowHome(); }

void MainMobileFlowController::StopOnboardingRoutines() {
    StopNearbyDevicePermissionRequestRoutine();
    StopConnectedDeviceNameFetch(false);
    StopNotificationPermissionContinueRoutine();
    StopMobileUpdateCheckRoutine();
}

}  // namespace virel::mobile
