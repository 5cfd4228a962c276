// A local client that names targets the device does not have, or sends values of the wrong type:
// it gets a failure, nothing reaches the device, and the device link stays up.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Base64.h"
#include "tests/triggers/gamelink/GameLinkTestSupport.h"

namespace virel::triggers::testing {
namespace {

constexpr std::string_view DataCharacteristic = "6e400003-b5a3-f393-e0a9-e50e24dcca9e";
constexpr std::string_view SmpService = "8d53dc1d-1db7-4cd3-868b-8a527460aa84";
constexpr std::string_view SmpCharacteristic = "da2e7828-fbce-4e01-ae9e-261174997c48";
constexpr std::string_view Missing = "ffff0000-0000-0000-0000-000000000000";
// The full 128-bit forms of the standard short UUIDs 180F and 2A19, used to show that either
// spelling reaches the same characteristic.
constexpr std::string_view BatteryService = "0000180f-0000-1000-8000-00805f9b34fb";
constexpr std::string_view BatteryLevel = "00002a19-0000-1000-8000-00805f9b34fb";
constexpr std::string_view StatusRequest = R"(send={"type":"device.status","id":"s"})";

// Builds one script step for the peer. An empty service leaves the field out altogether, so the
// bridge has to find the characteristic without it.
std::string Subscribe(int id, std::string_view service, std::string_view characteristic) {
    std::string text = R"(send={"type":"gatt.subscribe","id":)" + std::to_string(id);
    if (!service.empty()) text += R"(,"service":")" + std::string(service) + "\"";
    return text + R"(,"characteristic":")" + std::string(characteristic) + R"("})";
}

// The exact line expected from the peer for a subscription. Replies are compared as whole strings,
// so the field order here matters: type, ok, id, then error on failure.
std::string SubscribeReply(int id, std::string_view error = {}) {
    std::string text = R"(binary {"type":"gatt.subscribe","ok":)" + std::string(error.empty() ? "true" : "false") +
                       R"(,"id":)" + std::to_string(id);
    if (!error.empty()) text += R"(,"error":")" + std::string(error) + "\"";
    return text + "}";
}

class GameLinkHostileInputTest : public GameLinkTest {
protected:
    // What the client sent that reached the device.
    std::vector<sim::GattRecord> Received() const {
        std::vector<sim::GattRecord> out;
        for (const auto& record : device->Records())
            if (record.direction == sim::Direction::Received) out.push_back(record);
        return out;
    }
    // The link is still up and the bridge says so.
    void ExpectStillConnected(const std::string& statusReply) {
        // Asks the bridge, the link and the simulated device separately, since one of them could
        // hold an outdated state. The event check also catches a link that dropped and came back
        // in the meantime.
        EXPECT_EQ(Message(statusReply)["deviceConnected"], true) << statusReply;
        EXPECT_TRUE(link->isConnected);
        EXPECT_TRUE(device->IsConnected());
        EXPECT_FALSE(HasEvent("disconnected")) << ::testing::PrintToString(events);
    }
};

// Each request in the script is followed by a "recv", so reply i belongs to request i + 1, and the
// status request at the end shows the link after both the failures and the successes.
TEST_F(GameLinkHostileInputTest, SubscriptionsAreAnsweredByTheDeviceAndAFailedOneLeavesTheLinkUp) {
    ConnectReady();
    CreateBridge();
    // Connecting makes subscriptions of its own, so the final check compares against this snapshot
    // plus what the client added.
    const auto subscriptionsBefore = device->Subscriptions();
    // Affects the next subscribe call alone. Requests 1 and 2 name the same target, so the success
    // of the second proves that the failed first one left nothing behind to block it.
    plugin->ThrowOnNextCall("subscribe", "java.lang.IllegalStateException", "GATT busy");
    const auto lines = Peer({
        // The plug-in throws: the request fails at once and is not left pending.
        Subscribe(1, SmpService, SmpCharacteristic),
        "recv",
        Subscribe(2, SmpService, SmpCharacteristic),
        "recv",
        // The data characteristic under a service it does not belong to: the device refuses it.
        Subscribe(3, "x", DataCharacteristic),
        "recv",
        Subscribe(4, "", Missing),
        "recv",
        // Confirmed during the connection's set-up: answered at once.
        Subscribe(5, "", DataCharacteristic),
        "recv",
        // Short and full forms name the same battery level characteristic.
        Subscribe(6, "180F", "2A19"),
        "recv",
        Subscribe(7, BatteryService, BatteryLevel),
        "recv",
        std::string(StatusRequest),
        "recv",
    });
    const auto replies = Replies(lines);
    ASSERT_EQ(replies.size(), 8u) << ::testing::PrintToString(lines);
    EXPECT_EQ(replies[0], SubscribeReply(1, "GATT subscribe failed: GATT busy"));
    EXPECT_EQ(replies[1], SubscribeReply(2));
    EXPECT_EQ(replies[2], SubscribeReply(3, "GATT subscribe failed: CharacteristicNotFound"));
    EXPECT_EQ(replies[3], SubscribeReply(4, "GATT subscribe failed: CharacteristicNotFound"));
    EXPECT_EQ(replies[4], SubscribeReply(5));
    EXPECT_EQ(replies[5], SubscribeReply(6));
    EXPECT_EQ(replies[6], SubscribeReply(7));
    ExpectStillConnected(replies[7]);
    EXPECT_TRUE(link->CanAcceptNextOdorCommand());
    // Two additions are expected from seven requests: 1, 3 and 4 failed, 5 was already subscribed,
    // and 6 and 7 name the same characteristic.
    auto expected = subscriptionsBefore;
    expected.insert(std::string(SmpCharacteristic));
    expected.insert(std::string(BatteryLevel));
    EXPECT_EQ(device->Subscriptions(), expected);
    EXPECT_TRUE(Received().empty());
}

// The refusal has to come from the bridge itself. The test therefore looks at the reply, the
// device's records and the plug-in's error log, because a write that was sent and then rejected
// would also produce a failed reply.
TEST_F(GameLinkHostileInputTest, AWriteToACharacteristicWithoutAWriteLimitIsRefusedBeforeSending) {
    ConnectReady();
    CreateBridge();
    // A well-formed odor frame with intensity 200, so the target is the one thing wrong with the
    // request and analytics can still read the command.
    const Kyt::Bytes sweet{227, 20, 8, 0, 4, 200, 'S', 'w', 'e', 'e', 't', 10};
    const auto lines = Peer({
        R"(send={"type":"gatt.write","id":1,"characteristic":")" + std::string(Missing) + R"(","bytes":")" +
            engine::base64::Encode(sweet) + R"("})",
        "recv",
        std::string(StatusRequest),
        "recv",
    });
    const auto replies = Replies(lines);
    ASSERT_EQ(replies.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(replies[0], R"(binary {"type":"gatt.write.result","ok":false,"id":1,"error":"GATT write failed: )"
                          R"(the connected device has no writable characteristic ')" +
                              std::string(Missing) + R"('."})");
    ExpectStillConnected(replies[1]);
    // Gives a write that was wrongly queued time to reach the device before the checks that
    // nothing did.
    Run(0.5);
    EXPECT_TRUE(Received().empty());
    EXPECT_FALSE(log->Contains("BLE Write Error")) << "the write was handed to the plug-in";
    const auto events = ReadBridgeEvents().lines;
    // The refused write is still counted once, as a failed command. Intensity 200 of 255 is about
    // 78 percent, which falls in the 76_100 band.
    EXPECT_EQ(std::count(events.begin(), events.end(), "command|sweet|76_100|false|gatt_write_failed"), 1)
        << ::testing::PrintToString(events);
}

TEST_F(GameLinkHostileInputTest, AnIntensityThatIsNotANumberPlaysNothing) {
    ConnectReady();
    CreateBridge();
    // Only the error is set. The other fields keep their defaults, so the expected reply also
    // shows that neither the odor nor an intensity is echoed.
    BridgeResponseMessage refused;
    refused.error = "Field 'intensity' must be a finite number.";
    std::vector<std::string> steps;
    // Adds a send and a "recv" for each value, which is why the request behind reply i is found at
    // steps[2 * i] below.
    for (const char* intensity : {R"("0.1")", "null", "[0.1]", "{}"})
        steps.insert(steps.end(), {std::string(R"(send={"odor":"Sweet","intensity":)") + intensity + "}", "recv"});
    steps.insert(steps.end(), {std::string(StatusRequest), "recv"});
    const auto lines = Peer(steps);
    const auto replies = Replies(lines);
    ASSERT_EQ(replies.size(), 5u) << ::testing::PrintToString(lines);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(replies[i], "binary " + refused.ToJson()) << steps[2 * i];
    ExpectStillConnected(replies[4]);
    Run(0.5);
    EXPECT_TRUE(device->ReceivedFrames().empty());
    EXPECT_TRUE(device->PlayedOdors().empty());

    // Without an intensity the default of full strength holds.
    const auto played = Replies(Peer({R"(send={"odor":"Sweet"})", "recv"}));
    ASSERT_EQ(played.size(), 1u);
    // The default intensity of 1 is the top of the fractional scale and becomes 255 on the device.
    EXPECT_EQ(Message(played[0])["deviceIntensity"], 255);
}

// A device that answers subscriptions later than the bridge waits.
class GameLinkSlowDeviceTest : public GameLinkHostileInputTest {
protected:
    // Has to be set before SetUp runs, so that the base fixture does not add its own promptly
    // answering device.
    GameLinkSlowDeviceTest() { addDefaultDevice = false; }
    void SetUp() override {
        GameLinkHostileInputTest::SetUp();
        auto description = sim::DefaultDeviceDescription();
        // Derived from the bridge's own limit, so the answer stays half a second too late if that
        // limit changes. The expected error text below spells out 5 s and would have to be edited
        // with it.
        description.timing.replyDelay = VirelWebSocketBridge::GattSubscribeAnswerTimeoutSeconds + 0.5;
        device = radio->AddDevice(description);
    }
};

// A late device must cost the client one failed request and not the connection: the bridge stops
// waiting, answers with an error and still reports the device as connected.
TEST_F(GameLinkSlowDeviceTest, ASubscriptionWithoutAnAnswerFailsAfterTheBoundedWait) {
    auto found = Discover();
    ASSERT_TRUE(found);
    link->ConnectToDevice(found->nativeDeviceRef);
    ASSERT_TRUE(RunUntil([&] { return link->CanAcceptNextOdorCommand(); }, 10));
    CreateBridge();
    const auto lines = Peer({Subscribe(1, SmpService, SmpCharacteristic), "recv", std::string(StatusRequest), "recv"});
    const auto replies = Replies(lines);
    ASSERT_EQ(replies.size(), 2u) << ::testing::PrintToString(lines);
    EXPECT_EQ(replies[0], SubscribeReply(1, "GATT subscribe failed: no answer from the device within 5 s."));
    EXPECT_EQ(Message(replies[1])["deviceConnected"], true);
}

}  // namespace
}  // namespace virel::triggers::testing
