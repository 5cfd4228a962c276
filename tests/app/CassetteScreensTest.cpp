// The cassette screens through `virel run`, after pairing with the simulated cartridge of
// assets/test/cassette.json on the virtual clock and a fixed wall clock (the app writes the blank
// first-use date as today): the phone's status card with the drawer opened by a QA click, and the
// desktop cassette modal. To regenerate a golden after an intended change:
//   cmake --build --preset test --target virel
//   build/test/app/virel run --virtual-clock --scene CassetteDetails --pair-first --data-dir /tmp/c
//       --device-config assets/test/cassette.json --qa-script S --capture tests/app/golden/CassetteDetails.png
// with S holding {"op":"advance","seconds":10}, the click on "btn - Button See Cassette Detail" and
// {"op":"advance","seconds":3}; the desktop one with --for 10 --scene CassetteDetailsDesktop
// --screen 1920x1080. The wall clock then is the machine's: run the test to compare. Look at the
// new image before committing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/host/AppHost.h"
#include "tests/app/GoldenFrame.h"
#include "tests/app/PairedScreenRunTest.h"

namespace virel::app {
namespace {

class CassetteScreensTest : public testing::PairedScreenRunTest {
protected:
    void SetUp() override {
        PairedScreenRunTest::SetUp();
        options.deviceConfig = std::string(VIREL_SOURCE_ASSETS_DIR) + "/test/cassette.json";
    }
};

TEST_F(CassetteScreensTest, TheStatusCardAndTheOpenedDrawerMatchTheirGolden) {
    const auto script = dir / "open.jsonl";
    std::ofstream(script) << R"({"op":"advance","seconds":10})" << '\n'
                          << R"({"op":"click","target":{"name":"btn - Button See Cassette Detail"}})" << '\n'
                          << R"({"op":"advance","seconds":3})" << '\n';
    options.firstScene = "CassetteDetails";
    options.qaScript = script.string();
    options.qaOut = (dir / "qa.out").string();
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(options.capturePath, "CassetteDetails", 1080, 2340);
}

TEST_F(CassetteScreensTest, TheDesktopModalMatchesItsGolden) {
    options.forSeconds = 10;
    options.firstScene = "CassetteDetailsDesktop";
    options.screen = std::make_pair(1920, 1080);
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(options.capturePath, "CassetteDetailsDesktop", 1920, 1080);
}

}  // namespace
}  // namespace virel::app
