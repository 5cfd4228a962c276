// The Game Link protocol end to end: a python3-websockets peer, the bridge, the link and the
// simulated device.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/engine/Base64.h"
#include "platform/net/WebSocketClient.h"
#include "platform/net/WebSocketServer.h"
#include "tests/triggers/gamelink/GameLinkTestSupport.h"

namespace virel::triggers::testing {
namespace {

using namespace std::chrono_literals;
using virel::testing::PollUntil;

constexpr std::string_view WriteCharacteristic = "6e400002-b5a3-f393-e0a9-e50e24dcca9e";
// The expected answer to "Sweet" at 0.5, compared as a whole string, so the field order and the
// number format count too. The device intensity is the request scaled to 0..255 and rounded: 0.5 *
// 255 = 127.5, which becomes 128.
constexpr std::string_view Dispatched =
    R"({"ok":true,"error":"","odor":"Sweet","requestedIntensity":0.5,"deviceIntensity":128,"message":"Odor command dispatched."})";

std::string Base64(const Kyt::Bytes& bytes) { return engine::base64::Encode(bytes); }

// The frame the device must receive for "Sweet", byte for byte. Only the sixth byte varies: it
// carries the intensity on the 0..255 scale, so a request of 0.5 is checked against
// SweetFrame(128).
Kyt::Bytes SweetFrame(std::uint8_t intensity) { return {227, 20, 8, 0, 4, intensity, 'S', 'w', 'e', 'e', 't', 10}; }

// Builds the expected refusal through the same ToJson the message type offers, with only the error
// set, so the other fields keep their defaults. The "binary " prefix is how the peer prints a
// binary frame, because answers come back as binary even when the request was text.
std::string LegacyError(std::string_view error) {
    BridgeResponseMessage reply;
    reply.error = std::string(error);
    return "binary " + reply.ToJson();
}

using GameLinkLegacyTest = GameLinkTest;

// Follows one odor through the whole chain: the peer's message, the bridge's answer, the frame at
// the device and the analytics lines of the session.
TEST_F(GameLinkLegacyTest, AnOdorMessagePlaysOnTheDeviceAndIsAnsweredWithAllSixFields) {
    ConnectReady();
    CreateBridge();
    const auto lines = Peer({R"(send={"odor":"Sweet","intensity":0.5})", "recv"});
    EXPECT_EQ(Replies(lines), std::vector<std::string>{"binary " + std::string(Dispatched)});
    // The answer only says that the command was dispatched. The frame may reach the simulated
    // device later, so frames are run until it has recorded one.
    ASSERT_TRUE(RunUntil([&] { return !device->ReceivedFrames().empty(); }));
    EXPECT_EQ(device->ReceivedFrames().front(), SweetFrame(128));
    // The intensity is recorded as a range, not a value: 0.5 falls into 26_50. The last three
    // numbers of the ended line are commands, successes and failures, here 1, 1 and 0.
    EXPECT_EQ(ReadBridgeEvents().lines, (std::vector<std::string>{
                                    "started|unknown|unknown|0",
                                    "command|sweet|26_50|true|",
                                    "ended|legacy_odor_json|legacy_client|0|1|1|0|socket_disconnected",
                                }));
    // Each session that was started must also be ended, under the same id and in the same order.
    EXPECT_EQ(ReadBridgeEvents().sessionIds, ReadBridgeEvents().endedIds);
}

// One connection sends seven messages, six of them refused, each for a different reason. The value
// 1e39 fits a double but lies above the largest float, about 3.4e38, and is answered as not
// finite. The last two messages go out without a recv between them, so the second does not wait
// for the first answer; it is also a binary frame, which is read like a text one.
TEST_F(GameLinkLegacyTest, RefusedMessagesGetTheirErrorTextAndCountAsFailedCommands) {
    ConnectReady();
    CreateBridge();
    // The second odor arrives while the first burst runs, so the readiness gate refuses it.
    const auto lines = Peer({
        R"(send={"odor":"Nope","intensity":1})", "recv",
        R"(send={"intensity":1})", "recv",
        R"(send={"odor":"Sweet","intensity":1e39})", "recv",
        "send={odor", "recv",
        "send=", "recv",
        R"(send={"odor":"Citrus","intensity":300})", R"(sendbin={"odor":"Sweet"})", "recv", "recv",
    });
    const auto replies = Replies(lines);
    // The checks below index the list, so a wrong count has to end the test here. The peer's raw
    // lines are printed to show where the exchange broke off.
    ASSERT_EQ(replies.size(), 7u) << ::testing::PrintToString(lines);
    EXPECT_EQ(replies[0], LegacyError("Unknown odor 'Nope'."));
    EXPECT_EQ(replies[1], LegacyError("Missing required field 'odor'."));
    EXPECT_EQ(replies[2], LegacyError("Field 'intensity' must be a finite number."));
    // The text after the prefix depends on the parser, so only the start is compared: rfind with
    // position 0 returns 0 exactly when the string begins with the prefix.
    EXPECT_EQ(Message(replies[3])["error"].get<std::string>().rfind("Invalid JSON: ", 0), 0u) << replies[3];
    EXPECT_EQ(replies[4], LegacyError("Empty WebSocket payload."));
    // An intensity above the range is not an error: 300 is played at the maximum, 255.
    EXPECT_EQ(Message(replies[5])["deviceIntensity"], 255);
    EXPECT_EQ(replies[6], LegacyError("PlayOdor was not dispatched (device may be disconnected or not ready)."));
    // Seven messages leave six command records: of the four malformed ones, three appear as
    // invalid_payload. The totals of the ended line agree with the records, 6 = 1 + 5. The last
    // Sweet names no intensity and is recorded in the top range, 76_100.
    EXPECT_EQ(ReadBridgeEvents().lines, (std::vector<std::string>{
                                    "started|unknown|unknown|0",
                                    "command|unknown|76_100|false|unknown_odor",
                                    "command|unknown|0_25|false|invalid_payload",
                                    "command|unknown|0_25|false|invalid_payload",
                                    "command|unknown|0_25|false|invalid_payload",
                                    "command|citrus|76_100|true|",
                                    "command|sweet|76_100|false|device_not_ready",
                                    "ended|legacy_odor_json|legacy_client|0|6|1|5|socket_disconnected",
                                }));
    EXPECT_TRUE(log->Contains("[VirelWebSocketBridge] Unknown odor 'Nope'."));
}

// A client that repeats a refused message gets every answer, but the repeats within a second cost a
// line and a count, not the lines and the analytics record of their own.
TEST_F(GameLinkLegacyTest, RepeatsOfARefusalWithinASecondAreAnsweredEachAndLoggedAndRecordedOnce) {
    ConnectReady();
    CreateBridge();
    // A client inside the test process lets the test choose when frames run, so that all the
    // messages can be waiting before the bridge handles the first one.
    net::WebSocketClient client;
    client.Connect(Url());
    // Both ends must be ready: the client can be open before the bridge has counted it. Frames are
    // stepped while waiting, because the bridge admits clients as the engine runs.
    ASSERT_TRUE(PollUntil([&] {
        return client.State() == net::WebSocketState::Open && bridge->ConnectedGameClientCount() == 1;
    }, 10s, [] { Step(); }));
    // The bridge numbers its first client 1; the log lines checked below carry the same id.
    constexpr int clientId = 1;
    const std::string nope = R"({"odor":"Nope"})", sweet = R"({"odor":"Sweet","intensity":0.5})";
    // The first Sweet plays and makes the device busy, so the readiness gate refuses the next three.
    const std::vector<std::string> sent{nope, nope, nope, sweet, sweet, sweet, sweet, nope};
    // Drops what connecting has logged, so that the counts below come from the messages alone.
    log->Clear();
    for (const auto& text : sent) client.SendText(text);
    // This wait steps no frame, so the messages pile up in the bridge's queue. The single Step
    // that follows then handles all eight at one moment, well within the one second that makes a
    // refusal a repeat.
    ASSERT_TRUE(PollUntil([&] { return bridge->ClientBacklog(clientId).queued == sent.size(); }, 10s));
    Step();

    std::vector<std::string> replies;
    // No frame is stepped here either: the one Step above must have produced all eight answers,
    // and only their delivery is awaited.
    ASSERT_TRUE(PollUntil([&] {
        for (auto& event : client.TakeEvents())
            if (event.kind == net::WebSocketClientEventKind::Binary) replies.push_back(event.data);
        return replies.size() >= sent.size();
    }, 10s));
    BridgeResponseMessage unknown, busy;
    unknown.error = "Unknown odor 'Nope'.";
    busy.error = "PlayOdor was not dispatched (device may be disconnected or not ready).";
    EXPECT_EQ(replies, (std::vector<std::string>{unknown.ToJson(), unknown.ToJson(), unknown.ToJson(),
                                                 R"({"ok":true,"error":"","odor":"Sweet","requestedIntensity":0.5,)"
                                                 R"("deviceIntensity":128,"message":"Odor command dispatched."})",
                                                 busy.ToJson(), busy.ToJson(), busy.ToJson(), unknown.ToJson()}));
    // One line for each run of equal outcomes, not for each message: three Nope, the Sweet that
    // plays, three refused Sweet and the last Nope make four.
    EXPECT_EQ(log->CountContaining("RX id=1: "), 4u);
    // The eighth message is a Nope again, but the Sweet messages in between ended the first run,
    // so it is logged as a new one.
    EXPECT_EQ(log->CountContaining("[VirelWebSocketBridge] Unknown odor 'Nope'."), 2u);
    // Of three equal refusals the first is logged in full and the other two are counted. The count
    // is written when a different outcome ends the run, which is why it is already there after a
    // single frame.
    EXPECT_TRUE(log->Contains("[VirelWebSocketBridge] 2 more messages from id=1 refused the same way: Unknown odor 'Nope'."));
    EXPECT_EQ(log->CountContaining("PlayOdor attempted when device is not yet ready"), 1u);
    EXPECT_TRUE(log->Contains("[VirelWebSocketBridge] 2 more messages from id=1 refused the same way: PlayOdor was not "
                              "dispatched (device may be disconnected or not ready)."));

    // The burst the last message began goes on in the next frame, and a second after it began the
    // same message starts afresh.
    const auto sendNope = [&] {
        // Queues one message, waits until the bridge holds it and then runs one frame, so the
        // message is handled in a known frame. A failed ASSERT in here leaves only the lambda, not
        // the test.
        client.SendText(nope);
        ASSERT_TRUE(PollUntil([&] { return bridge->ClientBacklog(clientId).queued == 1; }, 10s));
        Step();
    };
    sendNope();
    // Still two: this message repeats the eighth one within its second, so it is only counted.
    EXPECT_EQ(log->CountContaining("[VirelWebSocketBridge] Unknown odor 'Nope'."), 2u);
    // Lets the second run out with no further message. The pending count must then be written by
    // the passing of time alone, and in the singular, as it stands for one message.
    engine::Engine::RunFor(1.0);
    EXPECT_TRUE(log->Contains("[VirelWebSocketBridge] 1 more message from id=1 refused the same way: Unknown odor 'Nope'."));
    sendNope();
    client.Close(1000, "done");
    // Frames must run while waiting, since the bridge notices the departure and ends the session
    // in its own update.
    ASSERT_TRUE(PollUntil([&] { return bridge->ConnectedGameClientCount() == 0; }, 10s, [] { Step(); }));
    EXPECT_EQ(log->CountContaining("[VirelWebSocketBridge] Unknown odor 'Nope'."), 3u);
    // Repeats are left out of the command lines but not out of the totals. Ten messages were sent,
    // 8 + 2, so the ended line says 10 commands, 1 success and 9 failures, although only five
    // command lines exist.
    EXPECT_EQ(ReadBridgeEvents().lines, (std::vector<std::string>{
                                    "started|unknown|unknown|0",
                                    "command|unknown|76_100|false|unknown_odor",
                                    "command|sweet|26_50|true|",
                                    "command|sweet|26_50|false|device_not_ready",
                                    "command|unknown|76_100|false|unknown_odor",
                                    "command|unknown|76_100|false|unknown_odor",
                                    "ended|legacy_odor_json|legacy_client|0|10|1|9|socket_disconnected",
                                }));
}

// Takes the parts away one after the other: first no device is connected, then the link is gone,
// then the catalog too. In the last round the link is still missing, yet the catalog is what gets
// reported, so the catalog is looked up first.
TEST_F(GameLinkLegacyTest, WithoutADeviceOrALinkTheOdorIsNotPlayed) {
    CreateBridge();
    auto lines = Peer({R"(send={"odor":"Sweet"})", "recv"});
    EXPECT_EQ(Replies(lines),
              std::vector<std::string>{LegacyError("PlayOdor was not dispatched (device may be disconnected or not ready).")});
    engine::DestroyImmediate(&link->gameObject());
    // The fixture's pointer would otherwise refer to the destroyed link.
    link = nullptr;
    lines = Peer({R"(send={"odor":"Sweet"})", "recv"});
    EXPECT_EQ(Replies(lines), std::vector<std::string>{LegacyError("ConnectionManager instance not found.")});
    engine::DestroyImmediate(&catalog->gameObject());
    lines = Peer({R"(send={"odor":"Sweet"})", "recv"});
    EXPECT_EQ(Replies(lines), std::vector<std::string>{LegacyError("OdorCatalogDatabase not found in scene.")});
    // Each Peer call was a session of its own, so the three command lines lie between started and
    // ended lines and are looked up by content. Without a catalog the odor cannot be resolved and
    // is recorded as unknown.
    const auto lines2 = ReadBridgeEvents().lines;
    for (const char* line : {"command|sweet|76_100|false|device_disconnected",
                             "command|sweet|76_100|false|connection_manager_missing",
                             "command|unknown|76_100|false|catalog_unavailable"})
        EXPECT_EQ(std::count(lines2.begin(), lines2.end(), line), 1) << line;
}

using GameLinkTypedTest = GameLinkTest;

TEST_F(GameLinkTypedTest, RequestsAreAnsweredWithTheirOwnTypeAndEchoTheirId) {
    ConnectReady();
    CreateBridge();
    // The service is spelled in upper case and in braces, so the refusal has to hold for this
    // spelling too, not only for the plain lower-case form the device records use.
    const std::string smp = R"("service":"{8D53DC1D-1DB7-4CD3-868B-8A527460AA84}","characteristic":"da2e7828-fbce-4e01-ae9e-261174997c48")";
    // The second hello spells its keys "Type" and "ID" and must be understood all the same. Ids
    // are sent as a string, a number and an object, and each has to come back unchanged.
    const auto lines = Peer({
        R"(send={"type":"hello","id":"h1","role":"Unreal Plugin","protocol":3})", "recv",
        R"(send={"Type":"hello","ID":5})", "recv",
        R"(send={"type":"hello","id":{"n":[1,2]}})", "recv",
        R"(send={"type":"device.status","id":1})", "recv",
        R"(send={"type":"gatt.write","id":2,"characteristic":"6E400002-B5A3-F393-E0A9-E50E24DCCA9E","bytes":")" +
            Base64(SweetFrame(200)) + R"("})", "recv",
        R"(send={"type":"gatt.write","id":3,"characteristic":"x","bytes":"not base64!"})", "recv",
        R"(send={"type":"gatt.write","id":4,)" + smp + R"(,"bytes":"AAE="})", "recv",
        R"(send={"type":"gatt.write","id":5,"characteristic":"x","bytes":""})", "recv",
        R"(send={"type":"gatt.read","id":6})", "recv",
        R"(send={"type":"TELEPORT","id":7})", "recv",
        R"(send={"type":"hello", "id": 42,)", "recv",
        R"(send={"type":"hello"})", "recv",
    });
    const auto replies = Replies(lines);
    ASSERT_EQ(replies.size(), 12u) << ::testing::PrintToString(lines);
    // The answer states the bridge's protocol, 1, whatever the client sent. The client's own 3
    // shows up in the ended line of the analytics.
    EXPECT_EQ(replies[0], R"(binary {"type":"hello.ok","ok":true,"id":"h1","protocol":1})");
    EXPECT_EQ(replies[1], R"(binary {"type":"hello.ok","ok":true,"id":5,"protocol":1})");
    EXPECT_EQ(replies[2], R"(binary {"type":"hello.ok","ok":true,"id":{"n":[1,2]},"protocol":1})");
    EXPECT_EQ(replies[3], R"(binary {"type":"device.status","ok":true,"id":1,"deviceConnected":true,"deviceReady":true,)"
                          R"("deviceName":")" + link->GetDeviceName() + R"(","deviceId":")" + link->GetActiveDeviceId() + R"("})");
    EXPECT_EQ(replies[4], R"(binary {"type":"gatt.write.result","ok":true,"id":2})");
    EXPECT_EQ(replies[5],
              R"(binary {"type":"gatt.write.result","ok":false,"id":3,"error":"Field 'bytes' must be valid base64."})");
    EXPECT_EQ(replies[6], R"(binary {"type":"gatt.write.result","ok":false,"id":4,)"
                          R"("error":"GATT write to the firmware update service is not allowed."})");
    EXPECT_EQ(replies[7],
              R"(binary {"type":"gatt.write.result","ok":false,"id":5,"error":"Field 'bytes' cannot be empty."})");
    EXPECT_EQ(replies[8], R"(binary {"type":"gatt.read.result","ok":false,"id":6,)"
                          R"("error":"GATT read is not supported by this Companion app build."})");
    EXPECT_EQ(replies[9], R"(binary {"type":"error","ok":false,"id":7,"error":"Unsupported message type 'TELEPORT'."})");
    // This message breaks off after a comma and cannot be parsed as a whole, yet its id is
    // recovered, so the client can tell which request failed.
    EXPECT_EQ(Message(replies[10])["id"], 42);
    EXPECT_EQ(Message(replies[10])["type"], "error");
    EXPECT_EQ(Message(replies[10])["error"].get<std::string>().rfind("Invalid typed JSON: ", 0), 0u);
    // A request without an id gets an answer without the field, not one with a null.
    EXPECT_EQ(replies[11], R"(binary {"type":"hello.ok","ok":true,"protocol":1})");

    ASSERT_TRUE(RunUntil([&] { return !device->ReceivedFrames().empty(); }));
    // The whole list is compared, so a second frame from one of the refused writes would fail here
    // as well.
    EXPECT_EQ(device->ReceivedFrames(), std::vector<Kyt::Bytes>{SweetFrame(200)});
    for (const auto& record : device->Records())
        EXPECT_NE(record.service, "8d53dc1d-1db7-4cd3-868b-8a527460aa84") << "a firmware-update write reached the device";
    // The refused firmware write and the field errors count no command.
    EXPECT_EQ(ReadBridgeEvents().lines, (std::vector<std::string>{
                                    "started|unknown|unknown|0",
                                    "command|sweet|76_100|true|",
                                    "ended|typed_gatt|unreal_plugin|3|1|1|0|socket_disconnected",
                                }));
}

TEST_F(GameLinkTypedTest, SubscribedClientsReceiveTheDeviceNotifications) {
    ConnectReady();
    CreateBridge();
    bool notified = false;
    const auto lines = Peer(
        {
            R"(send={"type":"gatt.subscribe","id":1,"service":"{0000180F-0000-1000-8000-00805F9B34FB}",)"
            R"("characteristic":"{00002A19-0000-1000-8000-00805F9B34FB}","indication":false})",
            "recv", "recv",
            R"(send={"type":"gatt.unsubscribe","id":2,"characteristic":"00002a19-0000-1000-8000-00805f9b34fb"})", "recv",
        },
        "/", [&](const std::string& line) {
            // The battery is changed only once the answer to the subscription has been printed, so
            // the notification cannot come before the client is subscribed. The second recv of the
            // script waits for it.
            if (!notified && line.find("gatt.subscribe") != std::string::npos) {
                notified = true;
                device->SetBattery(42);
            }
        });
    const auto replies = Replies(lines);
    ASSERT_EQ(replies.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(replies[0], R"(binary {"type":"gatt.subscribe","ok":true,"id":1})");
    // The client subscribed with braces and upper case, but the notification names the
    // characteristic in the plain lower-case form. The unsubscribe that follows uses this form and
    // must still find the subscription.
    EXPECT_EQ(replies[1], R"(binary {"type":"gatt.notify","characteristic":"00002a19-0000-1000-8000-00805f9b34fb",)"
                          R"("bytes":")" + Base64({42}) + R"("})");
    EXPECT_EQ(replies[2], R"(binary {"type":"gatt.unsubscribe","ok":true,"id":2})");
}

// The device notifications a client subscribes to come from the live link: a link that replaces
// the old one is listened to at once, not from the next frame, and a disabled bridge listens to none.
TEST_F(GameLinkTypedTest, AReplacingLinkIsListenedToAtOnce) {
    CreateBridge();
    virel::engine::DestroyImmediate(&link->gameObject());
    CreateLink();
    // No frame has run since the new link was created, so a handler counted here was attached at
    // once.
    const size_t raw = link->RawCharacteristicNotificationReceived.Count();
    const size_t answers = link->NotificationSubscriptionAnswered.Count();
    bridge->SetEnabled(false);
    // The test compares counts before and after, not absolute numbers, so other listeners do not
    // matter. Exactly one handler fewer on each event means that the bridge was listening once,
    // not twice, and has let go.
    EXPECT_EQ(link->RawCharacteristicNotificationReceived.Count() + 1, raw);
    EXPECT_EQ(link->NotificationSubscriptionAnswered.Count() + 1, answers);
}

// The link exists here but no device is connected, as ConnectReady is not called. GATT requests
// are then refused with an error, while device.status still answers and reports both states as
// false.
TEST_F(GameLinkTypedTest, WithoutABleConnectionGattRequestsFail) {
    CreateBridge();
    const auto lines = Peer({
        R"(send={"type":"gatt.write","id":1,"characteristic":"6e400002-b5a3-f393-e0a9-e50e24dcca9e","bytes":")" +
            Base64(SweetFrame(9)) + R"("})", "recv",
        R"(send={"type":"gatt.subscribe","characteristic":"2a19"})", "recv",
        R"(send={"type":"device.status"})", "recv",
    });
    const auto replies = Replies(lines);
    ASSERT_EQ(replies.size(), 3u) << ::testing::PrintToString(lines);
    EXPECT_EQ(replies[0], R"(binary {"type":"gatt.write.result","ok":false,"id":1,)"
                          R"("error":"GATT write requires an active BLE connection."})");
    EXPECT_EQ(replies[1], R"(binary {"type":"gatt.subscribe","ok":false,)"
                          R"("error":"GATT subscribe requires an active BLE connection."})");
    EXPECT_EQ(Message(replies[2])["deviceConnected"], false);
    EXPECT_EQ(Message(replies[2])["deviceReady"], false);
    const auto events = ReadBridgeEvents().lines;
    ASSERT_GE(events.size(), 2u);
    // The first entry is the start of the session, the second the refused write. Its frame is
    // still read for the record: 9 of 255 is about 4 percent, hence 0_25.
    EXPECT_EQ(events[1], "command|sweet|0_25|false|device_disconnected");
}

}  // namespace
}  // namespace virel::triggers::testing
