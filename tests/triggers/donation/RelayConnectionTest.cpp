// The relay connection: the address with its query, the machine id, the state machine and its
// back-off on the virtual clock, and a real conversation with a python relay on a free port.
#include <sys/stat.h>

#include <fstream>
#include <iterator>

#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/storage/SecureCredentialStore.h"
#include "tests/triggers/donation/DonationRelayTestSupport.h"

namespace virel::triggers::testing {
namespace {

namespace text = engine::text;
using Mode = RelayAuthenticationMode;
using State = RelayConnectionState;

using RelayAddressTest = DonationRelayTest;

// One row of the address table. The configure function changes the fixture's defaults before the
// component wakes, and ok decides whether expected is compared with the built address or with the
// error text. The rows are checked through TryBuildRelayUri alone, without opening a socket; the
// tests further down cover the retries and the traffic with a real peer.
struct AddressCase {
    const char* name;
    std::function<void(TiltifyCookieDonationManager&)> configure;
    const char* expected;  // with MACHINE for the machine id; or the error text
    bool ok;
};

TEST_F(RelayAddressTest, BuildsTheQueryForEachModeOrRefuses) {
    // In the first row the outer spaces are trimmed and the rest is percent-encoded byte by byte:
    // the inner space becomes %20, the slash %2F, the two UTF-8 bytes C3 A9 become %C3%A9 and the
    // plus %2B. An address that already has a query is continued with "&" instead of "?".
    const std::vector<AddressCase> cases{
        {"classic, values as URI data",
         [](auto& r) {
             r.relayToken = " a b/\xC3\xA9+ ";
             r.campaignId = "c1,c2";
         },
         "wss://relay.virel.example/ws?token=a%20b%2F%C3%A9%2B&campaignIds=c1%2Cc2&machineId=MACHINE", true},
        {"address with a query", [](auto& r) { r.relayWebSocketUrl = "wss://relay.example/ws?v=2"; },
         "wss://relay.example/ws?v=2&token=relay-token&campaignIds=campaign-a&machineId=MACHINE", true},
        {"device token only",
         [](auto& r) {
             r.authenticationMode = Mode::DeviceToken;
             r.deviceToken = "dev";
         },
         "wss://relay.virel.example/ws?deviceToken=dev&machineId=MACHINE", true},
        {"device token limited to the campaigns",
         [](auto& r) {
             r.authenticationMode = Mode::DeviceToken;
             r.deviceToken = "dev";
             r.limitDeviceTokenToCampaignId = true;
         },
         "wss://relay.virel.example/ws?deviceToken=dev&campaignIds=campaign-a&machineId=MACHINE", true},
        {"ws on this machine", [](auto& r) { r.relayWebSocketUrl = "ws://localhost:9/ws"; },
         "ws://localhost:9/ws?token=relay-token&campaignIds=campaign-a&machineId=MACHINE", true},
        {"ws to another host", [](auto& r) { r.relayWebSocketUrl = "ws://relay.example/ws"; },
         "Tiltify relay WebSocket URL must use wss:// unless the relay is on this machine.", false},
        {"another scheme", [](auto& r) { r.relayWebSocketUrl = "https://relay.example/ws"; },
         "Tiltify relay WebSocket URL must use ws:// or wss://.", false},
        {"no address", [](auto& r) { r.relayWebSocketUrl = " "; }, "Tiltify relay WebSocket URL is empty.", false},
        {"no relay token", [](auto& r) { r.relayToken = ""; }, "Tiltify relay token is empty.", false},
        {"no campaign", [](auto& r) { r.campaignId = " ; "; }, "Tiltify campaign/event ID is empty.", false},
        {"no device token", [](auto& r) { r.authenticationMode = Mode::DeviceToken; }, "Virel device token is empty.",
         false},
    };
    for (const auto& c : cases) {
        auto* r = CreateRelay(c.configure);
        std::string error;
        const auto address = r->TryBuildRelayUri(error);
        EXPECT_EQ(address.has_value(), c.ok) << c.name << ": " << error;
        // The machine id is generated, so the table holds a placeholder that is filled in from the
        // component under test.
        const std::string expected = text::Replace(c.expected, "MACHINE", r->machineId);
        EXPECT_EQ(c.ok ? address.value_or("") : error, expected) << c.name;
        engine::DestroyImmediate(&r->gameObject());
    }
}

TEST_F(RelayAddressTest, MachineIdIsKeptAcrossRunsOnlyWhenPersisted) {
    const std::string first = CreateRelay()->machineId;
    // The length is 6 characters of prefix plus 32 hexadecimal digits.
    ASSERT_EQ(first.size(), 38u) << first;
    EXPECT_EQ(first.rfind("virel-", 0), 0u) << first;
    // The search starts after the prefix, whose letters are not all hexadecimal digits.
    EXPECT_EQ(first.find_first_not_of("0123456789abcdef", 6), std::string::npos) << first;
    EXPECT_EQ(storage::Prefs::GetString(TiltifyCookieDonationManager::MachineIdPrefsKey), first);
    EXPECT_EQ(CreateRelay()->machineId, first);  // the next run

    // With persistence off, the stored id must be ignored as well as left unwritten: each
    // component gets a new one.
    auto fresh = [&] { return CreateRelay([](auto& r) { r.generateAndPersistMachineId = false; })->machineId; };
    const std::string a = fresh(), b = fresh();
    EXPECT_NE(a, first);
    EXPECT_NE(a, b);
}

using RelayStateTest = DonationRelayTest;

TEST_F(RelayStateTest, EmptyTokenRetriesWithTheBackOff) {
    auto* r = CreateRelay([](auto& x) { x.relayToken = ""; });
    std::vector<double> attempts;
    size_t warned = 0;
    const double start = Now();
    r->ConnectToRelay();
    // The attempts fall at 0, 3, 7.5 and 14.25 seconds, so the loop has to cover more than 14.25
    // seconds of virtual time to see the fourth.
    for (int frame = 0; frame < 60 * 16; ++frame) {
        // An attempt is recognised by a new warning in the log. Counting before the step lets the
        // first one, logged within ConnectToRelay itself, register at time 0.
        const size_t now = Count("[TiltifyCookieDonationManager] Tiltify relay token is empty.");
        if (now > warned) attempts.push_back(Now() - start);
        warned = now;
        EXPECT_NE(r->connectionState, State::Connected);
        Step();
    }
    EXPECT_EQ(r->lastError, "Tiltify relay token is empty.");
    EXPECT_EQ(r->connectionState, State::WaitingToReconnect);
    ASSERT_GE(attempts.size(), 4u);
    EXPECT_NEAR(attempts[0], 0, 1e-9);
    // Each delay is 1.5 times the one before: 3, 4.5, 6.75. The tolerance leaves room for attempts
    // that can only start on a frame.
    EXPECT_NEAR(attempts[1] - attempts[0], 3, 0.02);
    EXPECT_NEAR(attempts[2] - attempts[1], 4.5, 0.02);
    EXPECT_NEAR(attempts[3] - attempts[2], 6.75, 0.02);
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Tiltify relay reconnect scheduled in 4.5s."));
    // This counter covers only attempts that get past building the address, so an empty token
    // leaves it at zero.
    EXPECT_EQ(r->webSocketConnectAttempts, 0);  // none reached the socket
}

TEST_F(RelayStateTest, TalksToTheRelayReconnectsAfterItsCloseAndStopsOnDisconnect) {
    const std::string address = StartPeer();
    auto* r = CreateRelay([&](auto& x) { x.relayWebSocketUrl = address; });
    r->ConnectToRelay();
    const std::string open = WaitPeerLine("open ");
    EXPECT_EQ(open, "open /ws?token=relay-token&campaignIds=campaign-a&machineId=" + r->machineId);
    // The peer can print its line before the client has handled the end of the handshake, so the
    // state is waited for rather than checked at once.
    ASSERT_TRUE(StepUntil([&] { return r->connectionState == State::Connected; }));
    EXPECT_TRUE(r->IsConnected());
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Connecting to Tiltify relay " + address +
                              " using SharedTokenAndCampaign."));
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Connected to Tiltify relay."));
    EXPECT_EQ(r->lastConnectedAt.size(), 28u) << r->lastConnectedAt;  // yyyy-MM-ddTHH:mm:ss.fffffffZ
    EXPECT_EQ(r->lastConnectedAt.back(), 'Z');

    // One control message in three frames.
    peer->WriteLine(R"(fragments {"type":"connected","subscriptions":[{"provider":"tiltify",|"factId":"F"}]|})");
    ASSERT_TRUE(StepUntil([&] { return r->messagesReceived > 0; }));
    // The extra steps give a wrongly split message time to be counted again before the count is
    // checked.
    Step(5);
    EXPECT_EQ(r->messagesReceived, 1);
    EXPECT_EQ(r->lastRelaySubscriptions, "tiltify:F");
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Connected to relay subscriptions: tiltify:F."));

    peer->WriteLine("close 4000 maintenance");
    ASSERT_TRUE(StepUntil([&] { return r->connectionState == State::WaitingToReconnect; }));
    EXPECT_EQ(r->webSocketCloses, 1);
    EXPECT_EQ(r->lastWebSocketCloseStatus, "4000");
    EXPECT_EQ(r->lastWebSocketCloseDescription, "maintenance");
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Tiltify relay WebSocket close received: 4000 'maintenance'."));
    // The first "open " line was already consumed above, so a match here can only come from a
    // second connection.
    WaitPeerLine("open ");  // the reconnect
    ASSERT_TRUE(StepUntil([&] { return r->connectionState == State::Connected; }));
    // A successful connection sets the back-off count to zero again, so the next loss starts from
    // the base delay.
    EXPECT_EQ(r->ReconnectAttemptCount(), 0);

    r->DisconnectFromRelay();
    EXPECT_EQ(r->connectionState, State::Disconnected);
    EXPECT_EQ(WaitPeerLine("closed 1000"), "closed 1000 Tiltify Cookie manager stopped");
    // Running on after the disconnect gives a leftover reconnect the chance to show up. The
    // attempts must stay at 2: the first connection and the one after the close with 4000.
    Run(10);
    EXPECT_EQ(r->connectionState, State::Disconnected);
    EXPECT_EQ(r->webSocketConnectAttempts, 2);
    // A negative time means that no reconnect is scheduled.
    EXPECT_LT(r->NextReconnectRealtime(), 0);
}

TEST_F(RelayStateTest, DeviceTokenStaysInTheSecureStoreOnly) {
    const std::string token = "dev-token-7c1f9e";
    const std::string address = StartPeer();
    // Preferences and credentials go to real files under the temporary folder, so the scan below
    // can read what was stored. Both must be in place before CreateRelay, because the component
    // loads its file and connects as it wakes.
    storage::Prefs::Use(std::make_shared<storage::SqliteKeyValueStore>(persistentDir / "prefs.sqlite"));
    auto store = std::make_shared<storage::FileSecureCredentialStore>(persistentDir / "credentials");
    storage::SecureCredentials::Use(store);
    // The operator's file holds the token (and the relay address); the run takes it from there.
    fs::create_directories(documentsDir / "Virel");
    const fs::path config = documentsDir / "Virel" / "virel-relay-config.json";
    std::ofstream(config) << R"({"relayWebSocketUrl":")" << address << R"(","authMode":"device","deviceToken":")"
                          << token << R"("})";
    auto* r = CreateRelay([](auto& x) {
        x.ensureConfigDirectoryOnAwake = true;
        x.loadConfigFileOnAwake = true;
        x.autoConnectOnEnable = true;
    });
    // The token is set nowhere else in this test, so seeing it in the query proves that the file
    // was applied before the automatic connect.
    EXPECT_EQ(WaitPeerLine("open "), "open /ws?deviceToken=" + token + "&machineId=" + r->machineId);
    ASSERT_TRUE(StepUntil([&] { return r->connectionState == State::Connected; }));
    // A close with an error code also brings the close and error messages into the log that is
    // searched for the token.
    peer->WriteLine("close 1011 oops");
    ASSERT_TRUE(StepUntil([&] { return r->webSocketCloses == 1; }));
    r->DisconnectFromRelay();
    // Saving first makes sure the preferences are on disk when the files are scanned.
    storage::Prefs::Save();

    for (const auto& entry : log->Entries()) EXPECT_EQ(entry.message.find(token), std::string::npos) << entry.message;
    EXPECT_EQ(r->lastError.find(token), std::string::npos);
    const fs::path secret = store->EntryPath(TiltifyCookieDonationManager::DeviceTokenPrefsKey);
    for (const auto& file : fs::recursive_directory_iterator(temp.path())) {
        // The operator's own file is left out, since it holds the token by design.
        if (!file.is_regular_file() || file.path() == config) continue;
        std::ifstream in(file.path(), std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        // The store's entry must be exactly the token; anywhere else, even as part of a longer
        // text, it is a failure.
        if (file.path() == secret) {
            EXPECT_EQ(bytes, token);
            continue;
        }
        EXPECT_EQ(bytes.find(token), std::string::npos) << file.path();
    }
    struct stat info {};
    // This also proves that the entry exists; the loop above would pass without ever having met
    // it.
    ASSERT_EQ(::stat(secret.c_str(), &info), 0);
    // The mask strips the file type bits, leaving read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
}

}  // namespace
}  // namespace virel::triggers::testing
