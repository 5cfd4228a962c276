// The phone's side of the restart after an update: the firmware pages' binding, the tuning and the
// ends around the shared restart verifier, the ways out of the firmware pages, and the app leaving
// the foreground mid-update.
#include <string>

#include "firmware/release/QimUploadManager.h"
#include "mobile/firmware/MobileFirmwareInstaller.h"
#include "mobile/firmware/MobileOnboardingFirmware.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/onboarding/MobileOnboardingUnitSupport.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/text/Label.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/status/DeviceStatus.h"
#include "views/widgets/LoopingProgressBar.h"

namespace virel::mobile {
namespace {

using onboarding_units::Rebind;
using L = MobileSceneLookup;
using engine::Debug;
using engine::Transform;

constexpr std::string_view kLog = "[MainMobileFlowController] ";

}  // namespace

// The verifier gets this object as its Host and the flow beside it. Both are held by reference or
// used later, so the flow has to outlive this unit.
MobileOnboardingFirmware::MobileOnboardingFirmware(MainMobileFlowController& flow)
    : flow_(flow), mobileFirmwareRestartVerifier_(*this, flow, FirmwareRestartVerifierOptions()) {}

firmware::FirmwareRestartOptions MobileOnboardingFirmware::FirmwareRestartVerifierOptions() {
    firmware::FirmwareRestartOptions options;
    options.logPrefix = std::string(kLog);
    options.metadataHoldName = "mobile_firmware_restart_hold";
    options.metadataSource = "mobile_firmware_restart";
    options.timeoutReturnPath = "the existing mobile scan flow";
    options.holdVerifiedDeviceUntilHandoff = true;
    return options;
}

// ---- binding ----

void MobileOnboardingFirmware::Bind() {
    // Starts from empty references, so an object missing from the current scene is reported
    // instead of being hidden by an old binding.
    scene_ = {};
    enum class Kind { Button, ProgressFill, ProgressText };
    // One row of the table below. The kind says which of the three member pointers is filled; the
    // other two stay null, so a row whose kind and pointer do not match would write through a null
    // member pointer.
    struct Name {
        Page page;
        std::string_view name;
        Kind kind;
        engine::Ref<ui::Button> Scene::*button = nullptr;
        engine::Ref<ui::RectTransform> Scene::*fill = nullptr;
        engine::Ref<ui::RichTextLabel> Scene::*text = nullptr;
    };
    // Each row ties a page and an object name to one Scene field. The fill and text rows carry
    // nullptr for the columns before theirs, because the pointers are given by position.
    const Name names[] = {
        {Page::MobileUpdateAvailable, "btn - Update Available Maybe Later", Kind::Button, &Scene::availableLaterBtn},
        {Page::MobileUpdateAvailable, "btn - Update Available Update", Kind::Button, &Scene::availableUpdateBtn},
        {Page::MobileNoInternet, "btn - No Internet Retry", Kind::Button, &Scene::noInternetRetryBtn},
        {Page::MobileNoInternet, "btn - No Internet Skip", Kind::Button, &Scene::noInternetSkipBtn},
        {Page::MobileUpdateFailed, "btn - Update Failed Maybe Later", Kind::Button, &Scene::failedLaterBtn},
        {Page::MobileUpdateFailed, "btn - Update Failed Retry", Kind::Button, &Scene::failedRetryBtn},
        {Page::MobileUpdateDownloading, "btn - Update Download Cancel", Kind::Button, &Scene::downloadCancelBtn},
        {Page::MobileUpdateComplete, "btn - Update Complete Got It", Kind::Button, &Scene::completeGotItBtn},
        {Page::MobileUpdateDownloading, "Loading Fill", Kind::ProgressFill, nullptr, &Scene::downloadProgressFill},
        {Page::MobileUpdateUpdating, "Loading Fill", Kind::ProgressFill, nullptr, &Scene::updateProgressFill},
        {Page::MobileUpdateDownloading, "Text Progress", Kind::ProgressText, nullptr, nullptr, &Scene::downloadProgressText},
        {Page::MobileUpdateUpdating, "Text Progress", Kind::ProgressText, nullptr, nullptr, &Scene::updateProgressText},
    };
    std::string missing;
    for (const auto& entry : names) {
        // A page the scene lacks is the page table's to report.
        GameObject* page = flow_.PageObject(entry.page);
        if (!page) continue;
        bool found = false;
        switch (entry.kind) {
            case Kind::Button:
                scene_.*entry.button = L::FindFirstButton(&page->transform(), entry.name);
                found = static_cast<bool>(scene_.*entry.button);
                break;
            case Kind::ProgressFill:
                // The search starts from the row's own page, which is what keeps the two "Loading
                // Fill" bars and the two "Text Progress" labels apart.
                if (Transform* node = L::FindDeepExact(&page->transform(), entry.name))
                    scene_.*entry.fill = ui::RectTransform::Of(node->gameObject());
                // Tests the reference, not the node, so an object that exists but lacks the wanted
                // component is counted as missing too.
                found = static_cast<bool>(scene_.*entry.fill);
                break;
            case Kind::ProgressText:
                if (Transform* node = L::FindDeepExact(&page->transform(), entry.name))
                    scene_.*entry.text = node->gameObject().GetComponent<ui::RichTextLabel>();
                found = static_cast<bool>(scene_.*entry.text);
                break;
        }
        if (found) continue;
        // Collects the names into one comma-separated list, giving a single warning for the whole
        // binding. Two misses read like "btn - Update Failed Retry, Loading Fill (page name)".
        missing += (missing.empty() ? "" : ", ") + std::string(entry.name);
        // The two progress bars share their names; the page tells them apart.
        if (entry.kind != Kind::Button) missing += " (" + page->name() + ")";
    }
    if (!missing.empty())
        Debug::LogWarning("[MobileOnboardingFirmware] Objects not found on the firmware pages: " + missing, &flow_);
    // The restart bar lives outside Scene and is not in the warning above; the places that start
    // and stop it check for null instead.
    if (GameObject* restarting = flow_.PageObject(Page::MobileFirmwareRestarting))
        mobileFirmwareRestart_.progressBar = restarting->GetComponentInChildren<views::LoopingProgressBar>(true);
}

void MobileOnboardingFirmware::WireButtons() {
    // The three ways of putting the update off, from the offer, no-internet and failed pages,
    // share one handler.
    for (auto* later : {scene_.availableLaterBtn.Get(), scene_.noInternetSkipBtn.Get(), scene_.failedLaterBtn.Get()})
        Rebind(later, [this] { flow_.HandleMobileFirmwareUpdateMaybeLaterPressed(); });
    // Presses go through the flow's methods, not straight to the handlers of this class, so the
    // flow stays the single entry for them. The no-internet retry at the end has no counterpart
    // here at all.
    Rebind(scene_.availableUpdateBtn.Get(), [this] { flow_.HandleMobileFirmwareUpdatePressed(); });
    Rebind(scene_.failedRetryBtn.Get(), [this] { flow_.HandleMobileUpdateFailedRetryPressed(); });
    Rebind(scene_.downloadCancelBtn.Get(), [this] { flow_.HandleMobileFirmwareDownloadCancelPressed(); });
    Rebind(scene_.completeGotItBtn.Get(), [this] { flow_.HandleMobileUpdateCompleteGotItPressed(); });
    Rebind(scene_.noInternetRetryBtn.Get(), [this] { flow_.HandleMobileNoInternetRetryPressed(); });
}

// ---- the operations, run by the verifier ----

void MobileOnboardingFirmware::NotifyMobileFirmwareRestartExpected() {
    // Uses the version known at this moment. If the install reports its version later, the
    // installer's onEnded passes it to the verifier separately.
    mobileFirmwareRestartVerifier_.NotifyExpected(mobileFirmwareRestart_.expectedVersion);
}

void MobileOnboardingFirmware::BeginMobileFirmwareRestartWait() { mobileFirmwareRestartVerifier_.BeginWait(); }

bool MobileOnboardingFirmware::TryHandleMobileFirmwareRestartDeviceFound(const Kyt::ConnectionManager::DevicePtr& device) {
    return mobileFirmwareRestartVerifier_.HandleDeviceFound(device);
}

void MobileOnboardingFirmware::HandleMobileFirmwareRestartConnected() { mobileFirmwareRestartVerifier_.HandleConnected(); }

void MobileOnboardingFirmware::HandleMobileFirmwareRestartDisconnected() {
    mobileFirmwareRestartVerifier_.HandleDisconnected();
}

// With clearExpectation set, the verifier is also told to forget the expected restart. The install
// methods pass true, since a new or failed install makes the old expectation meaningless.
void MobileOnboardingFirmware::StopMobileFirmwareRestartFlow(bool clearExpectation, std::string_view reason) {
    mobileFirmwareRestartVerifier_.Stop(clearExpectation, reason);
}

// ---- what the verifier asks of this flow ----

bool MobileOnboardingFirmware::CanStartRestartRoutines() const { return flow_.isActiveAndEnabled(); }
bool MobileOnboardingFirmware::IsOnUpdateCompletePage() const { return flow_.currentPage() == Page::MobileUpdateComplete; }
// Compares with the page on show now, so the answer turns false as soon as something else has
// moved the flow away.
bool MobileOnboardingFirmware::IsOnRestartingPage() const { return flow_.currentPage() == Page::MobileFirmwareRestarting; }
void MobileOnboardingFirmware::ShowRestartingPage() { flow_.SetPage(Page::MobileFirmwareRestarting, true); }
Kyt::ConnectionManager* MobileOnboardingFirmware::LinkForRestartScan() { return flow_.GetManager(); }
void MobileOnboardingFirmware::ResetDeviceStatusForReconnect() { flow_.ResetDeviceStatusForNewBleConnection(); }

// Ends the loop that EnterMobileFirmwarePage started. A scene without the bar is accepted.
void MobileOnboardingFirmware::StopRestartingProgress() {
    if (auto* bar = mobileFirmwareRestart_.progressBar.Get()) bar->StopLoop();
}

// The values are matched to the struct's fields by position and are all durations in seconds, so a
// swapped pair would still compile. They are read from the flow on each call, not stored at
// construction.
firmware::FirmwareRestartTuning MobileOnboardingFirmware::RestartTuning() const {
    return {flow_.mobileFirmwareUpdateCompleteDisplaySeconds, flow_.mobileFirmwareRestartMinimumVisibleSeconds,
            flow_.mobileFirmwareRestartReconnectTimeoutSeconds, flow_.mobileFirmwareRestartConnectAttemptTimeoutSeconds,
            flow_.mobileFirmwareRestartMetadataTimeoutSeconds};
}

// A separate name from the normal surface, so the records of a simulation can be told from those
// of a real install with the same origin.
std::string MobileOnboardingFirmware::MobileFirmwareUpdateSimulationSurface() const {
    return mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? "mobile_preferences_simulation"
                                                                                 : "mobile_onboarding_simulation";
}

// ---- the ends ----

void MobileOnboardingFirmware::OnRestartNotRequired() {
    // Same order as in the Got It handler: the Device Settings view is updated while the origin is
    // still known, then the navigation resets it.
    ApplyMobilePreferencesFirmwareCompletionIfPossible(mobileFirmwareRestart_.expectedVersion);
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, "Firmware update installed.");
}

void MobileOnboardingFirmware::CompleteMobileFirmwareRestartWait(const std::string& version, bool simulated) {
    // A simulated restart has verified nothing, so it leaves the firmware result in Device
    // Settings and the success analytics untouched. The log line and the navigation below happen
    // in both cases.
    if (!simulated) {
        if (auto* view = flow_.preferencesView()) {
            view->ApplyFirmwareCheckResult(session::VirelFirmwareCheckResult::ForStatus(
                session::VirelFirmwareCheckStatus::UpToDate, version, "",
                firmware::QimUploadManager::LoadCachedLatestFirmwareRelease()));
            // Stamps the time of the automatic check along with the result just applied, so the
            // verified version counts as a fresh check.
            flow_.lastMobilePreferencesFirmwareAutoCheckRealtime = engine::Time::Realtime();
        }
        // Success is recorded here after the device has reported its version, and before the
        // navigation, because the surface still depends on the origin.
        services::VirelAnalyticsService::RecordFirmwareUpdateResult(MobileFirmwareUpdateSurface(), "success",
                                                                    "target_version_verified_after_restart");
    }
    // The version is passed through LogSafe because it is text that came from outside the app.
    Debug::Log(std::string(kLog) + "Firmware restart verified. firmwareVersion='" + engine::LogSafe(version) +
                   "', surface=" + MobileFirmwareUpdateSurface() + ".",
               &flow_);
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, "Firmware update installed and verified.");
}

// The origin is left alone, unlike at the other ends: the flow stays on the firmware pages, and a
// retry or Maybe Later from the failed page must still know where the update began.
void MobileOnboardingFirmware::HandleMobileFirmwareRestartValidationFailure(const std::string& reason) {
    services::VirelAnalyticsService::RecordFirmwareUpdateResult(MobileFirmwareUpdateSurface(), "failed", reason);
    // The text is set before the page is shown, so the failed page does not open with the standard
    // copy.
    ApplyMobileFirmwareFailureCopy(FirmwareRestartVerificationFailureCopy());
    flow_.SetPage(Page::MobileUpdateFailed, true);
}

void MobileOnboardingFirmware::OnSimulatedRestartComplete() {
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, "Firmware update simulation completed.");
}

void MobileOnboardingFirmware::ReturnToMobileScanAfterFirmwareUpdate() {
    // The page is chosen from the origin before the next statement resets it: Device Settings for
    // an update begun there, PairingStart otherwise. The scan starts last, when both are settled.
    flow_.deviceScan_.ReturnToScanAfterFirmwareUpdate(
        mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? Page::DeviceSettings : Page::PairingStart);
    mobileFirmwareUpdateOrigin_ = MobileFirmwareUpdateOrigin::Onboarding;
    flow_.BeginScan(true, false);
}

void MobileOnboardingFirmware::ApplyMobilePreferencesFirmwareCompletionIfPossible(std::string version) {
    using C = MainMobileFlowController;
    // Onboarding has no firmware result to refresh, so this ends early. Calling it after the
    // origin was reset has the same effect: nothing is applied.
    if (mobileFirmwareUpdateOrigin_ != MobileFirmwareUpdateOrigin::Preferences) return;
    if (!C::IsValidFirmwareVersion(version)) {
        const auto* status = session::DeviceStatus::instance();
        // Fallback order is the given version, the expected one, then what the device status
        // holds. The callers here pass the expected version itself, so if that is invalid, the
        // device status is what decides.
        version = C::IsValidFirmwareVersion(mobileFirmwareRestart_.expectedVersion) ? mobileFirmwareRestart_.expectedVersion
                  : status                                                           ? status->firmwareVersion
                                                                                     : std::string();
    }
    // Leaves the view as it was when no source has a valid version, instead of reporting the
    // device as up to date with an unusable one.
    if (!C::IsValidFirmwareVersion(version)) return;
    if (auto* view = flow_.preferencesView()) {
        view->ApplyFirmwareCheckResult(session::VirelFirmwareCheckResult::ForStatus(
            session::VirelFirmwareCheckStatus::UpToDate, version, "",
            firmware::QimUploadManager::LoadCachedLatestFirmwareRelease()));
        flow_.lastMobilePreferencesFirmwareAutoCheckRealtime = engine::Time::Realtime();
    }
}

// ---- ways out of the firmware pages ----

Page MobileOnboardingFirmware::ResolveMobileFirmwareExitPage(Page onboardingDestination) const {
    // Changes nothing and can be asked at any time before the exit, but the answer follows the
    // current origin: once a navigation has reset it, this returns the onboarding destination.
    return mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? Page::DeviceSettings
                                                                                   : onboardingDestination;
}

void MobileOnboardingFirmware::NavigateAfterMobileFirmwareUpdate(Page onboardingDestination,
                                                                 std::string_view preferencesStatus) {
    // Taken before the page change and the reset, so the status decision rests on the origin this
    // update had.
    const bool preferences = mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences;
    flow_.SetPage(ResolveMobileFirmwareExitPage(onboardingDestination), true);
    // The status is set after the page change. A blank text leaves whatever status the view
    // already shows.
    if (preferences && !engine::text::IsBlank(preferencesStatus))
        if (auto* view = flow_.preferencesView()) view->ShowDeviceStatus(preferencesStatus);
    // The next update counts as an onboarding one unless Device Settings sets the origin again, so
    // an old Preferences origin cannot send an onboarding user to Device Settings.
    mobileFirmwareUpdateOrigin_ = MobileFirmwareUpdateOrigin::Onboarding;
}

void MobileOnboardingFirmware::HandleMobileFirmwareUpdateMaybeLaterPressed() {
    // Recorded before the navigation for the sake of the origin; afterwards the choice would be
    // filed under onboarding even when it was made from Device Settings.
    services::VirelAnalyticsService::RecordFirmwareUpdateChoice(
        mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? "mobile_preferences" : "mobile_onboarding",
        "maybe_later");
    // The text reaches the user only when the update came from Device Settings; from onboarding
    // the flow just goes on to AlmostThere.
    NavigateAfterMobileFirmwareUpdate(Page::AlmostThere,
                                      "The firmware update is still available. You can install it later from Device Settings.");
}

// ---- the app leaving the foreground ----

bool MobileOnboardingFirmware::mobileFirmwareWakeLockHeld() const {
    // Two locks cover different stretches: this unit's own is held during a simulation and after a
    // completed install that awaits a restart, the installer's is its own to hold. Either one
    // counts as an update in progress.
    if (mobileFirmwareRestart_.wakeLock.held()) return true;
    const auto* installer = flow_.gameObject().GetComponent<MobileFirmwareInstaller>();
    return installer && installer->wakeLockHeld();
}

void MobileOnboardingFirmware::HandleApplicationFocus() {
    // Focus alone is not enough: a pause must have been noted while the update was active. Focus
    // and resume may both follow one pause, and whichever comes first clears the flag, so the
    // other returns here.
    if (!mobileFirmwareWakeLockHeld() || !mobileFirmwarePausedWhileActive_) return;
    Debug::LogWarning(std::string(kLog) +
                          "App focus returned during an active firmware update. The transfer state will be "
                          "re-evaluated from live BLE events.",
                      &flow_);
    mobileFirmwarePausedWhileActive_ = false;
}

void MobileOnboardingFirmware::HandleApplicationPause(bool paused) {
    if (paused) {
        // A pause with no lock held is not noted, so the return from it stays silent as well.
        if (mobileFirmwareWakeLockHeld()) {
            mobileFirmwarePausedWhileActive_ = true;
            Debug::LogWarning(std::string(kLog) +
                                  "App was backgrounded during an active firmware update. Keep the app open until "
                                  "transfer and restart validation finish.",
                              &flow_);
        }
        return;
    }
    // The same test as in HandleApplicationFocus. If the update ended while the app was away and
    // both locks are released, no message about an active update is written.
    if (!mobileFirmwareWakeLockHeld() || !mobileFirmwarePausedWhileActive_) return;
    Debug::LogWarning(std::string(kLog) +
                          "App resumed during an active firmware update. The transfer state will be "
                          "re-evaluated from live BLE events.",
                      &flow_);
    mobileFirmwarePausedWhileActive_ = false;
}

}  // namespace virel::mobile
