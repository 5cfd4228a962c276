#pragma once
// A simulated device's personality, read from a JSON description:
//
//   {"name": "Virel-7F3A", "id": "C8:4B:10:7F:3A:01", "model": "Virel One", "firmware": "3.4.0",
//    "hardwareVersion": "2.1", "serial": "VD-000123", "battery": 80, "mtu": 247,
//    "osConnected": false,
//    "cartridge": {"packName": "Starter Pack", "serial": "C0001234", "fillDate": "2025-01-10",
//                  "firstUseDate": "",
//                  "channels": ["Rose", {"name": "Mint", "color": [0, 200, 120], "burstCount": 12,
//                                        "sMaxT": 40, "tMaxT": 1000, "frequency": 1000, "volume": 255}]},
//    "settings": {"ledDarkMode": false, "ledBrightness": 80, "sleepTimeoutMinutes": 15, "masterVolume": 100},
//    "errors": [],
//    "timing": {"replyDelay": 0.03, "readyDropDelay": 0.02, "burstDuration": 1.0, "connectDelay": 0.2,
//               "advertiseDelay": 0.1, "advertiseInterval": 1.0, "smpReplyDelay": 0.03, "appearAfter": 0},
//    "smp": {"frugalImageList": false, "errorForm": "rc", "rebootSeconds": 3, "slotSize": 2097152,
//            "dropReplies": ["imageTest"], "delayReplies": {"reset": 30}, "refuseUploads": 6,
//            "dropLinkAfterUploadBytes": 8192, "ignoreReset": true}}
//
// Every member is optional; missing ones take the default device's values. "cartridge": null is a
// device without a cartridge. A file holds one such object or {"devices": [ ... ]}.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace virel::sim {

inline constexpr int kMaxChannels = 16;

struct ChannelDescription {
    std::string name;
    std::array<uint8_t, 3> color{0, 0, 0};
    uint32_t burstCount = 0;
    uint8_t sMaxT = 0;
    uint32_t tMaxT = 0;
    uint32_t frequency = 0;
    uint8_t volume = 255;
};

struct CartridgeDescription {
    std::string packName;
    std::string serial;
    std::string fillDate;
    std::string firstUseDate;
    std::vector<ChannelDescription> channels;  // channel 0 first; at most 16
};

struct DeviceSettings {
    bool ledDarkMode = false;
    uint8_t ledBrightness = 80;
    uint8_t sleepTimeoutMinutes = 15;  // one of the sleep timer's choices (5, 15, 30, 60)
    uint8_t masterVolume = 100;
};

struct DeviceTiming {
    double replyDelay = 0.03;      // a request to its reply
    double readyDropDelay = 0.02;  // an odor command to ready 0
    double burstDuration = 1.0;    // ready 0 to ready 1
    double connectDelay = 0.2;     // a connect to the link being up
    double advertiseDelay = 0.1;   // a scan start to the first advertisement
    double advertiseInterval = 1.0;
    double smpReplyDelay = 0.03;   // an SMP request to its reply
    double appearAfter = 0;        // time from the device's creation before it advertises at all (switched on late)
};

// The image manager's options.
struct SmpDescription {
    bool frugalImageList = false;   // image lists leave out false flags
    std::string errorForm = "rc";   // "rc": {"rc": n}; "errMap": {"err": {"group": g, "rc": n}}
    double rebootSeconds = 3;       // a reset to advertising again
    bool keepsOldVersionAfterReset = false;  // the reset comes back on the old firmware (the image did not take)
    uint64_t slotSize = 2 * 1024 * 1024;
    // Faults, by request name ("imageState", "imageTest", "imageConfirm", "upload", "erase", "reset").
    std::set<std::string> dropReplies;            // replies to these requests are never sent
    std::map<std::string, double> delayReplies;   // replies to these requests come that much later
    int refuseUploads = 0;                        // every upload answered with this rc (0: off)
    std::optional<uint64_t> dropLinkAfterUploadBytes;  // the link drops once this many image bytes are stored
    bool ignoreReset = false;                     // a reset is answered, the device neither resets nor drops the link
};

// The request names the fault options take.
inline constexpr std::array<const char*, 6> kSmpRequestNames{"imageState", "imageTest", "imageConfirm",
                                                             "upload",     "erase",     "reset"};

struct DeviceDescription {
    std::string name = "Virel-7F3A";
    std::string id = "C8:4B:10:7F:3A:01";
    std::string model = "Virel One";
    std::string firmware = "3.4.0";
    std::string hardwareVersion = "2.1";
    std::string serial = "VD-000123";
    int battery = 80;  // percent
    bool batteryUnknown = false;  // the battery never tells its level (no notify, read or request 12 answer)
    int mtu = 247;
    bool osConnected = false;  // the phone's OS already holds a link to it
    std::optional<CartridgeDescription> cartridge;
    DeviceSettings settings;
    std::vector<uint8_t> errors;  // active status codes besides no-cartridge and sleep
    DeviceTiming timing;
    SmpDescription smp;

    // "Virel Core" has 10 channels, every other model 16.
    int ChannelCount() const;
};

// The device `virel run` starts with: a 16-channel device on firmware 3.4.0 with a full starter
// cartridge whose first-use date is still blank.
DeviceDescription DefaultDeviceDescription();

// Parses one device (missing members from the default device). Throws std::runtime_error with a
// readable message on malformed input.
DeviceDescription ParseDeviceDescription(const std::string& json);
// One device object or {"devices": [...]}.
std::vector<DeviceDescription> ParseDeviceDescriptions(const std::string& json);
// A description file larger than this is refused unread.
inline constexpr std::uintmax_t kMaxDescriptionFileBytes = std::uintmax_t{1} << 20;
std::vector<DeviceDescription> LoadDeviceDescriptions(const std::string& path);

}  // namespace virel::sim
