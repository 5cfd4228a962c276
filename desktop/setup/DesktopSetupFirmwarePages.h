#pragma once
// The setup screen's firmware pages in its secondary content: the update check, the offer (with a
// serial variant), the no-network actions, download, install, failure, completion and the restart
// page with its looping bar, plus the Proceed button of the completion page. Owns those objects,
// found by path below the setup screen; which page shows and what each button does stay with the
// setup flow.
#include <functional>

#include "desktop/setup/ButtonClickWiring.h"
#include "platform/engine/Object.h"
#include "platform/ui/controls/Selectable.h"
#include "views/widgets/LoopingProgressBar.h"

namespace virel::desktop {

class DesktopSetupFirmwarePages {
public:
    struct References {
        engine::Ref<engine::GameObject> actionsPrimaryConnect, contentPrimaryDfuCheck, contentFirmwareUpdateAvailable,
            contentFirmwareUpdateAvailableSerial, contentFirmwareDownloading, contentFirmwareUpdating,
            contentFirmwareUpdateFailed, contentFirmwareUpdateComplete, contentFirmwareRestarting;
        engine::Ref<views::LoopingProgressBar> firmwareRestartProgressBar;
        engine::Ref<ui::Button> noNetworkRetryButton, noNetworkSkipButton, noNetworkContactSupportButton,
            dfuCancelButton, updateAvailableMaybeLaterButton, updateAvailableUpdateButton,
            updateAvailableSerialMaybeLaterButton, updateFailedMaybeLaterButton, updateFailedRetryButton,
            proceedDfuButton;
    };
    // What the pages' buttons do; the flow decides.
    struct Handlers {
        std::function<void()> noNetworkRetry, noNetworkSkip, contactSupport, dfuCancel, updateStart, updateMaybeLater,
            updateFailedRetry, updateFailedMaybeLater, proceedDfu;
    };
    // Which firmware content a page shows.
    struct Shown {
        bool noNetworkActions = false, checking = false, offer = false, serialOffer = false, downloading = false,
             updating = false, failed = false, complete = false, restarting = false, proceed = false;
    };

    // screen is the setup screen: the pages are found below it and it is the context of the log lines.
    explicit DesktopSetupFirmwarePages(engine::Component& screen) : screen_(screen) {}
    DesktopSetupFirmwarePages(const DesktopSetupFirmwarePages&) = delete;
    DesktopSetupFirmwarePages& operator=(const DesktopSetupFirmwarePages&) = delete;

    // Forgets objects outside the screen and finds those still missing; each one not found is logged
    // once, at the first bind.
    void Bind();
    void WireButtons(const Handlers& handlers);
    const References& Refs() const { return refs_; }

    void Show(const Shown& shown);
    // The restart page's bar.
    void StartRestartProgress();
    void StopRestartProgress();

private:
    engine::Component& screen_;
    References refs_;
    bool missingLogged_ = false;
    ButtonClickWiring clicks_;
};

}  // namespace virel::desktop
