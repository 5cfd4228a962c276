#pragma once
// The designed scene "DeviceRows" (assets/scenes/DeviceRows.json): the pairing page's detected-device
// rows (prefabs/Mobile/DetectedDeviceRow_Scanning, _Pairing, _Select) in the idle, connecting and
// paired looks, each named after the device the link found.
#include "platform/engine/Object.h"

namespace virel::views {

void RegisterDeviceRowScenes();

// Adds the row component to every row named "Container Mobile Detected Device" below root (root
// included) that lacks one, as the mobile flow does when it collects rows.
void AttachDetectedDeviceRows(engine::GameObject& root);

}  // namespace virel::views
