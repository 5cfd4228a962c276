// The simulated device's SMP server: image state, upload into slot 1 with resume, test, confirm,
// erase and the reset with its restart; on the device, replies split at MTU - 3, the reply delay,
// the link drop after a reset and the faults.
#include <gtest/gtest.h>

#include <mutex>

#include "platform/cbor/Cbor.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"
#include "sim/SimRadio.h"
#include "sim/SmpServer.h"
#include "tests/firmware/support/McubootTestImage.h"
#include "tests/sim/SimRadioFixture.h"

namespace virel::sim {
namespace {

using engine::Engine;

// A request as the app frames it: version 1, the op, flags 0, length, group, sequence, command.
Bytes Request(int op, int group, int command, const cbor::Value& body, uint8_t seq = 0) {
    // The length is 16 bits with the high byte first and counts the body alone: 300 bytes would
    // give 1, 44. The high byte of the group is fixed at 0, so this helper serves groups up to
    // 255.
    const Bytes encoded = cbor::Encode(body);
    Bytes out{static_cast<uint8_t>(0x08 | op), 0, static_cast<uint8_t>(encoded.size() >> 8),
              static_cast<uint8_t>(encoded.size()), 0, static_cast<uint8_t>(group), seq, static_cast<uint8_t>(command)};
    out.insert(out.end(), encoded.begin(), encoded.end());
    return out;
}
Bytes ReadState(uint8_t seq = 0) { return Request(0, 1, 0, cbor::Value::object(), seq); }
Bytes Upload(uint64_t off, std::span<const uint8_t> data, uint64_t len = 0, const Bytes& sha = {}) {
    cbor::Value body = cbor::Value::object();
    body["data"] = cbor::ByteString(data);
    // Length and sha belong to the first chunk, where they tell the server which upload this is.
    // Later chunks leave len at 0 and carry data and offset alone.
    if (len) {
        body["len"] = len;
        body["sha"] = cbor::ByteString(sha);
    }
    body["off"] = off;
    return Request(2, 1, 1, body);
}
// Uses the same group and command as ReadState, but with the write op. confirm false marks the
// image for a test and true confirms it.
Bytes Mark(bool confirm, const Bytes& hash) { return Request(2, 1, 0, {{"confirm", confirm}, {"hash", cbor::ByteString(hash)}}); }

// Skips the 8 header bytes. The reply must be whole, so pieces split by the device have to be
// joined first.
cbor::Value BodyOf(const Bytes& reply) { return cbor::Decode(std::span(reply).subspan(8)); }

// Uploads the whole file in chunks of this size; the server's last reply.
cbor::Value UploadAll(SmpServer& server, const Bytes& file, size_t chunk, const Bytes& sha = Bytes(32, 7)) {
    // Relies on an answer to each chunk, since the reply is dereferenced unchecked. An empty file
    // sends nothing and gives back a default value.
    cbor::Value last;
    for (size_t at = 0; at < file.size(); at += chunk) {
        // The last piece is cut to what is left: 372 bytes in chunks of 200 go as 200 and 172.
        const auto piece = std::span(file).subspan(at, std::min(chunk, file.size() - at));
        last = BodyOf(*server.Handle(Upload(at, piece, at == 0 ? file.size() : 0, sha)).reply);
    }
    return last;
}

TEST(SmpServerTest, ListsTheRunningImageAndEchoesTheHeader) {
    SmpServer server(DefaultDeviceDescription());
    const auto outcome = server.Handle(ReadState(42));
    ASSERT_TRUE(outcome.reply);
    const Bytes& reply = *outcome.reply;
    // A reply carries the request's op plus one, so read 0 comes back as 1 and the first byte is
    // 0x08 | 1 = 0x09.
    EXPECT_EQ(Bytes(reply.begin(), reply.begin() + 2), (Bytes{0x09, 0}));
    EXPECT_EQ(Bytes(reply.begin() + 4, reply.begin() + 8), (Bytes{0, 1, 42, 0}));
    // The length field leaves out the 8 header bytes.
    EXPECT_EQ(((reply[2] << 8) | reply[3]), static_cast<int>(reply.size() - 8));
    const cbor::Value images = BodyOf(reply)["images"];
    ASSERT_EQ(images.size(), 1u);
    std::vector<std::string> keys;
    for (const auto& [key, value] : images[0].items()) keys.push_back(key);
    // The order of the keys is compared as well, so writing the same fields in another order fails
    // here.
    EXPECT_EQ(keys, (std::vector<std::string>{"slot", "version", "hash", "bootable", "pending", "confirmed", "active",
                                              "permanent"}));
    EXPECT_EQ(images[0]["version"], "3.4.0");
    EXPECT_TRUE(images[0]["confirmed"].get<bool>());
    EXPECT_EQ(images[0]["hash"].get_binary().size(), 32u);
    // Not an SMP request: nothing to answer.
    EXPECT_FALSE(server.Handle(Bytes{1, 2, 3}).reply);
}

TEST(SmpServerTest, UploadStoresInOrderResumesAndInstallsIntoSlot1) {
    testing::McubootTestImage image;
    image.bodyBytes = 2000;
    image.major = 3;
    image.minor = 6;
    // 258 does not fit in one byte. Reading just the low byte of the revision would give 2 and the
    // version 3.6.2.
    image.revision = 258;
    const Bytes file = image.Build();
    SmpServer server(DefaultDeviceDescription());

    auto first = server.Handle(Upload(0, std::span(file).first(100), file.size(), Bytes(32, 7)));
    // storedBytes counts what this one request added, not the total so far.
    EXPECT_EQ(first.storedBytes, 100u);
    EXPECT_EQ(BodyOf(*first.reply), (cbor::Value{{"rc", 0}, {"off", 100}}));
    // Another offset is answered with the one expected and dropped.
    auto skip = server.Handle(Upload(300, std::span(file).subspan(300, 50)));
    EXPECT_EQ(skip.storedBytes, 0u);
    EXPECT_EQ(BodyOf(*skip.reply), (cbor::Value{{"rc", 0}, {"off", 100}}));
    // Moves the expected offset from 100 to 200, so the resume below has a point to return that
    // differs from its own chunk's end.
    server.Handle(Upload(100, std::span(file).subspan(100, 100)));
    // The same image from offset 0 again: the offset reached, nothing stored.
    auto resume = server.Handle(Upload(0, std::span(file).first(100), file.size(), Bytes(32, 7)));
    EXPECT_EQ(resume.storedBytes, 0u);
    EXPECT_EQ(BodyOf(*resume.reply)["off"], 200);
    // Slot 1 stays empty until the last byte is in; a partial upload is not visible as an image.
    EXPECT_FALSE(server.Slot1());
    for (size_t at = 200; at < file.size(); at += 150)
        server.Handle(Upload(at, std::span(file).subspan(at, std::min<size_t>(150, file.size() - at))));
    ASSERT_TRUE(server.Slot1());
    EXPECT_EQ(server.Slot1()->bytes, file);
    // The hash comes from the image itself. The sha sent with the upload was 32 bytes of 7, which
    // serves to recognise the upload on resume and is not compared with the file.
    EXPECT_EQ(server.Slot1()->hash, image.Hash256());
    EXPECT_EQ(server.Slot1()->version, "3.6.258");
    // An upload alone does not schedule the image for the next restart; that takes a mark request.
    EXPECT_FALSE(server.Slot1()->pending);
}

TEST(SmpServerTest, RefusesOversizedAndKeepsSlot1EmptyForAFileWithoutHeader) {
    DeviceDescription d = DefaultDeviceDescription();
    d.smp.slotSize = 1000;
    SmpServer server(d);
    // The limit is checked on the announced length in the first chunk, before the data is there.
    // 1001 is refused, while 1000 fills the slot exactly and is accepted below.
    const auto refused = BodyOf(*server.Handle(Upload(0, Bytes(10, 1), 1001, Bytes(32, 7))).reply);
    EXPECT_NE(refused["rc"], 0);
    EXPECT_EQ(BodyOf(*server.Handle(Upload(0, Bytes(10, 1), 1000)).reply)["rc"], 0);

    testing::McubootTestImage bad;
    // 32 header, 300 body and 40 TLV bytes make 372, well within the slot of 1000, so size is not
    // what keeps slot 1 empty.
    bad.bodyBytes = 300;
    bad.magic = 0x12345678;
    UploadAll(server, bad.Build(), 128);
    EXPECT_FALSE(server.Slot1());
    server.RefuseUploads(6);
    // A refusal carries the code alone, without the offset an accepted chunk gets.
    EXPECT_EQ(BodyOf(*server.Handle(Upload(0, Bytes(10, 1), 100)).reply), (cbor::Value{{"rc", 6}}));
}

TEST(SmpServerTest, TestConfirmEraseAndTheRestart) {
    testing::McubootTestImage image;
    image.bodyBytes = 500;
    const Bytes file = image.Build();
    SmpServer server(DefaultDeviceDescription());
    UploadAll(server, file, 200);
    ASSERT_TRUE(server.Slot1());

    // Images are marked by hash, not by slot, so a hash that neither slot holds finds no entry.
    EXPECT_EQ(BodyOf(*server.Handle(Mark(false, Bytes(32, 9))).reply)["rc"], SmpServer::kNoEntry);
    // A successful mark is answered with the updated image list, in which index 1 is slot 1.
    const cbor::Value list = BodyOf(*server.Handle(Mark(false, image.Hash256())).reply);
    EXPECT_TRUE(list["images"][1]["pending"].get<bool>());
    // Without the test mark the device would restart into the old image.
    SmpServer untouched(DefaultDeviceDescription());
    UploadAll(untouched, file, 200);
    EXPECT_EQ(untouched.Reboot(), "3.4.0");

    // The server answers and raises the reset flag but does not restart by itself. Its owner calls
    // Reboot, which leaves time to send the reply first.
    const auto reset = server.Handle(Request(2, 0, 5, cbor::Value::object()));
    EXPECT_TRUE(reset.reset);
    EXPECT_EQ(BodyOf(*reset.reply), cbor::Value::object());
    // The restart swaps the slots: the tested image moves to slot 0 and comes up confirmed, and
    // 3.4.0 moves to slot 1.
    EXPECT_EQ(server.Reboot(), image.Version());
    EXPECT_EQ(server.Slot0().hash, image.Hash256());
    EXPECT_TRUE(server.Slot0().confirmed);
    ASSERT_TRUE(server.Slot1());
    EXPECT_EQ(server.Slot1()->version, "3.4.0");

    EXPECT_EQ(BodyOf(*server.Handle(Mark(true, image.Hash256())).reply)["images"][0]["confirmed"], true);
    // Erasing empties slot 1 and is answered with an empty map. Slot 0 holds the running image, so
    // erasing it is refused.
    EXPECT_EQ(BodyOf(*server.Handle(Request(2, 1, 5, {{"slot", 1}})).reply), cbor::Value::object());
    EXPECT_FALSE(server.Slot1());
    EXPECT_NE(BodyOf(*server.Handle(Request(2, 1, 5, {{"slot", 0}})).reply)["rc"], 0);
    EXPECT_EQ(BodyOf(*server.Handle(Request(2, 3, 0, cbor::Value::object())).reply)["rc"], SmpServer::kNotSupported);
}

TEST(SmpServerTest, TheBootLoaderRefusesAPendingImageWhoseHashTlvDoesNotMatch) {
    testing::McubootTestImage image;
    image.bodyBytes = 400;
    image.minor = 8;
    const Bytes good = image.Build();
    Bytes flipped = good;
    // The header takes 32 bytes, so index 100 is body byte 68. The stored hash no longer fits the
    // content.
    flipped[100] ^= 1;  // a body byte changed after the TLV was computed
    // The last 40 bytes are the TLV area: 4 for its info header, 4 for the entry header and 32 for
    // the hash.
    Bytes noTlv(good.begin(), good.end() - 40);
    Bytes wrongMagic = good;
    // Header and body end at 32 + 400 = 432, so this hits the first byte of the TLV magic.
    wrongMagic[32 + 400] ^= 0xFF;
    const struct {
        const char* name;
        const Bytes& file;
        const char* booted;
    } cases[] = {{"valid", good, "3.8.0"}, {"body changed", flipped, "3.4.0"}, {"no TLV area", noTlv, "3.4.0"},
                 {"TLV magic wrong", wrongMagic, "3.4.0"}};
    for (const auto& c : cases) {
        SmpServer server(DefaultDeviceDescription());
        UploadAll(server, c.file, 200);
        ASSERT_TRUE(server.Slot1()) << c.name;
        // Takes the hash the server reports, since the damaged files have no valid one to compute
        // from the image builder.
        const Bytes hash = server.Slot1()->hash;
        // Marking succeeds for the damaged files too. The content is checked at the restart, so an
        // accepted mark does not mean that the image will boot.
        EXPECT_EQ(BodyOf(*server.Handle(Mark(false, hash)).reply)["images"][1]["pending"], true) << c.name;
        EXPECT_EQ(server.Reboot(), c.booted) << c.name;
        // A booted image leaves the old one in slot 1; a refused one is erased, as the boot loader would.
        EXPECT_EQ(server.Slot1().has_value(), std::string(c.booted) == "3.8.0") << c.name;
    }
}

TEST(SmpServerTest, FrugalListsAndTheErrorMapForm) {
    DeviceDescription d = DefaultDeviceDescription();
    d.smp.frugalImageList = true;
    d.smp.errorForm = "errMap";
    SmpServer server(d);
    const cbor::Value image = BodyOf(*server.Handle(ReadState()).reply)["images"][0];
    // The frugal list leaves these two flags out for the running image, so a reader has to take a
    // missing flag as false.
    EXPECT_FALSE(image.contains("pending"));
    EXPECT_FALSE(image.contains("permanent"));
    EXPECT_TRUE(image["confirmed"].get<bool>());
    server.RefuseUploads(5);
    // The error map nests the code together with the group of the request, here 1, where the plain
    // form is {"rc": 5}.
    EXPECT_EQ(BodyOf(*server.Handle(Upload(0, Bytes(4, 1), 100)).reply), (cbor::Value{{"err", {{"group", 1}, {"rc", 5}}}}));

    // An unknown error form is rejected while parsing, before a server exists.
    EXPECT_THROW(ParseDeviceDescription(R"({"smp": {"errorForm": "text"}})"), std::runtime_error);
    const auto parsed = ParseDeviceDescription(
        R"({"smp": {"frugalImageList": true, "rebootSeconds": 1.5, "slotSize": 4096}, "timing": {"smpReplyDelay": 0.05}})");
    EXPECT_TRUE(parsed.smp.frugalImageList);
    EXPECT_EQ(parsed.smp.rebootSeconds, 1.5);
    EXPECT_EQ(parsed.smp.slotSize, 4096u);
    EXPECT_EQ(parsed.timing.smpReplyDelay, 0.05);
}

// ---- on the device ----

class Client final : public GattClient {
public:
    void OnNotification(const std::string&, const std::string& characteristic, const Bytes& value) override {
        std::lock_guard lock(mutex);
        // Keeps SMP traffic alone, with the virtual time of arrival. One entry is one
        // notification, which may be just a part of a reply.
        if (characteristic == gatt::kSmpCharacteristic) pieces.push_back({engine::Time::Realtime(), value});
    }
    void OnLinkLost(const std::string& reason) override {
        std::lock_guard lock(mutex);
        lost.push_back({engine::Time::Realtime(), reason});
    }
    // Guards the callbacks. The tests read the lists without it, after the engine run that
    // delivers the notifications has returned.
    std::mutex mutex;
    std::vector<std::pair<double, Bytes>> pieces;
    std::vector<std::pair<double, std::string>> lost;
};

class SmpDeviceTest : public testing::SimRadioTest {
protected:
    std::shared_ptr<Client> Connect(SimulatedDevice& device) {
        auto client = std::make_shared<Client>();
        EXPECT_FALSE(device.Attach(client));
        EXPECT_FALSE(device.Subscribe(client.get(), std::string(gatt::kSmpService), std::string(gatt::kSmpCharacteristic)));
        return client;
    }
    bool Write(SimulatedDevice& device, Client& client, const Bytes& request) {
        return device.Write(&client, std::string(gatt::kSmpService), std::string(gatt::kSmpCharacteristic), request);
    }
};

TEST_F(SmpDeviceTest, RepliesComeAfterTheirDelayInPiecesOfMtuMinus3) {
    DeviceDescription d = DefaultDeviceDescription();
    // 40 - 3 leaves 37 bytes for each notification, small enough to split the image list into more
    // than two.
    d.mtu = 40;
    auto device = radio->AddDevice(d);
    auto client = Connect(*device);
    const double start = engine::Time::Realtime();
    ASSERT_TRUE(Write(*device, *client, ReadState(5)));
    Engine::RunFor(0.1);
    ASSERT_GT(client->pieces.size(), 2u);
    Bytes joined;
    for (const auto& [time, piece] : client->pieces) {
        EXPECT_LE(piece.size(), 37u);
        // The reply is due after 0.03 s and may be seen up to one 1/60 s engine frame later. All
        // pieces share that delay; they are not spaced out.
        EXPECT_NEAR(time - start, 0.03, 1.0 / 60 + 1e-9);
        joined.insert(joined.end(), piece.begin(), piece.end());
    }
    // The header stands once, at the start of the first piece. Its length plus 8 must equal all
    // pieces joined.
    EXPECT_EQ(((joined[2] << 8) | joined[3]) + 8, static_cast<int>(joined.size()));
    EXPECT_EQ(joined[6], 5);
    // SMP traffic is recorded like all other traffic.
    EXPECT_EQ(device->ReceivedSmpRequests(), std::vector<Bytes>{ReadState(5)});
    size_t sent = 0;
    // Each piece is recorded as its own sent entry, while the request counts as one.
    for (const auto& r : device->Records())
        if (r.direction == Direction::Sent && r.characteristic == gatt::kSmpCharacteristic) ++sent;
    EXPECT_EQ(sent, client->pieces.size());
}

TEST_F(SmpDeviceTest, AResetDropsTheLinkAndTheDeviceComesBackOnTheNewImage) {
    testing::McubootTestImage image;
    image.bodyBytes = 300;
    image.minor = 7;
    const Bytes file = image.Build();
    auto device = radio->AddDevice(DefaultDeviceDescription());
    auto client = Connect(*device);
    // Chunks and mark are written without waiting for replies, so the device must handle them in
    // the order written. The mark would find no image before the last chunk.
    for (size_t at = 0; at < file.size(); at += 150)
        Write(*device, *client,
              Upload(at, std::span(file).subspan(at, std::min<size_t>(150, file.size() - at)), at ? 0 : file.size(),
                     Bytes(32, 1)));
    Write(*device, *client, Mark(false, image.Hash256()));
    Engine::RunFor(0.1);
    // Drops the upload and mark replies, so that the count below sees the reset's reply alone.
    client->pieces.clear();
    const double start = engine::Time::Realtime();
    Write(*device, *client, Request(2, 0, 5, cbor::Value::object()));
    Engine::RunFor(0.5);
    ASSERT_EQ(client->pieces.size(), 1u);
    ASSERT_EQ(client->lost.size(), 1u);
    // The link outlives the reply by 0.1 s, so the client gets its answer before the loss.
    EXPECT_NEAR(client->lost[0].first - client->pieces[0].first, 0.1, 1.0 / 60 + 1e-9);
    EXPECT_FALSE(device->IsConnected());
    EXPECT_TRUE(device->IsRebooting());
    EXPECT_FALSE(device->IsAdvertising());
    // The new version is in memory while the device is still restarting, before it can be reached
    // again.
    EXPECT_EQ(device->Memory().firmwareVersion, "3.7.0");
    // A connect begun now completes once the device is back, 3 s after the drop.
    const ConnectPlan plan = device->PlanConnect();
    // Counted from the reset, the reply comes at about 0.03 s, the drop at 0.13 s and the return
    // at 3.13 s. Connecting takes another 0.2 s, so the plan made at 0.5 s waits about 2.83 s.
    EXPECT_NEAR(start + 0.5 + plan.delay, client->lost[0].first + 3 + 0.2, 1.0 / 60 + 1e-9);
    Engine::RunFor(3);
    EXPECT_TRUE(device->IsAdvertising());
    EXPECT_EQ(device->Slot0().version, "3.7.0");
}

TEST_F(SmpDeviceTest, FaultsDropDelayAndCutTheLink) {
    auto device = radio->AddDevice(DefaultDeviceDescription());
    auto client = Connect(*device);
    // Replies are counted from 1: the one to sequence 1 is lost, the one to 2 is a second late,
    // and 3 arrives first.
    device->DropSmpReply(1);
    device->DelaySmpReply(2, 1.0);
    Write(*device, *client, ReadState(1));
    Write(*device, *client, ReadState(2));
    Write(*device, *client, ReadState(3));
    Engine::RunFor(0.2);
    ASSERT_EQ(client->pieces.size(), 1u);
    EXPECT_EQ(client->pieces[0].second[6], 3);
    Engine::RunFor(1.0);
    ASSERT_EQ(client->pieces.size(), 2u);
    EXPECT_EQ(client->pieces[1].second[6], 2);

    // The first chunk brings 100 bytes and is answered. The second makes 200, which passes 150 and
    // cuts the link.
    device->DropLinkAfterUploadBytes(150);
    Write(*device, *client, Upload(0, Bytes(100, 1), 1000));
    Engine::RunFor(0.1);
    Write(*device, *client, Upload(100, Bytes(100, 1)));
    Engine::RunFor(0.2);
    EXPECT_EQ(client->lost.size(), 1u);
    EXPECT_EQ(client->pieces.size(), 3u) << "the chunk that reached the limit is not answered";
}

TEST_F(SmpDeviceTest, TheDescriptionsSmpOptionsDropDelayRefuseCutAndIgnoreTheReset) {
    // The description picks replies by kind of request, not by position as the calls in the test
    // above do.
    DeviceDescription d = ParseDeviceDescription(
        R"({"smp": {"dropReplies": ["imageTest"], "delayReplies": {"imageState": 2}, "refuseUploads": 6,
                    "ignoreReset": true}})");
    auto device = radio->AddDevice(d);
    auto client = Connect(*device);
    Write(*device, *client, Mark(false, Bytes(32, 1)));
    Write(*device, *client, ReadState(7));
    Write(*device, *client, Upload(0, Bytes(10, 1), 100));
    Engine::RunFor(0.5);
    ASSERT_EQ(client->pieces.size(), 1u) << "the test reply is lost and the state reply is late";
    EXPECT_EQ(BodyOf(client->pieces[0].second), (cbor::Value{{"rc", 6}}));
    // The state reply was held for 2 s on top of its usual delay and falls due before 2.5 s.
    Engine::RunFor(2);
    ASSERT_EQ(client->pieces.size(), 2u);
    EXPECT_EQ(client->pieces[1].second[6], 7);
    Write(*device, *client, Request(2, 0, 5, cbor::Value::object()));
    Engine::RunFor(1);
    EXPECT_EQ(client->pieces.size(), 3u);
    EXPECT_TRUE(client->lost.empty()) << "the reset is answered and ignored";
    EXPECT_TRUE(device->IsConnected());

    // Needs its own id because the first device already uses the default one on the same radio.
    auto cut = radio->AddDevice(ParseDeviceDescription(R"({"id": "C8:4B:10:7F:3A:02", "smp": {"dropLinkAfterUploadBytes": 150}})"));
    auto cutClient = Connect(*cut);
    Write(*cut, *cutClient, Upload(0, Bytes(100, 1), 1000));
    Engine::RunFor(0.1);
    Write(*cut, *cutClient, Upload(100, Bytes(100, 1)));
    Engine::RunFor(0.2);
    EXPECT_EQ(cutClient->lost.size(), 1u);
    // The same limit set in the description behaves like the call: one chunk is answered, and the
    // one that passes 150 is not.
    EXPECT_EQ(cutClient->pieces.size(), 1u);
}

}  // namespace
}  // namespace virel::sim
