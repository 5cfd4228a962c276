#pragma once
// The development build's firmware-flow simulation: a data asset named "VirelAppDebugSettings"
// (builds may ship without it; the app does) and the static pieces a flow uses in place of each
// real step: a simulated release, progress that runs for a set time, a simulated restart. In a
// release build the simulation is always off. The durations and flags do not look at the build;
// callers test IsFirmwareUpdateFlowSimulationEnabled first.
#include <functional>
#include <string>
#include <string_view>

#include "platform/engine/Routine.h"
#include "session/firmware/VirelFirmwareReleaseMetadata.h"

namespace virel::firmware {

class VirelAppDebugSettings {
public:
    static constexpr std::string_view ResourceName = "VirelAppDebugSettings";
    static constexpr double DefaultCheckDelaySeconds = 0.75;
    static constexpr double DefaultDownloadDurationSeconds = 2;
    static constexpr double DefaultInstallDurationSeconds = 3;
    static constexpr double DefaultRestartDurationSeconds = 2;
    static constexpr double DefaultUpdateCompleteDisplaySeconds = 2;
    static constexpr double DefaultRestartReconnectDelaySeconds = 2;
    static constexpr double SimulatedRestartDisconnectedRatio = 0.7;
    static constexpr std::string_view DefaultSimulatedFirmwareVersion = "99.0.0";
    static constexpr int SimulatedAssetSizeBytes = 31320965;
    // A private debug scheme: never an allowed download address, so nothing ever fetches it.
    static constexpr std::string_view SimulatedAssetAddressPrefix = "virel-debug://simulated-firmware/";

    // --- The asset's fields (these are the defaults of a new asset) ---
    bool simulateFirmwareUpdateFlow = false;
    double simulatedCheckDelaySeconds = DefaultCheckDelaySeconds;
    double simulatedDownloadDurationSeconds = DefaultDownloadDurationSeconds;
    double simulatedInstallDurationSeconds = DefaultInstallDurationSeconds;
    double simulatedRestartDurationSeconds = DefaultRestartDurationSeconds;
    double simulatedUpdateCompleteDisplaySeconds = DefaultUpdateCompleteDisplaySeconds;
    double simulatedRestartReconnectDelaySeconds = DefaultRestartReconnectDelaySeconds;
    bool simulateFirmwareRestartConnectionCycle = true;
    bool actuallyDisconnectDeviceDuringFirmwareRestartSimulation = true;
    std::string simulatedFirmwareVersion = std::string(DefaultSimulatedFirmwareVersion);
    std::string simulatedReleaseNotes =
        "- Preview the firmware update UI safely\n- No firmware is downloaded or written\n- No device restart command "
        "is sent";

    // The asset, loaded once through Assets and cached; null when there is none (the next call tries
    // again).
    static const VirelAppDebugSettings* Settings();

    // The asset is present, asks for the simulation, and this is a development build.
    static bool IsFirmwareUpdateFlowSimulationEnabled();
    // Each the asset's value, or the default without an asset; never below 0.
    static double CheckDelaySeconds();
    static double DownloadDurationSeconds();
    static double InstallDurationSeconds();
    static double RestartDurationSeconds();
    static double UpdateCompleteDisplaySeconds();
    static double RestartReconnectDelaySeconds();
    static double SimulatedRestartDisconnectedDurationSeconds();
    // The asset's flags; true without an asset.
    static bool SimulateFirmwareRestartConnectionCycle();
    static bool ActuallyDisconnectDeviceDuringFirmwareRestartSimulation();

    static session::VirelFirmwareReleaseMetadata CreateSimulatedReleaseMetadata();

    // Timed routines on the unscaled clock. RunProgress reports 0, then elapsed / duration each
    // frame from the same step on, and 1 at the end (at once for a duration of 0 or less).
    static engine::Routine RunProgress(double durationSeconds, std::function<void(float)> onProgress);
    static engine::Routine WaitForSimulatedPhase(double durationSeconds);
    // With the cycle on: onDisconnected, 70 % of the restart duration, onReconnected, the rest.
    // Otherwise only the wait. Whether the link really drops is the caller's choice.
    static engine::Routine RunSimulatedRestartConnectionCycle(std::string surface, std::function<void()> onDisconnected,
                                                              std::function<void()> onReconnected);

    // Warns that the simulation is active for this surface and phase.
    static void LogSimulation(std::string_view surface, std::string_view phase);
    // Before the first scene: the warning once, when the simulation is enabled.
    static void ReportEnabledSimulation();
};

}  // namespace virel::firmware
