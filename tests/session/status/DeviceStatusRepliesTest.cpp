// Reply parsing: what each reply fills, and the malformed or out-of-range replies that change
// nothing.
#include <gtest/gtest.h>

#include <functional>

#include "session/cache/CartridgeDataCache.h"
#include "tests/session/status/StatusTestSupport.h"

namespace virel::session::testing {
namespace {

// One reply and the state it must leave behind. The model decides how many channels are accepted,
// and the transport whether a battery level is taken without a poll.
struct ReplyCase {
    const char* name;
    std::string model;
    DeviceStatusLink::DeviceState transport;
    Kyt::Bytes reply;
    std::function<void(const DeviceStatus&)> check;
};

class ReplyTest : public StatusTest, public ::testing::WithParamInterface<ReplyCase> {};

TEST_P(ReplyTest, AppliesOrIgnoresTheReply) {
    const ReplyCase& c = GetParam();
    // Model and transport are put in place before the session begins, so the model is bound to the
    // link as the case describes it.
    link.model = c.model;
    link.state = c.transport;
    ASSERT_TRUE(status->BeginConnectionSession());
    // A marker for replies that must be ignored: if it is still there afterwards, the firmware
    // text was not touched. It is set after the session begins, so that the start can't overwrite
    // it.
    status->firmwareVersion = "before";
    Deliver(c.reply);
    c.check(*status);
}

const auto kBle = DeviceStatusLink::DeviceState::BLE_STATE;
const auto kSerial = DeviceStatusLink::DeviceState::SERIAL_STATE;

// In these frames the second byte is the reply code, the next two are the payload length with the
// low byte first, and the payload follows. {0, 5, 6, 0, ...} is thus code 5 with six payload
// bytes.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReplyTest,
    ::testing::Values(
        ReplyCase{"BurstCount", "", kBle, {0x00, 0x18, 0x04, 0x00, 0x03, 0x01, 0x02, 0x03},
                  [](const DeviceStatus& s) {
                      // A reply for channel 3 grows the empty list to four entries. The size is
                      // asserted first because the lines below index into it.
                      ASSERT_EQ(s.channelData.size(), 4u);
                      // The count is three bytes, highest first: 1 * 65536 + 2 * 256 + 3 = 66051.
                      EXPECT_EQ(s.channelData[3].burstCount, 66051);
                      EXPECT_EQ(s.channelData[3].tube, 3);
                  }},
        ReplyCase{"ShortBurstCount", "", kBle, {0x00, 0x18, 0x03, 0x00, 0x03, 0x01, 0x02},
                  [](const DeviceStatus& s) { EXPECT_TRUE(s.channelData.empty()); }},
        ReplyCase{"ColourPastTheChannelCount", "Virel Core", kBle, {0, 46, 4, 0, 12, 10, 20, 30},
                  [](const DeviceStatus& s) { EXPECT_TRUE(s.channelData.empty()); }},
        ReplyCase{"ColourOfTheLastChannel", "Virel Core", kBle, {0, 46, 4, 0, 9, 255, 0, 51},
                  [](const DeviceStatus& s) {
                      // Channel 9 is the last of the ten on this model, so it is still accepted,
                      // whereas 10 and 12 are refused in the neighbouring cases.
                      ASSERT_EQ(s.channelData.size(), 10u);
                      // Colour bytes are scaled by 255, so 51 becomes 0.2; alpha is not in the
                      // reply and is set to 1.
                      EXPECT_EQ(s.channelData[9].color, engine::Color(1, 0, 0.2f, 1));
                  }},
        ReplyCase{"ScentNamePastTheChannelCount", "Virel Core", kBle, {0, 29, 3, 0, 10, 'A', 'B'},
                  [](const DeviceStatus& s) { EXPECT_TRUE(s.channelData.empty()); }},
        ReplyCase{"ScentNameLosesTrailingNuls", "", kBle, {0, 29, 5, 0, 2, 'A', 'B', 0, 0},
                  [](const DeviceStatus& s) { EXPECT_EQ(s.channelData.at(2).name, "AB"); }},
        ReplyCase{"ScentNameKeepsSpaces", "", kBle, {0, 29, 4, 0, 2, 'A', ' ', ' '},
                  [](const DeviceStatus& s) { EXPECT_EQ(s.channelData.at(2).name, "A  "); }},
        ReplyCase{"ScentNameOfChannelOnly", "", kBle, {0, 29, 1, 0, 4},
                  [](const DeviceStatus& s) {
                      // A payload of just the channel byte is a valid empty name, and the entry
                      // for the channel is still created.
                      EXPECT_EQ(s.channelData.at(4).name, "");
                      EXPECT_EQ(s.channelData.at(4).tube, 4);
                  }},
        ReplyCase{"FirmwareText", "", kBle, {0, 5, 6, 0, '3', '.', '4', '.', '0', 0},
                  [](const DeviceStatus& s) { EXPECT_EQ(s.firmwareVersion, "3.4.0"); }},
        ReplyCase{"LengthPastTheReceivedBytes", "", kBle, {0, 5, 10, 0, '3', '.', '4'},
                  [](const DeviceStatus& s) { EXPECT_EQ(s.firmwareVersion, "before"); }},
        ReplyCase{"BurstCountLengthPastTheReceivedBytes", "", kBle, {0, 24, 9, 0, 3, 1, 2, 3},
                  [](const DeviceStatus& s) { EXPECT_TRUE(s.channelData.empty()); }},
        ReplyCase{"HeaderOnly", "", kBle, {0, 5, 0},
                  [](const DeviceStatus& s) { EXPECT_EQ(s.firmwareVersion, "before"); }},
        ReplyCase{"DeviceVersionReplyIsIgnored", "", kBle, {0, 11, 1, 0, '7'},
                  [](const DeviceStatus& s) { EXPECT_EQ(s.deviceVersion, ""); }},
        ReplyCase{"BatteryOverSerial", "", kSerial, {0, 13, 1, 0, 51},
                  [](const DeviceStatus& s) {
                      EXPECT_TRUE(s.batteryLevelKnown);
                      // The level byte is scaled by 255 as well: 51 / 255 = 0.2, which already
                      // counts as not good.
                      EXPECT_FLOAT_EQ(s.batteryLevel, 0.2f);
                      EXPECT_FALSE(s.batteryLevelGood);
                  }},
        ReplyCase{"BatteryWithoutALevelByte", "", kSerial, {0, 13, 0, 0},
                  [](const DeviceStatus& s) {
                      // With no level byte the reply changes nothing: the level stays unknown, and
                      // an unknown level is not reported as bad.
                      EXPECT_FALSE(s.batteryLevelKnown);
                      EXPECT_TRUE(s.batteryLevelGood);
                  }},
        ReplyCase{"BatteryOverBleWithoutAPoll", "", kBle, {0, 13, 1, 0, 51},
                  [](const DeviceStatus& s) { EXPECT_FALSE(s.batteryLevelKnown); }}),
    [](const auto& info) { return std::string(info.param.name); });

// Covers both ways of being unbound: no session begun yet, and a session begun under an id the
// link has since left.
TEST_F(StatusTest, RepliesAreOnlyAppliedWhileBoundToTheCurrentSession) {
    Deliver(ScriptedDevice::TextReply(5, "1.0.0"));
    EXPECT_EQ(status->firmwareVersion, "");
    ASSERT_TRUE(status->BeginConnectionSession());
    // The link moves to another session while the model stays bound to the earlier one, so the
    // same reply is now stale.
    ++link.sessionId;
    Deliver(ScriptedDevice::TextReply(5, "1.0.0"));
    EXPECT_EQ(status->firmwareVersion, "");
}

TEST_F(StatusTest, IdentityRepliesRaiseTheirEventsAndBurstCountsReachTheCache) {
    std::vector<std::string> names, serials, cartridges;
    std::vector<int> counts;
    DeviceStatus::OnDeviceNameChanged.Add([&](const std::string& n) { names.push_back(n); });
    DeviceStatus::OnDeviceSerialObserved.Add([&](const std::string& s) { serials.push_back(s); });
    DeviceStatus::OnCartridgeSerialObserved.Add([&](const std::string& s) { cartridges.push_back(s); });
    DeviceStatus::OnCartridgeBurstCountObserved.Add(
        [&](const std::string& serial, int channel, int count) {
            EXPECT_EQ(serial, "S9");
            // Packs channel and count into one number so that a single comparison checks both:
            // channel 1 with count 9 gives 1000009.
            counts.push_back(channel * 1000000 + count);
        });
    ASSERT_TRUE(status->BeginConnectionSession());
    Deliver(ScriptedDevice::TextReply(7, "Qbert"));
    Deliver(ScriptedDevice::TextReply(9, "D1"));
    // The cartridge serial has to arrive before the burst count, because the count is reported and
    // cached under that serial.
    Deliver(ScriptedDevice::TextReply(33, "S9"));
    Deliver(ScriptedDevice::Reply(24, {1, 0, 0, 9}));
    EXPECT_EQ(names, std::vector<std::string>{"Qbert"});
    EXPECT_EQ(serials, std::vector<std::string>{"D1"});
    EXPECT_EQ(cartridges, std::vector<std::string>{"S9"});
    EXPECT_EQ(counts, std::vector<int>{1000009});
    CartridgeDataCache::CartridgeStateRecord record;
    ASSERT_TRUE(CartridgeDataCache::TryGetCartridgeState("S9", record));
    // The record is indexed by channel. Channel 0 has had no reply, so its place is filled with
    // -1, which keeps it apart from a real count of 0.
    EXPECT_EQ(record.burstCounts, (std::vector<int>{-1, 9}));
}

// A view woken in the same frame as the model listens from its OnEnable, before any Start.
class ReplyProbe final : public engine::Component {
    VIREL_COMPONENT("Test.ReplyProbe")
public:
    std::vector<std::string> serialsSeen;

protected:
    void OnEnable() override {
        // Notes what the model holds at the moment this handler runs. Had the model not yet
        // applied the reply, an empty serial would be recorded.
        Kyt::MessageQueueManager::OnHandleResponse.Add(*this, [this](const Kyt::Frame&) {
            serialsSeen.push_back(DeviceStatus::instance()->cartridgeSerial);
        });
    }
};

// Puts the probe into the scene before the first frame, so that it wakes together with the status
// model and not after it.
class FirstSceneViewTest : public StatusTest {
protected:
    void BeforeFirstFrame() override { probe = engine::GameObject::Create("View")->AddComponent<ReplyProbe>(); }
    ReplyProbe* probe = nullptr;
};

// The order matters to views that read the model from their own reply handler: they must find the
// new value there, not the one from before the reply.
TEST_F(FirstSceneViewTest, TheModelAppliesAReplyBeforeAViewOfTheFirstSceneSeesIt) {
    ASSERT_TRUE(status->BeginConnectionSession());
    Deliver(ScriptedDevice::TextReply(33, "S9"));
    EXPECT_EQ(probe->serialsSeen, std::vector<std::string>{"S9"});
}

TEST_F(StatusTest, ManufacturingSettersRefuseChannelsOutsideTheSizedArray) {
    // The device doesn't answer, so what changes below comes from the setters themselves.
    device.silent = true;
    ASSERT_TRUE(status->BeginConnectionSession());
    // The tube array has not been sized yet, so even channel 0 is refused.
    status->SetTMaxT(0, 5);
    EXPECT_TRUE(link.issued.empty());
    // With ten entries the valid channels are 0 to 9. The calls below try 10, -1 and 12, and a
    // refused call must neither send a message nor change the local state.
    status->tubeData = std::vector<TubeData>(10);
    status->SetTMaxT(10, 5);
    status->SetSMaxT(-1, 5);
    status->SaveLocalBurstCount(12, 90000);
    EXPECT_TRUE(link.issued.empty());
    EXPECT_TRUE(status->burstCountGood);

    // The value goes out as three bytes, highest first, after the channel: 0x010203 for channel 9
    // gives the payload 9, 1, 2, 3. The local copy is updated without waiting for a reply.
    status->SetTMaxT(9, 0x010203);
    // Changes local state alone: the single frame received belongs to the setter above. A count of
    // 90000 marks the tube as low and clears the overall good flag.
    status->SaveLocalBurstCount(1, 90000);
    Run(0.2);
    ASSERT_EQ(device.received.size(), 1u);
    EXPECT_EQ(device.received[0].bytes, (Kyt::Bytes{0, 47, 4, 0, 9, 1, 2, 3}));
    EXPECT_EQ((*status->tubeData)[9].tMaxT, 0x010203);
    EXPECT_FALSE(status->burstCountGood);
    EXPECT_TRUE((*status->tubeData)[1].isLow);
}

TEST_F(StatusTest, LocalRenameIsTrimmedCutAndSent) {
    device.silent = true;
    ASSERT_TRUE(status->BeginConnectionSession());
    // A name that is blank after trimming is dropped without a message, which is why just one
    // frame arrives below.
    status->SetDeviceName("   ");
    status->SetDeviceName("  Kitchen Virel ");
    // Trimming comes before the cut to six characters; the other way round, the two leading spaces
    // would use up part of the six.
    EXPECT_EQ(status->deviceName, "Kitche");
    Run(0.2);
    ASSERT_EQ(device.received.size(), 1u);
    EXPECT_EQ(device.received[0].bytes, (Kyt::Bytes{0, 40, 6, 0, 'K', 'i', 't', 'c', 'h', 'e'}));
}

// Two limits apply: six characters, counted as characters and not bytes, and then the bytes that
// one write can carry. Seven two-byte letters are cut to six, which is 12 bytes. With a write size
// of 7 there are 3 payload bytes, so "ab" fits but the two-byte letter after it is left out whole,
// never split.
TEST_F(StatusTest, ALocalRenameIsCutToWholeCharactersThatFitOneMessage) {
    const struct {
        const char* typed;
        int maxWrite;  // the link's write size: the header's 4 bytes and the payload
        const char* stored;
    } cases[] = {
        {"a\u00E9\u00E9\u00E9\u00E9", 0, "a\u00E9\u00E9\u00E9\u00E9"},
        {"\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9", 0, "\u00E9\u00E9\u00E9\u00E9\u00E9\u00E9"},
        // Six four-byte characters are 24 bytes; a 20-byte write carries 16 of them.
        {"\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600\U0001F600", 20,
         "\U0001F600\U0001F600\U0001F600\U0001F600"},
        {"ab\u00E9", 7, "ab"},
    };
    device.silent = true;
    ASSERT_TRUE(status->BeginConnectionSession());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // In the cases with 0 the write size sets no limit, and the six-character rule alone
        // decides.
        device.maxWrite = c.maxWrite;
        device.received.clear();
        status->SetDeviceName(c.typed);
        EXPECT_EQ(status->deviceName, c.stored);
        Run(0.2);
        ASSERT_EQ(device.received.size(), 1u);
        const Kyt::Bytes& frame = device.received[0].bytes;
        // Skips the four header bytes, to check that the device was sent the same text that is
        // stored locally.
        EXPECT_EQ(std::string(frame.begin() + 4, frame.end()), c.stored);
    }
}

TEST_F(StatusTest, AChangedCartridgeSerialResetsItsDates) {
    ASSERT_TRUE(status->BeginConnectionSession());
    // Starts from the error text so that the dates arrive before a real serial is known; they must
    // survive the serial that follows.
    Deliver(ScriptedDevice::TextReply(33, "ERROR"));
    Deliver(ScriptedDevice::TextReply(31, "2026-01-10"));
    Deliver(ScriptedDevice::TextReply(57, "2026-01-12"));
    // From "ERROR" to a serial is no change of cartridge.
    Deliver(ScriptedDevice::TextReply(33, "S1"));
    EXPECT_TRUE(status->CartridgeFirstUseDateVerified());
    EXPECT_EQ(status->cartridgeFillDate, "2026-01-10");

    // Going from one real serial to another means a different cartridge, so both dates and their
    // verified marks are cleared; otherwise the dates of S1 would be shown for S2.
    Deliver(ScriptedDevice::TextReply(33, "S2"));
    EXPECT_EQ(status->cartridgeSerial, "S2");
    EXPECT_EQ(status->cartridgeFillDate, "");
    EXPECT_EQ(status->cartridgeFirstUseDate, "");
    EXPECT_FALSE(status->CartridgeFillDateVerified());
    EXPECT_FALSE(status->CartridgeFirstUseDateVerified());
}

}  // namespace
}  // namespace virel::session::testing
