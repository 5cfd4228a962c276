#include "firmware/dfu/CBORWriter.h"

#include "platform/cbor/Cbor.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"

namespace virel::firmware {

CBORWriter::Bytes CBORWriter::BuildImageUploadRequest(int offset, std::span<const std::uint8_t> chunk,
                                                      int totalFirmwareSize,
                                                      std::span<const std::uint8_t> fullImageHash, int /*imageSlot*/,
                                                      bool verboseLogging) {
    cbor::Value map = cbor::Value::object();
    map["data"] = cbor::ByteString(chunk);
    if (offset == 0) {
        map["len"] = static_cast<std::uint64_t>(totalFirmwareSize < 0 ? 0 : totalFirmwareSize);
        map["sha"] = cbor::ByteString(fullImageHash);
    }
    map["off"] = static_cast<std::uint64_t>(offset < 0 ? 0 : offset);
    Bytes body = cbor::Encode(map);
    if (verboseLogging)
        engine::Debug::Log("[CBORWriter] Upload request off=" + std::to_string(offset) +
                           " body=" + engine::text::ToHex(body));
    return body;
}

CBORWriter::Bytes CBORWriter::BuildImageConfirmRequest(std::span<const std::uint8_t> newHash) {
    return cbor::Encode(cbor::Value{{"confirm", true}, {"hash", cbor::ByteString(newHash)}});
}

CBORWriter::Bytes CBORWriter::BuildImageConfirmFalseRequest(std::span<const std::uint8_t> oldHash) {
    return cbor::Encode(cbor::Value{{"confirm", false}, {"hash", cbor::ByteString(oldHash)}});
}

CBORWriter::Bytes CBORWriter::BuildImageEraseRequest(int slot) {
    return cbor::Encode(cbor::Value{{"slot", static_cast<std::uint64_t>(slot < 0 ? 0 : slot)}});
}

CBORWriter::Bytes CBORWriter::BuildResetRequest() { return cbor::Encode(cbor::Value::object()); }

}  // namespace virel::firmware
