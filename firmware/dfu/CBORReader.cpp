#include "firmware/dfu/CBORReader.h"

#include <limits>

#include "platform/cbor/Cbor.h"

namespace virel::firmware {
namespace {

constexpr int kHeaderBytes = 8;

int ToInt(std::int64_t value, const char* key) {
    if (value < std::numeric_limits<int>::min() || value > std::numeric_limits<int>::max())
        throw cbor::CborTypeError(std::string("CBOR member '") + key + "' is out of the int range");
    return static_cast<int>(value);
}

struct Read {
    int rc = 0;
    int off = 0;
    std::string error;
};

Read ReadReply(std::span<const std::uint8_t> response, int rcWhenAbsent) {
    if (response.size() < kHeaderBytes) return {-1, 0, "Empty or invalid SMP response."};
    cbor::Value map;
    try {
        map = cbor::Decode(response.subspan(kHeaderBytes));
    } catch (const cbor::CborDecodeError& e) {
        return {-2, 0, std::string("CBOR decode error: ") + e.what()};
    }
    Read out;
    // Newer devices report errors as {"err": {"group": g, "rc": n}}: the same rc as the "rc" form.
    const bool errMap = map.is_object() && map.contains("err") && map["err"].is_object();
    const auto rc = errMap ? cbor::GetInteger(map["err"], "rc") : cbor::GetInteger(map, "rc");
    out.rc = rc ? ToInt(*rc, "rc") : rcWhenAbsent;
    const auto off = cbor::GetInteger(map, "off");
    out.off = off ? ToInt(*off, "off") : 0;
    if (auto err = errMap ? std::nullopt : cbor::GetText(map, "err"))
        out.error = *err;
    else if (auto errmsg = cbor::GetText(map, "errmsg"))
        out.error = *errmsg;
    if (out.rc != 0 && out.error.empty()) out.error = "SMP returned error rc=" + std::to_string(out.rc);
    return out;
}

}  // namespace

CBORReader::UploadResponse CBORReader::ParseImageUploadResponse(std::span<const std::uint8_t> response) {
    Read r = ReadReply(response, -9999);
    return {r.rc, r.off, std::move(r.error)};
}

CBORReader::SimpleResponse CBORReader::ParseSimpleResponse(std::span<const std::uint8_t> response) {
    Read r = ReadReply(response, 0);
    return {r.rc, std::move(r.error)};
}

}  // namespace virel::firmware
