#pragma once
// The preference enumerations. They are stored and compared as their integer values, so a value
// read from the store may be no member at all; the Is*Member tests tell.
#include <string>

namespace virel::session {

enum class VirelPreferredTransport : int { LastUsed = 0, BLE = 1, Serial = 2, Manual = 3 };
enum class VirelAppColorScheme : int { MatchSystem = 0, Light = 1, Dark = 2 };
enum class VirelNotificationCategory : int {
    LowBattery = 0,
    ScentEmptyOrExpired = 1,
    UpdateAvailable = 2,
    ProductNews = 3,
    ContentExperiences = 4,
};
enum class VirelNotificationPreferenceGroup : int {
    ProductDeviceUpdates = 0,
    ContentExperiences = 1,
    NewsPromotions = 2
};

bool IsPreferredTransportMember(int value);
bool IsAppColorSchemeMember(int value);

// The member's name ("BLE", "MatchSystem"); a value that is no member gives its decimal digits.
std::string EnumName(VirelPreferredTransport value);
std::string EnumName(VirelAppColorScheme value);

}  // namespace virel::session
