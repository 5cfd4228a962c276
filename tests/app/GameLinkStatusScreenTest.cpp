// The desktop header with the Game Link status badge through `virel run --capture`, painted by the
// run's bridge with no client connected. To regenerate the golden after an intended change:
//   cmake --build --preset test --target virel
//   build/test/app/virel run --virtual-clock --for 1 --scene GameLinkStatus --platform windows
//       --screen 1920x1080 --data-dir /tmp/gls --capture tests/app/golden/GameLinkStatus.png   (one line)
// and look at the new image before committing it.
#include <gtest/gtest.h>

#include "app/host/AppHost.h"
#include "tests/app/RunFolder.h"
#include "tests/app/GoldenFrame.h"
#include "tests/platform/net/NetTestSupport.h"

namespace virel::app {
namespace {

TEST(GameLinkStatusScreenTest, TheHeaderBadgeMatchesItsGolden) {
    RunOptions options = testing::CaptureRunOptions("virel-GameLinkStatus-capture", "GameLinkStatus", 1);
    options.platform = engine::RuntimePlatform::WindowsPlayer;
    options.screen = std::pair{1920, 1080};
    options.gameLinkPort = virel::testing::FreePort();
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(options.capturePath, "GameLinkStatus", 1920, 1080);
}

}  // namespace
}  // namespace virel::app
