/*
 * Plays the native BLE library from plain functions that share one global FakeBle record. Action
 * calls append a text entry to it and return its scripted results, while the poll functions take
 * one scripted answer per call from its queues. FakeBleLibrary publishes the functions by
 * entry-point name, and InstallFakeBleLibrary clears the record before putting a new table in
 * place. Scripts must therefore be set after the install. Callbacks registered through the table
 * are kept in the record, so a test can fire them itself.
 */
#include "tests/link/windows/FakeBleLibrary.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <memory>

#include "platform/engine/NativeLibrary.h"
#include "platform/engine/Text.h"

namespace Kyt::testing {
namespace {

using namespace BleRecords;
using Bool32 = std::int32_t;

// Global because the entry points are plain function pointers with no context argument; they have
// no other way to reach the state of the running test.
FakeBle g_fake;

// A null identifier is recorded as "<null>", which keeps it distinct from an empty string in the
// call list.
std::string Narrow(const char16_t* text) { return text ? virel::engine::text::Utf16ToUtf8(text) : "<null>"; }

void Record(std::string call) { g_fake.calls.push_back(std::move(call)); }

// The service list ends at a null pointer, and a null list counts as empty. The names go to
// requiredServices and only the flags appear in the call text. A non-empty errorAfterScanStart
// stays set, so a later start puts the same error text back.
void StartDeviceScan(const char* const* required, std::int32_t flags) {
    for (auto p = required; p && *p; ++p) g_fake.requiredServices.push_back(*p);
    Record("StartDeviceScan(" + std::to_string(flags) + ")");
    if (!g_fake.errorAfterScanStart.empty()) g_fake.error = g_fake.errorAfterScanStart;
}
// The front entry is copied before pop_front destroys it. With an empty queue the update is left
// untouched, so a caller must look at the status before reading the record.
ScanStatus PollDevice(DeviceUpdate* update, Bool32) {
    if (g_fake.devicePolls.empty()) return ScanStatus::PROCESSING;
    auto next = g_fake.devicePolls.front();
    g_fake.devicePolls.pop_front();
    *update = next.update;
    return next.status;
}
void StopDeviceScan() { Record("StopDeviceScan()"); }
void StartPairedDeviceScan() { Record("StartPairedDeviceScan()"); }
void ScanServices(const char16_t* device) { Record("ScanServices(" + Narrow(device) + ")"); }
ScanStatus PollService(Service* service, Bool32) {
    if (g_fake.servicePolls.empty()) return ScanStatus::PROCESSING;
    auto [status, uuid] = g_fake.servicePolls.front();
    g_fake.servicePolls.pop_front();
    SetFieldText(service->uuid, uuid);
    return status;
}
// This query leaves no entry in calls, nor do the adapter queries, GetDeviceName and the Register
// functions, so exact comparisons of the call list are unaffected by them.
Bool32 WasLastServiceScanSuccessful() { return g_fake.lastServiceScanSuccessful; }
void ScanCharacteristics(const char16_t* device, const char16_t* service) {
    Record("ScanCharacteristics(" + Narrow(device) + "," + Narrow(service) + ")");
}
ScanStatus PollCharacteristic(Characteristic* characteristic, Bool32) {
    if (g_fake.characteristicPolls.empty()) return ScanStatus::PROCESSING;
    auto [status, uuid, description] = g_fake.characteristicPolls.front();
    g_fake.characteristicPolls.pop_front();
    SetFieldText(characteristic->uuid, uuid);
    SetFieldText(characteristic->userDescription, description);
    return status;
}
// The block flag is recorded as a number, so a non-blocking call ends in ",0)". The call is
// recorded even when the scripted result is a refusal.
Bool32 SubscribeCharacteristic(const char16_t* device, const char16_t* service, const char16_t* characteristic,
                               Bool32 block) {
    Record("SubscribeCharacteristic(" + Narrow(device) + "," + Narrow(service) + "," + Narrow(characteristic) + "," +
           std::to_string(block) + ")");
    return g_fake.subscribeResult;
}
void UnsubscribeAllCharacteristics() { Record("UnsubscribeAllCharacteristics()"); }
void StartCharacteristicRead(const char16_t* device, const char16_t* service, const char16_t* characteristic) {
    Record("StartCharacteristicRead(" + Narrow(device) + "," + Narrow(service) + "," + Narrow(characteristic) + ")");
}
ScanStatus PollCharacteristicRead(BLEData* data, Bool32) {
    if (g_fake.readPolls.empty()) return ScanStatus::PROCESSING;
    auto next = g_fake.readPolls.front();
    g_fake.readPolls.pop_front();
    *data = next.second;
    return next.first;
}
void CancelCharacteristicRead() { Record("CancelCharacteristicRead()"); }
// The record is copied into sent before the result is returned, so a send scripted to fail can
// still be inspected there.
Bool32 SendData(const BLEData* data, Bool32 block) {
    Record("SendData(" + std::to_string(block) + ")");
    g_fake.sent.push_back(*data);
    return g_fake.sendResult;
}
std::int32_t GetMaxWritePayloadBytes(const char16_t* device, const char16_t* service, const char16_t* characteristic) {
    Record("GetMaxWritePayloadBytes(" + Narrow(device) + "," + Narrow(service) + "," + Narrow(characteristic) + ")");
    return g_fake.maxWritePayload;
}
void Disconnect(const char16_t* device) { Record("Disconnect(" + Narrow(device) + ")"); }
void CleanUpDevice(const char16_t* device) { Record("CleanUpDevice(" + Narrow(device) + ")"); }
void Quit() { Record("Quit()"); }
// Reading the error does not clear it; it stays until a test or a scan start replaces it.
void GetError(ErrorMessage* message) { SetFieldText(message->msg, g_fake.error); }
Bool32 IsBLESupported() { return g_fake.bleSupported; }
Bool32 IsBluetoothEnabled() { return g_fake.bluetoothEnabled; }
// An empty scripted name means failure: the function returns 0 and does not write to the buffer.
Bool32 GetDeviceName(const char16_t*, char16_t* buffer, std::int32_t capacity) {
    if (g_fake.deviceNameAnswer.empty()) return 0;
    SetFieldText(buffer, static_cast<std::size_t>(capacity), g_fake.deviceNameAnswer);
    return 1;
}
// Registering null clears the stored pointer, which is how tests see that a callback was
// withdrawn.
void RegisterDeviceDisconnectCallback(BleApi::DeviceCallback callback) { g_fake.disconnectCallback = callback; }
void RegisterDeviceConnectedCallback(BleApi::DeviceCallback callback) { g_fake.connectedCallback = callback; }
void RegisterDataChangedCallback(BleApi::DataCallback callback) { g_fake.dataCallback = callback; }

// Converting to void* drops the signature, so the compiler cannot check it against the caller's.
// Each function above must keep the parameter and return types that BleApi calls it with.
template <class Fn>
void* Address(Fn function) {
    return reinterpret_cast<void*>(function);
}

// The table is filled once in the constructor. Names listed in missing are left out, so their
// lookup fails as it would for a library that lacks the export.
class FakeBleLibrary final : public virel::engine::NativeLibrary {
public:
    explicit FakeBleLibrary(const std::set<std::string>& missing) {
        // The keys are the exact names looked up, and missing is compared with them. The three
        // callback registrations carry a suffix that their functions here do not have, so leaving
        // one out takes the full key.
        const std::map<std::string, void*> all = {
            {"StartDeviceScan", Address(&StartDeviceScan)},
            {"PollDevice", Address(&PollDevice)},
            {"StopDeviceScan", Address(&StopDeviceScan)},
            {"StartPairedDeviceScan", Address(&StartPairedDeviceScan)},
            {"ScanServices", Address(&ScanServices)},
            {"PollService", Address(&PollService)},
            {"WasLastServiceScanSuccessful", Address(&WasLastServiceScanSuccessful)},
            {"ScanCharacteristics", Address(&ScanCharacteristics)},
            {"PollCharacteristic", Address(&PollCharacteristic)},
            {"SubscribeCharacteristic", Address(&SubscribeCharacteristic)},
            {"UnsubscribeAllCharacteristics", Address(&UnsubscribeAllCharacteristics)},
            {"StartCharacteristicRead", Address(&StartCharacteristicRead)},
            {"PollCharacteristicRead", Address(&PollCharacteristicRead)},
            {"CancelCharacteristicRead", Address(&CancelCharacteristicRead)},
            {"SendData", Address(&SendData)},
            {"GetMaxWritePayloadBytes", Address(&GetMaxWritePayloadBytes)},
            {"Disconnect", Address(&Disconnect)},
            {"CleanUpDevice", Address(&CleanUpDevice)},
            {"Quit", Address(&Quit)},
            {"GetError", Address(&GetError)},
            {"IsBLESupported", Address(&IsBLESupported)},
            {"IsBluetoothEnabled", Address(&IsBluetoothEnabled)},
            {"GetDeviceName", Address(&GetDeviceName)},
            {"RegisterDeviceDisconnectCallback_Plexo", Address(&RegisterDeviceDisconnectCallback)},
            {"RegisterDeviceConnectedCallback_Plexo", Address(&RegisterDeviceConnectedCallback)},
            {"RegisterDataChangedCallback_Plexo", Address(&RegisterDataChangedCallback)},
        };
        for (const auto& [name, address] : all)
            if (!missing.contains(name)) table_.emplace(name, address);
    }
    // Returns null for an unknown name. The transparent comparator of table_ lets the string_view
    // be searched without building a std::string.
    void* FindEntryPoint(std::string_view name) const override {
        auto it = table_.find(name);
        return it == table_.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, void*, std::less<>> table_;
};

}  // namespace

// The reference stays valid across installs, because an install assigns a new value to the same
// object.
FakeBle& Fake() { return g_fake; }

// Resetting the record also drops callbacks registered earlier, so a component has to be enabled
// after this call for its callbacks to be found in Fake().
void InstallFakeBleLibrary(const std::set<std::string>& missingEntryPoints) {
    g_fake = FakeBle{};
    BleApi::ResetBindings();
    virel::engine::NativeLibraries::Install(std::string(kBleNativeLibrary),
                                            std::make_shared<FakeBleLibrary>(missingEntryPoints));
}

// An empty id is replaced by one built from the decimal address: mac 0x0102 gives
// "BluetoothLE#258". Fields not set here stay zero.
DeviceUpdate MakeDeviceUpdate(std::uint64_t mac, const std::string& name, std::int16_t rssi, const std::string& id) {
    DeviceUpdate update{};
    SetFieldText(update.deviceID, id.empty() ? "BluetoothLE#" + std::to_string(mac) : id);
    update.mac = mac;
    update.isConnectable = 1;
    SetFieldText(update.name, name);
    update.rssi = rssi;
    return update;
}

BLEData MakeData(const std::string& deviceId, const std::string& characteristic, const std::vector<std::uint8_t>& bytes,
                 const std::string& service) {
    BLEData data{};
    // The copy stops at the buffer's capacity while size takes the full count of the bytes passed
    // in. Shorter input leaves the rest of the buffer zero.
    std::copy_n(bytes.begin(), std::min<std::size_t>(bytes.size(), sizeof data.buf), data.buf);
    data.size = static_cast<std::int16_t>(bytes.size());
    SetFieldText(data.deviceId, deviceId);
    SetFieldText(data.serviceUuid, service);
    SetFieldText(data.characteristicUuid, characteristic);
    return data;
}

}  // namespace Kyt::testing
