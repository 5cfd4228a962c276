#pragma once
// What the services read of the live device link and the device status model, taken at the moment
// of the call. Each service maps these facts to its own texts, including its answers for an absent
// link or status model. Main thread only.
#include <optional>
#include <string>

#include "link/connection/ConnectionTypes.h"

namespace virel::services {

struct VirelLinkReading {
    Kyt::API::DeviceState deviceState = Kyt::API::DeviceState::NO_STATE;  // the transport the link is set up for
    Kyt::API::BLEConnectionStyle bleStyle = Kyt::API::BLEConnectionStyle::SCAN;
    Kyt::API::KytConnectionTransportMode activeTransportMode = Kyt::API::KytConnectionTransportMode::None;
    bool connected = false;
    bool connecting = false;  // a connect attempt or a serial auto-connect is in progress
    bool serialConnected = false;
    bool bleConnected = false;
    bool companionBridgeConnected = false;
    std::string connectionType;  // the link's own text for its connection
};

struct VirelDeviceReading {
    std::string firmwareVersion;
    std::string scentPackName;
};

class VirelDeviceReader {
public:
    // The live link; nullopt when there is none.
    static std::optional<VirelLinkReading> Link();
    // The live device status model; nullopt when there is none.
    static std::optional<VirelDeviceReading> Device();
};

}  // namespace virel::services
