#pragma once
// The older admin app's small persisted settings: the last connected device's name and the Wi-Fi
// network of the older firmware update. The password lives only in secure credential storage.
#include <string>
#include <string_view>

namespace virel::session {

struct WifiInfo {
    std::string ssid;
    std::string pw;
};

class LocalStorage {
public:
    static constexpr std::string_view LastQimKey = "lastQim";
    static constexpr std::string_view SsidKey = "ssid";
    // Where earlier builds kept the password in the key-value store.
    static constexpr std::string_view LegacyPasswordKey = "wifiPw";
    static constexpr std::string_view PasswordCredential = "older-firmware-wifi-password";

    // Never fails towards the caller.
    static void SaveLastQim(std::string_view deviceName);
    static std::string GetLastQim();
    static void SaveWifi(std::string_view ssid, std::string_view password);
    // A password still under "wifiPw" is moved to secure storage on this read.
    static WifiInfo GetWifi();
};

}  // namespace virel::session
