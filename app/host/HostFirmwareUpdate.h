#pragma once
// The host's firmware update driver, standing in for the firmware flows. It waits (at most 60 s)
// for the device session, installs an image through the uploader and, after the device's reset,
// waits (at most 75 s) for the shared auto-reconnect to bring the device back and checks the
// version it reports; a device whose link never dropped is asked on that link. The progress panel
// shows each failed step as a failure and offers to close when the job ends.
//   --firmware-image FILE  installs that MCUboot image file, checked against the header's version.
//   --firmware-update      the road of one update: the release service's check and download, the
//                          install, then the restart check against the release's version. In a
//                          development build whose debug settings ask for it, the simulated flow
//                          instead: nothing is requested and nothing is written to the device.
#include <string>

namespace virel::app {

// Reads the file now: an unreadable one, or one larger than an image slot, gives one error line and
// nothing is sent. False then.
bool CreateHostFirmwareUpdate(const std::string& imagePath);
void CreateHostFirmwareReleaseUpdate();
// The last job created ended well: installed and verified after the restart, nothing to install,
// or up to date. An unfinished or failed job has not.
bool HostFirmwareUpdateSucceeded();

}  // namespace virel::app
