#pragma once
// A stand-in for the native Windows BLE library: a table of functions under the library's entry-point
// names, installed as "BleWinrtDll.dll". Tests script what the polls return and read what was called.
#include <cstdint>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "link/windows/BleApi.h"

namespace Kyt::testing {

struct FakeBle {
    // What the polls deliver, in order; an empty queue polls as PROCESSING.
    struct DevicePoll {
        ScanStatus status;
        BleRecords::DeviceUpdate update;
    };
    std::deque<DevicePoll> devicePolls;
    std::deque<std::pair<ScanStatus, std::string>> servicePolls;
    // Status, UUID, user description.
    std::deque<std::tuple<ScanStatus, std::string, std::string>> characteristicPolls;
    std::deque<std::pair<ScanStatus, BleRecords::BLEData>> readPolls;

    bool lastServiceScanSuccessful = true;
    // What GetError reports.
    std::string error;
    // Set as the error text by the next StartDeviceScan call.
    std::string errorAfterScanStart;
    bool bleSupported = true;
    bool bluetoothEnabled = true;
    std::int32_t maxWritePayload = 0;
    bool subscribeResult = true;
    bool sendResult = true;
    std::string deviceNameAnswer;

    // Every call but the polls and GetError, as "Name(arguments)".
    std::vector<std::string> calls;
    std::vector<std::string> requiredServices;
    std::vector<BleRecords::BLEData> sent;
    BleApi::DeviceCallback disconnectCallback = nullptr;
    BleApi::DeviceCallback connectedCallback = nullptr;
    BleApi::DataCallback dataCallback = nullptr;
};

// The scripted state of the installed library; fresh for each InstallFakeBleLibrary.
FakeBle& Fake();

// Installs the table, leaving out the named entry points.
void InstallFakeBleLibrary(const std::set<std::string>& missingEntryPoints = {});

BleRecords::DeviceUpdate MakeDeviceUpdate(std::uint64_t mac, const std::string& name, std::int16_t rssi = -60,
                                          const std::string& id = "");
BleRecords::BLEData MakeData(const std::string& deviceId, const std::string& characteristic,
                             const std::vector<std::uint8_t>& bytes, const std::string& service = "");

}  // namespace Kyt::testing
