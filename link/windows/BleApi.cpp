#include "link/windows/BleApi.h"

#include <algorithm>
#include <map>
#include <vector>

#include "platform/engine/NativeLibrary.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"

namespace Kyt {
namespace {

using Bool32 = std::int32_t;
using namespace BleRecords;

std::map<std::string, void*, std::less<>>& Bound() {
    static std::map<std::string, void*, std::less<>> bound;
    return bound;
}

const bool g_reset = virel::engine::StaticReset::Register([] { BleApi::ResetBindings(); });

template <class Fn>
Fn Entry(std::string_view name) {
    (void)g_reset;
    auto& bound = Bound();
    auto it = bound.find(name);
    if (it == bound.end())
        it = bound.emplace(std::string(name), virel::engine::NativeLibraries::Bind(kBleNativeLibrary, name)).first;
    return reinterpret_cast<Fn>(it->second);
}

std::u16string Wide(std::string_view text) { return virel::engine::text::Utf8ToUtf16(text); }

}  // namespace

namespace BleRecords {

std::string FieldText(const char16_t* field, std::size_t capacity) {
    std::size_t length = 0;
    while (length < capacity && field[length] != 0) ++length;
    return virel::engine::text::Utf16ToUtf8({field, length});
}

void SetFieldText(char16_t* field, std::size_t capacity, std::string_view text) {
    if (capacity == 0) return;
    const std::u16string wide = Wide(text);
    const std::size_t length = std::min(wide.size(), capacity - 1);
    std::copy_n(wide.data(), length, field);
    std::fill(field + length, field + capacity, char16_t{0});
}

}  // namespace BleRecords

void BleApi::ResetBindings() { Bound().clear(); }

void BleApi::StartDeviceScan(const char* const* requiredServices, std::int32_t flags) {
    Entry<void (*)(const char* const*, std::int32_t)>("StartDeviceScan")(requiredServices, flags);
}

ScanStatus BleApi::PollDevice(DeviceUpdate& update, bool block) {
    return Entry<ScanStatus (*)(DeviceUpdate*, Bool32)>("PollDevice")(&update, block);
}

void BleApi::StopDeviceScan() { Entry<void (*)()>("StopDeviceScan")(); }

void BleApi::StartPairedDeviceScan() { Entry<void (*)()>("StartPairedDeviceScan")(); }

void BleApi::ScanServices(std::string_view deviceId) {
    Entry<void (*)(const char16_t*)>("ScanServices")(Wide(deviceId).c_str());
}

ScanStatus BleApi::PollService(Service& service, bool block) {
    return Entry<ScanStatus (*)(Service*, Bool32)>("PollService")(&service, block);
}

bool BleApi::WasLastServiceScanSuccessful() { return Entry<Bool32 (*)()>("WasLastServiceScanSuccessful")() != 0; }

void BleApi::ScanCharacteristics(std::string_view deviceId, std::string_view serviceId) {
    Entry<void (*)(const char16_t*, const char16_t*)>("ScanCharacteristics")(Wide(deviceId).c_str(),
                                                                              Wide(serviceId).c_str());
}

ScanStatus BleApi::PollCharacteristic(Characteristic& characteristic, bool block) {
    return Entry<ScanStatus (*)(Characteristic*, Bool32)>("PollCharacteristic")(&characteristic, block);
}

bool BleApi::SubscribeCharacteristic(std::string_view deviceId, std::string_view serviceId,
                                     std::string_view characteristicId, bool block) {
    return Entry<Bool32 (*)(const char16_t*, const char16_t*, const char16_t*, Bool32)>("SubscribeCharacteristic")(
               Wide(deviceId).c_str(), Wide(serviceId).c_str(), Wide(characteristicId).c_str(), block) != 0;
}

void BleApi::UnsubscribeAllCharacteristics() { Entry<void (*)()>("UnsubscribeAllCharacteristics")(); }

void BleApi::StartCharacteristicRead(std::string_view deviceId, std::string_view serviceId,
                                     std::string_view characteristicId) {
    Entry<void (*)(const char16_t*, const char16_t*, const char16_t*)>("StartCharacteristicRead")(
        Wide(deviceId).c_str(), Wide(serviceId).c_str(), Wide(characteristicId).c_str());
}

ScanStatus BleApi::PollCharacteristicRead(BLEData& data, bool block) {
    return Entry<ScanStatus (*)(BLEData*, Bool32)>("PollCharacteristicRead")(&data, block);
}

void BleApi::CancelCharacteristicRead() { Entry<void (*)()>("CancelCharacteristicRead")(); }

bool BleApi::SendData(const BLEData& data, bool block) {
    return Entry<Bool32 (*)(const BLEData*, Bool32)>("SendData")(&data, block) != 0;
}

std::int32_t BleApi::GetMaxWritePayloadBytes(std::string_view deviceId, std::string_view serviceId,
                                             std::string_view characteristicId) {
    return Entry<std::int32_t (*)(const char16_t*, const char16_t*, const char16_t*)>("GetMaxWritePayloadBytes")(
        Wide(deviceId).c_str(), Wide(serviceId).c_str(), Wide(characteristicId).c_str());
}

void BleApi::Disconnect(std::string_view deviceId) {
    Entry<void (*)(const char16_t*)>("Disconnect")(Wide(deviceId).c_str());
}

void BleApi::CleanUpDevice(std::string_view deviceId) {
    Entry<void (*)(const char16_t*)>("CleanUpDevice")(Wide(deviceId).c_str());
}

void BleApi::Quit() { Entry<void (*)()>("Quit")(); }

std::string BleApi::GetError() {
    ErrorMessage message{};
    Entry<void (*)(ErrorMessage*)>("GetError")(&message);
    return FieldText(message.msg);
}

bool BleApi::IsBLESupported() { return Entry<Bool32 (*)()>("IsBLESupported")() != 0; }

bool BleApi::IsBluetoothEnabled() { return Entry<Bool32 (*)()>("IsBluetoothEnabled")() != 0; }

bool BleApi::GetDeviceName(std::string_view deviceId, std::string& name, std::int32_t capacity) {
    std::vector<char16_t> buffer(static_cast<std::size_t>(std::max(capacity, 1)), char16_t{0});
    const bool found = Entry<Bool32 (*)(const char16_t*, char16_t*, std::int32_t)>("GetDeviceName")(
                           Wide(deviceId).c_str(), buffer.data(), capacity) != 0;
    if (found) name = FieldText(buffer.data(), buffer.size());
    return found;
}

void BleApi::RegisterDeviceDisconnectCallback(DeviceCallback callback) {
    Entry<void (*)(DeviceCallback)>("RegisterDeviceDisconnectCallback_Plexo")(callback);
}

void BleApi::RegisterDeviceConnectedCallback(DeviceCallback callback) {
    Entry<void (*)(DeviceCallback)>("RegisterDeviceConnectedCallback_Plexo")(callback);
}

void BleApi::RegisterDataChangedCallback(DataCallback callback) {
    Entry<void (*)(DataCallback)>("RegisterDataChangedCallback_Plexo")(callback);
}

}  // namespace Kyt
