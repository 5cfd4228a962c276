// The calibration pages of the setup flow: placing the device with a full-strength test scent, then
// choosing the default scent level from four previews, from the closing screen or from Preferences.
// The pages themselves are DesktopCalibrationPages; here is where the flow enters and leaves them.
#include "desktop/home/DesktopMainMenuTabsController.h"
#include "desktop/setup/DesktopSetupFlowController.h"
#include "platform/engine/Log.h"
#include "session/preferences/VirelPreferencesService.h"

namespace virel::desktop {

using engine::Debug;
using State = DesktopSetupFlowController::DesktopSetupState;

// --- References and wiring ---

void DesktopSetupFlowController::CacheDesktopCalibrationReferences() { calibrationPages_.Bind(); }

void DesktopSetupFlowController::WireDesktopCalibrationButtons() {
    using C = DesktopSetupFlowController;
    const auto call = [this](void (C::*handler)()) { return [this, handler] { (this->*handler)(); }; };
    // Matched by position, like the other pages' handlers. The last one differs: it carries the
    // level of the clicked card.
    calibrationPages_.WireButtons({call(&C::HandleDesktopCalibrationExitClicked),
                                   call(&C::HandleDesktopCalibrationFlowerPlayClicked),
                                   call(&C::HandleDesktopCalibrationPositioningProceedClicked),
                                   call(&C::HandleDesktopCalibrationAssemblyGuideClicked),
                                   call(&C::HandleDesktopCalibrationIntensityProceedClicked),
                                   [this](int level) { HandleDesktopCalibrationIntensityLevelClicked(level); }});
}

// --- Entry ---

bool DesktopSetupFlowController::OpenCalibrationFromPreferences() {
    // A refusal leaves the return flag and the current page as they were, and the false result
    // tells Preferences that nothing was opened.
    if (!desktopCalibrationEnabled) {
        Debug::LogWarning("[DesktopSetupFlowController] Desktop calibration is disabled; Preferences cannot open the "
                          "calibration flow.",
                          this);
        return false;
    }
    // Set before the flow starts, because it steers two later steps: which level the intensity
    // page begins with, and where Exit and Proceed lead.
    returnToPreferencesAfterCalibration = true;
    StartDesktopCalibrationFlow();
    return true;
}

void DesktopSetupFlowController::HandleFinalCalibrate() {
    // With calibration switched off, the button still leads somewhere: straight to the home
    // screen, as the end of setup.
    if (!desktopCalibrationEnabled) {
        GoToHomeScreen();
        return;
    }
    // Cleared explicitly, so a flag left by an earlier visit from Preferences cannot send this run
    // back there.
    returnToPreferencesAfterCalibration = false;
    StartDesktopCalibrationFlow();
}

void DesktopSetupFlowController::StartDesktopCalibrationFlow() {
    CacheReferences();
    // Setup work that is still pending could change the page or raise a prompt in the middle of
    // calibration, so it is ended before the first page is set.
    StopFirmwareCheckRoutine();
    StopConnectTimeout();
    StopDeferredConnectStart();
    StopConnectionAttempts();
    StopDesktopDeviceSwitchRoutine();
    // The modal is dropped by writing the field directly, so the ApplyVisibility call after it is
    // what takes the prompt and the backdrop off the screen.
    currentModalState = DesktopSetupModal::None;
    ApplyVisibility();
    screenParts_.ShowBeside(false, false);
    // An earlier exit may have deactivated this object. It has to be active again before the page
    // is set, since coroutines cannot start on an inactive one.
    if (!gameObject().activeSelf()) gameObject().SetActive(true);
    calibrationPages_.ResetPreview();
    StopDesktopCalibrationPreviewReadyWait();
    SetPageState(State::CalibrationPositioning, true);
}

// Covers three moves: onto positioning, onto intensity, and out of calibration altogether. Going
// from positioning to intensity takes the second branch, so the videos are not stopped here in
// that case.
void DesktopSetupFlowController::OnDesktopCalibrationPageChanged(State oldState, State newState) {
    if (newState == State::CalibrationPositioning) {
        // Coming back to positioning, also from the assembly guide, starts the test over; Proceed
        // stays without effect until it has been completed again.
        calibrationPages_.ResetPreview();
        StopDesktopCalibrationPreviewReadyWait();
    } else if (newState == State::CalibrationIntensity) {
        calibrationPages_.SelectLevel(ResolveDesktopCalibrationStartingIntensityLevel());
    } else if (IsCalibrationState(oldState)) {
        StopDesktopCalibrationPreviewReadyWait();
        StopDesktopCalibrationVideos();
    }
}

// --- Showing and hiding ---

void DesktopSetupFlowController::ApplyDesktopCalibrationVisibility(bool show) {
    if (!calibrationPages_.Show(show, currentPageState == State::CalibrationPositioning))
        Debug::LogError("[DesktopSetupFlowController] Desktop Calibration UI is not wired. Ensure the 'Desktop "
                        "Calibration Flow' object exists under the Canvas in the scene and its references are "
                        "assigned on this component.",
                        this);
}

void DesktopSetupFlowController::StopDesktopCalibrationVideos() { calibrationPages_.StopVideos(); }

// With resetState false the pages disappear but the flow remembers where it was. With true, a
// calibration page becomes Base, while a page outside calibration is left as it is.
void DesktopSetupFlowController::HideDesktopCalibrationRuntimeUi(bool resetState) {
    calibrationPages_.Hide();
    // A plain reset, not a page change: no log, no analytics.
    if (resetState && IsCalibrationState(currentPageState)) currentPageState = State::Base;
}

// --- The test scent and the level cards ---

void DesktopSetupFlowController::StopDesktopCalibrationPreviewReadyWait() { calibrationPages_.StopPreviewWait(); }

void DesktopSetupFlowController::HandleDesktopCalibrationFlowerPlayClicked() { calibrationPages_.StartPreview(); }

void DesktopSetupFlowController::UpdateDesktopCalibrationPositioningVisualState() {
    calibrationPages_.UpdatePositioningVisuals();
}

bool DesktopSetupFlowController::TryPlayDesktopCalibrationOdor(std::string_view odorKey, int level) {
    return calibrationPages_.TryPlayOdor(odorKey, level);
}

float DesktopSetupFlowController::ResolveDesktopCalibrationIntensityScalar(int level) {
    return DesktopCalibrationPages::IntensityScalar(level);
}

bool DesktopSetupFlowController::IsDesktopCalibrationIntensityPreviewBlocked() const {
    return calibrationPages_.IntensityPreviewBlocked();
}

void DesktopSetupFlowController::HandleDesktopCalibrationIntensityLevelClicked(int level) {
    calibrationPages_.PreviewLevel(level);
}

void DesktopSetupFlowController::UpdateDesktopCalibrationIntensitySelectionVisuals() {
    calibrationPages_.UpdateIntensityVisuals();
}

// --- Levels and saving ---

int DesktopSetupFlowController::ResolveDesktopCalibrationStartingIntensityLevel() const {
    // From Preferences the selection starts at the level the preferences service reports; from the
    // closing screen it starts at the level the calibration pages have stored.
    if (returnToPreferencesAfterCalibration)
        return session::VirelPreferencesService::EnsureInstance()->CalibrationIntensityLevel();
    return DesktopCalibrationPages::StoredLevel();
}

void DesktopSetupFlowController::LoadDesktopCalibrationIntensityFromPrefs() {
    calibrationPages_.SelectLevel(ResolveDesktopCalibrationStartingIntensityLevel());
}

bool DesktopSetupFlowController::IsDesktopCalibrationState() const { return IsCalibrationState(currentPageState); }

void DesktopSetupFlowController::SaveDesktopCalibrationIntensityToPrefs(bool recordCalibrationCompletion) {
    calibrationPages_.SaveLevel(recordCalibrationCompletion);
}

// --- Leaving ---

void DesktopSetupFlowController::HandleDesktopCalibrationPositioningProceedClicked() {
    // Until the test scent has run its course a click does nothing, so the intensity page cannot
    // be reached without having tried the placement.
    if (!calibrationPages_.PreviewComplete()) return;
    StopDesktopCalibrationPreviewReadyWait();
    SetPageState(State::CalibrationIntensity, true);
}

void DesktopSetupFlowController::HandleDesktopCalibrationAssemblyGuideClicked() {
    if (!assemblyGuideEnabled) return;
    StopDesktopCalibrationPreviewReadyWait();
    StopDesktopCalibrationVideos();
    // The only start of the guide here with a return page other than Base: leaving the guide leads
    // back to positioning.
    StartAssemblyGuide(State::CalibrationPositioning);
}

// Leaves without saving the level. The way out depends on the start: back to Preferences if it
// came from there, else the next screen if the scene has one, else Base.
void DesktopSetupFlowController::HandleDesktopCalibrationExitClicked() {
    StopDesktopCalibrationPreviewReadyWait();
    StopDesktopCalibrationVideos();
    if (TryReturnToPreferencesCalibrationSection("Calibration not changed.", false)) return;
    if (engine::GameObject* root = calibrationPages_.Refs().root.Get()) root->SetActive(false);
    if (ScreenParts().nextScreenRoot) {
        // The page is reset before this object is switched off, so the controller does not wake up
        // later still believing it is in calibration.
        HideDesktopCalibrationRuntimeUi(true);
        ScreenParts().nextScreenRoot->SetActive(true);
        gameObject().SetActive(false);
    } else {
        SetPageState(State::Base, true);
    }
}

void DesktopSetupFlowController::HandleDesktopCalibrationIntensityProceedClicked() {
    // Saved before the way out is chosen, so the level is kept even if the return to Preferences
    // ends in the reconnect route.
    SaveDesktopCalibrationIntensityToPrefs(true);
    if (TryReturnToPreferencesCalibrationSection("Calibration settings saved.", false)) return;
    HideDesktopCalibrationRuntimeUi(true);
    GoToHomeScreen();
}

// True means the exit has been dealt with, even if it led to the home route, and the caller must
// stop. False means the caller has to leave by its own path.
bool DesktopSetupFlowController::TryReturnToPreferencesCalibrationSection(std::string_view statusMessage,
                                                                          bool isWarning) {
    if (!returnToPreferencesAfterCalibration) return false;
    // Used up at once, before anything can fail, so one visit from Preferences accounts for one
    // return attempt at most.
    returnToPreferencesAfterCalibration = false;
    CacheReferences();
    // Preferences expects a ready device. If the connection was lost during calibration, the home
    // route is taken instead and the status message is dropped.
    if (!IsConnectedDeviceReady()) {
        Debug::LogWarning("[DesktopSetupFlowController] Calibration could not return to Preferences because the "
                          "device session is no longer ready; routing through reconnect.",
                          this);
        HideDesktopCalibrationRuntimeUi(true);
        GoToHomeScreen();
        return true;
    }
    // The argument includes inactive objects, which matters because the menu may be hidden while
    // the setup flow is on the screen.
    auto* tabs = engine::FindObjectOfType<DesktopMainMenuTabsController>(true);
    if (!tabs) {
        Debug::LogWarning("[DesktopSetupFlowController] Preferences return target was requested, but "
                          "DesktopMainMenuTabsController was not found.",
                          this);
        return false;
    }
    HideDesktopCalibrationRuntimeUi(true);
    screenParts_.ShowBeside(true, false);
    gameObject().SetActive(false);
    // Called after this object is deactivated, so the setup screen is already gone when the
    // section opens.
    tabs->ShowPreferencesCalibrationSection(std::string(statusMessage), isWarning);
    return true;
}

// --- Button chrome and the closing screen ---

void DesktopSetupFlowController::ApplyDesktopCalibrationFinalActionLayout() {
    const auto rectOf = [](const engine::Ref<ui::Button>& button) {
        return button ? button->gameObject().GetComponent<ui::RectTransform>() : nullptr;
    };
    ui::RectTransform* calibrate = rectOf(ScreenParts().finalCalibrateButton);
    ui::RectTransform* skip = rectOf(ScreenParts().finalSkipButton);
    // Both buttons are needed; with one missing, the designed layout stays as it is.
    if (!calibrate || !skip) return;
    // Copied before anything is placed, because place overwrites the very fields the corner is
    // worked out from.
    const engine::Vector2 p = calibrate->anchoredPosition, size = calibrate->sizeDelta;
    // The corner is the fixed point. A 200 by 50 button centred at (0, 0) with pivot 0.5 has its
    // left edge at -100 and its top at 25. Resized to 122 by 40 it moves to (-39, 5), which has
    // the same corner, so running this twice changes nothing more.
    const engine::Vector2 leftTop{p.x - size.x * calibrate->pivot.x, p.y + size.y * (1 - calibrate->pivot.y)};
    const auto place = [](ui::RectTransform& r, float left, float top, float width, float height) {
        r.sizeDelta = {width, height};
        r.anchoredPosition = {left + width * r.pivot.x, top - height * (1 - r.pivot.y)};
    };
    place(*calibrate, leftTop.x, leftTop.y, 122, 40);
    // Skip starts 8 units to the right of Calibrate: with a left edge of -100 that is -100 + 122 +
    // 8 = 30. The position is worked out in Calibrate's coordinates, so both need the same parent
    // and anchors.
    place(*skip, leftTop.x + 122 + 8, leftTop.y, 139, 40);
}

}  // namespace virel::desktop
