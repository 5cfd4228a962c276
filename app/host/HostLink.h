#pragma once
// The device link of a run: the host holds the link component until the mobile flow's scene does,
// and with --pair-first stands in for that flow's pairing, placing the session supervisor that
// starts the device status model; the host logs the model's result.
#include <optional>

#include "link/log/KytLog.h"

namespace Kyt {
class ConnectionManager;
}

namespace virel::app {

struct HostLinkOptions {
    // The link's log level; its own default (Warning) when absent.
    std::optional<Kyt::API::KytLogLevel> pluginLogLevel;
    // Scan and connect the first supported device, or the saved one when the preferences hold it;
    // load the device status once the device is ready.
    bool pairFirst = false;
};

// Resets the plug-in's statics and creates the persistent link object with its settings in place
// before it wakes; call before the first scene loads.
Kyt::ConnectionManager* CreateHostLink(const HostLinkOptions& options);

}  // namespace virel::app
