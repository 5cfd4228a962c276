// The notification preview scenes run through the host: their frames against the goldens, and the
// paired phone inbox read back through the QA script as a test tool would. To regenerate the
// goldens after an intended change of the screens or the drawing:
//   cmake --build --preset test --target virel
//   printf '{"battery": 15}' > /tmp/battery15.json
//   for s in NotificationHome NotificationInbox; do build/test/app/virel run --virtual-clock --for 15 --scene $s
//     --pair-first --device-config /tmp/battery15.json --no-game-link --data-dir /tmp/$s
//     --capture tests/app/golden/$s.png; done
//   build/test/app/virel run --virtual-clock --for 2 --scene NotificationInboxDesktop --platform windows
//     --screen 1920x1080 --no-game-link --data-dir DIR --capture tests/app/golden/NotificationInboxDesktop.png
// (DIR holding cloud/custom-data/virel-notification-inbox.json with kDesktopInbox below), and look
// at the new images before committing them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "app/host/AppHost.h"
#include "tests/app/GoldenFrame.h"
#include "tests/support/TempFolder.h"

namespace virel::app {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr const char* kDesktopInbox =
    R"({"virel_desktop_game_link": {"id": "virel_desktop_game_link", "title": "Game Link is here", )"
    R"("body": "Play scents from your games on this computer. Read the setup guide to connect your first game.", )"
    R"("linkText": "Read the setup guide", "deepLink": "https://www.virel.example/desktop/game-link", )"
    R"("category": "product_news", "platforms": ["all"], "createdUtc": "2024-03-03T12:00:00Z", "toastEligible": true}})";

class NotificationScenesTest : public ::testing::Test {
protected:
    RunOptions PairedPhone(const std::string& scene) const {
        RunOptions options;
        options.forSeconds = 15;
        options.virtualClock = true;
        options.dataDir = (folder.path() / "data").string();
        options.firstScene = scene;
        options.pairFirst = true;
        options.deviceConfig = (folder.path() / "devices.json").string();
        std::ofstream(options.deviceConfig) << R"({"battery": 15})";
        options.gameLinkPort.reset();
        options.logOff = true;
        return options;
    }
    std::string Frame() const { return (folder.path() / "frame.png").string(); }

    virel::testing::TempFolder folder{"virel-notification-scenes"};
};

TEST_F(NotificationScenesTest, ThePhoneHomeShowsTheBatteryToastAsTheGoldenFrame) {
    RunOptions options = PairedPhone("NotificationHome");
    options.capturePath = Frame();
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(Frame(), "NotificationHome", 1080, 2340);
}

TEST_F(NotificationScenesTest, ThePhoneInboxShowsTheBatteryRowAsTheGoldenFrame) {
    RunOptions options = PairedPhone("NotificationInbox");
    options.capturePath = Frame();
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(Frame(), "NotificationInbox", 1080, 2340);
}

TEST_F(NotificationScenesTest, TheDesktopInboxShowsThePublishedItemAsTheGoldenFrame) {
    RunOptions options;
    options.forSeconds = 2;
    options.virtualClock = true;
    options.dataDir = (folder.path() / "data").string();
    fs::create_directories(folder.path() / "data" / "cloud" / "custom-data");
    std::ofstream(folder.path() / "data" / "cloud" / "custom-data" / "virel-notification-inbox.json") << kDesktopInbox;
    options.firstScene = "NotificationInboxDesktop";
    options.platform = engine::RuntimePlatform::WindowsPlayer;
    options.screen = std::make_pair(1920, 1080);
    options.gameLinkPort.reset();
    options.logOff = true;
    options.capturePath = Frame();
    ASSERT_EQ(RunApp(options), 0);
    testing::ExpectMatchesGolden(Frame(), "NotificationInboxDesktop", 1920, 1080);
}

TEST_F(NotificationScenesTest, APairedLowBatteryShowsItsRowAndCountInThePhoneInbox) {
    const fs::path script = folder.path() / "script.jsonl";
    const fs::path answers = folder.path() / "answers.jsonl";
    std::ofstream(script) << R"({"op":"advance","seconds":15})" << '\n'
                          << R"({"op":"get_ui_snapshot","maxItems":2000})" << '\n'
                          << R"({"op":"quit"})" << '\n';
    RunOptions options = PairedPhone("NotificationInbox");
    options.forSeconds = 60;  // the script's quit ends the run
    options.qaScript = script.string();
    options.qaOut = answers.string();
    ASSERT_EQ(RunApp(options), 0);

    std::ifstream in(answers);
    std::vector<json> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(json::parse(line));
    ASSERT_GE(lines.size(), 2u);
    ASSERT_EQ(lines[1]["op"], "get_ui_snapshot") << lines[1].dump();
    std::map<std::string, std::string> texts;
    bool row = false;
    for (const json& element : lines[1]["elements"]) {
        const std::string path = element["path"];
        const std::string rowPath = "/Content/Notification Row local_device_battery_low";
        if (path.ends_with(rowPath)) row = true;
        if (element["text"].is_string()) texts[path.substr(path.rfind("Overlay/") + 8)] = element["text"];
    }
    EXPECT_TRUE(row);
    EXPECT_EQ(texts["Panel/Scroll View/Viewport/Content/Notification Row local_device_battery_low/Title"],
              "Virel's battery is running low.");
    EXPECT_EQ(texts["Panel/Scroll View/Viewport/Content/Notification Row local_device_battery_low/Body"],
              "Plug it in to charge.");
    EXPECT_EQ(texts["Panel/Header/New Count Pill/Count"], "1 new");
}

}  // namespace
}  // namespace virel::app
