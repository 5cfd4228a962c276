#include "firmware/debug/VirelAppDebugSettings.h"

#include <algorithm>
#include <string>

#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"

namespace virel::firmware {

bool VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled() { return false; }

double VirelAppDebugSettings::CheckDelaySeconds() { return DefaultCheckDelaySeconds; }

engine::Routine VirelAppDebugSettings::WaitForSimulatedPhase(double durationSeconds) {
    const double duration = std::max(durationSeconds, 0.0);
    const double start = engine::Time::UnscaledNow();
    while (engine::Time::UnscaledNow() - start + engine::kTimeEpsilon < duration) co_await engine::NextFrame{};
}

session::VirelFirmwareReleaseMetadata VirelAppDebugSettings::CreateSimulatedReleaseMetadata() {
    const engine::DateTime now = engine::WallClock::UtcNow();
    session::VirelFirmwareReleaseMetadata release;
    release.version = std::string(DefaultSimulatedFirmwareVersion);
    release.title = "Simulated firmware update";
    release.publishedAt = now.ToString("o");
    release.assetName = "VIREL_Firmware_" + release.version + ".bin";
    // Never fetched: nothing downloads in the simulation.
    release.assetDownloadUrl = "virel-debug://simulated-firmware/" + release.assetName;
    release.assetSizeBytes = SimulatedAssetSizeBytes;
    release.fetchedUtcTicks = now.Ticks();
    return release;
}

void VirelAppDebugSettings::LogSimulation(std::string_view surface, std::string_view phase) {
    // Without debug settings the simulated restart may drop the link for real.
    engine::Debug::LogWarning("[VirelFirmwareSimulation] Firmware simulation active. surface=" + std::string(surface) +
                              ", phase=" + std::string(phase) +
                              ". No native firmware download or DFU will run. The connected BLE transport may be "
                              "intentionally disconnected and reconnected; no device reset command will run.");
}

}  // namespace virel::firmware
