/*
 * Drives the simulated firmware directly with raw frames, with no link or queue between. The
 * helpers build a frame, pass it through the frame reader and hand back the reply, while the tests
 * also look into the device memory to see what a write changed. Most tests are tables of request
 * and expected result; whether a table shares one firmware or makes a new one per row decides if
 * the order of its rows matters.
 */
#include <gtest/gtest.h>

#include <functional>

#include "sim/DeviceFirmware.h"

namespace virel::sim {
namespace {

// Builds a well-formed frame: zero, type, payload length, zero, then the payload. Frame(23, {3})
// gives 0, 23, 1, 0, 3. The length is one byte, so payloads must stay within 255 bytes.
Bytes Frame(uint8_t type, Bytes payload = {}) {
    Bytes out{0, type, static_cast<uint8_t>(payload.size()), 0};
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}
Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

DeviceDescription Described(const std::string& firmware, const std::string& model = "Virel One") {
    DeviceDescription d = DefaultDeviceDescription();
    d.firmware = firmware;
    d.model = model;
    d.battery = 50;
    d.cartridge->firstUseDate = "2025-02-01";
    // Values chosen to show byte order in the three-byte replies: 66051 is 0x010203 and is sent as
    // 1, 2, 3; 1000 is sent as 0x00, 0x03, 0xE8; 300 as 0x00, 0x01, 0x2C.
    d.cartridge->channels[3] = {"Ocean", {1, 2, 3}, 66051, 40, 1000, 300, 128};
    return d;
}

// An empty result means the firmware stayed silent, or that the frame could not be read, which
// also fails the test here. EXPECT is used because ASSERT cannot return from a function that has a
// result.
std::optional<Bytes> Reply(DeviceFirmware& firmware, const Bytes& frame) {
    auto parsed = ReadDeviceFrame(frame);
    EXPECT_TRUE(parsed) << HexText(frame);
    return parsed ? firmware.Handle(*parsed).reply : std::nullopt;
}

TEST(DeviceFirmwareTest, AnswersEveryRequestThatWaitsForAReply) {
    struct Case {
        Bytes request;
        Bytes reply;
    };
    // Replies use the next type up, with two exceptions: 46 answers under its own number, and the
    // volume write 64 is answered by 66, the same type that answers the volume read 65.
    const std::vector<Case> cases = {
        {Frame(4), Frame(5, Text("3.4.0"))},
        {Frame(6), Frame(7, Text("Virel-7F3A"))},
        {Frame(8), Frame(9, Text("VD-000123"))},
        {Frame(10), Frame(11, Text("2.1"))},
        {Frame(12), Frame(13, {128})},  // 50 % on the 0..255 scale
        {Frame(14), Frame(15, {0})},
        {Frame(17), Frame(18, {0})},
        {Frame(23, {3}), Frame(24, {3, 0x01, 0x02, 0x03})},
        {Frame(25, {3}), Frame(26, {3, 40})},
        {Frame(28, {3}), Frame(29, {3, 'O', 'c', 'e', 'a', 'n'})},
        {Frame(30), Frame(31, Text("2025-01-10"))},
        {Frame(32), Frame(33, Text("C0001234"))},
        {Frame(34), Frame(35, Text("Starter Pack"))},
        {Frame(46, {3}), Frame(46, {3, 1, 2, 3})},
        {Frame(48, {3}), Frame(49, {3, 0x00, 0x03, 0xE8})},
        {Frame(50, {3}), Frame(51, {3, 0x00, 0x01, 0x2C})},
        {Frame(56), Frame(57, Text("2025-02-01"))},
        {Frame(208, Text("Rose,Ambient,255")), Frame(209)},
        {Frame(62), Frame(63, {100})},
        {Frame(65, {3}), Frame(66, {3, 128})},
        {Frame(67), Frame(68, {0})},
        {Frame(69), Frame(70, {80})},
        {Frame(71), Frame(72, {15})},
        {Frame(64, {3, 200}), Frame(66, {3, 200})},
    };
    // One firmware serves all rows, so their order matters: the volume of channel 3 must be read
    // as 128 before the last row sets it to 200.
    DeviceFirmware firmware(Described("3.4.0"));
    for (const auto& c : cases) {
        auto reply = Reply(firmware, c.request);
        // Ends the test before the next line would dereference an empty reply.
        ASSERT_TRUE(reply) << "no reply to " << HexText(c.request);
        EXPECT_EQ(HexText(*reply), HexText(c.reply)) << "request " << HexText(c.request);
    }
    EXPECT_EQ(firmware.Memory().channels[3].volume, 200) << "the volume write is applied";
    EXPECT_EQ(firmware.Memory().savedCsv, std::vector<std::string>{"Rose,Ambient,255"});
}

TEST(DeviceFirmwareTest, ABatteryWithoutAReadingLeavesTheBatteryRequestUnanswered) {
    DeviceDescription d = Described("3.4.0");
    d.batteryUnknown = true;
    DeviceFirmware firmware(d);
    auto parsed = ReadDeviceFrame(Frame(12));
    ASSERT_TRUE(parsed);
    const auto handled = firmware.Handle(*parsed);
    // The request is recognised and yet gets no reply, which sets a missing reading apart from an
    // unknown message type.
    EXPECT_TRUE(handled.understood);
    EXPECT_FALSE(handled.reply);
    EXPECT_EQ(*Reply(firmware, Frame(4)), Frame(5, Text("3.4.0"))) << "other requests still answer";
}

TEST(DeviceFirmwareTest, SettersChangeMemoryWithoutAReply) {
    struct Case {
        Bytes frame;
        std::function<bool(const DeviceMemory&)> applied;
    };
    // Every written value differs from the one the device starts with where the check looks at
    // memory, and multi-byte numbers are big-endian: 0x01, 0x00, 0x00 for type 47 must be stored
    // as 65536. Type 21 is checked only for being understood and staying silent.
    const std::vector<Case> cases = {
        {Frame(16, {2}), [](const DeviceMemory& m) { return m.deviceState == 2; }},
        {Frame(21, {2}), [](const DeviceMemory&) { return true; }},
        {Frame(27, {1, 77}), [](const DeviceMemory& m) { return m.channels[1].sMaxT == 77; }},
        {Frame(36, {3, 0, 0, 0}), [](const DeviceMemory& m) { return m.channels[3].burstCount == 0; }},
        {Frame(37, {2, 'F', 'i', 'g'}), [](const DeviceMemory& m) { return m.channels[2].name == "Fig"; }},
        {Frame(38, {2, 0x00, 0x03, 0xE8}), [](const DeviceMemory& m) { return m.channels[2].frequency == 1000; }},
        {Frame(39, {2, 9, 8, 7}), [](const DeviceMemory& m) { return m.channels[2].color == std::array<uint8_t, 3>{9, 8, 7}; }},
        {Frame(40, Text("Den")), [](const DeviceMemory& m) { return m.deviceName == "Den"; }},
        {Frame(41, Text("3.0")), [](const DeviceMemory& m) { return m.hardwareVersion == "3.0"; }},
        {Frame(42, Text("2025-03-03")), [](const DeviceMemory& m) { return m.fillDate == "2025-03-03"; }},
        {Frame(43, Text("Forest")), [](const DeviceMemory& m) { return m.packName == "Forest"; }},
        {Frame(44, Text("C9")), [](const DeviceMemory& m) { return m.cartridgeSerial == "C9"; }},
        {Frame(45, Text("VD-9")), [](const DeviceMemory& m) { return m.deviceSerial == "VD-9"; }},
        {Frame(47, {4, 0x01, 0x00, 0x00}), [](const DeviceMemory& m) { return m.channels[4].tMaxT == 65536; }},
        {Frame(52, {1}), [](const DeviceMemory& m) { return m.ledDarkMode; }},
        {Frame(53, {55}), [](const DeviceMemory& m) { return m.ledBrightness == 55; }},
        {Frame(54, {30}), [](const DeviceMemory& m) { return m.sleepTimeoutMinutes == 30; }},
        {Frame(55, {12}), [](const DeviceMemory& m) { return m.maxValveTime == 12; }},
        {Frame(58, Text("2026-04-01")), [](const DeviceMemory& m) { return m.firstUseDate == "2026-04-01"; }},
    };
    for (const auto& c : cases) {
        // A new firmware for each row, so no check can pass because of an earlier write.
        DeviceFirmware firmware(Described("3.4.0"));
        auto result = firmware.Handle(*ReadDeviceFrame(c.frame));
        EXPECT_TRUE(result.understood) << HexText(c.frame);
        EXPECT_FALSE(result.reply) << HexText(c.frame);
        EXPECT_TRUE(c.applied(firmware.Memory())) << HexText(c.frame);
    }
}

TEST(DeviceFirmwareTest, FirstUseDateWrittenReadsBack) {
    DeviceFirmware firmware(Described("3.4.0"));
    // The description sets a first-use date, so it is emptied here to start like an unused
    // cartridge. An empty date is still answered, with a reply that has no payload.
    firmware.Memory().firstUseDate = "";
    EXPECT_EQ(*Reply(firmware, Frame(56)), Frame(57));
    EXPECT_FALSE(Reply(firmware, Frame(58, Text("2026-10-05"))));
    EXPECT_EQ(*Reply(firmware, Frame(56)), Frame(57, Text("2026-10-05")));
}

TEST(DeviceFirmwareTest, SettingsMessagesFollowTheFirmwareVersion) {
    struct Case {
        std::string firmware;
        std::string model;
        Bytes request;
        // Empty when the firmware must stay silent.
        std::optional<Bytes> reply;
    };
    // One mute flag for each of the 16 channels, all off.
    Bytes muting(16, 0);
    // The rows pin where behaviour changes. At 3.3.0 a type 65 request without a channel returns
    // all 16 mute flags, but only on the 16-channel model; at 3.4.0 that form gets no answer and
    // volumes go channel by channel. At 3.5.0 the volume reply gains a third byte, 1 for channel 3
    // and 0 for channel 12, which a ten-channel device lacks. Writing 200 to that channel reads
    // back as 0.
    const std::vector<Case> cases = {
        {"3.1.0", "Virel One", Frame(67), std::nullopt},
        {"3.1.0", "Virel One", Frame(62), std::nullopt},
        {"3.1.0", "Virel One", Frame(65, {0}), std::nullopt},
        {"3.2.0", "Virel One", Frame(69), Frame(70, {80})},
        {"3.3.0", "Virel One", Frame(65), Frame(66, muting)},
        {"3.3.0", "Virel Core", Frame(65), std::nullopt},
        {"3.3.0", "Virel One", Frame(64, {3, 200}), std::nullopt},
        {"3.4", "Virel One", Frame(65), Frame(66, muting)},  // 3.4 is below 3.4.0
        {"3.4.0", "Virel One", Frame(65), std::nullopt},
        {"3.4.0", "Virel Core", Frame(64, {12, 200}), Frame(66, {12, 0})},
        {"3.5.0", "Virel One", Frame(64, {3, 200}), Frame(66, {3, 200, 1})},
        {"3.5.0", "Virel Core", Frame(64, {12, 200}), Frame(66, {12, 0, 0})},
    };
    for (const auto& c : cases) {
        DeviceFirmware firmware(Described(c.firmware, c.model));
        auto reply = Reply(firmware, c.request);
        // Presence is compared first and contents only when both sides have a reply, so an
        // unexpected silence fails the row without reading an empty value.
        EXPECT_EQ(reply.has_value(), c.reply.has_value()) << c.firmware << " " << HexText(c.request);
        if (reply && c.reply) {
            EXPECT_EQ(HexText(*reply), HexText(*c.reply)) << c.firmware << " " << HexText(c.request);
        }
    }

    DeviceFirmware legacy(Described("3.3.0"));
    Bytes muteThree(16, 0);
    muteThree[3] = 1;
    // At 3.3.0 type 64 takes the whole list of mute flags and is not answered, so the result is
    // checked in memory and by reading the list back with type 65.
    auto result = legacy.Handle(*ReadDeviceFrame(Frame(64, muteThree)));
    EXPECT_TRUE(result.understood);
    EXPECT_FALSE(result.reply);
    EXPECT_TRUE(legacy.Memory().channels[3].muted);
    muteThree[3] = 1;
    EXPECT_EQ(*Reply(legacy, Frame(65)), Frame(66, muteThree));
    EXPECT_FALSE(Reply(legacy, Frame(61, {100})));
}

TEST(DeviceFirmwareTest, TenChannelDeviceAnswersTheMissingChannelsWithEmptyValues) {
    // The model is matched without regard to outer spaces and letter case, so this still counts as
    // the ten-channel device.
    DeviceFirmware firmware(Described("3.4.0", " virel core "));
    EXPECT_EQ(firmware.Memory().channelCount, 10);
    // Channels 10 to 15 do not exist here, yet requests for them are answered with the channel
    // number and an empty name or zeros, so a reader that asks for all 16 is not left waiting.
    // Channel 9 is the last real one.
    EXPECT_EQ(*Reply(firmware, Frame(28, {12})), Frame(29, {12}));
    EXPECT_EQ(*Reply(firmware, Frame(23, {12})), Frame(24, {12, 0, 0, 0}));
    EXPECT_EQ(*Reply(firmware, Frame(46, {15})), Frame(46, {15, 0, 0, 0}));
    EXPECT_EQ(*Reply(firmware, Frame(28, {9})), Frame(29, {9, 'R', 'a', 'i', 'n'}));
}

TEST(DeviceFirmwareTest, WithoutACartridgeTheFirmwareReportsItsPlaceholders) {
    DeviceDescription d = Described("3.4.0");
    d.cartridge.reset();
    DeviceFirmware firmware(d);
    EXPECT_EQ(*Reply(firmware, Frame(34)), Frame(35, Text("DEFAULT")));
    EXPECT_EQ(*Reply(firmware, Frame(32)), Frame(33, Text("12345678")));
    EXPECT_EQ(*Reply(firmware, Frame(30)), Frame(31));
    EXPECT_EQ(*Reply(firmware, Frame(28, {0})), Frame(29, {0}));
    // A date write gets no reply with a cartridge either, so it is the memory check below that
    // shows nothing was stored.
    EXPECT_FALSE(Reply(firmware, Frame(58, Text("2026-01-01"))));
    EXPECT_EQ(firmware.Memory().firstUseDate, "") << "nothing to write the date to";
}

TEST(DeviceFirmwareTest, OdorCommandsPlayAndCountBursts) {
    DeviceFirmware firmware(Described("3.4.0"));
    // Each entry in the payload is an algorithm byte, an intensity byte and the scent name, ended
    // by 0x0A. This frame holds two: "ocean" at 255 and "Tar" at 64.
    Bytes frame{227, 20, 0, 0, 4, 255, 'o', 'c', 'e', 'a', 'n', 0x0A, 4, 64, 'T', 'a', 'r', 0x0A};
    // The length byte counts the payload without the header: 18 - 4 = 14. The reader refuses a
    // frame whose length does not match.
    frame[2] = static_cast<uint8_t>(frame.size() - 4);
    auto result = firmware.Handle(*ReadDeviceFrame(frame));
    EXPECT_FALSE(result.reply);
    ASSERT_EQ(result.odors.size(), 2u);
    EXPECT_EQ(result.odors[0].odor, "ocean");
    EXPECT_EQ(result.odors[0].intensity, 255);
    EXPECT_EQ(result.odors[0].algorithm, 4);
    EXPECT_EQ(result.odors[0].channel, 3) << "scent names match ignoring case";
    EXPECT_EQ(result.odors[1].odor, "Tar");
    // A scent that no channel holds is still reported, with channel -1.
    EXPECT_EQ(result.odors[1].channel, -1);
    // The single matched play adds one to the starting count of 66051.
    EXPECT_EQ(firmware.Memory().channels[3].burstCount, 66052u);
}

TEST(DeviceFirmwareTest, ReadsOnlyWellFormedFrames) {
    // Three bytes are less than the header.
    EXPECT_FALSE(ReadDeviceFrame({0, 12, 0}));
    // Differs from a valid type 12 request only in its fourth byte.
    EXPECT_FALSE(ReadDeviceFrame({0, 12, 0, 1}));
    EXPECT_FALSE(ReadDeviceFrame({0, 28, 2, 0, 3})) << "length byte beyond the bytes";
    EXPECT_FALSE(ReadDeviceFrame({0, 28, 0, 0, 3})) << "bytes beyond the length byte";
    DeviceFirmware firmware(Described("3.4.0"));
    auto unknown = firmware.Handle(*ReadDeviceFrame(Frame(19)));
    // The frame is well-formed but its type is unknown. This flag tells it from a setter, which is
    // silent as well but understood.
    EXPECT_FALSE(unknown.understood);
    EXPECT_FALSE(unknown.reply);
    // With equal leading parts, the version with fewer parts is the lower one. Parts are compared
    // as numbers, so 10 is above 4, although "3.10.0" would come before "3.4.0" as text.
    EXPECT_LT(CompareFirmware("3.4", "3.4.0"), 0);
    EXPECT_GT(CompareFirmware("3.10.0", "3.4.0"), 0);
}

}  // namespace
}  // namespace virel::sim
