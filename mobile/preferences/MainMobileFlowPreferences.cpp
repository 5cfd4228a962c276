// The controller's side of the preferences pages: making and showing the view, its width rebuild,
// the Preferences tab, the silent firmware check with its 300 s throttle, the anchor scroll and the
// Device Settings entry points.
#include "link/connection/ConnectionManager.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/rect/Canvas.h"
#include "platform/ui/rect/RectTransform.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/firmware/VirelFirmwareUpdateServices.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::mobile {

using View = MainMobileFlowController::MobilePreferencesRuntimeView;

// The bar's parent comes first, so that the view can sit beside the bar as a sibling. Without a
// bar, or with a bar that has no parent, homeRoot is used, and the result is null when that is
// missing too.
Transform* MainMobileFlowController::ResolveMobilePreferencesRuntimeParent() const {
    if (bottomNavigationRect && bottomNavigationRect->transform().parent()) return bottomNavigationRect->transform().parent();
    return homeRoot ? &homeRoot->transform() : nullptr;
}

// Matches direct children by name, so it also removes a view this controller holds no pointer to.
// Counting down keeps the remaining indices right when a child leaves the list.
void MainMobileFlowController::DestroyExistingMobilePreferencesRuntime(Transform* parent) {
    if (!parent) return;
    for (int i = parent->childCount() - 1; i >= 0; --i) {
        auto& child = parent->GetChild(i)->gameObject();
        if (child.name() != View::RootName) continue;
        child.SetActive(false);
        MobileSceneLookup::DestroySceneObject(&child);
    }
}

// Does nothing while mobilePreferencesView_ is set, so a caller that wants a fresh view must reset
// that field first. The homeRoot guard also means the resolved parent cannot be null further down.
void MainMobileFlowController::EnsureMobilePreferencesRuntimeView() {
    if (mobilePreferencesView_ || !homeRoot) return;
    Transform* parent = ResolveMobilePreferencesRuntimeParent();
    // Leftovers may hang under homeRoot or under the bar's parent, so both are swept, and swept
    // once when they are the same transform.
    DestroyExistingMobilePreferencesRuntime(&homeRoot->transform());
    if (parent != &homeRoot->transform()) DestroyExistingMobilePreferencesRuntime(parent);
    if (preferencesRuntimeView_) preferencesRuntimeView_->Dispose();
    preferencesRuntimeView_ = std::make_shared<View>(*this, parent);
    auto& view = *preferencesRuntimeView_;
    if (bottomNavigationRect) view.PlaceBefore(&bottomNavigationRect->transform());
    view.DeviceCardPressed = [this] { HandleMobilePreferencesDeviceCardPressed(); };
    view.AppPreferencesAnchorPressed = [this](MobileAppPreferencesAnchor anchor) {
        HandleMobileAppPreferencesAnchorPressed(anchor);
    };
    view.BackPressed = [this] { HandleMobilePreferencesBackPressed(); };
    view.FirmwareCheckPressed = [this] { HandleMobilePreferencesFirmwareCheckPressed(); };
    // Only an empty hook gets the default, so a hook set from elsewhere survives every rebuild of
    // the view.
    if (!mobilePreferencesHooks.installFirmwareFromPreferences)
        mobilePreferencesHooks.installFirmwareFromPreferences = [this] { HandleMobilePreferencesFirmwareInstallPressed(); };
    // The hook is looked up at press time, not copied, so one that is replaced after the view was
    // built still takes effect.
    view.FirmwareInstallPressed = [this] {
        if (mobilePreferencesHooks.installFirmwareFromPreferences) mobilePreferencesHooks.installFirmwareFromPreferences();
    };
    view.PairNewDevicePressed = [this] { HandleMobilePreferencesPairNewDevicePressed(); };
    view.CalibrationPressed = [this] { HandleMobilePreferencesCalibrationPressed(); };
    mobilePreferencesView_ = &view.root()->gameObject();
}

// The two page flags pick the subpage. For Page::Preferences both are false, while
// Page::DeviceSettings passes true and false. A page without the Preferences trait hides the view.
void MainMobileFlowController::ShowMobilePreferencesViewForPage(Page page, bool resetScroll) {
    auto* view = preferencesView();
    if (!view) return;
    view->SetVisible(MainMobilePageTable::Row(page).Has(PageTrait::Preferences), page == Page::DeviceSettings,
                     page == Page::AppPreferences, resetScroll);
}

void MainMobileFlowController::RebuildMobilePreferencesForCurrentWidthIfNeeded() {
    auto* view = preferencesView();
    if (!view || !view->NeedsRebuildForCurrentWidth()) return;
    // A pending anchor scroll was meant for the old layout, and the rebuilt page is shown with its
    // scroll reset, so the scroll is dropped first.
    StopRoutine(mobileAppPreferencesAnchorRoutine_);
    view->Dispose();
    // Without this reset EnsureMobilePreferencesRuntimeView would return at its first check and no
    // new view would be made.
    mobilePreferencesView_.Reset();
    EnsureMobilePreferencesRuntimeView();
    ShowMobilePreferencesViewForPage(currentPage_, true);
}

void MainMobileFlowController::HandleMobilePreferencesPressed() {
    StopScan();
    if (deviceOverlay_.IsOpen()) deviceOverlay()->SetActive(false);
    if (cassetteModal && cassetteModal->activeSelf()) cassetteModal->SetActive(false);
    SetPage(Page::Preferences, true);
    // Comes after the page switch and fails silently: when a condition is not met, the page simply
    // opens without a check.
    MaybeStartMobilePreferencesFirmwareAutoCheck();
}

void MainMobileFlowController::MaybeStartMobilePreferencesFirmwareAutoCheck() {
    auto services = session::VirelFirmwareUpdateServices::Current();
    const bool simulation = services && services->IsFirmwareUpdateFlowSimulationEnabled();
    // Simulation overrides the skip flag, but the conditions below, a connected link among them,
    // still apply to it.
    if (skipMobileFirmwareUpdateCheck && !simulation) return;
    auto* view = preferencesView();
    if (!view || mobilePreferencesFirmwareCheckRunning_) return;
    auto* link = GetManager();
    if (!link || !link->isConnected) return;
    const double now = engine::Time::Realtime();
    // The throttle holds only while the view has a result to show. With the last automatic check
    // at 1000 s, a visit at 1200 s is skipped and one at 1300 s checks again; a view without a
    // result checks at once.
    if (view->HasFirmwareCheckResult() &&
        now - lastMobilePreferencesFirmwareAutoCheckRealtime < MobilePreferencesFirmwareAutoCheckCooldownSeconds)
        return;
    if (!ComponentEnabledAndActive()) return;
    // Stamped after the last guard, so a refused attempt does not use up the cooldown. A check
    // started by the button leaves this time alone.
    lastMobilePreferencesFirmwareAutoCheckRealtime = now;
    mobilePreferencesFirmwareCheckRunning_ = true;
    mobilePreferencesFirmwareCheckRoutine_ = StartCoroutine(MobilePreferencesFirmwareCheckRoutine(false));
}

// Shares the running flag with the automatic check, so the two cannot overlap, but ignores both
// the cooldown and the skip flag.
void MainMobileFlowController::HandleMobilePreferencesFirmwareCheckPressed() {
    if (mobilePreferencesFirmwareCheckRunning_ || !ComponentEnabledAndActive()) return;
    mobilePreferencesFirmwareCheckRunning_ = true;
    mobilePreferencesFirmwareCheckRoutine_ = StartCoroutine(MobilePreferencesFirmwareCheckRoutine(true));
}

// Both kinds of check run through here, and showStatus is true only for the button's. The callers
// raise the running flag, and this routine lowers it after the await.
engine::Routine MainMobileFlowController::MobilePreferencesFirmwareCheckRoutine(bool showStatus) {
    if (auto* view = preferencesView()) {
        view->SetFirmwareCheckInProgress(true);
        if (showStatus) view->ShowDeviceStatus("Checking firmware updates...");
    }
    std::optional<session::VirelFirmwareCheckResult> result;
    if (auto* preferences = session::VirelPreferencesService::EnsureInstance()) {
        // The callback writes to a local of this coroutine, which stays alive across the await. If
        // there is no service or the callback does not run, result stays empty and is applied like
        // that.
        auto check = preferences->CheckFirmwareUpdateStatus(
            mobileFirmwareVersionTimeoutSeconds, [&result](const session::VirelFirmwareCheckResult& r) { result = r; });
        co_await std::move(check);
    }
    mobilePreferencesFirmwareCheckRunning_ = false;
    // The view is fetched again because a width rebuild may have replaced it during the await.
    if (auto* view = preferencesView()) {
        view->ApplyFirmwareCheckResult(result);
        if (showStatus) view->ShowDeviceStatus(BuildMobilePreferencesFirmwareStatusMessage(result));
    }
}

// A stopped routine never reaches its own cleanup, so the flag and the progress display are put
// back here. The old flag is read first, so an idle view is left untouched.
void MainMobileFlowController::StopMobilePreferencesFirmwareCheckRoutine() {
    const bool wasRunning = mobilePreferencesFirmwareCheckRunning_;
    StopRoutine(mobilePreferencesFirmwareCheckRoutine_);
    mobilePreferencesFirmwareCheckRunning_ = false;
    if (auto* view = preferencesView(); view && wasRunning) view->SetFirmwareCheckInProgress(false);
}

void MainMobileFlowController::HandleMobileAppPreferencesAnchorPressed(MobileAppPreferencesAnchor anchor) {
    SetPage(Page::AppPreferences, true);
    StartMobileAppPreferencesAnchorScroll(anchor);
}

void MainMobileFlowController::StartMobileAppPreferencesAnchorScroll(MobileAppPreferencesAnchor anchor) {
    // A second press replaces the waiting scroll, so the last anchor chosen wins.
    StopRoutine(mobileAppPreferencesAnchorRoutine_);
    if (ComponentEnabledAndActive())
        mobileAppPreferencesAnchorRoutine_ = StartCoroutine(ScrollMobileAppPreferencesToAnchorNextFrame(anchor));
}

engine::Routine MainMobileFlowController::ScrollMobileAppPreferencesToAnchorNextFrame(MobileAppPreferencesAnchor anchor) {
    // The page was switched in this same frame. One frame's wait and a forced canvas update give
    // the sections their final positions before the offset is read.
    co_await engine::NextFrame{};
    ui::Canvas::ForceUpdateCanvases();
    if (auto* view = preferencesView()) view->ScrollAppPreferencesToAnchor(anchor);
    mobileAppPreferencesAnchorRoutine_ = {};
}

void MainMobileFlowController::HandleMobilePreferencesPairNewDevicePressed() {
    // When the gate is shown the press ends here, so neither the analytics event nor the scan
    // happens.
    if (TryShowPairingReadinessGate(false)) return;
    services::VirelAnalyticsService::RecordOnboardingConnectionMethodSelected("mobile", "BLE",
                                                                              "preferences_pair_new_device");
    EnterScanningFlow(Page::DeviceSettings, true, false);
}

// A hook that is set decides alone: if it returns false, the built-in flow is not tried and the
// status message appears. The built-in flow is only for the case without a hook.
void MainMobileFlowController::HandleMobilePreferencesCalibrationPressed() {
    if (mobilePreferencesHooks.startCalibration &&
        mobilePreferencesHooks.startCalibration(Page::DeviceSettings, Page::DeviceSettings))
        return;
    if (!mobilePreferencesHooks.startCalibration && EnsureMobileCalibrationFlowAvailable()) {
        // The intensity is loaded before the flow starts.
        LoadMobileCalibrationIntensityFromPreferences();
        StartCalibrationFlow(Page::DeviceSettings, Page::DeviceSettings);
        return;
    }
    if (auto* view = preferencesView()) view->ShowDeviceStatus("Calibration flow is not available in this scene.");
}

}  // namespace virel::mobile
