#pragma once
// One device object of the Android BLE plug-in: connect, disconnect, write, subscribe, payload size,
// and that device's callbacks. The plug-in calls the callbacks on its own threads; each is handed to
// the main thread through the dispatcher with its arguments captured (notification bytes copied),
// so every event below is raised on the main thread, in the order the callbacks arrived.
// Owned through a shared_ptr (the scanner makes one per advertisement); a callback still queued
// when the device goes away is dropped.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/android/JavaBridge.h"
#include "platform/engine/Event.h"

namespace Kyt {

class BleDevice : public virel::android::JavaProxy, public std::enable_shared_from_this<BleDevice> {
public:
    static constexpr std::string_view Qim_Write_Characteristic = "6e400002-b5a3-f393-e0a9-e50e24dcca9e";
    static constexpr std::string_view Qim_Sub_Characteristic = "6e400003-b5a3-f393-e0a9-e50e24dcca9e";
    static constexpr std::string_view Qim_Sub_ReadyStateCharacteristic = "6e400005-b5a3-f393-e0a9-e50e24dcca9e";
    static constexpr std::string_view Qim_Sub_ErrorCharacteristic = "6e400006-b5a3-f393-e0a9-e50e24dcca9e";
    static constexpr std::string_view SMPServiceUuid = "8d53dc1d-1db7-4cd3-868b-8a527460aa84";
    static constexpr std::string_view SMPCharacteristicUuid = "da2e7828-fbce-4e01-ae9e-261174997c48";

    // Registers this proxy as the device object's callbacks (on Android).
    explicit BleDevice(virel::android::JavaObject deviceInstance);

    virel::android::JavaObject BleDeviceInstance;

    // Device id and uuid text, as the plug-in passes them.
    virel::engine::Callback<BleDevice, std::string, std::string> OnConnected;
    virel::engine::Callback<BleDevice, std::string, std::string> OnDisconnected;
    virel::engine::Callback<BleDevice, std::string> OnConnectionFailed;
    // Characteristic uuid and the value's bytes.
    virel::engine::Callback<BleDevice, std::string, std::vector<int8_t>> OnNotificationReceived;
    virel::engine::Callback<BleDevice, std::string> OnNotificationSubscribed;
    virel::engine::Callback<BleDevice, std::string, std::string> OnNotificationSubscriptionFailed;
    virel::engine::Callback<BleDevice> OnNotificationSetupComplete;

    std::string GetDeviceName();
    std::string GetDeviceID();
    void Connect();
    void Disconnect();
    bool IsConnected();
    int GetNegotiatedMtu();
    // The largest payload of one write to the characteristic (the frame write characteristic when
    // blank) after the MTU exchange; 0 when there is none or the call failed.
    int GetMaxWritePayloadBytes(std::string_view characteristicUUID = {});
    // One call writes one frame.
    void SendData(const std::vector<int8_t>& data);
    void SendData(const std::vector<int8_t>& data, std::string_view serviceUUID, std::string_view characteristicUUID);
    void SubscribeForNotifications(std::string_view serviceUUID, std::string_view charUUID);
    void SubscribeForNotifications(std::string_view uuid);
    void BeginNotificationSubscriptionBatch();
    void CompleteNotificationSubscriptionBatch();
    void UnsubscribeForNotifications(std::string_view characteristicUuid = Qim_Sub_Characteristic);
    void DiscoverService();
    void RecieveData(std::string_view uuid);

private:
    // Runs f on the main thread through the dispatcher, while this device lives.
    void Post(std::function<void(BleDevice&)> f);
};

}  // namespace Kyt
