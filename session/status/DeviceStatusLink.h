#pragma once
// What the device status model needs of the device link: the connection and its session id, the
// transport state, the connected model, the cached battery percent and its event, and the send
// operations that frame a request and queue it. The session's adapter over the link
// (ConnectionManagerStatusLink) fills it in and is installed while its link lives; with nothing
// installed the model sees no link.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/engine/Event.h"

namespace virel::engine {
class Object;
}

namespace virel::session {

class DeviceStatusLink {
public:
    // The transport the link is set up for, with the link's own values.
    enum class DeviceState : std::uint8_t { NO_STATE = 0, SERIAL_STATE = 1, BLE_STATE = 2, BT_STATE = 3, OTG_State = 4 };

    virtual ~DeviceStatusLink() = default;

    virtual bool IsConnected() const = 0;
    // 0 before the first connection; never 0 again afterwards.
    virtual std::uint32_t ConnectionSessionId() const = 0;
    // "" when there is no current device.
    virtual std::string GetActiveDeviceId() const = 0;
    virtual DeviceState GetDeviceState() const = 0;
    virtual bool IsBleConnected() const = 0;
    virtual bool IsConnectedDeviceModelReadPending() const = 0;
    virtual std::string ConnectedDeviceModel() const = 0;
    virtual int ActiveScentChannelCount() const = 0;
    virtual bool HasBatteryPercent() const = 0;
    virtual int LastBatteryPercent() const = 0;
    virtual std::uint8_t GetDeviceSetStateValue(DeviceState state) const = 0;
    // Frames the request (channel -1: none) and queues it when the link may send.
    virtual void SendData(int messageType, int tube = -1, std::span<const std::uint8_t> data = {}) = 0;
    virtual void SendData(int messageType, int tube, std::string_view text) = 0;
    // Battery percent 0..100 as the link learns it.
    virtual engine::ListenerList<int>& BatteryPercentChanged() = 0;

    // With an owner, the link reads as absent once the owner is destroyed. A null link uninstalls.
    static void Install(DeviceStatusLink* link, const engine::Object* owner = nullptr);
    // Forgets link when it is the installed one.
    static void Uninstall(const DeviceStatusLink* link);
    static DeviceStatusLink* Current();
};

}  // namespace virel::session
