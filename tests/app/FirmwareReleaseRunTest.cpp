// `virel run --pair-first --firmware-update` against a loopback release host: the served image is
// installed on the simulated device, which comes back on the release's version; an image that
// does not match its published digest writes nothing to the firmware-update characteristic. In a
// development build with debug settings asking for it, the simulated flow runs instead. The
// progress panel's demo scene is checked against its golden frame.
//
// To regenerate the golden after an intended change of the panel or the drawing:
//   build/test/app/virel run --virtual-clock --for 0.2 --scene FirmwareUpdateProgressDemo
//     --capture tests/app/golden/FirmwareUpdateProgressDemo.png   (one line)
// and look at the new image before committing it.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "app/host/AppHost.h"
#include "app/host/HostFirmwareUpdate.h"
#include "tests/app/LiveQaScript.h"
#include "tests/app/RunFolder.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/files/NativeFilePicker.h"
#include "tests/app/GoldenFrame.h"
#include "tests/firmware/support/ReleaseHost.h"

namespace virel::app {
namespace {

using firmware::testing::HostAnswer;
using firmware::testing::ReleaseHost;

const std::string kSample = std::string(VIREL_SOURCE_ASSETS_DIR) + "/test/sample-firmware-3.5.0.bin";
const std::string kReleasePath = "/repos/KytTechnology/QimX-Firmware/releases/latest";
// The check and the download are requests on real threads, which keep no pace with the virtual
// clock: a run advances a step at a time until the job's outcome shows, within this much app time.
// The job's own waits take far less (60 s at most for the session, 75 s for the device's return);
// the rest is for the requests, each step costing a round trip to the run's thread.
constexpr double kJobBound = 300;

TEST(FirmwareReleaseOptionsTest, ParsesTheReleaseHostUpdatePicksAndExportFolder) {
    auto parsed = ParseCommandLine({"run", "--firmware-release-api", "http://127.0.0.1:9", "--firmware-update",
                                    "--pick-file", "a.bin", "--pick-file", "b.bin", "--export-dir", "out"});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    EXPECT_EQ(parsed.options.firmwareReleaseApi, "http://127.0.0.1:9");
    EXPECT_TRUE(parsed.options.firmwareUpdate);
    EXPECT_EQ(parsed.options.pickFiles, (std::vector<std::string>{"a.bin", "b.bin"}));
    EXPECT_EQ(parsed.options.exportDir, "out");
    for (const char* option : {"--firmware-release-api", "--pick-file", "--export-dir"}) {
        EXPECT_EQ(ParseCommandLine({"run", option}).kind, ParsedCommand::Kind::Error) << option;
        EXPECT_NE(HelpText().find(option), std::string::npos) << option;
    }
    EXPECT_NE(HelpText().find("--firmware-update"), std::string::npos);
}

class FirmwareReleaseRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
    RunOptions Options() {
        engine::SceneManager::Register("FirmwareReleaseRunTest", [](engine::Scene&) {});
        RunOptions options;
        options.virtualClock = true;
        options.pairFirst = true;
        options.dataDir = (dir / "data").string();
        options.deviceLog = (dir / "device.jsonl").string();
        options.firstScene = "FirmwareReleaseRunTest";
        options.gameLinkPort.reset();
        options.firmwareUpdate = true;
        options.firmwareReleaseApi = host.Origin();
        return options;
    }
    // A release of the sample image, published with this digest (its own by default) and tag.
    void Publish(std::string digest = "", const std::string& tag = "v3.5.0") {
        const std::string image = engine::ReadFile(kSample).value_or("");
        ASSERT_FALSE(image.empty());
        host.PublishLatestRelease(image, std::move(digest), tag);
    }
    // How the release job ended, as its run shows it.
    struct Outcome {
        bool succeeded;     // what a run without a script gives as its exit code
        std::string panel;  // the progress panel's title and status line, or "hidden"
    };
    // Runs the release job on a live script until `line` is logged, then a few seconds more, in
    // which a job that wrongly went on would show it.
    Outcome RunUntilLogged(const std::string& line, const engine::CaptureLogSink& log) {
        testing::LiveQaScript run(Options(), dir, "release");
        EXPECT_TRUE(run.AdvanceUntil([&] { return log.Contains(line); }, kJobBound)) << "never logged: " << line;
        run.Do(R"({"op":"advance","seconds":5})");
        const auto shown = [&run](const std::string& label) {
            const nlohmann::json get{{"op", "get_element"},
                                     {"target",
                                      {{"path", "Firmware Update Progress/OTA Progress Screen/Panel/" + label},
                                       {"includeInactive", true}}}};
            const nlohmann::json element = run.Do(get.dump())["element"];
            return element.is_object() ? element : nlohmann::json::object();  // a missing one has failed the Do
        };
        const nlohmann::json title = shown("Text Title"), status = shown("Text Progress");
        EXPECT_EQ(run.Finish(), 0);
        return {HostFirmwareUpdateSucceeded(), title.value("activeInHierarchy", false)
                                                   ? title.value("text", "") + " / " + status.value("text", "")
                                                   : "hidden"};
    }
    size_t SmpWrites() const {
        const auto text = engine::ReadFile(dir / "device.jsonl");
        size_t n = 0;
        std::istringstream lines(text.value_or(""));
        for (std::string line; std::getline(lines, line);)
            n += line.find("da2e7828-fbce-4e01-ae9e-261174997c48") != std::string::npos &&
                 line.find("\"direction\":\"received\"") != std::string::npos;
        return n;
    }

    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    ReleaseHost host;
};

TEST_F(FirmwareReleaseRunTest, InstallsTheServedReleaseAndTheDeviceComesBackOnItsVersion) {
    Publish();
    engine::ScopedLogCapture log;
    const Outcome outcome =
        RunUntilLogged("[FirmwareUpdate] Virel-7F3A is back with firmware 3.5.0; expected 3.5.0: verified.", *log);
    EXPECT_TRUE(outcome.succeeded);
    EXPECT_EQ(outcome.panel, "Firmware Update Complete / Firmware Update Complete");
    EXPECT_TRUE(log->Contains(
        "[FirmwareUpdate] Latest release 3.5.0 (VIREL_Firmware_3.5.0.bin) is newer than the device's 3.4.0."));
    for (int percent : {25, 50, 75, 100})
        EXPECT_EQ(log->CountContaining("[FirmwareUpdate] Download " + std::to_string(percent) + " %."), 1u) << percent;
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Installing VIREL_Firmware_3.5.0.bin (24000 bytes, image version 3.5.0) "
                              "on Virel-7F3A (firmware 3.4.0)."));
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Install finished."));
    EXPECT_GT(SmpWrites(), 100u);
    EXPECT_EQ(host.RequestsTo(kReleasePath).size(), 1u);
    // The record was cached in the data folder.
    EXPECT_TRUE(std::filesystem::exists(dir / "data" / "virel_latest_firmware_release_cache.json"));
}

// A refused release writes nothing to the device, and the job fails.
TEST_F(FirmwareReleaseRunTest, ARefusedReleaseWritesNothingToTheDevice) {
    const struct {
        const char* name;
        std::string digest, tag, line;
        size_t downloads;
        std::string panel;
    } cases[] = {
        {"an image that does not match its digest", "sha256:" + std::string(64, 'b'), "v3.5.0",
         "[FirmwareUpdate] FirmwareIntegrity: SHA-256 digest does not match the published release asset.", 1,
         "Firmware Update Failed / Download failed"},
        // Refused by the check, before the panel shows.
        {"a tag that disagrees with its asset", "", "3.3.0",
         "[FirmwareUpdate] Release v3.3.0 and its asset VIREL_Firmware_3.5.0.bin name different versions.", 0,
         "hidden"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
        const size_t downloadsBefore = host.RequestsTo("/download/VIREL_Firmware_3.5.0.bin").size();
        Publish(c.digest, c.tag);
        engine::ScopedLogCapture log;
        const Outcome outcome = RunUntilLogged(c.line, *log);
        EXPECT_FALSE(outcome.succeeded);
        EXPECT_EQ(outcome.panel, c.panel);
        EXPECT_FALSE(log->Contains("[FirmwareUpdate] Installing"));
        EXPECT_EQ(host.RequestsTo("/download/VIREL_Firmware_3.5.0.bin").size() - downloadsBefore, c.downloads);
        EXPECT_EQ(SmpWrites(), 0u);
    }
}

TEST_F(FirmwareReleaseRunTest, WithoutAReleaseHostAnEmptyCatalogueInstallsNothing) {
    engine::ScopedLogCapture log;
    RunOptions options = Options();
    options.firmwareReleaseApi.clear();
    options.forSeconds = 10;
    // Nothing was installed, so the job did not succeed; but nothing failed either.
    ASSERT_EQ(RunApp(options), 1);
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] No firmware release is published; nothing to install."));
    EXPECT_TRUE(log->Messages(engine::LogType::Error).empty());
    EXPECT_TRUE(host.Requests().empty());
    EXPECT_EQ(SmpWrites(), 0u);
}

TEST_F(FirmwareReleaseRunTest, DebugSettingsAskingForItRunTheSimulatedFlowInstead) {
    std::filesystem::create_directories(dir / "assets");
    ASSERT_TRUE(engine::WriteFile(dir / "assets" / "VirelAppDebugSettings.json",
                                  std::string_view(R"({"simulateFirmwareUpdateFlow": true,
                                      "simulatedFirmwareVersion": "3.9.0"})")));
    engine::Assets::SetRoot(dir / "assets");
    Publish();
    engine::ScopedLogCapture log;
    RunOptions options = Options();
    options.forSeconds = 20;
    ASSERT_EQ(RunApp(options), 0);
    engine::Assets::SetRoot({});
    EXPECT_EQ(log->CountContaining("surface=app, phase=enabled_at_startup."), 1u);
    for (const char* phase : {"check", "download", "install", "restart_disconnected", "restart_reconnected"})
        EXPECT_EQ(log->CountContaining(std::string("surface=host, phase=") + phase + "."), 1u) << phase;
    EXPECT_TRUE(log->Contains(
        "[FirmwareUpdate] Latest release 3.9.0 (VIREL_Firmware_3.9.0.bin) is newer than the device's 3.4.0."));
    EXPECT_EQ(log->CountContaining("[FirmwareUpdate] Download 100 %."), 1u);
    EXPECT_EQ(log->CountContaining("[FirmwareUpdate] Progress 100 %."), 1u);
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Simulated update to 3.9.0 finished."));
    // The link was dropped and came back; nothing was requested or written.
    EXPECT_GE(log->CountContaining("[virel] Device session loaded."), 2u);
    EXPECT_TRUE(host.Requests().empty());
    EXPECT_EQ(SmpWrites(), 0u);
}

TEST_F(FirmwareReleaseRunTest, ThePickFileAndExportDirOptionsScriptTheDialogs) {
    const std::string file = (dir / "report.txt").string();
    ASSERT_TRUE(engine::WriteFile(file, std::string_view("report")));
    RunOptions options = Options();
    options.firmwareUpdate = false;
    options.pairFirst = false;
    options.forSeconds = 0.1;
    options.pickFiles = {file};
    options.exportDir = (dir / "exports").string();
    ASSERT_EQ(RunApp(options), 0);
    // RunApp configured the stand-in; the dialogs answer in order and copy into the folder.
    engine::Engine::Boot({engine::ClockKind::Virtual, engine::RuntimePlatform::Android});
    std::vector<std::string> answers;
    files::NativeFilePicker::PickFile([&](const std::optional<std::string>& p) { answers.push_back(p.value_or("cancelled")); }, {});
    engine::Engine::Step(0.01);
    files::NativeFilePicker::PickFile([&](const std::optional<std::string>& p) { answers.push_back(p.value_or("cancelled")); }, {});
    engine::Engine::Step(0.01);
    bool exported = false;
    files::NativeFilePicker::ExportFile(file, [&](bool ok) { exported = ok; });
    engine::Engine::Step(0.01);
    engine::Engine::Shutdown();
    EXPECT_EQ(answers, (std::vector<std::string>{file, "cancelled"}));
    EXPECT_TRUE(exported);
    EXPECT_EQ(engine::ReadFile(dir / "exports" / "report.txt"), "report");
}

TEST(FirmwareUpdateProgressCaptureTest, TheDemoSceneMatchesTheGoldenFrame) {
    RunOptions options = testing::CaptureRunOptions("virel-firmware-progress-capture", "FirmwareUpdateProgressDemo", 0.2);
    options.gameLinkPort.reset();
    ASSERT_EQ(RunApp(options), 0);

    testing::ExpectMatchesGolden(options.capturePath, "FirmwareUpdateProgressDemo", 1080, 2340);
}

}  // namespace
}  // namespace virel::app
