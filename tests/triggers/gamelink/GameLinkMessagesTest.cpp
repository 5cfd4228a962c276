/*
 * Pins down the pure text handling behind the bridge: normalising paths, UUIDs and roles, scaling
 * intensities, parsing legacy and typed messages, and building replies. Each function is called
 * directly with literal input, so no socket or device is involved. Clients see the error texts and
 * the field order, which is why many checks compare them exactly. Where the wording comes from the
 * JSON parser, a prefix is compared instead.
 */
#include "triggers/gamelink/GameLinkMessages.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace virel::triggers {
namespace {

TEST(GameLinkMessagesTest, PathsNormaliseAndRequestLinesGiveTheirPath) {
    // The result has one leading slash and no trailing ones, and blank input means the root.
    // Letter case is kept, so "/Game" and "/game" remain different paths.
    const std::pair<std::string, std::string> paths[] = {
        {"", "/"}, {"   ", "/"}, {"/", "/"}, {"  game ", "/game"}, {"/game//", "/game"}, {"///", "/"},
        {"game/", "/game"}, {"/Game/", "/Game"},
    };
    for (const auto& [in, out] : paths) EXPECT_EQ(NormalizePath(in), out) << "'" << in << "'";

    // The query is cut off before the path is normalised: "/game/?a=b" becomes "/game/" and then
    // "/game". A request line with a missing or empty target falls back to the root.
    const std::pair<std::string, std::string> lines[] = {
        {"GET / HTTP/1.1", "/"}, {"GET /?x=1 HTTP/1.1", "/"}, {"GET /game/?a=b HTTP/1.1", "/game"},
        {"GET", "/"}, {"", "/"}, {"GET  HTTP/1.1", "/"}, {"GET /other HTTP/1.1", "/other"},
    };
    for (const auto& [in, out] : lines) EXPECT_EQ(RequestPathFromRequestLine(in), out) << "'" << in << "'";
}

TEST(GameLinkMessagesTest, UuidKeysAndRolesNormalise) {
    EXPECT_EQ(NormalizeUuidKey(" {6E400003-B5A3-F393-E0A9-E50E24DCCA9E} "), "6e400003-b5a3-f393-e0a9-e50e24dcca9e");
    // Braces with nothing between them are not stripped, so this odd input does not turn into an
    // empty key.
    EXPECT_EQ(NormalizeUuidKey("{}"), "{}");
    EXPECT_EQ(NormalizeUuidKey("  "), "");
    // Short forms key as the full UUIDs the device answers with.
    EXPECT_EQ(NormalizeUuidKey("2A19"), "00002a19-0000-1000-8000-00805f9b34fb");
    EXPECT_EQ(NormalizeUuidKey("{0000180F}"), "0000180f-0000-1000-8000-00805f9b34fb");
    // Since "g" is not a hex digit, the text is not a short UUID and must not be expanded into a
    // full one.
    EXPECT_EQ(NormalizeUuidKey("2a1g"), "2a1g");

    // Case, hyphens and spaces do not matter for a known role. A role that is not recognised
    // becomes the generic "typed_client" and is not passed through.
    const std::pair<std::string, std::string> roles[] = {
        {"", "typed_client"},         {"plexo-plugin", "plexo_plugin"}, {"PlexoPlugin", "plexo_plugin"},
        {"Unreal Plugin", "unreal_plugin"}, {"unrealplugin", "unreal_plugin"}, {"Legacy-Client", "legacy_client"},
        {"something", "typed_client"},
    };
    for (const auto& [in, out] : roles) EXPECT_EQ(NormalizeTypedClientRole(in), out) << in;
}

TEST(GameLinkMessagesTest, IntensityGoesToTheDeviceScaleRoundingHalfToEven) {
    // Values up to 1 are fractions of full strength: 0.5 * 255 = 127.5, which rounds to the even
    // 128. Larger values are already on the device scale, so 1.01 drops to 1 while 1.0 gives 255.
    // Results are held between 0 and 255.
    const std::pair<float, int> table[] = {
        {1.0f, 255}, {0.5f, 128}, {1.01f, 1}, {300.0f, 255}, {127.5f, 128}, {126.5f, 126}, {0.0f, 0},
        {-4.0f, 0},  {1.5f, 2},   {2.5f, 2},  {200.0f, 200},
    };
    for (const auto& [in, out] : table) EXPECT_EQ(ConvertToDeviceIntensity(in), out) << in;
}

TEST(GameLinkMessagesTest, LegacyCommandsParseOrNameTheirFault) {
    struct Case {
        std::string text;
        std::string error;  // empty: parses
        std::string odor;
        float intensity;
    };
    // Field names are case-sensitive here, unlike in typed messages, so "Odor" counts as missing.
    // The intensity is kept as sent: 200 stays 200, because scaling to the device is a separate
    // step.
    const Case cases[] = {
        {R"({"odor":"Sweet"})", "", "Sweet", 1},
        {R"({"odor":"Sweet","intensity":0.5,"extra":true})", "", "Sweet", 0.5f},
        {"  ", "JSON payload is empty.", "", 0},
        {"[1,2]", "Unable to parse payload.", "", 0},
        {R"({"intensity":1})", "Missing required field 'odor'.", "", 0},
        {R"({"odor":"  "})", "Missing required field 'odor'.", "", 0},
        {R"({"Odor":"Sweet"})", "Missing required field 'odor'.", "", 0},
        // Past the single-precision range.
        {R"({"odor":"Sweet","intensity":1e39})", "Field 'intensity' must be a finite number.", "", 0},
        // A present intensity of another type is refused, never taken as the default.
        {R"({"odor":"Sweet","intensity":"0.1"})", "Field 'intensity' must be a finite number.", "", 0},
        {R"({"odor":"Sweet","intensity":null})", "Field 'intensity' must be a finite number.", "", 0},
        {R"({"odor":"Sweet","intensity":[0.1]})", "Field 'intensity' must be a finite number.", "", 0},
        {R"({"odor":"Sweet","intensity":{}})", "Field 'intensity' must be a finite number.", "", 0},
        {R"({"odor":"Sweet","intensity":true})", "Field 'intensity' must be a finite number.", "", 0},
        {R"({"odor":"Sweet","intensity":200})", "", "Sweet", 200},
    };
    for (const auto& c : cases) {
        const ParsedOdorCommand parsed = TryParseCommand(c.text);
        EXPECT_EQ(parsed.error, c.error) << c.text;
        if (c.error.empty()) {
            // Stops the test before the optional is dereferenced in the lines below.
            ASSERT_TRUE(parsed.command) << c.text;
            EXPECT_EQ(parsed.command->odor, c.odor);
            EXPECT_EQ(parsed.command->intensity, c.intensity);
        }
    }
    EXPECT_EQ(TryParseCommand("{odor").error.rfind("Invalid JSON: ", 0), 0u);
}

TEST(GameLinkMessagesTest, LegacyReplyCarriesAllSixFieldsInOrder) {
    // The float 0.1f has to print as 0.1 and not with the extra digits it gains when widened to
    // double.
    BridgeResponseMessage ok{true, "", "Sweet", 0.1f, 26, "Odor command dispatched."};
    EXPECT_EQ(ok.ToJson(),
              R"({"ok":true,"error":"","odor":"Sweet","requestedIntensity":0.1,"deviceIntensity":26,)"
              R"("message":"Odor command dispatched."})");
    // A failure carries the same six fields, with empty strings and zeros, so a client can read
    // them without checking which are present. The quote inside the error checks the escaping.
    BridgeResponseMessage failed;
    failed.error = "Unknown odor 'a\"b'.";
    EXPECT_EQ(failed.ToJson(),
              R"({"ok":false,"error":"Unknown odor 'a\"b'.","odor":"","requestedIntensity":0,"deviceIntensity":0,)"
              R"("message":""})");
}

TEST(GameLinkMessagesTest, TypedEnvelopesClassifyAndKeepTheirId) {
    struct Case {
        std::string text;
        bool typed;
        std::string type;
        std::string error;  // prefix
        std::string id;     // JSON text of the id, empty for none
    };
    // Member names match in any case, but an exact "id" wins over "ID", and a null id counts as
    // none. For text that does not parse, the type and id are recovered from the raw characters so
    // that the error reply can still be matched to its request. That search ignores nesting, hence
    // "inner", and gives up on a number too large for an integer.
    const Case cases[] = {
        {R"({"Type":"hello"})", true, "hello", "", ""},
        {R"({"type":" hello ","id":7})", true, "hello", "", "7"},
        {R"({"type":"hello","ID":"a","id":{"k":[1]}})", true, "hello", "", R"({"k":[1]})"},
        {R"({"type":"hello","id":null})", true, "hello", "", ""},
        {R"({"type":5})", true, "", "Field 'type' must be a string.", ""},
        {R"({"type":null,"id":"x"})", true, "", "Missing required field 'type'.", R"("x")"},
        {R"({"type":"  "})", true, "", "Missing required field 'type'.", ""},
        {R"({"odor":"Sweet"})", false, "", "", ""},
        {"[]", false, "", "", ""},
        {"", false, "", "", ""},
        {R"({"type" : "hello", "id": 42,)", true, "", "Invalid typed JSON: ", "42"},
        {R"({"type":"x","meta":{"id" : "inner"},)", true, "", "Invalid typed JSON: ", R"("inner")"},
        {R"({"type":"x","id":-12)", true, "", "Invalid typed JSON: ", "-12"},
        {R"({"type":"x","id":99999999999999999999)", true, "", "Invalid typed JSON: ", ""},
        {R"({"odor":"Sweet",)", false, "", "", ""},
    };
    for (const auto& c : cases) {
        const TypedEnvelope envelope = TryGetTypedEnvelope(c.text);
        EXPECT_EQ(envelope.isTyped, c.typed) << c.text;
        EXPECT_EQ(envelope.type, c.type) << c.text;
        EXPECT_EQ(envelope.error.substr(0, c.error.size()), c.error) << c.text;
        // With an empty expectation the prefix comparison above passes for whatever error there
        // is, so its absence is checked separately.
        if (c.error.empty()) {
            EXPECT_EQ(envelope.error, "") << c.text;
        }
        EXPECT_EQ(envelope.id ? DumpCompact(*envelope.id) : "", c.id) << c.text;
    }
}

TEST(GameLinkMessagesTest, RepliesQuoteOnlyAShortPartOfTheClientsText) {
    // A whole code point is kept or cut: "é" is two bytes, so 255 bytes keep 127 of them.
    const std::string accents = [] {
        std::string s;
        for (int i = 0; i < 200; ++i) s += "\xC3\xA9";
        return s;
    }();
    EXPECT_EQ(ShortEcho("Sweet"), "Sweet");
    // A cut at 255 would split the 128th two-byte character, so the text ends at 127 * 2 = 254
    // bytes before the dots are added.
    EXPECT_EQ(ShortEcho(accents, 255), accents.substr(0, 254) + "...");
    EXPECT_EQ(ShortEcho(std::string(300, 'A')), std::string(kMaxEchoedBytes, 'A') + "...");

    const std::string longId(64 * 1024, 'A');
    // About 400 characters of valid JSON. Unlike a string, an array cannot be shortened and remain
    // valid, so an id like this is dropped from the reply.
    std::string longArray = "[1";
    for (int i = 0; i < 200; ++i) longArray += ",1";
    longArray += "]";
    struct Case {
        std::string text;
        std::string id;     // JSON text of the echoed id, empty for none
        std::string error;  // prefix
    };
    // The 64 KB id is shortened both when the message parses and when it is broken, so neither
    // route lets a client have its whole text sent back. The last row nests 100,000 levels against
    // a limit of 64, and its id of 3 is still found.
    const Case cases[] = {
        {R"({"type":"zz","id":")" + longId + R"("})", "\"" + std::string(kMaxEchoedBytes, 'A') + "...\"", ""},
        {R"({"type":"zz","id":)" + longArray + "}", "", ""},
        {R"({"type":"zz","id":")" + longId + R"(",)", "\"" + std::string(kMaxEchoedBytes, 'A') + "...\"",
         "Invalid typed JSON: "},
        // Nesting deeper than any recursive walk should follow is refused like broken text.
        {R"({"type":"zz","id":3,"d":)" + std::string(100'000, '[') + std::string(100'000, ']') + "}", "3",
         "Invalid typed JSON: [json.exception.parse_error.101] parse error: nested deeper than 64 levels"},
    };
    for (const auto& c : cases) {
        const TypedEnvelope envelope = TryGetTypedEnvelope(c.text);
        // Failure output is limited to 40 characters because some of these texts run to 200,000.
        EXPECT_TRUE(envelope.isTyped) << c.text.substr(0, 40);
        EXPECT_EQ(envelope.id ? DumpCompact(*envelope.id) : "", c.id) << c.text.substr(0, 40);
        EXPECT_EQ(envelope.error.substr(0, c.error.size()), c.error) << c.text.substr(0, 40);
    }
}

TEST(GameLinkMessagesTest, FieldReadersFollowTheirRules) {
    // The two spellings of "role" are deliberate, with the lower-case one first, so that a lookup
    // taking the first case-insensitive match would return the wrong member for "Role".
    const Json object = Json::parse(
        R"({"characteristic":" abc ","Blank":"  ","number":5,"nil":null,"role":{"a":1},"Role":"x",)"
        R"("p1":3,"p2":"7","p3":-5,"p4":5000,"p5":2.5,"p6":"x","p7":18446744073709551615})");
    // The name is found despite its case and the value comes back trimmed. The errors below quote
    // the name as the caller wrote it, "blank", not as the object spells it.
    EXPECT_EQ(TryReadRequiredString(object, "CHARACTERISTIC").value, "abc");
    EXPECT_EQ(TryReadRequiredString(object, "blank").error, "Field 'blank' cannot be empty.");
    EXPECT_EQ(TryReadRequiredString(object, "number").error, "Field 'number' must be a string.");
    EXPECT_EQ(TryReadRequiredString(object, "nil").error, "Missing required field 'nil'.");
    EXPECT_EQ(TryReadRequiredString(object, "bytes").error, "Missing required field 'bytes'.");
    // The exact-case member wins over an earlier one that differs in case.
    EXPECT_EQ(ReadOptionalString(object, "Role"), "x");
    // A value that is not a string is returned as its JSON text, while null counts as absent.
    EXPECT_EQ(ReadOptionalString(object, "role"), R"({"a":1})");
    EXPECT_EQ(ReadOptionalString(object, "nil"), std::nullopt);
    // Numeric strings are accepted, and negative, fractional, non-numeric and missing values give
    // 0. Large values are capped at 1000, including p7, the largest unsigned 64-bit number, which
    // would turn into -1 if it were narrowed to int before the cap.
    const std::pair<std::string, int> ints[] = {{"p1", 3}, {"p2", 7}, {"p3", 0}, {"p4", 1000},
                                                {"p5", 0}, {"p6", 0}, {"p7", 1000}, {"missing", 0}};
    for (const auto& [name, value] : ints) EXPECT_EQ(ReadOptionalNonNegativeInt(object, name), value) << name;
}

}  // namespace
}  // namespace virel::triggers
