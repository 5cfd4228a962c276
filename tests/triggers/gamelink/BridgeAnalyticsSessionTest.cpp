/*
 * Checks how a raw device write is decoded into odor commands for analytics, how a session gathers
 * a client's identity, duration, end reason and id, and which handshakes the server lets in. Most
 * tests walk a table of inputs and compare plain values, with no server or device running. The
 * session test is the exception: its calls build on one object, so their order is part of what is
 * checked.
 */
#include "triggers/gamelink/BridgeAnalyticsSession.h"

#include <gtest/gtest.h>

#include <set>

#include "triggers/gamelink/GameLinkHandshake.h"

namespace virel::triggers {
namespace {

// Stands in for the lookup from odor name to key. The match is exact, so "sweet_key" in a result
// also proves that the name was trimmed before the lookup.
std::string Key(std::string_view name) { return name == "Sweet" ? "sweet_key" : "unknown"; }

// Flattens commands to text such as "sweet_key:200;", so one string comparison covers count,
// order, key and intensity, and a mismatch prints readably.
std::string Describe(const std::vector<TrackedOdorCommand>& commands) {
    std::string out;
    for (const auto& c : commands) out += c.OdorKey + ":" + std::to_string(static_cast<int>(c.Intensity)) + ";";
    return out;
}

TEST(BridgeAnalyticsSessionTest, OdorCommandsAreReadOutOfRawWrites) {
    struct Case {
        std::vector<std::uint8_t> bytes;
        // The expected return value, decided by the second byte being 20. It stays true for a
        // cut-off payload, which then yields an "unknown" entry instead of no entry.
        bool isOdorFrame;
        std::string commands;
    };
    // In the first row the bytes 8, 0 give the payload length, low byte first: 4, the intensity
    // 200, five letters and the closing line feed make 8. The second row's 14 splits into packets
    // of 10 and 4 bytes. A length of 50 with less data behind it must not cause a read past the
    // end.
    const Case cases[] = {
        {{227, 20, 8, 0, 4, 200, 'S', 'w', 'e', 'e', 't', 10}, true, "sweet_key:200;"},
        // Two packets; names are trimmed of NUL, spaces and line ends.
        {{227, 20, 14, 0, 4, 9, ' ', 'S', 'w', 'e', 'e', 't', 0, 10, 4, 7, 'x', 10}, true, "sweet_key:9;unknown:7;"},
        {{227, 21, 8, 0}, false, ""},
        {{227}, false, ""},
        {{227, 20, 50, 0}, true, "unknown:0;"},
        {{0, 20, 2, 0, 4, 9}, true, "unknown:0;"},
        {{227, 20, 50, 0, 4, 9}, true, "unknown:0;"},
        // No line feed before the end of the payload.
        {{227, 20, 4, 0, 4, 90, 'a', 'b'}, true, "unknown:90;"},
        // Two bytes left after a packet.
        {{227, 20, 6, 0, 4, 90, 'a', 10, 4, 1}, true, "unknown:90;unknown:0;"},
        {{227, 20, 0, 0}, true, "unknown:0;"},
    };
    for (const auto& c : cases) {
        std::vector<TrackedOdorCommand> commands;
        EXPECT_EQ(TryReadTrackedOdorCommands(c.bytes, Key, commands), c.isOdorFrame) << Describe(commands);
        EXPECT_EQ(Describe(commands), c.commands);
    }
}

TEST(BridgeAnalyticsSessionTest, IdentityKeepsAnnouncedRolesAndElapsedRoundsHalfToEven) {
    BridgeAnalyticsSession session = BridgeAnalyticsSession::Begin(100);
    EXPECT_EQ(session.ClientPath, "unknown");
    session.UpdateIdentity("typed_gatt", "typed_client", 0);
    EXPECT_EQ(session.ClientRole, "typed_client");
    // A specific role replaces the generic one, and the generic "typed_client" or "unknown" that
    // follows must not undo it. Versions 0 and -1 likewise leave the announced 3 in place.
    session.UpdateIdentity("typed_gatt", "unreal_plugin", 3);
    session.UpdateIdentity("typed_gatt", "typed_client", 0);
    session.UpdateIdentity("", "unknown", -1);
    EXPECT_EQ(session.ClientRole, "unreal_plugin");
    EXPECT_EQ(session.ProtocolVersion, 3);
    // Moving to the legacy path does replace the role, while the version stays at 3 because 0
    // announces nothing.
    session.UpdateIdentity("legacy_odor_json", "legacy_client", 0);
    EXPECT_EQ(session.ClientPath, "legacy_odor_json");
    EXPECT_EQ(session.ClientRole, "legacy_client");
    EXPECT_EQ(session.ProtocolVersion, 3);
    // Versions are capped, so 5000 is stored as 1000.
    session.UpdateIdentity("typed_gatt", "plexo_plugin", 5000);
    EXPECT_EQ(session.ProtocolVersion, 1000);

    // The session began at 100, so 2.5 rounds to 2 and 3.5 to 4, the even neighbours. A clock
    // reading before the start gives 0, not -10.
    EXPECT_EQ(session.ElapsedSeconds(102.5), 2);
    EXPECT_EQ(session.ElapsedSeconds(103.5), 4);
    EXPECT_EQ(session.ElapsedSeconds(90), 0);
    EXPECT_EQ(session.FinalReason("socket_disconnected"), "socket_disconnected");
    // A hint set during the session takes precedence over the reason passed in at the end.
    session.EndReasonHint = "bridge_error";
    EXPECT_EQ(session.FinalReason("socket_disconnected"), "bridge_error");
}

TEST(BridgeAnalyticsSessionTest, SessionIdsAreFreshUuidsOf32LowerHexDigits) {
    std::set<std::string> ids;
    for (int i = 0; i < 50; ++i) {
        const std::string id = BridgeAnalyticsSession::Begin(0).SessionId;
        ASSERT_EQ(id.size(), 32u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos) << id;
        // The thirteenth hex digit of a UUID holds its version, and 4 marks a random one.
        EXPECT_EQ(id[12], '4') << id;
        ids.insert(id);
    }
    EXPECT_EQ(ids.size(), 50u);
}

TEST(GameLinkHandshakeTest, OnlyLoopbackHostsAndOriginsAreLetIn) {
    // The whole host has to match, so a loopback address used as a prefix fails. A port must be
    // numeric and in range, and IPv6 needs its brackets.
    const std::pair<std::string, bool> hosts[] = {
        {"127.0.0.1", true},       {"127.0.0.1:8080", true},  {"LOCALHOST:1", true}, {"[::1]:9", true},
        {"[::1]", true},           {"evil.example", false},   {"127.0.0.1.evil.example", false},
        {"localhost:x", false},    {"localhost:99999", false}, {"::1", false},       {"", false},
    };
    for (const auto& [host, allowed] : hosts) EXPECT_EQ(IsLoopbackHostHeader(host), allowed) << host;

    // The entry ends in a slash, yet an Origin without one matches it, in any letter case. The
    // port counts: the same host without 8443 is refused.
    const std::vector<std::string> allowList{"https://tool.example:8443/"};
    struct Case {
        net::WebSocketHeaders headers;
        bool allowed;
    };
    const Case cases[] = {
        {{}, true},
        {{{"Host", "127.0.0.1:8080"}}, true},
        {{{"host", "evil.example:8080"}}, false},
        {{{"Host", "localhost"}, {"Origin", "http://localhost:3000"}}, true},
        {{{"Origin", "https://127.0.0.1"}}, true},
        {{{"Origin", "http://[::1]:5"}}, true},
        {{{"Origin", "http://example.com"}}, false},
        {{{"Origin", "null"}}, false},
        {{{"Origin", "file://"}}, false},
        {{{"Origin", "http://localhost.example.com"}}, false},
        {{{"Origin", "HTTPS://TOOL.example:8443"}}, true},
        {{{"Origin", "https://tool.example"}}, false},
        // A second header of either name, whatever it says.
        {{{"Host", "127.0.0.1:8080"}, {"Host", "evil.com"}}, false},
        {{{"Host", "127.0.0.1"}, {"HOST", "127.0.0.1"}}, false},
        {{{"Origin", "http://localhost"}, {"origin", "http://evil.com"}}, false},
        {{{"Origin", "http://localhost"}, {"Origin", "http://localhost"}}, false},
    };
    for (const auto& c : cases) {
        net::WebSocketHandshake handshake{"GET / HTTP/1.1", c.headers};
        std::string described;
        for (const auto& [name, value] : c.headers) described += name + "=" + value + " ";
        EXPECT_EQ(IsGameLinkHandshakeAllowed(handshake, allowList), c.allowed) << described;
    }
}

}  // namespace
}  // namespace virel::triggers
