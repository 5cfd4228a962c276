#pragma once
// The three LED choices the preference screens offer.
#include <string>

namespace virel::session {

enum class VirelLedPreset : int { Off = 0, Dim = 1, On = 2 };

// "Off", "Dim", "On"; a value that is no member gives its decimal digits.
std::string EnumName(VirelLedPreset value);

}  // namespace virel::session
