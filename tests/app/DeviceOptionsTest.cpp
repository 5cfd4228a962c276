/*
 * Checks how the simulated-device options are parsed and what a run does with them. The parsing
 * test calls only ParseCommandLine, while the fixture's tests fill a RunOptions by hand, call
 * RunApp in the same process and judge it by its exit code and captured log. SetUp empties the
 * test's own folder first, and Options() points the data directory into it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/host/AppHost.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

namespace virel::app {
namespace {

TEST(DeviceOptionsTest, ParsesTheSimulatedDeviceOptions) {
    auto parsed = ParseCommandLine({"run", "--device-config", "devices.json", "--device-log", "out.jsonl"});
    ASSERT_EQ(parsed.kind, ParsedCommand::Kind::Run) << parsed.error;
    EXPECT_EQ(parsed.options.deviceConfig, "devices.json");
    EXPECT_EQ(parsed.options.deviceLog, "out.jsonl");
    EXPECT_FALSE(parsed.options.noDevice);
    EXPECT_TRUE(ParseCommandLine({"run", "--device", "none"}).options.noDevice);
    // The value is left out in three of these, "some" is not an accepted value, and the last asks
    // for no device while also describing devices.
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"run", "--device"}, {"run", "--device", "some"}, {"run", "--device-config"}, {"run", "--device-log"},
             {"run", "--device", "none", "--device-config", "x.json"}}) {
        EXPECT_EQ(ParseCommandLine(args).kind, ParsedCommand::Kind::Error) << args.back();
    }
}

class DeviceRunTest : public ::testing::Test {
protected:
    RunOptions Options() {
        engine::SceneManager::Register("DeviceRunTest", [](engine::Scene&) {});
        RunOptions options;
        options.forSeconds = 0.5;
        options.virtualClock = true;
        options.dataDir = (dir / "data").string();
        options.firstScene = "DeviceRunTest";
        return options;
    }
    // One folder per test: CTest runs the tests side by side.
    std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) /
                                (std::string("virel-") + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    void SetUp() override {
        // Clears what an earlier run of the same test left behind; a folder that does not exist is
        // no error here.
        std::filesystem::remove_all(dir);
        std::filesystem::create_directories(dir);
    }
};

TEST_F(DeviceRunTest, RunsWithTheDefaultDeviceNoneOrADescribedRadio) {
    {
        engine::ScopedLogCapture log;
        EXPECT_EQ(RunApp(Options()), 0);
        EXPECT_TRUE(log->Contains("[virel] Simulated radio devices=1"));
    }
    {
        engine::ScopedLogCapture log;
        RunOptions options = Options();
        options.noDevice = true;
        EXPECT_EQ(RunApp(options), 0);
        EXPECT_TRUE(log->Contains("[virel] Simulated radio devices=0"));
    }
    {
        engine::ScopedLogCapture log;
        RunOptions options = Options();
        options.deviceConfig = (dir / "devices.json").string();
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before RunApp reads it. Its two entries give the devices=2 expected below.
        std::ofstream(options.deviceConfig) << R"({"devices": [{"id": "A"}, {"id": "B", "model": "Virel Core"}]})";
        options.deviceLog = (dir / "device.jsonl").string();
        EXPECT_EQ(RunApp(options), 0);
        EXPECT_TRUE(log->Contains("[virel] Simulated radio devices=2"));
        EXPECT_TRUE(std::filesystem::exists(options.deviceLog));
    }
}

TEST_F(DeviceRunTest, RefusesADeviceDescriptionItCannotRead) {
    engine::ScopedLogCapture log;
    RunOptions options = Options();
    options.deviceConfig = (dir / "broken.json").string();
    // Well-formed JSON with a value out of range: 500 is above the limit of 100, so the run must
    // end with 1 and name the field.
    std::ofstream(options.deviceConfig) << R"({"battery": 500})";
    EXPECT_EQ(RunApp(options), 1);
    EXPECT_TRUE(log->Contains("[virel] Cannot load the devices: device description: device.battery: must be 0 to 100"));
}

}  // namespace
}  // namespace virel::app
