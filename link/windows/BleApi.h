#pragma once
// The native Windows BLE library "BleWinrtDll.dll": its records in their exact layouts and its
// entry points, each bound by name on first use. A missing library or entry point throws
// (virel::engine::NativeLibraryNotFound / NativeEntryPointNotFound) at the call that needed it.
// Texts cross as zero-terminated UTF-16; flags and boolean results are 32-bit. Main thread only.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace Kyt {

inline constexpr std::string_view kBleNativeLibrary = "BleWinrtDll.dll";

enum class ScanStatus : std::int32_t {
    PROCESSING = 0,  // nothing new yet
    AVAILABLE = 1,   // one result delivered
    FINISHED = 2,    // the scan or read is over
};

namespace BleRecords {

struct DeviceUpdate {
    char16_t deviceID[100];
    std::uint64_t mac;
    std::uint8_t isConnectable;
    char16_t name[256];
    std::int16_t rssi;
    std::int16_t tx;
    std::uint8_t advData[32];
    std::uint32_t advDataLen;
    std::uint8_t services[64];
};

struct Service {
    char16_t uuid[100];
};

struct Characteristic {
    char16_t uuid[100];
    char16_t userDescription[100];
};

struct BLEData {
    std::uint8_t buf[512];
    std::int16_t size;
    char16_t deviceId[256];
    char16_t serviceUuid[256];
    char16_t characteristicUuid[256];
};

struct ErrorMessage {
    char16_t msg[1024];
};

static_assert(sizeof(DeviceUpdate) == 832);
static_assert(offsetof(DeviceUpdate, mac) == 200 && offsetof(DeviceUpdate, isConnectable) == 208 &&
              offsetof(DeviceUpdate, name) == 210 && offsetof(DeviceUpdate, rssi) == 722 &&
              offsetof(DeviceUpdate, tx) == 724 && offsetof(DeviceUpdate, advData) == 726 &&
              offsetof(DeviceUpdate, advDataLen) == 760 && offsetof(DeviceUpdate, services) == 764);
static_assert(sizeof(Service) == 200);
static_assert(sizeof(Characteristic) == 400 && offsetof(Characteristic, userDescription) == 200);
static_assert(sizeof(BLEData) == 2050);
static_assert(offsetof(BLEData, size) == 512 && offsetof(BLEData, deviceId) == 514 &&
              offsetof(BLEData, serviceUuid) == 1026 && offsetof(BLEData, characteristicUuid) == 1538);
static_assert(sizeof(ErrorMessage) == 2048);

// The UTF-8 text of a fixed UTF-16 field: up to its first zero, or the whole field.
template <std::size_t N>
std::string FieldText(const char16_t (&field)[N]);
// Writes text into a fixed UTF-16 field, cut to leave room for the terminating zero.
template <std::size_t N>
void SetFieldText(char16_t (&field)[N], std::string_view text);

std::string FieldText(const char16_t* field, std::size_t capacity);
void SetFieldText(char16_t* field, std::size_t capacity, std::string_view text);

template <std::size_t N>
std::string FieldText(const char16_t (&field)[N]) {
    return FieldText(field, N);
}
template <std::size_t N>
void SetFieldText(char16_t (&field)[N], std::string_view text) {
    SetFieldText(field, N, text);
}

}  // namespace BleRecords

// The entry points, with texts given as UTF-8.
class BleApi {
public:
    using DeviceCallback = void (*)(const char16_t* deviceId);
    using DataCallback = void (*)(const BleRecords::BLEData* data);

    static void StartDeviceScan(const char* const* requiredServices, std::int32_t flags);
    static ScanStatus PollDevice(BleRecords::DeviceUpdate& update, bool block);
    static void StopDeviceScan();
    static void StartPairedDeviceScan();
    static void ScanServices(std::string_view deviceId);
    static ScanStatus PollService(BleRecords::Service& service, bool block);
    static bool WasLastServiceScanSuccessful();
    static void ScanCharacteristics(std::string_view deviceId, std::string_view serviceId);
    static ScanStatus PollCharacteristic(BleRecords::Characteristic& characteristic, bool block);
    static bool SubscribeCharacteristic(std::string_view deviceId, std::string_view serviceId,
                                        std::string_view characteristicId, bool block);
    static void UnsubscribeAllCharacteristics();
    static void StartCharacteristicRead(std::string_view deviceId, std::string_view serviceId,
                                        std::string_view characteristicId);
    static ScanStatus PollCharacteristicRead(BleRecords::BLEData& data, bool block);
    static void CancelCharacteristicRead();
    static bool SendData(const BleRecords::BLEData& data, bool block);
    static std::int32_t GetMaxWritePayloadBytes(std::string_view deviceId, std::string_view serviceId,
                                                std::string_view characteristicId);
    static void Disconnect(std::string_view deviceId);
    static void CleanUpDevice(std::string_view deviceId);
    static void Quit();
    // The library's error text ("Ok" or empty when there is none).
    static std::string GetError();
    static bool IsBLESupported();
    static bool IsBluetoothEnabled();
    // False when the library has no name; capacity in UTF-16 units, the zero included.
    static bool GetDeviceName(std::string_view deviceId, std::string& name, std::int32_t capacity);
    static void RegisterDeviceDisconnectCallback(DeviceCallback callback);
    static void RegisterDeviceConnectedCallback(DeviceCallback callback);
    static void RegisterDataChangedCallback(DataCallback callback);

    // Forgets every bound entry point.
    static void ResetBindings();
};

}  // namespace Kyt
