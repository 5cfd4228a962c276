// The firmware layer as the preferences' firmware check reaches it: the release service (which has
// no release lookup yet) and the simulation settings without a debug settings asset.
#include <optional>
#include <string>
#include <vector>

#include "firmware/FirmwareServicesForPreferences.h"
#include "firmware/Singleton.h"
#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/release/QimUploadManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "session/preferences/VirelPreferencesService.h"
#include "tests/session/settings/ConnectedDeviceFixture.h"

namespace virel::firmware {
namespace {

using session::VirelFirmwareCheckResult;
using session::VirelFirmwareCheckStatus;

class Runner final : public engine::Component {
    VIREL_COMPONENT("Tests.FirmwareRunner")
};

class FirmwareReleaseServiceTest : public session::testing::ConnectedDeviceTest {};

TEST_F(FirmwareReleaseServiceTest, PreferencesCheckReachesTheReleaseServiceWhichFindsNoRelease) {
    InstallFirmwareServicesForPreferences();
    Connect("3.4.0");
    std::optional<VirelFirmwareCheckResult> result;
    auto* runner = engine::GameObject::Create("Screen")->AddComponent<Runner>();
    runner->StartCoroutine(session::VirelPreferencesService::EnsureInstance()->CheckFirmwareUpdateStatus(
        3, [&](const VirelFirmwareCheckResult& r) { result = r; }));
    Run(0.2);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->Status, VirelFirmwareCheckStatus::Failed);
    EXPECT_EQ(result->ErrorMessage, "No firmware release metadata found.");
    EXPECT_EQ(result->DeviceFirmwareVersion, "3.4.0");
    EXPECT_FALSE(result->LatestRelease);
    // The service was created on first use, as a persistent object of its own.
    EXPECT_NE(engine::GameObject::Find("QimUploadManager (Singleton)"), nullptr);
}

TEST_F(FirmwareReleaseServiceTest, TheSceneServiceIsUsedEvenOnAnInactiveObject) {
    auto* object = engine::GameObject::Create("Firmware");
    auto* placed = object->AddComponent<QimUploadManager>();
    object->SetActive(false);
    EXPECT_EQ(Singleton<QimUploadManager>::Instance(), placed);
    EXPECT_EQ(engine::FindObjectsOfType<QimUploadManager>(true).size(), 1u);
}

TEST_F(FirmwareReleaseServiceTest, WithoutDebugSettingsTheSimulationIsOff) {
    engine::Application::SetDebugBuild(true);
    EXPECT_FALSE(VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled());
    EXPECT_EQ(VirelAppDebugSettings::CheckDelaySeconds(), 0.75);

    engine::WallClock::SetFixedUtc(engine::DateTime(2026, 5, 10, 12, 0, 0, engine::DateTimeKind::Utc));
    const auto release = VirelAppDebugSettings::CreateSimulatedReleaseMetadata();
    engine::WallClock::UseSystemClock();
    EXPECT_EQ(release.version, "99.0.0");
    EXPECT_EQ(release.title, "Simulated firmware update");
    EXPECT_EQ(release.body, "");
    EXPECT_EQ(release.publishedAt, "2026-05-10T12:00:00.0000000Z");
    EXPECT_EQ(release.assetName, "VIREL_Firmware_99.0.0.bin");
    EXPECT_TRUE(release.HasFirmwareAsset());
    EXPECT_EQ(release.assetSizeBytes, 31320965);
    EXPECT_EQ(release.fetchedUtcTicks, engine::DateTime(2026, 5, 10, 12, 0, 0, engine::DateTimeKind::Utc).Ticks());
    EXPECT_FALSE(release.usedCachedResponse);

    engine::ScopedLogCapture log;
    VirelAppDebugSettings::LogSimulation("preferences", "check");
    EXPECT_EQ(log->Messages(engine::LogType::Warning),
              std::vector<std::string>{
                  "[VirelFirmwareSimulation] Firmware simulation active. surface=preferences, phase=check. No native "
                  "firmware download or DFU will run. The connected BLE transport may be intentionally disconnected "
                  "and reconnected; no device reset command will run."});
}

TEST_F(FirmwareReleaseServiceTest, SimulatedPhaseWaitsOnTheUnscaledClock) {
    engine::Time::SetScale(0.25f);
    auto* runner = engine::GameObject::Create("Screen")->AddComponent<Runner>();
    double endedAt = 0;
    const double start = engine::Time::UnscaledNow();
    auto wait = [&]() -> engine::Routine {
        engine::Routine phase = VirelAppDebugSettings::WaitForSimulatedPhase(0.5);
        co_await std::move(phase);
        endedAt = engine::Time::UnscaledNow();
    };
    runner->StartCoroutine(wait());
    Run(1.0);
    EXPECT_NEAR(endedAt - start, 0.5, 0.011);
}

}  // namespace
}  // namespace virel::firmware
