#pragma once
// Device names as the device takes them: at most six characters (code points), never cut inside a
// character, and no more bytes than one name message carries on the current link.
#include <string>
#include <string_view>

namespace virel::session {

inline constexpr int kDeviceNameMaxCharacters = 6;

// The trimmed name cut to its first `maxCharacters` characters and then to the whole characters
// that fit in one name message on the current link (no link: the frame's own limit).
std::string CutDeviceName(std::string_view name, int maxCharacters = kDeviceNameMaxCharacters);

}  // namespace virel::session
