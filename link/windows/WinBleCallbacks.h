#pragma once
// The functions handed to the native library as its disconnect and data callbacks. They run on the
// library's threads: they copy what they carry and post it to the main thread.
#include "link/windows/BleApi.h"

namespace Kyt {

struct WinBleCallbacks {
    static void OnDeviceDisconnected(const char16_t* deviceId);
    static void OnDataChanged(const BleRecords::BLEData* data);
};

}  // namespace Kyt
