#pragma once
// The device's side of the frame protocol: its own reading of the frames the app writes and its own
// replies, kept apart from the app's codec (the device is a separate program). A frame is a 4-byte
// header (lead byte, message type, payload length, 0) and the payload. The firmware keeps the
// device's memory: identity, battery, cartridge, channels and settings. docs/simulated-device.md
// lists what it answers.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sim/DeviceDescription.h"
#include "sim/Gatt.h"

namespace virel::sim {

struct ChannelState {
    std::string name;
    std::array<uint8_t, 3> color{0, 0, 0};
    uint32_t burstCount = 0;  // 24 bits on the wire
    uint8_t sMaxT = 0;
    uint32_t tMaxT = 0;
    uint32_t frequency = 0;
    uint8_t volume = 255;
    bool muted = false;
};

struct DeviceMemory {
    std::string firmwareVersion;
    std::string deviceName;
    std::string deviceSerial;
    std::string hardwareVersion;
    int batteryPercent = 0;
    bool batteryUnknown = false;
    uint8_t deviceState = 0;
    uint8_t debugMode = 0;
    uint8_t maxValveTime = 0;
    bool cartridgeInserted = true;
    std::string packName;
    std::string cartridgeSerial;
    std::string fillDate;
    std::string firstUseDate;
    int channelCount = 16;
    std::array<ChannelState, kMaxChannels> channels{};
    bool ledDarkMode = false;
    uint8_t ledBrightness = 80;
    uint8_t sleepTimeoutMinutes = 15;
    uint8_t masterVolume = 100;
    std::vector<std::string> savedCsv;  // odor definitions saved by 208
};

// A frame as the device reads it.
struct DeviceFrame {
    uint8_t lead = 0;
    uint8_t type = 0;
    Bytes payload;
};

// The frame in these bytes, when they are one: at least 4 bytes, byte 3 zero and byte 2 equal to
// the payload that follows.
std::optional<DeviceFrame> ReadDeviceFrame(const Bytes& bytes);
Bytes WriteDeviceFrame(uint8_t type, const Bytes& payload);

struct PlayedOdor {
    double time = 0;
    std::string odor;
    uint8_t intensity = 0;
    uint8_t algorithm = 0;
    int channel = -1;  // the cartridge channel with that scent name, -1 when none has it
};

// What the device does about one frame.
struct FirmwareResult {
    bool understood = false;
    std::optional<Bytes> reply;    // a frame for the data characteristic
    std::vector<PlayedOdor> odors;  // an odor command: bursts to play (time left 0)
};

// Firmware versions compare part by part; a missing part counts below 0, so 3.4 < 3.4.0.
int CompareFirmware(const std::string& left, const std::string& right);

class DeviceFirmware {
public:
    explicit DeviceFirmware(const DeviceDescription& description);

    FirmwareResult Handle(const DeviceFrame& frame);

    DeviceMemory& Memory() { return memory_; }
    const DeviceMemory& Memory() const { return memory_; }
    bool AtLeast(const char* version) const { return CompareFirmware(memory_.firmwareVersion, version) >= 0; }
    // Battery percent on the protocol's 0..255 scale.
    uint8_t BatteryByte() const;
    // The next n channel-volume writes are refused: nothing changes and the acknowledgement says so.
    void RejectChannelVolumeWrites(int n) { rejectVolumeWrites_ = n > 0 ? n : 0; }

private:
    std::optional<Bytes> Answer(const DeviceFrame& frame, bool& understood);
    bool Apply(const DeviceFrame& frame);
    ChannelState* Channel(const Bytes& payload);

    DeviceMemory memory_;
    int rejectVolumeWrites_ = 0;
};

}  // namespace virel::sim
