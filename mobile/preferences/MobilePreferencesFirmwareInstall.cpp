// The Device Settings install: the section's install button starts one install on the phone's
// installer, its captions go to the Device Settings status line and its end to the section.
#include "mobile/firmware/MobileFirmwareInstaller.h"
#include "mobile/preferences/MobilePreferencesRuntimeView.h"
#include "services/analytics/VirelAnalyticsService.h"

namespace virel::mobile {

namespace {

// Turns the end of an install into one status line. Failed is the only case that leaves the
// switch, and the only one that reads outcome.failure.
std::string PreferencesStatusForInstallEnd(const MobileFirmwareInstallOutcome& outcome) {
    switch (outcome.end) {
        case MobileFirmwareInstallEnd::Installed:
            return "Firmware update installed.";
        case MobileFirmwareInstallEnd::UpToDate:
            return "Virel firmware is up to date.";
        case MobileFirmwareInstallEnd::NoInternet:
            return "Check your internet connection and try again";
        case MobileFirmwareInstallEnd::Failed:
            break;
    }
    return outcome.failure.title + ". " + outcome.failure.body;
}

}  // namespace

void StartMobilePreferencesFirmwareInstall(MainMobileFlowController& flow) {
    auto* installer = flow.gameObject().GetComponent<MobileFirmwareInstaller>();
    if (!installer) installer = flow.gameObject().AddComponent<MobileFirmwareInstaller>();
    // Checked before the callbacks are replaced, so a second press leaves the running install with
    // its own.
    if (installer->isRunning()) return;
    installer->surface = "mobile_preferences";
    // The view is looked up at each call instead of being captured, since it may be absent by the
    // time a caption arrives.
    installer->onCaption = [&flow](const std::string& caption) {
        if (auto* view = flow.preferencesView()) view->ShowDeviceStatus(caption);
    };
    installer->onEnded = [&flow](const MobileFirmwareInstallOutcome& outcome) {
        auto* view = flow.preferencesView();
        if (!view) return;
        // Changing the flag rebuilds the Device Settings content, so the status is written
        // afterwards, where the rebuild cannot replace it.
        view->SetFirmwareInstallInProgress(false);
        view->ShowDeviceStatus(PreferencesStatusForInstallEnd(outcome));
    };
    if (auto* view = flow.preferencesView()) {
        view->SetFirmwareInstallInProgress(true);
        view->ShowDeviceStatus("Downloading firmware update...");
    }
    services::VirelAnalyticsService::RecordFirmwareUpdateChoice("mobile_preferences", "update");
    // Begin comes last: the callbacks and the busy state must be in place before the installer can
    // report anything.
    installer->Begin();
}

}  // namespace virel::mobile
