#pragma once
// One firmware install started from the phone's Device Settings: the phone and device battery
// gates, the download through the release service, the transfer through MCUBootDFU with the
// request queue's over-the-air flag held until the transfer itself ends, the screen kept awake,
// and the analytics results. Captions and the single end are handed to the owner's callbacks.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "firmware/dfu/MCUBootDFU.h"
#include "mobile/firmware/MobileFirmwareInstallText.h"
#include "platform/engine/Object.h"
#include "platform/engine/Routine.h"
#include "platform/engine/ScreenWakeLock.h"

namespace virel::mobile {

enum class MobileFirmwareInstallEnd { Installed, UpToDate, Failed, NoInternet };

struct MobileFirmwareInstallOutcome {
    MobileFirmwareInstallEnd end = MobileFirmwareInstallEnd::Failed;
    MobileFirmwareFailureCopy failure;  // the dialog copy for Failed
    bool restartExpected = false;       // the uploader announced the device's reset
    std::string expectedVersion;        // what the device should report after it
};

class MobileFirmwareInstaller final : public engine::Component {
    VIREL_COMPONENT("MobileFirmwareInstaller")
public:
    static constexpr float DeviceBatteryWaitSeconds = 4;

    std::string surface = "mobile_preferences";
    std::function<void(const std::string& caption)> onCaption;
    std::function<void(const MobileFirmwareInstallOutcome&)> onEnded;

    // False while an install runs (the second press starts nothing).
    bool Begin();
    // Ends the install without its callback; a transfer under way runs on to its own end.
    void Stop(bool cancelled);
    bool isRunning() const { return running_; }
    bool transferRunning() const { return transferRunning_; }

protected:
    void OnDisable() override;

private:
    engine::Routine InstallRoutine();
    engine::Routine DeviceBatteryRoutine(std::optional<int>* percent);
    engine::Routine TransferRoutine(std::vector<uint8_t> image);
    void Complete(MobileFirmwareInstallOutcome outcome);
    void Subscribe();
    void Unsubscribe();
    void Caption(const std::string& text);

    engine::Coroutine routine_;
    std::vector<engine::ListenerId> listeners_;
    bool running_ = false, cancelled_ = false, transferRunning_ = false;
    bool finishedReceived_ = false, succeeded_ = false, restartRequested_ = false, ignoreRefusedFinish_ = false;
    std::string dfuError_, expectedVersion_;
    MobileFirmwareFailureCopy failure_;
    int64_t assetSizeBytes_ = 0;
    firmware::MCUBootDfuStage stage_ = firmware::MCUBootDfuStage::Preparing;
    engine::ScreenWakeLock wakeLock_;
};

}  // namespace virel::mobile
