#pragma once
// The device status model's view of the device link: DeviceStatusLink over the live
// ConnectionManager. The link knows nothing of the session, so the session side installs this
// adapter for whichever link is live; the model asks for it when it wakes and on every frame, so
// a link created later, or one that replaced another, is picked up. Main thread only.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Event.h"
#include "platform/engine/Object.h"
#include "session/settings/VirelConnectedDevice.h"
#include "session/status/DeviceStatusLink.h"

namespace virel::session {

class ConnectionManagerStatusLink final : public DeviceStatusLink, public VirelDeviceLinkState {
public:
    explicit ConnectionManagerStatusLink(Kyt::ConnectionManager& manager);

    // Installs the adapter of ConnectionManager::instance() unless it is installed already or
    // another kind of DeviceStatusLink is. It reads as absent once its link is destroyed. Without a
    // live link, nothing changes.
    static void EnsureInstalled();

    Kyt::ConnectionManager* Manager() const { return manager_.Get(); }

    bool IsConnected() const override;
    std::uint32_t ConnectionSessionId() const override;
    std::string GetActiveDeviceId() const override;
    DeviceState GetDeviceState() const override;
    bool IsBleConnected() const override;
    bool IsConnectedDeviceModelReadPending() const override;
    std::string ConnectedDeviceModel() const override;
    int ActiveScentChannelCount() const override;
    bool HasBatteryPercent() const override;
    int LastBatteryPercent() const override;
    std::uint8_t GetDeviceSetStateValue(DeviceState state) const override;
    void SendData(int messageType, int tube, std::span<const std::uint8_t> data) override;
    void SendData(int messageType, int tube, std::string_view text) override;
    engine::ListenerList<int>& BatteryPercentChanged() override;

    bool IsActiveAndEnabled() const override;
    KytConnectionTransportMode ActiveTransportMode() const override;

private:
    engine::Ref<Kyt::ConnectionManager> manager_;
    // Listeners of a link that is gone land here and are never raised.
    engine::Event<int> noBatteryEvent_;
};

}  // namespace virel::session
