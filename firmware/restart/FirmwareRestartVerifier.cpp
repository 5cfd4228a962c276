/*
 * Carries a firmware restart from the announced reset, or its debug simulation, to one outcome
 * reported to the host. NotifyExpected records device and version in state_, the completion page's
 * auto-advance leads to BeginWait, and WaitRoutine then polls once a frame until the device is
 * back and validated or the deadline passes. Link events enter through the Handle methods, which
 * mostly change flags that the routine reads on its next pass. A reconnect counts only after
 * disconnectObserved is set, so the link that existed before the reset proves nothing. Stop is the
 * shared teardown: with false it ends the activity but keeps the expectation, with true it forgets
 * both.
 */
#include "firmware/restart/FirmwareRestartVerifier.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "firmware/debug/VirelAppDebugSettings.h"
#include "firmware/release/QimUploadManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/bootstrap/VirelDeviceMetadataResolver.h"

namespace virel::firmware {

using engine::Debug;
using Kyt::ConnectionManager;
using MetadataStatus = session::VirelDeviceMetadataStatus;
namespace text = engine::text;

namespace {

double Now() { return engine::Time::Realtime(); }

std::string FormatSeconds(double value) { return text::FormatNumber(value, "0.###"); }

const char* Bool(bool value) { return value ? "True" : "False"; }

}  // namespace

FirmwareRestartVerifier::FirmwareRestartVerifier(Host& host, engine::Component& owner, FirmwareRestartOptions options)
    : host_(host), owner_(owner), options_(std::move(options)) {}

void FirmwareRestartVerifier::Log(const std::string& message) const { Debug::Log(options_.logPrefix + message, &owner_); }

void FirmwareRestartVerifier::Warn(const std::string& message) const {
    Debug::LogWarning(options_.logPrefix + message, &owner_);
}

// The slot is overwritten without stopping what it held, so callers stop or clear it first.
// Otherwise the earlier coroutine would keep running with no handle left to stop it.
void FirmwareRestartVerifier::StartRoutine(engine::Coroutine& slot, engine::Routine routine) {
    slot = owner_.StartCoroutine(std::move(routine));
}

// An empty slot is accepted, which lets Stop run at any point. A routine that is about to call
// Stop on its own path must empty its slot first, or it would be stopped halfway through its own
// ending.
void FirmwareRestartVerifier::StopRoutine(engine::Coroutine& slot) {
    if (slot) owner_.StopCoroutine(slot);
    slot = {};
}

// --- The expectation ---

// The record and the metadata hold begin together: from the reset's announcement nothing else may
// claim the device that comes back.
void FirmwareRestartVerifier::BeginRecord(std::string_view owner) {
    const ConnectionManager* link = ConnectionManager::instance();
    auto transport = link ? link->ActiveTransportMode() : Kyt::API::KytConnectionTransportMode::None;
    // With no manager or no active transport the record still needs a concrete mode, so native BLE
    // stands in for None.
    if (transport == Kyt::API::KytConnectionTransportMode::None) transport = Kyt::API::KytConnectionTransportMode::NativeBle;
    state_.recovery.Begin(owner, state_.expectedDeviceId, state_.expectedDeviceName, transport, state_.disconnectObserved);
    BeginMetadataHold();
}

void FirmwareRestartVerifier::BeginMetadataHold() {
    // An existing hold is kept, so BeginRecord and BeginWait can both ask for one without opening
    // a second phase.
    if (!metadataHold_)
        metadataHold_.emplace(session::VirelDeviceBootstrapCoordinator::BeginCriticalMetadataPhase(options_.metadataHoldName));
}

void FirmwareRestartVerifier::NotifyExpected(std::string_view expectedVersion) {
    // Clearing comes first because it empties the very fields filled in below. It also resets the
    // simulation flag, so SetSimulation has to be called after this method to have an effect.
    Stop(true, "new_restart_expected");
    const ConnectionManager* link = ConnectionManager::instance();
    state_.expectedDeviceId = link ? link->GetActiveDeviceId() : std::string();
    state_.expectedDeviceName = link ? link->GetDeviceName() : std::string();
    state_.expectedVersion = text::Trim(expectedVersion);
    state_.expected = true;
    // A link that is already down, or a missing manager, counts as the drop having happened.
    // Otherwise the wait would look for a disconnect that can no longer occur and ignore the
    // reconnect.
    state_.disconnectObserved = !link || !link->IsBleConnected();
    state_.connectionObserved = false;
    // The record copies its values from state_, so it begins only after the device fields and the
    // disconnect flag are set.
    BeginRecord(host_.RestartSurface());
    Log("Firmware reset expected. deviceId='" + engine::LogSafe(state_.expectedDeviceId) + "', deviceName='" +
        engine::LogSafe(state_.expectedDeviceName) + "', expectedVersion='" + engine::LogSafe(state_.expectedVersion) +
        "'.");
}

// This may arrive after NotifyExpected, as the version is first needed at validation. If it is
// still blank then, a real restart fails with expected_version_missing.
void FirmwareRestartVerifier::SetExpectedVersion(std::string_view version) { state_.expectedVersion = text::Trim(version); }

// --- The completion page ---

void FirmwareRestartVerifier::StopAutoAdvance() { StopRoutine(autoAdvanceRoutine_); }

void FirmwareRestartVerifier::ScheduleAutoAdvance() {
    StopAutoAdvance();
    // Scheduling again replaces the pending advance. Away from the completion page, or with
    // neither a simulation nor an expected reset, the old one is cancelled and no new one starts.
    if (!host_.IsOnUpdateCompletePage() || !(state_.simulation || state_.expected)) return;
    // A negative host value becomes 0, so -1 advances after a single frame, while the default of 2
    // waits two seconds more.
    const double delay = state_.simulation
                             ? VirelAppDebugSettings::UpdateCompleteDisplaySeconds()
                             : std::max(static_cast<double>(host_.RestartTuning().updateCompleteDisplaySeconds), 0.0);
    Log("Firmware update complete; restart/reconnect will begin automatically. delaySeconds=" + FormatSeconds(delay) +
        ", simulation=" + Bool(state_.simulation) + ".");
    if (host_.CanStartRestartRoutines()) StartRoutine(autoAdvanceRoutine_, AutoAdvanceRoutine(delay, state_.simulation));
}

engine::Routine FirmwareRestartVerifier::AutoAdvanceRoutine(double delay, bool simulation) {
    co_await engine::NextFrame{};
    if (delay > 0) co_await engine::WaitForSecondsRealtime{delay};
    // The slot is emptied before either begin method runs, because both reach Stop, which would
    // otherwise stop this routine from inside itself.
    autoAdvanceRoutine_ = {};
    if (!host_.IsOnUpdateCompletePage()) co_return;
    // The simulation must have been set at scheduling and still be set now. If it was cleared
    // during the delay, a reset that is still expected takes the real wait instead, and with
    // neither nothing happens.
    if (simulation && state_.simulation)
        BeginSimulatedWait();
    else if (state_.expected)
        BeginWait();
}

// --- The wait ---

void FirmwareRestartVerifier::BeginWait() {
    // Without an expectation there is nothing to verify, so the leftovers are cleared and the host
    // is told to move on without showing the restart page.
    if (!state_.expected) {
        Stop(true, "restart_not_required");
        host_.OnRestartNotRequired();
        return;
    }
    // Passing false keeps the device, version and disconnect flag while the previous wait is torn
    // down. The new WaitRoutine computes its own deadline, so calling this again grants the full
    // reconnect time once more.
    Stop(false, "restart_wait_restarted");
    if (!state_.recovery.IsActive()) BeginRecord(host_.RestartSurface());
    BeginMetadataHold();
    // A deferral left over from an earlier attempt would make each StartScan call return early,
    // and the wait could then only time out.
    state_.scanDeferred = false;
    host_.ShowRestartingPage();
    Log("Firmware restart screen entered.");
    if (host_.CanStartRestartRoutines()) StartRoutine(routine_, WaitRoutine());
}

engine::Routine FirmwareRestartVerifier::WaitRoutine() {
    // The tuning is read once per wait, so host changes made during it apply from the next wait
    // on.
    const FirmwareRestartTuning tuning = host_.RestartTuning();
    const auto stillWaiting = [this] { return host_.IsOnRestartingPage() && state_.expected; };
    const double startedAt = Now();
    // One deadline covers the whole wait, including repeated scans and connection attempts; none
    // of them extends it.
    const double deadline =
        startedAt + session::VirelFirmwareRestartRecoverySession::ResolveReconnectTimeoutSeconds(tuning.reconnectTimeoutSeconds);
    // Everything that clears routine_ comes after this first suspension.
    co_await engine::NextFrame{};
    while (stillWaiting()) {
        if (Now() >= deadline) {
            // Emptying the slot before an ending lets Stop, called from within TimeOut, Complete
            // or FailValidation, skip this routine while it is still executing.
            routine_ = {};
            TimeOut("restart_reconnect_timeout");
            co_return;
        }
        ConnectionManager* link = ConnectionManager::instance();
        // Both conditions are needed. If the old link is still up and no drop was seen, the loop
        // just passes frames until the drop or the deadline comes.
        if (link && link->IsBleConnected() && state_.disconnectObserved) {
            // HandleConnected normally sets this flag. When the link is up without that event
            // having been handled, the loop catches up here and resets the device status once per
            // connection.
            if (!state_.connectionObserved) {
                state_.connectionObserved = true;
                host_.ResetDeviceStatusForReconnect();
                Log("Recovered firmware restart connection state from ConnectionManager.");
            }
            const double minimum = std::max(static_cast<double>(tuning.minimumVisibleSeconds), 0.0);
            // Keeps the page from flashing by. With a minimum of 0.5 seconds and a device back
            // after 0.2, the remaining 0.3 are waited out.
            if (Now() - startedAt < minimum) co_await engine::WaitForSecondsRealtime{minimum - (Now() - startedAt)};
            // The page or the expectation can change during a suspension, so both are tested again
            // before acting.
            if (!stillWaiting()) break;

            StopScan();
            state_.recovery.BeginValidation();
            // The resolver gets the metadata timeout or the time left, whichever is shorter, but
            // at least half a second. With a timeout of 15, 60 seconds left gives 15, 4 left gives
            // 4, and 0.1 left gives 0.5, so validation can run slightly past the deadline.
            const double timeout = std::min(std::max(static_cast<double>(tuning.metadataTimeoutSeconds), 0.5),
                                            std::max(deadline - Now(), 0.5));
            // Shared ownership keeps the result storage alive for the callback even if this
            // routine is stopped before the callback runs.
            auto result = std::make_shared<std::optional<session::VirelDeviceMetadataResult>>();
            engine::Routine resolve = session::VirelDeviceMetadataResolver::ResolveCriticalMetadata(
                options_.metadataSource, static_cast<float>(timeout), true, false, false, true,
                [result](const session::VirelDeviceMetadataResult& found) { *result = found; }, false);
            co_await std::move(resolve);
            if (!stillWaiting()) break;
            // The manager is fetched again because the pointer read before the suspension may be
            // out of date, and success counts only while the link is still up.
            const ConnectionManager* now = ConnectionManager::instance();
            if (*result && (*result)->Status == MetadataStatus::Success && now && now->IsBleConnected()) {
                routine_ = {};
                const std::string actual = (*result)->FirmwareVersion;
                // A simulation installs nothing, so any version read successfully passes. A real
                // restart needs a non-blank expected version that is equivalent to the reported
                // one.
                if (state_.simulation ||
                    (!text::IsBlank(state_.expectedVersion) &&
                     QimUploadManager::AreFirmwareVersionsEquivalent(actual, state_.expectedVersion)))
                    Complete(actual);
                else
                    FailValidation(actual);
                co_return;
            }
            // A drop during validation is the one failure that resumes the wait. Clearing the flag
            // makes the next connection reset the device status again.
            if (*result && (*result)->Status == MetadataStatus::Disconnected) {
                state_.connectionObserved = false;
                StartScan();
                co_await engine::NextFrame{};
                continue;
            }
            routine_ = {};
            // Other results end the wait at once, even with time left before the deadline, and a
            // callback that never delivered is reported as metadata_result_missing.
            TimeOut(*result ? (*result)->Reason : std::string("metadata_result_missing"));
            co_return;
        }
        if (state_.connectAttemptActive) {
            // The limit is at least one second. With the default of 12, an attempt begun at 100.0
            // is left alone until 112.0, and no scan starts meanwhile.
            if (Now() - state_.connectAttemptStartedAt < std::max(static_cast<double>(tuning.connectAttemptTimeoutSeconds), 1.0)) {
                co_await engine::NextFrame{};
                continue;
            }
            Warn("Firmware restart BLE connection attempt timed out; resetting the attempt before scanning again.");
            // Deferral is raised before the attempt flag falls and the link is dropped. A
            // disconnect event handled during this step would otherwise start a scan from
            // HandleDisconnected before the drop has settled.
            state_.scanDeferred = true;
            state_.connectAttemptActive = false;
            state_.connectAttemptStartedAt = -1;
            if (link) {
                link->QueueDisconnectReason("ManualFirmwareRestartReconnectTimeout");
                link->Disconnect();
            }
            co_await engine::NextFrame{};
            // One frame later scanning is allowed again, and only if the reset's own drop has been
            // seen.
            state_.scanDeferred = false;
            if (state_.disconnectObserved) StartScan();
            co_await engine::NextFrame{};
            continue;
        }
        if (state_.disconnectObserved) StartScan();
        co_await engine::NextFrame{};
    }
    routine_ = {};
}

// --- The same-device scan ---

void FirmwareRestartVerifier::StartScan() {
    // WaitRoutine calls this on many frames, so the active flag is what keeps a running scan from
    // being restarted each time. A pending connection attempt or a deferral also blocks it.
    if (!state_.expected || state_.scanActive || state_.scanDeferred || state_.connectAttemptActive ||
        !host_.IsOnRestartingPage())
        return;
    ConnectionManager* link = host_.LinkForRestartScan();
    if (!link) {
        Warn("Cannot scan during firmware restart because ConnectionManager is unavailable.");
        return;
    }
    if (link->IsBleConnected() || !host_.CanScanForRestart()) return;
    link->StopScan();
    // The flag goes up before the host hook and Init, because HandleDeviceFound rejects any device
    // reported while it is down.
    state_.scanActive = true;
    host_.OnRestartScanStarting(*link);
    link->Init(Kyt::API::DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    Log("Scanning for the device after firmware restart.");
}

void FirmwareRestartVerifier::StopScan() {
    // Only a scan begun by StartScan is stopped, which leaves scans started elsewhere alone. The
    // flag falls even when the manager is gone.
    if (!state_.scanActive) return;
    if (ConnectionManager* link = ConnectionManager::instance()) link->StopScan();
    state_.scanActive = false;
}

bool FirmwareRestartVerifier::IsExpectedDevice(const Kyt::CrossPlatformDevice& device) const {
    const std::string id = text::Trim(device.deviceId);
    std::string name = text::Trim(device.deviceName);
    if (name.empty()) name = options_.unnamedDeviceName;
    // An active recovery record decides alone. Without one, a known id is compared ignoring case
    // and a mismatch is final, even if the names agree; the name matters only when no id was
    // stored, and with neither stored every device matches.
    if (state_.recovery.IsActive()) return state_.recovery.MatchesDevice(id, name);
    const std::string expectedId = text::Trim(state_.expectedDeviceId);
    if (!expectedId.empty()) return text::EqualsIgnoreCase(expectedId, id);
    const std::string expectedName = text::Trim(state_.expectedDeviceName);
    return expectedName.empty() || text::EqualsIgnoreCase(expectedName, name);
}

bool FirmwareRestartVerifier::HandleDeviceFound(const ConnectionManager::DevicePtr& device) {
    if (!device || state_.connectAttemptActive || !state_.scanActive || !IsExpectedDevice(*device)) return false;
    ConnectionManager* link = host_.LinkForRestartScan();
    // Refusing here changes no state, so the scan stays active and a later report of the device
    // can still be accepted.
    if (!link || !device->nativeDeviceRef.has_value()) return false;
    state_.scanActive = false;
    link->StopScan();
    // The attempt is recorded before ConnectToDevice is called, so a connected event raised during
    // that call finds it and clears it. It also makes further device reports return false.
    state_.connectAttemptActive = true;
    state_.connectAttemptStartedAt = Now();
    std::string name = text::Trim(device->deviceName);
    if (name.empty()) name = options_.unnamedDeviceName;
    Log("Expected firmware restart device rediscovered. deviceId='" + engine::LogSafe(text::Trim(device->deviceId)) +
        "', deviceName='" + engine::LogSafe(name) + "'.");
    link->ConnectToDevice(device->nativeDeviceRef);
    return true;
}

bool FirmwareRestartVerifier::HandleConnected() {
    // True means the event belonged to the restart, including the cases where it is merely
    // ignored. Verification is not done here; WaitRoutine picks it up on a later frame.
    if (!state_.expected) return false;
    // This case arises while a verified device is held for its hand-over: the expectation still
    // stands although the restart page has been left.
    if (state_.recovery.IsReadyForHandoff() && !host_.IsOnRestartingPage()) {
        Log("Duplicate BLE connected event after the verified firmware restart; ignoring it.");
        return true;
    }
    if (!state_.disconnectObserved) {
        Log("BLE connected event arrived before the expected firmware restart disconnect; ignoring it as reconnect "
            "evidence.");
        return true;
    }
    state_.connectionObserved = true;
    state_.recovery.ObserveConnection();
    state_.connectAttemptActive = false;
    state_.connectAttemptStartedAt = -1;
    StopScan();
    host_.OnRestartReconnected();
    host_.ResetDeviceStatusForReconnect();
    Log("Firmware restart reconnect observed; waiting for device metadata readiness.");
    return true;
}

bool FirmwareRestartVerifier::HandleDisconnected() {
    if (!state_.expected) return false;
    // Read before ObserveDisconnect, since the record's readiness may change once it learns of the
    // drop.
    const bool wasVerified = state_.recovery.IsReadyForHandoff();
    state_.disconnectObserved = true;
    state_.connectionObserved = false;
    state_.recovery.ObserveDisconnect();
    Log("Expected firmware restart disconnect observed.");
    if (host_.IsOnRestartingPage()) {
        // An attempt in flight keeps its slot until it connects or WaitRoutine times it out, so a
        // drop during service discovery does not start a competing scan.
        if (state_.connectAttemptActive)
            Log("BLE disconnect event received while firmware restart service discovery is still in flight; holding "
                "the connection attempt before rescanning.");
        else
            StartScan();
    } else if (wasVerified) {
        // The verified device dropped before its hand-over: verify it again.
        BeginWait();
    }
    return true;
}

// --- The ends ---

void FirmwareRestartVerifier::Complete(const std::string& version) {
    // Saved first because a clearing Stop resets the simulation flag, and the host still needs the
    // value.
    const bool simulated = state_.simulation;
    if (options_.holdVerifiedDeviceUntilHandoff) {
        // The expectation and record survive for the hand-over, but the metadata hold does not.
        // Stop(false) leaves that hold in place, so it is released separately.
        Stop(false, "restart_ready");
        metadataHold_.reset();
        state_.recovery.MarkReady(version);
    } else {
        // The record is marked ready before the clearing Stop releases it.
        state_.recovery.MarkReady(version);
        Stop(true, "restart_ready");
    }
    Log("Firmware restart reconnect is ready. firmwareVersion='" + engine::LogSafe(version) + "'.");
    host_.OnRestartVerified(version, simulated);
}

void FirmwareRestartVerifier::FailValidation(const std::string& actual) {
    // Copied because Stop empties the stored version, which the reason and the error log below
    // still use.
    const std::string expected = state_.expectedVersion;
    const std::string reason =
        text::IsBlank(expected) ? "expected_version_missing" : "firmware_version_mismatch_after_restart";
    Stop(true, reason);
    Debug::LogError(options_.logPrefix + "Firmware restart completed without the expected target version. expected='" +
                        engine::LogSafe(expected) + "', actual='" + engine::LogSafe(actual) + "'.",
                    &owner_);
    // The host is called last, with the old expectation already gone, so a new one begun inside
    // the callback is not wiped by this ending.
    host_.OnRestartVersionMismatch(reason);
}

void FirmwareRestartVerifier::TimeOut(const std::string& reason) {
    ConnectionManager* link = ConnectionManager::instance();
    const bool connected = link && link->IsBleConnected();
    // Clearing comes before the disconnect, so HandleDisconnected returns false for the drop
    // caused here and does not take it for the reset's.
    Stop(true, reason);
    Warn("Firmware restart/reconnect did not become ready; returning to " + options_.timeoutReturnPath +
         ". reason=" + engine::LogSafe(reason));
    if (connected) {
        link->QueueDisconnectReason("ManualFirmwareRestartReadinessTimeout");
        link->Disconnect();
    }
    host_.OnRestartTimedOut();
}

// Safe to repeat, since empty slots and an inactive scan are skipped. With false, the simulation
// flag, any connection attempt, the deferral and the metadata hold all stay, and the reason goes
// unused.
void FirmwareRestartVerifier::Stop(bool clearExpectation, std::string_view reason) {
    StopAutoAdvance();
    StopRoutine(routine_);
    StopScan();
    host_.StopRestartingProgress();
    if (!clearExpectation) return;
    // Remembered so that the log line appears only when an expectation really ended, not on each
    // precautionary clear.
    const bool wasExpected = state_.expected;
    state_.scanDeferred = false;
    state_.connectAttemptActive = false;
    state_.connectAttemptStartedAt = -1;
    state_.expected = false;
    state_.simulation = false;
    state_.disconnectObserved = false;
    state_.connectionObserved = false;
    state_.expectedDeviceId.clear();
    state_.expectedDeviceName.clear();
    state_.expectedVersion.clear();
    metadataHold_.reset();
    state_.recovery.Release(reason);
    if (wasExpected) Log("Firmware restart expectation cleared. reason=" + std::string(reason));
}

// --- The simulation (nothing is downloaded or installed; only the real-disconnect variant drops the link) ---

bool FirmwareRestartVerifier::UsesActualSimulatedDisconnect() {
    return VirelAppDebugSettings::SimulateFirmwareRestartConnectionCycle() &&
           VirelAppDebugSettings::ActuallyDisconnectDeviceDuringFirmwareRestartSimulation();
}

void FirmwareRestartVerifier::CaptureSimulatedExpectation() {
    if (!UsesActualSimulatedDisconnect()) return;
    const ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->IsBleConnected()) {
        Warn("Could not capture a BLE device for the simulated firmware restart while showing Update Complete. The "
             "simulation will use its UI-only fallback if no device was captured previously.");
        return;
    }
    state_.expectedDeviceId = link->GetActiveDeviceId();
    state_.expectedDeviceName = link->GetDeviceName();
    state_.disconnectObserved = false;
    state_.connectionObserved = false;
    state_.expected = true;
    // Scanning stays blocked from capture until SimulatedDisconnectRoutine lifts it after its
    // delay, so an early drop cannot bring the device back too soon.
    state_.scanDeferred = true;
    BeginRecord(host_.SimulationRecordOwner());
    Log("Captured BLE device before simulated firmware restart. deviceId='" + engine::LogSafe(state_.expectedDeviceId) +
        "', deviceName='" + engine::LogSafe(state_.expectedDeviceName) + "'.");
}

bool FirmwareRestartVerifier::TryBeginSimulatedDisconnectWait() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) {
        Warn("Actual firmware-restart simulation disconnect requested, but ConnectionManager is unavailable; using the "
             "UI-only restart cycle.");
        return false;
    }
    const bool connected = link->IsBleConnected();
    // Covers a device captured on the completion page whose link has dropped since:
    // HandleDisconnected set the flag, and the stored id or name is enough to find it again.
    const bool captured = state_.expected && state_.disconnectObserved &&
                          (!state_.expectedDeviceId.empty() || !state_.expectedDeviceName.empty());
    if (!connected && !captured) {
        Warn("Actual firmware-restart simulation disconnect requested, but no active or previously captured BLE device "
             "is available; using the UI-only restart cycle.");
        return false;
    }
    Stop(false, "simulated_actual_disconnect_restarted");
    // Only blank fields are filled, so an identity captured earlier wins over whatever the link
    // reports now.
    if (text::IsBlank(state_.expectedDeviceId)) state_.expectedDeviceId = link->GetActiveDeviceId();
    if (text::IsBlank(state_.expectedDeviceName)) state_.expectedDeviceName = link->GetDeviceName();
    state_.expected = true;
    // With a live link the drop is still to come and must be counted afresh. Without one, the
    // earlier drop stays valid and scanning can follow it.
    if (connected) state_.disconnectObserved = false;
    state_.connectionObserved = false;
    state_.scanDeferred = true;
    BeginRecord(host_.SimulationRecordOwner());
    host_.ShowRestartingPage();
    VirelAppDebugSettings::LogSimulation(host_.RestartSurface(), "restart_actual_disconnect");
    Log("Simulated firmware restart will preserve the real BLE disconnect and automatically reconnect the expected BLE "
        "device. deviceId='" + engine::LogSafe(state_.expectedDeviceId) + "', deviceName='" +
        engine::LogSafe(state_.expectedDeviceName) + "', connectedAtRestartEntry=" + Bool(connected) + ".");
    if (host_.CanStartRestartRoutines()) StartRoutine(routine_, SimulatedDisconnectRoutine());
    return true;
}

engine::Routine FirmwareRestartVerifier::SimulatedDisconnectRoutine() {
    const auto stillSimulating = [this] { return host_.IsOnRestartingPage() && state_.simulation && state_.expected; };
    co_await engine::NextFrame{};
    if (!stillSimulating()) {
        routine_ = {};
        co_return;
    }
    if (ConnectionManager* link = ConnectionManager::instance(); link && link->IsBleConnected()) {
        link->QueueDisconnectReason("ManualFirmwareRestartSimulation");
        link->Disconnect();
    }
    // Set directly instead of relying on a disconnect event, which also covers a link that was
    // already down when the routine reached this point.
    state_.disconnectObserved = true;
    state_.connectionObserved = false;
    state_.recovery.ObserveDisconnect();
    const double delay = VirelAppDebugSettings::RestartReconnectDelaySeconds();
    Log("Simulated firmware restart transport disconnected; waiting " + FormatSeconds(delay) +
        " seconds before same-device scanning.");
    if (delay > 0) co_await engine::WaitForSecondsRealtime{delay};
    routine_ = {};
    if (!stillSimulating()) co_return;
    // The deferral has to end before the hand-over to WaitRoutine, whose StartScan calls would
    // otherwise all return early. From here the simulation uses the same scan, reconnect and
    // metadata steps as a real restart.
    state_.scanDeferred = false;
    StartRoutine(routine_, WaitRoutine());
}

void FirmwareRestartVerifier::BeginSimulatedWait() {
    // A false return means no manager or no known device, and the simulation then falls through to
    // the cycle that leaves the link alone.
    if (UsesActualSimulatedDisconnect() && TryBeginSimulatedDisconnectWait()) return;
    Stop(false, "simulated_restart_wait_restarted");
    host_.ShowRestartingPage();
    VirelAppDebugSettings::LogSimulation(host_.RestartSurface(), "restart");
    if (host_.CanStartRestartRoutines()) StartRoutine(routine_, SimulatedCycleRoutine());
}

engine::Routine FirmwareRestartVerifier::SimulatedCycleRoutine() {
    // The two callbacks only move the observed flags, so this variant neither scans nor validates
    // metadata.
    engine::Routine cycle = VirelAppDebugSettings::RunSimulatedRestartConnectionCycle(
        host_.RestartSurface(),
        [this] {
            state_.disconnectObserved = true;
            state_.connectionObserved = false;
        },
        [this] { state_.connectionObserved = true; });
    co_await std::move(cycle);
    // Emptied before the clearing Stop below, which would otherwise stop this routine and keep the
    // host from hearing of the completion.
    routine_ = {};
    if (!host_.IsOnRestartingPage() || !state_.simulation) co_return;
    Stop(true, "simulated_restart_complete");
    host_.OnSimulatedRestartComplete();
}

}  // namespace virel::firmware
