// The phone's firmware install on the onboarding firmware pages, from onboarding and from Device
// Settings alike: the buttons, the progress of the download and the transfer, the failure copy,
// the single completion and the debug simulation.
#include <string>

#include "firmware/debug/VirelAppDebugSettings.h"
#include "mobile/firmware/MobileFirmwareInstaller.h"
#include "mobile/firmware/MobileOnboardingFirmware.h"
#include "mobile/flow/MainMobileFlowController.h"
#include "mobile/onboarding/MobileOnboardingUnitSupport.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/ui/layout/Layout.h"
#include "platform/ui/layout/LayoutGroups.h"
#include "platform/ui/rect/RectTransform.h"
#include "platform/ui/controls/Selectable.h"
#include "platform/ui/text/Label.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "views/widgets/LoopingProgressBar.h"

namespace virel::mobile {

using firmware::VirelAppDebugSettings;
using services::VirelAnalyticsService;

namespace {

using onboarding_units::StopRoutine;

constexpr std::string_view kLog = "[MainMobileFlowController] ";

// Searches in two steps, the group and then the label inside it, because a name such as "Text
// Body" is used under more than one group. A missing page, group, node or label component gives
// null, and callers skip the text.
ui::RichTextLabel* FindLabel(GameObject* page, std::string_view group, std::string_view name) {
    Transform* node = page ? MobileSceneLookup::FindDeepExact(&page->transform(), group) : nullptr;
    node = node ? MobileSceneLookup::FindDeepExact(node, name) : nullptr;
    return node ? node->gameObject().GetComponent<ui::RichTextLabel>() : nullptr;
}
// Without its only button the dialog drops the button row and closes up under its text, instead
// of showing an empty strip.
void FitDialogToButtonRow(ui::Selectable* button, bool shown) {
    // The layout is expected as dialog, then row, then button: the row is the button's parent and
    // the dialog is the row's parent.
    Transform* rowNode = button->transform().parent();
    Transform* dialogNode = rowNode ? rowNode->parent() : nullptr;
    auto* dialog = dialogNode ? ui::RectTransform::Of(dialogNode->gameObject()) : nullptr;
    auto* layout = dialogNode ? dialogNode->gameObject().GetComponent<ui::VerticalLayoutGroup>() : nullptr;
    auto* element = rowNode->gameObject().GetComponent<ui::LayoutElement>();
    // The check against activeSelf makes the call repeatable. The height changes only when the row
    // really switches, so entering the page twice with the button hidden does not shrink the
    // dialog twice.
    if (!dialog || !layout || !element || rowNode->gameObject().activeSelf() == shown) return;
    for (int i = 0; i < rowNode->childCount(); ++i)
        if (&rowNode->GetChild(i)->gameObject() != &button->gameObject()) return;  // the row holds more than it
    // Hiding the row frees its height and also the one gap the vertical layout put beside it. With
    // a preferred height of 60 and a spacing of 16, the dialog loses 76 on hiding and gets the
    // same 76 back on showing.
    const float rowSpace = element->preferredHeight() + layout->spacing;
    rowNode->gameObject().SetActive(shown);
    dialog->sizeDelta.y += shown ? rowSpace : -rowSpace;
}
}  // namespace

// Reads the current origin at the time of the call, so record anything that belongs to this
// install before NavigateAfterMobileFirmwareUpdate resets the origin.
std::string MobileOnboardingFirmware::MobileFirmwareUpdateSurface() const {
    return mobileFirmwareUpdateOrigin_ == MobileFirmwareUpdateOrigin::Preferences ? "mobile_preferences"
                                                                                 : "mobile_onboarding";
}

// Finds the installer on the flow's object or adds it, then sets its surface and callbacks anew.
// The surface is a copy made at this moment, so the origin must already be right when this is
// called.
MobileFirmwareInstaller* MobileOnboardingFirmware::ResolveMobileFirmwareInstaller() {
    auto* installer = flow_.gameObject().GetComponent<MobileFirmwareInstaller>();
    if (!installer) installer = flow_.gameObject().AddComponent<MobileFirmwareInstaller>();
    installer->surface = MobileFirmwareUpdateSurface();
    // Two pages cover the phases: Downloading has its own, and whatever other phase the installer
    // reports is shown on the updating page.
    installer->onPhase = [this](MobileFirmwareInstallPhase phase) {
        flow_.SetPage(phase == MobileFirmwareInstallPhase::Downloading ? Page::MobileUpdateDownloading : Page::MobileUpdateUpdating,
                true);
    };
    // The battery caption borrows the download page's bar, held at zero, because no download
    // progress exists to show at that point.
    installer->onBatteryCaption = [this](const std::string& caption) {
        MobileUiKit::SetManualProgress(scene_.downloadProgressFill.Get(), scene_.downloadProgressText.Get(), 0, caption);
    };
    installer->onDownloadProgress = [this](float p, int64_t size) { SetMobileDownloadProgress(p, size); };
    installer->onDfuProgress = [this](firmware::MCUBootDfuStage stage, float p) { SetMobileDfuProgress(int(stage), p); };
    // Passes on the expectedVersion stored so far. After a fresh start that is empty until onEnded
    // fills it, which is why onEnded also gives the version to the verifier directly.
    installer->onRestartRequested = [this] { NotifyMobileFirmwareRestartExpected(); };
    // Returns to the offer page after a stopped transfer has ended, but only if the scene has that
    // page.
    installer->onStoppedTransferEnded = [this] {
        if (flow_.PageObject(Page::MobileUpdateAvailable)) flow_.SetPage(Page::MobileUpdateAvailable, true);
    };
    installer->onEnded = [this](const MobileFirmwareInstallOutcome& outcome) {
        // The version and the up-to-date mark are stored before the switch, because the completion
        // it calls can schedule the restart steps, and the Got It handler later reads both values.
        mobileFirmwareRestart_.expectedVersion = outcome.expectedVersion;
        mobileFirmwareRestartVerifier_.SetExpectedVersion(outcome.expectedVersion);
        mobileFirmwareRestart_.alreadyUpToDate = outcome.end == MobileFirmwareInstallEnd::UpToDate;
        switch (outcome.end) {
            // Both ends share the complete page. They differ later through alreadyUpToDate, which
            // chooses between "is up to date" and "installed" in the Device Settings status.
            case MobileFirmwareInstallEnd::Installed:
            case MobileFirmwareInstallEnd::UpToDate:
                CompleteMobileFirmwareUpdateRoutine(Page::MobileUpdateComplete, {});
                break;
            case MobileFirmwareInstallEnd::NoInternet:
                CompleteMobileFirmwareUpdateRoutine(Page::MobileNoInternet, {});
                break;
            case MobileFirmwareInstallEnd::Failed:
                CompleteMobileFirmwareUpdateRoutine(Page::MobileUpdateFailed, outcome.failure);
                break;
        }
    };
    return installer;
}

bool MobileOnboardingFirmware::IsMobileFirmwareInstallRunning() const {
    if (mobileFirmwareSimulationRoutine_) return true;
    // Looks the component up without adding it, unlike ResolveMobileFirmwareInstaller, so asking
    // for the state has no side effect. No installer yet means nothing is running.
    const auto* installer = flow_.gameObject().GetComponent<MobileFirmwareInstaller>();
    return installer && installer->isRunning();
}

bool MobileOnboardingFirmware::IsMobileFirmwareTransferRunning() const {
    const auto* installer = flow_.gameObject().GetComponent<MobileFirmwareInstaller>();
    return installer && installer->transferRunning();
}

// ---- buttons ----

void MobileOnboardingFirmware::HandleMobileFirmwareUpdatePressed() {
    // The origin is set first because the analytics call on the next line derives its surface from
    // it.
    mobileFirmwareUpdateOrigin_ = MobileFirmwareUpdateOrigin::Onboarding;
    VirelAnalyticsService::RecordFirmwareUpdateChoice(MobileFirmwareUpdateSurface(), "update");
    StartMobileFirmwareUpdateRoutine();
}

void MobileOnboardingFirmware::HandleMobilePreferencesFirmwareInstallPressed() {
    // A second press during an install is ignored. Without this check the start below would stop
    // the running install and begin again.
    if (IsMobileFirmwareInstallRunning()) return;
    if (auto* view = flow_.preferencesView()) {
        // This mark survives the stop inside StartMobileFirmwareUpdateRoutine, since that stop
        // clears it only if an install was running, and the check above has ruled that out.
        // Completion or a later stop of a running install takes it off.
        view->SetFirmwareInstallInProgress(true);
        view->ShowDeviceStatus("Downloading firmware update...");
    }
    VirelAnalyticsService::RecordFirmwareUpdateChoice("mobile_preferences", "update");
    mobileFirmwareUpdateOrigin_ = MobileFirmwareUpdateOrigin::Preferences;
    StartMobileFirmwareUpdateRoutine();
}

void MobileOnboardingFirmware::HandleMobileFirmwareDownloadCancelPressed() {
    VirelAnalyticsService::RecordFirmwareUpdateChoice(MobileFirmwareUpdateSurface(), "cancel");
    // Stopping ends the install routine, so its own record of the cancel would never be written.
    if (IsMobileFirmwareInstallRunning() && !mobileFirmwareRestart_.installSimulated)
        VirelAnalyticsService::RecordFirmwareDownloadResult(MobileFirmwareUpdateSurface(), "cancelled", "user_cancelled");
    // Has to come after the result record above: once stopped, the install no longer counts as
    // running and installSimulated is false, so the condition there could not tell a real install
    // from a simulated one.
    StopMobileFirmwareUpdateRoutine(true);
    flow_.SetPage(Page::MobileUpdateAvailable, true);
}

void MobileOnboardingFirmware::HandleMobileUpdateCompleteGotItPressed() {
    // The timer is stopped first so that it cannot move the flow on a second time after the press
    // has done so.
    mobileFirmwareRestartVerifier_.StopAutoAdvance();
    // Three cases: a simulated install plays the simulated restart, a real one with a restart
    // expected waits for the device, and one with no restart to wait for leaves at once.
    if (mobileFirmwareRestartVerifier_.simulation()) {
        BeginSimulatedMobileFirmwareRestartWait();
    } else if (mobileFirmwareRestartExpected()) {
        BeginMobileFirmwareRestartWait();
    } else {
        // Must run before the navigation below, which resets the origin to Onboarding; this method
        // does nothing unless the origin is still Preferences.
        ApplyMobilePreferencesFirmwareCompletionIfPossible(mobileFirmwareRestart_.expectedVersion);
        NavigateAfterMobileFirmwareUpdate(Page::AlmostThere, mobileFirmwareRestart_.alreadyUpToDate
                                                                 ? "Virel firmware is up to date."
                                                                 : "Firmware update installed.");
    }
}

// ---- starting, stopping, completing ----

void MobileOnboardingFirmware::StartMobileFirmwareUpdateRoutine() {
    // Both stops come before any new state is set. The second one clears installSimulated and
    // releases the wake lock, so running it later would undo the simulation setup below.
    StopMobileFirmwareRestartFlow(true, "firmware_update_started");
    StopMobileFirmwareUpdateRoutine(true);
    mobileFirmwareRestart_.alreadyUpToDate = false;
    mobileFirmwareRestart_.expectedVersion.clear();
    // Puts the standard text back so that the reason for an earlier failure does not stay on the
    // failed page.
    ApplyMobileFirmwareFailureCopy(DefaultMobileFirmwareFailureCopy());
    // Simulation is tested before the DFU switch, so it can run even when mobile DFU is disabled.
    if (VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled()) {
        mobileFirmwareRestart_.installSimulated = true;
        mobileFirmwareRestart_.wakeLock.Acquire();
        mobileFirmwareSimulationRoutine_ = flow_.StartCoroutine(SimulateMobileFirmwareUpdateRoutine());
        return;
    }
    if (!flow_.enableMobileFirmwareDfu) {
        engine::Debug::Log(std::string(kLog) + "Mobile firmware DFU is disabled; showing update failed fallback.", &flow_);
        VirelAnalyticsService::RecordFirmwareUpdateResult(MobileFirmwareUpdateSurface(), "skipped", "dfu_disabled");
        // Goes through the usual completion instead of just showing the page, so that the Device
        // Settings progress mark, the restart expectation and the wake lock are cleared too.
        CompleteMobileFirmwareUpdateRoutine(Page::MobileUpdateFailed, DefaultMobileFirmwareFailureCopy());
        return;
    }
    MobileFirmwareInstaller* installer = ResolveMobileFirmwareInstaller();
    // The wait is at least half a second whatever the flow is set to: 0.2 becomes 0.5, while 10
    // stays 10.
    installer->deviceBatteryWaitSeconds = std::max(0.5f, flow_.mobileFirmwareBatteryReadTimeoutSeconds);
    installer->Begin();
}

// Retries from the image the installer has cached, without a new download. The expected version
// and the up-to-date mark keep their earlier values until onEnded overwrites them.
void MobileOnboardingFirmware::StartMobileFirmwareDfuRetryRoutine() {
    StopMobileFirmwareRestartFlow(true, "firmware_update_retry_started");
    StopMobileFirmwareUpdateRoutine(true);
    MobileFirmwareInstaller* installer = ResolveMobileFirmwareInstaller();
    // With no cached image there is nothing to retry from, so the full start takes over; it stops
    // both flows again and resets the version itself.
    if (!installer->hasCachedImage()) {
        StartMobileFirmwareUpdateRoutine();
        return;
    }
    ApplyMobileFirmwareFailureCopy(DefaultMobileFirmwareFailureCopy());
    installer->BeginRetry();
}

void MobileOnboardingFirmware::StopMobileFirmwareUpdateRoutine(bool cancelled) {
    // Read before the stops, because afterwards neither the simulation handle nor the installer
    // would show that something was running.
    const bool wasRunning = IsMobileFirmwareInstallRunning();
    StopRoutine(flow_, mobileFirmwareSimulationRoutine_);
    mobileFirmwareRestart_.installSimulated = false;
    if (auto* installer = flow_.gameObject().GetComponent<MobileFirmwareInstaller>()) installer->Stop(cancelled);
    // The Device Settings mark is touched only when an install was really interrupted. That lets a
    // start from Device Settings set the mark first and still call this method.
    if (wasRunning)
        if (auto* view = flow_.preferencesView()) view->SetFirmwareInstallInProgress(false);
    mobileFirmwareRestart_.wakeLock.Release();
}

void MobileOnboardingFirmware::CompleteMobileFirmwareUpdateRoutine(Page next, const MobileFirmwareFailureCopy& failure) {
    // Kept in a local because the member is cleared at once, while the simulated or real choice is
    // still needed for the verifier.
    const bool simulated = mobileFirmwareRestart_.installSimulated;
    mobileFirmwareRestart_.installSimulated = false;
    // The handle is dropped, not stopped: for a simulation this method is called from inside that
    // very coroutine, as its last step.
    mobileFirmwareSimulationRoutine_ = {};
    if (auto* view = flow_.preferencesView()) view->SetFirmwareInstallInProgress(false);
    if (next == Page::MobileUpdateComplete) {
        // Set on each completed install, so a real one also clears the mark of an earlier
        // simulation. It comes before the page change because EnterMobileFirmwarePage reads it to
        // decide whether Got It is shown.
        mobileFirmwareRestartVerifier_.SetSimulation(simulated);
        if (simulated) {
            CaptureSimulatedMobileFirmwareRestartExpectation();
            VirelAppDebugSettings::LogSimulation(MobileFirmwareUpdateSurface(), "complete");
        }
        flow_.SetPage(Page::MobileUpdateComplete, true);
        // With a restart ahead the page moves on by timer, and the early return skips the release
        // at the end. An up-to-date device with no restart expected falls through and lets the
        // screen sleep again.
        if (mobileFirmwareRestartVerifier_.simulation() || mobileFirmwareRestartExpected()) {
            // The screen stays awake until the restart flow leaves the install pages.
            mobileFirmwareRestart_.wakeLock.Acquire();
            ScheduleMobileFirmwareRestartAutoAdvance();
            return;
        }
    } else {
        // An install that did not complete gives the verifier nothing to wait for, so the
        // expectation is cleared before the result page appears.
        StopMobileFirmwareRestartFlow(true, "firmware_update_not_complete");
        if (next == Page::MobileUpdateFailed) ApplyMobileFirmwareFailureCopy(failure);
        flow_.SetPage(next, true);
    }
    mobileFirmwareRestart_.wakeLock.Release();
}

// Walks through the same pages, progress methods and completion as a real install, so those can be
// tried without a download or a transfer. The asset size is passed as 0 throughout because there
// is no asset.
engine::Routine MobileOnboardingFirmware::SimulateMobileFirmwareUpdateRoutine() {
    VirelAppDebugSettings::LogSimulation(MobileFirmwareUpdateSurface(), "download_and_install");
    flow_.SetPage(Page::MobileUpdateDownloading, true);
    SetMobileDownloadProgress(0, 0);
    engine::Routine download = VirelAppDebugSettings::RunProgress(VirelAppDebugSettings::DownloadDurationSeconds(),
                                                                  [this](float p) { SetMobileDownloadProgress(p, 0); });
    co_await std::move(download);
    flow_.SetPage(Page::MobileUpdateUpdating, true);
    SetMobileDfuProgress(int(firmware::MCUBootDfuStage::Preparing), 0);
    // The stage stays at Preparing for the whole simulated install; just the fraction moves.
    engine::Routine install = VirelAppDebugSettings::RunProgress(
        VirelAppDebugSettings::InstallDurationSeconds(),
        [this](float p) { SetMobileDfuProgress(int(firmware::MCUBootDfuStage::Preparing), p); });
    co_await std::move(install);
    CompleteMobileFirmwareUpdateRoutine(Page::MobileUpdateComplete, {});
}

// ---- copy and progress ----

void MobileOnboardingFirmware::ApplyMobileFirmwareFailureCopy(const MobileFirmwareFailureCopy& copy) {
    // The given title and body are normalised before use, so callers may pass the copy as they got
    // it. Labels that are not found are skipped.
    const MobileFirmwareFailureCopy shown = NormalizeMobileFirmwareFailureCopy(copy.title, copy.body);
    GameObject* page = flow_.PageObject(Page::MobileUpdateFailed);
    if (auto* header = FindLabel(page, "Dialog Firmware Update Failed", "Text Header")) header->text = shown.title;
    if (auto* body = FindLabel(page, "Dialog Firmware Update Failed", "Text Body")) body->text = shown.body;
}

void MobileOnboardingFirmware::SetMobileDownloadProgress(float progress, int64_t assetSizeBytes) {
    // The same clamped value feeds the bar and the text, so they cannot disagree: a progress of
    // 1.2 is shown as 1 in both.
    const float p = std::clamp(progress, 0.0f, 1.0f);
    MobileUiKit::SetManualProgress(scene_.downloadProgressFill.Get(), scene_.downloadProgressText.Get(), p,
                                   BuildMobileDownloadProgressText(p, assetSizeBytes, engine::SystemInfo::DecimalSeparator()));
}

void MobileOnboardingFirmware::SetMobileDfuProgress(int stage, float progress) {
    // The stage arrives as an int and is cast back here. The bar position and the text both come
    // from one resolved view, since the fraction alone does not say which stage it belongs to.
    const MobileDfuProgressView view =
        ResolveMobileDfuProgressView(static_cast<firmware::MCUBootDfuStage>(stage), std::clamp(progress, 0.0f, 1.0f));
    MobileUiKit::SetManualProgress(scene_.updateProgressFill.Get(), scene_.updateProgressText.Get(), view.bar, view.text);
}

void MobileOnboardingFirmware::EnterMobileFirmwarePage(Page page) {
    switch (page) {
        case Page::MobileUpdateDownloading:
            // Puts the bar back to zero so that a new download does not open with the end of the
            // last one. The first progress or battery report replaces the text.
            MobileUiKit::SetManualProgress(scene_.downloadProgressFill.Get(), scene_.downloadProgressText.Get(), 0,
                                           "Preparing download...");
            break;
        case Page::MobileUpdateUpdating:
            if (auto* body = FindLabel(flow_.PageObject(page), "ConnectionCard", "Text Body")) {
                body->richText = true;
                body->text = std::string(MobileFirmwareSafetyCopy);
            }
            SetMobileDfuProgress(int(firmware::MCUBootDfuStage::Preparing), 0);
            break;
        case Page::MobileUpdateComplete:
            if (auto* gotIt = scene_.completeGotItBtn.Get()) {
                // Got It appears only when there is no restart to wait for. Otherwise the page
                // advances by itself, and the dialog closes up without the button row.
                const bool shown = !mobileFirmwareRestartVerifier_.simulation() && !mobileFirmwareRestartExpected();
                gotIt->gameObject().SetActive(shown);
                FitDialogToButtonRow(gotIt, shown);
            }
            break;
        case Page::MobileFirmwareRestarting:
            if (auto* body = FindLabel(flow_.PageObject(page), "ConnectionCard", "Text Body"))
                body->text = "Keep this app open and your phone close to Virel. This usually takes about a minute.";
            // The loop started here is ended by StopRestartingProgress, which the verifier calls.
            if (auto* bar = mobileFirmwareRestart_.progressBar.Get()) bar->StartLoop();
            break;
        default:
            break;
    }
}

}  // namespace virel::mobile
