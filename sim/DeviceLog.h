#pragma once
// What a simulated device received and sent over GATT, and the JSON-lines file that `virel run
// --device-log FILE` appends it to, one object per line:
//   {"time":1000.52,"device":"C8:4B:10:7F:3A:01","direction":"received",
//    "service":"6e400001-...","characteristic":"6e400002-...","bytes":"000c0000"}
// time is the app's real time in seconds, direction is the device's view.
#include <cstdio>
#include <mutex>
#include <string>

#include "sim/Gatt.h"

namespace virel::sim {

enum class Direction { Received, Sent };

struct GattRecord {
    double time = 0;
    Direction direction = Direction::Received;
    std::string service;
    std::string characteristic;
    Bytes bytes;
};

std::string DeviceLogLine(const std::string& deviceId, const GattRecord& record);

// Thread-safe; writes nothing until a file is open.
class DeviceLog {
public:
    DeviceLog() = default;
    ~DeviceLog();
    DeviceLog(const DeviceLog&) = delete;
    DeviceLog& operator=(const DeviceLog&) = delete;

    // Appends to path; false when it cannot be opened.
    bool Open(const std::string& path);
    void Close();
    void Append(const std::string& deviceId, const GattRecord& record);

private:
    std::mutex mutex_;
    std::FILE* file_ = nullptr;
};

}  // namespace virel::sim
