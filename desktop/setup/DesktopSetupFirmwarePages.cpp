#include "desktop/setup/DesktopSetupFirmwarePages.h"

#include <string>
#include <string_view>
#include <vector>

#include "desktop/style/SetupButtonChrome.h"
#include "platform/engine/Log.h"

namespace virel::desktop {

using engine::GameObject;

namespace {

constexpr std::string_view kContentPrimary = "Container Primary/Content Primary/";
constexpr std::string_view kContentSecondary = "Container Primary/Content Secondary/";

std::string At(std::string_view area, std::string_view path) { return std::string(area) + std::string(path); }

void SetActive(const engine::Ref<GameObject>& object, bool active) {
    if (object && object->activeSelf() != active) object->SetActive(active);
}

bool IsBelow(const engine::Transform& transform, const engine::Transform& root) {
    for (const engine::Transform* t = &transform; t; t = t->parent())
        if (t == &root) return true;
    return false;
}

}  // namespace

void DesktopSetupFirmwarePages::Bind() {
    const engine::Transform& root = screen_.transform();
    const auto forgetForeign = [&root](auto& ref) {
        if (ref && !IsBelow(ref->transform(), root)) ref = nullptr;
    };
    std::vector<std::string> missing;
    const auto find = [&](const std::string& path) -> GameObject* {
        if (engine::Transform* found = screen_.transform().Find(path)) return &found->gameObject();
        missing.push_back(path);
        return nullptr;
    };
    const auto object = [&](engine::Ref<GameObject>& ref, std::string_view path) {
        forgetForeign(ref);
        if (!ref) ref = find(At(kContentSecondary, path));
    };
    const auto button = [&](engine::Ref<ui::Button>& ref, std::string_view area, std::string_view path) {
        forgetForeign(ref);
        if (ref) return;
        if (GameObject* go = find(At(area, path))) ref = go->GetComponent<ui::Button>();
    };

    object(refs_.actionsPrimaryConnect, "Actions Primary Connect");
    object(refs_.contentPrimaryDfuCheck, "Content Primary DFU Check");
    object(refs_.contentFirmwareUpdateAvailable, "Content Firmware Update Available");
    object(refs_.contentFirmwareUpdateAvailableSerial, "Content Firmware Update Available Serial");
    object(refs_.contentFirmwareDownloading, "Content Downloading Firmware Upd");
    object(refs_.contentFirmwareUpdating, "Content Updating Firmware DO NOT");
    object(refs_.contentFirmwareUpdateFailed, "Content Firmware Update Failed");
    object(refs_.contentFirmwareUpdateComplete, "Content Firmware Update Complete");
    object(refs_.contentFirmwareRestarting, "Content Restarting Device");
    forgetForeign(refs_.firmwareRestartProgressBar);
    if (!refs_.firmwareRestartProgressBar && refs_.contentFirmwareRestarting)
        refs_.firmwareRestartProgressBar =
            refs_.contentFirmwareRestarting->GetComponentInChildren<views::LoopingProgressBar>(true);

    button(refs_.noNetworkRetryButton, kContentSecondary, "Actions Primary Connect/Actions Primary/btn - Primary Retry");
    button(refs_.noNetworkSkipButton, kContentSecondary,
           "Actions Primary Connect/Actions Primary/btn - Secondary Skip For Now");
    button(refs_.noNetworkContactSupportButton, kContentSecondary,
           "Actions Primary Connect/Actions Primary/btn - Secondary Contact Support");
    button(refs_.dfuCancelButton, kContentSecondary, "Content Primary DFU Check/Content Body/btn - Secondary Cancel");
    button(refs_.updateAvailableMaybeLaterButton, kContentSecondary,
           "Content Firmware Update Available/Actions Button Group/btn - Button Secondary Maybe Lat");
    button(refs_.updateAvailableUpdateButton, kContentSecondary,
           "Content Firmware Update Available/Actions Button Group/btn - Button Primary Update");
    button(refs_.updateAvailableSerialMaybeLaterButton, kContentSecondary,
           "Content Firmware Update Available Serial/Actions Button Group/btn - Button Secondary Maybe Lat");
    button(refs_.updateFailedMaybeLaterButton, kContentSecondary,
           "Content Firmware Update Failed/Retry Firmware Update Actions/btn - Button Maybe Later");
    button(refs_.updateFailedRetryButton, kContentSecondary,
           "Content Firmware Update Failed/Retry Firmware Update Actions/btn - Button Retry Firmware Upda");
    button(refs_.proceedDfuButton, kContentPrimary, "btn - Primary Proceed DFU");

    if (missingLogged_) return;
    missingLogged_ = true;
    for (const std::string& path : missing)
        engine::Debug::LogWarning("[DesktopSetupFlowController] Firmware page object not found: '" + path + "'.",
                                  &screen_);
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
    SetActive(refs_.actionsPrimaryConnect, shown.noNetworkActions);
    SetActive(refs_.contentPrimaryDfuCheck, shown.checking);
    SetActive(refs_.contentFirmwareDownloading, shown.downloading);
    SetActive(refs_.contentFirmwareUpdating, shown.updating);
    SetActive(refs_.contentFirmwareUpdateFailed, shown.failed);
    SetActive(refs_.contentFirmwareUpdateComplete, shown.complete);
    SetActive(refs_.contentFirmwareRestarting, shown.restarting);
    // The offer has a serial variant; the plain one stands in when the scene has none.
    SetActive(refs_.contentFirmwareUpdateAvailable,
              shown.offer || (shown.serialOffer && !refs_.contentFirmwareUpdateAvailableSerial));
    SetActive(refs_.contentFirmwareUpdateAvailableSerial, shown.serialOffer);
    if (ui::Button* proceed = refs_.proceedDfuButton.Get())
        SetActive(engine::Ref<GameObject>(&proceed->gameObject()), shown.proceed);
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
