/*
 * Turns a page value into its text name by using the value as an index into a fixed list.
 */
#include "mobile/flow/MainMobilePage.h"

#include <array>

namespace virel::mobile {

std::string_view PageName(Page page) {
    // The names stand in the order of the enumerators. A missing name would still compile,
    // shifting the later ones and leaving the last entry empty.
    static constexpr std::array<std::string_view, PageCount> names = {
        "Home", "ScentLab", "Preferences", "DeviceSettings", "AppPreferences", "LogoStart", "LogoEnd", "Welcome",
        "AssemblyGuide", "PairingStart", "PermissionsCheck", "PermissionsPrompt", "PermissionsCheckError",
        "BluetoothOff", "LocationOff", "PairingFailed", "Scanning", "Pairing", "DeviceSelect", "Connected",
        "NotificationPermission", "NotificationsPrompt", "PhoneChecksUpdates", "MobileUpdateAvailable",
        "MobileUpdateDownloading", "MobileUpdateUpdating", "MobileUpdateComplete", "MobileFirmwareRestarting",
        "MobileNoInternet", "MobileUpdateFailed", "AlmostThere", "CalibrationPositioning", "CalibrationFlowerCheck",
        "CalibrationIntensity", "AllDone"};
    int i = static_cast<int>(page);
    // A value cast from outside 0 to 34 gives an empty view.
    return i >= 0 && i < PageCount ? names[i] : std::string_view();
}

}  // namespace virel::mobile
