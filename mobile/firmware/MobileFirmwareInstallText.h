#pragma once
// The copy of the phone's firmware install: the progress captions of the download and transfer
// pages, the failure dialog's texts and the battery gates that pick them. Pure functions, so the
// install routine and its tests read the same rules.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "firmware/dfu/MCUBootDFU.h"

namespace virel::mobile {

inline constexpr int MobileFirmwareBatteryThresholdPercent = 10;
inline constexpr std::string_view FirmwareIntegrityErrorPrefix = "FirmwareIntegrity:";
inline constexpr std::string_view MobileFirmwareSafetyCopy =
    "<b>Keep this app open</b> and your phone close to Virel. Do not switch apps or turn off Virel until the update "
    "finishes. Make sure your phone is at least 10% or connected to power.";

struct MobileFirmwareFailureCopy {
    std::string title, body;
    friend bool operator==(const MobileFirmwareFailureCopy&, const MobileFirmwareFailureCopy&) = default;
};

MobileFirmwareFailureCopy DefaultMobileFirmwareFailureCopy();
MobileFirmwareFailureCopy FirmwareVerificationFailureCopy();
MobileFirmwareFailureCopy FirmwareRestartVerificationFailureCopy();
// Blank parts fall back to the default title or body.
MobileFirmwareFailureCopy NormalizeMobileFirmwareFailureCopy(std::string_view title, std::string_view body);

// Decimal units with one decimal place ("250.0 KB", "2.0 MB", "999 B"); the separator is the
// phone's.
std::string FormatFirmwareByteCount(int64_t bytes, std::string_view decimalSeparator = ".");
// The caption under the download bar for progress p (clamped to 0..1) of an asset of the given
// size (0: unknown).
std::string BuildMobileDownloadProgressText(float progress, int64_t assetSizeBytes,
                                            std::string_view decimalSeparator = ".");

struct MobileDfuProgressView {
    float bar = 0;
    std::string text;
};
MobileDfuProgressView ResolveMobileDfuProgressView(firmware::MCUBootDfuStage stage, float transferProgress);

// The phone's own battery gate. A level below 0 is unknown; a phone on power passes at any level.
struct MobileHostBatteryCheck {
    bool passed = false;
    int percent = -1;
    bool charging = false;
    std::string errorCode;
};
MobileHostBatteryCheck EvaluateHostBatteryForFirmwareUpdate(bool mobilePlatform, float batteryLevel, bool charging);

// The device's gate from its known level (none: no reading arrived in time).
struct MobileDeviceBatteryCheck {
    bool ready = false;
    int percent = -1;
    std::string errorCode;
};
MobileDeviceBatteryCheck EvaluateDeviceBatteryForFirmwareUpdate(std::optional<int> knownPercent);

// The dialog copy for a refused battery gate (phone copy for "phone_battery_" codes).
MobileFirmwareFailureCopy ResolveMobileFirmwareBatteryFailureCopy(std::string_view errorCode, int percent);
// The dialog copy for an uploader failure text; none keeps the copy already set.
std::optional<MobileFirmwareFailureCopy> ResolveMobileDfuFailureCopy(std::string_view error);

// Rounded to the nearest integer, ties to the even one (12.5 -> 12).
int64_t RoundHalfToEven(double value);

}  // namespace virel::mobile
