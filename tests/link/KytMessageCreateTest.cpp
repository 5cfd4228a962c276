/*
 * Pins the bytes that KytMessage builds for outgoing messages. A framed message is a four-byte
 * header (lead byte, type, payload length, zero) followed by the payload, which starts with the
 * channel for the types that address one. Input that cannot be framed gives an empty Frame and a
 * log line rather than an exception, so callers have to check for it. Odor commands take another
 * path: they are read from the pending list of the fixture's OdorantManager and can be spread over
 * several frames.
 */
#include <gtest/gtest.h>

#include <string>

#include "link/odor/OdorAsset.h"
#include "link/protocol/KytMessage.h"
#include "platform/engine/Log.h"
#include "tests/link/LinkTestSupport.h"

namespace Kyt::testing {
namespace {
using virel::engine::LogType;
using virel::engine::ScopedLogCapture;

struct CreateCase {
    const char* name;
    int type;
    int tube;
    Bytes param;
    Bytes expected;
};

void PrintTo(const CreateCase& c, std::ostream* os) { *os << c.name; }

// LinkTest is already a GoogleTest fixture, so only the parameter interface is added;
// TestWithParam would bring in a second Test base. The leading :: is needed because plain testing
// would name Kyt::testing here.
class CreateMessageTest : public LinkTest, public ::testing::WithParamInterface<CreateCase> {};

TEST_P(CreateMessageTest, LaysOutTheFrameOfTheType) {
    const CreateCase& c = GetParam();
    const Frame frame = KytMessage::CreateMessage(c.type, c.tube, c.param);
    EXPECT_EQ(frame.bytes(), c.expected);
    EXPECT_FALSE(frame.IsRaw());
}

// The length byte counts the payload including the channel: the type 38 cases carry one channel
// byte and three value bytes, hence 4. Their value is right-aligned and filled with leading zeros,
// so {0x03, 0xE8} becomes 00 03 E8, which is 1000. An absent parameter differs from a zero one for
// type 16, where it sends 2. Some types drop what they do not use: type 56 ignores both channel
// and parameter, and type 21 takes just the first byte.
INSTANTIATE_TEST_SUITE_P(
    Layouts, CreateMessageTest,
    ::testing::Values(
        CreateCase{"BatteryRequest", 12, -1, {}, {0x00, 0x0C, 0x00, 0x00}},
        CreateCase{"FirstUseDateRequestIgnoresParam", 56, 4, {9, 9}, {0, 56, 0, 0}},
        CreateCase{"ScentNameOfChannel3", 28, 3, {}, {0x00, 0x1C, 0x01, 0x00, 0x03}},
        CreateCase{"ScentRgbRequest", 46, 7, {}, {0, 46, 1, 0, 7}},
        CreateCase{"SetStateWithoutParam", 16, -1, {}, {0, 16, 1, 0, 2}},
        CreateCase{"SetStateWithZero", 16, -1, {0}, {0, 16, 1, 0, 0}},
        CreateCase{"NoCommand1TakesFirstByte", 21, -1, {5, 6}, {0, 21, 1, 0, 5}},
        CreateCase{"SetSMaxT", 27, 2, {0x33}, {0, 27, 2, 0, 2, 0x33}},
        CreateCase{"BurstCountResetIgnoresParam", 36, 5, {1, 2, 3}, {0x00, 0x24, 0x04, 0x00, 0x05, 0x00, 0x00, 0x00}},
        CreateCase{"ScentNamesSetter", 37, 1, {'A', 'b'}, {0, 37, 3, 0, 1, 'A', 'b'}},
        CreateCase{"Freq1000", 38, 2, {0x00, 0x03, 0xE8}, {0x00, 0x26, 0x04, 0x00, 0x02, 0x00, 0x03, 0xE8}},
        CreateCase{"FreqShortValueIsPadded", 38, 2, {0x03, 0xE8}, {0, 38, 4, 0, 2, 0x00, 0x03, 0xE8}},
        CreateCase{"TMaxTOneByte", 47, 1, {0x7F}, {0, 47, 4, 0, 1, 0, 0, 0x7F}},
        CreateCase{"TMaxTEmptyIsZero", 47, 1, {}, {0, 47, 4, 0, 1, 0, 0, 0}},
        CreateCase{"DeviceNameText", 40, -1, {'Q', 'i'}, {0, 40, 2, 0, 'Q', 'i'}},
        CreateCase{"FirstUseDateSetter", 58, -1, {'1'}, {0, 58, 1, 0, '1'}},
        CreateCase{"CsvLine", 208, -1, {'a', ',', '1'}, {0, 208, 3, 0, 'a', ',', '1'}}));

TEST_F(LinkTest, TypesWithoutLayoutGiveAnEmptyFrameThatTheQueueRefuses) {
    ScopedLogCapture log;
    for (int type : {19, 39, 55, 210, 212, 13}) {
        log->Clear();
        // A parameter is supplied, so the refusal comes from the type and not from missing data.
        const Frame frame = KytMessage::CreateMessage(type, -1, Bytes{1, 2});
        EXPECT_TRUE(frame.empty()) << type;
        EXPECT_EQ(log->Messages(), std::vector<std::string>{"Not a valid case"}) << type;
    }
    log->Clear();
    // The queue is the second barrier: an empty frame passed straight to Add is reported and
    // leaves nothing pending.
    MessageQueueManager::Add(KytMessage::CreateMessage(19, -1));
    EXPECT_EQ(log->Messages(LogType::Error),
              std::vector<std::string>{"MessageQueueManager cannot enqueue a framed message shorter than two bytes."});
    EXPECT_FALSE(MessageQueueManager::messageQueue().has_value());
}

TEST_F(LinkTest, TextFormLogsAndUsesUtf8Bytes) {
    ScopedLogCapture log;
    // The length is 3 because it counts UTF-8 bytes, not characters; the literal itself has to be
    // compiled as UTF-8 for this to hold.
    const Frame frame = KytMessage::CreateMessage(43, -1, std::string("Pä"));
    EXPECT_EQ(frame.bytes(), (Bytes{0, 43, 3, 0, 'P', 0xC3, 0xA4}));
    EXPECT_EQ(log->Messages(), std::vector<std::string>{"NEW CreateMessage, string passed in"});
}

TEST_F(LinkTest, OtaDataIsARawChunkWrittenAsGiven) {
    // A raw chunk gets no header, so neither type 251 nor a length appears in the bytes, and IsRaw
    // is what tells it from a framed message.
    const Frame frame = KytMessage::CreateMessage(251, -1, Bytes{0x64, 0x10, 0xAA});
    EXPECT_TRUE(frame.IsRaw());
    EXPECT_EQ(frame.bytes(), (Bytes{0x64, 0x10, 0xAA}));
}

// The limits apply to the value without its channel byte. Type 27 refuses both too few and too
// many bytes, while type 38 pads a short value and refuses only a long one.
TEST_F(LinkTest, ParametersThatDoNotFitTheLayoutAreRefused) {
    ScopedLogCapture log;
    EXPECT_TRUE(KytMessage::CreateMessage(27, 1, Bytes{}).empty());
    EXPECT_TRUE(KytMessage::CreateMessage(27, 1, Bytes{1, 2}).empty());
    EXPECT_TRUE(KytMessage::CreateMessage(38, 1, Bytes{1, 2, 3, 4}).empty());
    EXPECT_EQ(log->Messages(LogType::Error),
              (std::vector<std::string>{"KytMessage cannot build CARTRIDGE_SET_S_MAX_T: the value must be exactly one byte.",
                                        "KytMessage cannot build CARTRIDGE_SET_S_MAX_T: the value must be exactly one byte.",
                                        "KytMessage cannot build MFG_SET_CARTRIDGE_SCENT_VERSION: the value must be at "
                                        "most three bytes."}));
}

TEST_F(LinkTest, PayloadsAreNeverCutToFitTheLengthByteOrTheWriteSize) {
    ScopedLogCapture log;
    const Bytes long255(255, 'x');
    const Bytes long256(256, 'x');
    // The largest frame is 255 payload bytes plus the 4 header bytes. This limit applies while the
    // fake link's maxWrite is 0.
    EXPECT_EQ(KytMessage::CreateMessage(208, -1, long255).size(), 259u);
    EXPECT_TRUE(KytMessage::CreateMessage(208, -1, long256).empty());
    EXPECT_TRUE(KytMessage::CreateMessage(37, 0, long255).empty());  // channel byte makes 256
    EXPECT_EQ(log->Messages(LogType::Error),
              (std::vector<std::string>{
                  "KytMessage cannot build DEVICE_SAVE_CSV_FILE: a payload of 256 bytes does not fit one frame (at most 255).",
                  "KytMessage cannot build MFG_SET_CARTRIDGE_SCENT_NAMES: a payload of 256 bytes does not fit one frame (at "
                  "most 255)."}));

    // A link that carries 20 bytes per write leaves 16 for the payload.
    link.maxWrite = 20;
    EXPECT_EQ(KytMessage::MaxPayloadBytes(), 16u);
    EXPECT_EQ(KytMessage::CreateMessage(40, -1, Bytes(16, 'n')).size(), 20u);
    EXPECT_TRUE(KytMessage::CreateMessage(40, -1, Bytes(17, 'n')).empty());
}

// The packet for such a command is the algorithm byte, the intensity, the name and a newline, so
// it takes the name's length plus 3. The frame tests below rely on that sum.
OdorantCommand Command(const std::string& odor, std::uint8_t intensity = 255) {
    return OdorantCommand(odor, odor, API::OdorantAlgorithm::AVERAGE, intensity, -1);
}

TEST_F(LinkTest, OdorFrameCarriesThePendingPacketsInOrder) {
    OdorAsset rose("RoseAsset");
    rose.odorName = "Rose";
    // The asset's odorName goes on the wire, not the name it was constructed with. Rose gives 4 +
    // 3 = 7 payload bytes.
    odorant->AddCommand(OdorantCommand(rose, API::OdorantAlgorithm::AVERAGE, 255));
    EXPECT_EQ(KytMessage::CreateMessage(20, -1).bytes(),
              (Bytes{0xE3, 0x14, 0x07, 0x00, 0x04, 0xFF, 0x52, 0x6F, 0x73, 0x65, 0x0A}));

    // Of the two strings the second, Mi, is sent. Its packet adds 5 bytes, so the length grows
    // from 7 to 12 while the lead byte stays 227: it does not follow the payload length.
    odorant->AddCommand(OdorantCommand("b", "Mi", API::OdorantAlgorithm::ADD, 9, 3));
    EXPECT_EQ(KytMessage::CreateMessage(20, -1).bytes(),
              (Bytes{227, 20, 12, 0, 4, 255, 'R', 'o', 's', 'e', 0x0A, 0, 9, 'M', 'i', 0x0A}));
    // The writer leaves the list to its caller.
    EXPECT_EQ(odorant->_commands.size(), 2u);

    odorant->ClearCommands();
    // With nothing pending the result is a bare header of length 0, not the empty Frame that
    // signals a refusal.
    EXPECT_EQ(KytMessage::CreateMessage(20, -1).bytes(), (Bytes{227, 20, 0, 0}));
}

TEST_F(LinkTest, OdorCommandsAreSpreadOverFramesThatEachFitOneWrite) {
    link.maxWrite = 24;  // 20 payload bytes: two 9-byte packets per frame
    // Each packet is 6 + 3 = 9 bytes, and a third would make 27, over the 20 available. Five
    // commands therefore need 3 frames.
    for (const char* odor : {"Lemon1", "Lemon2", "Lemon3", "Lemon4", "Lemon5"}) odorant->AddCommand(Command(odor));
    const auto frames = KytMessage::CreateOdorantCommandFrames();
    ASSERT_EQ(frames.size(), 3u);
    std::string names;
    for (const Frame& f : frames) {
        ASSERT_LE(f.size(), 24u);
        EXPECT_EQ(f[0], 227);
        EXPECT_EQ(f[1], 20);
        EXPECT_EQ(f[2], f.size() - 4);
        // Dropping each header and joining the payloads shows that no command is lost, repeated or
        // reordered across frames.
        names.append(f.bytes().begin() + 4, f.bytes().end());
    }
    std::string expected;
    for (int i = 1; i <= 5; ++i) expected += std::string("\x04\xFF") + "Lemon" + std::to_string(i) + "\n";
    EXPECT_EQ(names, expected);

    // The single-frame form refuses rather than sending part of the list.
    ScopedLogCapture log;
    EXPECT_TRUE(KytMessage::CreateMessage(20, -1).empty());
    EXPECT_EQ(log->Messages(LogType::Error),
              std::vector<std::string>{"KytMessage cannot build ODORANT_COMMANDS: the pending commands need 3 frames; "
                                       "build them with CreateOdorantCommandFrames."});
}

TEST_F(LinkTest, NineLongOdorNamesExceedTheLengthByteAndAreSplit) {
    for (int i = 0; i < 9; ++i) odorant->AddCommand(Command(std::string(40, static_cast<char>('a' + i))));
    const auto frames = KytMessage::CreateOdorantCommandFrames();  // 9 x 43 bytes = 387
    ASSERT_EQ(frames.size(), 2u);
    // Five packets make 215 bytes and a sixth would make 258, past the 255 that the length byte
    // can hold.
    EXPECT_EQ(frames[0].size(), 4u + 5 * 43);
    EXPECT_EQ(frames[1].size(), 4u + 4 * 43);
    EXPECT_EQ(frames[0][2], 5 * 43);
    EXPECT_EQ(frames[1][2], 4 * 43);
}

// All sixteen packets come to 86 bytes and would fit one frame, so the split here comes from a cap
// of nine commands per frame, not from size. S9 still has a 5-byte packet; S10 to S15 take 6 each.
TEST_F(LinkTest, SixteenShortCommandsGoOutNineToAFrame) {
    for (int i = 0; i < 16; ++i) odorant->AddCommand(Command("S" + std::to_string(i)));
    const auto frames = KytMessage::CreateOdorantCommandFrames();
    ASSERT_EQ(frames.size(), 2u);
    std::string names;
    for (const Frame& f : frames) names.append(f.bytes().begin() + 4, f.bytes().end());
    EXPECT_EQ(frames[0][2], 9 * 5) << "S0..S8";
    EXPECT_EQ(frames[1][2], 5 + 6 * 6) << "S9..S15";
    std::string expected;
    for (int i = 0; i < 16; ++i) expected += std::string("\x04\xFF") + "S" + std::to_string(i) + "\n";
    EXPECT_EQ(names, expected);
}

TEST_F(LinkTest, AnOdorCommandTooLongForAnyFrameIsRefusedAlone) {
    ScopedLogCapture log;
    odorant->AddCommand(Command("Rose"));
    odorant->AddCommand(Command(std::string(253, 'z')));  // 256-byte packet
    const auto frames = KytMessage::CreateOdorantCommandFrames();
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].bytes(), (Bytes{227, 20, 7, 0, 4, 255, 'R', 'o', 's', 'e', 0x0A}));
    ASSERT_EQ(log->Messages(LogType::Error).size(), 1u);
    EXPECT_TRUE(log->Contains("its 256 bytes do not fit one frame (at most 255)"));

    odorant->ClearCommands();
    odorant->AddCommand(Command(std::string(253, 'z')));
    // When the only command is refused the list of frames is empty; no header-only frame takes its
    // place.
    EXPECT_TRUE(KytMessage::CreateOdorantCommandFrames().empty());
}

}  // namespace
}  // namespace Kyt::testing
