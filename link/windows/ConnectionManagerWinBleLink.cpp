#include "link/windows/ConnectionManagerWinBleLink.h"

#include <any>

#include "link/connection/ConnectionManager.h"

namespace Kyt {
namespace {

class ConnectionManagerWinBleLink final : public IWinBleLink {
public:
    explicit ConnectionManagerWinBleLink(ConnectionManager& manager) : m_(manager) {}

    bool IsSupportedBleDeviceName(std::string_view name) const override {
        return ConnectionManager::IsSupportedBleDeviceName(name);
    }
    void OnAdvertisementReceived(const std::string& name, const std::string& deviceId,
                                 std::shared_ptr<const WindowsBleDevice> device,
                                 std::optional<int> signalStrength) override {
        m_.OnAdvertisementReceived(name, deviceId, std::any(std::move(device)), signalStrength);
    }
    // This build has no serial auto-connect task, so the attempt is the BLE one.
    bool IsConnectAttemptRunning() const override { return m_.IsConnectingInProgress(); }
    std::string ConnectingDeviceId() const override { return m_.GetConnectingDeviceId(); }
    bool IsConnected() const override { return m_.isConnected; }
    bool IsConnectedOverBle() const override { return m_.IsBleConnected(); }
    std::uint32_t ConnectionSessionId() const override { return m_.ConnectionSessionId(); }
    void ExpectDeviceModelReadOnNextConnection() override { m_.ExpectDeviceModelReadOnNextConnection(); }
    void InitConnected() override { m_.InitConnected(); }
    void RaiseRawCharacteristicNotification(const std::string& uuid, std::span<const std::uint8_t> data) override {
        m_.RaiseRawCharacteristicNotification(uuid, data);
    }
    void OnDeviceReadyStateNotify(const std::vector<std::uint8_t>& data) override { m_.OnDeviceReadyStateNotify(data); }
    void RaiseErrorUpdateResponse(std::span<const std::uint8_t> data) override { m_.RaiseErrorUpdateResponse(data); }
    void OnBatteryLevelNotify(std::span<const std::uint8_t> data) override { m_.OnBatteryLevelNotify(data); }
    void RaiseFirmwareUpdateResponse(std::span<const std::uint8_t> data) override {
        m_.RaiseFirmwareUpdateResponse(data);
    }
    bool TrySetConnectedDeviceModelReadPending(bool pending, std::uint32_t sessionId,
                                               const std::string& deviceId) override {
        return m_.TrySetConnectedDeviceModelReadPending(pending, sessionId, deviceId);
    }
    bool TrySetConnectedDeviceModel(const std::string& model, std::uint32_t sessionId,
                                    const std::string& deviceId) override {
        return m_.TrySetConnectedDeviceModel(model, sessionId, deviceId);
    }
    void QueueDisconnectReason(const std::string& reason) override { m_.QueueDisconnectReason(reason); }
    void Disconnected() override { m_.Disconnected(); }
    void RaiseBleInitError(const std::string& text) override { m_.OnBLEInitError.Raise(text); }

private:
    ConnectionManager& m_;
};

}  // namespace

WinBleLinkRef MakeWinBleLinkRef(ConnectionManager& manager) {
    return WinBleLinkRef(std::make_shared<ConnectionManagerWinBleLink>(manager), &manager);
}

}  // namespace Kyt
