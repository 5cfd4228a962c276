#include "sim/DeviceDescription.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include <nlohmann/json.hpp>

namespace virel::sim {
namespace {

using nlohmann::json;

[[noreturn]] void Fail(const std::string& where, const std::string& what) {
    throw std::runtime_error("device description: " + where + ": " + what);
}

// The library converts a float or a wider integer to T with a plain cast, undefined out of range:
// a number T cannot hold is refused instead.
template <class T>
T ReadInteger(const json& value, const std::string& where) {
    constexpr auto low = std::numeric_limits<T>::min(), high = std::numeric_limits<T>::max();
    const std::string range = "must be a whole number from " + std::to_string(low) + " to " + std::to_string(high);
    if (value.is_number_float()) {
        const double number = value.get<double>();
        if (!(std::trunc(number) == number && number >= static_cast<double>(low) && number <= static_cast<double>(high)))
            Fail(where, range);
        return static_cast<T>(number);
    }
    if (value.is_number_unsigned()) {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(high)) Fail(where, range);
        return static_cast<T>(value.get<std::uint64_t>());
    }
    if (value.is_number_integer()) {
        const std::int64_t number = value.get<std::int64_t>();
        if (number < static_cast<std::int64_t>(low) || (number > 0 && static_cast<std::uint64_t>(number) > high))
            Fail(where, range);
        return static_cast<T>(number);
    }
    return value.get<T>();  // the library's own type error
}

template <class T>
void Read(const json& object, const char* key, T& out, const std::string& where) {
    auto found = object.find(key);
    if (found == object.end()) return;
    try {
        if constexpr (std::is_same_v<T, uint8_t>) {
            int value = ReadInteger<int>(*found, where + "." + key);
            if (value < 0 || value > 255) Fail(where + "." + key, "must be 0 to 255");
            out = static_cast<uint8_t>(value);
        } else if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
            out = ReadInteger<T>(*found, where + "." + key);
        } else {
            out = found->get<T>();
        }
    } catch (const json::exception& e) {
        Fail(where + "." + key, e.what());
    }
}

ChannelDescription ReadChannel(const json& value, const std::string& where) {
    ChannelDescription channel;
    if (value.is_string()) {
        channel.name = value.get<std::string>();
        return channel;
    }
    if (!value.is_object()) Fail(where, "a channel is a scent name or an object");
    Read(value, "name", channel.name, where);
    if (auto color = value.find("color"); color != value.end()) {
        if (!color->is_array() || color->size() != 3) Fail(where + ".color", "must be [r, g, b]");
        for (size_t i = 0; i < 3; ++i) {
            if (!(*color)[i].is_number_integer() || (*color)[i].get<int>() < 0 || (*color)[i].get<int>() > 255)
                Fail(where + ".color", "components are 0 to 255");
            channel.color[i] = static_cast<uint8_t>((*color)[i].get<int>());
        }
    }
    Read(value, "burstCount", channel.burstCount, where);
    Read(value, "sMaxT", channel.sMaxT, where);
    Read(value, "tMaxT", channel.tMaxT, where);
    Read(value, "frequency", channel.frequency, where);
    Read(value, "volume", channel.volume, where);
    return channel;
}

void CheckRequestName(const std::string& name, const std::string& where) {
    if (std::find(kSmpRequestNames.begin(), kSmpRequestNames.end(), name) == kSmpRequestNames.end())
        Fail(where, "unknown request \"" + name + "\"");
}

void ReadSmpFaults(const json& smp, SmpDescription& out, const std::string& at) {
    if (auto drop = smp.find("dropReplies"); drop != smp.end()) {
        if (!drop->is_array()) Fail(at + ".dropReplies", "must be a list of request names");
        for (const auto& name : *drop) {
            if (!name.is_string()) Fail(at + ".dropReplies", "must be a list of request names");
            CheckRequestName(name.get<std::string>(), at + ".dropReplies");
            out.dropReplies.insert(name.get<std::string>());
        }
    }
    if (auto delay = smp.find("delayReplies"); delay != smp.end()) {
        if (!delay->is_object()) Fail(at + ".delayReplies", "must map request names to seconds");
        for (const auto& [name, seconds] : delay->items()) {
            CheckRequestName(name, at + ".delayReplies");
            if (!seconds.is_number() || seconds.get<double>() < 0)
                Fail(at + ".delayReplies." + name, "must be seconds, not negative");
            out.delayReplies[name] = seconds.get<double>();
        }
    }
    Read(smp, "refuseUploads", out.refuseUploads, at);
    if (out.refuseUploads < 0) Fail(at + ".refuseUploads", "must not be negative");
    if (smp.contains("dropLinkAfterUploadBytes")) {
        uint64_t bytes = 0;
        Read(smp, "dropLinkAfterUploadBytes", bytes, at);
        out.dropLinkAfterUploadBytes = bytes;
    }
    Read(smp, "ignoreReset", out.ignoreReset, at);
}

DeviceDescription ReadDevice(const json& value, const std::string& where) {
    if (!value.is_object()) Fail(where, "a device is an object");
    DeviceDescription device = DefaultDeviceDescription();
    Read(value, "name", device.name, where);
    Read(value, "id", device.id, where);
    Read(value, "model", device.model, where);
    Read(value, "firmware", device.firmware, where);
    Read(value, "hardwareVersion", device.hardwareVersion, where);
    Read(value, "serial", device.serial, where);
    Read(value, "battery", device.battery, where);
    if (device.battery < 0 || device.battery > 100) Fail(where + ".battery", "must be 0 to 100");
    Read(value, "batteryUnknown", device.batteryUnknown, where);
    Read(value, "mtu", device.mtu, where);
    if (device.mtu < 23 || device.mtu > 517) Fail(where + ".mtu", "must be 23 to 517");
    Read(value, "osConnected", device.osConnected, where);
    if (device.id.empty()) Fail(where + ".id", "must not be empty");

    if (auto cartridge = value.find("cartridge"); cartridge != value.end()) {
        if (cartridge->is_null()) {
            device.cartridge.reset();
        } else {
            if (!cartridge->is_object()) Fail(where + ".cartridge", "must be an object or null");
            CartridgeDescription c = device.cartridge.value_or(CartridgeDescription{});
            const std::string at = where + ".cartridge";
            Read(*cartridge, "packName", c.packName, at);
            Read(*cartridge, "serial", c.serial, at);
            Read(*cartridge, "fillDate", c.fillDate, at);
            Read(*cartridge, "firstUseDate", c.firstUseDate, at);
            if (auto channels = cartridge->find("channels"); channels != cartridge->end()) {
                if (!channels->is_array() || channels->size() > kMaxChannels)
                    Fail(at + ".channels", "must be a list of at most 16 channels");
                c.channels.clear();
                for (size_t i = 0; i < channels->size(); ++i)
                    c.channels.push_back(ReadChannel((*channels)[i], at + ".channels[" + std::to_string(i) + "]"));
            }
            device.cartridge = std::move(c);
        }
    }
    if (auto settings = value.find("settings"); settings != value.end()) {
        const std::string at = where + ".settings";
        Read(*settings, "ledDarkMode", device.settings.ledDarkMode, at);
        Read(*settings, "ledBrightness", device.settings.ledBrightness, at);
        Read(*settings, "sleepTimeoutMinutes", device.settings.sleepTimeoutMinutes, at);
        Read(*settings, "masterVolume", device.settings.masterVolume, at);
    }
    if (auto errors = value.find("errors"); errors != value.end()) {
        if (!errors->is_array()) Fail(where + ".errors", "must be a list of codes");
        device.errors.clear();
        for (const auto& code : *errors) {
            if (!code.is_number_integer() || code.get<int>() < 0 || code.get<int>() > 255)
                Fail(where + ".errors", "codes are 0 to 255");
            device.errors.push_back(static_cast<uint8_t>(code.get<int>()));
        }
    }
    if (auto timing = value.find("timing"); timing != value.end()) {
        const std::string at = where + ".timing";
        Read(*timing, "replyDelay", device.timing.replyDelay, at);
        Read(*timing, "readyDropDelay", device.timing.readyDropDelay, at);
        Read(*timing, "burstDuration", device.timing.burstDuration, at);
        Read(*timing, "connectDelay", device.timing.connectDelay, at);
        Read(*timing, "advertiseDelay", device.timing.advertiseDelay, at);
        Read(*timing, "advertiseInterval", device.timing.advertiseInterval, at);
        Read(*timing, "smpReplyDelay", device.timing.smpReplyDelay, at);
        Read(*timing, "appearAfter", device.timing.appearAfter, at);
        for (double t : {device.timing.replyDelay, device.timing.readyDropDelay, device.timing.burstDuration,
                         device.timing.connectDelay, device.timing.advertiseDelay, device.timing.smpReplyDelay,
                         device.timing.appearAfter})
            if (t < 0) Fail(at, "times must not be negative");
        if (device.timing.advertiseInterval <= 0) Fail(at + ".advertiseInterval", "must be above 0");
    }
    if (auto smp = value.find("smp"); smp != value.end()) {
        const std::string at = where + ".smp";
        if (!smp->is_object()) Fail(at, "must be an object");
        Read(*smp, "frugalImageList", device.smp.frugalImageList, at);
        Read(*smp, "errorForm", device.smp.errorForm, at);
        Read(*smp, "rebootSeconds", device.smp.rebootSeconds, at);
        Read(*smp, "keepsOldVersionAfterReset", device.smp.keepsOldVersionAfterReset, at);
        Read(*smp, "slotSize", device.smp.slotSize, at);
        if (device.smp.errorForm != "rc" && device.smp.errorForm != "errMap")
            Fail(at + ".errorForm", "must be \"rc\" or \"errMap\"");
        if (device.smp.rebootSeconds < 0) Fail(at + ".rebootSeconds", "must not be negative");
        if (device.smp.slotSize == 0) Fail(at + ".slotSize", "must be above 0");
        ReadSmpFaults(*smp, device.smp, at);
    }
    return device;
}

json Parse(const std::string& text) {
    try {
        return json::parse(text);
    } catch (const json::exception& e) {
        Fail("JSON", e.what());
    }
}

}  // namespace

int DeviceDescription::ChannelCount() const {
    std::string trimmed = model;
    auto blank = [](unsigned char c) { return std::isspace(c) != 0; };
    trimmed.erase(trimmed.begin(), std::find_if_not(trimmed.begin(), trimmed.end(), blank));
    trimmed.erase(std::find_if_not(trimmed.rbegin(), trimmed.rend(), blank).base(), trimmed.end());
    std::transform(trimmed.begin(), trimmed.end(), trimmed.begin(), [](unsigned char c) { return std::tolower(c); });
    return trimmed == "virel core" ? 10 : 16;
}

DeviceDescription DefaultDeviceDescription() {
    DeviceDescription device;
    CartridgeDescription cartridge;
    cartridge.packName = "Starter Pack";
    cartridge.serial = "C0001234";
    cartridge.fillDate = "2025-01-10";
    struct Scent {
        const char* name;
        std::array<uint8_t, 3> color;
    };
    static const Scent scents[kMaxChannels] = {
        {"Rose", {220, 40, 90}},     {"Mint", {40, 200, 140}},    {"Lavender", {150, 110, 210}},
        {"Ocean", {30, 120, 200}},   {"Pine", {30, 110, 60}},     {"Citrus", {250, 180, 30}},
        {"Vanilla", {240, 220, 170}}, {"Smoke", {110, 110, 110}}, {"Coffee", {110, 70, 40}},
        {"Rain", {120, 160, 190}},   {"Cedar", {160, 100, 60}},   {"Floral", {232, 143, 176}},
        {"Sweet", {217, 160, 102}},  {"Leather", {120, 60, 30}},  {"Grass", {90, 190, 60}},
        {"Amber", {230, 140, 40}},
    };
    for (int i = 0; i < kMaxChannels; ++i) {
        ChannelDescription channel;
        channel.name = scents[i].name;
        channel.color = scents[i].color;
        channel.burstCount = static_cast<uint32_t>(100 + 25 * i);
        channel.sMaxT = 40;
        channel.tMaxT = 1000;
        channel.frequency = 1000;
        cartridge.channels.push_back(channel);
    }
    device.cartridge = std::move(cartridge);
    return device;
}

DeviceDescription ParseDeviceDescription(const std::string& text) { return ReadDevice(Parse(text), "device"); }

std::vector<DeviceDescription> ParseDeviceDescriptions(const std::string& text) {
    json value = Parse(text);
    std::vector<DeviceDescription> out;
    if (value.is_object() && value.contains("devices")) {
        const json& devices = value["devices"];
        if (!devices.is_array()) Fail("devices", "must be a list");
        for (size_t i = 0; i < devices.size(); ++i)
            out.push_back(ReadDevice(devices[i], "devices[" + std::to_string(i) + "]"));
    } else {
        out.push_back(ReadDevice(value, "device"));
    }
    for (size_t i = 0; i < out.size(); ++i)
        for (size_t j = 0; j < i; ++j)
            if (out[i].id == out[j].id) Fail("devices", "two devices share the id " + out[i].id);
    return out;
}

std::vector<DeviceDescription> LoadDeviceDescriptions(const std::string& path) {
    std::error_code sizeError;
    if (const auto size = std::filesystem::file_size(path, sizeError); !sizeError && size > kMaxDescriptionFileBytes)
        throw std::runtime_error("device description: " + path + " is larger than 1 MiB");
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("device description: cannot read " + path);
    std::ostringstream text;
    text << in.rdbuf();
    return ParseDeviceDescriptions(text.str());
}

}  // namespace virel::sim
