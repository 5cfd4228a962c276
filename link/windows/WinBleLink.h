#pragma once
// What the Windows BLE transport needs of the device link it feeds: the same entry points the
// Android transport uses. The link implements it and hands itself to WinBLEManager.
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine/Object.h"

namespace Kyt {

// The platform device reference of a discovered device, handed back when connecting to it.
struct WindowsBleDevice {
    std::string deviceId;
    std::uint64_t macAddress = 0;
    std::string deviceName;
};

class IWinBleLink {
public:
    virtual ~IWinBleLink() = default;

    virtual bool IsSupportedBleDeviceName(std::string_view name) const = 0;
    virtual void OnAdvertisementReceived(const std::string& name, const std::string& deviceId,
                                         std::shared_ptr<const WindowsBleDevice> device,
                                         std::optional<int> signalStrength) = 0;

    // isConnecting or serialAutoConnectTaskActive.
    virtual bool IsConnectAttemptRunning() const = 0;
    virtual std::string ConnectingDeviceId() const = 0;
    virtual bool IsConnected() const = 0;
    // Connected with deviceState BLE_STATE.
    virtual bool IsConnectedOverBle() const = 0;
    virtual std::uint32_t ConnectionSessionId() const = 0;
    virtual void ExpectDeviceModelReadOnNextConnection() = 0;
    // The GATT link of the attempted device is usable.
    virtual void InitConnected() = 0;

    virtual void RaiseRawCharacteristicNotification(const std::string& characteristicUuid,
                                                    std::span<const std::uint8_t> data) = 0;
    virtual void OnDeviceReadyStateNotify(const std::vector<std::uint8_t>& data) = 0;
    virtual void RaiseErrorUpdateResponse(std::span<const std::uint8_t> data) = 0;
    virtual void OnBatteryLevelNotify(std::span<const std::uint8_t> data) = 0;
    virtual void RaiseFirmwareUpdateResponse(std::span<const std::uint8_t> data) = 0;

    virtual bool TrySetConnectedDeviceModelReadPending(bool pending, std::uint32_t sessionId,
                                                       const std::string& deviceId) = 0;
    virtual bool TrySetConnectedDeviceModel(const std::string& model, std::uint32_t sessionId,
                                            const std::string& deviceId) = 0;

    virtual void QueueDisconnectReason(const std::string& reason) = 0;
    virtual void Disconnected() = 0;
    // OnBLEInitError: a device scan failed.
    virtual void RaiseBleInitError(const std::string& text) = 0;
};

// The link a transport feeds; reads as absent once its owner object is destroyed.
class WinBleLinkRef {
public:
    WinBleLinkRef() = default;
    WinBleLinkRef(IWinBleLink* link, const virel::engine::Object* owner = nullptr)
        : link_(link), owned_(owner != nullptr), owner_(owner ? owner->AliveToken() : std::weak_ptr<const void>{}) {}
    // Keeps an adapter alive for as long as the reference is held.
    WinBleLinkRef(std::shared_ptr<IWinBleLink> adapter, const virel::engine::Object* owner)
        : WinBleLinkRef(adapter.get(), owner) {
        adapter_ = std::move(adapter);
    }

    IWinBleLink* Get() const { return owned_ && owner_.expired() ? nullptr : link_; }
    IWinBleLink* operator->() const { return Get(); }
    explicit operator bool() const { return Get() != nullptr; }

private:
    std::shared_ptr<IWinBleLink> adapter_;
    IWinBleLink* link_ = nullptr;
    bool owned_ = false;
    std::weak_ptr<const void> owner_;
};

}  // namespace Kyt
