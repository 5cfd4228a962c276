// The link's pure rules: names, identifiers, reasons, session ids and the log formatters.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "link/connection/ConnectionManager.h"

namespace Kyt::testing {
namespace {

using CM = ConnectionManager;

// A name counts when it starts with a known word, whatever its case and leading blanks. A blank,
// dash, underscore or letter may follow that word, as in "Virel 3" or "VIRELx", but a dot or
// exclamation mark rules the name out, and so does a known word further in, as in "MyVirel".
TEST(ConnectionRules, SupportedDeviceNames) {
    struct Case {
        const char* name;
        bool supported;
    };
    const Case cases[] = {
        {"Qim", true},     {"kyt-1", true}, {"  Virel_2", true}, {"Virel 3", true}, {"VIRELx", true},
        {"Qim.x", false},  {"Foo", false},  {"", false},         {"Kyt!", false},   {"MyVirel", false},
    };
    // The quotes in the failure message keep leading blanks and the empty name visible.
    for (const auto& c : cases) EXPECT_EQ(CM::IsSupportedBleDeviceName(c.name), c.supported) << "'" << c.name << "'";
}

TEST(ConnectionRules, ScentChannelCountByModel) {
    // Blanks around the model and its letter case are ignored. The empty model gets 16 channels,
    // the same as Virel One.
    EXPECT_EQ(CM::GetScentChannelCountForModel("  virel core "), 10);
    EXPECT_EQ(CM::GetScentChannelCountForModel("Virel Core"), 10);
    EXPECT_EQ(CM::GetScentChannelCountForModel("Virel One"), 16);
    EXPECT_EQ(CM::GetScentChannelCountForModel(""), 16);
}

TEST(ConnectionRules, SessionIdWrapsToOneAndNeverZero) {
    EXPECT_EQ(CM::NextConnectionSessionId(0), 1u);
    EXPECT_EQ(CM::NextConnectionSessionId(1), 2u);
    // 4294967295 is the largest 32-bit value, so adding one to it would give 0. The step skips
    // that and gives 1, which is also what follows a start at 0.
    EXPECT_EQ(CM::NextConnectionSessionId(4294967294u), 4294967295u);
    EXPECT_EQ(CM::NextConnectionSessionId(4294967295u), 1u);
}

TEST(ConnectionRules, DisconnectReasonsThatSuppressAutoReconnect) {
    struct Case {
        const char* reason;
        bool suppress;
    };
    // Deliberate ends of the link keep it down. A dropped GATT link, a liveness timeout, an
    // unknown reason and blank text all leave automatic reconnecting on.
    const Case cases[] = {
        {"ManualDisconnect", true},
        {"manualFirmwareRestartSimulation", true},
        {"ProtocolInitializationFailed", true},
        {"LifecycleDisable", true},
        {"ApplicationQuit", true},
        {"companionbridgemanualdisconnect", true},
        {"AndroidGattDisconnected", false},
        {"ProtocolLivenessProbeTimeout:resume", false},
        {"ExternalOrUnknown", false},
        {"  ", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CM::ShouldSuppressAutoReconnectForDisconnectReason(c.reason), c.suppress) << c.reason;
}

TEST(ConnectionRules, TruncateForLogNeverGoesNegative) {
    struct Case {
        const char* value;
        int maxLength;
        const char* expected;
    };
    // The three dots count towards the limit: 5 leaves room for "ab" and the dots, 3 for the dots
    // alone. Below 3 the text is cut without dots, and a negative limit acts like 0 and gives
    // empty text.
    const Case cases[] = {
        {"abcdef", 10, "abcdef"}, {"abcdef", 6, "abcdef"}, {"abcdef", 5, "ab..."}, {"abcdef", 3, "..."},
        {"abcdef", 2, "ab"},      {"abcdef", 0, ""},       {"abcdef", -4, ""},     {"", 0, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CM::TruncateForLog(c.value, c.maxLength), c.expected) << c.value << " " << c.maxLength;
}

TEST(ConnectionRules, FormatBytesHex) {
    // Empty input gets a visible marker, so a log line does not simply end there. Each byte
    // otherwise takes two upper-case digits, so 0x0d becomes "0D".
    EXPECT_EQ(CM::FormatBytesHex({}), "(empty)");
    const Bytes bytes = {0x00, 0x0d, 0xFF};
    EXPECT_EQ(CM::FormatBytesHex(bytes), "00-0D-FF");
}

TEST(ConnectionRules, BluetoothIdentifiers) {
    // The short form 2A19 and its long form on the Bluetooth base identifier mean the same
    // characteristic, so both must match, with or without braces.
    EXPECT_TRUE(CM::IsBatteryLevelCharacteristicUuid("00002A19-0000-1000-8000-00805F9B34FB"));
    EXPECT_TRUE(CM::IsBatteryLevelCharacteristicUuid("{2a19}"));
    EXPECT_FALSE(CM::IsBatteryLevelCharacteristicUuid(""));
    EXPECT_FALSE(CM::IsBatteryLevelCharacteristicUuid("6e400003-b5a3-f393-e0a9-e50e24dcca9e"));
    EXPECT_TRUE(CM::IsBatteryServiceUuid("180F"));
    EXPECT_TRUE(CM::IsQimPrimaryServiceUuid("6E400001-B5A3-F393-E0A9-E50E24DCCA9E"));

    EXPECT_TRUE(CM::AreEquivalentBluetoothUuid("0000180f-0000-1000-8000-00805f9b34fb", "180F"));
    // Blanks, braces and letter case are dropped from identifiers before they are compared.
    EXPECT_TRUE(CM::AreEquivalentBluetoothUuid(" {6E400005-B5A3-F393-E0A9-E50E24DCCA9E} ",
                                               "6e400005-b5a3-f393-e0a9-e50e24dcca9e"));
    EXPECT_FALSE(CM::AreEquivalentBluetoothUuid("180f", "2a19"));
    EXPECT_TRUE(CM::IsRequiredAndroidNotificationUuid("6E400003-B5A3-F393-E0A9-E50E24DCCA9E"));
    EXPECT_FALSE(CM::IsRequiredAndroidNotificationUuid("6e400006-b5a3-f393-e0a9-e50e24dcca9e"));

    // Only the full 32 digits are split, into groups of 8, 4, 4, 4 and 12. The short "180f" comes
    // back as it went in.
    EXPECT_EQ(CM::InsertDashesIntoUuid("6e400001b5a3f393e0a9e50e24dcca9e"), "6e400001-b5a3-f393-e0a9-e50e24dcca9e");
    EXPECT_EQ(CM::InsertDashesIntoUuid("180f"), "180f");
    // Both halves are normalized before the bar joins them, so different spellings of one
    // characteristic share a key. A shortened identifier is accepted too.
    EXPECT_EQ(CM::BuildSubscriptionKey(" {6E400001-B5A3} ", "2A19"), "6e400001-b5a3|2a19");
}

TEST(ConnectionRules, TransportResolution) {
    using API::DeviceState;
    // Serial is not kept as a preference and resolves to BLE, while BT stays what it was.
    EXPECT_EQ(CM::ResolvePreferredTransport(DeviceState::SERIAL_STATE), DeviceState::BLE_STATE);
    EXPECT_EQ(CM::ResolvePreferredTransport(DeviceState::BT_STATE), DeviceState::BT_STATE);
    EXPECT_EQ(CM::GetDeviceSetStateValue(DeviceState::BLE_STATE), 2);
    // The first two of these calls differ only in the last flag, which blocks the revalidation
    // when set. Without a transport the answer is no even when that flag is clear.
    EXPECT_TRUE(CM::ShouldBeginProtocolLivenessRevalidation(true, API::KytConnectionTransportMode::NativeBle, false));
    EXPECT_FALSE(CM::ShouldBeginProtocolLivenessRevalidation(true, API::KytConnectionTransportMode::NativeBle, true));
    EXPECT_FALSE(CM::ShouldBeginProtocolLivenessRevalidation(true, API::KytConnectionTransportMode::None, false));
    // Again only the last flag differs between the two calls, and setting it keeps the session.
    EXPECT_TRUE(CM::ShouldDisconnectStaleAppleBleSession(true, API::KytConnectionTransportMode::NativeBle, true, false));
    EXPECT_FALSE(CM::ShouldDisconnectStaleAppleBleSession(true, API::KytConnectionTransportMode::NativeBle, true, true));
}

}  // namespace
}  // namespace Kyt::testing
