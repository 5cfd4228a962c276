// The page switch, the button wiring, the start-up sequence and the end of onboarding.
#include <algorithm>

#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/flow/MobileSceneEdits.h"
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

using scene_edits::SetActive;

constexpr std::string_view kLog = "[MainMobileFlowController] ";

// Gives the page's group, adding one if it has none. A null page gives null, which
// SetCanvasGroupAlpha ignores, so the logo intro can run with either logo missing.
ui::CanvasGroup* EnsureCanvasGroup(GameObject* page) {
    if (!page) return nullptr;
    auto* group = page->GetComponent<ui::CanvasGroup>();
    return group ? group : page->AddComponent<ui::CanvasGroup>();
}

// Input follows visibility. At alpha 1 the group is interactable and blocks raycasts, at 0.5 it
// still blocks them but cannot be used, and at 0 it does neither, so a faded-out logo does not
// catch touches.
void SetCanvasGroupAlpha(ui::CanvasGroup* group, float alpha) {
    if (!group) return;
    group->alpha = std::clamp(alpha, 0.0f, 1.0f);
    group->interactable = group->alpha > 0.999f;
    group->blocksRaycasts = group->alpha > 0.001f;
}

// Clears the old listeners first, so wiring the same button twice leaves one handler and a press
// acts once. An empty action returns before the clearing and leaves the button as it was.
void Rebind(ui::Button* button, std::function<void()> action) {
    if (!button || !action) return;
    button->onClick.RemoveAll();
    button->onClick.Add(std::move(action));
}

}  // namespace

// The range check keeps a stray enum value from indexing outside pages. Callers read null as "this
// page does not exist here" and pick a fallback.
GameObject* MainMobileFlowController::PageObject(Page page) const {
    int i = static_cast<int>(page);
    return i >= 0 && i < PageCount ? pages[i].Get() : nullptr;
}

// Reads the level out of the button's object name, ignoring case: "btn - level 3" gives 3. Levels
// are tried upwards from 1, so a name holding two of them gives the lower. Without a match the
// result is -1, and WireButtons then leaves the button alone.
int MainMobileFlowController::ParseIntensityLevel(std::string_view objectName) {
    if (objectName.empty()) return -1;
    for (int level = 1; level <= 4; ++level)
        if (engine::text::ContainsIgnoreCase(objectName, "Level " + std::to_string(level))) return level;
    return -1;
}

// The order matters: the old page is left while currentPage_ still names it, then currentPage_
// moves on, and after that objects are switched. Code run by that switching can call SetPage
// again, so the later steps compare currentPage_ with their own page.
void MainMobileFlowController::SetPage(Page page, bool force) {
    // Tested before force is looked at, so a forced call cannot open Home without a ready device
    // either. The refused call returns before leaving the current page or changing currentPage_.
    if (page == Page::Home && !IsConnectedDeviceReady()) {
        RedirectHomeUntilDeviceReady();
        return;
    }
    // A forced call for the current page goes on and rebuilds what is shown, but LeavePage is
    // skipped because nothing is being left.
    if (!force && page == currentPage_) return;
    const bool pageChanged = page != currentPage_;
    if (pageChanged) LeavePage(currentPage_, page);
    // Must be set before any object is switched on, since ShowPageObjects and EnterPage detect a
    // nested page switch by comparing against it.
    currentPage_ = page;
    services::VirelAnalyticsService::RecordOnboardingStepViewed("mobile", PageName(page));
    ShowPageRoots(page, force || pageChanged);
    // A page shown here may switch the page again (an enter step, a routine's first step); the
    // newer page then stays current and this call only finishes the layers.
    if (ShowPageObjects(page)) EnterPage(page);
    ResetLayersForPage(page);
    RefreshScanningBackButtonState();
    RefreshHomeReadinessBlocker();
    // Takes currentPage_ instead of page: after a nested switch the two differ, and the navigation
    // has to match the newer page.
    RefreshBottomNavigationState(currentPage_);
    RefreshHomeBackdrop();
}

// Home needs a ready device session: without a link the saved-device scan opens, with one the
// readiness gate, and Home follows once the session is ready.
void MainMobileFlowController::RedirectHomeUntilDeviceReady() {
    engine::Debug::LogWarning(
        std::string(kLog) + "Blocked Home navigation because the active device session is not initialized.", this);
    deviceScan_.HoldHomeUntilDeviceReady();
}

// The row's own leave hook runs first. The firmware routine is stopped when the next page lacks
// the FirmwareInstall trait; a move between two pages that have it lets the install go on. next is
// passed in because currentPage_ has not changed yet.
void MainMobileFlowController::LeavePage(Page left, Page next) {
    const PageRow& row = MainMobilePageTable::Row(left);
    if (row.leave) row.leave(*this);
    if (row.Has(PageTrait::FirmwareInstall) && !MainMobilePageTable::Row(next).Has(PageTrait::FirmwareInstall))
        StopMobileFirmwareUpdateRoutine(true);
}

// homeRoot and bleRoot are opposites: pages with the Shell trait turn the first on and the second
// off, the others the reverse. Within the shell, the Home and ScentLab scroll views follow their
// own page, so another shell page shows neither.
void MainMobileFlowController::ShowPageRoots(Page page, bool resetPreferencesScroll) {
    const PageRow& row = MainMobilePageTable::Row(page);
    if (row.Has(PageTrait::Preferences)) EnsureMobilePreferencesRuntimeView();
    SetActive(homeRoot.Get(), row.Has(PageTrait::Shell));
    SetActive(scentLabRoot.Get(), page == Page::ScentLab);
    SetActive(scentLabBaseContainer.Get(), false);
    if (auto* scroll = responsiveLayout_.homeScrollRect()) SetActive(&scroll->gameObject(), page == Page::Home);
    if (auto* scroll = responsiveLayout_.scentLabScrollRect()) SetActive(&scroll->gameObject(), page == Page::ScentLab);
    ShowMobilePreferencesViewForPage(page, resetPreferencesScroll);
    SetActive(bleRoot.Get(), !row.Has(PageTrait::Shell));
}

// Switching an object can run code that calls SetPage. If that happens, the newer page is already
// laid out, and going on here would switch its objects off again for the older one. So
// currentPage_ is checked between steps, and false tells SetPage to skip EnterPage.
bool MainMobileFlowController::ShowPageObjects(Page page) {
    for (const PageRow& row : MainMobilePageTable::Rows()) {
        if (currentPage_ != page) return false;
        SetActive(PageObject(row.page), MainMobilePageTable::Shows(page, row.page));
    }
    if (currentPage_ != page) return false;
    SetActive(permissionPromptOverlay.Get(), page == Page::PermissionsPrompt);
    if (currentPage_ != page) return false;
    SetActive(notificationPromptOverlay.Get(), page == Page::NotificationsPrompt);
    if (currentPage_ != page) return false;
    SetGeneratedOnboardingPagesActive(page);
    return currentPage_ == page;
}

// Calibration and firmware hear of every page that gets this far, before the table's hook for the
// page runs.
void MainMobileFlowController::EnterPage(Page page) {
    calibration_.OnPageChanged(page);
    firmware_.EnterMobileFirmwarePage(page);
    const PageRow& row = MainMobilePageTable::Row(page);
    // currentPage_ is tested again in case one of the two calls above moved to another page; the
    // enter hook of a page no longer current must not run.
    if (row.enter && currentPage_ == page) row.enter(*this);
}

// The device overlay, the modals and the scroll positions of the pages left behind.
void MainMobileFlowController::ResetLayersForPage(Page page) {
    // The rescan belongs to the PairingFailed page, so arriving on another page ends it.
    if (page != Page::PairingFailed) deviceScan_.StopSavedDeviceRescan();
    if (page == Page::Home) {
        ResetScentLabTransientLayers();
        RefreshHomeScrollLayout();
        if (auto* scroll = responsiveLayout_.homeScrollRect()) ResetScrollRectToTop(scroll->gameObject().GetComponent<ui::ScrollRect>());
        StartHomeScrollLayoutRefreshRoutine();
        return;
    }
    // Home has returned by now, so a forced refresh of Home does not close the device overlay or
    // the cassette modal lying over it.
    SetDeviceOverlayOpen(false);
    SetActive(cassetteModal.Get(), false);
    if (page == Page::ScentLab) {
        if (auto* scroll = responsiveLayout_.scentLabScrollRect())
            ResetScrollRectToTop(scroll->gameObject().GetComponent<ui::ScrollRect>());
        return;
    }
    ResetScentLabTransientLayers();
    if (!IsConnectedAppShellPage(page))
        for (const DetectedDeviceList* list :
             {&detectedDeviceRows_.scanningList(), &detectedDeviceRows_.pairingList(), &detectedDeviceRows_.selectList()})
            ResetScrollRectToTop(list->scroll.Get());
}

// Movement is stopped first, as left-over scrolling speed would carry the content away from the
// top again. The vertical position is normalized, and 1 is the top end.
void MainMobileFlowController::ResetScrollRectToTop(ui::ScrollRect* scroll) {
    if (!scroll) return;
    scroll->StopMovement();
    // The content's size decides where the top lies.
    if (scroll->content) ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*scroll->content);
    scroll->SetVerticalNormalizedPosition(1);
}

// Handles the pages that are found by name under bleRoot, through the SwitchedByName trait. A row
// can name a page object and an overlay; both get the same state, and an empty name means the row
// has no such object.
void MainMobileFlowController::SetGeneratedOnboardingPagesActive(Page page) {
    if (!bleRoot) return;
    for (const PageRow& row : MainMobilePageTable::Rows()) {
        if (!row.Has(PageTrait::SwitchedByName)) continue;
        const bool shown = MainMobilePageTable::Shows(page, row.page);
        for (std::string_view name : {row.objectName, row.overlayName}) {
            if (name.empty()) continue;
            SetDirectChildrenActiveByName(&bleRoot->transform(), name, shown);
            // A page switched on here may switch the page again.
            if (currentPage_ != page) return;
        }
    }
}

// Appends to results without clearing it. Only direct children count, and the name has to match
// exactly; trimming serves just to reject a blank name. A child already marked for destruction can
// still sit in the list, so it is left out.
void MainMobileFlowController::GetDirectChildrenByExactName(Transform* root, std::string_view name,
                                                            std::vector<GameObject*>* results) {
    if (!root || !results || engine::text::Trim(name).empty()) return;
    for (int i = 0; i < root->childCount(); ++i) {
        auto& child = root->GetChild(i)->gameObject();
        if (child.name() == name && !child.destroyPending()) results->push_back(&child);
    }
}

// The matches are collected before the first one is switched, because switching can run code that
// adds or removes children while the list is being walked.
void MainMobileFlowController::SetDirectChildrenActiveByName(Transform* root, std::string_view name, bool active) {
    std::vector<GameObject*> children;
    GetDirectChildrenByExactName(root, name, &children);
    for (auto* child : children) SetActive(child, active);
}

void MainMobileFlowController::HandleCassetteExitPressed() {
    SetActive(cassetteModal.Get(), false);
    RefreshHomeBackdrop();
}

// Forced, so the press still lays out Welcome when currentPage_ is Welcome already.
void MainMobileFlowController::HandleAssemblyGuideClosePressed() { SetPage(Page::Welcome, true); }

void MainMobileFlowController::ResetScentLabTransientLayers() {
    // Through the modal, so a pending switch-off confirmation is undone rather than left half-way.
    if (scentInfoModal && scentInfoModal->IsAnyModalVisible()) scentInfoModal->Close();
    SetActive(scentLabOverlay.Get(), false);
    SetActive(scentLabScentDetailModal.Get(), false);
    SetActive(scentLabDialogUnchecked.Get(), false);
    SetActive(scentLabDialogChecked.Get(), false);
}

// Can be run again, since Rebind replaces listeners and ignores null buttons. The handlers capture
// this, so the controller has to outlive the listeners. The by-name pass comes last and gives some
// buttons bound here, such as the Welcome ones, the same handler once more.
void MainMobileFlowController::WireButtons() {
    Rebind(homeHomeBtn.Get(), [this] { HandleScentLabHomePressed(); });
    Rebind(scentLabHomeBtn.Get(), [this] { HandleScentLabHomePressed(); });
    Rebind(homeScentLabBtn.Get(), [this] { HandleHomeScentLabPressed(); });
    Rebind(playDemoBtn.Get(), [this] { HandlePlayDemoPressed(); });
    Rebind(homeAppPreferencesBtn.Get(), [this] { HandleMobilePreferencesPressed(); });
    Rebind(scentLabAppPreferencesBtn.Get(), [this] { HandleMobilePreferencesPressed(); });
    Rebind(deviceSettingsBtn.Get(), [this] { HandleMobileTopNavigationNotificationPressed(); });
    // This button is held by its rect, so the Button is looked up on the same object; if there is
    // none, Rebind gets null and does nothing.
    if (scentLabTopNavigationRightButtonRect)
        Rebind(scentLabTopNavigationRightButtonRect->gameObject().GetComponent<ui::Button>(),
               [this] { HandleMobileTopNavigationNotificationPressed(); });
    Rebind(cassetteExitBtn.Get(), [this] { HandleCassetteExitPressed(); });
    Rebind(homeBackdropBtn.Get(), [this] { HandleHomeBackdropPressed(); });
    Rebind(deviceSelectorBtn.Get(), [this] { HandleDeviceSelectorPressed(); });
    Rebind(overlaySelectBtn().Get(), [this] { HandleOverlaySelectPressed(); });
    Rebind(overlayAddBtn().Get(), [this] { HandleOverlayAddPressed(); });
    for (auto& button : cassetteDetailButtons) Rebind(button.Get(), [this] { HandleCassetteDetailPressed(); });
    Rebind(welcomeProceedBtn.Get(), [this] { HandleWelcomeProceedPressed(); });
    Rebind(welcomeAssemblyGuideBtn.Get(), [this] { HandleWelcomeAssemblyGuidePressed(); });
    permissions_.WireButtons();
    Rebind(connectedOnwardsBtn.Get(), [this] { HandleConnectedOnwardsPressed(); });
    naming_.WireInput();
    firmware_.WireButtons();
    Rebind(almostThereSkipBtn.Get(), [this] { HandleAlmostThereSkipPressed(); });
    Rebind(allDoneCalibrateBtn.Get(), [this] { HandleAllDoneCalibratePressed(); });
    RebindCalibrationButtons();
    Rebind(assemblyGuideCloseBtn(), [this] { HandleAssemblyGuideClosePressed(); });
    Rebind(assemblyGuideContinueBtn(), [this] { HandleAssemblyGuideClosePressed(); });
    deviceScan_.WireButtons();
    for (auto& button : homeIntensityButtons) {
        if (!button) continue;
        // The level is read once, at wiring time, and copied into the handler. Renaming the object
        // later has no effect until WireButtons runs again.
        int level = ParseIntensityLevel(button->gameObject().name());
        if (level > 0) Rebind(button.Get(), [this, level] { HandleHomeIntensityPressed(level); });
    }
    RebindGeneratedOnboardingButtons();
}

// Binds every button that CollectButtons returns for the name, each with its own copy of the
// action. A blank name is refused before the search.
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
    // These strings are the link to the scene objects, so renaming a button there means changing
    // its entry here. Several names may share a handler: the two Maybe Later buttons and No
    // Internet Skip all end in HandleMobileFirmwareUpdateMaybeLaterPressed.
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
        // Has to come before the release, which does nothing until onboarding counts as complete.
        MarkMobileOnboardingComplete();
        ReleaseCompletedMobileOnboardingUiIfNeeded();
        // A connected link is not yet a ready session, so SetPage may still turn this into the
        // redirect that waits for the device.
        SetPage(Page::Home, true);
    } else if (ShouldSkipCompletedMobileOnboarding()) {
        ReleaseCompletedMobileOnboardingUiIfNeeded();
        engine::Debug::Log(std::string(kLog) + "Mobile onboarding is complete; opening the BLE connection page.");
        EnterScanningFlow(Page::Home, true, true);
    } else {
        StartStartupSequence();
    }
}

// An earlier run is stopped first, otherwise two intros would switch pages and fade the logos
// against each other.
void MainMobileFlowController::StartStartupSequence() {
    StopStartupSequence();
    startupSequenceRoutine_ = StartCoroutine(RunStartupSequence());
}

void MainMobileFlowController::StopStartupSequence() { StopRoutine(startupSequenceRoutine_); }

engine::Routine MainMobileFlowController::RunStartupSequence() {
    co_await RunLogoIntroSequence();
    // Looked up after the intro, so a link made or lost while the logos were showing decides the
    // next page.
    auto* link = Kyt::ConnectionManager::instance();
    if (IsConnectedDeviceReady()) {
        SetPage(Page::Home, true);
    } else if (link && link->isConnected) {
        // Connected but not ready: a pairing page is shown while the readiness gate runs.
        // PairingStart stands in when the scene has no DeviceSelect page.
        SetPage(PageObject(Page::DeviceSelect) ? Page::DeviceSelect : Page::PairingStart, true);
        BeginConnectedDeviceReadinessGate(false);
    } else {
        SetPage(PageObject(Page::Welcome) ? Page::Welcome : Page::PairingStart, true);
    }
    startupSequenceRoutine_ = {};
}

// Plays what the scene offers. Without logos it returns at once, with one logo it shows and holds
// it, and with both it holds the first, cross-fades and holds the second. A hold of zero or less
// is skipped without waiting.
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
        // The cross-fade needs both logo objects active at the same time, whatever SetPage did
        // with the second. It starts at alpha 0, so it stays unseen until its fade-in begins.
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
    // Negative settings count as zero, so the fade lengths and the delay cannot run backwards.
    double fadeOut = std::max(0.0f, introStartLogoFadeOutSeconds);
    double delay = std::max(0.0f, introEndLogoFadeInDelaySeconds);
    double fadeIn = std::max(0.0f, introEndLogoFadeInSeconds);
    // The longer of the two tracks sets the length. With fade-out 0.5, delay 0.25 and fade-in 0.5
    // the total is 0.75; at 0.5 seconds the first logo has reached 0 and the second is at (0.5 -
    // 0.25) / 0.5 = 0.5.
    double total = std::max(fadeOut, delay + fadeIn);
    double elapsed = 0;
    while (elapsed < total) {
        // Unscaled time matches the realtime waits around the loop, so a changed time scale does
        // not stretch the fade.
        elapsed += engine::Time::UnscaledDelta();
        // A fade of zero length jumps to its end value, which also avoids dividing by zero. The
        // second logo does the same once its delay has passed.
        SetCanvasGroupAlpha(startGroup, fadeOut > 0 ? 1 - std::clamp(elapsed / fadeOut, 0.0, 1.0) : 0);
        double in = fadeIn > 0 ? std::clamp((elapsed - delay) / fadeIn, 0.0, 1.0) : (elapsed >= delay ? 1 : 0);
        SetCanvasGroupAlpha(endGroup, static_cast<float>(in));
        co_await engine::NextFrame{};
    }
    // Sets the end state outright, because with all lengths at zero the loop body never runs.
    SetCanvasGroupAlpha(startGroup, 0);
    SetCanvasGroupAlpha(endGroup, 1);
    // Only here does currentPage_ go from LogoStart to LogoEnd, so the start page is left after
    // the fade and not in the middle of it.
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

// Removes the stored key alone; the completion held by VirelPreferencesService stays as it is.
// Without the key there is nothing to delete, and the save is skipped.
void MainMobileFlowController::ClearMobileOnboardingCompletePreference() {
    if (!storage::Prefs::HasKey(MobileOnboardingCompletePrefKey)) return;
    storage::Prefs::DeleteKey(MobileOnboardingCompletePrefKey);
    storage::Prefs::Save();
}

void MainMobileFlowController::ApplyMobileOnboardingPreferenceResetForTesting() {
    if (mobileOnboardingPreferenceResetApplied_) return;
    if (resetMobileOnboardingCompletePreferenceOnStartForTesting) ClearMobileOnboardingCompletePreference();
    // Set even when the testing setting is off, so turning that setting on after the first call no
    // longer clears anything.
    mobileOnboardingPreferenceResetApplied_ = true;
}

// Completion is recorded before the release routine starts, because the release checks for it. A
// second call while that routine is running starts no other; the running one shows Home.
void MainMobileFlowController::CompleteMobileOnboardingAndShowHome() {
    StopMobileFirmwareRestartFlow(true, "mobile_onboarding_complete_handoff");
    MarkMobileOnboardingComplete();
    // With nothing left to release, or with the object inactive and so unable to run a coroutine,
    // Home is requested directly.
    if (!releaseMobileOnboardingUiAfterCompletion || mobileOnboardingUiReleased_ || !gameObject().activeInHierarchy()) {
        SetPage(Page::Home, true);
        return;
    }
    if (!mobileOnboardingCompletionRoutine_) mobileOnboardingCompletionRoutine_ = StartCoroutine(RunOnboardingCompletion());
}

// The blocker covers the screen while the onboarding pages are destroyed and their assets
// unloaded. It is hidden after SetPage, with the same token, so the emptied pages are not seen in
// between.
engine::Routine MainMobileFlowController::RunOnboardingCompletion() {
    LogMobileMemoryCheckpoint("before onboarding release");
    session::AppLoadingBlocker::Show(MobileOnboardingReleaseBlockerToken, "Loading", 8);
    ReleaseCompletedMobileOnboardingUiIfNeeded();
    // The unload routine clears this handle as its last step, and that ends the wait. If no unload
    // was started, one frame passes before Home is built.
    if (mobileOnboardingAssetUnloadRoutine_)
        co_await engine::WaitWhile{[this] { return static_cast<bool>(mobileOnboardingAssetUnloadRoutine_); }};
    else
        co_await engine::NextFrame{};
    LogMobileMemoryCheckpoint("before Home after onboarding release");
    SetPage(Page::Home, true);
    session::AppLoadingBlocker::Hide(MobileOnboardingReleaseBlockerToken);
    mobileOnboardingCompletionRoutine_ = {};
}

// Collects first and destroys afterwards, so the child list is not changed while it is walked.
// Returns how many were handed over for destruction, 0 for a null root or a blank name.
int MainMobileFlowController::DestroyDirectChildrenByExactName(Transform* root, std::string_view name) {
    std::vector<GameObject*> doomed;
    GetDirectChildrenByExactName(root, name, &doomed);
    for (auto* object : doomed) MobileSceneLookup::DestroySceneObject(object);
    return static_cast<int>(doomed.size());
}

// Compares object addresses with direct children only, so a kept object lying deeper would go down
// with its parent. Children already waiting for destruction are skipped and not counted a second
// time.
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

// Runs once, and only after completion is recorded. Routines and helpers that use the pages are
// stopped first, then the objects are destroyed, and then the references to them are dropped.
// Nothing under bleRoot survives except the direct children listed in kept.
void MainMobileFlowController::ReleaseCompletedMobileOnboardingUiIfNeeded() {
    if (!releaseMobileOnboardingUiAfterCompletion || mobileOnboardingUiReleased_ || !IsMobileOnboardingComplete()) return;
    // Set before the work begins, so a call arriving from one of the steps below returns at once.
    mobileOnboardingUiReleased_ = true;
    StopStartupSequence();
    StopMobileFirmwareUpdateRoutine(true);
    deviceScan_.StopBleConnectedSuccessRoutine();
    assemblyGuide_.ReleasePage();
    calibration_.ReleasePages();
    Transform* root = bleRoot ? &bleRoot->transform() : nullptr;
    int destroyed = 0;
    std::vector<GameObject*> kept;
    // Released pages go by name, which also catches several objects with one name, while Kept
    // pages are gathered from pages. The sweep after the loop removes the direct children that
    // neither group covers.
    for (const PageRow& row : MainMobilePageTable::Rows()) {
        if (row.lifetime == PageLifetime::Released)
            for (std::string_view name : {row.objectName, row.overlayName})
                destroyed += DestroyDirectChildrenByExactName(root, name);
        if (row.lifetime == PageLifetime::Kept)
            if (auto* object = PageObject(row.page)) kept.push_back(object);
    }
    destroyed += DestroyDirectChildrenExcept(root, kept);
    engine::Debug::Log(std::string(kLog) + "Released completed mobile onboarding UI. Destroyed " +
                       std::to_string(destroyed) + " onboarding-only roots.");
    // With its slot emptied, PageObject gives null for a released page, and code that chooses a
    // page by that test takes its fallback.
    for (const PageRow& row : MainMobilePageTable::Rows())
        if (row.lifetime == PageLifetime::Released) pages[static_cast<int>(row.page)].Reset();
    permissionPromptOverlay.Reset();
    notificationPromptOverlay.Reset();
    StopOnboardingRoutines();
    for (auto* button : {&connectedOnwardsBtn, &welcomeProceedBtn, &welcomeAssemblyGuideBtn,
                         &almostThereCalibrateBtn, &almostThereSkipBtn, &allDoneCalibrateBtn, &allDoneSkipBtn})
        button->Reset();
    permissions_.ReleasePages();
    naming_.ReleasePage();
    // Started last, when the references above are gone, since an asset that is still referenced
    // does not count as unused.
    if (unloadUnusedAssetsAfterMobileOnboardingRelease && !mobileOnboardingAssetUnloadRoutine_ &&
        ComponentEnabledAndActive())
        mobileOnboardingAssetUnloadRoutine_ = StartCoroutine(UnloadReleasedMobileOnboardingAssets());
}

// The pictures and clips only the released pages held go back to the system.
engine::Routine MainMobileFlowController::UnloadReleasedMobileOnboardingAssets() {
    // The frame in between lets the engine finish destroying the pages, which until then can still
    // hold their assets.
    co_await engine::NextFrame{};
    co_await ui::Resources::UnloadUnusedAssets();
    LogMobileMemoryCheckpoint("after onboarding asset unload");
    // Has to stay the last step: RunOnboardingCompletion waits for this handle to clear before it
    // opens Home.
    mobileOnboardingAssetUnloadRoutine_ = {};
}

}  // namespace virel::mobile
