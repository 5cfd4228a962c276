#include "firmware/debug/VirelAppDebugSettings.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "platform/engine/Application.h"
#include "platform/engine/Assets.h"
#include "platform/engine/Log.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"

namespace virel::firmware {
namespace {

std::optional<VirelAppDebugSettings> cachedSettings;
[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { cachedSettings.reset(); });

void Read(const nlohmann::json& in, const char* name, bool& field) {
    if (const auto it = in.find(name); it != in.end() && it->is_boolean()) field = it->get<bool>();
}
void Read(const nlohmann::json& in, const char* name, double& field) {
    if (const auto it = in.find(name); it != in.end() && it->is_number()) field = it->get<double>();
}
void Read(const nlohmann::json& in, const char* name, std::string& field) {
    if (const auto it = in.find(name); it != in.end() && it->is_string()) field = it->get<std::string>();
}

double NonNegative(double VirelAppDebugSettings::*field, double fallback) {
    const VirelAppDebugSettings* settings = VirelAppDebugSettings::Settings();
    return std::max(0.0, settings ? settings->*field : fallback);
}

}  // namespace

const VirelAppDebugSettings* VirelAppDebugSettings::Settings() {
    if (cachedSettings) return &*cachedSettings;
    const auto json = engine::Assets::LoadJson(ResourceName);
    if (!json || !json->is_object()) return nullptr;
    VirelAppDebugSettings s;
    Read(*json, "simulateFirmwareUpdateFlow", s.simulateFirmwareUpdateFlow);
    Read(*json, "simulatedCheckDelaySeconds", s.simulatedCheckDelaySeconds);
    Read(*json, "simulatedDownloadDurationSeconds", s.simulatedDownloadDurationSeconds);
    Read(*json, "simulatedInstallDurationSeconds", s.simulatedInstallDurationSeconds);
    Read(*json, "simulatedRestartDurationSeconds", s.simulatedRestartDurationSeconds);
    Read(*json, "simulatedUpdateCompleteDisplaySeconds", s.simulatedUpdateCompleteDisplaySeconds);
    Read(*json, "simulatedRestartReconnectDelaySeconds", s.simulatedRestartReconnectDelaySeconds);
    Read(*json, "simulateFirmwareRestartConnectionCycle", s.simulateFirmwareRestartConnectionCycle);
    Read(*json, "actuallyDisconnectDeviceDuringFirmwareRestartSimulation",
         s.actuallyDisconnectDeviceDuringFirmwareRestartSimulation);
    Read(*json, "simulatedFirmwareVersion", s.simulatedFirmwareVersion);
    Read(*json, "simulatedReleaseNotes", s.simulatedReleaseNotes);
    cachedSettings = std::move(s);
    return &*cachedSettings;
}

bool VirelAppDebugSettings::IsFirmwareUpdateFlowSimulationEnabled() {
    const VirelAppDebugSettings* settings = Settings();
    return settings && settings->simulateFirmwareUpdateFlow && engine::Application::IsDebugBuild();
}

double VirelAppDebugSettings::CheckDelaySeconds() {
    return NonNegative(&VirelAppDebugSettings::simulatedCheckDelaySeconds, DefaultCheckDelaySeconds);
}
double VirelAppDebugSettings::DownloadDurationSeconds() {
    return NonNegative(&VirelAppDebugSettings::simulatedDownloadDurationSeconds, DefaultDownloadDurationSeconds);
}
double VirelAppDebugSettings::InstallDurationSeconds() {
    return NonNegative(&VirelAppDebugSettings::simulatedInstallDurationSeconds, DefaultInstallDurationSeconds);
}
double VirelAppDebugSettings::RestartDurationSeconds() {
    return NonNegative(&VirelAppDebugSettings::simulatedRestartDurationSeconds, DefaultRestartDurationSeconds);
}
double VirelAppDebugSettings::UpdateCompleteDisplaySeconds() {
    return NonNegative(&VirelAppDebugSettings::simulatedUpdateCompleteDisplaySeconds,
                       DefaultUpdateCompleteDisplaySeconds);
}
double VirelAppDebugSettings::RestartReconnectDelaySeconds() {
    return NonNegative(&VirelAppDebugSettings::simulatedRestartReconnectDelaySeconds,
                       DefaultRestartReconnectDelaySeconds);
}
double VirelAppDebugSettings::SimulatedRestartDisconnectedDurationSeconds() {
    return RestartDurationSeconds() * SimulatedRestartDisconnectedRatio;
}
bool VirelAppDebugSettings::SimulateFirmwareRestartConnectionCycle() {
    const VirelAppDebugSettings* settings = Settings();
    return !settings || settings->simulateFirmwareRestartConnectionCycle;
}
bool VirelAppDebugSettings::ActuallyDisconnectDeviceDuringFirmwareRestartSimulation() {
    const VirelAppDebugSettings* settings = Settings();
    return !settings || settings->actuallyDisconnectDeviceDuringFirmwareRestartSimulation;
}

session::VirelFirmwareReleaseMetadata VirelAppDebugSettings::CreateSimulatedReleaseMetadata() {
    const VirelAppDebugSettings* settings = Settings();
    const engine::DateTime now = engine::WallClock::UtcNow();
    session::VirelFirmwareReleaseMetadata release;
    release.version = settings ? engine::text::Trim(settings->simulatedFirmwareVersion) : std::string();
    if (release.version.empty()) release.version = std::string(DefaultSimulatedFirmwareVersion);
    release.title = "Simulated firmware update";
    release.body = settings ? settings->simulatedReleaseNotes : std::string();
    release.publishedAt = now.ToString("o");
    release.assetName = "VIREL_Firmware_" + release.version + ".bin";
    release.assetDownloadUrl = std::string(SimulatedAssetAddressPrefix) + release.assetName;
    release.assetSizeBytes = SimulatedAssetSizeBytes;
    release.fetchedUtcTicks = now.Ticks();
    return release;
}

engine::Routine VirelAppDebugSettings::RunProgress(double durationSeconds, std::function<void(float)> onProgress) {
    if (onProgress) onProgress(0.0f);
    const double duration = std::max(durationSeconds, 0.0);
    if (duration <= 0) {
        if (onProgress) onProgress(1.0f);
        co_return;
    }
    const double start = engine::Time::UnscaledNow();
    while (true) {
        const double elapsed = engine::Time::UnscaledNow() - start;
        if (elapsed + engine::kTimeEpsilon >= duration) {
            if (onProgress) onProgress(1.0f);
            co_return;
        }
        if (onProgress) onProgress(static_cast<float>(std::clamp(elapsed / duration, 0.0, 1.0)));
        co_await engine::NextFrame{};
    }
}

engine::Routine VirelAppDebugSettings::WaitForSimulatedPhase(double durationSeconds) {
    engine::Routine run = RunProgress(durationSeconds, {});
    co_await std::move(run);
}

engine::Routine VirelAppDebugSettings::RunSimulatedRestartConnectionCycle(std::string surface,
                                                                          std::function<void()> onDisconnected,
                                                                          std::function<void()> onReconnected) {
    const double total = RestartDurationSeconds();
    if (!SimulateFirmwareRestartConnectionCycle()) {
        engine::Routine wait = WaitForSimulatedPhase(total);
        co_await std::move(wait);
        co_return;
    }
    const double disconnected = total * SimulatedRestartDisconnectedRatio;
    if (onDisconnected) onDisconnected();
    LogSimulation(surface, "restart_disconnected");
    engine::Routine down = WaitForSimulatedPhase(disconnected);
    co_await std::move(down);
    if (onReconnected) onReconnected();
    LogSimulation(surface, "restart_reconnected");
    engine::Routine rest = WaitForSimulatedPhase(total - disconnected);
    co_await std::move(rest);
}

void VirelAppDebugSettings::LogSimulation(std::string_view surface, std::string_view phase) {
    const std::string transport =
        ActuallyDisconnectDeviceDuringFirmwareRestartSimulation()
            ? "The connected BLE transport may be intentionally disconnected and reconnected; no device reset "
              "command will run."
            : "No native disconnect, reconnect, or device reset command will run.";
    engine::Debug::LogWarning("[VirelFirmwareSimulation] Firmware simulation active. surface=" + std::string(surface) +
                              ", phase=" + std::string(phase) + ". No native firmware download or DFU will run. " +
                              transport);
}

void VirelAppDebugSettings::ReportEnabledSimulation() {
    if (IsFirmwareUpdateFlowSimulationEnabled()) LogSimulation("app", "enabled_at_startup");
}

}  // namespace virel::firmware
