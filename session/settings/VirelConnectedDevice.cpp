#include "session/settings/VirelConnectedDevice.h"

#include "platform/engine/StaticReset.h"

namespace virel::session {
namespace {

struct Installed {
    VirelDeviceLinkView* link = nullptr;
    VirelDeviceStatusView* status = nullptr;
};

Installed& Current() {
    static Installed installed;
    return installed;
}

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { Current() = {}; });

}  // namespace

std::string_view TransportModeName(KytConnectionTransportMode mode) {
    switch (mode) {
        case KytConnectionTransportMode::None: return "None";
        case KytConnectionTransportMode::NativeBle: return "NativeBle";
        case KytConnectionTransportMode::Serial: return "Serial";
        case KytConnectionTransportMode::CompanionWebSocket: return "CompanionWebSocket";
    }
    return "None";
}

VirelDeviceLinkView* VirelConnectedDevice::Link() { return Current().link; }
VirelDeviceStatusView* VirelConnectedDevice::Status() { return Current().status; }
void VirelConnectedDevice::InstallLink(VirelDeviceLinkView* link) { Current().link = link; }
void VirelConnectedDevice::InstallStatus(VirelDeviceStatusView* status) { Current().status = status; }

}  // namespace virel::session
