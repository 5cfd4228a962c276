/*
 * Turns GATT records into single JSON lines and appends them to a file; opening, closing and
 * appending share one mutex, so lines from several threads do not mix.
 */
#include "sim/DeviceLog.h"

#include <nlohmann/json.hpp>

namespace virel::sim {

std::string DeviceLogLine(const std::string& deviceId, const GattRecord& record) {
    // The ordered form keeps the keys as inserted; plain json would sort them by name.
    nlohmann::ordered_json line;
    line["time"] = record.time;
    line["device"] = deviceId;
    line["direction"] = record.direction == Direction::Received ? "received" : "sent";
    line["service"] = record.service;
    line["characteristic"] = record.characteristic;
    line["bytes"] = HexText(record.bytes);
    return line.dump();
}

DeviceLog::~DeviceLog() { Close(); }

bool DeviceLog::Open(const std::string& path) {
    std::lock_guard lock(mutex_);
    // Opening again closes the earlier file first. If fopen then fails, Append writes nothing.
    if (file_) std::fclose(file_);
    file_ = std::fopen(path.c_str(), "a");
    return file_ != nullptr;
}

void DeviceLog::Close() {
    std::lock_guard lock(mutex_);
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

void DeviceLog::Append(const std::string& deviceId, const GattRecord& record) {
    std::lock_guard lock(mutex_);
    if (!file_) return;
    std::string line = DeviceLogLine(deviceId, record) + "\n";
    std::fwrite(line.data(), 1, line.size(), file_);
    // Someone may be reading the file while the app runs.
    std::fflush(file_);
}

}  // namespace virel::sim
