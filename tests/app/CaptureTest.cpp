// `virel run --capture`: the demo scene description rendered through the host and compared with
// the golden frame. To regenerate the golden after an intended change of the demo or the drawing:
//   cmake --build --preset test --target virel
//   build/test/app/virel run --virtual-clock --for 0.2 --scene UiDemo --capture tests/app/golden/UiDemo.png
// and look at the new image before committing it.
#include <gtest/gtest.h>

#include "app/host/AppHost.h"
#include "tests/app/RunFolder.h"
#include "tests/app/GoldenFrame.h"

namespace virel::app {
namespace {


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
    RunOptions options = testing::CaptureRunOptions("virel-capture-test", "UiDemo", 0.2);
    ASSERT_EQ(RunApp(options), 0);

    testing::ExpectMatchesGolden(options.capturePath, "UiDemo", 1080, 2340);
}

}  // namespace
}  // namespace virel::app
