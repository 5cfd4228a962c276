/*
 * Feeds notification bytes to KytMessage::ReceiveMessage and checks the log lines, the events
 * raised and what reaches the queue. The reader first picks out the transfer packets by their lead
 * byte, then requires at least four bytes with a zero in the fourth, and then acts on the type in
 * the second byte. Replies for the queue come back through OnHandleResponse, which the tests check
 * after an engine step. The connect response is handled apart, as it depends on the link's state
 * and on a mark kept by MessageQueueManager.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "link/protocol/KytMessage.h"
#include "platform/engine/Log.h"
#include "tests/link/LinkTestSupport.h"

namespace Kyt::testing {
namespace {
using virel::engine::Debug;
using virel::engine::ScopedLogCapture;
using Strings = std::vector<std::string>;

// Records what the reader raised, in order, as short texts.
class ReaderEvents {
public:
    // The handlers capture this, so the object has to stay in place and alive through every read
    // or step that can raise them.
    ReaderEvents() {
        KytMessage::OnUploadData.Add([this](int p) { seen.push_back("UploadData(" + std::to_string(p) + ")"); });
        KytMessage::OnDoneUpdating.Add([this] { seen.push_back("DoneUpdating"); });
        KytMessage::OnCSVCanUpload.Add([this] { seen.push_back("CSVCanUpload"); });
        KytMessage::OnScentNameReceived.Add([this](const std::string& n, int c) {
            seen.push_back("ScentName(" + n + "," + std::to_string(c) + ")");
        });
        KytMessage::OnCartridgeNameReceived.Add([this](const std::string& n) { seen.push_back("CartridgeName(" + n + ")"); });
        MessageQueueManager::OnHandleResponse.Add([this](const Frame& f) { handedOut.push_back(f.bytes()); });
    }
    Strings seen;
    // Kept apart from seen, so the order between a reader event and a queue delivery is not
    // recorded.
    std::vector<Bytes> handedOut;
};

struct ReadCase {
    const char* name;
    Bytes data;
    Strings logs;    // engine log lines written while reading
    Strings events;  // raised by the reader
    bool handedToQueue;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReceiveMessageTest : public LinkTest, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReceiveMessageTest, DispatchesByShapeAndType) {
    const ReadCase& c = GetParam();
    ReaderEvents events;
    // The flag starts out set, so each case also shows whether its packet ends the transfer.
    MessageQueueManager::bIsDoingOTA = true;
    {
        ScopedLogCapture log;
        KytMessage::ReceiveMessage(c.data);
        EXPECT_EQ(log->Messages(), c.logs);
    }
    EXPECT_EQ(events.seen, c.events);
    // Only the transfer-complete packet ends the transfer mode.
    EXPECT_EQ(MessageQueueManager::bIsDoingOTA, c.events != Strings{"DoneUpdating"});
    // The queue gets one engine frame to hand out what it was given before handedOut is compared.
    Step();
    EXPECT_EQ(events.handedOut, c.handedToQueue ? std::vector<Bytes>{c.data} : std::vector<Bytes>{});
}

// The upload position is big-endian: 0x01, 0x2C is 256 + 44 = 300. A scent name's length covers
// the channel byte too, so 5 means four characters. A length of 9 with one character present is
// cut to the data and still gives M, while a length of 0 raises no event although the packet goes
// to the queue. The pack name stops at its length of 3 and leaves out the trailing x. Bytes
// outside ASCII show as a question mark. Types 0 and 1 are logged but kept from the queue.
INSTANTIATE_TEST_SUITE_P(
    Packets, ReceiveMessageTest,
    ::testing::Values(
        ReadCase{"Empty", {}, {"Bad Message 0: null or empty"}, {}, false},
        ReadCase{"UploadPosition", {241, 0x01, 0x2C}, {"Received call for Update Data Pos: 300"}, {"UploadData(300)"}, false},
        ReadCase{"UploadPositionTooShort", {241, 1}, {"Received OTA upload position packet that is too short."}, {}, false},
        ReadCase{"FastMode", {170, 1}, {"Received First call to UploadData Fast Mode"}, {}, false},
        ReadCase{"SlowMode", {170, 0}, {"Received First call to UploadData Slow Mode"}, {"UploadData(0)"}, false},
        ReadCase{"ModeTooShort", {170}, {"Received OTA mode packet that is too short."}, {}, false},
        ReadCase{"TransferComplete", {242}, {"OTA Progress Update: 100% Transfer Complete"}, {"DoneUpdating"}, false},
        ReadCase{"ProgressText", {15, '5', '0', '%'}, {"OTA Progress Update: 50%"}, {}, false},
        ReadCase{"ShortUnknown", {0x41, 0x42}, {"Bad Message 1: <4", "0x41, 0x42", "AB"}, {}, false},
        ReadCase{"HeaderNotEndingInZero",
                 {0x41, 0x42, 0x43, 0x44, 0xC8},
                 {"Bad Message 3: header does not end in 0", "0x41, 0x42, 0x43, 0x44, 0xC8", "ABCD?"},
                 {},
                 false},
        ReadCase{"ScentName",
                 {0, 29, 5, 0, 2, 0x4D, 0x69, 0x6E, 0x74},
                 {"CARTRIDGE_SCENT_NAMES_RESPONSE : 0x00, 0x1D, 0x05, 0x00, 0x02, 0x4D, 0x69, 0x6E, 0x74"},
                 {"ScentName(Mint,2)"},
                 true},
        ReadCase{"ScentNameLengthPastTheData",
                 {0, 29, 9, 0, 2, 'M'},
                 {"CARTRIDGE_SCENT_NAMES_RESPONSE : 0x00, 0x1D, 0x09, 0x00, 0x02, 0x4D"},
                 {"ScentName(M,2)"},
                 true},
        ReadCase{"ScentNameLengthZero",
                 {0, 29, 0, 0, 2, 'M'},
                 {"CARTRIDGE_SCENT_NAMES_RESPONSE : 0x00, 0x1D, 0x00, 0x00, 0x02, 0x4D"},
                 {},
                 true},
        ReadCase{"ScentNameNotAscii",
                 {0, 29, 2, 0, 1, 0xC3},
                 {"CARTRIDGE_SCENT_NAMES_RESPONSE : 0x00, 0x1D, 0x02, 0x00, 0x01, 0xC3"},
                 {"ScentName(?,1)"},
                 true},
        ReadCase{"PackName",
                 {0, 35, 3, 0, 'P', 'k', '1', 'x'},
                 {"CARTRIDGE_SCENT_PACK_NAME_RESPONSE : 0x00, 0x23, 0x03, 0x00, 0x50, 0x6B, 0x31, 0x78"},
                 {"CartridgeName(Pk1)"},
                 true},
        ReadCase{"CsvSaved", {0, 209, 0, 0}, {"DEVICE_SAVE_CSV_RESPONSE : 0x00, 0xD1, 0x00, 0x00"}, {"CSVCanUpload"}, true},
        ReadCase{"Heartbeat", {0, 1, 2, 0, 'h', 'i'}, {"SERIAL_HEARTBEAT_INFO : 0x00, 0x01, 0x02, 0x00, 0x68, 0x69"}, {}, false},
        ReadCase{"TypeZero", {0, 0, 0, 0}, {"NONE : 0x00, 0x00, 0x00, 0x00"}, {}, false},
        ReadCase{"SettingsReplyOutsideTheEnumeration", {0, 63, 1, 0, 5}, {"0x3F : 0x00, 0x3F, 0x01, 0x00, 0x05"}, {}, true},
        ReadCase{"BatteryReply", {0, 13, 1, 0, 200}, {"DEVICE_BATTERY_LEVEL_RESPONSE : 0x00, 0x0D, 0x01, 0x00, 0xC8"}, {}, true}));

TEST_F(LinkTest, ConnectResponseStartsTheCsvUploadOncePerConnection) {
    ReaderEvents events;
    const Bytes connect{0, 2, 0, 0};

    // A response that arrives before the link is connected must not set the mark; if it did, the
    // repeat after connecting would be skipped and the upload would never start.
    link.connected = false;
    {
        ScopedLogCapture log;
        KytMessage::ReceiveMessage(connect);
        EXPECT_EQ(log->Messages(),
                  Strings{"DEVICE_APP_CONNECT_RESPONSE received before ConnectionManager is connected; deferring."});
    }
    EXPECT_EQ(link.csvUploads, 0);
    EXPECT_FALSE(MessageQueueManager::HasProcessedDeviceAppConnect());

    link.connected = true;
    KytMessage::ReceiveMessage(connect);
    // The repeat finds the mark already set, so the upload count stays at 1.
    KytMessage::ReceiveMessage(connect);
    EXPECT_EQ(link.csvUploads, 1);
    EXPECT_TRUE(MessageQueueManager::HasProcessedDeviceAppConnect());

    // A disconnect clears the mark; the next connection uploads again.
    MessageQueueManager::ClearPendingMessagesForDisconnect();
    KytMessage::ReceiveMessage(connect);
    EXPECT_EQ(link.csvUploads, 2);

    Step();
    EXPECT_TRUE(events.handedOut.empty());  // never given to the queue
}

TEST_F(LinkTest, ConnectResponseWithoutALinkIsDeferred) {
    // With no link bound the reader takes the same deferring path as for a disconnected one.
    // TearDown unbinds this link a second time.
    DeviceLink::Unbind(&link);
    ScopedLogCapture log;
    KytMessage::ReceiveMessage(Bytes{0, 2, 0, 0});
    EXPECT_TRUE(log->Contains("deferring"));
    EXPECT_FALSE(MessageQueueManager::HasProcessedDeviceAppConnect());
}

// Random notifications, shaped to reach every branch; ASan reports any read past the data.
TEST_F(LinkTest, RandomBytesNeverCrashOrReadPastTheData) {
    ReaderEvents events;
    // Logging is off for the 20000 reads and has to be turned on again below, because the console
    // is shared with other tests.
    Debug::Console().SetEnabled(false);
    // The fixed seed makes the sequence repeat from run to run, so a failure can be reproduced.
    std::mt19937 rng(12345);
    auto byte = [&] { return static_cast<std::uint8_t>(rng() & 0xFF); };
    // Purely random bytes would seldom form a valid header. Zero is listed three times to favour
    // framed packets, and three quarters of the longer inputs get the zero that the fourth byte
    // needs.
    const std::uint8_t firsts[] = {0, 15, 170, 241, 242, 0, 0};
    const std::uint8_t types[] = {1, 2, 29, 35, 209, 13, 46};
    std::size_t longestName = 0;
    KytMessage::OnScentNameReceived.Add([&](const std::string& n, int) { longestName = std::max(longestName, n.size()); });
    std::size_t longestInput = 0;
    for (int i = 0; i < 20000; ++i) {
        Bytes data(rng() % 14);
        for (auto& b : data) b = byte();
        if (!data.empty() && rng() % 2) data[0] = firsts[rng() % std::size(firsts)];
        if (data.size() > 1 && rng() % 2) data[1] = types[rng() % std::size(types)];
        if (data.size() > 3 && rng() % 4) data[3] = 0;
        link.connected = rng() % 2;
        // Without an occasional reset, the first accepted connect response would close the upload
        // branch for the rest of the loop.
        if (rng() % 8 == 0) MessageQueueManager::ResetDeviceAppConnectState();
        longestInput = std::max(longestInput, data.size());
        KytMessage::ReceiveMessage(data);
        if (i % 500 == 0) Step();
    }
    Step();
    Debug::Console().SetEnabled(true);
    // A name is always preceded by header and channel bytes, so one as long as the longest input
    // would mean that it ran past its data.
    EXPECT_LT(longestName, longestInput);
    for (const Bytes& f : events.handedOut) {
        // The size check is an ASSERT because the two lines after it index the frame.
        ASSERT_GE(f.size(), 4u);
        EXPECT_EQ(f[3], 0);
        EXPECT_GT(f[1], 2);
    }
    // Guards against the loop above passing merely because nothing was delivered.
    EXPECT_FALSE(events.handedOut.empty());
}

}  // namespace
}  // namespace Kyt::testing
