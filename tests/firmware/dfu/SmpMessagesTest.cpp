// The SMP requests the uploader builds (byte for byte, and as a separate CBOR decoder reads them),
// the reading of replies, their reassembly from notifications, the image header and the battery
// preflight.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

#include "firmware/dfu/CBORReader.h"
#include "firmware/dfu/CBORWriter.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "platform/cbor/Cbor.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "session/status/DeviceStatus.h"
#include "tests/firmware/support/McubootTestImage.h"
#include "tests/support/EngineTest.h"

namespace virel::firmware {
namespace {

using Bytes = MCUBootDFU::Bytes;
using engine::text::ToHex;

// The map in this CBOR body as python3-cbor2 decodes it: "key=value" per entry in the encoded
// order, byte strings as hex.
std::string DecodedByCbor2(const Bytes& body) {
    // The decoding runs in a separate Python process, so a mistake shared by the project's own
    // writer and reader would still show. The body goes in as hex digits, which need no shell
    // quoting. Because stderr is joined to stdout, a Python error becomes part of the returned
    // text and appears in the failed comparison.
    const std::string command =
        "/usr/bin/python3 -c 'import sys, cbor2; m = cbor2.loads(bytes.fromhex(sys.argv[1])); "
        "print(\",\".join(k + \"=\" + (v.hex() if isinstance(v, bytes) else repr(v)) for k, v in m.items()))' " +
        ToHex(body) + " 2>&1";
    // The smart pointer closes the pipe on each way out and does not call pclose on a null pipe.
    // The exit status is dropped, so a failed command shows only through its text.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    if (!pipe) return "popen failed";
    std::string out;
    // A line longer than the buffer arrives in several reads that are joined, so the buffer size
    // does not limit the result.
    std::array<char, 4096> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe.get())) out += buffer.data();
    while (!out.empty() && out.back() == '\n') out.pop_back();
    // An empty map prints a bare newline, which the trimming turns into an empty string.
    return out;
}

// Drops the 8-byte SMP header. The packet must hold at least 8 bytes, or the iterator range is
// invalid.
Bytes Body(const Bytes& packet) { return Bytes(packet.begin() + 8, packet.end()); }

// 32 bytes is the length of a SHA-256 digest.
Bytes Hash(uint8_t fill) { return Bytes(32, fill); }

// The header is version and op, flags, body length (2 bytes, high first), group (2 bytes, high
// first), sequence, command. The builder takes the command before the group, the reverse of the
// wire order.
TEST(SmpRequestTest, RequestsMatchTheirBytesAndDecodeElsewhereToTheirMaps) {
    const Bytes empty = cbor::Encode(cbor::Value::object());
    // First byte: version 1 shifted left by 3 gives 08, and op 0 adds nothing. Length 0001 counts
    // the single body byte a0, the empty map.
    const Bytes read = MCUBootDFU::BuildSMPPacket(empty, 0, 0, 1, 0, 0, 1);
    EXPECT_EQ(ToHex(read), "0800000100010000a0");
    EXPECT_EQ(DecodedByCbor2(Body(read)), "");

    // Op 2 turns the first byte into 0a, and command 5 lands in the last header byte while group
    // stays 0000.
    const Bytes reset = MCUBootDFU::BuildSMPPacket(CBORWriter::BuildResetRequest(), 2, 5, 0, 0, 0, 1);
    EXPECT_EQ(ToHex(reset), "0a00000100000005a0");
    EXPECT_EQ(DecodedByCbor2(Body(reset)), "");

    const Bytes test = MCUBootDFU::BuildSMPPacket(CBORWriter::BuildImageConfirmFalseRequest(Hash(0xAB)), 2, 0, 1, 0, 0, 1);
    EXPECT_EQ(ToHex(Bytes(test.begin(), test.begin() + 8)), "0a00003100010000");
    // The 49 body bytes (hex 31 in the header) are 1 for the map, 8 for the key "confirm", 1 for
    // false, 5 for the key "hash" and 2 + 32 for the byte string.
    EXPECT_EQ(test.size(), 8u + 49u);
    EXPECT_EQ(DecodedByCbor2(Body(test)), "confirm=False,hash=" + ToHex(Hash(0xAB)));

    // Counting bytes make a shifted or reordered chunk visible in the decoded hex.
    Bytes chunk(162);
    for (size_t i = 0; i < chunk.size(); ++i) chunk[i] = static_cast<uint8_t>(i);
    const Bytes first = MCUBootDFU::BuildSMPPacket(
        CBORWriter::BuildImageUploadRequest(0, chunk, 300000, Hash(0x5A), 1, false), 2, 1, 1, 0, 0, 1);
    // The body is 1 for the map, 5 + 164 for data, 4 + 5 for len, 4 + 34 for sha and 4 + 1 for
    // off, so 222 bytes or hex de. The header makes it 230.
    EXPECT_EQ(first.size(), 230u);
    EXPECT_EQ(ToHex(Bytes(first.begin(), first.begin() + 8)), "0a0000de00010001");
    EXPECT_EQ(DecodedByCbor2(Body(first)), "data=" + ToHex(chunk) + ",len=300000,sha=" + ToHex(Hash(0x5A)) + ",off=0");

    // Only the request at offset 0 carries the total length and the hash. At 4096 both are left
    // out although the caller still passes them, which leaves more of the packet for data.
    const Bytes later = CBORWriter::BuildImageUploadRequest(4096, Bytes{1, 2, 3}, 300000, Hash(0x5A), 1, false);
    EXPECT_EQ(DecodedByCbor2(later), "data=010203,off=4096");

    const Bytes erase = CBORWriter::BuildImageEraseRequest(1);
    EXPECT_EQ(DecodedByCbor2(erase), "slot=1");
    EXPECT_EQ(DecodedByCbor2(CBORWriter::BuildImageConfirmRequest(Hash(1))), "confirm=True,hash=" + ToHex(Hash(1)));
}

// Wraps a map as a reply to an image upload: op 3 (write response), group 1, command 1. With
// version 1 the first byte becomes 0b.
Bytes Reply(const cbor::Value& map) {
    return MCUBootDFU::BuildSMPPacket(cbor::Encode(map), 3, 1, 1, 0, 0, 1);
}

// Both readers get the same replies because they differ on one point: without "rc" the upload read
// reports -9999, while the simple read takes it as success. An "err" map supplies its inner rc,
// and an "err" string supplies the error text.
TEST(SmpReplyTest, UploadAndSimpleRepliesRead) {
    struct Case {
        const char* name;
        Bytes reply;
        int uploadRc, off;
        int simpleRc;
        std::string error;  // of the upload read; the simple read's only differs without "rc"
    };
    // A complete header with no body is long enough to reach the CBOR decoder, which then fails on
    // zero bytes. That gives -2 rather than the -1 of a reply shorter than a header.
    const Bytes header = MCUBootDFU::BuildSMPPacket({}, 3, 1, 1, 0, 0, 1);
    const Case cases[] = {
        {"no reply", {}, -1, 0, -1, "Empty or invalid SMP response."},
        {"short", Bytes{0x0b, 0, 0}, -1, 0, -1, "Empty or invalid SMP response."},
        {"accepted", Reply({{"rc", 0}, {"off", 4096}}), 0, 4096, 0, ""},
        {"no rc", Reply({{"off", 4096}}), -9999, 4096, 0, "SMP returned error rc=-9999"},
        {"rc only", Reply({{"rc", 3}}), 3, 0, 3, "SMP returned error rc=3"},
        {"other reason key", Reply({{"rc", 3}, {"reason", "busy"}}), 3, 0, 3, "SMP returned error rc=3"},
        {"err", Reply({{"rc", 5}, {"err", "busy"}}), 5, 0, 5, "busy"},
        {"errmsg", Reply({{"rc", 5}, {"errmsg", "no room"}}), 5, 0, 5, "no room"},
        {"negative rc", Reply({{"rc", -4}}), -4, 0, -4, "SMP returned error rc=-4"},
        {"error map", Reply({{"err", {{"group", 1}, {"rc", 5}}}}), 5, 0, 5, "SMP returned error rc=5"},
        {"error map with rc 0", Reply({{"err", {{"group", 1}, {"rc", 0}}}, {"off", 512}}), 0, 512, 0, ""},
    };
    for (const auto& c : cases) {
        const auto upload = CBORReader::ParseImageUploadResponse(c.reply);
        EXPECT_EQ(upload.rc, c.uploadRc) << c.name;
        EXPECT_EQ(upload.off, c.off) << c.name;
        EXPECT_EQ(upload.error, c.error) << c.name;
        const auto simple = CBORReader::ParseSimpleResponse(c.reply);
        EXPECT_EQ(simple.rc, c.simpleRc) << c.name;
        // The simple read's text is checked on success only, so the failing rows do not fix its
        // wording.
        if (c.simpleRc == 0) {
            EXPECT_EQ(simple.error, "") << c.name;
        }
    }
    const auto headerOnly = CBORReader::ParseImageUploadResponse(header);
    EXPECT_EQ(headerOnly.rc, -2);
    EXPECT_TRUE(headerOnly.error.starts_with("CBOR decode error: ")) << headerOnly.error;
}

// A member of the wrong type throws instead of turning into an rc, so callers of either reader
// have to expect an exception besides a result. The simple read throws on a bad "off" too, though
// its result is checked here for rc and error alone.
TEST(SmpReplyTest, MembersOfAnotherTypeFailTheRead) {
    const cbor::Value wrong[] = {
        {{"err", {{"group", 1}, {"rc", "5"}}}},
        {{"err", 5}},
        {{"rc", "0"}},
        {{"rc", 0}, {"off", "4096"}},
        {{"rc", 1}, {"errmsg", 7}},
    };
    for (const auto& map : wrong) {
        EXPECT_THROW(CBORReader::ParseImageUploadResponse(Reply(map)), cbor::CborTypeError) << map.dump();
        EXPECT_THROW(CBORReader::ParseSimpleResponse(Reply(map)), cbor::CborTypeError) << map.dump();
    }
}

// Feeds notifications straight into the uploader with no link or device. Each test gets a new
// component, so no bytes buffered by one test reach another.
class ReassemblyTest : public testing::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        dfu = engine::GameObject::Create("DFU")->AddComponent<MCUBootDFU>();
    }
    // A reply header announcing this body length, then the body bytes.
    static Bytes ReplyOf(int bodyLength) {
        // The length is stored high byte first and counts the body alone: 2500 is hex 09c4, stored
        // as 09 and c4.
        Bytes reply{0x0b, 0, static_cast<uint8_t>(bodyLength >> 8), static_cast<uint8_t>(bodyLength), 0, 1, 0, 0};
        reply.resize(8 + static_cast<size_t>(bodyLength), 0xA0);
        return reply;
    }
    MCUBootDFU* dfu = nullptr;
    // Captures the log for the whole test, since ignored and rejected notifications are recognised
    // by their message.
    engine::ScopedLogCapture log;
};

TEST_F(ReassemblyTest, NotificationsJoinIntoOneReply) {
    const Bytes reply = ReplyOf(22);
    // Ten bytes are the header and 2 of 22 body bytes, so the length is known but 20 bytes are
    // still to come.
    dfu->OnSMPNotificationReceived(Bytes(reply.begin(), reply.begin() + 10));
    EXPECT_FALSE(dfu->LastCompleteResponse());
    dfu->OnSMPNotificationReceived(Bytes(reply.begin() + 10, reply.end()));
    ASSERT_TRUE(dfu->LastCompleteResponse());
    EXPECT_EQ(*dfu->LastCompleteResponse(), reply);

    // Bytes past a reply stay for the next one.
    const Bytes next = ReplyOf(1);
    // The joined notification has 14 bytes: a whole reply of 8 + 2 and the first 4 of the next
    // one, which is less than a header. The remaining 5 bytes then complete that 9-byte reply.
    Bytes both = ReplyOf(2);
    both.insert(both.end(), next.begin(), next.begin() + 4);
    dfu->OnSMPNotificationReceived(both);
    EXPECT_EQ(dfu->LastCompleteResponse()->size(), 10u);
    dfu->OnSMPNotificationReceived(Bytes(next.begin() + 4, next.end()));
    EXPECT_EQ(*dfu->LastCompleteResponse(), next);

    dfu->OnSMPNotificationReceived({});
    EXPECT_TRUE(log->Contains("OnSMPNotificationReceived got null or zero-length data; ignoring."));
}

// The limit applies to the announced body length, not to the total: a body of 2500 passes and
// makes 2508 bytes with its header, while 2501 is refused when the header is parsed.
TEST_F(ReassemblyTest, BodiesAbove2500BytesNeverComplete) {
    const Bytes largest = ReplyOf(2500);
    // Pieces of 244 bytes split the 2508 into ten full notifications and a last one of 68, so
    // std::min keeps the end iterator within the reply.
    for (size_t at = 0; at < largest.size(); at += 244)
        dfu->OnSMPNotificationReceived(Bytes(largest.begin() + at, largest.begin() + std::min(largest.size(), at + 244)));
    ASSERT_TRUE(dfu->LastCompleteResponse());
    EXPECT_EQ(dfu->LastCompleteResponse()->size(), 2508u);

    // A second component is needed because the first still holds its complete response, which
    // would hide that this reply produced none.
    auto* other = engine::GameObject::Create("DFU 2")->AddComponent<MCUBootDFU>();
    const Bytes tooLarge = ReplyOf(2501);
    for (size_t at = 0; at < tooLarge.size(); at += 244)
        other->OnSMPNotificationReceived(Bytes(tooLarge.begin() + at, tooLarge.begin() + std::min(tooLarge.size(), at + 244)));
    EXPECT_FALSE(other->LastCompleteResponse());
    EXPECT_TRUE(log->Contains("SMP header parse error: Invalid McuMgrHeader: length too large."));

    // Fewer than 8 bytes cannot hold a header and throw. With one, the result includes it: 22 + 8
    // = 30.
    EXPECT_THROW(MCUBootDFU::GetExpectedLength(Bytes(7, 0)), std::invalid_argument);
    EXPECT_EQ(MCUBootDFU::GetExpectedLength(ReplyOf(22)), 30);
}

// The hash covers the header, the body and the protected TLV area, here 32 + 4096 + 24 = 4152
// bytes. The TLV area that stores the hash lies behind them and is not covered.
TEST(McubootImageTest, HeaderChecksAndHash) {
    testing::McubootTestImage image;
    image.protectedTlvBytes = 24;
    const Bytes bytes = image.Build();
    EXPECT_EQ(MCUBootDFU::GetHashedImageSize(bytes), 32 + 4096 + 24);
    EXPECT_EQ(MCUBootDFU::ComputeMCUBootImageHash(bytes), image.Hash256());

    // Turns the outcome into text, so refusals can be compared by their message. An exception of
    // another type is not caught and fails the test.
    auto reason = [](const Bytes& file) {
        try {
            MCUBootDFU::GetHashedImageSize(file);
        } catch (const std::invalid_argument& e) {
            return std::string(e.what());
        }
        return std::string("accepted");
    };
    EXPECT_EQ(reason(Bytes(bytes.begin(), bytes.begin() + 15)), "Invalid firmware file: too small.");
    testing::McubootTestImage badMagic;
    badMagic.magic = 0x96F3B83E;
    EXPECT_EQ(reason(badMagic.Build()), "Invalid MCUboot image magic.");
    // At 100 bytes the header can be read, but the 4152 bytes it announces do not fit in the file.
    EXPECT_EQ(reason(Bytes(bytes.begin(), bytes.begin() + 100)),
              "Invalid MCUboot image bounds. header=32, payload=4096, protectedTlv=24, file=100.");
    Bytes smallHeader = bytes;
    // Byte 8 is the low byte of the header size. Only the start of the message is compared, since
    // its end depends on the file size.
    smallHeader[8] = 15;
    EXPECT_EQ(reason(smallHeader).rfind("Invalid MCUboot image bounds. header=15,", 0), 0u);
    testing::McubootTestImage noBody;
    noBody.bodyBytes = 0;
    EXPECT_EQ(reason(noBody.Build()).rfind("Invalid MCUboot image bounds. header=32, payload=0,", 0), 0u);
}

// Each bad file differs from a valid one in a single spot, so the message shows which check
// refused it.
TEST(McubootImageTest, TheImagesOwnSha256TlvMustMatchIt) {
    testing::McubootTestImage plain, signedArea;
    signedArea.protectedTlvBytes = 24;
    const Bytes good = plain.Build();
    // From this offset on come the info magic (+0), the area length (+2), the entry type (+4) and
    // the stored hash (+8). The area is 4 + 4 + 32 = 40 bytes, so a length of 41 runs one byte
    // past the file.
    const size_t tlv = 32 + 4096;  // the TLV area of the plain image
    auto with = [&](size_t at, uint8_t value) {
        Bytes b = good;
        b[at] = value;
        return b;
    };
    Bytes protectedWrongMagic = signedArea.Build();
    // The protected area follows the body, so this changes its magic. These bytes are hashed too,
    // and the expected message shows that the magic is checked before the hashes are compared.
    protectedWrongMagic[32 + 4096] ^= 1;
    const struct {
        const char* name;
        Bytes file;
        std::string reason;
    } cases[] = {
        {"valid", good, "accepted"},
        {"valid with a protected area", signedArea.Build(), "accepted"},
        {"a body byte flipped", with(40, good[40] ^ 1), "MCUboot image SHA-256 TLV does not match the image."},
        {"a wrong stored hash", with(tlv + 8, good[tlv + 8] ^ 1), "MCUboot image SHA-256 TLV does not match the image."},
        {"no TLV area", Bytes(good.begin(), good.begin() + static_cast<long>(tlv)), "MCUboot image has no TLV area."},
        {"another info magic", with(tlv, 0x08), "Invalid MCUboot TLV info magic."},
        {"an area past the file", with(tlv + 2, 41), "Invalid MCUboot TLV area bounds."},
        {"no SHA-256 entry", with(tlv + 4, 0x11), "MCUboot image has no SHA-256 TLV."},
        {"a protected area without its magic", protectedWrongMagic, "Invalid MCUboot protected TLV info magic."},
    };
    for (const auto& c : cases) {
        std::string reason = "accepted";
        try {
            // The hash is computed from the changed file itself, so a flipped body byte alters the
            // computed value and leaves the stored one, while a changed stored hash does the
            // reverse.
            MCUBootDFU::CheckImageHashTlv(c.file, MCUBootDFU::ComputeMCUBootImageHash(c.file));
        } catch (const std::invalid_argument& e) {
            reason = e.what();
        }
        EXPECT_EQ(reason, c.reason) << c.name;
    }
}

TEST(McubootImageTest, TheSampleImageIsOneTheTestsBuild) {
    const auto file = engine::ReadFile(std::string(VIREL_SOURCE_ASSETS_DIR) + "/test/sample-firmware-3.5.0.bin");
    ASSERT_TRUE(file);
    testing::McubootTestImage sample;
    // The 24000-byte file less the 32-byte header and the 40-byte TLV area leaves a body of 23928.
    // Other fields keep the builder's defaults, so changing a default that affects the bytes also
    // requires a new sample file.
    sample.bodyBytes = 24000 - 32 - 40;
    EXPECT_EQ(Bytes(file->begin(), file->end()), sample.Build());
    EXPECT_EQ(sample.Version(), "3.5.0");
}

class BatteryPreflightTest : public testing::EngineTest {};

TEST_F(BatteryPreflightTest, DeviceStatusLevelIsRoundedHalfToEvenInSinglePrecision) {
    int percent = 0;
    std::string error;
    // With no device status in the scene the level is unknown: percent is overwritten with -1, and
    // validation refuses instead of letting the install go ahead.
    EXPECT_FALSE(MCUBootDFU::TryGetKnownBatteryPercent(percent));
    EXPECT_EQ(percent, -1);
    EXPECT_FALSE(MCUBootDFU::TryValidateBatteryForDfu(percent, error));
    EXPECT_EQ(error, "BatteryLevelUnknown");

    // Nothing passes this component to the static checks. Its presence in the scene is enough for
    // them to find it.
    auto* status = engine::GameObject::Create("Device Status")->AddComponent<session::DeviceStatus>();
    status->batteryLevelKnown = true;
    // In single precision 0.095 times 100 rounds to exactly 9.5 and then to the even 10, which
    // passes. In double precision the product stays just below 9.5 and would give 9, which is
    // refused. Likewise 12.5 becomes 12 and 37.5 becomes 38, and 1.5 is capped at 100.
    const struct {
        float level;
        int percent;
        std::string error;
    } cases[] = {{0.095f, 10, ""}, {0.125f, 12, ""}, {0.375f, 38, ""}, {0.09f, 9, "BatteryTooLow:9"}, {1.5f, 100, ""}};
    for (const auto& c : cases) {
        status->batteryLevel = c.level;
        EXPECT_EQ(MCUBootDFU::TryValidateBatteryForDfu(percent, error), c.error.empty()) << c.level;
        EXPECT_EQ(percent, c.percent) << c.level;
        // The row after the refused 9 percent expects an empty text, so a successful check has to
        // clear the error left by the previous call.
        EXPECT_EQ(error, c.error) << c.level;
    }
}

}  // namespace
}  // namespace virel::firmware
