// A text message of a Game Link client, read as the server reads it (typed envelope first, else the
// legacy odor command), with the replies the server builds from what it read.
#include <nlohmann/json.hpp>

#include "triggers/gamelink/GameLinkMessages.h"
#include "tests/fuzz/FuzzTarget.h"

namespace {

using namespace virel::triggers;

// A reply is JSON a client can read and quotes at most a short part of the client's text (each
// quoted byte written as at most six characters, "\u0000").
void CheckReply(const std::string& reply) {
    FUZZ_CHECK(nlohmann::json::accept(reply));
    FUZZ_CHECK(reply.size() <= 6 * (kMaxEchoedErrorBytes + 2 * kMaxEchoedBytes) + 256);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    const auto text = virel::fuzz::Text(data, size);
    const TypedEnvelope envelope = TryGetTypedEnvelope(text);
    if (envelope.isTyped) {
        Json reply = Json::object();
        reply["type"] = "error";
        reply["ok"] = false;
        if (envelope.id) {
            FUZZ_CHECK(!envelope.id->is_null());
            reply["id"] = *envelope.id;
        }
        if (envelope.error.empty()) {
            FUZZ_CHECK(!envelope.type.empty());
            for (const char* field : {"characteristic", "service", "bytes", "role", "name"}) {
                const RequiredString required = TryReadRequiredString(envelope.root, field);
                FUZZ_CHECK(required.value.empty() != required.error.empty());
                ReadOptionalString(envelope.root, field);
            }
            const int count = ReadOptionalNonNegativeInt(envelope.root, "count");
            FUZZ_CHECK(count >= 0 && count <= 1000);
            NormalizeUuidKey(ReadOptionalString(envelope.root, "characteristic").value_or(""));
            reply["error"] = ShortEcho("Unsupported message type '" + ShortEcho(envelope.type) + "'.", kMaxEchoedErrorBytes);
        } else {
            reply["error"] = ShortEcho(envelope.error, kMaxEchoedErrorBytes);
        }
        CheckReply(DumpCompact(reply));
        return 0;
    }
    const ParsedOdorCommand parsed = TryParseCommand(text);
    BridgeResponseMessage reply;
    if (parsed.command) {
        FUZZ_CHECK(parsed.error.empty());
        const int intensity = ConvertToDeviceIntensity(parsed.command->intensity);
        FUZZ_CHECK(intensity >= 0 && intensity <= 255);
        reply.error = "Unknown odor '" + ShortEcho(parsed.command->odor) + "'.";
    } else {
        FUZZ_CHECK(!parsed.error.empty());
        reply.error = ShortEcho(parsed.error, kMaxEchoedErrorBytes);
    }
    CheckReply(reply.ToJson());
    return 0;
}
