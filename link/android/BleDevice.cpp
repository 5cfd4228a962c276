#include "link/android/BleDevice.h"

#include "link/android/AndroidPlatformCheck.h"
#include "platform/android/AndroidSystem.h"
#include "platform/engine/Log.h"

namespace Kyt {
namespace {

using virel::android::JavaArgs;
using virel::android::JavaBytes;
using virel::android::JavaException;
using virel::android::JavaObject;
using virel::android::JavaValue;
using virel::engine::Debug;
using virel::engine::LogSafe;
using AndroidSupport::IsBlank;
using AndroidSupport::RunsOnAndroidOrWarn;

std::string OrDefault(std::string text, const char* fallback) { return IsBlank(text) ? fallback : text; }

}  // namespace

BleDevice::BleDevice(JavaObject deviceInstance)
    : JavaProxy("com.kyttech.ble.main.BleCallbacks"), BleDeviceInstance(std::move(deviceInstance)) {
    // Arguments are read here, on the plug-in's thread; the events run on the main thread.
    BindCallback("onDeviceConnect", [this](const JavaArgs& args) -> JavaValue {
        Post([id = args.Get<std::string>(0), uuid = args.Get<std::string>(1)](BleDevice& self) {
            Debug::Log("Connected to Device");
            self.OnConnected.Raise(id, uuid);
        });
        return {};
    });
    auto disconnected = [this](const JavaArgs& args) -> JavaValue {
        Post([id = args.Get<std::string>(0), uuid = args.Get<std::string>(1)](BleDevice& self) {
            Debug::Log("Disconnected from Device");
            self.OnDisconnected.Raise(id, uuid);
        });
        return {};
    };
    BindCallback("onDeviceDisconnect", disconnected);
    BindCallback("onDeviceDisconnected", disconnected);
    BindCallback("onDeviceConnectionFailed", [this](const JavaArgs& args) -> JavaValue {
        Post([reason = OrDefault(args.Get<std::string>(0), "UnknownAndroidGattFailure")](BleDevice& self) {
            self.OnConnectionFailed.Raise(reason);
        });
        return {};
    });
    BindCallback("onNotificationReceived", [this](const JavaArgs& args) -> JavaValue {
        // The plug-in may reuse its array once the callback returns: copy it now.
        Post([uuid = args.Get<std::string>(0), data = args.Get<JavaBytes>(1)](BleDevice& self) {
            Debug::Log("Received data from characteristic: " + LogSafe(uuid) +
                       " with data length: " + std::to_string(data.size()));
            self.OnNotificationReceived.Raise(uuid, data);
        });
        return {};
    });
    BindCallback("onNotificationError", [this](const JavaArgs& args) -> JavaValue {
        Post([error = args.Get<std::string>(0)](BleDevice&) { Debug::Log(LogSafe(error)); });
        return {};
    });
    BindCallback("onNotificationSubscribed", [this](const JavaArgs& args) -> JavaValue {
        Post([uuid = args.Get<std::string>(0)](BleDevice& self) { self.OnNotificationSubscribed.Raise(uuid); });
        return {};
    });
    BindCallback("onNotificationSubscriptionFailed", [this](const JavaArgs& args) -> JavaValue {
        Post([uuid = args.Get<std::string>(0), error = args.Get<std::string>(1)](BleDevice& self) {
            self.OnNotificationSubscriptionFailed.Raise(uuid, error);
        });
        return {};
    });
    BindCallback("onNotificationSetupComplete", [this](const JavaArgs&) -> JavaValue {
        Post([](BleDevice& self) { self.OnNotificationSetupComplete.Raise(); });
        return {};
    });
    BindCallback("onUnsubscribed", [this](const JavaArgs&) -> JavaValue {
        Post([](BleDevice&) { Debug::Log("BLE notification unsubscribe confirmed."); });
        return {};
    });
    BindCallback("onScanFailed", [this](const JavaArgs& args) -> JavaValue {
        Post([reason = OrDefault(args.Get<std::string>(0), "UnknownScanFailure")](BleDevice&) {
            Debug::LogWarning("BLE scan failed: " + LogSafe(reason));
        });
        return {};
    });
    BindCallback("onReadSuccess", [this](const JavaArgs& args) -> JavaValue {
        Post([count = args.Get<JavaBytes>(0).size()](BleDevice&) {
            Debug::Log("BLE Read Data Length: " + std::to_string(count));
        });
        return {};
    });
    BindCallback("onReadError", [this](const JavaArgs& args) -> JavaValue {
        Post(
            [error = args.Get<std::string>(0)](BleDevice&) { Debug::LogWarning("BLE Read Error: " + LogSafe(error)); });
        return {};
    });
    BindCallback("onWriteSuccess", [this](const JavaArgs&) -> JavaValue {
        Post([](BleDevice&) { Debug::LogWarning("BLE Write Success"); });
        return {};
    });
    BindCallback("onWriteError", [this](const JavaArgs& args) -> JavaValue {
        Post([error = args.Get<std::string>(0)](BleDevice&) {
            Debug::LogWarning("BLE Write Error: " + LogSafe(error));
        });
        return {};
    });

    if (virel::android::RunsOnAndroid()) BleDeviceInstance.Call("setPlexoCallbacks", *this);
}

void BleDevice::Post(std::function<void(BleDevice&)> f) {
    std::weak_ptr<BleDevice> weak = weak_from_this();
    AndroidSupport::DispatchToPlexoMainThread([weak, f = std::move(f)] {
        if (auto self = weak.lock()) f(*self);
    });
}

std::string BleDevice::GetDeviceName() {
    if (!RunsOnAndroidOrWarn()) return {};
    return BleDeviceInstance.Call<std::string>("getDeviceName");
}

std::string BleDevice::GetDeviceID() {
    if (!RunsOnAndroidOrWarn()) return {};
    return BleDeviceInstance.Call<std::string>("getDeviceId");
}

void BleDevice::Connect() {
    if (!RunsOnAndroidOrWarn()) return;
    BleDeviceInstance.Call("connect", "0");
}

void BleDevice::Disconnect() {
    if (!RunsOnAndroidOrWarn()) return;
    BleDeviceInstance.Call("disconnect");
}

bool BleDevice::IsConnected() {
    if (!RunsOnAndroidOrWarn()) return false;
    return BleDeviceInstance.Call<bool>("isConnected");
}

int BleDevice::GetNegotiatedMtu() {
    if (!RunsOnAndroidOrWarn()) return 0;
    try {
        return BleDeviceInstance.Call<int32_t>("getNegotiatedMtu");
    } catch (const JavaException& e) {
        Debug::LogWarning("BLE GetNegotiatedMtu failed: " + LogSafe(e.Message()));
        return 0;
    }
}

int BleDevice::GetMaxWritePayloadBytes(std::string_view characteristicUUID) {
    if (!RunsOnAndroidOrWarn()) return 0;
    std::string_view uuid = IsBlank(characteristicUUID) ? Qim_Write_Characteristic : characteristicUUID;
    try {
        return BleDeviceInstance.Call<int32_t>("getMaxWritePayloadBytes", uuid);
    } catch (const JavaException& e) {
        Debug::LogWarning("BLE GetMaxWritePayloadBytes failed: " + LogSafe(e.Message()));
        return 0;
    }
}

void BleDevice::SendData(const std::vector<int8_t>& data) {
    if (!RunsOnAndroidOrWarn()) return;
    BleDeviceInstance.Call("writeValue", Qim_Write_Characteristic, JavaBytes(data));
}

void BleDevice::SendData(const std::vector<int8_t>& data, std::string_view serviceUUID,
                         std::string_view characteristicUUID) {
    if (!RunsOnAndroidOrWarn()) return;
    BleDeviceInstance.Call("writeValue", serviceUUID, characteristicUUID, JavaBytes(data));
}

void BleDevice::SubscribeForNotifications(std::string_view serviceUUID, std::string_view charUUID) {
    if (!RunsOnAndroidOrWarn()) return;
    BleDeviceInstance.Call("subscribe", serviceUUID, charUUID, false);
}

void BleDevice::SubscribeForNotifications(std::string_view uuid) {
    if (!RunsOnAndroidOrWarn()) return;
    BleDeviceInstance.Call("subscribe", uuid, false);
}

void BleDevice::BeginNotificationSubscriptionBatch() {
    if (!virel::android::RunsOnAndroid()) return;
    BleDeviceInstance.Call("beginNotificationSubscriptionBatch");
}

void BleDevice::CompleteNotificationSubscriptionBatch() {
    if (!virel::android::RunsOnAndroid()) return;
    BleDeviceInstance.Call("completeNotificationSubscriptionBatch");
}

void BleDevice::UnsubscribeForNotifications(std::string_view characteristicUuid) {
    if (!RunsOnAndroidOrWarn()) return;
    BleDeviceInstance.Call("unsubscribe", characteristicUuid);
}

void BleDevice::DiscoverService() {
    if (!RunsOnAndroidOrWarn()) return;
    BleDeviceInstance.Call("discoverService");
}

void BleDevice::RecieveData(std::string_view uuid) {
    if (!RunsOnAndroidOrWarn()) return;
    BleDeviceInstance.Call("readValue", uuid);
}

}  // namespace Kyt
