#pragma once
// The Game Link wire texts that need no server: path and UUID normal forms, client roles, the
// intensity scale, the legacy odor message and its reply, and the typed envelope with its field
// readers. Typed requests match member names ignoring case (an exact-case match wins, else the
// first in document order), so objects keep their document order.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace virel::triggers {

using Json = nlohmann::ordered_json;

// Blank gives "/"; a leading "/" is added and trailing ones dropped ("/game//" -> "/game").
std::string NormalizePath(std::string_view path);
// The path of a request line ("GET /a?x=1 HTTP/1.1" -> "/a"), normalised; "/" when it has none.
std::string RequestPathFromRequestLine(std::string_view requestLine);

// Trimmed, one pair of surrounding braces removed, lower case; a 16-bit or 32-bit short form
// ("2A19") becomes its full UUID on the Bluetooth base; blank gives "".
std::string NormalizeUuidKey(std::string_view uuid);

// "plexo_plugin", "unreal_plugin", "legacy_client" or "typed_client".
std::string NormalizeTypedClientRole(std::string_view role);

// Up to 1 a share of full intensity, above 1 the device scale; rounded half to even, 0..255.
int ConvertToDeviceIntensity(float intensity);

// --- Legacy dialect ---

struct OdorCommandMessage {
    std::string odor;
    float intensity = 1;
};

// The command, or the error text to send back.
struct ParsedOdorCommand {
    std::optional<OdorCommandMessage> command;
    std::string error;
};
ParsedOdorCommand TryParseCommand(std::string_view text);

struct BridgeResponseMessage {
    bool ok = false;
    std::string error;
    std::string odor;
    float requestedIntensity = 0;
    int deviceIntensity = 0;
    std::string message;

    // All six fields, in this order.
    std::string ToJson() const;
};

// --- Typed dialect ---

struct TypedEnvelope {
    bool isTyped = false;
    Json root;                   // the parsed object, when it parsed
    std::string type;            // trimmed
    std::optional<Json> id;      // never a JSON null; a long string id is cut, another long id dropped
    std::string error;           // set when typed but unusable
    std::string parseError;      // the JSON reader's message when the text did not parse
};
TypedEnvelope TryGetTypedEnvelope(std::string_view text);
// The legacy command of a text that TryGetTypedEnvelope read as not typed, from what it parsed, so
// a message is parsed once; the same result as TryParseCommand(text).
ParsedOdorCommand ReadOdorCommand(std::string_view text, const TypedEnvelope& envelope);

// Whether the raw text holds a quoted "type" key followed by a colon.
bool LooksLikeTypedMessage(std::string_view text);
// The first "id" key in the raw text with a string or integer value.
std::optional<Json> TryExtractMalformedRequestId(std::string_view text);

// The member of that name: the exact-case one, else the first ignoring case; null when none.
const Json* FindMember(const Json& object, std::string_view name);

// The trimmed string, or the error text for a missing, non-string or blank value.
struct RequiredString {
    std::string value;
    std::string error;
};
RequiredString TryReadRequiredString(const Json& object, std::string_view name);
// Missing or null: none; a string trimmed; another value its JSON text, trimmed.
std::optional<std::string> ReadOptionalString(const Json& object, std::string_view name);
// Missing, null or unparsable: 0; otherwise clamped to 0..1000.
int ReadOptionalNonNegativeInt(const Json& object, std::string_view name);

// Replies quote at most this much of a client's own text (an id, an odor name, a type), and an
// error text at most kMaxEchoedErrorBytes, so a long message cannot make long replies.
inline constexpr size_t kMaxEchoedBytes = 256;
inline constexpr size_t kMaxEchoedErrorBytes = 1024;
// The text, or its first maxBytes bytes cut back to a whole code point and followed by "...".
std::string ShortEcho(std::string_view text, size_t maxBytes = kMaxEchoedBytes);

// Compact text; invalid UTF-8 in strings is replaced rather than refused.
std::string DumpCompact(const Json& value);

}  // namespace virel::triggers
