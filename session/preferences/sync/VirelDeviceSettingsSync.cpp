/*
 * Brings the connected device's settings and the saved preferences into line after each connect. A
 * gate first holds the sync back while critical metadata, an onboarding flow or the DeviceStatus
 * initialisation is unfinished; the events that end those phases try the gate again. Once open, a
 * coroutine requests the settings, waits for the replies, adopts values the user never stored and
 * writes those that differ. Replies arrive separately through HandleDeviceSettingsResponse and
 * fill the service's readback cache, which the coroutine polls. EndConnection stops the coroutines
 * and resets the gate, so nothing carries over into the next connection.
 */
#include "session/preferences/sync/VirelDeviceSettingsSync.h"

#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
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
// Clock of the gate's times. The readback routine measures its own deadline with Realtime, so
// times from the two should not be mixed.
double Now() { return engine::Time::UnscaledNow(); }
bool Reached(double time) { return Now() + engine::kTimeEpsilon >= time; }

// Loaded data counts only if it belongs to the current connection session; a loaded flag left from
// an earlier session does not open the gate.
bool StatusBoundAndLoaded() {
    const DeviceStatus* status = DeviceStatus::instance();
    return status && status->IsBoundToCurrentConnectionSession() && status->initDataLoaded;
}

std::string Flag(bool value) { return value ? "True" : "False"; }

}  // namespace

// --- Cache ---

void VirelDeviceSettingsSync::ClearDeviceSettingsCache(bool notify) {
    // Has to be read before the cache is emptied. It keeps listeners from being notified when
    // there was nothing to forget.
    const bool known = HasAnyDeviceSettingsCache() || service_.readback_.lastSyncedUtcTicks != 0;
    service_.readback_ = {};
    service_.channels_.Clear();
    if (notify && known) service_.RaiseDeviceSettingsChanged();
}

void VirelDeviceSettingsSync::MarkDeviceSettingsCacheSynced(bool notify) {
    // A time of 0 stands for never synced, so an empty cache does not get a fresh time.
    service_.readback_.lastSyncedUtcTicks = HasAnyDeviceSettingsCache() ? engine::WallClock::UtcNow().Ticks() : 0;
    if (notify) service_.RaiseDeviceSettingsChanged();
}

bool VirelDeviceSettingsSync::HasAnyDeviceSettingsCache() const {
    const VirelDeviceSettingsReadback& r = service_.readback_;
    // One known value is enough here, whereas HasCompleteDeviceSettingsReadback wants each one the
    // firmware supports.
    return r.hasLedMode || r.hasLedBrightnessPercent || r.hasSleepTimeoutMinutes || r.hasLegacyMasterVolumePercent ||
           service_.channels_.HasDeviceChannelMuting() || service_.channels_.HasDeviceChannelVolumes();
}

// --- The gate ---

void VirelDeviceSettingsSync::BeginPostConnectDeviceSettingsSync() {
    criticalMetadataSettled_ = false;
    // If the status was loaded for this session before the sync began, no completion event needs
    // to be waited for.
    statusInitSettled_ = StatusBoundAndLoaded();
    statusInitTimeoutLogged_ = false;
    // This deadline only leads to a warning in IsDeviceStatusInitStillLoading; passing it does not
    // open the gate.
    statusInitDeadlineRealtime_ = Now() + PostConnectDeviceStatusInitDeferTimeoutSeconds;
    const std::string reason = ShouldDeferPostConnectDeviceSettingsSync();
    if (reason.empty()) {
        RunPostConnectDeviceSettingsSync("connected");
        return;
    }
    // Comes before the resolve is started, because the resolve ends by flushing the deferred sync,
    // and that returns at once unless deferred_ is set.
    DeferPostConnectDeviceSettingsSync(reason);
    if (reason == "critical_metadata_missing") StartPostConnectCriticalMetadataResolve();
}

void VirelDeviceSettingsSync::EndConnection() {
    // Both routines are stopped before the state is reset, so neither can go on to write settings
    // or mark the metadata as settled for a connection that has ended.
    StopDeviceSettingsReadbackRoutine();
    StopPostConnectCriticalMetadataRoutine();
    // With this cleared, a metadata or status event that arrives late finds nothing to flush.
    deferred_ = false;
    deferReason_.clear();
    earliestRealtime_ = -1;
    criticalMetadataSettled_ = statusInitSettled_ = statusInitTimeoutLogged_ = false;
    statusInitDeadlineRealtime_ = -1;
}

std::string VirelDeviceSettingsSync::ShouldDeferPostConnectDeviceSettingsSync() {
    // The first reason that applies wins, and an empty string means the gate is open. The order
    // matters because only critical_metadata_missing starts a resolve: a phase already running or
    // an onboarding flow is reported ahead of it, so no second resolve is started beside them.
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
    // Asks for a resolve only while the firmware version is unusable and the status has not
    // loaded. Once the metadata is settled the answer stays false for this connection, even if the
    // version is still invalid, so a failed resolve is not repeated without end.
    return !criticalMetadataSettled_ && Connected(Link()) && status && !StatusBoundAndLoaded() &&
           !Gates::IsValidFirmwareVersion(status->firmwareVersion);
}

bool VirelDeviceSettingsSync::IsDeviceStatusInitStillLoading() {
    // Once settled, this holds until the next connection begins or this one ends.
    if (statusInitSettled_) return false;
    // Without a link or a status model there is no proof of a finished initialisation, so the gate
    // stays shut.
    if (!Connected(Link()) || !DeviceStatus::instance()) return true;
    if (StatusBoundAndLoaded()) {
        statusInitSettled_ = true;
        statusInitDeadlineRealtime_ = -1;
        return false;
    }
    if (statusInitDeadlineRealtime_ > 0 && Reached(statusInitDeadlineRealtime_)) {
        // Reset to -1 so that the deadline is not evaluated again. The method still returns true
        // afterwards, and only a loaded status for this session lets the sync run.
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
    // Even if the cause vanishes at once, the sync waits out this grace period, unless a
    // successful status initialisation moves the time up to now.
    earliestRealtime_ = Now() + PostConnectDeviceSettingsBootstrapGraceSeconds;
    // A readback still running from an earlier sync would go on to write settings while the gate
    // is shut.
    StopDeviceSettingsReadbackRoutine();
    engine::Debug::Log("[VirelPreferencesService] Deferring post-connect device settings sync. reason=" + deferReason_);
}

void VirelDeviceSettingsSync::TryFlushDeferredPostConnectDeviceSettingsSync() {
    // While metadata is being read the attempt is dropped without moving the earliest time;
    // HandleCriticalMetadataPhaseEnded tries again when that phase ends.
    if (!deferred_ || !Connected(Link()) || VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress()) return;
    if (earliestRealtime_ > 0 && !Reached(earliestRealtime_)) return;
    const std::string reason = ShouldDeferPostConnectDeviceSettingsSync();
    if (!reason.empty()) {
        deferReason_ = reason;
        // Each try that finds the gate shut starts the grace period anew and keeps the latest
        // reason for the log.
        earliestRealtime_ = Now() + PostConnectDeviceSettingsBootstrapGraceSeconds;
        // The cause can change while waiting, for example when an onboarding flow ends and leaves
        // the firmware version unknown, so the resolve may have to start here. It is not doubled
        // if it is already running.
        if (reason == "critical_metadata_missing") StartPostConnectCriticalMetadataResolve();
        engine::Debug::Log("[VirelPreferencesService] Continuing post-connect device settings sync defer. reason=" +
                           reason);
        return;
    }
    // The text is put together before the call, which clears deferReason_. After a wait for the
    // status it reads deferred_after_device_status_init_loading.
    RunPostConnectDeviceSettingsSync("deferred_after_" + deferReason_);
}

void VirelDeviceSettingsSync::StartPostConnectCriticalMetadataResolve() {
    // A filled handle means a resolve is under way, so repeated deferrals share one.
    if (postConnectCriticalMetadataRoutine_) return;
    postConnectCriticalMetadataRoutine_ = service_.StartCoroutine(PostConnectCriticalMetadataRoutine());
}

engine::Routine VirelDeviceSettingsSync::PostConnectCriticalMetadataRoutine() {
    // Shared between this coroutine and the callback, so the callback can write to it whatever the
    // coroutine's state. It stays empty if no result is delivered, which the log shows as missing.
    auto result = std::make_shared<std::optional<VirelDeviceMetadataResult>>();
    engine::Routine resolve = VirelDeviceMetadataResolver::ResolveCriticalMetadata(
        "post_connect_preferences_gate", PostConnectCriticalMetadataTimeoutSeconds, true, false, false, true,
        [result](const VirelDeviceMetadataResult& r) { *result = r; }, false);
    co_await std::move(resolve);
    // Emptied before the flush below, so that stopping the metadata routine from there does not
    // act on the routine that is still running.
    postConnectCriticalMetadataRoutine_ = {};
    // Set whatever the result, including a failure or a missing one. The gate then depends on the
    // status initialisation, which still has to succeed.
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
    // Only these sources settle the metadata for this connection. The end of any other phase just
    // moves the earliest time and tries the flush.
    if (std::find(std::begin(kSettlingSources), std::end(kSettlingSources), source) != std::end(kSettlingSources))
        criticalMetadataSettled_ = true;
    // The maximum can only move the time later, so a longer wait set before is not cut short.
    if (deferred_) earliestRealtime_ = std::max(earliestRealtime_, Now() + PostConnectDeviceSettingsBootstrapGraceSeconds);
    TryFlushDeferredPostConnectDeviceSettingsSync();
}

void VirelDeviceSettingsSync::HandleDeviceStatusInitComplete(bool success) {
    DeviceStatusLink* link = Link();
    // A completion that arrives after the link has gone is ignored, so it neither disconnects nor
    // settles anything.
    if (!Connected(link)) return;
    if (!success) {
        engine::Debug::LogWarning(
            "[VirelPreferencesService] DeviceStatus init completed with failure before post-connect device settings "
            "sync.");
        if (auto* manager = Kyt::ConnectionManager::instance()) {
            // Queued ahead of Disconnect, so the reason is already in place when the link goes
            // down.
            manager->QueueDisconnectReason("ProtocolInitializationFailed");
            manager->Disconnect();
        }
        return;
    }
    // A success report alone is not enough: it may come from an earlier session, and accepting it
    // would let settings be read and written before this device is initialised.
    if (!StatusBoundAndLoaded()) {
        engine::Debug::LogWarning(
            "[VirelPreferencesService] Ignored DeviceStatus init completion because it does not belong to the active "
            "connection session.");
        return;
    }
    statusInitSettled_ = true;
    statusInitDeadlineRealtime_ = -1;
    // Drops what is left of the grace period, since the awaited event has come; the flush below
    // then finds the time reached.
    if (deferred_) earliestRealtime_ = Now();
    TryFlushDeferredPostConnectDeviceSettingsSync();
}

// --- The sync ---

void VirelDeviceSettingsSync::RunPostConnectDeviceSettingsSync(const std::string& reason) {
    // The wait ends before the routine starts, so a later event does not flush the same sync a
    // second time.
    deferred_ = false;
    earliestRealtime_ = -1;
    deferReason_.clear();
    engine::Debug::Log("[VirelPreferencesService] Running post-connect device settings sync. reason=" + reason);
    // At most one readback routine runs; a second would request and write the same settings
    // alongside it.
    StopDeviceSettingsReadbackRoutine();
    deviceSettingsReadbackRoutine_ = service_.StartCoroutine(DeviceSettingsReadbackRoutine());
}

engine::Routine VirelDeviceSettingsSync::DeviceSettingsReadbackRoutine() {
    if (!Connected(Link())) {
        // Each way out of the routine empties the handle, so StopDeviceSettingsReadbackRoutine
        // does not try to stop one that has finished.
        deviceSettingsReadbackRoutine_ = {};
        co_return;
    }
    if (!Gates::DeviceSupportsSettingsReadback()) {
        // Older firmware cannot report its settings: write everything.
        ApplyDesiredDeviceSettings(Link(), true, false);
        deviceSettingsReadbackRoutine_ = {};
        co_return;
    }
    // Only sends the requests. The answers come in through HandleDeviceSettingsResponse while the
    // loop below yields a frame at a time.
    RequestDeviceSettingsFromConnectedDevice(false);
    const double deadline = engine::Time::Realtime() + DeviceSettingsInitialReadTimeoutSeconds;
    // Ends on the first of three things: the link drops, the time runs out, or each supported
    // value has arrived.
    while (Connected(Link()) && engine::Time::Realtime() + engine::kTimeEpsilon < deadline &&
           !HasCompleteDeviceSettingsReadback())
        co_await engine::NextFrame{};
    // The link may have dropped during the wait, and then nothing is adopted or written.
    if (Connected(Link())) {
        if (!HasCompleteDeviceSettingsReadback())
            engine::Debug::LogWarning(
                "[VirelPreferencesService] Device settings readback timed out; applying saved values only for missing "
                "or mismatched settings. received=" +
                BuildDeviceSettingsReadbackSummary());
        // Must run before the write. A preference the user never stored first takes the device's
        // value; otherwise the unsaved value held in memory would be sent over it.
        AdoptMissingPreferencesFromObservedDevice();
        // The second read is made only if something was queued for writing. The pause gives the
        // device time to apply it, so the answers show the new values and not the old ones.
        if (ApplyDesiredDeviceSettings(Link(), true, true)) {
            co_await engine::WaitForSecondsRealtime{DeviceSettingsPostWriteReadbackDelaySeconds};
            // Checked again after the pause, and forced so that channel volumes already in the
            // cache are requested anew.
            if (Connected(Link())) RequestDeviceSettingsFromConnectedDevice(true);
        }
    }
    deviceSettingsReadbackRoutine_ = {};
}

void VirelDeviceSettingsSync::RequestDeviceSettingsFromConnectedDevice(bool forceChannelVolumeReadback) {
    DeviceStatusLink* link = Link();
    if (!Connected(link)) return;
    // Repeats the routine's own check because this method can also be called without it.
    if (!Gates::DeviceSupportsSettingsReadback()) {
        const DeviceStatus* status = DeviceStatus::instance();
        engine::Debug::Log("[VirelPreferencesService] Skipping device settings readback; firmware '" +
                           engine::LogSafe(status ? status->firmwareVersion : std::string("unknown")) +
                           "' predates readback support (3.2.0).");
        return;
    }
    if (Gates::DeviceSupportsLegacyMasterVolume()) P::RequestLegacyMasterVolume(link);
    // Firmware with channel volumes is asked for those alone; channel muting is requested only
    // where volumes are not supported.
    if (Gates::DeviceSupportsChannelVolume()) {
        service_.channels_.RequestDeviceChannelVolumesFromConnectedDevice(forceChannelVolumeReadback);
    } else if (Gates::DeviceSupportsLegacyChannelMuting()) {
        P::RequestChannelMuting(link);
    }
    P::RequestLedMode(link);
    P::RequestLedBrightness(link);
    P::RequestSleepTimeout(link);
}

bool VirelDeviceSettingsSync::HasCompleteDeviceSettingsReadback() const {
    const VirelDeviceSettingsReadback& r = service_.readback_;
    // These conditions have to match the requests in RequestDeviceSettingsFromConnectedDevice. A
    // value required here but not requested there would make each sync wait until its timeout, and
    // one requested but not checked here could arrive after the comparison.
    if (Gates::DeviceSupportsChannelVolume()) {
        if (!service_.channels_.HasDeviceChannelVolumes()) return false;
    } else if (Gates::DeviceSupportsLegacyChannelMuting() && !service_.channels_.HasDeviceChannelMuting()) {
        return false;
    }
    if (Gates::DeviceSupportsLegacyMasterVolume() && !r.hasLegacyMasterVolumePercent) return false;
    return r.hasLedMode && r.hasLedBrightnessPercent && r.hasSleepTimeoutMinutes;
}

std::string VirelDeviceSettingsSync::BuildDeviceSettingsReadbackSummary() const {
    const VirelDeviceSettingsReadback& r = service_.readback_;
    return "muting=" + Flag(service_.channels_.HasDeviceChannelMuting()) +
           ", channelVolumes=" + Flag(service_.channels_.HasDeviceChannelVolumes()) +
           ", legacyMasterVolume=" + Flag(r.hasLegacyMasterVolumePercent) + ", ledMode=" + Flag(r.hasLedMode) +
           ", ledBrightness=" + Flag(r.hasLedBrightnessPercent) + ", sleep=" + Flag(r.hasSleepTimeoutMinutes);
}

void VirelDeviceSettingsSync::AdoptMissingPreferencesFromObservedDevice() {
    using Keys = VirelPreferenceKeys;
    const VirelDeviceSettingsReadback& r = service_.readback_;
    VirelPreferenceValues& values = service_.store_.values;
    VirelStoredDeviceChoiceFlags& stored = service_.store_.stored;
    bool adopted = false;
    // Adopts only what the user never stored and the device has really reported. Setting the
    // stored flag makes the value count as a saved choice, so a later connection does not replace
    // it.
    if (!stored.hasStoredLedDarkModePreference && r.hasLedMode) {
        values.ledDarkMode = r.ledDarkMode;
        storage::Prefs::SetInt(Keys::LedDarkModeKey, values.ledDarkMode ? 1 : 0);
        stored.hasStoredLedDarkModePreference = adopted = true;
    }
    if (!stored.hasStoredLedBrightnessPreference && r.hasLedBrightnessPercent) {
        // Kept within 1 to 100: a device reporting 0 is saved as 1, and 55 stays 55.
        values.ledBrightnessPercent = std::clamp(r.ledBrightnessPercent, 1, 100);
        storage::Prefs::SetInt(Keys::LedBrightnessPercentKey, values.ledBrightnessPercent);
        stored.hasStoredLedBrightnessPreference = adopted = true;
    }
    if (!stored.hasStoredSleepTimerPreference && r.hasSleepTimeoutMinutes) {
        // A timeout of 0 minutes means the sleep timer is off.
        values.sleepTimerEnabled = r.sleepTimeoutMinutes > 0;
        storage::Prefs::SetInt(Keys::SleepTimerEnabledKey, values.sleepTimerEnabled ? 1 : 0);
        stored.hasStoredSleepTimerPreference = adopted = true;
    }
    // Zero minutes says nothing about a preferred length, so the timeout stays unstored. A report
    // of 0 saves only the timer as off; a report of 90 saves it as on and the length as 60, the
    // upper limit.
    if (!stored.hasStoredSleepTimeoutPreference && r.hasSleepTimeoutMinutes && r.sleepTimeoutMinutes > 0) {
        values.sleepTimeoutMinutes = std::min(r.sleepTimeoutMinutes, 60);
        storage::Prefs::SetInt(Keys::SleepTimeoutMinutesKey, values.sleepTimeoutMinutes);
        stored.hasStoredSleepTimeoutPreference = adopted = true;
    }
    if (!adopted) return;
    // One save and one event cover all adopted values, so listeners do not see a half-adopted set.
    storage::Prefs::Save();
    service_.RaisePreferencesChanged();
}

bool VirelDeviceSettingsSync::ApplyDesiredDeviceSettings(DeviceStatusLink* manager, bool sendIfConnected,
                                                         bool compareAgainstObserved) {
    // False means nothing was queued, which also tells the readback routine to skip its second
    // read.
    if (!Connected(manager)) return false;
    const VirelDeviceSettingsReadback& r = service_.readback_;
    bool queued = false;
    // The reset is left out only when comparing and the device has reported exactly 100. An
    // unknown value is written like a wrong one.
    if (Gates::DeviceSupportsLegacyMasterVolume() &&
        !(compareAgainstObserved && r.hasLegacyMasterVolumePercent && r.legacyMasterVolumePercent == 100) &&
        P::NormalizeLegacyMasterVolume(manager, sendIfConnected)) {
        queued = true;
        engine::Debug::Log("[VirelPreferencesService] Resetting legacy firmware master volume to 100%. observed=" +
                           (r.hasLegacyMasterVolumePercent ? std::to_string(r.legacyMasterVolumePercent) + "%"
                                                           : std::string("unknown")));
    }
    // The operator |= does not short-circuit, so the call is made even if something was queued
    // already. Written with ||, an earlier success would skip the remaining settings.
    queued |= service_.led_.ApplyLedPreferencesToConnectionManager(manager, sendIfConnected, compareAgainstObserved);
    const int minutes = service_.led_.GetDesiredSleepTimeoutMinutesForDevice();
    // With 30 minutes wanted, a reported 30 is left alone, while a reported 15 or no report at all
    // sends 30. Without comparing it is sent in any case.
    if (!(compareAgainstObserved && r.hasSleepTimeoutMinutes && r.sleepTimeoutMinutes == minutes))
        queued |= P::SetSleepTimeoutMinutes(manager, minutes, sendIfConnected);
    if (Gates::DeviceSupportsLegacyChannelMuting())
        queued |= service_.channels_.ApplySavedScentLabChannelOutputSettingsToConnectedDevice(sendIfConnected,
                                                                                             compareAgainstObserved);
    return queued;
}

// --- Replies ---

void VirelDeviceSettingsSync::HandleDeviceSettingsResponse(const Kyt::Frame& packet) {
    VirelAppDeviceSettingResponse response;
    // Frames that are not settings replies end here and leave the cache and its sync time
    // untouched.
    if (!P::TryParseResponse(packet, response)) return;
    switch (response.Kind) {
        case Kind::ChannelMuting: service_.channels_.StoreDeviceChannelMuting(response.ChannelMuting); break;
        case Kind::LedMode: service_.StoreDeviceLedMode(response.BoolValue); break;
        case Kind::LedBrightness: {
            double& dispatched = service_.led_.ledReadbackDispatchRealtime;
            // A time of 0 or more means a brightness request is waiting for its reply. It is set
            // to -1 after the first reply, so the round trip is logged once per request.
            if (dispatched >= 0) {
                engine::Debug::Log("[VirelPreferencesService] LED readback round-trip " +
                                   engine::text::FormatNumber(engine::Time::Realtime() - dispatched, "F2") +
                                   "s, device brightness=" + std::to_string(response.IntValue) + "%.");
                dispatched = -1;
            }
            service_.StoreDeviceLedBrightnessPercent(response.IntValue);
            break;
        }
        case Kind::SleepTimeout: service_.StoreDeviceSleepTimeoutMinutes(response.IntValue); break;
        case Kind::ChannelVolume:
            service_.channels_.StoreDeviceChannelVolume(response.ChannelIndex, response.IntValue);
            break;
        case Kind::LegacyMasterVolume: service_.StoreDeviceLegacyMasterVolumePercent(response.IntValue); break;
        // Returns instead of breaking, so a reply without a setting does not count as a sync or
        // notify listeners.
        case Kind::None: return;
    }
    // Runs after the value is stored, because the sync time is set only if the cache holds
    // something. Listeners are told after each reply, not just when the readback is complete.
    MarkDeviceSettingsCacheSynced(true);
}

// --- Routines ---

void VirelDeviceSettingsSync::StopDeviceSettingsReadbackRoutine() {
    // The handle is needed to stop the coroutine, so it is emptied afterwards. Calling this with
    // nothing running does no harm.
    if (deviceSettingsReadbackRoutine_) service_.StopCoroutine(deviceSettingsReadbackRoutine_);
    deviceSettingsReadbackRoutine_ = {};
}

void VirelDeviceSettingsSync::StopPostConnectCriticalMetadataRoutine() {
    // A resolve stopped here never reaches its last steps, so it neither settles the metadata nor
    // flushes the deferred sync.
    if (postConnectCriticalMetadataRoutine_) service_.StopCoroutine(postConnectCriticalMetadataRoutine_);
    postConnectCriticalMetadataRoutine_ = {};
}

}  // namespace virel::session
