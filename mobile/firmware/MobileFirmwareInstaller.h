#pragma once
// One firmware install on the phone (from onboarding or Device Settings): the phone and device
// battery gates, the download through the release service, the transfer through MCUBootDFU with
// the request queue's over-the-air flag held until the transfer itself ends, the screen kept
// awake, and the analytics results. Phases, progress and the single end go to the owner's
// callbacks. The image stays cached after a failed transfer, so a retry sends it again.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "firmware/dfu/MCUBootDFU.h"
#include "firmware/install/FirmwareInstallDriver.h"
#include "mobile/firmware/MobileFirmwareInstallText.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ScreenWakeLock.h"

namespace virel::mobile {

enum class MobileFirmwareInstallEnd { Installed, UpToDate, Failed, NoInternet };
enum class MobileFirmwareInstallPhase { Downloading, Updating };

struct MobileFirmwareInstallOutcome {
    MobileFirmwareInstallEnd end = MobileFirmwareInstallEnd::Failed;
    MobileFirmwareFailureCopy failure;  // the dialog copy for Failed
    bool restartExpected = false;       // the uploader announced the device's reset
    std::string expectedVersion;        // what the device should report after it
};

class MobileFirmwareInstaller final : public engine::Component {
    VIREL_COMPONENT("MobileFirmwareInstaller")
public:
    float deviceBatteryWaitSeconds = 4;

    std::string surface = "mobile_preferences";
    std::function<void(MobileFirmwareInstallPhase)> onPhase;
    std::function<void(const std::string& caption)> onBatteryCaption;
    std::function<void(float progress, int64_t assetSizeBytes)> onDownloadProgress;
    std::function<void(firmware::MCUBootDfuStage stage, float progress)> onDfuProgress;
    std::function<void()> onRestartRequested;  // just before the uploader resets the device
    std::function<void(const MobileFirmwareInstallOutcome&)> onEnded;
    std::function<void()> onStoppedTransferEnded;  // a transfer outlived a stopped install and ended

    // False while an install runs (the second press starts nothing).
    bool Begin();
    // Sends the cached image again without the device battery check and the download; false
    // while an install runs or without a cached image.
    bool BeginRetry();
    bool hasCachedImage() const { return !cachedImage_.empty(); }
    const std::string& expectedVersion() const { return expectedVersion_; }
    // Ends the install without its callback; a transfer under way runs on to its own end.
    void Stop(bool cancelled);
    bool isRunning() const { return running_; }
    bool transferRunning() const { return transferRunning_; }
    bool wakeLockHeld() const { return wakeLock_.held(); }

protected:
    void OnDisable() override;

private:
    engine::Routine InstallRoutine();
    engine::Routine DeviceBatteryRoutine(std::optional<int>* percent);
    engine::Routine TransferRoutine(std::vector<uint8_t> image);
    engine::Routine TransferStep(std::vector<uint8_t> image);
    void Reset();
    void Complete(MobileFirmwareInstallOutcome outcome);
    void Listen();
    void Caption(const std::string& text);

    engine::Coroutine routine_;
    firmware::FirmwareInstallDriver driver_;
    bool running_ = false, cancelled_ = false, transferRunning_ = false;
    std::string dfuError_, expectedVersion_;
    std::vector<uint8_t> cachedImage_;
    MobileFirmwareFailureCopy failure_;
    int64_t assetSizeBytes_ = 0;
    firmware::MCUBootDfuStage stage_ = firmware::MCUBootDfuStage::Preparing;
    engine::ScreenWakeLock wakeLock_;
};

}  // namespace virel::mobile
