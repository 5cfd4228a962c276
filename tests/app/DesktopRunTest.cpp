// `virel run` on a desktop platform: MainDesktop first, full screen on its display, the first run's
// sizing remembered, and the flow's settings from the command line checked before the run.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/host/AppHost.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/ui/graphics/Sprite.h"
#include "tests/app/GoldenFrame.h"

namespace virel::app {
namespace {

// Runs the same options twice on one data folder: the first pass starts without a stored sizing,
// the second with the one left behind, and both must give a full 1920x1080 frame.
TEST(DesktopRunTest, AWindowsRunStartsTheDesktopSceneFullScreenAndRemembersTheSizing) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / "virel-desktop-run";
    std::filesystem::remove_all(dir);
    const auto parsed = ParseCommandLine({"run", "--platform", "windows", "--virtual-clock", "--for", "1",
                                          "--no-game-link", "--data-dir", (dir / "data").string(), "--capture",
                                          (dir.parent_path() / "virel-desktop-run.png").string()});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    // No --scene was given, so the platform alone selects this scene.
    EXPECT_EQ(parsed.options.firstScene, "MainDesktop");
    RunOptions options = parsed.options;
    options.logOff = true;
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(RunApp(options), 0);
        auto frame = ui::Texture2D::FromPng(testing::ReadFile(options.capturePath));
        // Stops here when the capture is missing or cannot be decoded, before the size is read
        // through the pointer.
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->width(), 1920);
        EXPECT_EQ(frame->height(), 1080);
    }
    // The sizing key survives in the data folder's store.
    storage::Prefs::Use(std::make_shared<storage::SqliteKeyValueStore>((dir / "data" / "settings.sqlite").string()));
    // Read through a newly opened store, so the value comes from the file and not from memory left
    // by the runs.
    EXPECT_EQ(storage::Prefs::GetInt("PlatformCanvasSetup.WindowSized"), 1);
    // Prefs is shared by the whole process, so the store opened here is detached again before
    // other tests run.
    storage::Prefs::Use(nullptr);
}

// Each value is checked against the type of its setting: 4 is a whole number and passes, 4.5 does
// not; a colour needs eight hex digits, so #E8EAF2 fails; a size needs two numbers, so 300 alone
// fails. Unknown names and empty numbers are refused as well.
TEST(DesktopRunTest, FlowSettingsAreCheckedByTypeWhenParsed) {
    const struct {
        const char* setting;
        bool accepted;
    } cases[] = {
        {"connectTimeoutSeconds=45", true},       {"showBluetoothPromptOnConnect=true", true},
        {"initialState=Personalize", true},       {"manualBleSelectionTitle=Pair it", true},
        {"deviceNameInputFetchingColor=#E8EAF2FF", true}, {"detectedDevicesPreferredSize=300,200", true},
        {"deviceNameMaxLength=4", true},          {"deviceNameMaxLength=4.5", false},
        {"copyByState=x", false},                 {"noSuchSetting=1", false},
        {"showBluetoothPromptOnConnect=yes", false}, {"initialState=Nowhere", false},
        {"deviceNameInputFetchingColor=#E8EAF2", false}, {"detectedDevicesPreferredSize=300", false},
        {"connectTimeoutSeconds=", false},
    };
    for (const auto& c : cases) {
        const auto parsed = ParseCommandLine({"run", "--platform", "windows", "--desktop-setting", c.setting});
        EXPECT_EQ(parsed.kind == ParsedCommand::Kind::Run, c.accepted) << c.setting << ": " << parsed.error;
    }
    std::ostringstream out, err;
    // The same refusal through the full command: exit code 2, and an error text that names the
    // setting.
    EXPECT_EQ(RunCommand({"run", "--desktop-setting", "copyByState=x"}, out, err), 2);
    EXPECT_NE(err.str().find("copyByState"), std::string::npos);
}

}  // namespace
}  // namespace virel::app
