/*
 * Both answers rest on a dynamic_cast of the pointer, which gives null for a null link as well as
 * for an unrelated one; null then selects the fallback value.
 */
#include "session/settings/VirelConnectedDevice.h"

namespace virel::session {

bool VirelConnectedDevice::IsActiveAndEnabled(const DeviceStatusLink& link) {
    const auto* state = dynamic_cast<const VirelDeviceLinkState*>(&link);
    return !state || state->IsActiveAndEnabled();
}

KytConnectionTransportMode VirelConnectedDevice::ActiveTransportMode(const DeviceStatusLink* link) {
    const auto* state = dynamic_cast<const VirelDeviceLinkState*>(link);
    return state ? state->ActiveTransportMode() : KytConnectionTransportMode::None;
}

}  // namespace virel::session
