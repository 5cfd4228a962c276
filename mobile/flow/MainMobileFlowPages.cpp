// The page switch, the button wiring, the start-up sequence and the end of onboarding.
#include <algorithm>

#include "mobile/flow/MainMobileFlowController.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/controls/InputField.h"
#include "platform/ui/controls/ScrollRect.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/graphics/Resources.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/rect/Canvas.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/preferences/VirelPreferencesService.h"
#include "views/scentlab/ScentLabScentInfoModalController.h"
#include "views/widgets/MobileSwipeGestureController.h"

namespace virel::mobile {
namespace {

constexpr std::string_view kLog = "[MainMobileFlowController] ";

void SetActive(GameObject* target, bool active) {
    if (target && target->activeSelf() != active) target->SetActive(active);
}

ui::CanvasGroup* EnsureCanvasGroup(GameObject* page) {
    if (!page) return nullptr;
    auto* group = page->GetComponent<ui::CanvasGroup>();
    return group ? group : page->AddComponent<ui::CanvasGroup>();
}

void SetCanvasGroupAlpha(ui::CanvasGroup* group, float alpha) {
    if (!group) return;
    group->alpha = std::clamp(alpha, 0.0f, 1.0f);
    group->interactable = group->alpha > 0.999f;
    group->blocksRaycasts = group->alpha > 0.001f;
}

void Rebind(ui::Button* button, std::function<void()> action) {
    if (!button || !action) return;
    button->onClick.RemoveAll();
    button->onClick.Add(std::move(action));
}

// The onboarding page names switched by name under the BLE root, with their page.
struct GeneratedPageName {
    std::string_view name;
    Page page;
};
constexpr GeneratedPageName kGeneratedPageNames[] = {
    {MainMobileFlowController::WelcomePageName, Page::Welcome},
    {"Mobile Screen Assembly Guide", Page::AssemblyGuide},
    {"Mobile Screen Permissions Check", Page::PermissionsCheck},
    {"Mobile Screen Permissions Prompt", Page::PermissionsPrompt},
    {"Native Nearby Devices Prompt Overlay", Page::PermissionsPrompt},
    {"Mobile Screen Permissions Check Error", Page::PermissionsCheckError},
    {"Mobile Screen Bluetooth Off", Page::BluetoothOff},
    {"Mobile Screen Location Off", Page::LocationOff},
    {"Mobile Screen Pairing Failed", Page::PairingFailed},
    {"Mobile Screen Connected", Page::Connected},
    {"Mobile Screen Notification Permission", Page::NotificationPermission},
    {"Mobile Screen Notifications Prompt", Page::NotificationsPrompt},
    {"Native Notification Prompt Overlay", Page::NotificationsPrompt},
    {"Mobile Screen Phone Checks Updates", Page::PhoneChecksUpdates},
    {"Mobile Screen Update Available", Page::MobileUpdateAvailable},
    {"Mobile Screen Update Download", Page::MobileUpdateDownloading},
    {"Mobile Screen Updating", Page::MobileUpdateUpdating},
    {"Mobile Screen Update Complete", Page::MobileUpdateComplete},
    {"Mobile Screen Firmware Restarting", Page::MobileFirmwareRestarting},
    {"Mobile Screen No Internet", Page::MobileNoInternet},
    {"Mobile Screen Update Failed", Page::MobileUpdateFailed},
    {"Mobile Screen Almost There", Page::AlmostThere},
    {"Mobile Screen Calibration Positioning", Page::CalibrationPositioning},
    {"Mobile Screen Calibration Flower Check", Page::CalibrationFlowerCheck},
    {"Mobile Screen Calibration Intensity", Page::CalibrationIntensity},
    {"Mobile Screen All Done", Page::AllDone},
};

// Destroyed by exact name at the release; BluetoothOff, LocationOff, PermissionsCheck and
// PermissionsCheckError stay, since flows after onboarding still open them.
constexpr std::string_view kReleasedPageNames[] = {
    "Mobile Screen Logo Open Start",      "Mobile Screen Logo Open End",           MainMobileFlowController::WelcomePageName,
    "Mobile Screen Assembly Guide",       "Mobile Screen Connected",               "Mobile Screen Notification Permission",
    "Mobile Screen Notifications Prompt", "Native Notification Prompt Overlay",    "Mobile Screen Almost There",
    "Mobile Screen Calibration Positioning", "Mobile Screen Calibration Flower Check",
    "Mobile Screen Calibration Intensity", "Mobile Screen All Done"};

constexpr Page kKeptPages[] = {Page::PairingStart,          Page::Scanning,
                               Page::Pairing,               Page::DeviceSelect,
                               Page::PairingFailed,         Page::PhoneChecksUpdates,
                               Page::MobileUpdateAvailable, Page::MobileUpdateDownloading,
                               Page::MobileUpdateUpdating,  Page::MobileUpdateComplete,
                               Page::MobileFirmwareRestarting, Page::MobileNoInternet,
                               Page::MobileUpdateFailed,    Page::BluetoothOff,
                               Page::LocationOff,           Page::PermissionsCheck,
                               Page::PermissionsCheckError};

}  // namespace

GameObject* MainMobileFlowController::PageObject(Page page) const {
    int i = static_cast<int>(page);
    return i >= 0 && i < PageCount ? pages[i].Get() : nullptr;
}

int MainMobileFlowController::ParseIntensityLevel(std::string_view objectName) {
    if (objectName.empty()) return -1;
    for (int level = 1; level <= 4; ++level)
        if (engine::text::ContainsIgnoreCase(objectName, "Level " + std::to_string(level))) return level;
    return -1;
}

void MainMobileFlowController::SetPage(Page page, bool force) {
    // 1. Home guard.
    if (page == Page::Home && !IsConnectedDeviceReady()) {
        engine::Debug::LogWarning(
            std::string(kLog) + "Blocked Home navigation because the active device session is not initialized.", this);
        auto* link = GetManager();
        if (!link || !link->isConnected) {
            openHomeAfterBleDeviceReadiness_ = false;
            EnterScanningFlow(Page::Home, true, true);
            return;
        }
        openHomeAfterBleDeviceReadiness_ = true;
        if (currentPage_ != Page::DeviceSelect && PageObject(Page::DeviceSelect)) SetPage(Page::DeviceSelect, true);
        if (!waitingForBleDeviceReadiness_) BeginConnectedDeviceReadinessGate(false);
        return;
    }
    // 2. Nothing for the shown page unless forced.
    if (!force && page == currentPage_) return;
    const bool pageChanged = page != currentPage_;
    // 3. Leave actions.
    if (page != currentPage_) {
        if (currentPage_ == Page::PermissionsCheck || currentPage_ == Page::PermissionsPrompt)
            StopNearbyDevicePermissionRequestRoutine();
        if (currentPage_ == Page::Scanning) {
            StopScan();
            StopRoutine(scanRestartAfterDisconnectRoutine_);
            homeAddDeviceScanStartedConnected_ = false;
            reconnectScanUsesSavedPreferences_ = false;
        }
        if (currentPage_ == Page::Connected) StopConnectedDeviceNameFetch(true);
        if (currentPage_ == Page::NotificationPermission || currentPage_ == Page::NotificationsPrompt)
            StopRoutine(notificationPermissionRoutine_);
        if (currentPage_ == Page::PhoneChecksUpdates) StopMobileUpdateCheckRoutine();
        if (currentPage_ == Page::AssemblyGuide) ReleaseAssemblyGuideActiveVideoResources();
        if (currentPage_ == Page::MobileFirmwareRestarting) StopMobileFirmwareRestartFlow(true, "restart_state_exited");
        auto installPage = [](Page p) { return p >= Page::MobileUpdateDownloading && p <= Page::MobileFirmwareRestarting; };
        if (installPage(currentPage_) && !installPage(page)) StopMobileFirmwareUpdateRoutine(true);
    }
    // 4, 5. The page and its analytics step.
    currentPage_ = page;
    services::VirelAnalyticsService::RecordOnboardingStepViewed("mobile", PageName(page));
    // 6. The preferences pages.
    int value = static_cast<int>(page);
    if (value >= 2 && value <= 4) EnsureMobilePreferencesRuntimeView();
    // 7. Roots.
    SetActive(homeRoot.Get(), value <= 4);
    SetActive(scentLabRoot.Get(), page == Page::ScentLab);
    SetActive(scentLabBaseContainer.Get(), false);
    if (homeScrollRect) SetActive(&homeScrollRect->gameObject(), page == Page::Home);
    if (scentLabScrollRect) SetActive(&scentLabScrollRect->gameObject(), page == Page::ScentLab);
    ShowMobilePreferencesViewForPage(page, force || pageChanged);
    SetActive(bleRoot.Get(), value > 4);
    // 8. Page objects. A page shown here may switch the page again (an enter action, a routine's
    // first step); the newer page then stays current and this call only finishes its layers.
    auto superseded = [&] { return currentPage_ != page; };
    for (int i = 0; i < PageCount && !superseded(); ++i) {
        auto p = static_cast<Page>(i);
        bool shown = p == page || (p == Page::CalibrationPositioning && page == Page::CalibrationFlowerCheck);
        SetActive(PageObject(p), shown);
    }
    if (!superseded()) SetActive(permissionPromptOverlay.Get(), page == Page::PermissionsPrompt);
    if (!superseded()) SetActive(notificationPromptOverlay.Get(), page == Page::NotificationsPrompt);
    if (!superseded()) SetGeneratedOnboardingPagesActive(page);
    // 9. Enter actions.
    if (!superseded()) {
        if (page == Page::PermissionsPrompt && permissionPromptOverlay) permissionPromptOverlay->transform().SetAsLastSibling();
        if (page == Page::NotificationsPrompt && notificationPromptOverlay)
            notificationPromptOverlay->transform().SetAsLastSibling();
        if (page == Page::CalibrationFlowerCheck)
            if (auto* overlay = PageObject(Page::CalibrationFlowerCheck)) overlay->transform().SetAsLastSibling();
        if (page == Page::Connected) BeginConnectedDeviceNameFetch();
        if (page == Page::AlmostThere) {
            ApplyAlmostThereCalibrateAvailability();
            StartSilentHomeDeviceWarmLoad(false);
        }
        calibration_.OnPageChanged(page);
        if (page == Page::AssemblyGuide) {
            RefreshAssemblyGuideSlide();
            StartAssemblyGuideVideoPreload();
        }
        EnterMobileFirmwarePage(page);
    }
    // The check may leave the page at once (a skipped check with no hold); this call then only
    // finishes its layers.
    if (!superseded() && page == Page::PhoneChecksUpdates) StartMobileUpdateCheckRoutine();
    // 10. Layers and scroll positions.
    if (page != Page::PairingFailed) StopSavedDeviceRescan();
    if (page != Page::Home) {
        SetDeviceOverlayOpen(false);
        SetActive(cassetteModal.Get(), false);
        if (page == Page::ScentLab) {
            if (scentLabScrollRect) ResetScrollRectToTop(scentLabScrollRect->gameObject().GetComponent<ui::ScrollRect>());
        } else {
            ResetScentLabTransientLayers();
            if (value > 4)
                for (auto* list : {&scanningList_, &pairingList_, &selectList_})
                    ResetScrollRectToTop(list->scroll.Get());
        }
    } else {
        ResetScentLabTransientLayers();
        RefreshHomeScrollLayout();
        if (homeScrollRect) ResetScrollRectToTop(homeScrollRect->gameObject().GetComponent<ui::ScrollRect>());
        StartHomeScrollLayoutRefreshRoutine();
    }
    // 11. The shell's state.
    RefreshScanningBackButtonState();
    RefreshHomeReadinessBlocker();
    RefreshBottomNavigationState(currentPage_);
    RefreshHomeBackdrop();
}

void MainMobileFlowController::ResetScrollRectToTop(ui::ScrollRect* scroll) {
    if (!scroll) return;
    scroll->StopMovement();
    // The content's size decides where the top lies.
    if (scroll->content) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*scroll->content);
    scroll->SetVerticalNormalizedPosition(1);
}

void MainMobileFlowController::SetGeneratedOnboardingPagesActive(Page page) {
    if (!bleRoot) return;
    for (const auto& generated : kGeneratedPageNames) {
        bool shown = generated.page == page ||
                     (generated.page == Page::CalibrationPositioning && page == Page::CalibrationFlowerCheck);
        SetDirectChildrenActiveByName(&bleRoot->transform(), generated.name, shown);
        // A page switched on here may switch the page again.
        if (currentPage_ != page) return;
    }
}

void MainMobileFlowController::GetDirectChildrenByExactName(Transform* root, std::string_view name,
                                                            std::vector<GameObject*>* results) {
    if (!root || !results || engine::text::Trim(name).empty()) return;
    for (int i = 0; i < root->childCount(); ++i) {
        auto& child = root->GetChild(i)->gameObject();
        if (child.name() == name && !child.destroyPending()) results->push_back(&child);
    }
}

void MainMobileFlowController::SetDirectChildrenActiveByName(Transform* root, std::string_view name, bool active) {
    std::vector<GameObject*> children;
    GetDirectChildrenByExactName(root, name, &children);
    for (auto* child : children) SetActive(child, active);
}

void MainMobileFlowController::HandleCassetteExitPressed() {
    SetActive(cassetteModal.Get(), false);
    RefreshHomeBackdrop();
}

void MainMobileFlowController::HandleAssemblyGuideClosePressed() { SetPage(Page::Welcome, true); }

void MainMobileFlowController::HandlePairingFailedRetryPressed() {
    if (!savedDeviceRescan_) {
        EnterScanningFlow(pairingFailureReturnTarget_, true, false);
        return;
    }
    // The page's own search connects once Bluetooth is back on.
    if (ShouldShowBluetoothOffBranch()) {
        if (!TryOpenAndroidBluetoothEnablePrompt()) OpenAndroidSettings("android.settings.BLUETOOTH_SETTINGS");
        return;
    }
    StopSavedDeviceRescan();
    EnterScanningFlow(Page::Home, true, true);
}

void MainMobileFlowController::HandlePairingFailedBackPressed() {
    SetPage(ResolveValidScanningBackTarget(pairingFailureReturnTarget_), true);
}

void MainMobileFlowController::ResetScentLabTransientLayers() {
    // Through the modal, so a pending switch-off confirmation is undone rather than left half-way.
    if (scentInfoModal && scentInfoModal->IsAnyModalVisible()) scentInfoModal->Close();
    SetActive(scentLabOverlay.Get(), false);
    SetActive(scentLabScentDetailModal.Get(), false);
    SetActive(scentLabDialogUnchecked.Get(), false);
    SetActive(scentLabDialogChecked.Get(), false);
}

void MainMobileFlowController::WireButtons() {
    Rebind(homeHomeBtn.Get(), [this] { HandleScentLabHomePressed(); });
    Rebind(scentLabHomeBtn.Get(), [this] { HandleScentLabHomePressed(); });
    Rebind(homeScentLabBtn.Get(), [this] { HandleHomeScentLabPressed(); });
    Rebind(playDemoBtn.Get(), [this] { HandlePlayDemoPressed(); });
    Rebind(homeAppPreferencesBtn.Get(), [this] { HandleMobilePreferencesPressed(); });
    Rebind(scentLabAppPreferencesBtn.Get(), [this] { HandleMobilePreferencesPressed(); });
    Rebind(deviceSettingsBtn.Get(), [this] { HandleMobileTopNavigationNotificationPressed(); });
    if (scentLabTopNavigationRightButtonRect)
        Rebind(scentLabTopNavigationRightButtonRect->gameObject().GetComponent<ui::Button>(),
               [this] { HandleMobileTopNavigationNotificationPressed(); });
    Rebind(cassetteExitBtn.Get(), [this] { HandleCassetteExitPressed(); });
    Rebind(homeBackdropBtn.Get(), [this] { HandleHomeBackdropPressed(); });
    Rebind(deviceSelectorBtn.Get(), [this] { HandleDeviceSelectorPressed(); });
    Rebind(overlaySelectBtn.Get(), [this] { HandleOverlaySelectPressed(); });
    Rebind(overlayAddBtn.Get(), [this] { HandleOverlayAddPressed(); });
    for (auto& button : cassetteDetailButtons) Rebind(button.Get(), [this] { HandleCassetteDetailPressed(); });
    Rebind(pairingStartConnectBtn.Get(), [this] { HandlePairingStartConnectPressed(); });
    Rebind(welcomeProceedBtn.Get(), [this] { HandleWelcomeProceedPressed(); });
    Rebind(welcomeAssemblyGuideBtn.Get(), [this] { HandleWelcomeAssemblyGuidePressed(); });
    Rebind(permissionsGrantBtn.Get(), [this] { HandlePermissionsGrantPressed(); });
    Rebind(permissionsOpenSettingsBtn.Get(), [this] { HandlePermissionsOpenSettingsPressed(); });
    Rebind(bluetoothOffTurnOnBtn.Get(), [this] { HandleBluetoothOffTurnOnPressed(); });
    Rebind(locationOffTurnOnBtn.Get(), [this] { HandleLocationOffTurnOnPressed(); });
    Rebind(connectedOnwardsBtn.Get(), [this] { HandleConnectedOnwardsPressed(); });
    if (auto* field = connectedDeviceNameInput.Get()) {
        field->onValueChanged.RemoveAll();
        field->onValueChanged.Add(*this, [this](const std::string& text) { HandleConnectedDeviceNameInputChanged(text); });
        field->onEndEdit.RemoveAll();
        field->onEndEdit.Add(*this, [this](const std::string& text) { HandleConnectedDeviceNameInputEndEdit(text); });
    }
    Rebind(notificationGrantBtn.Get(), [this] { HandleNotificationGrantPressed(); });
    Rebind(permissionsAllowBtn.Get(), [this] { HandlePermissionsAllowPressed(); });
    Rebind(permissionsDontAllowBtn.Get(), [this] { HandlePermissionsDontAllowPressed(); });
    Rebind(notificationAllowBtn.Get(), [this] { HandleNotificationAllowPressed(); });
    Rebind(notificationDontAllowBtn.Get(), [this] { HandleNotificationDontAllowPressed(); });
    for (auto* later : {mobileUpdateAvailableLaterBtn.Get(), mobileNoInternetSkipBtn.Get(), mobileUpdateFailedLaterBtn.Get()})
        Rebind(later, [this] { HandleMobileFirmwareUpdateMaybeLaterPressed(); });
    Rebind(mobileUpdateAvailableUpdateBtn.Get(), [this] { HandleMobileFirmwareUpdatePressed(); });
    Rebind(mobileUpdateFailedRetryBtn.Get(), [this] { HandleMobileUpdateFailedRetryPressed(); });
    Rebind(mobileUpdateDownloadCancelBtn.Get(), [this] { HandleMobileFirmwareDownloadCancelPressed(); });
    Rebind(mobileUpdateCompleteGotItBtn.Get(), [this] { HandleMobileUpdateCompleteGotItPressed(); });
    Rebind(mobileNoInternetRetryBtn.Get(), [this] { HandleMobileNoInternetRetryPressed(); });
    Rebind(almostThereSkipBtn.Get(), [this] { HandleAlmostThereSkipPressed(); });
    Rebind(allDoneCalibrateBtn.Get(), [this] { HandleAllDoneCalibratePressed(); });
    RebindCalibrationButtons();
    Rebind(assemblyGuideCloseBtn(), [this] { HandleAssemblyGuideClosePressed(); });
    Rebind(assemblyGuideContinueBtn(), [this] { HandleAssemblyGuideClosePressed(); });
    Rebind(scanningBackBtn.Get(), [this] { HandleScanningBackPressed(); });
    Rebind(pairingBackBtn.Get(), [this] { HandlePairingBackPressed(); });
    Rebind(pairingFailedRetryBtn.Get(), [this] { HandlePairingFailedRetryPressed(); });
    Rebind(pairingFailedBackBtn.Get(), [this] { HandlePairingFailedBackPressed(); });
    for (auto& button : homeIntensityButtons) {
        if (!button) continue;
        int level = ParseIntensityLevel(button->gameObject().name());
        if (level > 0) Rebind(button.Get(), [this, level] { HandleHomeIntensityPressed(level); });
    }
    RebindGeneratedOnboardingButtons();
}

void MainMobileFlowController::RebindAllButtons(Transform* root, std::string_view name, const std::function<void()>& action) {
    if (!root || !action || engine::text::Trim(name).empty()) return;
    std::vector<ui::Button*> buttons;
    MobileSceneLookup::CollectButtons(root, name, &buttons);
    for (auto* button : buttons) Rebind(button, action);
}

// A designed button and a built one of the same name both work. The calibration buttons are
// bound the same way by RebindCalibrationButtons.
void MainMobileFlowController::RebindGeneratedOnboardingButtons() {
    if (!bleRoot) return;
    const std::pair<std::string_view, std::function<void()>> bindings[] = {
        {"btn - Welcome Proceed", [this] { HandleWelcomeProceedPressed(); }},
        {"btn - Welcome Assembly Guide", [this] { HandleWelcomeAssemblyGuidePressed(); }},
        {"btn - Assembly Guide Close", [this] { HandleAssemblyGuideClosePressed(); }},
        {"btn - Assembly Guide Continue", [this] { HandleAssemblyGuideClosePressed(); }},
        {"btn - Nearby Permissions Grant", [this] { HandlePermissionsGrantPressed(); }},
        {"btn - Nearby Permission Allow", [this] { HandlePermissionsAllowPressed(); }},
        {"btn - Nearby Permission Dont Allow", [this] { HandlePermissionsDontAllowPressed(); }},
        {"btn - Nearby Permissions Open Settings", [this] { HandlePermissionsOpenSettingsPressed(); }},
        {"btn - Nearby Permissions Back", [this] { HandlePermissionsErrorBackPressed(); }},
        {"btn - Bluetooth Turn On", [this] { HandleBluetoothOffTurnOnPressed(); }},
        {"btn - Location Turn On", [this] { HandleLocationOffTurnOnPressed(); }},
        {"btn - Pairing Failed Retry", [this] { HandlePairingFailedRetryPressed(); }},
        {"btn - Pairing Failed Back", [this] { HandlePairingFailedBackPressed(); }},
        {"btn - Onwards", [this] { HandleConnectedOnwardsPressed(); }},
        {"btn - Grant Permissions", [this] { HandleNotificationGrantPressed(); }},
        {"btn - Notification Allow", [this] { HandleNotificationAllowPressed(); }},
        {"btn - Notification Dont Allow", [this] { HandleNotificationDontAllowPressed(); }},
        {"btn - Update Available Maybe Later", [this] { HandleMobileFirmwareUpdateMaybeLaterPressed(); }},
        {"btn - No Internet Retry", [this] { HandleMobileNoInternetRetryPressed(); }},
        {"btn - No Internet Skip", [this] { HandleMobileFirmwareUpdateMaybeLaterPressed(); }},
        {"btn - Update Failed Maybe Later", [this] { HandleMobileFirmwareUpdateMaybeLaterPressed(); }},
        {"btn - Almost There Calibrate", [this] { HandleAlmostThereCalibratePressed(); }},
        {"btn - Almost There Skip", [this] { HandleAlmostThereSkipPressed(); }},
        {"btn - All Done Lets Go", [this] { HandleAllDoneCalibratePressed(); }},
        {"btn - All Done Skip", [this] { HandleAllDoneSkipPressed(); }},
        {"btn - Update Available Update", [this] { HandleMobileFirmwareUpdatePressed(); }},
        {"btn - Update Download Cancel", [this] { HandleMobileFirmwareDownloadCancelPressed(); }},
        {"btn - Update Complete Got It", [this] { HandleMobileUpdateCompleteGotItPressed(); }},
        {"btn - Update Failed Retry", [this] { HandleMobileUpdateFailedRetryPressed(); }},
    };
    for (const auto& [name, action] : bindings) RebindAllButtons(&bleRoot->transform(), name, action);
}

// ---- start-up sequence ----

void MainMobileFlowController::ApplyDefaults() {
    StopStartupSequence();
    SetDeviceOverlayOpen(false);
    SetActive(cassetteModal.Get(), false);
    SetActive(scentLabBaseContainer.Get(), false);
    ResetScentLabTransientLayers();
    auto* link = Kyt::ConnectionManager::instance();
    if (link && link->isConnected) {
        MarkMobileOnboardingComplete();
        ReleaseCompletedMobileOnboardingUiIfNeeded();
        SetPage(Page::Home, true);
    } else if (ShouldSkipCompletedMobileOnboarding()) {
        ReleaseCompletedMobileOnboardingUiIfNeeded();
        engine::Debug::Log(std::string(kLog) + "Mobile onboarding is complete; opening the BLE connection page.");
        EnterScanningFlow(Page::Home, true, true);
    } else {
        StartStartupSequence();
    }
}

void MainMobileFlowController::StartStartupSequence() {
    StopStartupSequence();
    startupSequenceRoutine_ = StartCoroutine(RunStartupSequence());
}

void MainMobileFlowController::StopStartupSequence() { StopRoutine(startupSequenceRoutine_); }

engine::Routine MainMobileFlowController::RunStartupSequence() {
    co_await RunLogoIntroSequence();
    auto* link = Kyt::ConnectionManager::instance();
    if (IsConnectedDeviceReady()) {
        SetPage(Page::Home, true);
    } else if (link && link->isConnected) {
        SetPage(PageObject(Page::DeviceSelect) ? Page::DeviceSelect : Page::PairingStart, true);
        BeginConnectedDeviceReadinessGate(false);
    } else {
        SetPage(PageObject(Page::Welcome) ? Page::Welcome : Page::PairingStart, true);
    }
    startupSequenceRoutine_ = {};
}

engine::Routine MainMobileFlowController::RunLogoIntroSequence() {
    GameObject* start = PageObject(Page::LogoStart);
    GameObject* end = PageObject(Page::LogoEnd);
    if (!start && !end) co_return;
    SetPage(start ? Page::LogoStart : Page::LogoEnd, true);
    auto* startGroup = EnsureCanvasGroup(start);
    auto* endGroup = EnsureCanvasGroup(end);
    if (start) {
        start->SetActive(true);
        SetCanvasGroupAlpha(startGroup, 1);
    }
    if (end) {
        end->SetActive(true);
        SetCanvasGroupAlpha(endGroup, start ? 0.0f : 1.0f);
    }
    if (!start) {
        SetPage(Page::LogoEnd, true);
        if (introEndLogoHoldSeconds > 0) co_await engine::WaitForSecondsRealtime{introEndLogoHoldSeconds};
        co_return;
    }
    if (introStartLogoHoldSeconds > 0) co_await engine::WaitForSecondsRealtime{introStartLogoHoldSeconds};
    if (!end) {
        SetPage(Page::LogoStart, true);
        co_return;
    }
    double fadeOut = std::max(0.0f, introStartLogoFadeOutSeconds);
    double delay = std::max(0.0f, introEndLogoFadeInDelaySeconds);
    double fadeIn = std::max(0.0f, introEndLogoFadeInSeconds);
    double total = std::max(fadeOut, delay + fadeIn);
    double elapsed = 0;
    while (elapsed < total) {
        elapsed += engine::Time::UnscaledDelta();
        SetCanvasGroupAlpha(startGroup, fadeOut > 0 ? 1 - std::clamp(elapsed / fadeOut, 0.0, 1.0) : 0);
        double in = fadeIn > 0 ? std::clamp((elapsed - delay) / fadeIn, 0.0, 1.0) : (elapsed >= delay ? 1 : 0);
        SetCanvasGroupAlpha(endGroup, static_cast<float>(in));
        co_await engine::NextFrame{};
    }
    SetCanvasGroupAlpha(startGroup, 0);
    SetCanvasGroupAlpha(endGroup, 1);
    SetPage(Page::LogoEnd, true);
    if (introEndLogoHoldSeconds > 0) co_await engine::WaitForSecondsRealtime{introEndLogoHoldSeconds};
}

// ---- onboarding completion and release ----

void MainMobileFlowController::MarkMobileOnboardingComplete() {
    if (auto* prefs = session::VirelPreferencesService::EnsureInstance(); prefs && !prefs->OnboardingComplete()) {
        auto* link = Kyt::ConnectionManager::instance();
        if (link && link->isConnected)
            prefs->RecordOnboardingConnectionPreference(session::VirelPreferredTransport::BLE);
        else
            prefs->MarkOnboardingComplete();
    }
    if (!IsMobileOnboardingComplete()) {
        storage::Prefs::SetInt(MobileOnboardingCompletePrefKey, 1);
        storage::Prefs::Save();
    }
}

void MainMobileFlowController::ClearMobileOnboardingCompletePreference() {
    if (!storage::Prefs::HasKey(MobileOnboardingCompletePrefKey)) return;
    storage::Prefs::DeleteKey(MobileOnboardingCompletePrefKey);
    storage::Prefs::Save();
}

void MainMobileFlowController::ApplyMobileOnboardingPreferenceResetForTesting() {
    if (mobileOnboardingPreferenceResetApplied_) return;
    if (resetMobileOnboardingCompletePreferenceOnStartForTesting) ClearMobileOnboardingCompletePreference();
    mobileOnboardingPreferenceResetApplied_ = true;
}

void MainMobileFlowController::CompleteMobileOnboardingAndShowHome() {
    StopMobileFirmwareRestartFlow(true, "mobile_onboarding_complete_handoff");
    MarkMobileOnboardingComplete();
    if (!releaseMobileOnboardingUiAfterCompletion || mobileOnboardingUiReleased_ || !gameObject().activeInHierarchy()) {
        SetPage(Page::Home, true);
        return;
    }
    if (!mobileOnboardingCompletionRoutine_) mobileOnboardingCompletionRoutine_ = StartCoroutine(RunOnboardingCompletion());
}

engine::Routine MainMobileFlowController::RunOnboardingCompletion() {
    LogMobileMemoryCheckpoint("before onboarding release");
    session::AppLoadingBlocker::Show(MobileOnboardingReleaseBlockerToken, "Loading", 8);
    ReleaseCompletedMobileOnboardingUiIfNeeded();
    if (mobileOnboardingAssetUnloadRoutine_)
        co_await engine::WaitWhile{[this] { return static_cast<bool>(mobileOnboardingAssetUnloadRoutine_); }};
    else
        co_await engine::NextFrame{};
    LogMobileMemoryCheckpoint("before Home after onboarding release");
    SetPage(Page::Home, true);
    session::AppLoadingBlocker::Hide(MobileOnboardingReleaseBlockerToken);
    mobileOnboardingCompletionRoutine_ = {};
}

int MainMobileFlowController::DestroyDirectChildrenByExactName(Transform* root, std::string_view name) {
    std::vector<GameObject*> doomed;
    GetDirectChildrenByExactName(root, name, &doomed);
    for (auto* object : doomed) MobileSceneLookup::DestroySceneObject(object);
    return static_cast<int>(doomed.size());
}

int MainMobileFlowController::DestroyDirectChildrenExcept(Transform* root, const std::vector<GameObject*>& kept) {
    if (!root) return 0;
    std::vector<GameObject*> doomed;
    for (int i = 0; i < root->childCount(); ++i) {
        auto& child = root->GetChild(i)->gameObject();
        if (child.destroyPending()) continue;
        if (std::find(kept.begin(), kept.end(), &child) == kept.end()) doomed.push_back(&child);
    }
    for (auto* object : doomed) MobileSceneLookup::DestroySceneObject(object);
    return static_cast<int>(doomed.size());
}

void MainMobileFlowController::ReleaseCompletedMobileOnboardingUiIfNeeded() {
    if (!releaseMobileOnboardingUiAfterCompletion || mobileOnboardingUiReleased_ || !IsMobileOnboardingComplete()) return;
    mobileOnboardingUiReleased_ = true;
    StopStartupSequence();
    StopMobileFirmwareUpdateRoutine(true);
    StopRoutine(bleConnectedSuccessRoutine_);
    assemblyGuide_.ReleasePage();
    calibration_.ReleasePages();
    Transform* root = bleRoot ? &bleRoot->transform() : nullptr;
    int destroyed = 0;
    for (auto name : kReleasedPageNames) destroyed += DestroyDirectChildrenByExactName(root, name);
    std::vector<GameObject*> kept;
    for (Page page : kKeptPages)
        if (auto* object = PageObject(page)) kept.push_back(object);
    destroyed += DestroyDirectChildrenExcept(root, kept);
    engine::Debug::Log(std::string(kLog) + "Released completed mobile onboarding UI. Destroyed " +
                       std::to_string(destroyed) + " onboarding-only roots.");
    for (Page page : {Page::LogoStart, Page::LogoEnd, Page::Welcome, Page::AssemblyGuide, Page::PermissionsPrompt,
                      Page::Connected, Page::NotificationPermission, Page::NotificationsPrompt, Page::AlmostThere,
                      Page::CalibrationPositioning, Page::CalibrationFlowerCheck, Page::CalibrationIntensity,
                      Page::AllDone})
        pages[static_cast<int>(page)].Reset();
    permissionPromptOverlay.Reset();
    notificationPromptOverlay.Reset();
    StopOnboardingRoutines();
    for (auto* button : {&connectedOnwardsBtn, &welcomeProceedBtn, &welcomeAssemblyGuideBtn, &notificationGrantBtn,
                         &notificationAllowBtn, &notificationDontAllowBtn,
                         &almostThereCalibrateBtn, &almostThereSkipBtn, &allDoneCalibrateBtn, &allDoneSkipBtn})
        button->Reset();
    connectedDeviceNameInput.Reset();
    if (unloadUnusedAssetsAfterMobileOnboardingRelease && !mobileOnboardingAssetUnloadRoutine_ &&
        ComponentEnabledAndActive())
        mobileOnboardingAssetUnloadRoutine_ = StartCoroutine(UnloadReleasedMobileOnboardingAssets());
}

// The pictures and clips only the released pages held go back to the system.
engine::Routine MainMobileFlowController::UnloadReleasedMobileOnboardingAssets() {
    co_await engine::NextFrame{};
    co_await ui::Resources::UnloadUnusedAssets();
    LogMobileMemoryCheckpoint("after onboarding asset unload");
    mobileOnboardingAssetUnloadRoutine_ = {};
}

}  // namespace virel::mobile
