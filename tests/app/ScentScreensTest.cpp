// The scent lab's screens through `virel run --capture`, after pairing with the default simulated
// device on the virtual clock (which also fixes the random seed). To regenerate the goldens after an
// intended change of the screens or the drawing:
//   cmake --build --preset test --target virel
//   build/test/app/virel run --virtual-clock --for 10 --scene ScentLab --pair-first --data-dir /tmp/lab
//       --capture tests/app/golden/ScentLab.png   (one line)
// (and the same for ScentHome, with a data folder of its own) and look at the new images before
// committing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "app/host/AppHost.h"
#include "tests/app/GoldenFrame.h"

namespace virel::app {
namespace {

TEST(ScentScreensTest, TheScentLabAndHomeScreensMatchTheirGoldens) {
    for (const std::string scene : {"ScentLab", "ScentHome"}) {
        SCOPED_TRACE(scene);
        const auto dir = std::filesystem::path(::testing::TempDir()) / ("virel-" + scene + "-capture");
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        RunOptions options;
        options.forSeconds = 10;
        options.virtualClock = true;
        options.pairFirst = true;
        options.dataDir = (dir / "data").string();
        options.firstScene = scene;
        options.capturePath = (dir / "frame.png").string();
        options.logOff = true;
        ASSERT_EQ(RunApp(options), 0);
        testing::ExpectMatchesGolden(options.capturePath, scene, 1080, 2340);
    }
}

}  // namespace
}  // namespace virel::app
