#pragma once
// Builds MCUboot image files for tests and benchmarks: a 32-byte header (magic, load address,
// header size, protected TLV size, body size, flags, version major.minor.revision+build), the body
// (bytes from the seed), an optional protected TLV area and the unprotected TLV area holding the
// SHA-256 of header, body and protected TLVs. Nothing is signed: the uploader and the simulated
// device check the header and that SHA-256 entry only.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "platform/crypto/Sha256.h"

namespace virel::testing {

struct McubootTestImage {
    std::size_t bodyBytes = 4096;
    std::uint8_t major = 3;
    std::uint8_t minor = 5;
    std::uint16_t revision = 0;
    std::uint32_t build = 0;
    std::uint32_t seed = 1;
    std::size_t protectedTlvBytes = 0;  // 0, or at least 8
    std::uint32_t magic = 0x96F3B83D;

    std::string Version() const {
        return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(revision);
    }

    std::vector<std::uint8_t> Build() const {
        constexpr std::uint16_t kHeaderBytes = 32;
        std::vector<std::uint8_t> out;
        auto put16 = [&](std::uint32_t v) {
            out.push_back(static_cast<std::uint8_t>(v));
            out.push_back(static_cast<std::uint8_t>(v >> 8));
        };
        auto put32 = [&](std::uint32_t v) {
            put16(v & 0xFFFF);
            put16(v >> 16);
        };
        put32(magic);
        put32(0);  // load address
        put16(kHeaderBytes);
        put16(static_cast<std::uint32_t>(protectedTlvBytes));
        put32(static_cast<std::uint32_t>(bodyBytes));
        put32(0);  // flags
        out.push_back(major);
        out.push_back(minor);
        put16(revision);
        put32(build);
        put32(0);  // padding
        std::uint32_t state = seed * 2654435761u + 1;
        for (std::size_t i = 0; i < bodyBytes; ++i) {
            state = state * 1664525u + 1013904223u;
            out.push_back(static_cast<std::uint8_t>(state >> 24));
        }
        if (protectedTlvBytes >= 8) {
            put16(0x6908);
            put16(static_cast<std::uint32_t>(protectedTlvBytes));
            put16(0x50);  // an opaque entry filling the area
            put16(static_cast<std::uint32_t>(protectedTlvBytes - 8));
            for (std::size_t i = 8; i < protectedTlvBytes; ++i) out.push_back(static_cast<std::uint8_t>(i));
        }
        const Hash hash = crypto::Sha256(std::span(out));
        put16(0x6907);
        put16(4 + 4 + 32);
        put16(0x10);  // SHA-256 entry
        put16(32);
        out.insert(out.end(), hash.begin(), hash.end());
        return out;
    }

    // What MCUboot reports as this image's hash.
    std::vector<std::uint8_t> Hash256() const {
        const auto image = Build();
        const auto digest = crypto::Sha256(std::span(image).first(32 + bodyBytes + protectedTlvBytes));
        return {digest.begin(), digest.end()};
    }

private:
    using Hash = crypto::Sha256Digest;
};

}  // namespace virel::testing
