#pragma once
// Reading SMP replies (the 8-byte header and a CBOR map). Errors come as {"rc": n} or, from newer
// devices, as {"err": {"group": g, "rc": n}}; both read as rc n. A member "rc", "off", "err" or
// "errmsg" of another CBOR type than expected throws cbor::CborTypeError instead of giving an
// error result.
#include <cstdint>
#include <span>
#include <string>

namespace virel::firmware {

class CBORReader {
public:
    CBORReader() = delete;

    struct UploadResponse {
        int rc = 0;
        int off = 0;
        std::string error;
    };
    struct SimpleResponse {
        int rc = 0;
        std::string error;
    };

    // An empty span stands for no reply. Without "rc" an upload reply reads as rc -9999.
    static UploadResponse ParseImageUploadResponse(std::span<const std::uint8_t> response);
    // Without "rc" a reply reads as rc 0.
    static SimpleResponse ParseSimpleResponse(std::span<const std::uint8_t> response);
};

}  // namespace virel::firmware
