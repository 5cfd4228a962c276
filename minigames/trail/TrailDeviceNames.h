#pragma once
// How the trail menu's device picker names devices and tells them apart. A key is the trimmed raw
// name (blank: "Virel Device") and the identity (blank: "null") joined by "|"; the "Qim " prefix of
// the display name is for the list only, so a connected device and its scan result share a key.
#include <string>
#include <string_view>

namespace virel::minigames::trail {

inline constexpr std::string_view kDefaultDeviceName = "Virel Device";

// The trimmed raw name, prefixed with "Qim " for bare "V4" model names ("V4-12", "v4x9"); blank
// gives "Virel Device".
std::string DeviceDisplayName(std::string_view rawName);
std::string DeviceKey(std::string_view rawName, std::string_view identity);

}  // namespace virel::minigames::trail
