#pragma once
// Captured frames against the golden PNGs under tests/app/golden, with a tolerance: the same fonts
// and no hinting give the same pixels on one setup, and the tolerance absorbs anti-aliasing
// differences between library versions.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/ui/graphics/Sprite.h"

namespace virel::app::testing {

inline std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::filesystem::path GoldenPath(const std::string& name) {
    return std::filesystem::path(VIREL_SOURCE_ASSETS_DIR) / ".." / "tests" / "app" / "golden" / (name + ".png");
}

// Where a frame that does not match its golden is kept, to be looked at (and copied over the
// golden when the change is intended).
inline std::filesystem::path KeptFramePath(const std::string& goldenName) {
    const auto dir = std::filesystem::temp_directory_path() / "virel-golden-frames";
    std::filesystem::create_directories(dir);
    return dir / (goldenName + ".png");
}

// At most one pixel in 500 differs by more than 16 in a channel.
inline void ExpectMatchesGolden(const std::string& framePath, const std::string& goldenName, int width, int height) {
    auto frame = ui::Texture2D::FromPng(ReadFile(framePath));
    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width(), width);
    ASSERT_EQ(frame->height(), height);
    const auto keep = [&] {
        std::error_code error;
        std::filesystem::copy_file(framePath, KeptFramePath(goldenName), std::filesystem::copy_options::overwrite_existing,
                                   error);
        ADD_FAILURE() << "the frame is kept at " << KeptFramePath(goldenName).string();
    };
    auto golden = ui::Texture2D::FromPng(ReadFile(GoldenPath(goldenName)));
    if (!golden) keep();
    ASSERT_NE(golden, nullptr) << "missing golden " << goldenName << ": see the top of the test";
    ASSERT_EQ(golden->width(), width);
    ASSERT_EQ(golden->height(), height);
    size_t differing = 0;
    for (int y = 0; y < frame->height(); ++y)
        for (int x = 0; x < frame->width(); ++x) {
            const auto a = frame->GetPixel32(x, y), b = golden->GetPixel32(x, y);
            const int d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
            if (d > 16) ++differing;
        }
    const size_t total = static_cast<size_t>(frame->width()) * frame->height();
    EXPECT_LE(differing, total / 500) << differing << " of " << total << " pixels differ from " << goldenName;
    if (differing > total / 500) keep();
}

}  // namespace virel::app::testing
