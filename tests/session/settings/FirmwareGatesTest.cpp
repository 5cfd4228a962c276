// The firmware gates over the connected device's firmware text, and the version order they use.
#include <array>
#include <string>
#include <vector>

#include "session/preferences/VirelPreferencesService.h"
#include "tests/session/settings/ConnectedDeviceFixture.h"

namespace virel::session::testing {
namespace {

using Service = VirelPreferencesService;

// Adds nothing to its base; Connect, linkView and status, which the tests below change directly,
// are inherited.
class FirmwareGatesTest : public ConnectedDeviceTest {};

TEST_F(FirmwareGatesTest, GatesFollowTheConnectedFirmwareVersion) {
    // One connected device and the answer expected from each gate. The firmware text is handed
    // over untrimmed, so a row can also cover padding and blanks.
    struct Case {
        std::string firmware;
        int channels;
        bool readback, channelVolume, legacyMaster, legacyMuting;
    };
    // The rows sit on both sides of each bound: readback opens at 3.2.0, and at 3.4.0 channel
    // volume opens while the two legacy gates close. Muting also depends on the channel count:
    // 3.3.9 with 10 channels keeps the legacy master volume but has no muting. Text that does not
    // parse closes all four gates.
    const std::vector<Case> cases = {
        {"3.1.0", 16, false, false, false, false},
        {"3.1.99", 16, false, false, false, false},
        {"3.2", 16, false, false, false, false},  // 3.2 is below 3.2.0
        {"3.2.0", 16, true, false, true, true},
        {"3.3.0", 16, true, false, true, true},
        {"3.3.9", 10, true, false, true, false},
        {"3.4", 16, true, false, true, true},  // 3.4 is below 3.4.0
        {"3.4.0", 16, true, true, false, false},
        {"3.4.0.0", 10, true, true, false, false},
        {" 4.0.1 ", 16, true, true, false, false},
        {"10.0", 16, true, true, false, false},
        {"ERROR", 16, false, false, false, false},
        {"error", 16, false, false, false, false},
        {"", 16, false, false, false, false},
        {"   ", 16, false, false, false, false},
        {"v3.4.0", 16, false, false, false, false},
        {"3.4.0-rc1", 16, false, false, false, false},
        {"3", 16, false, false, false, false},
        {"3.4.0.0.0", 16, false, false, false, false},
        {"3..4", 16, false, false, false, false},
        {"3.-4.0", 16, false, false, false, false},
        {"3.99999999999.0", 16, false, false, false, false},
    };
    for (const Case& c : cases) {
        // The expectations below don't stop the loop, so the trace is what tells which row failed.
        SCOPED_TRACE("firmware '" + c.firmware + "' channels " + std::to_string(c.channels));
        Connect(c.firmware, c.channels);
        EXPECT_EQ(Service::DeviceSupportsSettingsReadback(), c.readback);
        EXPECT_EQ(Service::DeviceSupportsChannelVolume(), c.channelVolume);
        EXPECT_EQ(Service::DeviceSupportsLegacyMasterVolume(), c.legacyMaster);
        EXPECT_EQ(Service::DeviceSupportsLegacyChannelMuting(), c.legacyMuting);
    }
}

// The gate is shown open first, so that each closed answer afterwards comes from the one thing
// that was changed.
TEST_F(FirmwareGatesTest, GatesAreClosedWithoutAStatusModelBoundToTheCurrentSession) {
    Connect("3.4.0");
    ASSERT_TRUE(Service::DeviceSupportsChannelVolume());

    linkView.sessionId = 2;  // a new connection the status model is not bound to yet
    EXPECT_FALSE(Service::DeviceSupportsChannelVolume());
    EXPECT_FALSE(Service::DeviceSupportsSettingsReadback());
    // Connecting again opens the gate under the new session.
    Connect("3.4.0");
    EXPECT_TRUE(Service::DeviceSupportsChannelVolume());

    linkView.connected = false;
    EXPECT_FALSE(Service::DeviceSupportsSettingsReadback());

    // The link is restored before the status model is destroyed, which leaves the missing model as
    // the sole reason for a closed gate.
    linkView.connected = true;
    engine::DestroyImmediate(status);
    EXPECT_FALSE(Service::DeviceSupportsSettingsReadback());
}

TEST_F(FirmwareGatesTest, MissingComponentsCountBelowZero) {
    // A text that does not parse throws in value(), so a mistyped literal fails the test and is
    // never compared.
    const auto v = [](const char* text) { return VirelFirmwareVersion::TryParse(text).value(); };
    EXPECT_LT(v("3.4"), v("3.4.0"));
    EXPECT_LT(v("3.4.0"), v("3.4.0.0"));
    EXPECT_GT(v("3.4"), v("3.3.99"));
    EXPECT_EQ(v("3.4.0"), v(" 3.4.0"));
    // Components compare as numbers, 9 below 10; compared as text, "3.10.0" would come first.
    EXPECT_LT(v("3.9.0"), v("3.10.0"));
    EXPECT_EQ(Service::DeviceChannelVolumeMinFirmwareVersion, v("3.4.0"));
    EXPECT_EQ(Service::DeviceSettingsReadbackMinFirmwareVersion, v("3.2.0"));
}

TEST_F(FirmwareGatesTest, OnlyTwoToFourDotSeparatedRunsOfDigitsParse) {
    // Each text breaks one rule: too few or too many components, an empty component, a sign, an
    // inner space, a letter, or a number too large for an int.
    for (const char* text : {"", "3", "3.", ".3", "3..4", "1.2.3.4.5", "3.-4", "3.+4", "3. 4", "v3.4", "3.4a",
                             "99999999999.1"})
        EXPECT_FALSE(VirelFirmwareVersion::TryParse(text).has_value()) << '"' << text << '"';
    const auto four = VirelFirmwareVersion::TryParse(" 1.20.3.4\t");
    ASSERT_TRUE(four.has_value());
    EXPECT_EQ((std::array<int, 4>{1, 20, 3, 4}), four->parts);
    // An absent component is stored as -1, not 0, and this is what puts 3.4 below 3.4.0.
    EXPECT_EQ((std::array<int, 4>{7, 0, -1, -1}), VirelFirmwareVersion::TryParse("7.0")->parts);
}

// This check is weaker than parsing: it turns away blank text and the word "error" in whatever
// case is tried here, but says nothing about the version's form.
TEST_F(FirmwareGatesTest, ValidFirmwareTextIsNeitherBlankNorError) {
    EXPECT_TRUE(Service::IsValidFirmwareVersion("3.4.0"));
    EXPECT_TRUE(Service::IsValidFirmwareVersion("v3.4.0"));  // valid text, though it does not parse
    EXPECT_FALSE(Service::IsValidFirmwareVersion(""));
    EXPECT_FALSE(Service::IsValidFirmwareVersion(" \t"));
    EXPECT_FALSE(Service::IsValidFirmwareVersion("ERROR"));
    EXPECT_FALSE(Service::IsValidFirmwareVersion("Error"));
}

}  // namespace
}  // namespace virel::session::testing
