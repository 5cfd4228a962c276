/*
 * Drives the companion bridge client without a network and checks what it would send, which state
 * it reports and which events it raises. Texts and closes go in through the client's receive
 * methods, which only queue them; an engine step then reads them on the main thread, changes the
 * state and raises the events. Outgoing requests pass through one overridden send method that
 * records the text and still reports the base class's result. Most tests therefore follow one
 * pattern: deliver a message, step a frame, then compare the recorded event lines as a whole, so a
 * missing, extra or reordered event fails the test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "link/bridge/KytCompanionWebSocketBridgeClient.h"
#include "link/helper/MainThreadDispatcher.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/MainThread.h"
#include "tests/support/EngineTest.h"

namespace Kyt::testing {
namespace {

using virel::engine::Engine;
using virel::engine::LogType;
using virel::engine::ScopedLogCapture;
using Bytes = std::vector<std::uint8_t>;

// Stands where the desktop socket would: records what would go out (sending nothing, as this build
// does) and feeds companion messages in as the socket thread would.
class ScriptedClient final : public KytCompanionWebSocketBridgeClient {
public:
    using KytCompanionWebSocketBridgeClient::MarkConnecting;
    using KytCompanionWebSocketBridgeClient::ReceiveClosed;
    using KytCompanionWebSocketBridgeClient::ReceiveText;
    using KytCompanionWebSocketBridgeClient::SendHelloAndStatus;

    // Holds each text in send order, including those for which the send method returned false.
    std::vector<std::string> sent;

protected:
    // Requests reach this override through the virtual call, so the exact JSON can be compared.
    // The result is the base class's own, which is why the request tests expect false although a
    // text was recorded.
    bool SendText(const std::string& text) override {
        sent.push_back(text);
        return KytCompanionWebSocketBridgeClient::SendText(text);
    }
};

// Every event of a client, in order, as one readable line each.
struct EventLog {
    // The handlers capture this log's address, so the log must stay where it was built: a copy
    // would receive nothing, and events would still go to the original.
    explicit EventLog(KytCompanionWebSocketBridgeClient& client) {
        client.Connected.Add([this] { Push("Connected"); });
        client.ConnectionFailed.Add([this](const std::string& r) { Push("ConnectionFailed(" + r + ")"); });
        client.Closed.Add([this](const std::string& r) { Push("Closed(" + r + ")"); });
        // Payload bytes are shown as characters, so the base64 text "aGk=" appears as "hi". This
        // reads well only because the payloads used here are plain text.
        client.NotificationReceived.Add([this](const std::string& uuid, const Bytes& b) {
            Push("Notification(" + uuid + "," + std::string(b.begin(), b.end()) + ")");
        });
        // An empty error still leaves its comma: a successful write with id 1 gives
        // "Write(1,ok,)", a failed one gives "Write(2,fail,busy)".
        client.WriteResultReceived.Add([this](int id, bool ok, const std::string& e) {
            Push("Write(" + std::to_string(id) + "," + (ok ? "ok" : "fail") + "," + e + ")");
        });
        client.ReadResultReceived.Add(
            [this](int id, bool ok, const std::string& uuid, const Bytes& b, const std::string& e) {
                Push("Read(" + std::to_string(id) + "," + (ok ? "ok" : "fail") + "," + uuid + "," +
                     std::string(b.begin(), b.end()) + "," + e + ")");
            });
        client.ErrorReceived.Add(
            [this](int id, const std::string& e) { Push("Error(" + std::to_string(id) + "," + e + ")"); });
    }
    // Both lists grow by one per event, so equal indexes describe the same event until one of the
    // lists is emptied on its own.
    void Push(std::string line) {
        lines.push_back(std::move(line));
        onMainThread.push_back(virel::engine::MainThread::IsMainThread());
    }
    std::vector<std::string> lines;
    std::vector<bool> onMainThread;
};

class CompanionBridgeClientTest : public virel::testing::EngineTest {
protected:
    // GoogleTest builds the fixture's members before it calls this method, so the client already
    // exists when the engine and then the dispatcher are set up.
    void SetUp() override {
        EngineTest::SetUp();
        Helper::MainThreadDispatcher::Init();
    }
    // Hands a message over as the socket thread would and lets the main thread read it.
    void Deliver(const std::string& text) {
        // Receiving alone changes nothing visible; the step that follows runs the queued read. A
        // test that needs to look at the moment in between calls ReceiveText directly.
        client.ReceiveText(text);
        Engine::Step();
    }
    void Close(const std::string& reason) {
        client.ReceiveClosed(reason);
        Engine::Step();
    }
    // Returns the lines so far and leaves an empty list, so the next comparison sees only newer
    // events. The thread flags are not emptied, so a test that compares them must not call this
    // first.
    std::vector<std::string> TakeEvents() { return std::exchange(events.lines, {}); }

    // Must be declared before the event log: members are initialised in declaration order, and the
    // log registers its handlers on a client that has to be constructed by then.
    ScriptedClient client;
    EventLog events{client};
};

TEST_F(CompanionBridgeClientTest, ConnectFailsOnceAsDesktopOnlyWithoutLoggingTheToken) {
    ScopedLogCapture log;
    client.Connect("ws://127.0.0.1:8080/?token=s3cret-pairing", "s3cret-pairing", 1.5);
    // The failure is not raised from inside Connect; it arrives in a later frame. Running three
    // frames also gives a second, unwanted failure the chance to show up.
    EXPECT_TRUE(events.lines.empty());
    Engine::RunFrames(3);
    EXPECT_EQ(TakeEvents(), std::vector<std::string>{"ConnectionFailed(Companion WebSocket bridge is desktop-only.)"});
    EXPECT_FALSE(client.IsConnecting());
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.ConnectedUrl().has_value());
    // The token is handed over twice, inside the address and as its own argument, so logging
    // either of them would be counted here.
    EXPECT_EQ(log->CountContaining("s3cret"), 0u);
}

TEST_F(CompanionBridgeClientTest, RequestsTakeIncreasingIdsAndKeepTheirMemberOrderButAreNotSent) {
    // The first three bytes encode to "4xQA" and the last to "/w==". The zero byte would expose
    // code that stops at a terminator, and 0xFF gives a slash, which tells the standard base64
    // alphabet from the URL-safe one.
    const std::uint8_t payload[] = {0xE3, 0x14, 0x00, 0xFF};
    // Each request takes the next id even though sending fails, so the five calls use 1 to 5. The
    // inputs also cover the normalising of ids: capitals become lower case, and outer spaces and
    // braces, even doubled ones, are removed.
    EXPECT_FALSE(client.SendGattWrite("{6E400003-B5A3-F393-E0A9-E50E24DCCA9E}", payload));
    EXPECT_FALSE(client.SendGattRead(" {00002A19-0000-1000-8000-00805F9B34FB} "));
    EXPECT_FALSE(client.SendGattSubscribe("6e400005-b5a3-f393-e0a9-e50e24dcca9e", true));
    EXPECT_FALSE(client.SendGattUnsubscribe("{{6E400006}}"));
    // An empty characteristic is not refused at this level: a message with an empty string is
    // still built and takes id 5.
    EXPECT_FALSE(client.SendGattSubscribe("", false));
    // Compares whole texts rather than parsed JSON, because parsing would hide a change in member
    // order.
    EXPECT_EQ(client.sent,
              (std::vector<std::string>{
                  R"({"type":"gatt.write","id":1,"characteristic":"6e400003-b5a3-f393-e0a9-e50e24dcca9e","bytes":"4xQA/w=="})",
                  R"({"type":"gatt.read","id":2,"characteristic":"00002a19-0000-1000-8000-00805f9b34fb"})",
                  R"({"type":"gatt.subscribe","id":3,"characteristic":"6e400005-b5a3-f393-e0a9-e50e24dcca9e","indication":true})",
                  R"({"type":"gatt.unsubscribe","id":4,"characteristic":"6e400006"})",
                  R"({"type":"gatt.subscribe","id":5,"characteristic":"","indication":false})",
              }));

    // Without a socket layer at all nothing is sent either.
    KytCompanionWebSocketBridgeClient plain;
    // Uses the base class directly, so the false results cannot come from the recording override.
    // An empty payload is covered here as well.
    EXPECT_FALSE(plain.SendGattWrite("x", {}));
    EXPECT_FALSE(plain.SendGattRead("x"));
    EXPECT_FALSE(plain.SendGattSubscribe("x", false));
    EXPECT_FALSE(plain.SendGattUnsubscribe("x"));
}

TEST_F(CompanionBridgeClientTest, TextsInRequestsAreEscapedCompletely) {
    // The literal is split before "d" because a hex escape takes every hex digit that follows;
    // unsplit, "\x1fd" would be read as one escape that is too large for a char.
    const std::string odd = "a\"b\\c\x01\n\x1f" "d";
    client.SendGattRead(odd);
    ASSERT_EQ(client.sent.size(), 1u);
    EXPECT_EQ(client.sent[0].find('\n'), std::string::npos);
    // The parser rejects raw control characters inside strings by throwing, so an unescaped 0x01
    // or 0x1f would fail the test here, beyond the newline looked for above.
    const auto parsed = nlohmann::json::parse(client.sent[0]);
    // The expected value goes through the same normalising as the request, so the comparison
    // checks only that escaping loses nothing.
    EXPECT_EQ(parsed["characteristic"], KytCompanionWebSocketBridgeClient::NormalizeUuid(odd));
}

TEST_F(CompanionBridgeClientTest, TheIntroductionIsHelloThenTheStatusRequest) {
    // The hello message carries no id and uses none up, so the status request that follows it gets
    // id 1.
    client.SendHelloAndStatus();
    EXPECT_EQ(client.sent, (std::vector<std::string>{R"({"type":"hello","role":"plexo-plugin","protocol":1})",
                                                     R"({"type":"device.status","id":1})"}));
}

TEST_F(CompanionBridgeClientTest, DeviceStatusReportsTheCompanionsDevice) {
    struct Case {
        const char* json;
        bool ready;
        const char* name;
        const char* id;
    };
    // Each case reports the device under a different member: connected, deviceConnected,
    // device_connected or available, and one true member is enough. A missing deviceReady counts
    // as false, and a missing or blank name falls back to the default. Connected is raised even
    // while the device is not ready.
    const Case cases[] = {
        {R"({"type":"device.status","ok":true,"connected":true,"deviceReady":false})", false, "Kyt Companion Bridge",
         "companion-websocket"},
        {R"({"type":"device.status","deviceConnected":true,"deviceReady":true,"deviceName":"Virel One","deviceId":"AA:BB"})",
         true, "Virel One", "AA:BB"},
        {R"({"type":"device.status","device_connected":true,"deviceName":"  "})", false, "Kyt Companion Bridge",
         "companion-websocket"},
        {R"({"type":"device.status","available":true,"deviceReady":true})", true, "Kyt Companion Bridge",
         "companion-websocket"},
    };
    for (const auto& c : cases) {
        // A fresh client for each case keeps the name, id and connection of the previous case from
        // satisfying the checks.
        ScriptedClient fresh;
        EventLog seen(fresh);
        fresh.ReceiveText(c.json);
        Engine::Step();
        EXPECT_TRUE(fresh.IsConnected()) << c.json;
        EXPECT_FALSE(fresh.IsConnecting()) << c.json;
        EXPECT_EQ(fresh.DeviceReady(), c.ready) << c.json;
        EXPECT_EQ(fresh.DeviceName(), c.name) << c.json;
        EXPECT_EQ(fresh.DeviceId(), c.id) << c.json;
        EXPECT_EQ(seen.lines, std::vector<std::string>{"Connected"}) << c.json;
    }
}

TEST_F(CompanionBridgeClientTest, AStatusWithoutADeviceFailsTheConnectionAndClearsTheState) {
    Deliver(R"({"type":"device.status","connected":true,"deviceReady":true})");
    ASSERT_TRUE(client.IsConnected());
    // Every connection member is false here, while deviceReady is still true. Readiness must be
    // cleared all the same, and the live connection ends as ConnectionFailed rather than Closed.
    Deliver(R"({"type":"device.status","deviceConnected":false,"device_connected":false,"connected":false,"available":false,"deviceReady":true})");
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.IsConnecting());
    EXPECT_FALSE(client.DeviceReady());
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{
                                "Connected",
                                "ConnectionFailed(Companion bridge is reachable, but Companion has no connected Kyt device.)"}));
}

TEST_F(CompanionBridgeClientTest, RepliesAndNotificationsBecomeEvents) {
    ScopedLogCapture log;
    // Several rows fix the order of precedence. A blank error gives way to message, so id 2
    // reports "busy". A non-empty error turns ok:true into a failure, as id 6 shows. A failed read
    // drops its bytes (id 5), and undecodable bytes turn a successful read into a failure (id 4).
    // A successful subscribe reply raises nothing. A notification without bytes is delivered
    // empty, but one with a blank characteristic is dropped.
    const std::pair<const char*, std::vector<std::string>> cases[] = {
        {R"({"type":"gatt.write.result","id":1,"ok":true})", {"Write(1,ok,)"}},
        {R"({"type":"gatt.write.result","id":2,"ok":false,"error":" ","message":"busy"})", {"Write(2,fail,busy)"}},
        {R"({"type":"gatt.read.result","id":3,"ok":true,"characteristic":"{00002A24-0000-1000-8000-00805F9B34FB}","bytes":"VmlyZWw="})",
         {"Read(3,ok,00002a24-0000-1000-8000-00805f9b34fb,Virel,)"}},
        {R"({"type":"gatt.read.result","id":4,"ok":true,"characteristic":"x","bytes":"not base64!"})",
         {"Read(4,fail,x,,Companion bridge read payload was not valid base64.)"}},
        {R"({"type":"gatt.read.result","id":5,"ok":false,"message":"no such characteristic","bytes":"VmlyZWw="})",
         {"Read(5,fail,,,no such characteristic)"}},
        {R"({"type":"gatt.read.result","id":6,"ok":true,"error":"stale"})", {"Read(6,fail,,,stale)"}},
        {R"({"type":"gatt.subscribe","id":7,"ok":true})", {}},
        {R"({"type":"gatt.subscribe","id":8,"ok":false,"error":"","message":"not allowed"})", {"Error(8,not allowed)"}},
        {R"({"type":"gatt.unsubscribe","id":9,"ok":false,"error":"unknown characteristic"})",
         {"Error(9,unknown characteristic)"}},
        {R"({"type":"gatt.notify","characteristic":" {6E400003-B5A3-F393-E0A9-E50E24DCCA9E}","bytes":"aGk="})",
         {"Notification(6e400003-b5a3-f393-e0a9-e50e24dcca9e,hi)"}},
        {R"({"type":"gatt.notify","characteristic":"x"})", {"Notification(x,)"}},
        {R"({"type":"gatt.notify","characteristic":"  ","bytes":"aGk="})", {}},
        {R"({"type":"gatt.notify","characteristic":"x","bytes":"aGk"})", {}},
        {R"({"type":"error","id":10,"error":"Unsupported message type 'X'."})", {"Error(10,Unsupported message type 'X'.)"}},
        {R"({"type":"hello.ok","ok":true,"protocol":1})", {}},
        {R"({"type":"something.new","ok":true})", {}},
    };
    for (const auto& [json, expected] : cases) {
        Deliver(json);
        EXPECT_EQ(TakeEvents(), expected) << json;
    }
    // The whole table yields exactly one warning, from the notification whose "aGk" lacks its
    // padding. The undecodable read reports its problem through its result event, not through the
    // log.
    EXPECT_EQ(log->Messages(LogType::Warning),
              std::vector<std::string>{"[Kyt][Connection] Ignoring Companion gatt.notify with invalid base64 payload."});
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(CompanionBridgeClientTest, AnErrorWhileConnectingEndsTheAttempt) {
    // Sets the connecting state directly, since Connect in this build only ends in the
    // desktop-only failure. In that state an error message becomes ConnectionFailed instead of the
    // Error event with its id, and a message without a text gets a fixed one.
    client.MarkConnecting("ws://127.0.0.1:8080/");
    Deliver(R"({"type":"error","id":1,"error":"Connection is not authorized for this endpoint."})");
    EXPECT_FALSE(client.IsConnecting());
    client.MarkConnecting("ws://127.0.0.1:8080/");
    Deliver(R"({"type":"error","id":2})");
    EXPECT_FALSE(client.IsConnecting());
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{
                                "ConnectionFailed(Connection is not authorized for this endpoint.)",
                                "ConnectionFailed(Companion bridge reported an error while connecting.)"}));
}

TEST_F(CompanionBridgeClientTest, OnlyAnUnexpectedCloseOfALiveConnectionRaisesClosed) {
    Close("idle");  // nothing was open
    Deliver(R"({"type":"device.status","connected":true})");
    // A local disconnect clears the connection first, so the close that follows finds nothing open
    // and raises no event. That is why two Connected lines stand together in the expected list.
    client.Disconnect();
    EXPECT_FALSE(client.IsConnected());
    Close("local close");
    Deliver(R"({"type":"device.status","connected":true,"deviceReady":true})");
    Close("network lost");
    EXPECT_FALSE(client.IsConnected());
    EXPECT_FALSE(client.DeviceReady());
    // A close during a connection attempt also counts: "refused" arrives as Closed, not as
    // ConnectionFailed.
    client.MarkConnecting("ws://127.0.0.1:8080/");
    Close("refused");
    Deliver(R"({"type":"device.status","connected":true})");
    // The companion's own message has the effect of a close and supplies a fixed reason text.
    Deliver(R"({"type":"device.disconnected"})");
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(TakeEvents(), (std::vector<std::string>{"Connected", "Connected", "Closed(network lost)",
                                                      "Closed(refused)", "Connected",
                                                      "Closed(Companion reported device.disconnected.)"}));
}

TEST_F(CompanionBridgeClientTest, UnreadableMessagesAreLoggedAndDropped) {
    ScopedLogCapture log;
    struct Case {
        const char* text;
        const char* warning;  // null: dropped silently
    };
    // The id 4294967296 is 2 to the power 32, just too large for 32 bits, and the string "7" is
    // not converted to a number. Member names are case-sensitive, so "Type" does not count as the
    // type, and a blank type is treated like a missing one. Objects such as the odor one, arrays
    // and blank text leave no warning.
    const Case cases[] = {
        {R"({"type":"gatt.write.result","id":)", "[Kyt][Connection] Ignoring malformed Companion WebSocket typed JSON: "},
        {R"({"type":"gatt.write.result","id":"7","ok":true})",
         "[Kyt][Connection] Ignoring malformed Companion WebSocket typed JSON: member 'id' is not a 32-bit integer"},
        {R"({"type":"gatt.write.result","id":4294967296})",
         "[Kyt][Connection] Ignoring malformed Companion WebSocket typed JSON: member 'id' is not a 32-bit integer"},
        {R"({"type":"device.status","connected":"yes"})",
         "[Kyt][Connection] Ignoring malformed Companion WebSocket typed JSON: member 'connected' is not true or false"},
        {R"({"Type":"device.status","connected":true})",
         "[Kyt][Connection] Ignoring Companion WebSocket JSON without a string type field."},
        {R"({"type":5,"connected":true})", "[Kyt][Connection] Ignoring Companion WebSocket JSON without a string type field."},
        {R"(  {"type":"  ","connected":true})",
         "[Kyt][Connection] Ignoring Companion WebSocket JSON without a string type field."},
        {R"({"odor":"Sweet"})", nullptr},
        {R"(["type"])", nullptr},
        {"   ", nullptr},
    };
    for (const auto& c : cases) {
        log->Clear();
        Deliver(c.text);
        const auto warnings = log->Messages(LogType::Warning);
        if (!c.warning) {
            EXPECT_TRUE(warnings.empty()) << c.text;
        } else {
            ASSERT_EQ(warnings.size(), 1u) << c.text;
            // A search for the last match limited to position 0 is a test for a prefix. The first
            // case needs this because its warning continues with further detail after the colon.
            EXPECT_EQ(warnings[0].rfind(c.warning, 0), 0u) << warnings[0];
        }
    }
    EXPECT_TRUE(events.lines.empty());
    EXPECT_FALSE(client.IsConnected());
}

TEST_F(CompanionBridgeClientTest, MessagesFromTheSocketThreadAreReadOnTheMainThread) {
    std::thread socket([&] {
        client.ReceiveText(R"({"type":"device.status","connected":true,"deviceReady":true,"deviceName":"Virel One"})");
        client.ReceiveText(R"({"type":"gatt.notify","characteristic":"x","bytes":"aGk="})");
    });
    // Joining first means both messages are queued before the checks run, so the unchanged state
    // is not just a matter of timing.
    socket.join();
    // Nothing changes before the main thread reads the messages.
    EXPECT_FALSE(client.IsConnected());
    EXPECT_EQ(client.DeviceName(), "Kyt Companion Bridge");
    // One step handles both queued messages in arrival order; the notification would otherwise be
    // missing from the list below.
    Engine::Step();
    EXPECT_TRUE(client.IsConnected());
    EXPECT_EQ(client.DeviceName(), "Virel One");
    EXPECT_EQ(events.lines, (std::vector<std::string>{"Connected", "Notification(x,hi)"}));
    EXPECT_EQ(events.onMainThread, (std::vector<bool>{true, true}));
}

TEST_F(CompanionBridgeClientTest, NothingQueuedRunsAfterDisposeOrDestruction) {
    // Leaves two kinds of work waiting, a received message and the delayed connect failure.
    // Dispose must cancel both, and a message received after it must have no effect either.
    client.ReceiveText(R"({"type":"device.status","connected":true})");
    client.Connect("ws://127.0.0.1:8080/", "", 1.5);
    client.Dispose();
    Engine::Step();
    client.ReceiveText(R"({"type":"device.status","connected":true})");
    Engine::Step();
    EXPECT_FALSE(client.IsConnected());
    EXPECT_TRUE(events.lines.empty());

    bool raised = false;
    {
        // The client is destroyed with its message still queued. The step after the block would
        // run that message against a freed object if the queue still held on to it.
        auto gone = std::make_unique<ScriptedClient>();
        gone->Connected.Add([&] { raised = true; });
        gone->ReceiveText(R"({"type":"device.status","connected":true})");
    }
    Engine::Step();
    EXPECT_FALSE(raised);
}

}  // namespace
}  // namespace Kyt::testing
