/*
 * Checks the four-byte MarshalHeader: checksum, type, then the size with its low byte first. Set
 * writes a header into a buffer or reads one at an offset, and Valid recomputes the sum to detect
 * damage.
 */
#include <gtest/gtest.h>

#include "link/protocol/MarshalHeader.h"

namespace Kyt {
namespace {

TEST(MarshalHeaderTest, ChecksumMakesTheSumAMultipleOf251) {
    struct Case {
        int type;
        std::uint16_t size;
        std::uint8_t checksum;
    };
    // The checksum is 251 - (type + size) % 251, so it runs from 1 to 251 and is never 0: 12 + 300
    // = 312 leaves 61 and gives 190, while 247 + 4 leaves 0 and gives 251.
    for (const Case& c : {Case{20, 4, 227}, Case{0, 0, 251}, Case{247, 4, 251}, Case{12, 300, 190}}) {
        MarshalHeader header(c.type, c.size);
        EXPECT_EQ(header.Checksum, c.checksum) << c.type << "/" << c.size;
        EXPECT_TRUE(header.Valid());
        EXPECT_EQ(header.TotalMessageSize(), c.size + 4);
    }
}

TEST(MarshalHeaderTest, WireFormRoundTripsLittleEndianSize) {
    std::vector<std::uint8_t> bytes{9, 9, 9, 9, 9, 9};
    MarshalHeader::Set(bytes, 12, 0x0203);
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{static_cast<std::uint8_t>(251 - (12 + 0x0203) % 251), 12, 0x03, 0x02,
                                                9, 9}));
    std::vector<std::uint8_t> framed{0xAA, bytes[0], bytes[1], bytes[2], bytes[3]};
    MarshalHeader read;
    read.Set(framed, 1);
    EXPECT_EQ(read.MessageType, 12);
    EXPECT_EQ(read.MessageSize, 0x0203);
    EXPECT_TRUE(read.Valid());
    framed[1] ^= 1;
    read.Set(framed, 1);
    EXPECT_FALSE(read.Valid());
    // From offset 2 only three of the five bytes remain, one short of a header.
    EXPECT_THROW(read.Set(framed, 2), std::out_of_range);

    std::vector<std::uint8_t> empty;
    MarshalHeader(20, 4).ToBytes(empty);
    EXPECT_EQ(empty, (std::vector<std::uint8_t>{227, 20, 4, 0}));
}

}  // namespace
}  // namespace Kyt
