// SHA-256 against the published test vectors, raw and as text.
#include <gtest/gtest.h>

#include <string>

#include "platform/crypto/Sha256.h"
#include "platform/engine/Text.h"

namespace virel::crypto {
namespace {

TEST(Sha256Test, PublishedVectors) {
    struct Case {
        std::string input;
        std::string hex;
    };
    // The lengths matter for padding: 56 bytes leave no room in a 64-byte block for the marker and
    // the length, so a second block is needed, and 1,000,000 bytes are exactly 15,625 blocks.
    const Case cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
        {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
    };
    for (const auto& c : cases) {
        // A failure prints the length, since the last input is too long to show.
        EXPECT_EQ(Sha256Hex(c.input), c.hex) << c.input.size() << " bytes";
        const Sha256Digest digest = Sha256(c.input);
        EXPECT_EQ(engine::text::ToHex(digest), c.hex);
        const std::vector<std::uint8_t> bytes(c.input.begin(), c.input.end());
        EXPECT_EQ(Sha256Hex(bytes), c.hex);
    }
}

}  // namespace
}  // namespace virel::crypto
