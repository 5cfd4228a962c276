// Upload chunks sized to the write payload the BLE link negotiated (the simulated device's MTU - 3),
// and the shrinking after a failed or missing reply.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "firmware/dfu/CBORWriter.h"
#include "firmware/dfu/MCUBootDFU.h"
#include "tests/link/connection/ConnectionTestSupport.h"

namespace virel::firmware {
namespace {

using Bytes = MCUBootDFU::Bytes;

// Checks how MCUBootDFU picks the size of its upload chunks, both from the write payload of the
// connected link and by stepping down after a failure. ConnectAtMtu sets up a device with a chosen
// MTU and returns an uploader that already has an image hash. PacketLength builds a real request
// and measures it, so the expected chunk sizes are checked against encoded bytes and not just
// against the sizing's own arithmetic.
class ChunkSizingTest : public Kyt::testing::ConnectionTest {
protected:
    // The default device is left out because ConnectAtMtu adds one with the MTU under test.
    ChunkSizingTest() { addDefaultDevice = false; }

    // The uploader on a link to a device of this MTU, with the image hash the sizing needs.
    MCUBootDFU* ConnectAtMtu(int mtu) {
        auto description = sim::DefaultDeviceDescription();
        description.mtu = mtu;
        device = radio->AddDevice(description);
        ConnectReady();
        auto* dfu = engine::GameObject::Create("DFU")->AddComponent<MCUBootDFU>();
        dfu->SetFullImageHash(Bytes(32, 0x11));
        return dfu;
    }

    // The offset matters for the length: CBOR writes 0 in one byte but 299000 in five, so late
    // packets have less room for image bytes.
    static size_t PacketLength(int offset, int chunk, int total) {
        const Bytes body = CBORWriter::BuildImageUploadRequest(offset, Bytes(static_cast<size_t>(chunk), 0), total,
                                                               Bytes(32, 0x11), 1, false);
        return MCUBootDFU::BuildSMPPacket(body, 2, 1, 1, 0, 0, 1).size();
    }
};

TEST_F(ChunkSizingTest, ChunksFitTheNegotiatedPayload) {
    // The budget is the payload less 8. At 244 it is 236 and 211 image bytes fit; at 498 as many
    // as 464 would fit, but the chunk stays at 240; 100 is too small to be used, and 180 is taken
    // instead.
    struct Case {
        int payload;
        int chunk;       // start size of the later packets
        int firstBytes;  // image bytes of the first packet
        const char* line;
    } cases[] = {
        {244, 211, 162, "[MCUBootDFU] BLE payload limit: maxWritePayload=244, budget=236, fittedChunk=211, selectedChunk=211."},
        {498, 240, 162, "[MCUBootDFU] BLE payload limit: maxWritePayload=498, budget=490, fittedChunk=464, selectedChunk=240."},
        {100, 180, 162, "[MCUBootDFU] Ignoring small/unknown BLE payload limit 100; keeping configured chunk size."},
        {182, 149, 106, "[MCUBootDFU] BLE payload limit: maxWritePayload=182, budget=174, fittedChunk=149, selectedChunk=149."},
    };
    constexpr int kTotal = 300000;
    for (const auto& c : cases) {
        SCOPED_TRACE("payload " + std::to_string(c.payload));
        // Each case adds a device with the same ID again, so the previous device, link and
        // uploaders go first. The step between destroying and creating keeps the cases apart.
        radio->RemoveDevice(sim::DefaultDeviceDescription().id);
        if (link) engine::Destroy(&link->gameObject());
        for (auto* old : engine::FindObjectsOfType<MCUBootDFU>(true)) engine::Destroy(&old->gameObject());
        Step();
        CreateLink();
        // The payload is the MTU less 3, so 244 needs an MTU of 247.
        MCUBootDFU* dfu = ConnectAtMtu(c.payload + 3);
        EXPECT_EQ(dfu->ResolveUploadChunkSize(kTotal), c.chunk);
        EXPECT_TRUE(log->Contains(c.line));
        EXPECT_EQ(dfu->ResolveFirstPacketImageBytes(kTotal), c.firstBytes);
        // At payload 100 the limit is ignored and the packets are larger than it, so the bound is
        // checked only where the limit is used.
        if (c.payload >= 128) {
            EXPECT_LE(PacketLength(0, c.firstBytes, kTotal), static_cast<size_t>(c.payload - 8));
            EXPECT_LE(PacketLength(kTotal - 1000, c.chunk, kTotal), static_cast<size_t>(c.payload - 8));
        }
    }
    // The exact fits: 236 bytes at payload 244, and 174 for both kinds of packet at 182.
    EXPECT_EQ(PacketLength(kTotal - 1000, 211, kTotal), 236u);
    // The first packet carries 68 bytes besides the image data and a late one 25: 106 + 68 = 174
    // and 149 + 25 = 174.
    EXPECT_EQ(PacketLength(0, 106, kTotal), 174u);
    EXPECT_EQ(PacketLength(kTotal - 1000, 149, kTotal), 174u);
    EXPECT_EQ(PacketLength(0, 162, kTotal), 230u);
}

TEST_F(ChunkSizingTest, WithoutAUsableLimitChunksShrinkToOneThenNoFurther) {
    // MTU 103 gives a payload of 100, which is ignored, so only the fixed steps are left.
    MCUBootDFU* dfu = ConnectAtMtu(103);
    int size = 240;
    std::vector<int> steps;
    while (dfu->TryReduceUploadChunkSize(size, 300000, "No SMP response for packet length 230")) steps.push_back(size);
    std::vector<int> expected{180};
    // After 180 the size falls by 8 at a time, 172, 164 and so on down to 4; as 4 - 8 would be
    // negative, the last step goes to 1.
    for (int s = 172; s >= 4; s -= 8) expected.push_back(s);
    expected.push_back(1);
    EXPECT_EQ(steps, expected);
    // The size is passed by reference; the call that returned false has left it at 1.
    EXPECT_EQ(size, 1);
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Reducing DFU chunk size from 240 to 180. reason=No SMP response for packet length 230"));
}

TEST_F(ChunkSizingTest, ATrustedLimitFitsBeforeShrinkingAndNeverRaises) {
    MCUBootDFU* dfu = ConnectAtMtu(185);
    int size = 211;
    EXPECT_TRUE(dfu->TryReduceUploadChunkSize(size, 300000, "rc=3"));
    // The size goes straight to what fits in 174 bytes. The ordinary step to 180 would still give
    // a packet of 180 + 25 = 205 bytes.
    EXPECT_EQ(size, 149);
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Fitting DFU chunk size from 211 to 149. maxWritePayload=182, budget=174, reason=rc=3"));
    int small = 100;
    // 100 already fits below 149, so there is nothing to do: false, and the size is untouched.
    EXPECT_FALSE(dfu->TryFitUploadChunkToKnownPayloadLimit(small, 300000, "next packet"));
    EXPECT_EQ(small, 100);
    // The link raises a configured size up to what fits; without it the platform's size holds.
    dfu->usePlatformChunkSizeOverrides = true;
    dfu->androidChunkSize = 64;
    // The configured 64 is raised to the 149 that fit the link.
    EXPECT_EQ(dfu->ResolveUploadChunkSize(300000), 149);
    dfu->useBleWritePayloadLimitForChunkSize = false;
    EXPECT_EQ(dfu->ResolveUploadChunkSize(300000), 64);
    dfu->androidChunkSize = 0;
    EXPECT_EQ(dfu->ResolveUploadChunkSize(300000), 180);
    EXPECT_TRUE(log->Contains("[MCUBootDFU] Invalid chunk size 0; falling back to 180 bytes."));
}

}  // namespace
}  // namespace virel::firmware
