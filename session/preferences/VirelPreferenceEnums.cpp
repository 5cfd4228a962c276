/*
 * Tests whether stored integers are enum members and turns enum values into text.
 */
#include "session/preferences/VirelPreferenceEnums.h"

namespace virel::session {

// The bounds repeat the enum's first and last values, so a new member needs them moved: 3 passes,
// 4 and -1 do not.
bool IsPreferredTransportMember(int value) { return value >= 0 && value <= 3; }
bool IsAppColorSchemeMember(int value) { return value >= 0 && value <= 2; }

std::string EnumName(VirelPreferredTransport value) {
    switch (value) {
        case VirelPreferredTransport::LastUsed: return "LastUsed";
        case VirelPreferredTransport::BLE: return "BLE";
        case VirelPreferredTransport::Serial: return "Serial";
        case VirelPreferredTransport::Manual: return "Manual";
    }
    // Reached only by non-members: a stored 7 gives "7".
    return std::to_string(static_cast<int>(value));
}

std::string EnumName(VirelAppColorScheme value) {
    switch (value) {
        case VirelAppColorScheme::MatchSystem: return "MatchSystem";
        case VirelAppColorScheme::Light: return "Light";
        case VirelAppColorScheme::Dark: return "Dark";
    }
    return std::to_string(static_cast<int>(value));
}

}  // namespace virel::session
