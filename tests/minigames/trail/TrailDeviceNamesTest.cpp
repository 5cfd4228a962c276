// Names and keys of the trail menu's device picker.
#include <gtest/gtest.h>

#include "minigames/trail/TrailDeviceNames.h"

namespace virel::minigames::trail {
namespace {

TEST(TrailDeviceNamesTest, BareV4ModelNamesGetThePrefixOthersStayAsTheyAre) {
    struct Case {
        const char* raw;
        const char* shown;
    } cases[] = {
        {"V4-12", "Qim V4-12"},
        {"  v4x9 ", "Qim v4x9"},
        {"V4_ 7", "Qim V4_ 7"},
        {"V4AB", "V4AB"},            // no digit after the model letters
        {"V4 1.2", "V4 1.2"},        // '.' is not part of a model name
        {"V4", "V4"},                // too short
        {"qim V4-12", "qim V4-12"},  // already prefixed, in any case
        {"Sensor 4", "Sensor 4"},
        {"", "Virel Device"},
        {" \t ", "Virel Device"},
    };
    for (const Case& c : cases) EXPECT_EQ(DeviceDisplayName(c.raw), c.shown) << '"' << c.raw << '"';
}

TEST(TrailDeviceNamesTest, KeysUseTheTrimmedRawNameSoTheConnectedDeviceMatchesItsScan) {
    EXPECT_EQ(DeviceKey(" V4-12 ", " AA:BB "), "V4-12|AA:BB");
    EXPECT_EQ(DeviceKey("", " "), "Virel Device|null");
    // The link reports the raw name; the list shows "Qim V4-12": the keys still agree.
    EXPECT_EQ(DeviceKey("V4-12", "AA:BB"), DeviceKey("  V4-12", "AA:BB"));
    EXPECT_NE(DeviceKey("V4-12", "AA:BB"), DeviceKey("v4-12", "AA:BB"));  // ordinal, with case
}

}  // namespace
}  // namespace virel::minigames::trail
