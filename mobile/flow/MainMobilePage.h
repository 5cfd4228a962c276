/*
 * Gives the phone flow's pages fixed, gapless numbers from 0, which other code uses directly as
 * array indices.
 */
#pragma once
// The phone flow's pages. What each page is and does lives in its row of MainMobilePageTable.

namespace virel::mobile {

// The values are positions: inserting a page means renumbering those after it and moving the name
// and table row with it.
enum class Page {
    Home = 0,
    ScentLab = 1,
    Preferences = 2,
    DeviceSettings = 3,
    AppPreferences = 4,
    LogoStart = 5,
    LogoEnd = 6,
    Welcome = 7,
    AssemblyGuide = 8,
    PairingStart = 9,
    PermissionsCheck = 10,
    PermissionsPrompt = 11,
    PermissionsCheckError = 12,
    BluetoothOff = 13,
    LocationOff = 14,
    PairingFailed = 15,
    Scanning = 16,
    Pairing = 17,
    DeviceSelect = 18,
    Connected = 19,
    NotificationPermission = 20,
    NotificationsPrompt = 21,
    PhoneChecksUpdates = 22,
    MobileUpdateAvailable = 23,
    MobileUpdateDownloading = 24,
    MobileUpdateUpdating = 25,
    MobileUpdateComplete = 26,
    MobileFirmwareRestarting = 27,
    MobileNoInternet = 28,
    MobileUpdateFailed = 29,
    AlmostThere = 30,
    CalibrationPositioning = 31,
    CalibrationFlowerCheck = 32,
    CalibrationIntensity = 33,
    AllDone = 34,
};

// One more than the last value, AllDone = 34; it must grow with the enum.
inline constexpr int PageCount = 35;

}  // namespace virel::mobile
