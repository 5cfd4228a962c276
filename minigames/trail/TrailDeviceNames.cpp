/*
 * Turns a raw device name into a label for display and into a key for comparison. Both use the
 * same blank test and trim, so padding around a name changes neither result.
 */
#include "minigames/trail/TrailDeviceNames.h"

#include "platform/engine/Text.h"

namespace virel::minigames::trail {

namespace text = engine::text;

namespace {

constexpr std::string_view kPrefix = "Qim ";

bool IsAsciiAlnum(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "V4" followed by at least one character, all letters, digits, '-', '_' or whitespace, with a
// digit among them.
bool IsBareModelName(std::string_view name) {
    if (name.size() < 3 || !text::StartsWithIgnoreCase(name, "V4")) return false;
    // The 4 of the prefix does not count: "V4-x" is refused, "V4-1" accepted.
    bool digit = false;
    for (char c : name.substr(2)) {
        if (!IsAsciiAlnum(c) && c != '-' && c != '_' && c != ' ' && c != '\t') return false;
        digit = digit || (c >= '0' && c <= '9');
    }
    return digit;
}

}  // namespace

std::string DeviceDisplayName(std::string_view rawName) {
    if (text::IsBlank(rawName)) return std::string(kDefaultDeviceName);
    std::string name = text::Trim(rawName);
    // " V4-12 " becomes "Qim V4-12", while "qim V4-12" keeps its own spelling.
    if (!text::StartsWithIgnoreCase(name, kPrefix) && IsBareModelName(name)) return std::string(kPrefix) + name;
    return name;
}

std::string DeviceKey(std::string_view rawName, std::string_view identity) {
    const std::string name = text::IsBlank(rawName) ? std::string(kDefaultDeviceName) : text::Trim(rawName);
    // Devices with neither name nor identity all share the key "Virel Device|null".
    return name + "|" + (text::IsBlank(identity) ? std::string("null") : text::Trim(identity));
}

}  // namespace virel::minigames::trail
