#pragma once
// One firmware update for the setup flow: the latest image downloaded through the release service,
// installed through MCUBootDFU, the download and installation bars of the setup pages driven, the
// display kept awake, and the installer's reset announcement and result handed to the flow. In the
// debug simulation both phases are timed progress.
#include <string>

#include "firmware/install/FirmwareInstallDriver.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/ui/controls/Slider.h"
#include "views/widgets/LoopingProgressBar.h"
#include "platform/engine/ScreenWakeLock.h"

namespace virel::desktop {

class DesktopSetupFlowController;

class OnboardingDfuController final : public engine::Component {
    VIREL_COMPONENT("OnboardingDfuController")
public:
    // --- Settings ---
    engine::Ref<DesktopSetupFlowController> flowController;
    engine::Ref<ui::Slider> downloadProgressSlider, updateProgressSlider;
    engine::Ref<views::LoopingProgressBar> downloadLoopingProgressBar, updateLoopingProgressBar;
    std::string downloadLoopingProgressBarPath =
        "Desktop Screen Set Up - Plexo St/Container Primary/Content Secondary/Content Downloading Firmware Upd/"
        "Animation Firmware Updating Prog/Progress Bar";
    std::string updateLoopingProgressBarPath =
        "Desktop Screen Set Up - Plexo St/Container Primary/Content Secondary/Content Updating Firmware DO NOT/"
        "Animation Updating Firmware Prog/Progress Bar";
    std::string downloadProgressSliderPath = downloadLoopingProgressBarPath + "/DFU Download Slider";
    std::string updateProgressSliderPath = updateLoopingProgressBarPath + "/DFU Update Slider";
    bool useDownloadProgress = true;
    float downloadProgressWeight = 0.2f;
    engine::Ref<firmware::QimUploadManager> uploadManager;

    // --- Run-time state ---
    bool isRunning = false;
    bool finishedReceived = false;
    bool downloadComplete = false;
    bool restartRequested = false;
    std::string expectedFirmwareVersion;
    engine::ScreenWakeLock firmwareWakeLock;

    void BeginFirmwareUpdate(DesktopSetupFlowController* flow);
    void AutoAssignReferences();
    bool HasSeparateProgressBars() const;
    void SetDownloadProgress(float progress);
    void SetUpdateProgress(float progress);
    void SetCombinedProgress(float progress);

    // Installer events.
    void HandleDfuProgress(float progress);
    void HandleDfuFinished(bool success);
    void HandleDfuFailed(const std::string& error);
    void HandleDfuRestartRequested();

protected:
    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

private:
    engine::Routine FirmwareUpdateRoutine();
    engine::Routine SimulateFirmwareUpdateRoutine();
    void FailAndCleanup(const std::string& error);
    void Cleanup(bool updateOtaState);
    void DisableLoopingWhenSliderPresent();

    engine::Coroutine routine_;
    firmware::FirmwareInstallDriver driver_;
};

}  // namespace virel::desktop
