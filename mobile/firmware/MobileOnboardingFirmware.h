/*
 * Runs one firmware update from button press to the page that follows it. A start method first
 * stops what is left of an earlier install or restart wait, then runs the installer component or
 * the simulation coroutine, and both end in CompleteMobileFirmwareUpdateRoutine. That method shows
 * the result page and, if a restart is expected or simulated, hands over to the restart verifier,
 * which calls back through the private Host overrides. The stored origin runs through it all: it
 * picks the analytics surface and the exit page, so it has to be set before a start and read
 * before the exit resets it.
 */
#pragma once
// The phone's firmware install and the restart after it, on the onboarding firmware pages, for both
// origins (onboarding and Device Settings): the pages' buttons and progress bars, the install
// through MobileFirmwareInstaller or its debug simulation, the failure copy, the ways out of the
// pages, and the restart wait through the shared verifier, whose host this unit is. The phone flow
// owns one; the pages are the flow's (its page table), the unit binds their objects.
#include <string>
#include <string_view>

#include "firmware/restart/FirmwareRestartVerifier.h"
#include "mobile/firmware/MobileFirmwareInstallText.h"
#include "mobile/firmware/MobileFirmwareRestartState.h"
#include "mobile/flow/MainMobilePage.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"

namespace virel::ui {
class Button;
class RectTransform;
class RichTextLabel;
}  // namespace virel::ui

namespace virel::mobile {

class MainMobileFlowController;
class MobileFirmwareInstaller;

// Decides where the flow leaves to: Preferences goes back to Device Settings, Onboarding goes to
// the destination the caller names. It also selects the surface name written to analytics.
enum class MobileFirmwareUpdateOrigin { Onboarding = 0, Preferences = 1 };

// The Host base is private, so outside callers can't invoke the verifier's callbacks on this
// object; the constructor can still pass *this as a Host because the conversion is accessible
// inside the class.
class MobileOnboardingFirmware final : private firmware::FirmwareRestartVerifier::Host {
public:
    explicit MobileOnboardingFirmware(MainMobileFlowController& flow);
    // Copying is ruled out because the verifier is built with a reference to this object, and the
    // installer's callbacks and the button handlers capture its address.
    MobileOnboardingFirmware(const MobileOnboardingFirmware&) = delete;
    MobileOnboardingFirmware& operator=(const MobileOnboardingFirmware&) = delete;

    // Binds the firmware pages' objects by name; what a present page lacks is logged.
    void Bind();
    // Needs Bind to have run first, since it reads the button references Bind fills. After another
    // Bind the buttons have to be wired again.
    void WireButtons();
    void EnterMobileFirmwarePage(Page page);

    // ---- buttons ----
    void HandleMobileFirmwareUpdatePressed();
    void HandleMobilePreferencesFirmwareInstallPressed();
    void HandleMobileFirmwareDownloadCancelPressed();
    void HandleMobileUpdateCompleteGotItPressed();
    void HandleMobileUpdateFailedRetryPressed() { StartMobileFirmwareDfuRetryRoutine(); }
    void HandleMobileFirmwareUpdateMaybeLaterPressed();

    // ---- the install ----
    void StartMobileFirmwareUpdateRoutine();
    void StartMobileFirmwareDfuRetryRoutine();
    // Also ends a running simulation and releases the wake lock, so it suits any change of course,
    // not just a cancel. The flag is passed on to the installer's Stop.
    void StopMobileFirmwareUpdateRoutine(bool cancelled);
    bool IsMobileFirmwareInstallRunning() const;
    // Narrower than IsMobileFirmwareInstallRunning: it asks the installer alone, so a simulated
    // install counts as running but never as a transfer.
    bool IsMobileFirmwareTransferRunning() const;
    MobileFirmwareUpdateOrigin mobileFirmwareUpdateOrigin() const { return mobileFirmwareUpdateOrigin_; }
    // The status text is shown for the Preferences origin alone. The call puts the origin back to
    // Onboarding, so anything that depends on the origin must happen before it.
    void NavigateAfterMobileFirmwareUpdate(Page onboardingDestination, std::string_view preferencesStatus);
    Page ResolveMobileFirmwareExitPage(Page onboardingDestination) const;

    // ---- the restart ----
    void NotifyMobileFirmwareRestartExpected();
    void BeginMobileFirmwareRestartWait();
    void StopMobileFirmwareRestartFlow(bool clearExpectation, std::string_view reason);
    bool mobileFirmwareRestartExpected() const { return mobileFirmwareRestartVerifier_.expected(); }
    const firmware::FirmwareRestartState& mobileFirmwareRestart() const { return mobileFirmwareRestartVerifier_.state(); }
    // The link's events while a restart is expected.
    bool TryHandleMobileFirmwareRestartDeviceFound(const Kyt::ConnectionManager::DevicePtr& device);
    void HandleMobileFirmwareRestartConnected();
    void HandleMobileFirmwareRestartDisconnected();

    // ---- the app leaving the foreground mid-update ----
    void HandleApplicationPause(bool paused);
    void HandleApplicationFocus();
    // The screen is kept awake for the install (the installer's lock) or the restart after it.
    bool mobileFirmwareWakeLockHeld() const;

    // These accessors can return null before Bind, or when the page or the object was not found.
    ui::Button* mobileUpdateAvailableUpdateBtn() const { return scene_.availableUpdateBtn.Get(); }
    ui::Button* mobileUpdateFailedLaterBtn() const { return scene_.failedLaterBtn.Get(); }
    ui::Button* mobileUpdateFailedRetryBtn() const { return scene_.failedRetryBtn.Get(); }
    ui::Button* mobileUpdateDownloadCancelBtn() const { return scene_.downloadCancelBtn.Get(); }
    ui::Button* mobileUpdateCompleteGotItBtn() const { return scene_.completeGotItBtn.Get(); }
    ui::RectTransform* mobileDownloadProgressFill() const { return scene_.downloadProgressFill.Get(); }
    ui::RectTransform* mobileUpdateProgressFill() const { return scene_.updateProgressFill.Get(); }
    ui::RichTextLabel* mobileDownloadProgressText() const { return scene_.downloadProgressText.Get(); }
    ui::RichTextLabel* mobileUpdateProgressText() const { return scene_.updateProgressText.Get(); }

private:
    // The firmware pages' objects, bound by name.
    struct Scene {
        // Bind clears the whole struct before it searches, so a reference that is set here comes
        // from the latest binding.
        engine::Ref<ui::Button> availableLaterBtn, availableUpdateBtn, noInternetRetryBtn, noInternetSkipBtn, failedLaterBtn,
            failedRetryBtn, downloadCancelBtn, completeGotItBtn;
        engine::Ref<ui::RectTransform> downloadProgressFill, updateProgressFill;
        engine::Ref<ui::RichTextLabel> downloadProgressText, updateProgressText;
    };

    MobileFirmwareInstaller* ResolveMobileFirmwareInstaller();
    // The common end of real, simulated and disabled installs. The failure copy is used just for
    // the MobileUpdateFailed page; other callers pass an empty one.
    void CompleteMobileFirmwareUpdateRoutine(Page next, const MobileFirmwareFailureCopy& failure);
    engine::Routine SimulateMobileFirmwareUpdateRoutine();
    void ApplyMobileFirmwareFailureCopy(const MobileFirmwareFailureCopy& copy);
    void SetMobileDownloadProgress(float progress, int64_t assetSizeBytes);
    void SetMobileDfuProgress(int stage, float progress);
    std::string MobileFirmwareUpdateSurface() const;
    std::string MobileFirmwareUpdateSimulationSurface() const;
    // Taken by value because the method may replace an invalid version with a fallback.
    void ApplyMobilePreferencesFirmwareCompletionIfPossible(std::string version);
    void CompleteMobileFirmwareRestartWait(const std::string& version, bool simulated);
    void HandleMobileFirmwareRestartValidationFailure(const std::string& reason);
    // A timeout is not shown as a failed update: the user goes back to scanning, where the device
    // can be found by hand.
    void HandleMobileFirmwareRestartTimeout() { ReturnToMobileScanAfterFirmwareUpdate(); }
    void ReturnToMobileScanAfterFirmwareUpdate();
    // The verifier's operations under this flow's names.
    void ScheduleMobileFirmwareRestartAutoAdvance() { mobileFirmwareRestartVerifier_.ScheduleAutoAdvance(); }
    engine::Routine MobileFirmwareRestartAutoAdvanceRoutine(double delay, bool simulation) {
        return mobileFirmwareRestartVerifier_.AutoAdvanceRoutine(delay, simulation);
    }
    engine::Routine MobileFirmwareRestartWaitRoutine() { return mobileFirmwareRestartVerifier_.WaitRoutine(); }
    void StartMobileFirmwareRestartScan() { mobileFirmwareRestartVerifier_.StartScan(); }
    void StopMobileFirmwareRestartScan() { mobileFirmwareRestartVerifier_.StopScan(); }
    bool IsExpectedMobileFirmwareRestartDevice(const Kyt::CrossPlatformDevice& device) const {
        return mobileFirmwareRestartVerifier_.IsExpectedDevice(device);
    }
    void CaptureSimulatedMobileFirmwareRestartExpectation() { mobileFirmwareRestartVerifier_.CaptureSimulatedExpectation(); }
    bool TryBeginSimulatedMobileFirmwareRestartDisconnectWait() {
        return mobileFirmwareRestartVerifier_.TryBeginSimulatedDisconnectWait();
    }
    engine::Routine SimulatedMobileFirmwareRestartDisconnectWaitRoutine() {
        return mobileFirmwareRestartVerifier_.SimulatedDisconnectRoutine();
    }
    void BeginSimulatedMobileFirmwareRestartWait() { mobileFirmwareRestartVerifier_.BeginSimulatedWait(); }
    engine::Routine SimulatedMobileFirmwareRestartWaitRoutine() { return mobileFirmwareRestartVerifier_.SimulatedCycleRoutine(); }

    // What the restart verifier asks of this flow.
    static firmware::FirmwareRestartOptions FirmwareRestartVerifierOptions();
    // The page questions are answered from the flow's current page instead of a copy kept here, so
    // the verifier sees a page change however it came about.
    bool CanStartRestartRoutines() const override;
    bool IsOnUpdateCompletePage() const override;
    bool IsOnRestartingPage() const override;
    void ShowRestartingPage() override;
    void StopRestartingProgress() override;
    firmware::FirmwareRestartTuning RestartTuning() const override;
    std::string RestartSurface() const override { return MobileFirmwareUpdateSurface(); }
    std::string SimulationRecordOwner() const override { return MobileFirmwareUpdateSimulationSurface(); }
    Kyt::ConnectionManager* LinkForRestartScan() override;
    void ResetDeviceStatusForReconnect() override;
    void OnRestartNotRequired() override;
    void OnRestartVerified(const std::string& version, bool simulated) override {
        CompleteMobileFirmwareRestartWait(version, simulated);
    }
    void OnRestartVersionMismatch(const std::string& reason) override { HandleMobileFirmwareRestartValidationFailure(reason); }
    void OnRestartTimedOut() override { HandleMobileFirmwareRestartTimeout(); }
    void OnSimulatedRestartComplete() override;

    MainMobileFlowController& flow_;
    Scene scene_;
    MobileFirmwareRestartState mobileFirmwareRestart_;
    // Built with *this while the members declared below it are not yet initialised. Its options
    // come from a static function for that reason: making them needs nothing from this object.
    firmware::FirmwareRestartVerifier mobileFirmwareRestartVerifier_;
    // A set handle means that a simulation is running, so it has to be emptied when the simulation
    // completes as well as when it is stopped.
    engine::Coroutine mobileFirmwareSimulationRoutine_;
    MobileFirmwareUpdateOrigin mobileFirmwareUpdateOrigin_ = MobileFirmwareUpdateOrigin::Onboarding;
    // Set when the app is paused under a wake lock and cleared by the first focus or resume that
    // follows under the lock, so one trip to the background logs one return.
    bool mobileFirmwarePausedWhileActive_ = false;
};

}  // namespace virel::mobile
