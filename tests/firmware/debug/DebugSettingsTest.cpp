// The firmware-flow simulation with and without a debug settings asset.
#include <optional>
#include <string>
#include <vector>

#include "firmware/debug/VirelAppDebugSettings.h"
#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "tests/support/EngineTest.h"
#include "tests/support/TempFolder.h"

namespace virel::firmware {
namespace {

using S = VirelAppDebugSettings;

// Checks the values the firmware-flow simulation works with, from built-in defaults or from a JSON
// asset, and the timing of its progress and restart routines. Install writes the asset into a
// temporary folder and makes that folder the asset root, so a test can look at the defaults first
// and install settings midway. The routines need a component to run on, which SetUp creates, and
// they advance as the tests step the engine by 0.01 s at a time.
class Runner final : public engine::Component {
    VIREL_COMPONENT("Tests.SimulationRunner")
};

class DebugSettingsTest : public virel::testing::EngineTest {
protected:
    // The base SetUp goes first, so the runner is created in an engine that is already set up.
    void SetUp() override {
        EngineTest::SetUp();
        runner = engine::GameObject::Create("Runner")->AddComponent<Runner>();
    }
    void Install(const std::string& json) {
        // The file is written before the root is set, so it is in place by the time a lookup uses
        // the new root.
        ASSERT_TRUE(engine::WriteFile(assets / "VirelAppDebugSettings.json", std::string_view(json)));
        engine::Assets::SetRoot(assets.path());
    }
    static void Step() { engine::Engine::Step(0.01); }
    Runner* runner = nullptr;
    virel::testing::TempFolder assets;
};

TEST_F(DebugSettingsTest, WithoutAnAssetTheDefaultsHoldAndTheSimulationIsOff) {
    EXPECT_TRUE(engine::Application::IsDebugBuild());  // tests are a development build
    EXPECT_FALSE(S::IsFirmwareUpdateFlowSimulationEnabled());
    EXPECT_EQ((std::vector<double>{S::CheckDelaySeconds(), S::DownloadDurationSeconds(), S::InstallDurationSeconds(),
                                   S::RestartDurationSeconds(), S::UpdateCompleteDisplaySeconds(),
                                   S::RestartReconnectDelaySeconds()}),
              (std::vector<double>{0.75, 2, 3, 2, 2, 2}));
    // 70 % of the default restart duration: 0.7 * 2 = 1.4.
    EXPECT_DOUBLE_EQ(S::SimulatedRestartDisconnectedDurationSeconds(), 1.4);
    EXPECT_TRUE(S::SimulateFirmwareRestartConnectionCycle());
    EXPECT_TRUE(S::ActuallyDisconnectDeviceDuringFirmwareRestartSimulation());

    // The release is dated with the current time, so the clock is fixed while the metadata is made
    // and released right after.
    engine::WallClock::SetFixedUtc(engine::DateTime(2026, 5, 10, 12, 0, 0, engine::DateTimeKind::Utc));
    const auto release = S::CreateSimulatedReleaseMetadata();
    engine::WallClock::UseSystemClock();
    EXPECT_EQ(release.version, "99.0.0");
    EXPECT_EQ(release.title, "Simulated firmware update");
    EXPECT_EQ(release.body, "");
    EXPECT_EQ(release.publishedAt, "2026-05-10T12:00:00.0000000Z");
    // The file name is built from the version, here 99.0.0.
    EXPECT_EQ(release.assetName, "VIREL_Firmware_99.0.0.bin");
    EXPECT_TRUE(release.HasFirmwareAsset());
    EXPECT_EQ(release.assetSizeBytes, 31320965);
    EXPECT_FALSE(release.usedCachedResponse);
}

TEST_F(DebugSettingsTest, TheAssetTurnsItOnInADevelopmentBuildOnly) {
    // A failed load is not cached: an asset installed later is found.
    EXPECT_EQ(S::Settings(), nullptr);
    Install(R"({"simulateFirmwareUpdateFlow": true, "simulatedFirmwareVersion": " 3.5.0 ",
                "simulatedDownloadDurationSeconds": -1, "simulatedReleaseNotes": "Notes",
                "actuallyDisconnectDeviceDuringFirmwareRestartSimulation": false})");
    EXPECT_TRUE(S::IsFirmwareUpdateFlowSimulationEnabled());
    // The asset says -1: a negative duration is raised to 0.
    EXPECT_EQ(S::DownloadDurationSeconds(), 0);
    EXPECT_FALSE(S::ActuallyDisconnectDeviceDuringFirmwareRestartSimulation());
    const auto release = S::CreateSimulatedReleaseMetadata();
    // The asset holds " 3.5.0 ": the spaces are trimmed, and the asset name below is built from
    // the trimmed version.
    EXPECT_EQ(release.version, "3.5.0");
    EXPECT_EQ(release.assetName, "VIREL_Firmware_3.5.0.bin");
    EXPECT_EQ(release.body, "Notes");

    // The asset stays installed and still asks for the simulation; the build kind alone switches
    // it off.
    engine::Application::SetDebugBuild(false);
    EXPECT_FALSE(S::IsFirmwareUpdateFlowSimulationEnabled());
}

TEST_F(DebugSettingsTest, WarningsNameWhetherTheLinkMayReallyDrop) {
    engine::ScopedLogCapture log;
    // Logged before an asset is installed, so the default applies and the warning says the
    // transport may be disconnected. The second call comes after the asset has turned that off.
    S::LogSimulation("preferences", "check");
    Install(R"({"actuallyDisconnectDeviceDuringFirmwareRestartSimulation": false})");
    S::LogSimulation("app", "enabled_at_startup");
    const std::string head = "[VirelFirmwareSimulation] Firmware simulation active. surface=";
    // Comparing the whole list also proves that nothing else was logged as a warning in between.
    EXPECT_EQ(log->Messages(engine::LogType::Warning),
              (std::vector<std::string>{
                  head + "preferences, phase=check. No native firmware download or DFU will run. The connected BLE "
                         "transport may be intentionally disconnected and reconnected; no device reset command will run.",
                  head + "app, phase=enabled_at_startup. No native firmware download or DFU will run. No native "
                         "disconnect, reconnect, or device reset command will run."}));
}

TEST_F(DebugSettingsTest, AProgressRunOfNoDurationReportsZeroThenOneInOneStep) {
    std::vector<float> reported;
    runner->StartCoroutine(S::RunProgress(-1, [&](float p) { reported.push_back(p); }));
    // No step has been taken since StartCoroutine, so both reports came while it was starting the
    // routine. A negative duration behaves like zero.
    EXPECT_EQ(reported, (std::vector<float>{0, 1}));
}

TEST_F(DebugSettingsTest, AProgressRunFollowsTheUnscaledClock) {
    // At quarter speed the 80 steps below make 0.8 s of unscaled but only 0.2 s of scaled time. A
    // run on the scaled clock would not reach its 0.5 s.
    engine::Time::SetScale(0.25f);
    std::vector<std::pair<double, float>> reported;
    const double start = engine::Time::UnscaledNow();
    runner->StartCoroutine(
        S::RunProgress(0.5, [&](float p) { reported.emplace_back(engine::Time::UnscaledNow() - start, p); }));
    for (int i = 0; i < 80; ++i) Step();
    ASSERT_GE(reported.size(), 3u);
    EXPECT_EQ(reported.front().second, 0);
    EXPECT_EQ(reported.back().second, 1);
    // The end can only be noticed on a step, so it may come up to one step of 0.01 s late; the
    // rest of the tolerance is for rounding.
    EXPECT_NEAR(reported.back().first, 0.5, 0.011);
    for (const auto& [at, p] : reported) {
        // Between its ends the progress is elapsed time over duration: 0.1 s into the run gives
        // 0.2.
        if (p > 0 && p < 1) {
            EXPECT_NEAR(p, at / 0.5, 1e-4);
        }
    }
}

TEST_F(DebugSettingsTest, TheRestartCycleDropsAt0ReturnsAt70PercentAndEnds) {
    engine::ScopedLogCapture log;
    const double start = engine::Time::UnscaledNow();
    std::optional<double> down, up, end;
    auto run = [&]() -> engine::Routine {
        engine::Routine cycle = S::RunSimulatedRestartConnectionCycle(
            "desktop", [&] { down = engine::Time::UnscaledNow() - start; },
            [&] { up = engine::Time::UnscaledNow() - start; });
        co_await std::move(cycle);
        // Set only after the awaited cycle has returned, so it measures the whole restart and not
        // just the reconnect.
        end = engine::Time::UnscaledNow() - start;
    };
    runner->StartCoroutine(run());
    // 2.5 s of steps, enough to cover the 2 s restart.
    for (int i = 0; i < 250; ++i) Step();
    ASSERT_TRUE(down && up && end);
    // The disconnect callback runs at once, before the first step.
    EXPECT_NEAR(*down, 0, 1e-9);
    EXPECT_NEAR(*up, 1.4, 0.011);
    EXPECT_NEAR(*end, 2.0, 0.011);
    EXPECT_EQ(log->CountContaining("surface=desktop, phase=restart_disconnected."), 1u);
    EXPECT_EQ(log->CountContaining("surface=desktop, phase=restart_reconnected."), 1u);

    // With the cycle off only the wait runs.
    Install(R"({"simulateFirmwareRestartConnectionCycle": false, "simulatedRestartDurationSeconds": 0.5})");
    bool called = false, ended = false;
    auto quiet = [&]() -> engine::Routine {
        // Both callbacks set the same flag, so a call to either one fails the test.
        engine::Routine cycle = S::RunSimulatedRestartConnectionCycle("desktop", [&] { called = true; }, [&] { called = true; });
        co_await std::move(cycle);
        ended = true;
    };
    runner->StartCoroutine(quiet());
    // 0.6 s of steps for a wait of 0.5 s; the ended flag shows that the wait still took place and
    // finished.
    for (int i = 0; i < 60; ++i) Step();
    EXPECT_TRUE(ended);
    EXPECT_FALSE(called);
}

}  // namespace
}  // namespace virel::firmware
