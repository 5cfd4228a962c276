#pragma once
// `virel run --firmware-image FILE`: the host's update driver, standing in for the firmware flows.
// It waits (at most 60 s) for the device session, installs the MCUboot image file through the
// uploader and, after the device's reset, waits (at most 75 s) for the shared auto-reconnect to
// bring the device back and checks the version it reports against the image header's.
#include <string>

namespace virel::app {

// Reads the file now: an unreadable one gives one error line, and nothing is sent. False then.
bool CreateHostFirmwareUpdate(const std::string& imagePath);

}  // namespace virel::app
