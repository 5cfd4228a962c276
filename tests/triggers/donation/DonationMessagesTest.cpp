// Relay messages handled as the socket would hand them over: control messages, donation records
// from their several shapes, and the campaign, duplicate and amount filters. The link is not
// connected here, so an accepted donation ends as a skip (and is remembered).
#include "platform/engine/Culture.h"
#include "tests/triggers/donation/DonationRelayTestSupport.h"

namespace virel::triggers::testing {
namespace {

using Mode = RelayAuthenticationMode;
using DonationMessagesTest = DonationRelayTest;

// The tests here mostly build a relay with CreateRelay, pass raw JSON text straight to
// HandleRelayMessage and read the result from the component's counters, its last-value fields or
// the captured log. A control message has to raise messagesReceived and leave donationsReceived at
// zero, so the two counters are checked together.
TEST_F(DonationMessagesTest, ControlMessagesAreNotedAndFireNothing) {
    struct Case {
        const char* message;
        const char* subscriptions;
        const char* line;
    };
    // In the first case an entry with a provider and an id becomes "tiltify:F", one with only a
    // source has no id and adds nothing, and a bare campaignId is listed as "C". The capitalised
    // "Connected" shows that the type is matched without regard to case, and in the last case a
    // top-level factId stands in for the list.
    for (const Case& c : {
             Case{R"({"type":"connected","authMode":"device","deviceId":"d1",
                     "subscriptions":[{"provider":"tiltify","factId":"F"},{"source":"x"},{"campaignId":"C"}]})",
                  "tiltify:F, C", "Connected to relay subscriptions: tiltify:F, C."},
             Case{R"({"type":"Connected"})", "", "Connected to relay; no subscription list was provided."},
             Case{R"({"type":"connected","factId":"G"})", "G", "Connected to relay subscriptions: G."},
         }) {
        auto* r = CreateRelay();
        r->HandleRelayMessage(c.message);
        EXPECT_EQ(r->lastRelaySubscriptions, c.subscriptions) << c.message;
        EXPECT_TRUE(log->Contains(std::string("[TiltifyCookieDonationManager] ") + c.line)) << c.message;
        EXPECT_EQ(r->messagesReceived, 1);
        EXPECT_EQ(r->donationsReceived, 0);
        engine::DestroyImmediate(&r->gameObject());
    }
}

TEST_F(DonationMessagesTest, ReadsDonationsFromTheirShapesOrSaysWhyNot) {
    struct Case {
        const char* message;
        const char* donationId;  // accepted with this id, or nullptr
        const char* reason;      // the ignore line otherwise
    };
    // A relay is a network peer: far below the message size limit, it can nest deep enough to
    // overflow any walk that recurses once per level.
    const std::string deep = R"({"x":)" + std::string(25'000, '[') + std::string(25'000, ']') + "}";
    // A record may sit under payload and data, or inside an array under an unrelated key: "d7" is
    // found although the type is "x". The eventId "e1" does not fill in for a missing donation id,
    // so that case expects an empty one.
    for (const Case& c : {
             Case{R"({"payload":{"data":{"id":"p1","amount":{"value":"9"}}},"type":"donation"})", "p1", nullptr},
             Case{R"({"type":"x","wrapper":[{"deep":{"donation_id":"d7"}}],"amount":10})", "d7", nullptr},
             Case{R"({"data":{"donation":{"amount":{"value":12.5}}},"eventId":"e1"})", "", nullptr},
             Case{R"({"eventType":"follow","id":"f1"})", nullptr, "not a donation event (type='follow')"},
             Case{R"({"user":"u"})", nullptr, "not a donation event"},
             Case{R"([1,2])", nullptr, "invalid JSON ("},
             Case{"   ", nullptr, "empty message"},
             Case{deep.c_str(), nullptr,
                  "invalid JSON ([json.exception.parse_error.101] parse error: nested deeper than 64 levels)"},
         }) {
        auto* r = CreateRelay();
        // With a minimum of zero the amount filter cannot interfere, so the outcome depends on
        // parsing.
        r->minimumDonationAmountUsd = 0;
        // Without clearing, the plain "not a donation event" case would already be satisfied by
        // the line the 'follow' case logged before it, because the shorter text is a prefix of the
        // longer.
        log->Clear();
        r->HandleRelayMessage(c.message);
        // The test is for a null pointer, not for empty text: the case with "" is an accepted
        // donation that has no id.
        if (c.donationId) {
            EXPECT_EQ(r->donationsReceived, 1) << c.message;
            EXPECT_EQ(r->lastDonationId, c.donationId) << c.message;
        } else {
            EXPECT_EQ(r->donationsReceived, 0) << c.message;
            EXPECT_TRUE(log->Contains(std::string("[TiltifyCookieDonationManager] Ignored relay message: ") + c.reason))
                << c.message;
        }
        engine::DestroyImmediate(&r->gameObject());
    }

    auto* r = CreateRelay();
    TiltifyDonation donation;
    std::string reason;
    // Calling the parser directly exposes fields the component does not keep. The JSON number
    // 18.56 comes back as the text "18.56".
    ASSERT_TRUE(r->TryParseDonation(
        R"({"source":"tiltify","eventType":"donation.updated","campaignId":"c","eventId":"e","receivedAt":"2024-05-01T10:00:00Z",
            "donation":{"id":"i","amount":18.56,"currency":"USD","displayName":"Anonymous","message":"hi"}})",
        donation, reason));
    EXPECT_EQ(donation.amount, "18.56");
    EXPECT_EQ(donation.currency, "USD");
    EXPECT_EQ(donation.displayName, "Anonymous");
    EXPECT_EQ(donation.message, "hi");
    EXPECT_EQ(donation.receivedAt, "2024-05-01T10:00:00Z");
    // Both a donation id "i" and an event id "e" are present; the donation's own id wins as the
    // key.
    EXPECT_EQ(donation.DedupeKey(), "i");
}

TEST_F(DonationMessagesTest, CampaignFilterFollowsTheMode) {
    struct Case {
        Mode mode;
        bool limit;
        const char* campaign;
        bool accepted;
    };
    // The configured "a; b" is split at the semicolon and matched without regard to case, so "A"
    // passes and "c" does not. A donation that names no campaign passes too. In device token mode
    // the list counts only when the limit flag is set.
    for (const Case& c : {
             Case{Mode::SharedTokenAndCampaign, false, "A", true},
             Case{Mode::SharedTokenAndCampaign, false, "c", false},
             Case{Mode::SharedTokenAndCampaign, false, "", true},
             Case{Mode::DeviceToken, false, "c", true},
             Case{Mode::DeviceToken, true, "c", false},
         }) {
        auto* r = CreateRelay([&](auto& x) {
            x.campaignId = "a; b";
            x.authenticationMode = c.mode;
            x.limitDeviceTokenToCampaignId = c.limit;
        });
        log->Clear();
        // An amount of 10 is above the default minimum of 5, which leaves the campaign as the one
        // thing that can reject the donation.
        r->HandleRelayMessage(Donation("d", "10", "USD", c.campaign));
        EXPECT_EQ(r->donationsReceived, c.accepted ? 1 : 0) << c.campaign << " mode " << static_cast<int>(c.mode);
        if (!c.accepted) {
            // The log line quotes the setting as it was typed, not the split list.
            EXPECT_TRUE(log->Contains(std::string("[TiltifyCookieDonationManager] Ignored donation for campaign '") +
                                      c.campaign + "'. Expected one of 'a; b'."));
        }
        engine::DestroyImmediate(&r->gameObject());
    }
}

TEST_F(DonationMessagesTest, AmountsAreComparedWithTheMinimumWithoutConversion) {
    struct Case {
        const char* amount;
        const char* currency;
        bool qualifies;
        const char* line;
    };
    // The bound is inclusive, so "5" qualifies. Only the number counts: 6 EUR passes and 4 EUR
    // fails against 5 USD, and a missing currency is no obstacle.
    for (const Case& c : {
             Case{"4.99", "USD", false, "Ignored Tiltify donation 'd': amount '4.99 USD' is below minimum 5 USD."},
             Case{"5", "USD", true, nullptr},
             Case{"5.00", "", true, nullptr},
             Case{"4", "EUR", false, "Ignored Tiltify donation 'd': amount '4 EUR' is below minimum 5 USD."},
             Case{"6", "EUR", true, nullptr},
             Case{"lots", "USD", false, "Ignored Tiltify donation 'd': amount 'lots' could not be parsed. Minimum is 5 USD."},
         }) {
        auto* r = CreateRelay();
        log->Clear();
        r->HandleRelayMessage(Donation("d", c.amount, c.currency));
        // An amount that cannot be parsed, such as "lots", is counted here as well, though its log
        // line differs.
        EXPECT_EQ(r->belowMinimumDonationsIgnored, c.qualifies ? 0 : 1) << c.amount;
        // A qualifying one reaches the firing, which skips it: the link is not connected.
        EXPECT_EQ(r->deviceUnavailableDonationSkips, c.qualifies ? 1 : 0) << c.amount;
        if (c.line) {
            EXPECT_TRUE(log->Contains(std::string("[TiltifyCookieDonationManager] ") + c.line)) << c.amount;
        }
        engine::DestroyImmediate(&r->gameObject());
    }
}

TEST_F(DonationMessagesTest, ProcessedKeysAreRememberedUpToTheLimit) {
    auto* r = CreateRelay();
    // This one is skipped for want of a device but still remembered, otherwise the next line would
    // not be a duplicate.
    r->HandleRelayMessage(Donation("first", "10"));
    r->HandleRelayMessage(Donation("FIRST", "10"));  // keys ignore case
    EXPECT_EQ(r->duplicateDonationsIgnored, 1);
    EXPECT_TRUE(log->Contains("[TiltifyCookieDonationManager] Ignored duplicate Tiltify donation 'FIRST'."));

    // These 255 keys and "first" fill the memory to exactly 256.
    for (int i = 1; i < 256; ++i) r->HandleRelayMessage(Donation("d" + std::to_string(i), "10"));
    r->HandleRelayMessage(Donation("first", "10"));
    EXPECT_EQ(r->duplicateDonationsIgnored, 2);  // 256 remembered: still there
    // The oldest key is dropped by order of arrival: the duplicate hit just above did not renew
    // "first", so it is the one that goes.
    r->HandleRelayMessage(Donation("d256", "10"));
    r->HandleRelayMessage(Donation("first", "10"));
    EXPECT_EQ(r->duplicateDonationsIgnored, 2);  // the 257th pushed it out
    // The sum is "first", d1 to d255, d256 and "first" once more after it was forgotten: 1 + 255 +
    // 1 + 1 = 258. Duplicates never reach the firing.
    EXPECT_EQ(r->deviceUnavailableDonationSkips, 258);
}

// The simulated event runs against the fixture's campaign and the default minimum, and has to get
// as far as the firing, where the unconnected link turns it into a skip like a real donation.
TEST_F(DonationMessagesTest, SimulatedDonationPassesEveryFilter) {
    auto* r = CreateRelay();
    r->SimulateDonationEvent();
    EXPECT_EQ(r->donationsReceived, 1);
    EXPECT_EQ(r->lastDonationAmount, "18.56 USD");
    EXPECT_EQ(r->lastDonationDisplayName, "Anonymous");
    EXPECT_EQ(r->lastDonationId.rfind("simulated-", 0), 0u);
    EXPECT_EQ(r->deviceUnavailableDonationSkips, 1);
}

}  // namespace
}  // namespace virel::triggers::testing
