// A firmware image file checked before upload: the MCUboot header, its bounds and TLV areas.
#include <stdexcept>

#include "firmware/dfu/MCUBootDFU.h"
#include "tests/fuzz/FuzzTarget.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    virel::fuzz::Quiet();
    using virel::firmware::MCUBootDFU;
    const auto image = virel::fuzz::Bytes(data, size);
    // The same order as the upload's verification step, with its refusal as the only way out.
    try {
        const int hashed = MCUBootDFU::GetHashedImageSize(image);
        FUZZ_CHECK(hashed >= 16 && static_cast<std::size_t>(hashed) <= size);
        const auto hash = MCUBootDFU::ComputeMCUBootImageHash(image);
        FUZZ_CHECK(hash.size() == 32);
        MCUBootDFU::CheckImageHashTlv(image, hash);
    } catch (const std::invalid_argument&) {
    }
    return 0;
}
