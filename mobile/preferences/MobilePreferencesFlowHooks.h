#pragma once
// What the preferences pages reach of flow steps that other units of the phone flow build
// (calibration, the firmware install). Each entry is optional: an empty one means the flow's own
// unit runs the step; a test or another host sets one to take the step over.
#include <functional>
#include <optional>
#include <string>

#include "mobile/flow/MainMobilePage.h"
#include "session/firmware/VirelFirmwareCheckResult.h"

namespace virel::mobile {

// Section anchors of the App Preferences page.
enum class MobileAppPreferencesAnchor { AppUpdates = 0, General = 1, Notifications = 2, PrivacyData = 3, SendFeedback = 4 };

struct MobilePreferencesFlowHooks {
    // Opens the calibration pages with the given completion and exit pages; false when they cannot
    // be made in this scene.
    std::function<bool(Page completionPage, Page exitPage)> startCalibration;
    // The firmware install started from Device Settings.
    std::function<void()> installFirmwareFromPreferences;
};

// The Device Settings status line for a preferences firmware check result.
std::string BuildMobilePreferencesFirmwareStatusMessage(const std::optional<session::VirelFirmwareCheckResult>& result);

}  // namespace virel::mobile
