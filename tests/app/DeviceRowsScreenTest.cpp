// The pairing page's detected-device rows through `virel run --capture`, after pairing with the
// default simulated device on the virtual clock: the idle, connecting and paired looks, each row
// named after the device the link found. To regenerate the golden after an intended change:
//   cmake --build --preset test --target virel
//   build/test/app/virel run --virtual-clock --for 10 --scene DeviceRows --pair-first --data-dir /tmp/rows
//       --capture tests/app/golden/DeviceRows.png   (one line)
// and look at the new image before committing it.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/host/AppHost.h"
#include "tests/app/GoldenFrame.h"

namespace virel::app {
namespace {

TEST(DeviceRowsScreenTest, TheThreeRowLooksMatchTheirGolden) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "virel-DeviceRows-capture";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RunOptions options;
    options.forSeconds = 10;
    options.virtualClock = true;
    options.pairFirst = true;
    options.dataDir = (dir / "data").string();
    options.firstScene = "DeviceRows";
    options.capturePath = (dir / "frame.png").string();
    options.logOff = true;
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(options.capturePath, "DeviceRows", 1080, 2340);
}

}  // namespace
}  // namespace virel::app
