#pragma once
// The device link of a run: the host holds the link component until the mobile flow's scene does,
// joins it to the preference service's shared auto-reconnect, places the session supervisor that
// starts the device status model (the host logs the model's result) and with --pair-first stands
// in for the mobile flow's pairing.
#include <optional>

#include "link/log/KytLog.h"

namespace Kyt {
class ConnectionManager;
}

namespace virel::app {

struct HostLinkOptions {
    // The link's log level; its own default (Warning) when absent.
    std::optional<Kyt::API::KytLogLevel> pluginLogLevel;
    // Scan and connect the first supported device unless the preferences hold a saved one, which
    // the shared auto-reconnect connects to.
    bool pairFirst = false;
};

// Resets the plug-in's statics and creates the persistent link object with its settings in place
// before it wakes; call before the first scene loads.
Kyt::ConnectionManager* CreateHostLink(const HostLinkOptions& options);

}  // namespace virel::app
