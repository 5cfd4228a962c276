// `virel run --pair-first --firmware-image FILE` installs the image on the simulated device, which
// restarts into it and is verified on its return; an unreadable file sends nothing.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/host/AppHost.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace virel::app {
namespace {

const std::string kSample = std::string(VIREL_SOURCE_ASSETS_DIR) + "/test/sample-firmware-3.5.0.bin";

TEST(FirmwareImageOptionTest, TakesAFile) {
    auto parsed = ParseCommandLine({"run", "--pair-first", "--firmware-image", "image.bin"});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    EXPECT_EQ(parsed.options.firmwareImage, "image.bin");
    EXPECT_EQ(ParseCommandLine({"run", "--firmware-image"}).kind, ParsedCommand::Kind::Error);
    EXPECT_NE(HelpText().find("--firmware-image FILE"), std::string::npos);
}

class FirmwareImageRunTest : public ::testing::Test {
protected:
    RunOptions Options() {
        engine::SceneManager::Register("FirmwareImageRunTest", [](engine::Scene&) {});
        RunOptions options;
        options.virtualClock = true;
        options.pairFirst = true;
        options.dataDir = (dir / "data").string();
        options.deviceLog = (dir / "device.jsonl").string();
        options.firstScene = "FirmwareImageRunTest";
        options.gameLinkPort.reset();
        return options;
    }
    size_t SmpRecords(const char* direction) const {
        const auto text = engine::ReadFile(dir / "device.jsonl");
        size_t n = 0;
        std::istringstream lines(text.value_or(""));
        for (std::string line; std::getline(lines, line);)
            n += line.find("da2e7828-fbce-4e01-ae9e-261174997c48") != std::string::npos &&
                 line.find(std::string("\"direction\":\"") + direction + "\"") != std::string::npos;
        return n;
    }
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
};

TEST_F(FirmwareImageRunTest, InstallsTheSampleImageAndVerifiesTheDeviceOnItsReturn) {
    engine::ScopedLogCapture log;
    RunOptions options = Options();
    options.forSeconds = 40;
    options.firmwareImage = kSample;
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Installing " + kSample +
                              " (24000 bytes, image version 3.5.0) on Virel-7F3A (firmware 3.4.0)."));
    for (const char* stage : {"Preparing", "Verifying", "Transferring", "Finalizing", "Restarting"})
        EXPECT_TRUE(log->Contains(std::string("[FirmwareUpdate] Stage ") + stage + ".")) << stage;
    for (int percent = 10; percent <= 100; percent += 10)
        EXPECT_EQ(log->CountContaining("[FirmwareUpdate] Progress " + std::to_string(percent) + " %."), 1u) << percent;
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Install finished."));
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Virel-7F3A is back with firmware 3.5.0; expected 3.5.0: verified."));
    EXPECT_TRUE(log->Contains("[virel] Device session loaded. device='Virel-7F3A' firmware=3.5.0"));
    // The SMP traffic went through the device log like all other traffic.
    EXPECT_GT(SmpRecords("received"), 100u);
    EXPECT_GT(SmpRecords("sent"), 100u);
}

TEST_F(FirmwareImageRunTest, AnUnreadableFileGivesOneErrorAndSendsNothing) {
    engine::ScopedLogCapture log;
    RunOptions options = Options();
    options.forSeconds = 8;
    options.firmwareImage = (dir / "missing.bin").string();
    ASSERT_EQ(RunApp(options), 0);
    EXPECT_EQ(log->CountContaining("[FirmwareUpdate]"), 1u);
    EXPECT_EQ(log->Messages(engine::LogType::Error).size(), 1u);
    EXPECT_TRUE(log->Contains("[FirmwareUpdate] Cannot read the firmware image " + (dir / "missing.bin").string() + "."));
    EXPECT_TRUE(log->Contains("[virel] Device session loaded."));
    EXPECT_EQ(SmpRecords("received"), 0u);
}

}  // namespace
}  // namespace virel::app
