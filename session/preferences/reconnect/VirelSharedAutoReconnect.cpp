/*
 * Keeps the link to the saved device alive in the background and brings the preference service in
 * step with each connection. Hooking a link, a disconnect or a failed attempt only sets a time in
 * notBeforeRealtime_; the frame call compares it with the clock and starts the attempt. The
 * outcome comes back through the link's events, which either clear the queue or set the next time.
 * attempted_ blocks a second attempt while one is undecided, suppressed_ blocks them altogether,
 * and retryAttempts_ limits a row of failures. The link and session id last handled are
 * remembered, so a connection reported twice is processed once.
 */
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"

#include <algorithm>
#include <memory>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/preferences/reconnect/VirelConnectionAutomationCoordinator.h"
#include "session/preferences/reconnect/VirelSavedDevice.h"
#include "session/settings/VirelAppDeviceSettingsProtocol.h"
#include "session/status/DeviceStatus.h"

namespace virel::session {
namespace {

using Kyt::ConnectionManager;
using DeviceState = Kyt::API::DeviceState;
using Coordinator = VirelConnectionAutomationCoordinator;

// The queue's times are all taken from this clock, so notBeforeRealtime_ can be compared with it
// directly.
double Now() { return engine::Time::Realtime(); }

void Log(const std::string& sentence) { engine::Debug::Log("[VirelPreferencesService] " + sentence); }

}  // namespace

void VirelSharedAutoReconnect::Install() {
    // The new object starts with no attempt, suppression or queue; nothing is carried over from
    // one installed earlier.
    VirelPreferencesConnectionHooks::Install(std::make_shared<VirelSharedAutoReconnect>());
}

VirelSharedAutoReconnect* VirelSharedAutoReconnect::Current() {
    // Gives null when no hooks are installed and also when the installed hooks are of another
    // type.
    return dynamic_cast<VirelSharedAutoReconnect*>(VirelPreferencesConnectionHooks::Current());
}

VirelPreferencesService* VirelSharedAutoReconnect::Service() { return VirelPreferencesService::Instance(); }

// --- The service's life cycle ---

void VirelSharedAutoReconnect::OnServiceEnabled() { FollowLiveLink(); }

void VirelSharedAutoReconnect::OnServiceFrame() {
    // Installed while the service was already enabled: it follows the link from its first frame.
    if (!instanceSubscription_) FollowLiveLink();
    // Polled on each frame, because a queued attempt is just a stored time and no timer wakes it.
    TryBeginQueuedAutoReconnect();
}

void VirelSharedAutoReconnect::OnServiceDisabled() {
    // Dropped before the link is unhooked, so that a change of the live link can no longer hook a
    // new one. The attempt flags and the queued time are kept; only the handled session is
    // forgotten, so a connection still up at the next enabling is handled again.
    instanceSubscription_.Reset();
    UnhookConnectionManager();
    handled_.Reset();
    handledSessionId_ = 0;
}

// --- Re-arming and stopping ---

void VirelSharedAutoReconnect::RearmAutoReconnect() {
    // Has to come first: QueueAutoReconnectIfPossible returns without queueing while attempted_ or
    // suppressed_ is set.
    ResetAutoReconnectState();
    QueueAutoReconnectIfPossible(AutoReconnectStartupDelaySeconds);
}

void VirelSharedAutoReconnect::ResetAutoReconnectState() {
    attempted_ = false;
    suppressed_ = false;
    retryAttempts_ = 0;
}

void VirelSharedAutoReconnect::StopAutoReconnect() {
    // Emptying the queue first means the next frame finds nothing to start after the link has been
    // stopped.
    ForgetRetries();
    StopBleReconnectAttemptForDisabledAutoReconnect();
}

void VirelSharedAutoReconnect::StopForBluetoothOff() {
    ForgetRetries();
    if (ConnectionManager* link = ConnectionManager::instance()) link->ClearBleAutoConnectTarget();
}

void VirelSharedAutoReconnect::ForgetRetries() {
    retryAttempts_ = 0;
    ClearQueue();
}

void VirelSharedAutoReconnect::StopBleReconnectAttemptForDisabledAutoReconnect() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link) return;
    // Done in any transport state, while the scan and the unfinished connection below are touched
    // only in the BLE state.
    link->ClearBleAutoConnectTarget();
    if (link->deviceState == DeviceState::BLE_STATE) {
        link->StopScan();
        // Breaks off only a connection still being made. An established BLE connection stays up
        // when auto-reconnect is turned off.
        if (link->IsConnectingInProgress() && !link->IsBleConnected()) link->Disconnect();
    }
    Log("Stopped queued BLE auto-reconnect activity because Auto-reconnect was disabled.");
}

// --- Shared auto-reconnect control ---

void VirelSharedAutoReconnect::SuppressAutoReconnectForCurrentSession() {
    // Set along with suppressed_ so that lifting the suppression does not by itself allow a new
    // attempt: the queueing method still returns early until attempted_ is cleared elsewhere, for
    // example by a disconnect.
    attempted_ = true;
    suppressed_ = true;
    ForgetRetries();
    if (ConnectionManager* link = ConnectionManager::instance()) link->ClearBleAutoConnectTarget();
}

void VirelSharedAutoReconnect::ResumeAutoReconnectForCurrentSession() { suppressed_ = false; }

void VirelSharedAutoReconnect::QueueAutoReconnectIfPossible(float delaySeconds) {
    VirelPreferencesService* service = Service();
    // A refusal leaves a time queued earlier as it is; callers that want the queue empty have to
    // clear it themselves.
    if (suppressed_ || attempted_ || !service || !service->loaded() || !service->HasAutoReconnectTarget()) return;
    // A new call replaces the earlier time, and a negative delay counts as 0. Queued at 100.0 with
    // the start-up delay of 0.75, the attempt may start from 100.75.
    notBeforeRealtime_ = Now() + std::max(0.0f, delaySeconds);
}

void VirelSharedAutoReconnect::ScheduleAutoReconnectRetryAfterFailure(std::string_view reason) {
    VirelPreferencesService* service = Service();
    if (suppressed_ || !service || !service->HasAutoReconnectTarget()) {
        ClearQueue();
        return;
    }
    // The limit counts retries, not attempts. The first failure raises the count from 0 to 1, the
    // third to 3, and a fourth failure in a row finds 3 and stops, so a series has at most four
    // attempts.
    if (retryAttempts_ >= AutoReconnectMaxRetryAttempts) {
        ClearQueue();
        Log("Auto-reconnect retry limit reached after connection failure: " + engine::LogSafe(reason));
        return;
    }
    // Cleared before queueing, since QueueAutoReconnectIfPossible would refuse while the failed
    // attempt still counts as made.
    attempted_ = false;
    ++retryAttempts_;
    QueueAutoReconnectIfPossible(AutoReconnectRetryDelaySeconds);
}

void VirelSharedAutoReconnect::TryBeginQueuedAutoReconnect() {
    if (suppressed_) {
        ClearQueue();
        return;
    }
    // Ownership is looked up only when an attempt is running or queued; an idle frame falls
    // through to the time check and returns there.
    if (attempted_ || notBeforeRealtime_ >= 0) {
        std::string owner;
        if (Coordinator::ShouldDeferSharedAutoReconnect(owner)) {
            ConnectionManager* link = ConnectionManager::instance();
            // Gives up an attempt that has not led to a connection, so two flows do not drive the
            // link together. A finished connection is left to the owner's flow.
            if (attempted_ && (!link || !link->isConnected)) {
                if (link && link->IsConnectingInProgress()) {
                    link->CancelGlobalAutoConnect();
                    Log("Canceled the in-flight shared auto-reconnect because '" + owner + "' took ownership.");
                } else {
                    Log("Released the shared auto-reconnect attempt because '" + owner + "' took ownership.");
                }
                // Without this the attempt would count as undecided for good, and the check after
                // the owner lets go would return before starting another.
                attempted_ = false;
            }
            // The owner's name is remembered so that the deferral is logged once per owner and not
            // on each frame.
            if (owner != deferralOwner_) {
                deferralOwner_ = owner;
                Log("Shared auto-reconnect deferred because '" + owner + "' owns connection automation.");
            }
            // Pushed forward on each frame the owner holds on, so the wait runs from the last of
            // them: seen owned at 50.0, the attempt starts at 52.0 at the earliest.
            notBeforeRealtime_ = Now() + AutoReconnectRetryDelaySeconds;
            return;
        }
        // The attempt's outcome decides what follows.
        if (attempted_) return;
    }
    // A negative time means nothing is queued. The epsilon lets a frame that lands a rounding
    // error before the time count as on time.
    if (notBeforeRealtime_ < 0 || Now() + engine::kTimeEpsilon < notBeforeRealtime_) return;
    if (!deferralOwner_.empty()) {
        Log("Shared auto-reconnect ownership released by '" + deferralOwner_ + "'.");
        deferralOwner_.clear();
    }
    VirelPreferencesService* service = Service();
    if (!service || !service->HasAutoReconnectTarget()) {
        ClearQueue();
        return;
    }
    ConnectionManager* link = ConnectionManager::instance();
    // The queue is kept here, unlike in the neighbouring checks, so the attempt is tried again on
    // the next frame once a link exists.
    if (!link) return;
    if (link->isConnected || link->IsConnectingInProgress()) {
        ClearQueue();
        return;
    }
    // Both changes come before the start. A failure reported from inside the call clears
    // attempted_ and queues a retry, and making these changes afterwards would wipe that out.
    attempted_ = true;
    ClearQueue();
    service->RaiseAutoReconnectAttemptStarted();
    if (!TryBeginPreferredConnection()) {
        Log("Auto-reconnect was not started. Connection manager is unavailable, connected, or already connecting.");
        // A refused start without a failure text schedules no retry from here.
        if (!lastConnectionActionFailureReason_.empty())
            ScheduleAutoReconnectRetryAfterFailure(lastConnectionActionFailureReason_);
    }
}

bool VirelSharedAutoReconnect::TryBeginPreferredConnection() {
    lastConnectionActionFailureReason_.clear();
    VirelPreferencesService* service = Service();
    ConnectionManager* link = ConnectionManager::instance();
    if (!service || !service->CanBeginPreferredConnection() || !link || link->isConnected ||
        link->IsConnectingInProgress())
        return false;
    // True means only that the link accepted the attempt; whether it connects is learned from the
    // events hooked in HookConnectionManager.
    return link->BeginBleAutoConnectToDevice(service->LastBleDeviceId(), service->LastBleDeviceName(),
                                             Kyt::API::BLEConnectionStyle::SCAN);
}

bool VirelSharedAutoReconnect::TryBeginNewDevicePairing() {
    lastConnectionActionFailureReason_.clear();
    // Comes ahead of the checks, so asking for a pairing ends the suppression even if the link is
    // busy and false is returned.
    suppressed_ = false;
    VirelPreferencesService* service = Service();
    ConnectionManager* link = ConnectionManager::instance();
    if (!service || !service->NearbyPermissionEnabled() || !link || link->isConnected ||
        link->IsConnectingInProgress())
        return false;
    // The saved device's target goes before the link is initialised, so the pairing scan does not
    // start with it still set.
    link->ClearBleAutoConnectTarget();
    link->Init(DeviceState::BLE_STATE, Kyt::API::BLEConnectionStyle::SCAN);
    return true;
}

bool VirelSharedAutoReconnect::TryBeginSerialAutoConnection(ConnectionManager* link) {
    lastConnectionActionFailureReason_.clear();
    if (!link) return false;
    link->ClearBleAutoConnectTarget();
    link->SetPreferredTransport(DeviceState::SERIAL_STATE);
    const engine::Task<bool> attempt = link->AutoConnectSerialAsync(SerialAutoConnectBaudRate, false);
    // A task still running counts as begun. One that has finished counts only if it ended without
    // an error and returned true; a false result, an exception or a cancellation goes on to the
    // failure text.
    if (!attempt.IsCompleted() || (attempt.IsCompletedSuccessfully() && attempt.Result())) return true;
    lastConnectionActionFailureReason_ =
        VirelSavedDevice::BuildSerialConnectionFailureMessage(link->LastSerialAutoConnectFailureReason());
    return false;
}

// --- The link's events ---

void VirelSharedAutoReconnect::FollowLiveLink() {
    // The link's events follow its live instance; a session it connected before they were hooked
    // is handled as they are.
    instanceSubscription_ = ConnectionManager::InstanceChanged.Subscribe([this](ConnectionManager*) {
        // Hooking comes before the session check in both places, so a connection made from then on
        // arrives as an event and one made earlier is found by the check.
        HookConnectionManager();
        EnsureCurrentConnectionSessionHandled();
    });
    HookConnectionManager();
    EnsureCurrentConnectionSessionHandled();
}

void VirelSharedAutoReconnect::HookConnectionManager() {
    ConnectionManager* link = ConnectionManager::instance();
    // The same link is not subscribed twice; otherwise each event would be handled twice and one
    // failure would use up two retries.
    if (!link || hooked_ == link) return;
    // Must precede the assignment, because unhooking also resets hooked_.
    UnhookConnectionManager();
    hooked_ = link;
    linkSubscriptions_.Add(link->OnBLEConnected.Subscribe([this] { HandleConnected(); }));
    linkSubscriptions_.Add(link->OnBLEDisconnected.Subscribe([this] { HandleDisconnected(); }));
    linkSubscriptions_.Add(link->OnBLEConnectionAttemptFailed.Subscribe(
        [this](const std::string& reason) { HandleConnectionAttemptFailed(reason); }));
    linkSubscriptions_.Add(link->OnSerialAutoConnectFailed.Subscribe(
        [this](const std::string& reason) { HandleSerialConnectionAttemptFailed(reason); }));
    // Queued even if this link is already connected. The session check that the callers make next
    // then runs HandleConnected for a new session, which empties the queue again.
    QueueAutoReconnectIfPossible(AutoReconnectStartupDelaySeconds);
}

void VirelSharedAutoReconnect::UnhookConnectionManager() {
    linkSubscriptions_.Clear();
    hooked_.Reset();
}

void VirelSharedAutoReconnect::EnsureCurrentConnectionSessionHandled() {
    ConnectionManager* link = ConnectionManager::instance();
    if (!link || !link->isConnected || link->ConnectionSessionId() == 0) return;
    // Link and id are compared together, since another link instance may use the same id.
    if (handled_ == link && handledSessionId_ == link->ConnectionSessionId()) return;
    HandleConnected();
}

void VirelSharedAutoReconnect::HandleConnected() {
    ConnectionManager* link = ConnectionManager::instance();
    VirelPreferencesService* service = Service();
    if (!service || !link || !link->isConnected || link->ConnectionSessionId() == 0) return;
    // The event and EnsureCurrentConnectionSessionHandled can both report one session. With
    // session 5 handled, a second report of 5 ends here, while 6 on the same link goes through.
    if (handled_ == link && handledSessionId_ == link->ConnectionSessionId()) return;
    // Recorded before the service is called, so a report of the same session raised during the
    // steps below is ignored.
    handled_ = link;
    handledSessionId_ = link->ConnectionSessionId();
    if (!service->loaded()) service->Load();
    service->StopDeviceSettingsReadbackRoutine();
    // Passes false because the change is raised unconditionally two steps later, after the
    // protocol's transient state is reset too; listeners then see both cleared.
    service->ClearDeviceSettingsCache(false);
    VirelAppDeviceSettingsProtocol::ResetTransientState();
    service->RaiseDeviceSettingsChanged();
    // The status model's session has to begin before the settings sync at the end, which asks at
    // once whether DeviceStatus is bound to the current session and loaded.
    if (DeviceStatus* status = DeviceStatus::instance()) status->BeginConnectionSession();
    service->SaveConnectedDeviceFromCurrentConnection(true);
    // The count returns to 0 and the queue empties, but attempted_ is not touched; the disconnect
    // handler clears it when this connection ends.
    ForgetRetries();
    service->BeginPostConnectDeviceSettingsSync();
}

void VirelSharedAutoReconnect::HandleDisconnected() {
    VirelPreferencesService* service = Service();
    if (!service) return;
    if (!service->loaded()) service->Load();
    service->StopLedAndSleepRoutines();
    service->EndPostConnectDeviceSettingsSync();
    // Read before the id is reset below; it tells a connection that ended from an attempt that
    // never connected.
    const bool endedConnection = handledSessionId_ != 0;
    handled_.Reset();
    handledSessionId_ = 0;
    service->ClearDeviceSettingsCache(true);
    VirelAppDeviceSettingsProtocol::ResetTransientState();
    if (DeviceStatus* status = DeviceStatus::instance()) status->InvalidateConnectionSession();
    // The link also reports an attempt that failed before connecting as a disconnect; its retry is
    // already scheduled, and re-arming here would reset the retry limit on every failure.
    if (!endedConnection) return;
    ConnectionManager* link = ConnectionManager::instance();
    // Reconnects only if the link does not mark this disconnect as one that should stay down. The
    // series then begins anew, with a count of 0 and the short start-up delay.
    if (!suppressed_ && (!link || !link->LastDisconnectSuppressesAutoReconnect()) &&
        service->HasAutoReconnectTarget()) {
        attempted_ = false;
        retryAttempts_ = 0;
        QueueAutoReconnectIfPossible(AutoReconnectStartupDelaySeconds);
    } else {
        ClearQueue();
    }
}

void VirelSharedAutoReconnect::HandleConnectionAttemptFailed(const std::string& reason) {
    VirelPreferencesService* service = Service();
    if (!service) return;
    if (!service->loaded()) service->Load();
    std::string owner;
    if (Coordinator::ShouldDeferSharedAutoReconnect(owner)) {
        // The owner shows the failure itself, so this one does not raise the retry count.
        ClearQueue();
        Log("Foreground connection owner '" + owner +
            "' will present the connection failure; no background retry was queued. reason=" + engine::LogSafe(reason));
        return;
    }
    ScheduleAutoReconnectRetryAfterFailure(reason);
}

void VirelSharedAutoReconnect::HandleSerialConnectionAttemptFailed(const std::string& reason) {
    // The user-facing text goes into the field, while the raw reason is passed on for the log.
    lastConnectionActionFailureReason_ = VirelSavedDevice::BuildSerialConnectionFailureMessage(reason);
    HandleConnectionAttemptFailed(reason);
}

}  // namespace virel::session
