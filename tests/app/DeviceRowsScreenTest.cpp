// The pairing page's detected-device rows through `virel run --capture`, after pairing with the
// default simulated device on the virtual clock: the idle, connecting and paired looks, each row
// named after the device the link found. To regenerate the golden after an intended change:
//   cmake --build --preset test --target virel
//   build/test/app/virel run --virtual-clock --for 10 --scene DeviceRows --pair-first --data-dir /tmp/rows
//       --capture tests/app/golden/DeviceRows.png   (one line)
// and look at the new image before committing it.
#include <gtest/gtest.h>

#include "app/host/AppHost.h"
#include "tests/app/RunFolder.h"
#include "tests/app/GoldenFrame.h"

namespace virel::app {
namespace {

TEST(DeviceRowsScreenTest, TheThreeRowLooksMatchTheirGolden) {
    RunOptions options = testing::CaptureRunOptions("virel-DeviceRows-capture", "DeviceRows", 10);
    options.pairFirst = true;
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(options.capturePath, "DeviceRows", 1080, 2340);
}

}  // namespace
}  // namespace virel::app
