#pragma once
// The native Windows BLE library, simulated: its entry points as a table installed under
// "BleWinrtDll.dll" (platform/engine/NativeLibrary.h), carrying every call to the simulated devices
// of a SimRadio and their notifications and disconnects back through the registered callbacks.
//
// What it does:
//   - A device scan queues one update per advertisement of every device that is not linked (first
//     after the device's advertise delay, then at its interval, until the scan stops); the update's
//     id is the device's id, its address the id read as a Bluetooth address. The paired-device scan
//     reports the devices described "osConnected" after 0.1 s, then finishes. Bluetooth off: a scan
//     finishes at once with the error "Bluetooth is turned off.".
//   - ScanServices is the connect: it follows the device's connect plan, then lists the device's
//     services ("{uuid}", lower case) and finishes; a failed or refused connect finishes without
//     success and with the reason as the error text; "never" never finishes.
//   - SubscribeCharacteristic and SendData answer at once whether the device is linked; the device
//     takes them on its lane. A refused subscription or write leaves its reason as the error text.
//   - Disconnect unlinks the device and reports it through the disconnect callback, unless the
//     device's fault says a disconnect never completes. A link the device drops is reported the same
//     way. Notifications reach the data callback with the device id and "{uuid}" texts.
//   - Callbacks run on the front's callback lane of the radio's scheduler, as the real library
//     calls back on its own threads.
#include <memory>
#include <thread>

#include "sim/SimRadio.h"

namespace virel::sim::windows {

class WinBleCore;

class SimulatedWinBle {
public:
    // Installs the library over the radio's devices; it stays installed until this handle goes or
    // the static reset runs.
    static std::shared_ptr<SimulatedWinBle> Install(std::shared_ptr<SimRadio> radio);
    ~SimulatedWinBle();

    void SetBluetoothEnabled(bool enabled);
    std::thread::id CallbackThread() const;

    explicit SimulatedWinBle(std::shared_ptr<WinBleCore> core);

private:
    std::shared_ptr<WinBleCore> core_;
};

}  // namespace virel::sim::windows
