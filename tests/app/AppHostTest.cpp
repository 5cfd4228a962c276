/*
 * Exercises the app host from outside: argument lists go through ParseCommandLine, and parsed or
 * hand-filled RunOptions go to RunApp, whose exit code is checked. What happens inside a run is
 * observed through a captured log, files in the data folder and scenes the test registers under
 * the name given in firstScene. The whole runs use the virtual clock, so app time does not depend
 * on the speed of the machine. Captures, handlers and scenes must be in place before RunApp, which
 * returns once the run is over.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "app/host/AppHost.h"
#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Scene.h"
#include "services/update/VirelDesktopAppUpdateMonitor.h"

namespace virel::app {
namespace {

TEST(AppHostTest, ParsesTheRunOptions) {
    auto parsed = ParseCommandLine({"run", "--for", "2.5", "--virtual-clock", "--data-dir", "/tmp/x", "--log-level",
                                    "warning"});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    EXPECT_EQ(parsed.options.forSeconds, 2.5);
    EXPECT_TRUE(parsed.options.virtualClock);
    EXPECT_EQ(parsed.options.dataDir, "/tmp/x");
    EXPECT_EQ(parsed.options.minimumLog, engine::LogType::Warning);
    // No --platform was given in this list, so this pins Android as the default.
    EXPECT_EQ(parsed.options.platform, engine::RuntimePlatform::Android);

    parsed = ParseCommandLine({"run", "--platform", "macos", "--qa-script", "in.jsonl", "--qa-out", "out.jsonl"});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    EXPECT_EQ(parsed.options.platform, engine::RuntimePlatform::OSXPlayer);
    EXPECT_EQ(parsed.options.qaScript, "in.jsonl");
    EXPECT_EQ(parsed.options.qaOut, "out.jsonl");
}

TEST(AppHostTest, RefusesBadCommandLines) {
    // The lists cover an unknown command, options that end without their value, and values that do
    // not parse: 2s, for example, is refused for its trailing letter instead of being read as 2.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"fly"}, {"run", "--for"}, {"run", "--for", "-1"}, {"run", "--for", "2s"}, {"run", "--log-level", "loud"},
             {"run", "--data-dir"}, {"run", "--bogus"}, {"run", "--platform", "bsd"}, {"run", "--platform"},
             {"run", "--fact", "wifi=on"}, {"run", "--qa-script"}, {"run", "--qa-out"}}) {
        EXPECT_EQ(ParseCommandLine(args).kind, ParsedCommand::Kind::Error) << args.back();
    }
    EXPECT_EQ(ParseCommandLine({}).kind, ParsedCommand::Kind::Help);
    EXPECT_EQ(ParseCommandLine({"--help"}).kind, ParsedCommand::Kind::Help);
}

// Counts quit callbacks in a static, because the test holds no pointer to the component its scene
// builder creates and reads the count after the run has ended.
class QuitWatcher : public engine::Component {
    VIREL_COMPONENT("Test.QuitWatcher")
public:
    static inline int quits = 0;

protected:
    void OnApplicationQuit() override { ++quits; }
};

TEST(AppHostTest, VirtualRunStopsAfterItsAppTimeAndRaisesQuit) {
    auto dir = std::filesystem::path(::testing::TempDir()) / "virel-host-test";
    std::filesystem::remove_all(dir);
    engine::SceneManager::Register("HostTest", [](engine::Scene&) {
        engine::GameObject::Create("watcher")->AddComponent<QuitWatcher>();
    });
    QuitWatcher::quits = 0;
    int quitting = 0;
    engine::Application::Quitting.Add([&] { ++quitting; });
    engine::ScopedLogCapture log;
    RunOptions options;
    options.forSeconds = 1.0;
    options.virtualClock = true;
    options.dataDir = dir.string();
    options.firstScene = "HostTest";
    EXPECT_EQ(RunApp(options), 0);
    EXPECT_TRUE(std::filesystem::is_regular_file(dir / "settings.sqlite"));
    EXPECT_EQ(QuitWatcher::quits, 1);
    EXPECT_EQ(quitting, 1);
    // Sixty frames for one second of app time: the virtual clock moves 1/60 s per frame, whatever
    // the real speed.
    EXPECT_TRUE(log->Contains("[virel] Stopped after 60 frames"));
}

TEST(AppHostTest, PairFirstLinksTheSimulatedDeviceAtTheRequestedLogLevel) {
    auto parsed = ParseCommandLine({"run", "--pair-first", "--log-level", "verbose", "--no-game-link"});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    EXPECT_TRUE(parsed.options.pairFirst);
    EXPECT_EQ(parsed.options.pluginLogLevel, Kyt::API::KytLogLevel::Verbose);
    EXPECT_EQ(ParseCommandLine({"run", "--log-level", "off"}).options.pluginLogLevel, Kyt::API::KytLogLevel::Off);
    // Without --log-level the option stays empty, which is distinct from an explicit off.
    EXPECT_FALSE(ParseCommandLine({"run"}).options.pluginLogLevel.has_value());

    auto dir = std::filesystem::path(::testing::TempDir()) / "virel-host-pair-test";
    std::filesystem::remove_all(dir);
    engine::ScopedLogCapture log;
    // The copy keeps pair-first, the verbose level and the disabled Game Link from the command
    // line; duration, clock and folder are added here.
    RunOptions options = parsed.options;
    options.forSeconds = 3.0;
    options.virtualClock = true;
    options.dataDir = dir.string();
    EXPECT_EQ(RunApp(options), 0);
    EXPECT_TRUE(log->Contains("[Kyt][BLE] Added device to discovered list: Virel-7F3A"));
    EXPECT_TRUE(log->Contains("[Kyt][Connection] Started connection session 1."));
    EXPECT_TRUE(log->Contains("[Kyt][BLE] Subscription queue resumed via android-gatt-ready"));
    EXPECT_TRUE(log->Contains("[Kyt][Connection] Disconnected. reason=ApplicationQuit"));
}

TEST(AppHostTest, AMissingQaScriptEndsTheRunBeforeItStarts) {
    engine::ScopedLogCapture log;
    RunOptions options;
    options.virtualClock = true;
    options.dataDir = (std::filesystem::path(::testing::TempDir()) / "virel-host-qa").string();
    options.qaScript = (std::filesystem::path(::testing::TempDir()) / "no-such-script.jsonl").string();
    // Log output is off, yet the ScopedLogCapture above still receives the message checked below.
    options.logOff = true;
    EXPECT_EQ(RunApp(options), 1);
    EXPECT_TRUE(log->Contains("Cannot open the QA script"));
}

TEST(AppHostTest, ThePlatformOptionIsThePlatformTheRunAndItsDesktopServicesSee) {
    const struct {
        engine::RuntimePlatform platform;
        bool desktopUpdateMonitor;
    } cases[] = {{engine::RuntimePlatform::Android, false}, {engine::RuntimePlatform::WindowsPlayer, true},
                 {engine::RuntimePlatform::OSXPlayer, true}, {engine::RuntimePlatform::LinuxPlayer, false}};
    for (const auto& c : cases) {
        // Stays empty if the scene is never built, so the comparison below fails instead of
        // matching some default platform.
        std::optional<engine::RuntimePlatform> seen;
        bool monitor = false;
        // Registered anew in every pass, since the builder captures that pass's locals by
        // reference. It samples both values from inside the run, because the checks come after
        // RunApp has returned.
        engine::SceneManager::Register("PlatformProbe", [&](engine::Scene&) {
            seen = engine::Application::Platform();
            monitor = services::VirelDesktopAppUpdateMonitor::Instance() != nullptr;
        });
        RunOptions options;
        options.virtualClock = true;
        options.forSeconds = 0.1;
        options.dataDir = (std::filesystem::path(::testing::TempDir()) / "virel-host-platform").string();
        options.firstScene = "PlatformProbe";
        options.gameLinkPort.reset();
        options.logOff = true;
        options.platform = c.platform;
        EXPECT_EQ(RunApp(options), 0);
        EXPECT_EQ(seen, c.platform) << engine::RuntimePlatformName(c.platform);
        EXPECT_EQ(monitor, c.desktopUpdateMonitor) << engine::RuntimePlatformName(c.platform);
    }
}

}  // namespace
}  // namespace virel::app
