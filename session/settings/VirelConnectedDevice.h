#pragma once
// Two facts of the device link that the device-settings messages and the firmware-restart record
// read besides what the status model's view of the link (DeviceStatusLink) carries: whether the
// link component is active and enabled, and the transport that carries the link. A link that
// implements VirelDeviceLinkState as well reports them; for any other link the component counts as
// active and enabled and the transport as unknown.
#include "link/connection/ConnectionTypes.h"
#include "session/status/DeviceStatusLink.h"

namespace virel::session {

using Kyt::API::KytConnectionTransportMode;

class VirelDeviceLinkState {
public:
    virtual ~VirelDeviceLinkState() = default;
    virtual bool IsActiveAndEnabled() const = 0;
    virtual KytConnectionTransportMode ActiveTransportMode() const = 0;
};

class VirelConnectedDevice {
public:
    static bool IsActiveAndEnabled(const DeviceStatusLink& link);
    // None without a link, or for a link that does not report its transport.
    static KytConnectionTransportMode ActiveTransportMode(const DeviceStatusLink* link);
};

}  // namespace virel::session
