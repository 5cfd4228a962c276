// The scent lab's screens through `virel run --capture`, after pairing with the default simulated
// device on the virtual clock (which also fixes the random seed). To regenerate the goldens after an
// intended change of the screens or the drawing:
//   cmake --build --preset test --target virel
//   build/test/app/virel run --virtual-clock --for 10 --scene ScentLab --pair-first --data-dir /tmp/lab
//       --capture tests/app/golden/ScentLab.png   (one line)
// (and the same for ScentHome, with a data folder of its own) and look at the new images before
// committing them.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "app/host/AppHost.h"
#include "tests/app/RunFolder.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

TEST(ScentScreensTest, TheScentLabAndHomeScreensMatchTheirGoldens) {
    for (const std::string scene : {"ScentLab", "ScentHome"}) {
        SCOPED_TRACE(scene);
        RunOptions options = testing::CaptureRunOptions("virel-" + scene + "-capture", scene, 10);
        options.pairFirst = true;
        ASSERT_EQ(RunApp(options), 0);
        testing::ExpectMatchesGolden(options.capturePath, scene, 1080, 2340);
    }
}

// The lab's Intensity row sets how strong every scent plays: Level 1 turns every channel of the
// device down to 64 before Ocean, the fourth card, plays.
class ScentLabRunTest : public testing::PairedScreenRunTest {};

TEST_F(ScentLabRunTest, TheIntensityLevelSetsTheChannelVolumesOnTheDeviceBeforeAPlay) {
    options.firstScene = "ScentLab";
    options.deviceLog = (dir / "device.jsonl").string();
    RunScript({R"({"op":"advance","seconds":8})", R"({"op":"click","target":{"name":"btn - Button Level 1 Scent Inten"}})",
               R"({"op":"advance","seconds":2})", R"({"op":"click","target":{"name":"btn - Button Play Scent","index":3}})",
               R"({"op":"advance","seconds":1})"});
    // Channel volume settings (00 40, channel, volume) and odor commands (e3 14), in order.
    std::vector<std::string> frames;
    for (const auto& record : ReceivedRecords("")) {
        const std::string bytes = record["bytes"];
        if (bytes.starts_with("0040") || bytes.starts_with("e314")) frames.push_back(bytes);
    }
    std::vector<std::string> expected;
    for (int channel = 0; channel < 16; ++channel) {
        char frame[16];
        std::snprintf(frame, sizeof frame, "00400200%02x40", channel);
        expected.push_back(frame);
    }
    expected.push_back("e314080004ff4f6365616e0a");  // Ocean, at 255 on its turned-down channel
    EXPECT_EQ(frames, expected);
}

}  // namespace
}  // namespace virel::app
