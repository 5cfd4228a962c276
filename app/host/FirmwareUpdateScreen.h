#pragma once
// The older update screen's progress panel (prefab "FirmwareUpdateProgress"): a canvas over
// whatever scene is loaded, with the screen object, its progress slider and its status label
// handed to the release service, where the download and the install write their progress.
#include <string_view>

#include "firmware/release/QimUploadManager.h"
#include "platform/engine/Object.h"

namespace virel::app {

inline constexpr const char* kFirmwareUpdatePrefab = "prefabs/FirmwareUpdateProgress";

// Instantiates the prefab as a root (surviving scene loads when persistent) and sets the manager's
// OTAProgressScreen, ProgressBar and TMPProgressText. Null when the prefab is missing.
engine::GameObject* PlaceFirmwareUpdateScreen(firmware::QimUploadManager& manager, bool persistent);

// The end of an update on the placed panel: the title says whether it succeeded, the status line
// and the detail say what happened (a failure in the error colour, its bar too), the "do not
// close" note gives way to a Close button that hides the panel.
void ShowFirmwareUpdateOutcome(firmware::QimUploadManager& manager, bool succeeded, std::string_view status,
                               std::string_view detail);

// Registers the scene "FirmwareUpdateProgressDemo": a device settings page with the panel over it
// at 42 %.
void RegisterFirmwareUpdateProgressDemoScene();

}  // namespace virel::app
