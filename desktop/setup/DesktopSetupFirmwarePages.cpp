#include "desktop/setup/DesktopSetupFirmwarePages.h"

#include <string_view>
#include <vector>

#include "desktop/setup/SetupScreenPaths.h"
#include "desktop/style/SetupButtonChrome.h"

namespace virel::desktop {

using engine::GameObject;
using Refs = DesktopSetupFirmwarePages::References;

namespace {

const std::vector<ScreenPath<Refs>>& Paths() {
    static const std::vector<ScreenPath<Refs>> paths = {
        {&Refs::actionsPrimaryConnect, "Container Primary/Content Secondary/Actions Primary Connect"},
        {&Refs::contentPrimaryDfuCheck, "Container Primary/Content Secondary/Content Primary DFU Check"},
        {&Refs::contentFirmwareUpdateAvailable,
         "Container Primary/Content Secondary/Content Firmware Update Available"},
        {&Refs::contentFirmwareUpdateAvailableSerial,
         "Container Primary/Content Secondary/Content Firmware Update Available Serial"},
        {&Refs::contentFirmwareDownloading, "Container Primary/Content Secondary/Content Downloading Firmware Upd"},
        {&Refs::contentFirmwareUpdating, "Container Primary/Content Secondary/Content Updating Firmware DO NOT"},
        {&Refs::contentFirmwareUpdateFailed, "Container Primary/Content Secondary/Content Firmware Update Failed"},
        {&Refs::contentFirmwareUpdateComplete, "Container Primary/Content Secondary/Content Firmware Update Complete"},
        {&Refs::contentFirmwareRestarting, "Container Primary/Content Secondary/Content Restarting Device"},
        {&Refs::noNetworkRetryButton,
         "Container Primary/Content Secondary/Actions Primary Connect/Actions Primary/btn - Primary Retry"},
        {&Refs::noNetworkSkipButton,
         "Container Primary/Content Secondary/Actions Primary Connect/Actions Primary/btn - Secondary Skip For Now"},
        {&Refs::noNetworkContactSupportButton,
         "Container Primary/Content Secondary/Actions Primary Connect/Actions Primary/btn - Secondary Contact Support"},
        {&Refs::dfuCancelButton,
         "Container Primary/Content Secondary/Content Primary DFU Check/Content Body/btn - Secondary Cancel"},
        {&Refs::updateAvailableMaybeLaterButton,
         "Container Primary/Content Secondary/Content Firmware Update Available/Actions Button Group/"
         "btn - Button Secondary Maybe Lat"},
        {&Refs::updateAvailableUpdateButton,
         "Container Primary/Content Secondary/Content Firmware Update Available/Actions Button Group/"
         "btn - Button Primary Update"},
        {&Refs::updateAvailableSerialMaybeLaterButton,
         "Container Primary/Content Secondary/Content Firmware Update Available Serial/Actions Button Group/"
         "btn - Button Secondary Maybe Lat"},
        {&Refs::updateFailedMaybeLaterButton,
         "Container Primary/Content Secondary/Content Firmware Update Failed/Retry Firmware Update Actions/"
         "btn - Button Maybe Later"},
        {&Refs::updateFailedRetryButton,
         "Container Primary/Content Secondary/Content Firmware Update Failed/Retry Firmware Update Actions/"
         "btn - Button Retry Firmware Upda"},
        {&Refs::proceedDfuButton, "Container Primary/Content Primary/btn - Primary Proceed DFU"},
    };
    return paths;
}

}  // namespace

void DesktopSetupFirmwarePages::Bind() {
    std::vector<std::string_view> missing;
    BindScreenPaths(screen_.transform(), refs_, Paths(), missing);
    if (refs_.firmwareRestartProgressBar &&
        !IsBelowScreen(&refs_.firmwareRestartProgressBar->transform(), screen_.transform()))
        refs_.firmwareRestartProgressBar = nullptr;
    if (!refs_.firmwareRestartProgressBar && refs_.contentFirmwareRestarting)
        refs_.firmwareRestartProgressBar =
            refs_.contentFirmwareRestarting->GetComponentInChildren<views::LoopingProgressBar>(true);
    LogMissingScreenPathsOnce(missingLogged_, "Firmware page object", missing, screen_);
}

void DesktopSetupFirmwarePages::WireButtons(const Handlers& handlers) {
    clicks_.Wire(refs_.noNetworkRetryButton.Get(), screen_, handlers.noNetworkRetry);
    clicks_.Wire(refs_.noNetworkSkipButton.Get(), screen_, handlers.noNetworkSkip);
    clicks_.Wire(refs_.noNetworkContactSupportButton.Get(), screen_, handlers.contactSupport);
    clicks_.Wire(refs_.updateAvailableUpdateButton.Get(), screen_, handlers.updateStart);
    clicks_.Wire(refs_.updateAvailableMaybeLaterButton.Get(), screen_, handlers.updateMaybeLater);
    clicks_.Wire(refs_.updateAvailableSerialMaybeLaterButton.Get(), screen_, handlers.updateMaybeLater);
    clicks_.Wire(refs_.dfuCancelButton.Get(), screen_, handlers.dfuCancel);
    clicks_.Wire(refs_.updateFailedRetryButton.Get(), screen_, handlers.updateFailedRetry);
    clicks_.Wire(refs_.updateFailedMaybeLaterButton.Get(), screen_, handlers.updateFailedMaybeLater);
    clicks_.Wire(refs_.proceedDfuButton.Get(), screen_, handlers.proceedDfu);
    for (const auto* b : {&refs_.noNetworkRetryButton, &refs_.noNetworkSkipButton, &refs_.noNetworkContactSupportButton,
                          &refs_.dfuCancelButton, &refs_.updateAvailableMaybeLaterButton,
                          &refs_.updateAvailableUpdateButton, &refs_.updateAvailableSerialMaybeLaterButton,
                          &refs_.updateFailedMaybeLaterButton, &refs_.updateFailedRetryButton, &refs_.proceedDfuButton})
        SetupButtonChrome::ApplyPressFeedback(b->Get());
    for (const auto* b : {&refs_.noNetworkSkipButton, &refs_.noNetworkContactSupportButton, &refs_.dfuCancelButton,
                          &refs_.updateAvailableMaybeLaterButton, &refs_.updateAvailableSerialMaybeLaterButton,
                          &refs_.updateFailedMaybeLaterButton})
        SetupButtonChrome::ApplySecondary(b->Get());
}

void DesktopSetupFirmwarePages::Show(const Shown& shown) {
    SetActiveIfChanged(refs_.actionsPrimaryConnect, shown.noNetworkActions);
    SetActiveIfChanged(refs_.contentPrimaryDfuCheck, shown.checking);
    SetActiveIfChanged(refs_.contentFirmwareDownloading, shown.downloading);
    SetActiveIfChanged(refs_.contentFirmwareUpdating, shown.updating);
    SetActiveIfChanged(refs_.contentFirmwareUpdateFailed, shown.failed);
    SetActiveIfChanged(refs_.contentFirmwareUpdateComplete, shown.complete);
    SetActiveIfChanged(refs_.contentFirmwareRestarting, shown.restarting);
    // The offer has a serial variant; the plain one stands in when the scene has none.
    SetActiveIfChanged(refs_.contentFirmwareUpdateAvailable,
              shown.offer || (shown.serialOffer && !refs_.contentFirmwareUpdateAvailableSerial));
    SetActiveIfChanged(refs_.contentFirmwareUpdateAvailableSerial, shown.serialOffer);
    if (ui::Button* proceed = refs_.proceedDfuButton.Get())
        SetActiveIfChanged(engine::Ref<GameObject>(&proceed->gameObject()), shown.proceed);
}

void DesktopSetupFirmwarePages::StartRestartProgress() {
    if (views::LoopingProgressBar* bar = refs_.firmwareRestartProgressBar.Get()) {
        bar->SetEnabled(true);
        bar->StartLoop();
    }
}

void DesktopSetupFirmwarePages::StopRestartProgress() {
    if (views::LoopingProgressBar* bar = refs_.firmwareRestartProgressBar.Get()) bar->StopLoop();
}

}  // namespace virel::desktop
