/*
 * Plays the device's side of the frame protocol. A parsed frame goes to Handle, which offers it
 * first to Answer for the types that get a reply, then treats type 20 as an odor command, and
 * leaves the rest to Apply, which stores values without replying. All three work on one memory,
 * filled from a description at construction. The firmware version in that memory decides which
 * types are known and how volume replies are laid out. Nothing here locks, so callers have to
 * serialise their calls.
 */
#include "sim/DeviceFirmware.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace virel::sim {
namespace {

// The placeholders the firmware reports without a cartridge.
constexpr const char* kMissingPackName = "DEFAULT";
constexpr const char* kMissingCartridgeSerial = "12345678";

// A part that stoi cannot convert becomes -1 instead of failing the whole version. Since stoi
// stops at the first character that is no digit, "0-beta" counts as 0. Empty text gives no parts.
std::vector<int> VersionParts(const std::string& text) {
    std::vector<int> parts;
    std::stringstream in(text);
    std::string part;
    while (std::getline(in, part, '.')) {
        try {
            parts.push_back(std::stoi(part));
        } catch (...) {
            parts.push_back(-1);
        }
    }
    return parts;
}

// Cut to 255 bytes because the frame header has one byte for the payload length.
Bytes Text(const std::string& text) {
    Bytes out(text.begin(), text.end());
    if (out.size() > 255) out.resize(255);
    return out;
}

// A start at or past the end gives empty text, so setters can pass a payload that holds only a
// channel number.
std::string TextOf(const Bytes& bytes, size_t from = 0) {
    return from >= bytes.size() ? std::string() : std::string(bytes.begin() + static_cast<long>(from), bytes.end());
}

// Most significant byte first: 0x012345 becomes 01 23 45. Bits above the lowest 24 are dropped.
void Append24(Bytes& out, uint32_t value) {
    out.push_back(static_cast<uint8_t>(value >> 16));
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

// Reverses Append24. There is no bounds check, so the caller must know that at + 2 lies inside
// bytes; Apply asks for four bytes before it reads at 1.
uint32_t Read24(const Bytes& bytes, size_t at) {
    return (uint32_t(bytes[at]) << 16) | (uint32_t(bytes[at + 1]) << 8) | bytes[at + 2];
}

// The sizes are compared first because this form of std::equal reads b as far as a reaches. The
// casts are needed because tolower is undefined for negative char values.
bool SameScent(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

}  // namespace

// The size test comes first so that bytes 2 and 3 exist. For example 00 0C 00 00 is a type 12
// frame without payload, while 00 0C 01 00 is refused because it announces a byte that does not
// follow.
std::optional<DeviceFrame> ReadDeviceFrame(const Bytes& bytes) {
    if (bytes.size() < 4 || bytes[3] != 0 || bytes[2] != bytes.size() - 4) return std::nullopt;
    return DeviceFrame{bytes[0], bytes[1], Bytes(bytes.begin() + 4, bytes.end())};
}

// The length byte keeps only the low 8 bits of the size, so a payload must not exceed 255 bytes or
// ReadDeviceFrame would refuse the result.
Bytes WriteDeviceFrame(uint8_t type, const Bytes& payload) {
    Bytes out{0, type, static_cast<uint8_t>(payload.size()), 0};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Parts compare as numbers, so 3.10.0 is above 3.4.0. An unreadable part also counts as -1 and
// therefore equals a missing one: "3.x" and "3" compare as 0.
int CompareFirmware(const std::string& left, const std::string& right) {
    auto a = VersionParts(left);
    auto b = VersionParts(right);
    for (size_t i = 0; i < std::max(a.size(), b.size()); ++i) {
        int x = i < a.size() ? a[i] : -1;
        int y = i < b.size() ? b[i] : -1;
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

// Copies the description, so later changes touch only this memory. Without a cartridge the
// cartridge texts stay empty and the channels keep their ChannelState defaults.
DeviceFirmware::DeviceFirmware(const DeviceDescription& d) {
    memory_.firmwareVersion = d.firmware;
    memory_.deviceName = d.name;
    memory_.deviceSerial = d.serial;
    memory_.hardwareVersion = d.hardwareVersion;
    memory_.batteryPercent = d.battery;
    memory_.batteryUnknown = d.batteryUnknown;
    memory_.channelCount = d.ChannelCount();
    memory_.ledDarkMode = d.settings.ledDarkMode;
    memory_.ledBrightness = d.settings.ledBrightness;
    memory_.sleepTimeoutMinutes = d.settings.sleepTimeoutMinutes;
    memory_.masterVolume = d.settings.masterVolume;
    memory_.cartridgeInserted = d.cartridge.has_value();
    if (d.cartridge) {
        memory_.packName = d.cartridge->packName;
        memory_.cartridgeSerial = d.cartridge->serial;
        memory_.fillDate = d.cartridge->fillDate;
        memory_.firstUseDate = d.cartridge->firstUseDate;
        // The channel array has a fixed size; described channels past kMaxChannels are ignored.
        for (size_t i = 0; i < d.cartridge->channels.size() && i < kMaxChannels; ++i) {
            const auto& c = d.cartridge->channels[i];
            // The masks keep the counters within the three bytes they have on the wire. The last
            // value leaves the channel unmuted.
            memory_.channels[i] = ChannelState{c.name, c.color, c.burstCount & 0xFFFFFF, c.sMaxT,
                                               c.tMaxT & 0xFFFFFF, c.frequency & 0xFFFFFF, c.volume, false};
        }
    }
}

// The clamp keeps the result within one byte. 50 percent gives 127.5, which lround takes to 128,
// and 100 percent gives 255.
uint8_t DeviceFirmware::BatteryByte() const {
    return static_cast<uint8_t>(std::lround(std::clamp(memory_.batteryPercent, 0, 100) * 255.0 / 100.0));
}

// The channel named by the payload's first byte, when the cartridge has it.
ChannelState* DeviceFirmware::Channel(const Bytes& payload) {
    // With 16 channels the number 16 is already refused. channelCount is the only bound on the
    // index, so it must not exceed kMaxChannels. The pointer leads into memory_, so writes through
    // it last.
    if (payload.empty() || !memory_.cartridgeInserted || payload[0] >= memory_.channelCount) return nullptr;
    return &memory_.channels[payload[0]];
}

// Answer must run before Apply because type 64 has two forms: Answer takes the two-byte form from
// 3.4.0 on, and Apply gets the list form of earlier versions only when Answer did not understand
// the frame.
FirmwareResult DeviceFirmware::Handle(const DeviceFrame& frame) {
    FirmwareResult result;
    result.reply = Answer(frame, result.understood);
    if (result.understood) return result;

    if (frame.type == 20) {
        // Odor command packets: algorithm, intensity, name, 0x0A.
        const Bytes& p = frame.payload;
        size_t at = 0;
        // The shortest packet is algorithm, intensity and terminator. The search for 0x0A starts
        // behind the first two bytes, so an intensity of 10 does not end the packet. With 01 50 41
        // 0A the odor is "A" and at moves on to 4.
        while (at + 3 <= p.size()) {
            auto end = std::find(p.begin() + static_cast<long>(at) + 2, p.end(), uint8_t{0x0A});
            // A packet without its terminator is dropped; those read before it are kept.
            if (end == p.end()) break;
            PlayedOdor odor;
            odor.algorithm = p[at];
            odor.intensity = p[at + 1];
            odor.odor.assign(p.begin() + static_cast<long>(at) + 2, end);
            // The first channel with the scent takes the burst, and a second one with the same
            // name is left alone. Without a match the odor is still reported, with channel -1.
            for (int i = 0; memory_.cartridgeInserted && i < memory_.channelCount; ++i) {
                if (!memory_.channels[i].name.empty() && SameScent(memory_.channels[i].name, odor.odor)) {
                    odor.channel = i;
                    // The counter wraps from 0xFFFFFF to 0, as it has 24 bits on the wire.
                    memory_.channels[i].burstCount = (memory_.channels[i].burstCount + 1) & 0xFFFFFF;
                    break;
                }
            }
            result.odors.push_back(std::move(odor));
            at = static_cast<size_t>(end - p.begin()) + 1;
        }
        // The command counts as understood even when no complete packet was found in it.
        result.understood = true;
        return result;
    }
    result.understood = Apply(frame);
    return result;
}

// The flag starts out true and is cleared where a frame is not recognised. An empty result with
// the flag still true means the device knows the request but stays silent, as it does for an
// unknown battery level.
std::optional<Bytes> DeviceFirmware::Answer(const DeviceFrame& frame, bool& understood) {
    const Bytes& p = frame.payload;
    const bool cartridge = memory_.cartridgeInserted;
    const bool readback = AtLeast("3.2.0");
    const bool volumes = AtLeast("3.4.0");
    // The 0 for an empty payload is only a filler: the branches that use the number check the
    // payload first.
    const uint8_t channel = p.empty() ? 0 : p[0];
    understood = true;
    auto reply = [&](uint8_t type, Bytes payload) { return WriteDeviceFrame(type, payload); };
    switch (frame.type) {
        case 4: return reply(5, Text(memory_.firmwareVersion));
        case 6: return reply(7, Text(memory_.deviceName));
        case 8: return reply(9, Text(memory_.deviceSerial));
        case 10: return reply(11, Text(memory_.hardwareVersion));
        case 12:
            if (memory_.batteryUnknown) return std::nullopt;
            return reply(13, {BatteryByte()});
        case 14: return reply(15, {memory_.deviceState});
        case 17: return reply(18, {memory_.debugMode});
        case 30: return reply(31, Text(cartridge ? memory_.fillDate : ""));
        case 32: return reply(33, Text(cartridge ? memory_.cartridgeSerial : kMissingCartridgeSerial));
        case 34: return reply(35, Text(cartridge ? memory_.packName : kMissingPackName));
        case 56: return reply(57, Text(cartridge ? memory_.firstUseDate : ""));
        case 208:
            memory_.savedCsv.push_back(TextOf(p));
            return reply(209, {});
        default: break;
    }
    if (frame.type == 23 || frame.type == 25 || frame.type == 28 || frame.type == 46 || frame.type == 48 ||
        frame.type == 50) {
        // Without a channel number there is nothing to answer, and Apply has no case for these
        // types either, so the frame ends up not understood.
        if (p.empty()) {
            understood = false;
            return std::nullopt;
        }
        // Channels the cartridge does not have answer with empty values.
        static const ChannelState empty{};
        // The reply still carries the number that was asked for, followed by zeros or an empty
        // name.
        const ChannelState& c = Channel(p) ? *Channel(p) : empty;
        Bytes out{channel};
        switch (frame.type) {
            case 23: Append24(out, c.burstCount); return reply(24, out);
            case 25: out.push_back(c.sMaxT); return reply(26, out);
            case 28: {
                Bytes name = Text(c.name);
                // The channel number takes one of the 255 payload bytes, which leaves 254 for the
                // name.
                if (name.size() > 254) name.resize(254);
                out.insert(out.end(), name.begin(), name.end());
                return reply(29, out);
            }
            // This reply repeats type 46, while the other channel replies use the request's type
            // plus one; 47 is a setter in Apply.
            case 46: out.insert(out.end(), c.color.begin(), c.color.end()); return reply(46, out);
            case 48: Append24(out, c.tMaxT); return reply(49, out);
            default: Append24(out, c.frequency); return reply(51, out);
        }
    }
    // Firmware below 3.2.0 skips these types and leaves them not understood here.
    if (readback) {
        switch (frame.type) {
            case 62: return reply(63, {memory_.masterVolume});
            case 67: return reply(68, {uint8_t(memory_.ledDarkMode ? 1 : 0)});
            case 69: return reply(70, {memory_.ledBrightness});
            case 71: return reply(72, {memory_.sleepTimeoutMinutes});
            case 65:
                // From 3.4.0 on the request names one channel and gets its volume, 0 if the
                // cartridge lacks it. Earlier versions send the mute flags of all channels at
                // once, and only when the device has the full kMaxChannels.
                if (volumes) {
                    if (p.empty()) break;
                    const ChannelState* c = Channel(p);
                    return reply(66, {channel, uint8_t(c ? c->volume : 0)});
                }
                if (memory_.channelCount == kMaxChannels) {
                    Bytes muting;
                    for (const auto& c : memory_.channels) muting.push_back(c.muted ? 1 : 0);
                    return reply(66, muting);
                }
                break;
            case 64:
                if (volumes && p.size() == 2) {
                    ChannelState* c = Channel(p);
                    // A refused write reports the volume still in force: writing 100 to channel 2
                    // at volume 200 answers 2, 200, 0 from 3.5.0 on. Writes to a channel that does
                    // not exist use up a refusal too.
                    if (rejectVolumeWrites_ > 0) {
                        --rejectVolumeWrites_;
                        // 3.4.x has no refusal of its own in the two-byte form: the single byte 0.
                        if (AtLeast("3.5.0")) return reply(66, {channel, uint8_t(c ? c->volume : 0), 0});
                        return reply(66, {0});
                    }
                    if (c) c->volume = p[1];
                    const uint8_t applied = c ? p[1] : 0;
                    // 3.4.x acknowledges with channel and volume; 3.5.0 on adds a success flag.
                    if (AtLeast("3.5.0")) return reply(66, {channel, applied, uint8_t(c ? 1 : 0)});
                    return reply(66, {channel, applied});
                }
                break;
            default: break;
        }
    }
    understood = false;
    return std::nullopt;
}

// Setters: applied to memory, no framed reply.
bool DeviceFirmware::Apply(const DeviceFrame& frame) {
    const Bytes& p = frame.payload;
    const bool cartridge = memory_.cartridgeInserted;
    ChannelState* c = Channel(p);
    switch (frame.type) {
        case 16:
            if (!p.empty()) memory_.deviceState = p[0];
            return true;
        case 21: return true;
        case 27:
            if (c && p.size() >= 2) c->sMaxT = p[1];
            return true;
        case 36:
            if (c && p.size() >= 4) c->burstCount = Read24(p, 1);
            return true;
        case 37:
            // A payload of just the channel number clears the name, and Handle then passes over
            // this channel when it looks for a scent.
            if (c) c->name = TextOf(p, 1);
            return true;
        case 38:
            if (c && p.size() >= 4) c->frequency = Read24(p, 1);
            return true;
        case 39:
            if (c && p.size() >= 4) c->color = {p[1], p[2], p[3]};
            return true;
        case 47:
            if (c && p.size() >= 4) c->tMaxT = Read24(p, 1);
            return true;
        // The whole payload is the new text, so an empty one clears it.
        case 40: memory_.deviceName = TextOf(p); return true;
        case 41: memory_.hardwareVersion = TextOf(p); return true;
        case 45: memory_.deviceSerial = TextOf(p); return true;
        case 42:
            // Cartridge texts change only while a cartridge is inserted.
            if (cartridge) memory_.fillDate = TextOf(p);
            return true;
        case 43:
            if (cartridge) memory_.packName = TextOf(p);
            return true;
        case 44:
            if (cartridge) memory_.cartridgeSerial = TextOf(p);
            return true;
        case 58:
            if (cartridge) memory_.firstUseDate = TextOf(p);
            return true;
        case 52:
            if (!p.empty()) memory_.ledDarkMode = p[0] != 0;
            return true;
        case 53:
            if (!p.empty()) memory_.ledBrightness = p[0];
            return true;
        case 54:
            if (!p.empty()) memory_.sleepTimeoutMinutes = p[0];
            return true;
        case 55:
            if (!p.empty()) memory_.maxValveTime = p[0];
            return true;
        default: break;
    }
    // True for 3.2.0 up to, but not including, 3.4.0.
    const bool legacy = AtLeast("3.2.0") && !AtLeast("3.4.0");
    if (legacy && frame.type == 61 && !p.empty()) {
        memory_.masterVolume = p[0];
        return true;
    }
    // The list has one byte per channel and must match the array exactly, since the loop indexes
    // both. Other lengths change nothing and are reported as not understood.
    if (legacy && frame.type == 64 && p.size() == kMaxChannels && memory_.channelCount == kMaxChannels) {
        for (int i = 0; i < kMaxChannels; ++i) memory_.channels[i].muted = p[i] != 0;
        return true;
    }
    return false;
}

}  // namespace virel::sim
