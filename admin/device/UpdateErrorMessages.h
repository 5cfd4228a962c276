#pragma once
// The texts of the device's firmware update status codes, as the error pop-up shows them. Code 99
// means the update succeeded, so its text is never shown.
#include <string_view>

namespace virel::admin {

struct UpdateErrorMessages {
    static constexpr std::string_view WIFI_ERROR =
        "Error code: 1, Wifi connection error, please enter your WIFI info and pw again.";
    static constexpr std::string_view JSON_ERROR = "Error code: 2, The JSON file could not be loaded, please try again.";
    static constexpr std::string_view AlREADY_UPDATED_ERROR = "Error code: 3, The firmware is already up to date.";
    static constexpr std::string_view OTA_ERROR = "Error code: 4, Something went wrong while updating, please try again.";
    static constexpr std::string_view UNKNOWN_ERROR =
        "Error code: 99, An unknown errror occured while updating, please try again.";
};

}  // namespace virel::admin
