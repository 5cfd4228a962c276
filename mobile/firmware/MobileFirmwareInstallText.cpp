/*
 * Turns byte counts, progress fractions, transfer stages and battery levels into captions, dialog
 * texts and pass or fail results. The two battery checks produce an error code and a percent, and
 * ResolveMobileFirmwareBatteryFailureCopy picks its text from that pair, so the codes, their
 * prefix and the value -1 for an unknown level must stay in step. Progress is clamped to 0..1
 * before it is rounded for display, which keeps captions and bar in range.
 */
#include "mobile/firmware/MobileFirmwareInstallText.h"

#include <algorithm>
#include <cmath>

#include "platform/engine/Text.h"

namespace virel::mobile {

namespace text = engine::text;
using firmware::MCUBootDfuStage;

namespace {

// Written as escaped UTF-8 bytes so the text does not depend on the encoding of the source file.
constexpr std::string_view EmDash = "\xE2\x80\x94";

std::string PercentText(int64_t value) { return std::to_string(value) + "%"; }

// Swaps the point of an already formatted number: "2.0" with "," becomes "2,0". It expects a
// number without grouping points.
std::string WithSeparator(std::string number, std::string_view separator) {
    if (separator == ".") return number;
    return text::Replace(number, ".", separator);
}

float Clamp01(float value) {
    // The test is negated because a comparison with NaN is false: a plain value < 0 would let NaN
    // through to the integer conversions later on.
    if (!(value >= 0)) return 0;  // NaN as 0
    return std::min(value, 1.0f);
}

}  // namespace

// The value must be finite and fit in an int64_t, or the cast below is undefined.
int64_t RoundHalfToEven(double value) {
    const double floor = std::floor(value);
    const double fraction = value - floor;
    auto result = static_cast<int64_t>(floor);
    // For 13.5 the floor 13 is odd, so the result is 14. For -2.5 the floor is -3 and the fraction
    // 0.5; -3 % 2 is -1, which is why the test is != 0 and not == 1, and the result is -2.
    if (fraction > 0.5 || (fraction == 0.5 && (result % 2) != 0)) ++result;
    return result;
}

MobileFirmwareFailureCopy DefaultMobileFirmwareFailureCopy() {
    return {"Update Failed",
            "We weren't able to update your Virel. Please try again, and if that doesn't work, let us know."};
}

// Promises that nothing was installed, so it fits only failures before a transfer begins. The
// installer uses it for download errors that carry the integrity prefix.
MobileFirmwareFailureCopy FirmwareVerificationFailureCopy() {
    return {"Firmware verification failed",
            "The downloaded update did not match the published firmware. Nothing was installed. Please try again "
            "later."};
}

MobileFirmwareFailureCopy FirmwareRestartVerificationFailureCopy() {
    return {"Update could not be verified",
            "Virel restarted, but the expected firmware version was not reported. Keep it nearby and try the update "
            "again."};
}

MobileFirmwareFailureCopy NormalizeMobileFirmwareFailureCopy(std::string_view title, std::string_view body) {
    const auto fallback = DefaultMobileFirmwareFailureCopy();
    return {text::IsBlank(title) ? fallback.title : std::string(title),
            text::IsBlank(body) ? fallback.body : std::string(body)};
}

std::string FormatFirmwareByteCount(int64_t bytes, std::string_view decimalSeparator) {
    // A negative count is shown as "0 B".
    bytes = std::max<int64_t>(0, bytes);
    // The unit is chosen from the raw count, largest first: 1,500,000 gives "1.5 MB", 1,500 gives
    // "1.5 KB".
    if (bytes >= 1'000'000)
        return WithSeparator(text::FormatNumber(static_cast<double>(bytes) / 1'000'000, "0.0"), decimalSeparator) +
               " MB";
    if (bytes >= 1'000)
        return WithSeparator(text::FormatNumber(static_cast<double>(bytes) / 1'000, "0.0"), decimalSeparator) + " KB";
    return std::to_string(bytes) + " B";
}

std::string BuildMobileDownloadProgressText(float progress, int64_t assetSizeBytes,
                                            std::string_view decimalSeparator) {
    const double p = Clamp01(progress);
    const bool sizeKnown = assetSizeBytes > 0;
    // Only an exact zero counts as not started. At 0.001 of 2,000,000 bytes the caption already
    // reads "2.0 KB of 2.0 MB (0%)".
    if (p == 0) {
        return sizeKnown ? "Starting download " + std::string(EmDash) + " " +
                               FormatFirmwareByteCount(assetSizeBytes, decimalSeparator)
                         : "Starting download...";
    }
    const int64_t percent = RoundHalfToEven(p * 100);
    if (!sizeKnown) return PercentText(percent);
    const int64_t downloaded = RoundHalfToEven(p * static_cast<double>(assetSizeBytes));
    return FormatFirmwareByteCount(downloaded, decimalSeparator) + " of " +
           FormatFirmwareByteCount(assetSizeBytes, decimalSeparator) + " (" + PercentText(percent) + ")";
}

// The transfer progress matters only while transferring; the other stages have a fixed bar.
MobileDfuProgressView ResolveMobileDfuProgressView(MCUBootDfuStage stage, float transferProgress) {
    switch (stage) {
        case MCUBootDfuStage::Verifying:
            return {0, "Verifying Virel and firmware..."};
        case MCUBootDfuStage::Transferring: {
            const float p = Clamp01(transferProgress);
            if (p <= 0) return {0, "Starting firmware transfer..."};
            // The bar keeps the exact fraction while the caption is rounded: 0.125 shows as "12%".
            return {p, "Transferring firmware " + std::string(EmDash) + " " + PercentText(RoundHalfToEven(p * 100.0))};
        }
        case MCUBootDfuStage::Finalizing:
            // The bar is pinned to full here and while restarting because the installer reports
            // progress 0 at each stage change, which would otherwise throw the bar back to empty.
            return {1, "Finalizing update..."};
        case MCUBootDfuStage::Restarting:
            return {1, "Restarting Virel..."};
        // Covers Preparing and any stage not named above.
        default:
            return {0, "Preparing secure transfer..."};
    }
}

MobileHostBatteryCheck EvaluateHostBatteryForFirmwareUpdate(bool mobilePlatform, float batteryLevel, bool charging) {
    MobileHostBatteryCheck check;
    if (!mobilePlatform) {
        // Off mobile platforms the gate is open, and percent stays -1 and charging false whatever
        // was passed in.
        check.passed = true;
        return check;
    }
    check.charging = charging;
    // Rounds down so that a level just under the limit does not pass: 0.099 becomes 9, below the
    // threshold of 10. A negative level or NaN leaves percent at -1.
    if (batteryLevel >= 0) check.percent = std::clamp(static_cast<int>(std::floor(batteryLevel * 100)), 0, 100);
    // Charging is tested first, so a phone on power passes even when its level is unknown.
    if (charging || check.percent >= MobileFirmwareBatteryThresholdPercent) {
        check.passed = true;
    } else if (check.percent < 0) {
        check.errorCode = "phone_battery_level_unknown";
    } else {
        // The threshold is part of the code, now "phone_battery_below_10_percent", so changing the
        // constant also changes the code sent to analytics.
        check.errorCode = "phone_battery_below_" + std::to_string(MobileFirmwareBatteryThresholdPercent) + "_percent";
    }
    return check;
}

MobileDeviceBatteryCheck EvaluateDeviceBatteryForFirmwareUpdate(std::optional<int> knownPercent) {
    if (!knownPercent) return {false, -1, "battery_level_unknown"};
    const int p = *knownPercent;
    // For whole numbers this is the same as at least the threshold: 10 passes, 9 does not.
    if (p > MobileFirmwareBatteryThresholdPercent - 1) return {true, p, {}};
    return {false, p, "battery_below_" + std::to_string(MobileFirmwareBatteryThresholdPercent) + "_percent"};
}

MobileFirmwareFailureCopy ResolveMobileFirmwareBatteryFailureCopy(std::string_view errorCode, int percent) {
    const std::string threshold = std::to_string(MobileFirmwareBatteryThresholdPercent);
    // Only the prefix separates phone from device. A code without it, even an empty one, gets the
    // device texts below.
    if (text::StartsWithIgnoreCase(errorCode, "phone_battery_")) {
        if (percent < 0)
            return {"Charge your phone before updating",
                    "We couldn't verify your phone's battery level. Connect it to power and try again."};
        return {"Charge your phone before updating", "Your phone is at " + std::to_string(percent) +
                                                         "%. Charge it to at least " + threshold +
                                                         "% or connect it to power before updating."};
    }
    if (percent < 0)
        return {"Charge Virel before updating",
                "We couldn't verify your Virel's battery level. Reconnect it, wait for the battery reading, and try "
                "again."};
    return {"Charge Virel before updating", "Your Virel is at " + std::to_string(percent) +
                                                "%. Charge it to at least " + threshold + "% before updating."};
}

std::optional<MobileFirmwareFailureCopy> ResolveMobileDfuFailureCopy(std::string_view error) {
    constexpr std::string_view batteryTooLow = "BatteryTooLow:";
    if (text::StartsWithIgnoreCase(error, batteryTooLow)) {
        // Whatever follows the prefix goes into the sentence unchecked, so "BatteryTooLow:7" reads
        // "(7%)".
        return MobileFirmwareFailureCopy{
            "Charge Virel before updating",
            "Virel's battery dropped below " + std::to_string(MobileFirmwareBatteryThresholdPercent) +
                "% before transfer began (" + std::string(error.substr(batteryTooLow.size())) +
                "%). Charge it and try again."};
    }
    if (text::EqualsIgnoreCase(error, "BatteryLevelUnknown"))
        return MobileFirmwareFailureCopy{
            "Battery level unavailable",
            "We couldn't verify Virel's battery level before transfer. Reconnect it and try again."};
    return std::nullopt;
}

}  // namespace virel::mobile
