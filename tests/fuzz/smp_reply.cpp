// A reassembled SMP reply from the device's boot loader: the 8-byte header and a CBOR map. The
// link's reassembly takes the length from the header's 16-bit field, so no reply is longer.
#include "firmware/dfu/CBORReader.h"
#include "platform/cbor/Cbor.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    if (size > 8 + 0xFFFF) return -1;
    using virel::firmware::CBORReader;
    const auto reply = virel::fuzz::Bytes(data, size);
    // A member of another type is the reader's one documented throw; the run's guard logs it.
    try {
        const auto upload = CBORReader::ParseImageUploadResponse(reply);
        FUZZ_CHECK(upload.rc == 0 || !upload.error.empty());
    } catch (const virel::cbor::CborTypeError&) {
    }
    try {
        const auto simple = CBORReader::ParseSimpleResponse(reply);
        FUZZ_CHECK(simple.rc == 0 || !simple.error.empty());
    } catch (const virel::cbor::CborTypeError&) {
    }
    return 0;
}
