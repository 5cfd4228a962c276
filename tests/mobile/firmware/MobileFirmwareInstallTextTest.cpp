/*
 * Pins the pure functions behind the firmware install screens: byte counts, progress captions,
 * battery gates and failure copy. Mostly these are tables of inputs and expected results, so a new
 * edge case is usually one more row. The gates and the copy form a chain: a gate turns a battery
 * level into an error code and a percent, and the copy resolver turns that pair into a title and a
 * body. Error codes are therefore a contract between the two, and changing one means changing both
 * ends.
 */
#include "mobile/firmware/MobileFirmwareInstallText.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace virel::mobile {
namespace {

using firmware::MCUBootDfuStage;

// The unit is chosen from the raw count before rounding, so 999'999 stays in KB: 999.999 rounds to
// one decimal as 1000.0 KB rather than moving up to 1.0 MB. Counts under 1'000 have no decimals,
// and a negative count reads as 0 B. The separator only replaces the decimal point.
TEST(MobileFirmwareInstallTextTest, ByteCountsUseDecimalUnitsAndThePhonesSeparator) {
    struct Case {
        int64_t bytes;
        const char* separator;
        const char* expected;
    } cases[] = {
        {-5, ".", "0 B"},          {999, ".", "999 B"},         {1'000, ".", "1.0 KB"},
        {999'999, ".", "1000.0 KB"}, {1'000'000, ".", "1.0 MB"}, {2'000'000, ".", "2.0 MB"},
        {1'000'000, ",", "1,0 MB"},  {250'000, ",", "250,0 KB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatFirmwareByteCount(c.bytes, c.separator), c.expected) << c.bytes << " with " << c.separator;
}

TEST(MobileFirmwareInstallTextTest, DownloadCaptionShowsBytesOfSizeWithTiesToEvenOrPercentagesOnly) {
    struct Case {
        float progress;
        int64_t size;
        const char* expected;
    } cases[] = {
        {0, 2'000'000, "Starting download \xE2\x80\x94 2.0 MB"},
        {0, 0, "Starting download..."},
        {0.125f, 2'000'000, "250.0 KB of 2.0 MB (12%)"},  // 12.5 goes to the even 12
        {0.135f, 0, "14%"},
        {0.5f, 0, "50%"},
        {1.7f, 2'000'000, "2.0 MB of 2.0 MB (100%)"},
        {-1, 0, "Starting download..."},
    };
    for (const auto& c : cases) EXPECT_EQ(BuildMobileDownloadProgressText(c.progress, c.size), c.expected) << c.progress;
    // The separator has to reach both byte counts of the caption, not just the first.
    EXPECT_EQ(BuildMobileDownloadProgressText(0.5f, 2'000'000, ","), "1,0 MB of 2,0 MB (50%)");
}

// Only the Transferring stage lets progress move the bar. Earlier stages hold it at 0 even when
// progress is 0.4, and later ones hold it at 1, so the bar does not jump back near the end. A
// value outside the enum, such as 42, falls back to the Preparing view.
TEST(MobileFirmwareInstallTextTest, TransferCaptionFollowsStageAndProgress) {
    struct Case {
        MCUBootDfuStage stage;
        float progress;
        float bar;
        const char* text;
    } cases[] = {
        {MCUBootDfuStage::Preparing, 0.4f, 0, "Preparing secure transfer..."},
        {MCUBootDfuStage::Verifying, 0.4f, 0, "Verifying Virel and firmware..."},
        {MCUBootDfuStage::Transferring, 0, 0, "Starting firmware transfer..."},
        {MCUBootDfuStage::Transferring, 0.5f, 0.5f, "Transferring firmware \xE2\x80\x94 50%"},
        {MCUBootDfuStage::Transferring, 0.125f, 0.125f, "Transferring firmware \xE2\x80\x94 12%"},
        {MCUBootDfuStage::Finalizing, 0.3f, 1, "Finalizing update..."},
        {MCUBootDfuStage::Restarting, 0, 1, "Restarting Virel..."},
        {static_cast<MCUBootDfuStage>(42), 0.9f, 0, "Preparing secure transfer..."},
    };
    for (const auto& c : cases) {
        const auto view = ResolveMobileDfuProgressView(c.stage, c.progress);
        EXPECT_FLOAT_EQ(view.bar, c.bar) << c.text;
        EXPECT_EQ(view.text, c.text);
    }
}

// The percent is cut, not rounded: 0.099 becomes 9, so a refused phone is not told it is at 10%.
// The limit itself passes. Charging overrides both a low and an unknown level, and a host that
// isn't mobile skips the gate and reports -1.
TEST(MobileFirmwareInstallTextTest, PhoneGatePassesOnPowerAtAnyLevelAndRefusesLowOrUnknownLevels) {
    struct Case {
        bool mobile;
        float level;
        bool charging;
        bool passed;
        int percent;
        const char* error;
    } cases[] = {
        {false, 0.01f, false, true, -1, ""},
        {true, 0.05f, false, false, 5, "phone_battery_below_10_percent"},
        {true, 0.05f, true, true, 5, ""},
        {true, -1, true, true, -1, ""},
        {true, -1, false, false, -1, "phone_battery_level_unknown"},
        {true, 0.10f, false, true, 10, ""},
        {true, 0.099f, false, false, 9, "phone_battery_below_10_percent"},
        {true, 1.5f, false, true, 100, ""},
    };
    for (const auto& c : cases) {
        const auto check = EvaluateHostBatteryForFirmwareUpdate(c.mobile, c.level, c.charging);
        EXPECT_EQ(check.passed, c.passed) << c.level << " charging " << c.charging;
        EXPECT_EQ(check.percent, c.percent) << c.level;
        EXPECT_EQ(check.errorCode, c.error) << c.level;
    }
}

// Follows each refusal from the gate into its text, using the gate's own code and percent rather
// than literals, so a renamed code breaks here. 9 refuses and 10 passes; a missing reading is
// refused with percent -1.
TEST(MobileFirmwareInstallTextTest, DeviceGateAndTheCopyOfEachRefusal) {
    const auto low = EvaluateDeviceBatteryForFirmwareUpdate(9);
    EXPECT_FALSE(low.ready);
    EXPECT_EQ(low.errorCode, "battery_below_10_percent");
    EXPECT_EQ(ResolveMobileFirmwareBatteryFailureCopy(low.errorCode, low.percent),
              (MobileFirmwareFailureCopy{"Charge Virel before updating",
                                         "Your Virel is at 9%. Charge it to at least 10% before updating."}));
    EXPECT_TRUE(EvaluateDeviceBatteryForFirmwareUpdate(10).ready);

    const auto unknown = EvaluateDeviceBatteryForFirmwareUpdate(std::nullopt);
    EXPECT_FALSE(unknown.ready);
    EXPECT_EQ(unknown.percent, -1);
    EXPECT_EQ(unknown.errorCode, "battery_level_unknown");
    EXPECT_EQ(ResolveMobileFirmwareBatteryFailureCopy(unknown.errorCode, unknown.percent).body,
              "We couldn't verify your Virel's battery level. Reconnect it, wait for the battery reading, and try "
              "again.");

    // Codes match without regard to case, and the phone prefix selects the phone's wording, which
    // also offers connecting to power.
    EXPECT_EQ(ResolveMobileFirmwareBatteryFailureCopy("PHONE_battery_below_10_percent", 5),
              (MobileFirmwareFailureCopy{
                  "Charge your phone before updating",
                  "Your phone is at 5%. Charge it to at least 10% or connect it to power before updating."}));
    EXPECT_EQ(ResolveMobileFirmwareBatteryFailureCopy("phone_battery_level_unknown", -1).body,
              "We couldn't verify your phone's battery level. Connect it to power and try again.");
}

// The uploader reports a battery problem as a message, matched ignoring case. The number after the
// colon ends up in the body, 7 as (7%). The unknown-level message has to match whole, so a
// trailing ": later" gives an empty result, as does an unrelated failure; empty tells the caller
// to keep the copy it has.
TEST(MobileFirmwareInstallTextTest, UploaderFailuresPickBatteryCopyOrKeepTheCurrentOne) {
    const auto tooLow = ResolveMobileDfuFailureCopy("batterytoolow:7");
    ASSERT_TRUE(tooLow);
    EXPECT_EQ(tooLow->title, "Charge Virel before updating");
    EXPECT_EQ(tooLow->body, "Virel's battery dropped below 10% before transfer began (7%). Charge it and try again.");
    const auto unknown = ResolveMobileDfuFailureCopy("BATTERYLEVELUNKNOWN");
    ASSERT_TRUE(unknown);
    EXPECT_EQ(unknown->title, "Battery level unavailable");
    EXPECT_FALSE(ResolveMobileDfuFailureCopy("BatteryLevelUnknown: later"));
    EXPECT_FALSE(ResolveMobileDfuFailureCopy("SMP timeout"));
}

// Title and body are judged separately, and whitespace alone counts as blank, so a good title
// survives a blank body and the other way round.
TEST(MobileFirmwareInstallTextTest, BlankFailureCopyFallsBackPartByPart) {
    const auto fallback = DefaultMobileFirmwareFailureCopy();
    EXPECT_EQ(NormalizeMobileFirmwareFailureCopy("  ", "Body"), (MobileFirmwareFailureCopy{fallback.title, "Body"}));
    EXPECT_EQ(NormalizeMobileFirmwareFailureCopy("Title", "\t"), (MobileFirmwareFailureCopy{"Title", fallback.body}));
}

}  // namespace
}  // namespace virel::mobile
