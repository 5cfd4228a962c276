#include "session/settings/VirelConnectedDevice.h"

namespace virel::session {

std::string_view TransportModeName(KytConnectionTransportMode mode) {
    switch (mode) {
        case KytConnectionTransportMode::None: return "None";
        case KytConnectionTransportMode::NativeBle: return "NativeBle";
        case KytConnectionTransportMode::Serial: return "Serial";
        case KytConnectionTransportMode::CompanionWebSocket: return "CompanionWebSocket";
    }
    return "None";
}

bool VirelConnectedDevice::IsActiveAndEnabled(const DeviceStatusLink& link) {
    const auto* state = dynamic_cast<const VirelDeviceLinkState*>(&link);
    return !state || state->IsActiveAndEnabled();
}

KytConnectionTransportMode VirelConnectedDevice::ActiveTransportMode(const DeviceStatusLink* link) {
    const auto* state = dynamic_cast<const VirelDeviceLinkState*>(link);
    return state ? state->ActiveTransportMode() : KytConnectionTransportMode::None;
}

}  // namespace virel::session
