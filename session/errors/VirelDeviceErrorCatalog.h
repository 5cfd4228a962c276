#pragma once
// The app's single catalogue of the device's status and fault codes (one code per byte of the
// error-status characteristic). Built once on first use, read-only afterwards.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "session/errors/VirelDeviceErrorDefinition.h"

namespace virel::session {

using VirelDeviceErrorDefinitionPtr = std::shared_ptr<const VirelDeviceErrorDefinition>;

class VirelDeviceErrorCatalog {
public:
    VirelDeviceErrorCatalog() = delete;

    static constexpr int NoCartridgeCode = 1;
    static constexpr int LightSleepCode = 2;
    static constexpr int FirstDepletedChannelCode = 201;
    static constexpr int LastDepletedChannelCode = 216;
    static constexpr int FirstBluetoothCode = 113;
    static constexpr int LastBluetoothCode = 120;
    static constexpr std::string_view DeviceSettingsRoute = "preferences/device_settings";
    static constexpr std::string_view FeedbackRoute = "preferences/feedback";
    static constexpr std::string_view ScentLabRoute = "scent_lab";
    static constexpr std::string_view NotificationEventIdPrefix = "local_device_error_";

    // Every registered definition, in registration order (52).
    static const std::vector<VirelDeviceErrorDefinitionPtr>& All();
    static bool TryGet(int code, VirelDeviceErrorDefinitionPtr& definition);
    // The registered definition, or a new unregistered one describing an unfamiliar condition.
    // Never empty.
    static VirelDeviceErrorDefinitionPtr GetOrCreateUnknown(int code);
    // Above 0 and either not in the table or registered as reportable.
    static bool IsReportable(int code);
    static bool IsDepletedChannelCode(int code);
    // The faults of the device's radio link, reported under the feedback topic "Bluetooth".
    static bool IsBluetoothCode(int code);
    // Inverse of the notification id "local_device_error_" + lower-case hex code. Sets code to 0
    // first; false for an id without the prefix or whose tail is not a hex number that fits an int.
    static bool TryParseNotificationErrorCode(std::string_view notificationId, int& code);
    // Self-check of the table; false with a message, never throws.
    static bool Validate(std::string& errorMessage);
};

}  // namespace virel::session
