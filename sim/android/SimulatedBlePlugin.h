#pragma once
// The device maker's Android BLE plug-in, simulated: its Java classes registered in the Java bridge,
// carrying every BLE operation to the simulated devices of a SimRadio and their notifications back.
//
// Java classes (JavaClassRegistry):
//   "com.kyttech.ble.KytPlugin"                  static getInstance(); instance getElapsedTime() -> double
//   "com.kyttech.ble.main.BleCallbacks"          the callback interface (proxies implement it)
//   "com.kyttech.ble.main.BleUtilitiesScanner"   new(activity, callbacks); startScan(String[]) -> boolean,
//       stopScan(), checkForDeviceConnectedViaOS(), qimCompanionDevicePairing(),
//       isLocationServicesEnabled(), deviceSupportsBle(), isBleEnabled() -> boolean, requestScanPermission()
//   "com.kyttech.ble.main.BleUtilitiesDevice"    one per advertisement: setPlexoCallbacks(callbacks),
//       getDeviceName(), getDeviceId() -> String, connect(String), disconnect(), isConnected(),
//       getNegotiatedMtu(), getMaxWritePayloadBytes(String) -> int,
//       writeValue([service,] characteristic, byte[]), subscribe([service,] characteristic, boolean),
//       beginNotificationSubscriptionBatch(), completeNotificationSubscriptionBatch(),
//       unsubscribe(String), discoverService(), readValue(String)
//
// Threads, as the real plug-in has them: advertisements come from the scan thread, every device
// callback from the callback thread, both lanes of the radio's scheduler. The callbacks by name:
// onAdvertisementReceived(device), onScanFailed(reason), onCompanionPairingFailed(reason);
// onDeviceConnect(id, uuid), onDeviceDisconnect(id, uuid) (the device dropped the link),
// onDeviceDisconnected(id, uuid) (after disconnect()), onDeviceConnectionFailed(reason),
// onNotificationReceived(uuid, bytes), onNotificationSubscribed(uuid),
// onNotificationSubscriptionFailed(uuid, error), onNotificationSetupComplete(), onUnsubscribed(),
// onReadSuccess(bytes), onReadError(error), onWriteSuccess(), onWriteError(error).
// The uuid of onDeviceConnect and onDeviceDisconnect(ed) is the primary service's.
//
// What it does:
//   - A scan reports every device that is not linked and whose name passes the filters (an empty
//     list passes all; otherwise the name must equal one of them), first after the device's
//     advertise delay and then at its interval until the scan stops. Each advertisement brings a new
//     device object. Bluetooth off: startScan returns false.
//   - checkForDeviceConnectedViaOS reports the devices the phone's OS holds (described with
//     "osConnected"), after 0.1 s; companion pairing reports the first device in range after 0.5 s
//     (the user's pick), or onCompanionPairingFailed("NoDeviceSelected").
//   - connect follows the device's connect plan (delay, failure with a reason, never); the MTU
//     exchange gives the device's MTU and a write payload limit of MTU - 3 (default 247 and 244).
//   - One writeValue is one write of the whole array; longer than the limit gives
//     onWriteError("WriteTooLong").
//   - Subscriptions between beginNotificationSubscriptionBatch and
//     completeNotificationSubscriptionBatch form one batch whose end onNotificationSetupComplete
//     reports once, after every subscription of the batch was answered (unless the device's fault
//     says never).
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "sim/SimRadio.h"

namespace virel::sim::android {

inline constexpr std::string_view kPluginClass = "com.kyttech.ble.KytPlugin";
inline constexpr std::string_view kCallbacksInterface = "com.kyttech.ble.main.BleCallbacks";
inline constexpr std::string_view kScannerClass = "com.kyttech.ble.main.BleUtilitiesScanner";
inline constexpr std::string_view kDeviceClass = "com.kyttech.ble.main.BleUtilitiesDevice";

class PluginCore;

class SimulatedBlePlugin {
public:
    // Registers the Java classes over the radio's devices. They stay registered until the static
    // reset or this handle's destruction.
    static std::shared_ptr<SimulatedBlePlugin> Install(std::shared_ptr<SimRadio> radio);
    ~SimulatedBlePlugin();

    // The next call of this Java method (scanner or device object) throws this Java exception.
    void ThrowOnNextCall(std::string method, std::string javaClass, std::string message);
    std::thread::id ScanThread() const;
    std::thread::id CallbackThread() const;

    explicit SimulatedBlePlugin(std::shared_ptr<PluginCore> core);

private:
    std::shared_ptr<PluginCore> core_;
};

}  // namespace virel::sim::android
