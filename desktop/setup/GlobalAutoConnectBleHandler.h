#pragma once
// Answers the link's global auto-connect request by scanning and connecting the first supported
// device found.
#include "link/connection/ConnectionManager.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"

namespace virel::desktop {

class GlobalAutoConnectBleHandler final : public engine::Component {
    VIREL_COMPONENT("GlobalAutoConnectBleHandler")
public:
    bool autoConnectFirst = true;
    bool awaitingDevice = false;

    void OnGlobalConnectFallback();
    void OnNewDeviceFound(const Kyt::ConnectionManager::DevicePtr& device);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void StopListeningForDevices();

    engine::Subscription fallbackRequest_, deviceFound_;
};

}  // namespace virel::desktop
