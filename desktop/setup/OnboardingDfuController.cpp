/*
 * Drives a firmware update as one coroutine that fetches an image, hands it to the installer and
 * reports the outcome to the flow controller. While the coroutine waits for the installer,
 * progress, restart and result come in through the callbacks registered in OnEnable. The two sides
 * share isRunning, which says whether a result belongs to a run, and finishedReceived, which keeps
 * the result from being reported twice. Progress goes to separate download and update bars when
 * both exist, otherwise to one combined bar.
 */
#include "desktop/setup/OnboardingDfuController.h"

#include <algorithm>
#include <utility>

#include "desktop/setup/DesktopSetupFlowController.h"
#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "firmware/release/QimUploadManager.h"
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::desktop {

using firmware::MCUBootDFU;
using firmware::QimUploadManager;
using firmware::VirelAppDebugSettings;
using State = DesktopSetupFlowController::DesktopSetupState;

namespace {

// Fills a reference only while it is empty, so one set beforehand wins over the path. A blank path
// or a missing canvas leaves the field as it is.
template <class T>
void Assign(engine::Ref<T>& field, engine::Transform* canvas, const std::string& path) {
    if (field || !canvas || engine::text::IsBlank(path)) return;
    if (engine::Transform* found = canvas->Find(path)) field = found->gameObject().GetComponent<T>();
}

void SetOta(bool doing) {
    if (Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance()) link->SetIsDoingOTA(doing);
}

}  // namespace

void OnboardingDfuController::Awake() { AutoAssignReferences(); }

void OnboardingDfuController::AutoAssignReferences() {
    engine::GameObject* canvasObject = engine::GameObject::Find("Canvas");
    engine::Transform* canvas = canvasObject ? &canvasObject->transform() : nullptr;
    Assign(downloadLoopingProgressBar, canvas, downloadLoopingProgressBarPath);
    Assign(updateLoopingProgressBar, canvas, updateLoopingProgressBarPath);
    Assign(downloadProgressSlider, canvas, downloadProgressSliderPath);
    Assign(updateProgressSlider, canvas, updateProgressSliderPath);
    DisableLoopingWhenSliderPresent();
}

// Must run after the paths are resolved, since it looks at what was found. The pair copies the
// slider reference but points at the looping bar's member, so clearing it here empties the
// controller's own field and later progress calls skip that bar.
void OnboardingDfuController::DisableLoopingWhenSliderPresent() {
    // A slider always wins over the animated bar of the same page.
    for (auto [slider, looping] : {std::pair{downloadProgressSlider, &downloadLoopingProgressBar},
                                   std::pair{updateProgressSlider, &updateLoopingProgressBar}}) {
        if (!slider || !*looping) continue;
        (*looping)->SetEnabled(false);
        *looping = {};
    }
}

void OnboardingDfuController::OnEnable() {
    firmware::FirmwareTransferEvents events;
    events.onProgress = [this](float p) { HandleDfuProgress(p); };
    events.onFinished = [this](bool ok) { HandleDfuFinished(ok); };
    events.onFailed = [this](const std::string& e) { HandleDfuFailed(e); };
    events.onRestartRequested = [this] { HandleDfuRestartRequested(); };
    driver_.Listen(*this, std::move(events));
}

// Disabling in the middle of a run cleans up here, because the installer's result can no longer
// arrive once listening stops. Without a run the OTA flag is left alone.
void OnboardingDfuController::OnDisable() {
    driver_.StopListening();
    if (isRunning)
        Cleanup(true);
    else
        firmwareWakeLock.Release();
}

void OnboardingDfuController::BeginFirmwareUpdate(DesktopSetupFlowController* flow) {
    if (isRunning) return;
    if (flow) flowController = flow;
    routine_ = StartCoroutine(FirmwareUpdateRoutine());
}

// --- The update ---

engine::Routine OnboardingDfuController::FirmwareUpdateRoutine() {
    isRunning = true;
    driver_.BeginTransfer();
    finishedReceived = false;
    downloadComplete = false;
    restartRequested = false;
    expectedFirmwareVersion.clear();
    firmwareWakeLock.Acquire();
    // Branches off before the OTA flag is raised, so the simulation can end with Cleanup(false).
    if (VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled()) {
        engine::Routine simulation = SimulateFirmwareUpdateRoutine();
        co_await std::move(simulation);
        co_return;
    }
    SetOta(true);
    QimUploadManager* releases = firmware::FirmwareInstallDriver::FindReleaseService(uploadManager.Get());
    if (!releases) {
        FailAndCleanup("QimUploadManager not found in the scene.");
        co_return;
    }
    firmware::FirmwareDownloadOptions options;
    options.onProgress = [this](float p) { SetDownloadProgress(p); };
    // Stored during the download because HandleDfuRestartRequested passes it on later, while the
    // installer runs.
    options.onReleaseFound = [this](const firmware::FirmwareDownload& found) {
        expectedFirmwareVersion = found.expectedVersion;
    };
    engine::Routine fetch = driver_.Download(*releases, std::move(options));
    co_await std::move(fetch);
    firmware::FirmwareDownload& download = driver_.download();
    // Tested before the image, so that firmware already up to date counts as success even when no
    // image came with it. The false stands where a real installation passes restartRequested.
    if (download.upToDate) {
        if (flowController) flowController->ShowFirmwareUpdateComplete(false);
        Cleanup(true);
        co_return;
    }
    if (!download.hasImage()) {
        FailAndCleanup(download.error.empty() ? std::string("Firmware download failed.") : download.error);
        co_return;
    }
    downloadComplete = true;
    SetDownloadProgress(1);
    if (flowController) flowController->SetState(State::FirmwareUpdating);
    // The shipped scene carries no installer: one is made for the run, as on the phone.
    MCUBootDFU* installer = MCUBootDFU::EnsureInstance();
    if (!installer) {
        FailAndCleanup("MCUBootDFU not found in the scene.");
        co_return;
    }
    // The image is moved out of the driver's download, so it must not be read from there
    // afterwards.
    engine::Routine install = installer->PerformDFU(std::move(*download.image));
    co_await std::move(install);
    // If HandleDfuFinished has run by now, it has already reported and cleaned up. An installer
    // that returns without a finished event is turned into a failure here.
    if (!finishedReceived) FailAndCleanup("DFU did not report completion.");
}

engine::Routine OnboardingDfuController::SimulateFirmwareUpdateRoutine() {
    VirelAppDebugSettings::LogSimulation("desktop_onboarding", "download_and_install");
    SetDownloadProgress(0);
    engine::Routine download =
        VirelAppDebugSettings::RunProgress(VirelAppDebugSettings::DownloadDurationSeconds(),
                                           [this](float p) { SetDownloadProgress(p); });
    co_await std::move(download);
    downloadComplete = true;
    if (flowController) flowController->SetState(State::FirmwareUpdating);
    SetUpdateProgress(0);
    engine::Routine install =
        VirelAppDebugSettings::RunProgress(VirelAppDebugSettings::InstallDurationSeconds(),
                                           [this](float p) { SetUpdateProgress(p); });
    co_await std::move(install);
    finishedReceived = true;
    if (flowController) flowController->ShowSimulatedFirmwareUpdateComplete();
    Cleanup(false);
}

// The run still counts as active while the flow is told, so a BeginFirmwareUpdate called from
// ShowFirmwareUpdateFailed would be ignored.
void OnboardingDfuController::FailAndCleanup(const std::string& error) {
    engine::Debug::LogError("[OnboardingDfuController] " + engine::LogSafe(error), this);
    if (flowController) flowController->ShowFirmwareUpdateFailed();
    Cleanup(true);
}

// Clearing isRunning makes late restart, finished and failed events fall through and allows the
// next run. finishedReceived stays as it is, because the routine still reads it after PerformDFU
// returns.
void OnboardingDfuController::Cleanup(bool updateOtaState) {
    isRunning = false;
    firmwareWakeLock.Release();
    if (updateOtaState) SetOta(false);
}


// --- Installer events ---

void OnboardingDfuController::HandleDfuRestartRequested() {
    if (!isRunning) return;
    restartRequested = true;
    if (flowController) flowController->NotifyFirmwareRestartExpected(expectedFirmwareVersion);
}

void OnboardingDfuController::HandleDfuFinished(bool success) {
    // A finished event while no run of ours is waiting (a refused second request) is not ours.
    if (!isRunning || finishedReceived) return;
    finishedReceived = true;
    if (flowController) {
        if (success)
            flowController->ShowFirmwareUpdateComplete(restartRequested);
        else
            flowController->ShowFirmwareUpdateFailed();
    }
    Cleanup(true);
}

// The failure is shown once, by the finished(false) event that follows or the routine's end.
void OnboardingDfuController::HandleDfuFailed(const std::string& error) {
    if (!isRunning || finishedReceived) return;
    engine::Debug::LogWarning("[OnboardingDfuController] Installer reported: " + engine::LogSafe(error), this);
}

// On a combined bar the installation fills what the download left: with a weight of 0.2, half the
// installation gives 0.2 + 0.5 * 0.8 = 0.6. With useDownloadProgress off it takes the whole bar
// and shows 0.5.
void OnboardingDfuController::HandleDfuProgress(float progress) {
    if (HasSeparateProgressBars()) {
        SetUpdateProgress(progress);
        return;
    }
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (useDownloadProgress) progress = downloadProgressWeight + progress * (1 - downloadProgressWeight);
    SetCombinedProgress(progress);
}

// --- Progress bars ---

bool OnboardingDfuController::HasSeparateProgressBars() const {
    // Each phase needs a bar of its own, slider or looping; one missing side means combined
    // progress.
    return (downloadProgressSlider || downloadLoopingProgressBar) && (updateProgressSlider || updateLoopingProgressBar);
}

void OnboardingDfuController::SetDownloadProgress(float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (downloadLoopingProgressBar) {
        downloadLoopingProgressBar->StopLoop();
        downloadLoopingProgressBar->SetNormalized(progress);
    }
    if (downloadProgressSlider) {
        downloadProgressSlider->SetValueWithoutNotify(progress);
        return;
    }
    // With only a looping bar on the download side, this replaces the value written just above:
    // half the download ends up as 0.5 * 0.2 = 0.1.
    if (!HasSeparateProgressBars()) SetCombinedProgress(progress * downloadProgressWeight);
}

void OnboardingDfuController::SetUpdateProgress(float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (updateLoopingProgressBar) {
        updateLoopingProgressBar->StopLoop();
        updateLoopingProgressBar->SetNormalized(progress);
    }
    if (updateProgressSlider) {
        updateProgressSlider->SetValueWithoutNotify(progress);
        return;
    }
    if (!HasSeparateProgressBars())
        SetCombinedProgress(useDownloadProgress ? downloadProgressWeight + progress * (1 - downloadProgressWeight)
                                                : progress);
}

// The combined value is drawn on the download bars; with neither of them present, nothing is
// drawn.
void OnboardingDfuController::SetCombinedProgress(float progress) {
    progress = std::clamp(progress, 0.0f, 1.0f);
    if (downloadLoopingProgressBar) {
        downloadLoopingProgressBar->StopLoop();
        downloadLoopingProgressBar->SetNormalized(progress);
    }
    if (downloadProgressSlider) downloadProgressSlider->SetValueWithoutNotify(progress);
}

}  // namespace virel::desktop
