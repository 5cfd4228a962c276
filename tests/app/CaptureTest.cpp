// `virel run --capture`: the demo scene description rendered through the host and compared with
// the golden frame. To regenerate the golden after an intended change of the demo or the drawing:
//   cmake --build --preset test --target virel
//   build/test/app/virel run --virtual-clock --for 0.2 --scene UiDemo --capture tests/app/golden/UiDemo.png
// and look at the new image before committing it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "app/host/AppHost.h"
#include "platform/ui/graphics/Sprite.h"

namespace virel::app {
namespace {

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(CaptureTest, ParsesTheScreenSceneAndCaptureOptions) {
    auto parsed = ParseCommandLine({"run", "--screen", "1176x828", "--scene", "UiDemo", "--capture", "out.png"});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    ASSERT_TRUE(parsed.options.screen.has_value());
    EXPECT_EQ(parsed.options.screen->first, 1176);
    EXPECT_EQ(parsed.options.screen->second, 828);
    EXPECT_EQ(parsed.options.firstScene, "UiDemo");
    EXPECT_EQ(parsed.options.capturePath, "out.png");
    for (const char* bad : {"1176", "1176x", "x828", "0x828", "1176x828x2", "1176*828", "99999x10"})
        EXPECT_EQ(ParseCommandLine({"run", "--screen", bad}).kind, ParsedCommand::Kind::Error) << bad;
    EXPECT_EQ(ParseCommandLine({"run", "--capture"}).kind, ParsedCommand::Kind::Error);
}

TEST(CaptureTest, TheDemoSceneMatchesTheGoldenFrame) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "virel-capture-test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RunOptions options;
    options.forSeconds = 0.2;
    options.virtualClock = true;
    options.dataDir = (dir / "data").string();
    options.firstScene = "UiDemo";
    options.capturePath = (dir / "frame.png").string();
    options.logOff = true;
    ASSERT_EQ(RunApp(options), 0);

    auto frame = ui::Texture2D::FromPng(ReadFile(options.capturePath));
    auto golden = ui::Texture2D::FromPng(ReadFile(std::filesystem::path(VIREL_SOURCE_ASSETS_DIR) / ".." / "tests" /
                                                  "app" / "golden" / "UiDemo.png"));
    ASSERT_NE(frame, nullptr);
    ASSERT_NE(golden, nullptr) << "missing golden: see the top of this file";
    ASSERT_EQ(frame->width(), golden->width());
    ASSERT_EQ(frame->height(), golden->height());
    EXPECT_EQ(frame->width(), 1080);
    // Same fonts and no hinting give the same pixels on one setup; the tolerance absorbs
    // anti-aliasing differences between library versions.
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

}  // namespace
}  // namespace virel::app
