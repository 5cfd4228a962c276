/*
 * Checks how JSON text becomes simulated device descriptions: given keys override the default
 * device key by key, a file may hold several devices, and bad input is refused with
 * std::runtime_error. The expected values therefore come partly from the JSON and partly from the
 * default description.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "sim/DeviceDescription.h"

namespace virel::sim {
namespace {

TEST(DeviceDescriptionTest, ReadsAPersonalityAndTakesTheRestFromTheDefaultDevice) {
    auto d = ParseDeviceDescription(R"({
        "name": "Virel-Core-1", "id": "AA:BB", "model": "Virel Core", "firmware": "3.1.0", "battery": 12,
        "cartridge": {"packName": "Forest", "channels": ["Pine", {"name": "Moss", "color": [1, 2, 3], "burstCount": 9}]},
        "settings": {"ledBrightness": 30}, "errors": [113], "timing": {"replyDelay": 0.5, "appearAfter": 30}})");
    EXPECT_EQ(d.name, "Virel-Core-1");
    EXPECT_EQ(d.id, "AA:BB");
    // The JSON names no channel count: it follows from the model, 10 for this one against 16 for
    // the default device below.
    EXPECT_EQ(d.ChannelCount(), 10);
    EXPECT_EQ(d.firmware, "3.1.0");
    EXPECT_EQ(d.battery, 12);
    ASSERT_TRUE(d.cartridge);
    EXPECT_EQ(d.cartridge->packName, "Forest");
    EXPECT_EQ(d.cartridge->serial, "C0001234") << "from the default cartridge";
    // A given channel list replaces the default list as a whole, while a missing key such as the
    // serial keeps its default.
    ASSERT_EQ(d.cartridge->channels.size(), 2u);
    // A bare string in the list is short for a channel with only a name.
    EXPECT_EQ(d.cartridge->channels[0].name, "Pine");
    EXPECT_EQ(d.cartridge->channels[1].color, (std::array<uint8_t, 3>{1, 2, 3}));
    EXPECT_EQ(d.cartridge->channels[1].burstCount, 9u);
    EXPECT_EQ(d.settings.ledBrightness, 30);
    EXPECT_EQ(d.settings.sleepTimeoutMinutes, 15);
    EXPECT_EQ(d.errors, std::vector<uint8_t>{113});
    EXPECT_EQ(d.timing.replyDelay, 0.5);
    EXPECT_EQ(d.timing.appearAfter, 30);
    EXPECT_EQ(d.timing.burstDuration, 1.0);
    EXPECT_EQ(DefaultDeviceDescription().ChannelCount(), 16);
    // An explicit null removes the cartridge; leaving the key out would keep the default one.
    EXPECT_FALSE(ParseDeviceDescription(R"({"cartridge": null})").cartridge);
}

TEST(DeviceDescriptionTest, ReadsSeveralDevicesFromAFile) {
    auto path = std::filesystem::path(::testing::TempDir()) / "virel-devices.json";
    // The temporary stream is closed at the end of the statement, so the file is complete before
    // it is loaded.
    std::ofstream(path) << R"({"devices": [{"id": "A", "firmware": "3.3.0"}, {"id": "B", "name": "Kyt-2"}]})";
    auto devices = LoadDeviceDescriptions(path.string());
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].firmware, "3.3.0");
    EXPECT_EQ(devices[1].name, "Kyt-2");
    EXPECT_THROW(LoadDeviceDescriptions((path.parent_path() / "missing.json").string()), std::runtime_error);
    // Valid, but larger than any description: refused unread.
    std::ofstream(path) << R"({"id": "A",)" << std::string(kMaxDescriptionFileBytes, ' ') << R"("name": "Big"})";
    // The padding alone is as long as the limit, so the JSON around it takes the file over.
    EXPECT_THROW(LoadDeviceDescriptions(path.string()), std::runtime_error);
}

TEST(DeviceDescriptionTest, RefusesMalformedDescriptions) {
    // Each text breaks a rule, and one bad value refuses the whole input: battery 101 is just past
    // 100, and two devices may not share an id. The volume 4294967041 is 2^32 - 255, whose low
    // byte is 1, so cutting it down to a byte would make it look valid.
    for (const char* text : {
             "{", R"([1])", R"({"battery": 101})", R"({"battery": "full"})", R"({"id": ""})",
             R"({"cartridge": 3})", R"({"cartridge": {"channels": [1]}})",
             R"({"cartridge": {"channels": [{"color": [1, 2]}]}})", R"({"settings": {"ledBrightness": 300}})",
             R"({"errors": [-1]})", R"({"timing": {"replyDelay": -1}})", R"({"timing": {"appearAfter": -1}})",
             R"({"mtu": 10})",
             // Numbers an int cannot hold, which a plain conversion would wrap into range (2^32 + 50).
             R"({"battery": 4294967346})", R"({"battery": 4294967346.0})", R"({"battery": 9.2e20})",
             R"({"battery": 50.5})", R"({"cartridge": {"channels": [{"volume": 4294967041}]}})",
             R"({"devices": [{"id": "A"}, {"id": "A"}]})", R"({"devices": 1})",
             R"({"smp": {"dropReplies": ["confirmAll"]}})", R"({"smp": {"dropReplies": "reset"}})",
             R"({"smp": {"delayReplies": {"reset": -1}}})", R"({"smp": {"refuseUploads": -3}})"}) {
        EXPECT_THROW(ParseDeviceDescriptions(text), std::runtime_error) << text;
    }
}

}  // namespace
}  // namespace virel::sim
