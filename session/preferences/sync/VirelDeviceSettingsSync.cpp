#include "session/preferences/sync/VirelDeviceSettingsSync.h"

#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/storage/KeyValueStore.h"
#include "platform/engine/Time.h"
#include "platform/engine/WallClock.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"
#include "session/settings/VirelDeviceFirmwareGates.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelOnboardingFlows.h"

namespace virel::session {

using P = VirelAppDeviceSettingsProtocol;
using Gates = VirelDeviceFirmwareGates;
using Kind = VirelAppDeviceSettingKind;

namespace {

DeviceStatusLink* Link() { return DeviceStatusLink::Current(); }
bool Connected(const DeviceStatusLink* link) { return link && link->IsConnected(); }
double Now() { return engine::Time::UnscaledNow(); }
bool Reached(double time) { return Now() + engine::kTimeEpsilon >= time; }

bool StatusBoundAndLoaded() {
    const DeviceStatus* status = DeviceStatus::instance();
    return status && status->IsBoundToCurrentConnectionSession() && status->initDataLoaded;
}

std::string Flag(bool value) { return value ? "True" : "False"; }

}  // namespace

// --- Cache ---

void VirelDeviceSettingsSync::ClearDeviceSettingsCache(bool notify) {
    const bool known = HasAnyDeviceSettingsCache() || readback_.DeviceSettingsLastSyncedUtcTicks != 0;
    readback_ = {};
    channelVolumeKnown_ = {};
    if (notify && known) service_.RaiseDeviceSettingsChanged();
}

void VirelDeviceSettingsSync::MarkDeviceSettingsCacheSynced(bool notify) {
    readback_.DeviceSettingsLastSyncedUtcTicks = HasAnyDeviceSettingsCache() ? engine::WallClock::UtcNow().Ticks() : 0;
    if (notify) service_.RaiseDeviceSettingsChanged();
}

bool VirelDeviceSettingsSync::HasAnyDeviceSettingsCache() const {
    const VirelDeviceSettingsReadback& r = readback_;
    return r.HasDeviceLedMode || r.HasDeviceLedBrightnessPercent || r.HasDeviceSleepTimeoutMinutes ||
           r.HasDeviceLegacyMasterVolumePercent || r.HasDeviceChannelMuting || r.HasDeviceChannelVolumes;
}

void VirelDeviceSettingsSync::StoreDeviceLedMode(bool darkMode) {
    readback_.HasDeviceLedMode = true;
    readback_.DeviceLedDarkMode = darkMode;
}

void VirelDeviceSettingsSync::StoreDeviceLedBrightnessPercent(int percent) {
    readback_.HasDeviceLedBrightnessPercent = true;
    readback_.DeviceLedBrightnessPercent = std::clamp(percent, 1, 100);
}

void VirelDeviceSettingsSync::StoreDeviceSleepTimeoutMinutes(int minutes) {
    readback_.HasDeviceSleepTimeoutMinutes = true;
    readback_.DeviceSleepTimeoutMinutes = std::clamp(minutes, 0, 60);
}

void VirelDeviceSettingsSync::StoreDeviceLegacyMasterVolumePercent(int percent) {
    readback_.HasDeviceLegacyMasterVolumePercent = true;
    readback_.DeviceLegacyMasterVolumePercent = std::clamp(percent, 0, 100);
}

void VirelDeviceSettingsSync::StoreDeviceChannelVolume(int channel, int) {
    if (channel < 0 || channel >= static_cast<int>(channelVolumeKnown_.size())) return;
    channelVolumeKnown_[static_cast<size_t>(channel)] = true;
    const int active = std::clamp(DeviceStatus::ActiveChannelCount(), 0, static_cast<int>(channelVolumeKnown_.size()));
    readback_.HasDeviceChannelVolumes =
        std::all_of(channelVolumeKnown_.begin(), channelVolumeKnown_.begin() + active, [](bool known) { return known; });
}

// --- The gate ---

void VirelDeviceSettingsSync::BeginPostConnectDeviceSettingsSync() {
    criticalMetadataSettled_ = false;
    statusInitSettled_ = StatusBoundAndLoaded();
    statusInitTimeoutLogged_ = false;
    statusInitDeadlineRealtime_ = Now() + PostConnectDeviceStatusInitDeferTimeoutSeconds;
    const std::string reason = ShouldDeferPostConnectDeviceSettingsSync();
    if (reason.empty()) {
        RunPostConnectDeviceSettingsSync("connected");
        return;
    }
    DeferPostConnectDeviceSettingsSync(reason);
    if (reason == "critical_metadata_missing") StartPostConnectCriticalMetadataResolve();
}

std::string VirelDeviceSettingsSync::ShouldDeferPostConnectDeviceSettingsSync() {
    if (VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress()) return "critical_metadata_in_progress";
    if (VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForMobileOnboarding())
        return "mobile_onboarding_bootstrap";
    if (VirelOnboardingFlows::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding())
        return "desktop_onboarding_bootstrap";
    if (IsCriticalMetadataMissing()) return "critical_metadata_missing";
    if (IsDeviceStatusInitStillLoading()) return "device_status_init_loading";
    return "";
}

bool VirelDeviceSettingsSync::IsCriticalMetadataMissing() const {
    const DeviceStatus* status = DeviceStatus::instance();
    return !criticalMetadataSettled_ && Connected(Link()) && status && !StatusBoundAndLoaded() &&
           !Gates::IsValidFirmwareVersion(status->firmwareVersion);
}

bool VirelDeviceSettingsSync::IsDeviceStatusInitStillLoading() {
    if (statusInitSettled_) return false;
    if (!Connected(Link()) || !DeviceStatus::instance()) return true;
    if (StatusBoundAndLoaded()) {
        statusInitSettled_ = true;
        statusInitDeadlineRealtime_ = -1;
        return false;
    }
    if (statusInitDeadlineRealtime_ > 0 && Reached(statusInitDeadlineRealtime_)) {
        statusInitDeadlineRealtime_ = -1;
        if (!statusInitTimeoutLogged_) {
            statusInitTimeoutLogged_ = true;
            engine::Debug::LogWarning(
                "[VirelPreferencesService] DeviceStatus init did not complete before the post-connect settings "
                "deadline; retaining the safety gate until fresh device initialization succeeds.");
        }
    }
    return true;
}

void VirelDeviceSettingsSync::DeferPostConnectDeviceSettingsSync(const std::string& reason) {
    deferred_ = true;
    deferReason_ = reason.empty() ? "bootstrap" : reason;
    earliestRealtime_ = Now() + PostConnectDeviceSettingsBootstrapGraceSeconds;
    StopDeviceSettingsReadbackRoutine();
    engine::Debug::Log("[VirelPreferencesService] Deferring post-connect device settings sync. reason=" + deferReason_);
}

void VirelDeviceSettingsSync::TryFlushDeferredPostConnectDeviceSettingsSync() {
    if (!deferred_ || !Connected(Link()) || VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress()) return;
    if (earliestRealtime_ > 0 && !Reached(earliestRealtime_)) return;
    const std::string reason = ShouldDeferPostConnectDeviceSettingsSync();
    if (!reason.empty()) {
        deferReason_ = reason;
        earliestRealtime_ = Now() + PostConnectDeviceSettingsBootstrapGraceSeconds;
        if (reason == "critical_metadata_missing") StartPostConnectCriticalMetadataResolve();
        engine::Debug::Log("[VirelPreferencesService] Continuing post-connect device settings sync defer. reason=" +
                           reason);
        return;
    }
    RunPostConnectDeviceSettingsSync("deferred_after_" + deferReason_);
}

void VirelDeviceSettingsSync::StartPostConnectCriticalMetadataResolve() {
    if (postConnectCriticalMetadataRoutine_) return;
    postConnectCriticalMetadataRoutine_ = service_.StartCoroutine(PostConnectCriticalMetadataRoutine());
}

engine::Routine VirelDeviceSettingsSync::PostConnectCriticalMetadataRoutine() {
    auto result = std::make_shared<std::optional<VirelDeviceMetadataResult>>();
    engine::Routine resolve = VirelDeviceMetadataResolver::ResolveCriticalMetadata(
        "post_connect_preferences_gate", PostConnectCriticalMetadataTimeoutSeconds, true, false, false, true,
        [result](const VirelDeviceMetadataResult& r) { *result = r; }, false);
    co_await std::move(resolve);
    postConnectCriticalMetadataRoutine_ = {};
    criticalMetadataSettled_ = true;
    const auto& r = *result;
    engine::Debug::Log("[VirelPreferencesService] Post-connect critical metadata gate finished. status=" +
                       (r ? std::string(MetadataStatusName(r->Status)) : std::string("missing")) +
                       ", reason=" + (r ? r->Reason : std::string("missing")) + ", firmware='" +
                       (r ? r->FirmwareVersion : std::string()) + "'.");
    TryFlushDeferredPostConnectDeviceSettingsSync();
}

void VirelDeviceSettingsSync::HandleCriticalMetadataPhaseEnded(const std::string& source) {
    static constexpr std::string_view kSettlingSources[] = {
        "post_connect_preferences_gate", "mobile_connected_metadata", "mobile_onboarding_warm_load",
        "desktop_connected_metadata", "desktop_onboarding_warm_load"};
    if (std::find(std::begin(kSettlingSources), std::end(kSettlingSources), source) != std::end(kSettlingSources))
        criticalMetadataSettled_ = true;
    if (deferred_) earliestRealtime_ = std::max(earliestRealtime_, Now() + PostConnectDeviceSettingsBootstrapGraceSeconds);
    TryFlushDeferredPostConnectDeviceSettingsSync();
}

void VirelDeviceSettingsSync::HandleDeviceStatusInitComplete(bool success) {
    DeviceStatusLink* link = Link();
    if (!Connected(link)) return;
    if (!success) {
        engine::Debug::LogWarning(
            "[VirelPreferencesService] DeviceStatus init completed with failure before post-connect device settings "
            "sync.");
        if (auto* manager = Kyt::ConnectionManager::instance()) {
            manager->QueueDisconnectReason("ProtocolInitializationFailed");
            manager->Disconnect();
        }
        return;
    }
    if (!StatusBoundAndLoaded()) {
        engine::Debug::LogWarning(
            "[VirelPreferencesService] Ignored DeviceStatus init completion because it does not belong to the active "
            "connection session.");
        return;
    }
    statusInitSettled_ = true;
    statusInitDeadlineRealtime_ = -1;
    if (deferred_) earliestRealtime_ = Now();
    TryFlushDeferredPostConnectDeviceSettingsSync();
}

// --- The sync ---

void VirelDeviceSettingsSync::RunPostConnectDeviceSettingsSync(const std::string& reason) {
    deferred_ = false;
    earliestRealtime_ = -1;
    deferReason_.clear();
    engine::Debug::Log("[VirelPreferencesService] Running post-connect device settings sync. reason=" + reason);
    StopDeviceSettingsReadbackRoutine();
    deviceSettingsReadbackRoutine_ = service_.StartCoroutine(DeviceSettingsReadbackRoutine());
}

engine::Routine VirelDeviceSettingsSync::DeviceSettingsReadbackRoutine() {
    if (!Connected(Link())) {
        deviceSettingsReadbackRoutine_ = {};
        co_return;
    }
    if (!Gates::DeviceSupportsSettingsReadback()) {
        // Older firmware cannot report its settings: write everything.
        ApplyDesiredDeviceSettings(Link(), true, false);
        deviceSettingsReadbackRoutine_ = {};
        co_return;
    }
    RequestDeviceSettingsFromConnectedDevice(false);
    const double deadline = engine::Time::Realtime() + DeviceSettingsInitialReadTimeoutSeconds;
    while (Connected(Link()) && engine::Time::Realtime() + engine::kTimeEpsilon < deadline &&
           !HasCompleteDeviceSettingsReadback())
        co_await engine::NextFrame{};
    if (Connected(Link())) {
        if (!HasCompleteDeviceSettingsReadback())
            engine::Debug::LogWarning(
                "[VirelPreferencesService] Device settings readback timed out; applying saved values only for missing "
                "or mismatched settings. received=" +
                BuildDeviceSettingsReadbackSummary());
        AdoptMissingPreferencesFromObservedDevice();
        if (ApplyDesiredDeviceSettings(Link(), true, true)) {
            co_await engine::WaitForSecondsRealtime{DeviceSettingsPostWriteReadbackDelaySeconds};
            if (Connected(Link())) RequestDeviceSettingsFromConnectedDevice(true);
        }
    }
    deviceSettingsReadbackRoutine_ = {};
}

void VirelDeviceSettingsSync::RequestDeviceSettingsFromConnectedDevice(bool forceChannelVolumeReadback) {
    DeviceStatusLink* link = Link();
    if (!Connected(link)) return;
    if (!Gates::DeviceSupportsSettingsReadback()) {
        const DeviceStatus* status = DeviceStatus::instance();
        engine::Debug::Log("[VirelPreferencesService] Skipping device settings readback; firmware '" +
                           (status ? status->firmwareVersion : std::string("unknown")) +
                           "' predates readback support (3.2.0).");
        return;
    }
    if (Gates::DeviceSupportsLegacyMasterVolume()) P::RequestLegacyMasterVolume(link);
    if (Gates::DeviceSupportsChannelVolume()) {
        // Every active channel, known or not, until the channel-volume readback takes this over.
        (void)forceChannelVolumeReadback;
        for (int channel = 0; channel < DeviceStatus::ActiveChannelCount(); ++channel)
            P::RequestChannelVolume(link, channel);
    } else if (Gates::DeviceSupportsLegacyChannelMuting()) {
        P::RequestChannelMuting(link);
    }
    P::RequestLedMode(link);
    P::RequestLedBrightness(link);
    P::RequestSleepTimeout(link);
}

bool VirelDeviceSettingsSync::HasCompleteDeviceSettingsReadback() const {
    const VirelDeviceSettingsReadback& r = readback_;
    if (Gates::DeviceSupportsChannelVolume()) {
        if (!r.HasDeviceChannelVolumes) return false;
    } else if (Gates::DeviceSupportsLegacyChannelMuting() && !r.HasDeviceChannelMuting) {
        return false;
    }
    if (Gates::DeviceSupportsLegacyMasterVolume() && !r.HasDeviceLegacyMasterVolumePercent) return false;
    return r.HasDeviceLedMode && r.HasDeviceLedBrightnessPercent && r.HasDeviceSleepTimeoutMinutes;
}

std::string VirelDeviceSettingsSync::BuildDeviceSettingsReadbackSummary() const {
    const VirelDeviceSettingsReadback& r = readback_;
    return "muting=" + Flag(r.HasDeviceChannelMuting) + ", channelVolumes=" + Flag(r.HasDeviceChannelVolumes) +
           ", legacyMasterVolume=" + Flag(r.HasDeviceLegacyMasterVolumePercent) + ", ledMode=" +
           Flag(r.HasDeviceLedMode) + ", ledBrightness=" + Flag(r.HasDeviceLedBrightnessPercent) +
           ", sleep=" + Flag(r.HasDeviceSleepTimeoutMinutes);
}

void VirelDeviceSettingsSync::AdoptMissingPreferencesFromObservedDevice() {
    using Keys = VirelPreferenceKeys;
    const VirelDeviceSettingsReadback& r = readback_;
    bool adopted = false;
    if (!stored_.hasStoredLedDarkModePreference && r.HasDeviceLedMode) {
        values_.ledDarkMode = r.DeviceLedDarkMode;
        storage::Prefs::SetInt(Keys::LedDarkModeKey, values_.ledDarkMode ? 1 : 0);
        stored_.hasStoredLedDarkModePreference = adopted = true;
    }
    if (!stored_.hasStoredLedBrightnessPreference && r.HasDeviceLedBrightnessPercent) {
        values_.ledBrightnessPercent = std::clamp(r.DeviceLedBrightnessPercent, 1, 100);
        storage::Prefs::SetInt(Keys::LedBrightnessPercentKey, values_.ledBrightnessPercent);
        stored_.hasStoredLedBrightnessPreference = adopted = true;
    }
    if (!stored_.hasStoredSleepTimerPreference && r.HasDeviceSleepTimeoutMinutes) {
        values_.sleepTimerEnabled = r.DeviceSleepTimeoutMinutes > 0;
        storage::Prefs::SetInt(Keys::SleepTimerEnabledKey, values_.sleepTimerEnabled ? 1 : 0);
        stored_.hasStoredSleepTimerPreference = adopted = true;
    }
    if (!stored_.hasStoredSleepTimeoutPreference && r.HasDeviceSleepTimeoutMinutes && r.DeviceSleepTimeoutMinutes > 0) {
        values_.sleepTimeoutMinutes = std::min(r.DeviceSleepTimeoutMinutes, 60);
        storage::Prefs::SetInt(Keys::SleepTimeoutMinutesKey, values_.sleepTimeoutMinutes);
        stored_.hasStoredSleepTimeoutPreference = adopted = true;
    }
    if (!adopted) return;
    storage::Prefs::Save();
    service_.RaisePreferencesChanged();
}

int VirelDeviceSettingsSync::DesiredSleepTimeoutMinutes() const {
    return values_.sleepTimerEnabled ? values_.sleepTimeoutMinutes : 0;
}

bool VirelDeviceSettingsSync::ApplyDesiredDeviceSettings(DeviceStatusLink* manager, bool sendIfConnected,
                                                         bool compareAgainstObserved) {
    if (!Connected(manager)) return false;
    const VirelDeviceSettingsReadback& r = readback_;
    bool queued = false;
    if (Gates::DeviceSupportsLegacyMasterVolume() &&
        !(compareAgainstObserved && r.HasDeviceLegacyMasterVolumePercent && r.DeviceLegacyMasterVolumePercent == 100) &&
        P::NormalizeLegacyMasterVolume(manager, sendIfConnected)) {
        queued = true;
        engine::Debug::Log("[VirelPreferencesService] Resetting legacy firmware master volume to 100%. observed=" +
                           (r.HasDeviceLegacyMasterVolumePercent
                                ? std::to_string(r.DeviceLegacyMasterVolumePercent) + "%"
                                : std::string("unknown")));
    }
    queued |= ApplyLedSettings(manager, sendIfConnected, compareAgainstObserved);
    const int minutes = DesiredSleepTimeoutMinutes();
    if (!(compareAgainstObserved && r.HasDeviceSleepTimeoutMinutes && r.DeviceSleepTimeoutMinutes == minutes))
        queued |= P::SetSleepTimeoutMinutes(manager, minutes, sendIfConnected);
    return queued;
}

// The LED write with only the differences sent; switching the LED on sends the brightness a moment
// after the mode.
bool VirelDeviceSettingsSync::ApplyLedSettings(DeviceStatusLink* manager, bool sendIfConnected,
                                               bool compareAgainstObserved) {
    if (!manager) return false;
    const VirelDeviceSettingsReadback& r = readback_;
    const bool dark = values_.ledDarkMode;
    bool deviceLedOn = true;
    bool modeWritten = false;
    if (r.HasDeviceLedMode) deviceLedOn = !r.DeviceLedDarkMode;
    if (r.HasDeviceLedMode && compareAgainstObserved && r.DeviceLedDarkMode == dark) {
        if (dark) {
            StopLedBrightnessApplyRoutine();
            return false;
        }
    } else {
        modeWritten = P::SetLedDarkMode(manager, dark, sendIfConnected);
        if (dark) {
            StopLedBrightnessApplyRoutine();
            return modeWritten;
        }
    }
    if (compareAgainstObserved && r.HasDeviceLedBrightnessPercent &&
        std::abs(r.DeviceLedBrightnessPercent - values_.ledBrightnessPercent) <= 1) {
        StopLedBrightnessApplyRoutine();
        return modeWritten;
    }
    if (modeWritten && sendIfConnected && Connected(manager) &&
        (!deviceLedOn || !r.HasDeviceLedMode || ledBrightnessApplyRoutine_)) {
        StopLedBrightnessApplyRoutine();
        ledBrightnessApplyRoutine_ = service_.StartCoroutine(LedBrightnessApplyRoutine(values_.ledBrightnessPercent));
        return true;
    }
    StopLedBrightnessApplyRoutine();
    return P::SetLedBrightnessPercent(manager, values_.ledBrightnessPercent, sendIfConnected) || modeWritten;
}

engine::Routine VirelDeviceSettingsSync::LedBrightnessApplyRoutine(int percent) {
    co_await engine::WaitForSecondsRealtime{LedBrightnessApplyAfterModeDelaySeconds};
    ledBrightnessApplyRoutine_ = {};
    DeviceStatusLink* link = Link();
    if (Connected(link) && !values_.ledDarkMode) P::SetLedBrightnessPercent(link, std::clamp(percent, 1, 100), true);
}

// --- Replies ---

void VirelDeviceSettingsSync::HandleDeviceSettingsResponse(const Kyt::Frame& packet) {
    VirelAppDeviceSettingResponse response;
    if (!P::TryParseResponse(packet, response)) return;
    switch (response.Kind) {
        case Kind::ChannelMuting: readback_.HasDeviceChannelMuting = true; break;
        case Kind::LedMode: StoreDeviceLedMode(response.BoolValue); break;
        case Kind::LedBrightness: StoreDeviceLedBrightnessPercent(response.IntValue); break;
        case Kind::SleepTimeout: StoreDeviceSleepTimeoutMinutes(response.IntValue); break;
        case Kind::ChannelVolume: StoreDeviceChannelVolume(response.ChannelIndex, response.IntValue); break;
        case Kind::LegacyMasterVolume: StoreDeviceLegacyMasterVolumePercent(response.IntValue); break;
        case Kind::None: return;
    }
    MarkDeviceSettingsCacheSynced(true);
}

// --- Routines ---

void VirelDeviceSettingsSync::StopDeviceSettingsReadbackRoutine() {
    if (deviceSettingsReadbackRoutine_) service_.StopCoroutine(deviceSettingsReadbackRoutine_);
    deviceSettingsReadbackRoutine_ = {};
}

void VirelDeviceSettingsSync::StopPostConnectCriticalMetadataRoutine() {
    if (postConnectCriticalMetadataRoutine_) service_.StopCoroutine(postConnectCriticalMetadataRoutine_);
    postConnectCriticalMetadataRoutine_ = {};
}

void VirelDeviceSettingsSync::StopLedBrightnessApplyRoutine() {
    if (ledBrightnessApplyRoutine_) service_.StopCoroutine(ledBrightnessApplyRoutine_);
    ledBrightnessApplyRoutine_ = {};
}

}  // namespace virel::session
