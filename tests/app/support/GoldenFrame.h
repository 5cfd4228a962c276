#pragma once
// Compares a captured frame with its golden PNG under tests/app/golden. Same fonts and no hinting
// give the same pixels on one setup; the tolerance absorbs anti-aliasing differences between
// library versions: at most 1 pixel in 500 may differ by more than 16 in any channel.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/graphics/Sprite.h"

namespace virel::app::testing {

inline std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void ExpectMatchesGolden(const std::filesystem::path& capture, const std::string& goldenName, int width) {
    auto frame = ui::Texture2D::FromPng(ReadBytes(capture));
    auto golden = ui::Texture2D::FromPng(ReadBytes(std::filesystem::path(VIREL_SOURCE_ASSETS_DIR) / ".." / "tests" /
                                                   "app" / "golden" / goldenName));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(golden, nullptr) << "missing golden: see the top of the test file";
    ASSERT_EQ(frame->width(), golden->width());
    ASSERT_EQ(frame->height(), golden->height());
    EXPECT_EQ(frame->width(), width);
    size_t differing = 0;
    for (int y = 0; y < frame->height(); ++y)
        for (int x = 0; x < frame->width(); ++x) {
            const auto a = frame->GetPixel32(x, y), b = golden->GetPixel32(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            if (d > 16) ++differing;
        }
    const size_t total = static_cast<size_t>(frame->width()) * frame->height();
    EXPECT_LE(differing, total / 500) << differing << " of " << total << " pixels differ";
}

}  // namespace virel::app::testing
