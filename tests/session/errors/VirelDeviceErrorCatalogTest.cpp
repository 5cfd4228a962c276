/*
 * Pins down the device error catalogue: which codes it holds, how codes are classified, and the
 * texts built from a definition for notifications. Lookups either fail for an unregistered code or
 * supply a generic definition for it, and much of the testing concerns that difference. Other
 * tests cover the shortening of titles, the joining of body paragraphs and the reading of a code
 * back out of a notification id. The last test checks that the older lookup interface answers with
 * matching texts. The catalogue is read without any setup, so the order of tests does not matter.
 */
#include "session/errors/VirelDeviceErrorCatalog.h"

#include <gtest/gtest.h>

#include <climits>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/Log.h"
#include "session/errors/ErrorLookup.h"

namespace virel::session {
namespace {

// Only the code and title matter to the title tests; the remaining arguments are fillers in
// constructor order.
VirelDeviceErrorDefinition WithTitle(int code, std::string title) {
    return {code, 1, "", "engineering", std::move(title), "", "", "", "error", "", "", true, true};
}

TEST(VirelDeviceErrorCatalogTest, HoldsTheFiftyTwoCodesInOrderAndValidates) {
    // The ranges add up to 2 + 33 + 17 = 52 codes. The comparison is between sequences, so a
    // reordered table fails as well.
    std::vector<int> expected{1, 2};
    for (int code = 101; code <= 133; ++code) expected.push_back(code);
    for (int code = 201; code <= 217; ++code) expected.push_back(code);

    std::vector<int> codes;
    for (const auto& definition : VirelDeviceErrorCatalog::All()) codes.push_back(definition->Code());
    EXPECT_EQ(codes, expected);

    // The stale text shows that a successful validation clears the message.
    std::string message = "stale";
    EXPECT_TRUE(VirelDeviceErrorCatalog::Validate(message));
    EXPECT_EQ(message, "");
}

TEST(VirelDeviceErrorCatalogTest, OnlyLightSleepIsSilentAndToastsAreOffWhereTheTableSaysSo) {
    // Being reportable and being eligible for a toast are separate properties: 109 is reportable
    // yet listed here. Code 217 is not in the set, so it keeps its toast although it follows the
    // channel codes.
    const std::set<int> noToast{2, 109, 114, 119, 129, 130, 131, 132, 201, 202, 203, 204, 205, 206,
                                207, 208, 209, 210, 211, 212, 213, 214, 215, 216};
    for (const auto& definition : VirelDeviceErrorCatalog::All()) {
        SCOPED_TRACE(definition->Code());
        EXPECT_EQ(definition->IsReportable(), definition->Code() != 2);
        EXPECT_EQ(definition->ToastEligible(), !noToast.contains(definition->Code()));
    }
}

TEST(VirelDeviceErrorCatalogTest, IsReportable) {
    const struct {
        int code;
        bool reportable;
    } cases[] = {{2, false}, {1, true}, {0, false}, {-5, false}, {150, true}, {216, true}};
    for (const auto& c : cases) EXPECT_EQ(VirelDeviceErrorCatalog::IsReportable(c.code), c.reportable) << c.code;
}

TEST(VirelDeviceErrorCatalogTest, KeepsTheEntriesTextsExactly) {
    VirelDeviceErrorDefinitionPtr d;
    ASSERT_TRUE(VirelDeviceErrorCatalog::TryGet(110, d));
    EXPECT_EQ(d->EngineeringDescription(), "EEPROM on cartridge not sensed, but at pressure (Name is \"DEFAULT\")");
    EXPECT_EQ(d->LedState(), "Slow blinking yellow");
    EXPECT_EQ(d->FirmwarePriority(), 1);

    ASSERT_TRUE(VirelDeviceErrorCatalog::TryGet(113, d));
    EXPECT_EQ(d->DeepLink(), "scent_lab");
    EXPECT_EQ(d->ActionLabel(), "Open Scent Lab");
    EXPECT_EQ(d->Severity(), "warning");

    // The channel number in these texts is the code minus 200, here 7.
    ASSERT_TRUE(VirelDeviceErrorCatalog::TryGet(207, d));
    EXPECT_EQ(d->CustomerTitle(), "Scent channel 7 may be empty");
    EXPECT_EQ(d->EngineeringDescription(), "Scent channel 7 is empty (fire count reached max size)");
    EXPECT_EQ(d->Explanation(), "Scent channel 7 has reached its expected burst limit.");
    EXPECT_EQ(d->ActionLabel(), "Order Cassette");
    EXPECT_TRUE(d->DeepLink().starts_with("https://"));
    EXPECT_TRUE(d->DeepLink().ends_with("/products/virel-scent-cassette"));

    ASSERT_TRUE(VirelDeviceErrorCatalog::TryGet(217, d));
    EXPECT_EQ(d->CustomerTitle(), "Battery sensor issue");
    // A failed lookup sets the output to null, replacing the definition left from the previous
    // call.
    EXPECT_FALSE(VirelDeviceErrorCatalog::TryGet(150, d));
    EXPECT_EQ(d, nullptr);
}

TEST(VirelDeviceErrorCatalogTest, DepletedChannelsAreTwoHundredOneToTwoHundredSixteen) {
    // Both edges of the range are tested from each side. The channel is the code minus 200, so 216
    // gives 16, while a code outside the range gives 0. Code 200 is not registered, so its
    // definition is the generic one.
    const struct {
        int code;
        bool depleted;
        int channel;
    } cases[] = {{200, false, 0}, {201, true, 1}, {216, true, 16}, {217, false, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(VirelDeviceErrorCatalog::IsDepletedChannelCode(c.code), c.depleted);
        const auto definition = VirelDeviceErrorCatalog::GetOrCreateUnknown(c.code);
        EXPECT_EQ(definition->IsDepletedChannel(), c.depleted);
        EXPECT_EQ(definition->DepletedChannelNumber(), c.channel);
    }
}

TEST(VirelDeviceErrorCatalogTest, TheBluetoothCodesAreOneHundredThirteenToOneHundredTwenty) {
    // Both ends are inclusive, with 112 and 121 as the nearest codes outside.
    const struct {
        int code;
        bool bluetooth;
    } cases[] = {{112, false}, {113, true}, {116, true}, {120, true}, {121, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(VirelDeviceErrorCatalog::IsBluetoothCode(c.code), c.bluetooth);
    }
}

TEST(VirelDeviceErrorCatalogTest, GetOrCreateUnknownNeverReturnsEmpty) {
    VirelDeviceErrorDefinitionPtr registered;
    ASSERT_TRUE(VirelDeviceErrorCatalog::TryGet(101, registered));
    // These are pointer comparisons: a registered code returns the shared catalogue object itself.
    EXPECT_EQ(VirelDeviceErrorCatalog::GetOrCreateUnknown(101), registered);

    const auto negative = VirelDeviceErrorCatalog::GetOrCreateUnknown(-3);
    // Negative codes are clamped to 0 in the generic definition.
    EXPECT_EQ(negative->Code(), 0);

    const auto first = VirelDeviceErrorCatalog::GetOrCreateUnknown(150);
    const auto second = VirelDeviceErrorCatalog::GetOrCreateUnknown(150);
    // Each request for an unregistered code builds a new object, so callers must compare codes and
    // not pointers. Nothing is added to the table, which the size check at the end confirms.
    EXPECT_NE(first, second);
    EXPECT_EQ(first->Code(), 150);
    EXPECT_EQ(first->CustomerTitle(), "Virel reported an unfamiliar issue");
    EXPECT_EQ(first->EngineeringDescription(), "Unknown firmware status code");
    EXPECT_EQ(first->Explanation(),
              "Virel reported a device condition that this version of the app does not recognize.");
    EXPECT_EQ(first->RecommendedAction(),
              "Restart Virel and reconnect it. If the message returns, contact support and provide the error code "
              "shown here.");
    EXPECT_EQ(first->AvailabilityGuidance(), "Scent playback may be unavailable while this issue is active.");
    EXPECT_EQ(first->LedState(), "");
    EXPECT_EQ(first->Severity(), "error");
    EXPECT_EQ(first->DeepLink(), "preferences/feedback");
    EXPECT_EQ(first->ActionLabel(), "Contact Support");
    EXPECT_TRUE(first->IsReportable());
    EXPECT_TRUE(first->ToastEligible());
    EXPECT_EQ(first->FirmwarePriority(), 0);
    EXPECT_EQ(VirelDeviceErrorCatalog::All().size(), 52u);
}

TEST(VirelDeviceErrorCatalogTest, NotificationTitles) {
    // The compact form allows 18 characters of title. "Pressure sensor issue" has 21, and its last
    // space within positions 8 to 17 is at 15, so the cut leaves "Pressure sensor" plus an
    // ellipsis. "Virel is sleeping" has 17 and stays whole.
    const struct {
        int code;
        const char* title;
        const char* compact;
    } cases[] = {
        {101, "Pressure sensor issue (Error 101)", "Error 101: Pressure sensor\u2026"},
        {110, "Cartridge information could not be read (Error 110)", "Error 110: Cartridge\u2026"},
        {109, "Diagnostic log is full (Error 109)", "Error 109: Diagnostic log is\u2026"},
        {2, "Virel is sleeping (Error 2)", "Error 2: Virel is sleeping"},
        {150, "Virel reported an unfamiliar issue (Error 150)", "Error 150: Virel reported an\u2026"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        const auto definition = VirelDeviceErrorCatalog::GetOrCreateUnknown(c.code);
        EXPECT_EQ(definition->BuildNotificationTitle(), c.title);
        EXPECT_EQ(definition->BuildCompactNotificationTitle(), c.compact);
    }
}

TEST(VirelDeviceErrorCatalogTest, CompactTitleShortening) {
    // A space before position 8 is ignored, since cutting there would leave too little: "Abc
    // Supercalifragilistic" is cut after 17 characters, not after "Abc". Blanks at the ends are
    // trimmed before the length is measured, and a blank title gets a stock phrase.
    const struct {
        const char* title;
        const char* compact;
    } cases[] = {
        // No space at positions 8 to 17: cut after 17 characters.
        {"Supercalifragilistic", "Error 9: Supercalifragilis\u2026"},
        {"Abc Supercalifragilistic", "Error 9: Abc Supercalifrag\u2026"},
        {"Exactly eighteen c", "Error 9: Exactly eighteen c"},
        // A space at position 17 is cut away with the trailing blanks before it.
        {"Seventeen chars    x", "Error 9: Seventeen chars\u2026"},
        {"  padded title  ", "Error 9: padded title"},
        {"   ", "Error 9: Needs attention"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        EXPECT_EQ(WithTitle(9, c.title).BuildCompactNotificationTitle(), c.compact);
    }
    // The full title has its own stock phrase for a blank title, different from the compact one.
    EXPECT_EQ(WithTitle(9, " ").BuildNotificationTitle(), "Virel needs attention (Error 9)");
}

TEST(VirelDeviceErrorCatalogTest, NotificationBodyJoinsTheNonBlankParagraphs) {
    EXPECT_EQ(VirelDeviceErrorCatalog::GetOrCreateUnknown(2)->BuildNotificationBody(),
              "Virel entered light sleep while remaining connected to the app.\n\n"
              "Wake Virel when you are ready to use scent playback.\n\n"
              "Device indicator: Indicator off.");

    // Parts are trimmed, and those left blank are skipped together with their separator. The
    // indicator text gets its label and full stop when the body is built, so the stored text has
    // neither.
    const VirelDeviceErrorDefinition padded(5, 1, "  Solid red ", "e", "t", " Explained. ", "", "\t", std::nullopt,
                                            "", "", true, false);
    EXPECT_EQ(padded.BuildNotificationBody(), "Explained.\n\nDevice indicator: Solid red.");
    // A severity of std::nullopt becomes "warning".
    EXPECT_EQ(padded.Severity(), "warning");

    const VirelDeviceErrorDefinition empty(5, 1, "", "", "", "", " ", "", "info", "", "", true, false);
    // With every part blank, the body is empty, with no stray label or line breaks.
    EXPECT_EQ(empty.BuildNotificationBody(), "");
}

TEST(VirelDeviceErrorCatalogTest, TryParseNotificationErrorCode) {
    // The digits after the prefix are hexadecimal: d9 is 13 * 16 + 9 = 217 and 65 is 6 * 16 + 5 =
    // 101. The prefix matches in either case but must start the id. Blanks around the digits are
    // accepted; blanks between them, a sign or 0x are not. A value above INT_MAX fails instead of
    // wrapping, and the longest id would not fit in 64 bits either.
    const struct {
        const char* id;
        bool parsed;
        int code;
    } cases[] = {
        {"LOCAL_DEVICE_ERROR_d9", true, 217},
        {"local_device_error_65", true, 101},
        {"local_device_error_01", true, 1},
        {"local_device_error_ 65 ", true, 101},
        {"local_device_error_7fffffff", true, INT_MAX},
        {"local_device_error_80000000", false, 0},
        {"local_device_error_100000000000000000", false, 0},
        {"local_device_error_", false, 0},
        {"local_device_error_zz", false, 0},
        {"local_device_error_-1", false, 0},
        {"local_device_error_0x65", false, 0},
        {"local_device_error_6 5", false, 0},
        {"device_error_65", false, 0},
        {" local_device_error_65", false, 0},
        {"", false, 0},
        {"  ", false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.id);
        // The start value of 42 shows that a failed parse sets the code to 0.
        int code = 42;
        EXPECT_EQ(VirelDeviceErrorCatalog::TryParseNotificationErrorCode(c.id, code), c.parsed);
        EXPECT_EQ(code, c.code);
    }
}

TEST(ErrorLookupTest, DescribesRegisteredCodesAndNamesTheRestUnknown) {
    engine::ScopedLogCapture log;
    ErrorLookup::LoadErrorCSV("QimX - Error Codes - V0.21.0 Error Codes");
    EXPECT_EQ(ErrorLookup::GetErrorDescription(108), "External Flash memory corruption");
    EXPECT_EQ(ErrorLookup::GetErrorDescription(999), "Unknown error code.");
    EXPECT_EQ(ErrorLookup::GetLedState(101), "Solid red");
    // Code 0 is not registered, and the LED lookup answers with the same text as the description
    // lookup, not with an empty string.
    EXPECT_EQ(ErrorLookup::GetLedState(0), "Unknown error code.");
    EXPECT_TRUE(log->Messages(engine::LogType::Error).empty());
}

}  // namespace
}  // namespace virel::session
