/*
 * Tracks whether a cartridge is in the connected device, and refreshes cartridge data and the
 * loading blocker when that changes. Error-status bytes, the ready state and the reported pack
 * name and serial feed the same presence flags, and each can lead to TriggerCartridgeRefresh. That
 * method runs at once or parks a single request while device bootstrap or onboarding is in the
 * way. Update drives the rest: it rebinds the link, polls it, retries the parked refresh and
 * checks whether loading can end. A change of connection wipes the per-connection state, so
 * nothing learned from one session decides a refresh in the next.
 */
#include "session/supervisor/VirelAppManager.h"

#include <algorithm>

#include "link/protocol/KytMessage.h"
#include "platform/engine/Log.h"
#include "platform/engine/SingleInstance.h"
#include "platform/engine/Text.h"
#include "platform/engine/Time.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/bootstrap/VirelDeviceMetadataResult.h"
#include "session/legacy/LocalStorage.h"
#include "session/overlay/AppLoadingBlocker.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelOnboardingFlows.h"

namespace virel::session {

using Single = engine::SingleInstance<VirelAppManager>;
using Kyt::ConnectionManager;
using Flows = VirelOnboardingFlows;

namespace {

bool LinkConnected() {
    const ConnectionManager* link = ConnectionManager::instance();
    return link && link->isConnected;
}

// While either flow holds loading, BeginCartridgeLoading leaves the blocker hidden and
// CanRequestCartridgeIdentity refuses to send requests.
bool OnboardingHoldsGlobalLoading() {
    return Flows::SuppressGlobalAppLoadingForMobileOnboarding() || Flows::SuppressGlobalAppLoadingForDesktopOnboarding();
}

}  // namespace

VirelAppManager* VirelAppManager::Instance() { return Single::Instance(); }

// --- Lifecycle ---

void VirelAppManager::Awake() {
    // A duplicate fails the claim and raises nothing. The other lifecycle methods compare
    // Instance() with this, so a duplicate on its way out cannot touch the real instance's
    // listeners or blocker.
    if (Single::Claim(this, engine::DuplicatePolicy::DestroyGameObject)) InstanceChanged.Raise(this);
}

void VirelAppManager::OnEnable() {
    if (Instance() != this) return;
    BindConnectionManager();
    // A nonzero id means an earlier subscription is still held. Dropping it first keeps one
    // handler per event, so a phase end or scent name is not handled twice.
    if (phaseEndedListener_) VirelDeviceBootstrapCoordinator::CriticalMetadataPhaseEnded.Remove(phaseEndedListener_);
    phaseEndedListener_ = VirelDeviceBootstrapCoordinator::CriticalMetadataPhaseEnded.Add(
        *this, [this](const std::string& source) { HandleCriticalMetadataPhaseEnded(source); });
    if (scentNameListener_) Kyt::KytMessage::OnScentNameReceived.Remove(scentNameListener_);
    scentNameListener_ = Kyt::KytMessage::OnScentNameReceived.Add(
        *this, [this](const std::string& name, int channel) { HandleScentNameReceived(name, channel); });
}

void VirelAppManager::Update() {
    if (Instance() != this) return;
    // Order matters: binding comes before polling so a new link has its listeners first, and the
    // flush comes before the loading check so that a loading it starts is already looked at in
    // this frame.
    BindConnectionManager();
    PollConnectionManager();
    TryFlushDeferredCartridgeRefresh();
    CheckCartridgeLoading();
}

void VirelAppManager::OnDisable() {
    if (Instance() != this) return;
    VirelDeviceBootstrapCoordinator::CriticalMetadataPhaseEnded.Remove(phaseEndedListener_);
    phaseEndedListener_ = 0;
    UnbindConnectionManager();
    Kyt::KytMessage::OnScentNameReceived.Remove(scentNameListener_);
    scentNameListener_ = 0;
    EndCartridgeLoading(true);
}

void VirelAppManager::OnDestroy() {
    if (Instance() != this) return;
    UnbindConnectionManager();
    Kyt::KytMessage::OnScentNameReceived.Remove(scentNameListener_);
    scentNameListener_ = 0;
    // Also takes down the blocker, since no later Update of this object would do it.
    EndCartridgeLoading(true);
    // The claim is released before listeners hear nullptr, so they are told only after this object
    // has given up its place.
    Single::Release(this);
    InstanceChanged.Raise(nullptr);
}

// --- The link ---

void VirelAppManager::BindConnectionManager() {
    ConnectionManager* link = ConnectionManager::instance();
    // Runs on each Update because the link object may appear late or be replaced. The same link
    // returns early, which avoids double subscriptions, and a null link leaves the current binding
    // as it is.
    if (!link || link == boundConnectionManager_.Get()) return;
    UnbindConnectionManager();
    boundConnectionManager_ = link;
    errorListener_ = link->OnErrorUpdateResponse.Add(*this, [this](const Kyt::Bytes& data) { UpdateErrors(data); });
    connectedListener_ = link->OnBLEConnected.Add(*this, [this] { HandleBleConnected(); });
    disconnectedListener_ = link->OnBLEDisconnected.Add(*this, [this] { HandleBleDisconnected(); });
    readyListener_ = link->OnDeviceReadyStateChanged.Add(*this, [this](bool ready) { HandleDeviceReadyStateChanged(ready); });
}

void VirelAppManager::UnbindConnectionManager() {
    if (ConnectionManager* link = boundConnectionManager_.Get()) {
        link->OnErrorUpdateResponse.Remove(errorListener_);
        link->OnBLEConnected.Remove(connectedListener_);
        link->OnBLEDisconnected.Remove(disconnectedListener_);
        link->OnDeviceReadyStateChanged.Remove(readyListener_);
    }
    // The ids are zeroed even when the link is already gone, because they mean nothing to the next
    // link that gets bound.
    boundConnectionManager_ = nullptr;
    errorListener_ = connectedListener_ = disconnectedListener_ = readyListener_ = 0;
}

void VirelAppManager::PollConnectionManager() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) return;
    // Polling catches a connection change whether or not its event was handled. The first
    // observation counts as a change too, so state starts from the reset values.
    if (!hasObservedConnectionState_ || link->isConnected != lastObservedConnectionState_) {
        hasObservedConnectionState_ = true;
        lastObservedConnectionState_ = link->isConnected;
        // The reset sets observedErrorStatusVersion_ to -1 and forgets the ready state, so on a
        // connected link the steps below replay the latest error status and ready state in the
        // same poll.
        ResetCartridgePresenceState();
    }
    if (!link->isConnected) return;
    // The same bytes also arrive through the link's event; a second pass changes nothing.
    if (link->ErrorStatusVersion() > 0 && link->ErrorStatusVersion() != observedErrorStatusVersion_) {
        // The version is stored before the bytes are handled, so each version is polled once.
        // Error status goes before ready state, because a reported insertion switches off the
        // ready-state fallback and prevents a second refresh.
        observedErrorStatusVersion_ = link->ErrorStatusVersion();
        UpdateErrors(link->LatestErrorStatusBytes());
    }
    const bool ready = link->CanAcceptNextOdorCommand();
    if (!hasObservedDeviceReadyState_ || ready != lastObservedDeviceReadyState_) HandleDeviceReadyStateChanged(ready);
}

void VirelAppManager::HandleBleConnected() {
    const ConnectionManager* link = boundConnectionManager_.Get();
    // With no bound link, an empty name is saved.
    LocalStorage::SaveLastQim(link ? link->GetDeviceName() : std::string());
    // Clears the old session's state before DeviceStatus starts initializing for this connection.
    ResetCartridgePresenceState();
    DeviceStatus* status = DeviceStatus::instance();
    if (!status) {
        engine::Debug::LogWarning(
            "[VirelAppManager] Connected device session cannot initialize because DeviceStatus is unavailable.");
        return;
    }
    if (!status->EnsureInitializedForCurrentConnection(false))
        engine::Debug::LogWarning(
            "[VirelAppManager] Connected device session was not ready to start DeviceStatus initialization.");
}

void VirelAppManager::HandleBleDisconnected() { ResetCartridgePresenceState(); }

void VirelAppManager::SetPresence(bool known, bool inserted) {
    hasKnownCartridgePresence_ = known;
    hasCartridgeInserted_ = inserted;
}

void VirelAppManager::ResetCartridgePresenceState() {
    lastErrorData_.clear();
    errorData_.clear();
    deferredCartridgeRefreshPending_ = false;
    criticalMetadataGateCompletedForCurrentConnection_ = false;
    // Unknown presence is paired with inserted = true. IsKnownCartridgeMissing needs both known
    // and not inserted, so an unreported cartridge is never treated as missing.
    SetPresence(false, true);
    // With no observation on record, the next ready state counts as the first one, whatever
    // lastObservedDeviceReadyState_ holds.
    hasObservedDeviceReadyState_ = false;
    lastObservedDeviceReadyState_ = true;
    flushingDeferredCartridgeRefresh_ = false;
    allowReadyStateCartridgeRefresh_ = true;
    pendingCartridgeRefresh_ = false;
    hasObservedCartridgeStatus_ = false;
    firmwareMissingCartridgePlaceholderObserved_ = false;
    deferredCartridgeRefreshEarliestRealtime_ = -1;
    deferredCartridgeRefreshLogMessage_.clear();
    deferredCartridgeRefreshCanUseLoadedData_ = false;
    deferredCartridgeRefreshSuppressEventWhenLoaded_ = false;
    observedErrorStatusVersion_ = -1;
    EndCartridgeLoading(true);
}

// --- Presence ---

void VirelAppManager::UpdateErrors(const Kyt::Bytes& data) {
    // Turns a stream of status packets into insert and remove edges by comparing each packet with
    // the one before. Say the packets are: code present, code present, empty. The first clears the
    // cartridge UI, the second returns early, and the third is an insertion that refreshes without
    // the loaded-data shortcut. An empty packet counts as inserted, because only the presence of
    // the code means missing.
    lastErrorData_ = std::move(errorData_);
    errorData_ = data;
    const bool previousSaidMissing = ContainsByte(lastErrorData_, NO_CARTRIDGE_ERROR_CODE);
    const bool seenBefore = hasObservedCartridgeStatus_;
    hasObservedCartridgeStatus_ = true;
    if (ContainsByte(errorData_, NO_CARTRIDGE_ERROR_CODE)) {
        SetPresence(true, false);
        allowReadyStateCartridgeRefresh_ = true;
        // A repeated report of the same absence must not clear the UI again.
        if (previousSaidMissing && seenBefore) return;
        TriggerCartridgeRefresh("Cartridge removal detected, clearing cartridge UI...", false, false);
        return;
    }
    firmwareMissingCartridgePlaceholderObserved_ = false;
    SetPresence(true, true);
    // The first status of a connection may merely confirm data that bootstrap has already loaded,
    // so it allows the shortcut and suppresses the event. An insertion after a reported absence
    // passes false for both, since the loaded data may belong to the previous cartridge.
    const bool first = !seenBefore;
    if (first || previousSaidMissing) {
        allowReadyStateCartridgeRefresh_ = false;
        TriggerCartridgeRefresh("Cartridge insertion detected, refreshing UI...", first, first);
    }
}

void VirelAppManager::HandleDeviceReadyStateChanged(bool isReady) {
    // The old values are copied before being overwritten, as the edge test below needs them.
    const bool observedBefore = hasObservedDeviceReadyState_;
    const bool wasReady = lastObservedDeviceReadyState_;
    hasObservedDeviceReadyState_ = true;
    lastObservedDeviceReadyState_ = isReady;
    // Only the first observation and a change away from not ready count.
    if (observedBefore && wasReady) return;
    // The ready state is a fallback hint. It is ignored once an insertion has been handled, or
    // while the firmware placeholder says the slot is empty.
    if (!isReady || !ShouldRefreshFromReadyFallback()) return;
    SetPresence(true, true);
    allowReadyStateCartridgeRefresh_ = false;
    TriggerCartridgeRefresh("Device ready-state indicates a cartridge is available, refreshing UI...", true, false);
}

void VirelAppManager::ObserveCartridgeIdentity(std::string_view scentPackName, std::string_view cartridgeSerial) {
    // Both name and serial must match the placeholder; one alone does not mark the cartridge as
    // missing.
    if (IsFirmwareMissingCartridgePlaceholder(scentPackName, cartridgeSerial)) {
        firmwareMissingCartridgePlaceholderObserved_ = true;
        // The absence is already known, so the UI has been cleared or its clearing is parked. The
        // placeholder flag is still set above, so that a later real identity is recognised.
        if (hasKnownCartridgePresence_ && !hasCartridgeInserted_) return;
        hasObservedCartridgeStatus_ = true;
        SetPresence(true, false);
        allowReadyStateCartridgeRefresh_ = true;
        TriggerCartridgeRefresh("[VirelAppManager] Firmware no-cartridge placeholder detected, clearing cartridge UI...",
                                false, false);
        return;
    }
    // A real identity counts as an insertion only after the placeholder was seen. Both values must
    // be non-blank and neither may be the placeholder, so a half-updated pair, such as a new name
    // with the old serial, does not trigger a refresh.
    if (firmwareMissingCartridgePlaceholderObserved_ && !engine::text::Trim(scentPackName).empty() &&
        !engine::text::Trim(cartridgeSerial).empty() && !IsFirmwareMissingCartridgePackName(scentPackName) &&
        !IsFirmwareMissingCartridgeSerial(cartridgeSerial)) {
        firmwareMissingCartridgePlaceholderObserved_ = false;
        hasObservedCartridgeStatus_ = true;
        SetPresence(true, true);
        allowReadyStateCartridgeRefresh_ = false;
        TriggerCartridgeRefresh(
            "[VirelAppManager] Cartridge identity replaced the firmware no-cartridge placeholder, refreshing UI...", false,
            false);
    }
}

bool VirelAppManager::ShouldRefreshFromReadyFallback() const {
    return allowReadyStateCartridgeRefresh_ && !firmwareMissingCartridgePlaceholderObserved_;
}

// Reads and clears in one step: after one refresh the first call returns true, and later calls
// return false until another refresh sets the flag.
bool VirelAppManager::ConsumePendingCartridgeRefresh() { return std::exchange(pendingCartridgeRefresh_, false); }

// --- Refresh ---

void VirelAppManager::TriggerCartridgeRefresh(std::string_view logMessage, bool allowLoadedDataShortcut,
                                              bool suppressRefreshEventWhenLoaded) {
    // One request can be parked, and a newer one replaces its message and both flags. An insertion
    // parked with true, true and followed by a removal with false, false runs as the removal.
    // Presence is not stored with the request but read from hasCartridgeInserted_ when it runs.
    if (ShouldDeferCartridgeRefreshForBootstrap()) {
        deferredCartridgeRefreshPending_ = true;
        // The phase end sets the earliest time.
        if (VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress()) deferredCartridgeRefreshEarliestRealtime_ = -1;
        deferredCartridgeRefreshLogMessage_ = std::string(logMessage);
        deferredCartridgeRefreshCanUseLoadedData_ = allowLoadedDataShortcut;
        deferredCartridgeRefreshSuppressEventWhenLoaded_ = suppressRefreshEventWhenLoaded;
        engine::Debug::Log("[VirelAppManager] Deferring cartridge refresh during device bootstrap. reason=" +
                           ResolveCartridgeRefreshDeferReason());
        return;
    }
    engine::Debug::Log(std::string(logMessage));
    bool usedLoadedData = false;
    if (allowLoadedDataShortcut && HasLoadedCartridgeIdentityData()) {
        if (hasCartridgeInserted_)
            engine::Debug::Log("[VirelAppManager] Using already-loaded cartridge data for ready-state refresh.");
        usedLoadedData = true;
    } else {
        // Old data is cleared before loading begins; otherwise CheckCartridgeLoading could find
        // the previous serial, pack name and channel names and end the wait at once.
        if (DeviceStatus* status = DeviceStatus::instance()) status->ClearCurrentCartridgeData();
        if (hasCartridgeInserted_) {
            BeginCartridgeLoading();
            // The flag is set before the event is raised, so a listener that calls
            // ConsumePendingCartridgeRefresh from its handler sees true.
            pendingCartridgeRefresh_ = true;
            CartridgeRefreshEvent.Raise();
            return;
        }
    }
    // Reached when loaded data was reused or the cartridge is gone. Neither case has anything to
    // wait for, so a loading left over from an earlier refresh ends here.
    EndCartridgeLoading(true);
    if (usedLoadedData && suppressRefreshEventWhenLoaded) {
        pendingCartridgeRefresh_ = false;
        engine::Debug::Log("[VirelAppManager] Initial cartridge status matched loaded data; skipped redundant swap refresh.");
        return;
    }
    pendingCartridgeRefresh_ = true;
    CartridgeRefreshEvent.Raise();
}

void VirelAppManager::HandleCriticalMetadataPhaseEnded(const std::string&) {
    // Set even with nothing parked, because it stops missing metadata from being given as the
    // reason to defer for the rest of this connection.
    criticalMetadataGateCompletedForCurrentConnection_ = true;
    if (deferredCartridgeRefreshPending_)
        deferredCartridgeRefreshEarliestRealtime_ =
            engine::Time::UnscaledNow() + DeferredCartridgeRefreshPostMetadataDelaySeconds;
    // Tries at once, but a newly set earliest time or another reason to defer can hold the request
    // back; Update then retries. If the delay were 2 seconds and the phase ended at 20, the
    // refresh could run from about 22.
    TryFlushDeferredCartridgeRefresh();
}

void VirelAppManager::TryFlushDeferredCartridgeRefresh() {
    if (!deferredCartridgeRefreshPending_ || ShouldDeferCartridgeRefreshForBootstrap()) return;
    // A value of -1 means no earliest time. The epsilon lets a frame that lands a rounding error
    // short of the target go ahead.
    if (deferredCartridgeRefreshEarliestRealtime_ > 0 &&
        engine::Time::UnscaledNow() + engine::kTimeEpsilon < deferredCartridgeRefreshEarliestRealtime_)
        return;
    // The parked values are moved out and cleared before the refresh runs, so a nested call from a
    // refresh listener finds nothing pending and cannot run the same request twice.
    std::string message = std::exchange(deferredCartridgeRefreshLogMessage_, {});
    if (engine::text::Trim(message).empty()) message = "Deferred cartridge refresh running after device bootstrap...";
    const bool canUseLoadedData = std::exchange(deferredCartridgeRefreshCanUseLoadedData_, false);
    const bool suppressEvent = std::exchange(deferredCartridgeRefreshSuppressEventWhenLoaded_, false);
    deferredCartridgeRefreshPending_ = false;
    deferredCartridgeRefreshEarliestRealtime_ = -1;
    engine::Debug::Log("[VirelAppManager] Running deferred cartridge refresh after device bootstrap.");
    // While this is set, ShouldDeferCartridgeRefreshForBootstrap returns false, so the request
    // cannot be parked again in the middle of its own flush.
    flushingDeferredCartridgeRefresh_ = true;
    TriggerCartridgeRefresh(message, canUseLoadedData, suppressEvent);
    flushingDeferredCartridgeRefresh_ = false;
}

// --- Cartridge loading ---

void VirelAppManager::BeginCartridgeLoading() {
    cartridgeLoadingInProgress_ = true;
    cartridgeLoadingScentResponses_.clear();
    // Loading is tracked even when onboarding keeps the blocker hidden, so the checks that end it
    // work the same way in both cases.
    if (!OnboardingHoldsGlobalLoading())
        AppLoadingBlocker::Show(CartridgeLoadingBlockerToken, "Loading", CartridgeLoadingTimeoutSeconds);
    // Stops a request still waiting from an earlier refresh, so two routines do not interleave
    // their serial and name requests.
    StopIdentityRequestRoutine();
    if (isActiveAndEnabled()) cartridgeIdentityRequestRoutine_ = StartCoroutine(CartridgeIdentityRequestRoutine());
}

engine::Routine VirelAppManager::CartridgeIdentityRequestRoutine() {
    if (CanRequestCartridgeIdentity()) {
        DeviceStatus::instance()->GetCartridgeSerial();
        co_await engine::WaitForSeconds{DeviceStatus::MESSAGE_DELAY};
        // The conditions are tested again because the link can drop or the cartridge be removed
        // during the wait. The same check also guarantees that DeviceStatus is not null.
        if (CanRequestCartridgeIdentity()) DeviceStatus::instance()->GetCartridgeName();
    }
    // Forgets the handle of the finished routine, so StopIdentityRequestRoutine does not try to
    // stop it.
    cartridgeIdentityRequestRoutine_ = {};
}

void VirelAppManager::StopIdentityRequestRoutine() {
    if (cartridgeIdentityRequestRoutine_) StopCoroutine(cartridgeIdentityRequestRoutine_);
    cartridgeIdentityRequestRoutine_ = {};
}

void VirelAppManager::HandleScentNameReceived(const std::string&, int channelIndex) {
    // Names count only during a loading and only for active channels: with 4 channels, indices 0
    // to 3 are recorded and 4 is dropped.
    if (cartridgeLoadingInProgress_ && channelIndex >= 0 && channelIndex < DeviceStatus::ActiveChannelCount())
        cartridgeLoadingScentResponses_.insert(channelIndex);
}

void VirelAppManager::CheckCartridgeLoading() {
    if (!cartridgeLoadingInProgress_) return;
    // With the link down or the cartridge known to be missing, no answer is worth waiting for.
    bool done = !LinkConnected() || IsKnownCartridgeMissing();
    if (!done) {
        // The cartridge view can be trusted.
        const DeviceStatus* status = DeviceStatus::instance();
        // A negative count would become a huge size_t and could never be reached, hence the clamp
        // to 0. With a count of 0, a known serial and pack name are enough to finish.
        const auto count = static_cast<size_t>(std::max(0, DeviceStatus::ActiveChannelCount()));
        if (status && !engine::text::Trim(status->cartridgeSerial).empty() &&
            !engine::text::Trim(status->scentPackName).empty()) {
            // Needs at least count entries and a non-blank name in each stored entry, including
            // entries beyond count.
            const bool namesKnown =
                status->channelData.size() >= count &&
                std::all_of(status->channelData.begin(), status->channelData.end(),
                            [](const TubeData& channel) { return !engine::text::Trim(channel.name).empty(); });
            // The recorded responses are a second way to finish: with 4 channels, four recorded
            // indices end the wait even if a stored name is still blank.
            done = namesKnown || cartridgeLoadingScentResponses_.size() >= count;
        }
    }
    if (done) EndCartridgeLoading(true);
}

// Can be called with no loading in progress; resets, disabling and shortcut refreshes rely on
// that.
void VirelAppManager::EndCartridgeLoading(bool hideBlocker) {
    cartridgeLoadingInProgress_ = false;
    cartridgeLoadingScentResponses_.clear();
    StopIdentityRequestRoutine();
    if (hideBlocker) AppLoadingBlocker::Hide(CartridgeLoadingBlockerToken);
}

// --- Predicates ---

bool VirelAppManager::ShouldDeferCartridgeRefreshForBootstrap() {
    const VirelAppManager* self = Instance();
    if (self && self->flushingDeferredCartridgeRefresh_) return false;
    return ResolveCartridgeRefreshDeferReason() != "none";
}

// The order decides which reason is logged, and any result other than "none" defers. The desktop
// check here uses a different flag from OnboardingHoldsGlobalLoading, so parking a refresh and
// hiding the blocker are separate decisions on desktop.
std::string VirelAppManager::ResolveCartridgeRefreshDeferReason() {
    if (VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress()) return "critical_metadata_in_progress";
    if (Flows::SuppressGlobalAppLoadingForMobileOnboarding()) return "mobile_onboarding";
    if (Flows::SuppressSharedPostConnectDeviceSettingsForDesktopOnboarding()) return "desktop_onboarding";
    // A narrower case of the check below, so it has to come first to be reported. Once the
    // metadata gate has finished, a device still loading its initial data keeps deferring under
    // the next reason.
    if (IsConnectedDeviceCriticalMetadataMissingBeforeGateFinished()) return "critical_metadata_missing";
    if (IsConnectedDeviceInitStillLoading()) return "device_status_init_loading";
    return "none";
}

bool VirelAppManager::IsKnownCartridgeMissing() {
    const VirelAppManager* self = Instance();
    return self && self->hasKnownCartridgePresence_ && !self->hasCartridgeInserted_;
}

bool VirelAppManager::CanRequestCartridgeIdentity() {
    const DeviceStatus* status = DeviceStatus::instance();
    return LinkConnected() && status && status->initDataLoaded &&
           !VirelDeviceBootstrapCoordinator::CriticalMetadataInProgress() && !OnboardingHoldsGlobalLoading() &&
           !IsKnownCartridgeMissing();
}

bool VirelAppManager::HasLoadedCartridgeIdentityData() {
    const DeviceStatus* status = DeviceStatus::instance();
    return status && status->initDataLoaded && IsValidLoadedValue(status->cartridgeSerial) &&
           IsValidLoadedValue(status->scentPackName);
}

// Rejects blank text and the word ERROR in any letter case, so " error " does not count as loaded
// data and the shortcut is not taken.
bool VirelAppManager::IsValidLoadedValue(std::string_view value) {
    const std::string trimmed = engine::text::Trim(value);
    return !trimmed.empty() && !engine::text::EqualsIgnoreCase(trimmed, "ERROR");
}

bool VirelAppManager::IsConnectedDeviceInitStillLoading() {
    const DeviceStatus* status = DeviceStatus::instance();
    return LinkConnected() && status && !status->initDataLoaded;
}

bool VirelAppManager::IsConnectedDeviceCriticalMetadataMissing() {
    const DeviceStatus* status = DeviceStatus::instance();
    return LinkConnected() && status && !status->initDataLoaded &&
           !VirelDeviceMetadataResult::IsValidValue(status->firmwareVersion);
}

bool VirelAppManager::IsConnectedDeviceCriticalMetadataMissingBeforeGateFinished() {
    const VirelAppManager* self = Instance();
    // Without an instance there is no record of the gate finishing, so it is treated as still
    // open.
    return IsConnectedDeviceCriticalMetadataMissing() &&
           (!self || !self->criticalMetadataGateCompletedForCurrentConnection_);
}

bool VirelAppManager::IsFirmwareMissingCartridgePackName(std::string_view value) {
    return engine::text::EqualsIgnoreCase(engine::text::Trim(value), FirmwareMissingCartridgePackName);
}

bool VirelAppManager::IsFirmwareMissingCartridgeSerial(std::string_view value) {
    return engine::text::EqualsIgnoreCase(engine::text::Trim(value), FirmwareMissingCartridgeSerial);
}

bool VirelAppManager::IsFirmwareMissingCartridgePlaceholder(std::string_view scentPackName,
                                                            std::string_view cartridgeSerial) {
    return IsFirmwareMissingCartridgePackName(scentPackName) && IsFirmwareMissingCartridgeSerial(cartridgeSerial);
}

bool VirelAppManager::ContainsByte(const Kyt::Bytes& bytes, std::uint8_t value) {
    return std::find(bytes.begin(), bytes.end(), value) != bytes.end();
}

}  // namespace virel::session
