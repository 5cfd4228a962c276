// An Android link coming up: the device callbacks with their stale guards, the connected step, the
// notification setup that holds the request queue, and the dispatch of every notification.
#include "link/android/BleDevice.h"
#include "link/connection/ConnectionInternal.h"
#include "link/connection/ConnectionManager.h"
#include "link/windows/WinBLEManager.h"
#include "link/connection/ConnectionUI.h"
#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

namespace Kyt {
namespace {
using Category = API::KytLogCategory;
using detail::Bool;
namespace text = virel::engine::text;

// Reduces an id to bare lower-case digits, so braced, dashed and upper-case spellings compare
// equal. "{0000180F-0000-1000-8000-00805F9B34FB}" becomes "0000180f00001000800000805f9b34fb".
std::string StripDashes(std::string_view uuid) {
    return text::Replace(ConnectionManager::NormalizeSubscriptionUuid(uuid), "-", "");
}

}  // namespace

// --- Device callbacks ---

bool ConnectionManager::IsCurrentAndroidCallbackDevice(const BleDevice* device) const {
    // The device must be both the one the handlers were bound to and the one the manager currently
    // uses. A callback that arrives after either pointer was reset or replaced fails this test.
    return device && _androidCallbackDevice.get() == device && kytBLEDevice.get() == device;
}

void ConnectionManager::BindAndroidBleDeviceCallbacks(const std::shared_ptr<BleDevice>& device) {
    // Drops the handlers and setup state of an earlier device first, so two devices are never
    // bound at once. A null argument therefore amounts to a plain unbind.
    UnbindAndroidBleDeviceCallbacks();
    if (!device) return;
    _androidCallbackDevice = device;
    // The handlers capture a raw pointer purely for the identity check and never dereference it. A
    // shared_ptr stored in the device's own events would let the device keep itself alive.
    const BleDevice* made = device.get();
    auto stale = [this](std::string_view textLine) { KytLog::Info(Category::BLE, textLine, this); };
    // The position of each handle matters: UnbindAndroidBleDeviceCallbacks removes them by index.
    // Adding, dropping or reordering an entry means changing the indexes and the expected count of
    // 7 there too.
    androidCallbackHandlers_ = {
        device->OnConnected.Add(*this,
                                [this, made, stale](const std::string&, const std::string&) {
                                    // A connected event counts only while an attempt is running,
                                    // whereas the notification handlers below require isConnected.
                                    if (!IsCurrentAndroidCallbackDevice(made) || !_isConnecting)
                                        return stale("Ignoring stale Android BLE connected callback.");
                                    // The handler only raises a flag and does not call
                                    // InitConnected itself.
                                    ReadyToInitConnect = true;
                                }),
        device->OnDisconnected.Add(*this,
                                   [this, made, stale](const std::string&, const std::string&) {
                                       // There is no check of the connection state here, because a
                                       // disconnect matters both during an attempt and on an
                                       // established link.
                                       if (!IsCurrentAndroidCallbackDevice(made))
                                           return stale("Ignoring stale Android BLE disconnected callback.");
                                       KytLog::Warning(Category::BLE, "Android BLE GATT disconnected.", this);
                                       QueueDisconnectReason("AndroidGattDisconnected");
                                       Disconnected();
                                   }),
        device->OnConnectionFailed.Add(*this,
                                       [this, made, stale](const std::string& reason) {
                                           if (!IsCurrentAndroidCallbackDevice(made))
                                               return stale("Ignoring stale Android BLE connection-failure callback.");
                                           // A blank reason still gives a usable text:
                                           // "AndroidGattSetupFailed:Unknown".
                                           FailAndroidConnectionSetup("AndroidGattSetupFailed:" +
                                                                      (detail::IsBlank(reason) ? "Unknown" : reason));
                                       }),
        device->OnNotificationReceived.Add(
            *this,
            [this, made, stale](const std::string& characteristic, const std::vector<std::int8_t>& data) {
                if (!IsCurrentAndroidCallbackDevice(made) || !isConnected)
                    return stale("Ignoring stale Android BLE notification callback.");
                OnDataReceived(characteristic, data);
            }),
        device->OnNotificationSubscribed.Add(*this,
                                             [this, made, stale](const std::string& characteristic) {
                                                 if (!IsCurrentAndroidCallbackDevice(made) || !isConnected)
                                                     return stale("Ignoring stale Android BLE subscription callback.");
                                                 OnSubscribed(characteristic);
                                             }),
        device->OnNotificationSubscriptionFailed.Add(
            *this,
            [this, made, stale](const std::string& characteristic, const std::string& error) {
                if (!IsCurrentAndroidCallbackDevice(made) || !isConnected)
                    return stale("Ignoring stale Android BLE subscription-failure callback.");
                OnSubscriptionFailed(characteristic, error);
            }),
        device->OnNotificationSetupComplete.Add(*this,
                                                [this, made, stale]() {
                                                    if (!IsCurrentAndroidCallbackDevice(made) || !isConnected)
                                                        return stale("Ignoring stale Android BLE setup-complete callback.");
                                                    // Set before the check, which returns at once
                                                    // without it. Confirmations can arrive before or
                                                    // after this event, so OnSubscribed runs the same
                                                    // check.
                                                    _androidNotificationSetupComplete = true;
                                                    TryCompleteAndroidNotificationSetup();
                                                }),
    };
}

void ConnectionManager::UnbindAndroidBleDeviceCallbacks() {
    // The size test guards the fixed indexes below, which follow the order of the list built in
    // BindAndroidBleDeviceCallbacks.
    if (_androidCallbackDevice && androidCallbackHandlers_.size() == 7) {
        BleDevice& device = *_androidCallbackDevice;
        device.OnConnected.Remove(androidCallbackHandlers_[0]);
        device.OnDisconnected.Remove(androidCallbackHandlers_[1]);
        device.OnConnectionFailed.Remove(androidCallbackHandlers_[2]);
        device.OnNotificationReceived.Remove(androidCallbackHandlers_[3]);
        device.OnNotificationSubscribed.Remove(androidCallbackHandlers_[4]);
        device.OnNotificationSubscriptionFailed.Remove(androidCallbackHandlers_[5]);
        device.OnNotificationSetupComplete.Remove(androidCallbackHandlers_[6]);
    }
    // From here on the state is reset even if no device was bound. Clearing ReadyToInitConnect
    // keeps a connected event of the old device from counting for the next one, and requests still
    // pending are forgotten without an answer being raised.
    _androidCallbackDevice.reset();
    androidCallbackHandlers_.clear();
    _androidPendingNotificationSubscriptions.clear();
    _androidNotificationSetupComplete = false;
    ReadyToInitConnect = false;
}

void ConnectionManager::OnSubscribed(const std::string& characteristic) {
    // The callback names only the characteristic, so the pending map is what leads back to the
    // full service and characteristic key. If nothing was pending, the key stays empty: nothing is
    // marked active and no answer is raised, but the setup check still runs.
    const std::string id = NormalizeSubscriptionUuid(characteristic);
    std::string key;
    if (auto it = _androidPendingNotificationSubscriptions.find(id); it != _androidPendingNotificationSubscriptions.end()) {
        // The key is copied out because erasing the entry invalidates the iterator and the string
        // it refers to.
        key = it->second;
        _activeNotificationSubscriptions.insert(key);
        _androidPendingNotificationSubscriptions.erase(it);
    }
    KytLog::Info(Category::BLE, "Android BLE notification confirmed: " + virel::engine::LogSafe(characteristic), this);
    // Raised after the key moved from pending to active, so a listener that calls
    // IsSubscriptionConfirmed already gets true. The empty second argument stands for success,
    // since the failure path passes a non-blank reason.
    if (!key.empty()) NotificationSubscriptionAnswered.Raise(key, {});
    TryCompleteAndroidNotificationSetup();
}

void ConnectionManager::OnSubscriptionFailed(const std::string& characteristic, const std::string& error) {
    const std::string id = NormalizeSubscriptionUuid(characteristic);
    std::string key;
    if (auto it = _androidPendingNotificationSubscriptions.find(id);
        it != _androidPendingNotificationSubscriptions.end()) {
        // Removing the entry without marking it active lets a later request for the same
        // characteristic be sent again instead of being reported as pending.
        key = it->second;
        _androidPendingNotificationSubscriptions.erase(it);
    }
    const std::string reason = detail::IsBlank(error) ? std::string("Unknown") : error;
    KytLog::Warning(Category::BLE,
                    "Android BLE notification subscription failed. characteristic=" +
                        virel::engine::LogSafe(characteristic) + ", error=" + virel::engine::LogSafe(reason),
                    this);
    if (!key.empty()) NotificationSubscriptionAnswered.Raise(key, reason);
    // Only the set-up's own data or ready subscription ends the link: a request another caller made
    // (a Game Link client naming a wrong service) fails alone.
    if (_waitingForNotificationReady && IsRequiredSetupSubscriptionKey(key))
        FailAndroidConnectionSetup("AndroidRequiredNotificationFailed:" + characteristic);
}

// --- The connected step ---

void ConnectionManager::InitConnected() {
    KytLog::Info(Category::Connection, "InitConnected", this);
    // Remembered before isConnected is set below. A repeated call on a live link keeps the device
    // model and the session id, while a new link gets fresh ones.
    const bool wasConnected = isConnected;
    if (!wasConnected) {
        ClearConnectedDeviceModel();
        // The expectation applies to one connection only: it is consumed here for a Bluetooth link
        // and cleared below in every case.
        isConnectedDeviceModelReadPending_ =
            expectDeviceModelReadOnNextConnection && deviceState == DeviceState::BLE_STATE;
    }
    expectDeviceModelReadOnNextConnection = false;
    lastDisconnectWasDeviceSleep_ = false;
    bIsDeviceSleeping = false;
    // Must come before the subscriptions are requested. Confirmations left from an earlier link
    // would make SubscribeToCharacteristic answer AlreadyConfirmed without sending anything.
    ResetSubscriptionBookkeeping();
    ClearDeferredDisconnectNotification();
    latestErrorStatusBytes_.clear();
    errorStatusVersion_ = 0;
    lastBatteryPercent_ = UnknownBatteryPercent;
    if (!wasConnected) {
        connectionSessionId_ = NextConnectionSessionId(connectionSessionId_);
        KytLog::Info(Category::Connection,
                     "Started connection session " + std::to_string(connectionSessionId_) +
                         ". deviceState=" + std::string(API::DeviceStateName(deviceState)) + ", deviceId='" +
                         virel::engine::LogSafe(GetActiveDeviceId()) + "'",
                     this);
    }
    _isConnecting = false;
    // Has to be true before the subscription steps below, because SubscribeToCharacteristic
    // refuses requests on a link that is not connected.
    isConnected = true;
    _connectingDeviceId.clear();
    StopConnectTimeout();
    StopScan();
    if (deviceState == DeviceState::BLE_STATE) {
        // A companion link also runs in BLE_STATE, so its transport mode is kept and not
        // overwritten with NativeBle.
        if (activeTransportMode != TransportMode::CompanionWebSocket) SetActiveTransportMode(TransportMode::NativeBle);
        // The hold comes first, because ResumeQueueFromSubscription ignores readiness while
        // nothing is waiting. An answer that arrived during the requests would otherwise be lost
        // and the guard would later end the link.
        BeginSubscriptionHold();
        SubEssentialNotifications();
        if (ConnectionUI* ui = connectionUI.Get()) ui->Connected("bluetooth");
        connectionType = "BLE";
    }
    if (kytBLEDevice) activeDeviceName = kytBLEDevice->GetDeviceName();
    // Raised for every device state, not just Bluetooth, and after the flags are set and the
    // essential subscriptions requested.
    OnBLEConnected.Raise();
    HandleConnected();
}

void ConnectionManager::HandleConnected() { KytLog::Info(Category::Connection, "HandleConnected", this); }

// --- The notification setup ---

void ConnectionManager::ResetSubscriptionBookkeeping() {
    _activeNotificationSubscriptions.clear();
    _androidPendingNotificationSubscriptions.clear();
    _androidNotificationSetupComplete = false;
    // While this is false, ResubscribeRetryRoutine asks for the ready-state notification a second
    // time.
    bIsSubbedToReadyState = false;
    bHasReceivedErrorStatusNotification = false;
    _errorStatusSubscriptionAttempts = 0;
    // A time far in the past, so the spacing check does not hold back the first attempt. At a
    // clock reading of 12 the elapsed time comes out as 12 - (-999) = 1011 seconds.
    _lastErrorStatusSubscriptionAttemptRealtime = -999;
}

// Stops outgoing requests until the required notifications are confirmed, and starts a timeout
// that fails the setup if that never happens. ResumeQueueFromSubscription is the counterpart that
// lifts the hold.
void ConnectionManager::BeginSubscriptionHold() {
    MessageQueueManager::PauseQueue();
    _waitingForNotificationReady = true;
    if (isConnected && bIsDeviceReady) {
        // The old value is saved so that both flags are already false when listeners run, and so
        // that the event is raised only on a real change from ready to not ready. Without a
        // connection the flags are cleared silently.
        const bool wasLocal = bIsDeviceReadyLocal;
        bIsDeviceReady = false;
        bIsDeviceReadyLocal = false;
        if (wasLocal) OnDeviceReadyStateChanged.Raise(false);
    } else {
        bIsDeviceReady = false;
        bIsDeviceReadyLocal = false;
    }
    // A guard left from an earlier hold would run out too soon and fail the new setup.
    StopSubscriptionGuard();
    subscriptionGuardRoutine_ = StartCoroutine(SubscriptionGuardRoutine());
}

// Clearing the handle makes a repeated call harmless, as does calling it when no guard was
// started.
void ConnectionManager::StopSubscriptionGuard() {
    if (subscriptionGuardRoutine_) StopCoroutine(subscriptionGuardRoutine_);
    subscriptionGuardRoutine_ = {};
}

// Getting past the wait means nobody lifted the hold in time, since ResumeQueueFromSubscription
// stops this routine when it succeeds.
virel::engine::Routine ConnectionManager::SubscriptionGuardRoutine() {
    co_await virel::engine::WaitForSecondsRealtime{SUBSCRIPTION_READY_TIMEOUT};
    // This routine is ending: nothing may stop it from inside.
    subscriptionGuardRoutine_ = {};
    // This calls StopSubscriptionGuard, which finds the handle already empty and so does not stop
    // the routine that is running it.
    FailAndroidConnectionSetup("AndroidNotificationSetupTimeout");
}

void ConnectionManager::SubEssentialNotifications() {
    // The device sees all requests up to CompleteNotificationSubscriptionBatch as one batch. The
    // pointer can be null, for example when a Windows transport carries the link.
    if (kytBLEDevice) kytBLEDevice->BeginNotificationSubscriptionBatch();
    // This subscription and the ready-state one are required: the setup completes only with both,
    // and a failure of either ends the link. Battery level and error status are optional.
    SubscribeToCharacteristic(Qim_Primary_Service, Qim_Sub_Characteristic, false);
    SubscribeToCharacteristic(Qim_Primary_Service, Qim_Sub_ReadyStateCharacteristic, false);
    TrySubscribeToBatteryLevelCharacteristic(false, "connect");
    TrySubscribeToErrorStatusCharacteristic(false, "connect");
    if (kytBLEDevice) kytBLEDevice->CompleteNotificationSubscriptionBatch();
    // A Windows transport finishes its setup here and not through the Android setup-complete
    // callback. The step is skipped if the link is no longer up.
    if (WindowsTransport() && isConnected) CompleteWindowsNotificationSetup();
    StartCoroutine(ResubscribeRetryRoutine());
}

// Makes a second pass 0.3 seconds after the first. On Android a forced request is still not
// repeated while it is pending or once it is confirmed, so only those that failed or were never
// sent go out again.
virel::engine::Routine ConnectionManager::ResubscribeRetryRoutine() {
    co_await virel::engine::WaitForSeconds{0.3};
    if (!bIsSubbedToReadyState) SubscribeToCharacteristic(Qim_Primary_Service, Qim_Sub_ReadyStateCharacteristic, true);
    TrySubscribeToBatteryLevelCharacteristic(true, "connect-retry");
    TrySubscribeToErrorStatusCharacteristic(true, "connect-retry");
}

SubscriptionRequest ConnectionManager::SubscribeToCharacteristic(std::string_view service,
                                                                 std::string_view characteristicUuid) {
    return SubscribeToCharacteristic(service, characteristicUuid, false);
}

// The key is built from normalized ids, so letter case, outer spaces and braces do not matter.
// Dashes do: an undashed id gives a different key.
bool ConnectionManager::IsSubscriptionConfirmed(std::string_view service, std::string_view characteristic) const {
    return _activeNotificationSubscriptions.contains(BuildSubscriptionKey(service, characteristic));
}

SubscriptionRequest ConnectionManager::SubscribeToCharacteristic(std::string_view service,
                                                                 std::string_view characteristicUuid,
                                                                 bool forceResubscribe) {
    const std::string lowerService = text::ToLowerInvariant(service);
    const std::string lowerCharacteristic = text::ToLowerInvariant(characteristicUuid);
    const std::string key = BuildSubscriptionKey(lowerService, lowerCharacteristic);
    const bool confirmed = _activeNotificationSubscriptions.contains(key);
    // Checked before the connection tests, so a confirmed key is reported as such without looking
    // at the link. A forced request goes on, which matters mainly for the Windows branch.
    if (!forceResubscribe && confirmed) return SubscriptionRequest::AlreadyConfirmed;
    if (!isConnected) {
        KytLog::Warning(Category::BLE,
                        "Cannot subscribe to " + virel::engine::LogSafe(lowerCharacteristic) + ": Not connected.",
                        this);
        return SubscriptionRequest::Refused;
    }
    if (deviceState != DeviceState::BLE_STATE) {
        KytLog::Warning(Category::BLE, "SubscribeToCharacteristic: Not in BLE_STATE or not supported.", this);
        return SubscriptionRequest::Refused;
    }
    if (WinBLEManager* transport = WindowsTransport())
        return SubscribeOverWindows(*transport, lowerService, lowerCharacteristic, key);
    if (!kytBLEDevice) {
        KytLog::Warning(Category::BLE, "Android: kytBLEDevice is null; cannot subscribe.", this);
        return SubscriptionRequest::Refused;
    }
    // Pending requests are keyed by the characteristic alone, because that is all the Android
    // callbacks report. One characteristic can therefore wait for just one service at a time.
    const std::string pendingId = NormalizeSubscriptionUuid(lowerCharacteristic);
    if (auto pending = _androidPendingNotificationSubscriptions.find(pendingId);
        pending != _androidPendingNotificationSubscriptions.end()) {
        KytLog::Info(
            Category::BLE,
            "Android notification subscription is already pending: " + virel::engine::LogSafe(lowerCharacteristic),
            this);
        // The same key means the caller can wait for the answer already on its way. A different
        // key means that answer will belong to another service and says nothing about this
        // request.
        return text::EqualsIgnoreCase(pending->second, key) ? SubscriptionRequest::AlreadyPending
                                                            : SubscriptionRequest::PendingForAnotherService;
    }
    // Forced Android requests for a confirmed subscription end here, so the device is not asked
    // twice.
    if (confirmed) return SubscriptionRequest::AlreadyConfirmed;
    // Recorded before the call, so an answer that arrives while the call is still running finds
    // its entry.
    _androidPendingNotificationSubscriptions[pendingId] = key;
    try {
        kytBLEDevice->SubscribeForNotifications(lowerService, lowerCharacteristic);
    } catch (...) {
        // A request the plug-in refused outright will never be answered.
        _androidPendingNotificationSubscriptions.erase(pendingId);
        // The entry is gone by now, so the caller sees the error and a later attempt is not
        // blocked as already pending.
        throw;
    }
    return SubscriptionRequest::Sent;
}

// True means that a request was passed on, not that it was accepted or confirmed. Only an answer
// from the device settles that.
bool ConnectionManager::TrySubscribeToBatteryLevelCharacteristic(bool forceResubscribe, std::string_view source) {
    if (!IsBleConnected()) return false;
    if (!forceResubscribe && IsSubscriptionConfirmed(Battery_Service, Battery_Level_Characteristic)) return false;
    SubscribeToCharacteristic(Battery_Service, Battery_Level_Characteristic, forceResubscribe);
    KytLog::Info(Category::BLE, "Battery-level subscribe via " + std::string(source), this);
    return true;
}

bool ConnectionManager::TrySubscribeToErrorStatusCharacteristic(bool forceResubscribe, std::string_view source) {
    // Once an error-status notification has arrived, the subscription evidently works and no
    // further attempt is made on this link.
    if (!IsBleConnected() || bHasReceivedErrorStatusNotification) return false;
    const double now = virel::engine::Time::Realtime();
    if (_errorStatusSubscriptionAttempts >= MAX_ERROR_STATUS_SUBSCRIPTION_ATTEMPTS) return false;
    if (forceResubscribe) {
        // Only forced attempts are spaced out. If the connect attempt ran at 10.0 and the retry
        // comes at 10.3, the gap is 0.3 seconds, and any longer interval turns the retry down.
        if (now - _lastErrorStatusSubscriptionAttemptRealtime < ERROR_STATUS_SUBSCRIPTION_RETRY_INTERVAL_SECONDS)
            return false;
    } else if (IsSubscriptionConfirmed(Qim_Primary_Service, Qim_Sub_ErrorCharacteristic)) {
        return false;
    }
    SubscribeToCharacteristic(Qim_Primary_Service, Qim_Sub_ErrorCharacteristic, forceResubscribe);
    // Counted whatever SubscribeToCharacteristic returned, so refused or still pending requests
    // use up the limit too. ResetSubscriptionBookkeeping starts the count again for the next link.
    ++_errorStatusSubscriptionAttempts;
    _lastErrorStatusSubscriptionAttemptRealtime = now;
    KytLog::Info(Category::BLE,
                 "Error-status subscribe attempt " + std::to_string(_errorStatusSubscriptionAttempts) + "/" +
                     std::to_string(MAX_ERROR_STATUS_SUBSCRIPTION_ATTEMPTS) + " via " + std::string(source),
                 this);
    return true;
}

void ConnectionManager::TryCompleteAndroidNotificationSetup() {
    // Safe to call in any order: each confirmation and the setup-complete event end up here, and
    // whichever comes last finds all conditions met.
    if (!_androidNotificationSetupComplete || !_waitingForNotificationReady) return;
    const bool data = IsSubscriptionConfirmed(Qim_Primary_Service, Qim_Sub_Characteristic);
    const bool ready = IsSubscriptionConfirmed(Qim_Primary_Service, Qim_Sub_ReadyStateCharacteristic);
    if (data && ready) {
        ResumeQueueFromSubscription("android-gatt-ready", true);
        return;
    }
    // The hold stays in place. A late confirmation runs this check again through OnSubscribed, and
    // otherwise the guard timeout ends the link.
    KytLog::Info(Category::BLE,
                 "Android GATT setup completed without both required notifications. data=" + Bool(data) +
                     ", ready=" + Bool(ready),
                 this);
}

void ConnectionManager::ResumeQueueFromSubscription(std::string_view source, bool ensureReady, bool) {
    // Only the first successful call lifts the hold. Later ones, such as those made for each data
    // message, return here.
    if (!_waitingForNotificationReady) return;
    // Data can arrive while other subscriptions are still being set up, and releasing the queue
    // then would send requests into an unfinished setup.
    if (!_androidNotificationSetupComplete) {
        KytLog::Info(Category::BLE, "Ignoring " + std::string(source) + " readiness until Android GATT setup is complete.",
                     this);
        return;
    }
    _waitingForNotificationReady = false;
    StopSubscriptionGuard();
    MessageQueueManager::ResumeQueue();
    KytLog::Info(Category::BLE, "Subscription queue resumed via " + std::string(source), this);
    // The ready flags are set just for callers that have proof of the ready-state subscription. A
    // resume caused by data leaves them as they are.
    if (ensureReady) {
        bIsSubbedToReadyState = true;
        bIsDeviceReady = true;
        bIsDeviceReadyLocal = true;
        OnDeviceReadyStateChanged.Raise(true);
    }
}

void ConnectionManager::FailAndroidConnectionSetup(std::string reason) {
    // With no link, no attempt and no hold there is nothing to fail, so late errors do not raise a
    // second failure.
    if (!isConnected && !_isConnecting && !_waitingForNotificationReady) return;
    if (detail::IsBlank(reason)) reason = "AndroidGattSetupFailed";
    KytLog::Warning(Category::Connection, "Android BLE setup failed: " + virel::engine::LogSafe(reason), this);
    StopSubscriptionGuard();
    // The local copy keeps the device alive for DisconnectDevice, since the next two lines drop
    // the manager's own references.
    const std::shared_ptr<BleDevice> device = kytBLEDevice;
    // Unbinding before the disconnect keeps the device's own disconnected event from queueing a
    // second reason and running Disconnected twice.
    UnbindAndroidBleDeviceCallbacks();
    kytBLEDevice.reset();
    if (WinBLEManager* transport = WindowsTransport()) transport->CancelPendingOperations(true);
    QueueDisconnectReason(reason);
    OnBLEConnectionAttemptFailed.Raise(reason);
    DisconnectDevice(device);
    Disconnected();
}

// --- Notification dispatch ---

void ConnectionManager::OnDataReceived(const std::string& CharacteristicUUID,
                                       std::span<const std::int8_t> DataRecieved) {
    if (!isConnected) return;
    // Android delivers signed bytes. The cast keeps the bit pattern, so -1 becomes 255.
    const Bytes bytes(reinterpret_cast<const std::uint8_t*>(DataRecieved.data()),
                      reinterpret_cast<const std::uint8_t*>(DataRecieved.data()) + DataRecieved.size());
    // Raw listeners get every notification, whichever branch below handles it, and they get it
    // first.
    RaiseRawCharacteristicNotification(CharacteristicUUID, bytes);
    // This and the next two comparisons are exact, while the battery check accepts several
    // spellings. An id that matches none of them is treated as a firmware update response.
    if (CharacteristicUUID == Qim_Sub_Characteristic) {
        KytMessage::ReceiveMessage(bytes);
        KytLog::Verbose(Category::Messages, "Message Received Response", this);
        // Incoming data shows that the data subscription works, so it may release the queue, but
        // it does not prove the device is ready. Hence false.
        ResumeQueueFromSubscription("data-notify", false);
    } else if (CharacteristicUUID == Qim_Sub_ErrorCharacteristic) {
        RaiseErrorUpdateResponse(bytes);
        KytLog::Verbose(Category::Messages, "Error Update Response", this);
    } else if (CharacteristicUUID == Qim_Sub_ReadyStateCharacteristic) {
        if (!bytes.empty())
            KytLog::Verbose(Category::BLE, "ReadyState Notification value: " + std::to_string(bytes[0]), this);
        // An empty payload is passed on as well; only the log line needs a first byte.
        OnDeviceReadyStateNotify(bytes);
    } else if (IsBatteryLevelCharacteristicUuid(CharacteristicUUID)) {
        OnBatteryLevelNotify(bytes);
    } else {
        RaiseFirmwareUpdateResponse(bytes);
        KytLog::Verbose(Category::Messages, "Firmware Update Response", this);
    }
}

// --- Identifiers ---

std::string ConnectionManager::NormalizeSubscriptionUuid(std::string_view uuid) {
    // Trims first, because a brace behind a space would not be recognized. Dashes are kept, so
    // callers that compare across dashed and undashed forms go through StripDashes.
    std::string id = text::Trim(uuid);
    while (!id.empty() && id.front() == '{') id.erase(id.begin());
    while (!id.empty() && id.back() == '}') id.pop_back();
    return text::ToLowerInvariant(id);
}

// The bar cannot occur in a UUID, so IsRequiredSetupSubscriptionKey can split the key there again.
// "180F" and "2A19" give "180f|2a19".
std::string ConnectionManager::BuildSubscriptionKey(std::string_view service, std::string_view characteristic) {
    return NormalizeSubscriptionUuid(service) + "|" + NormalizeSubscriptionUuid(characteristic);
}

// Loose match: the id may equal the full or the short form, or contain the short form anywhere.
// With "2a19" as the short form, "00002a19-0000-1000-8000-00805f9b34fb" matches.
bool ConnectionManager::IsUuidMatch(std::string_view uuid, std::string_view fullUuid, std::string_view shortUuid) {
    const std::string id = StripDashes(uuid);
    // An empty id never matches. The short form is tested for being empty as well, because
    // searching for an empty string succeeds at position 0 and would match every id.
    if (id.empty()) return false;
    const std::string full = StripDashes(fullUuid);
    const std::string shortId = StripDashes(shortUuid);
    return text::EqualsIgnoreCase(id, full) || text::EqualsIgnoreCase(id, shortId) ||
           (!shortId.empty() && id.find(shortId) != std::string::npos);
}

bool ConnectionManager::IsBatteryLevelCharacteristicUuid(std::string_view uuid) {
    return IsUuidMatch(uuid, Battery_Level_Characteristic, Battery_Level_Characteristic_Short);
}

bool ConnectionManager::IsBatteryServiceUuid(std::string_view uuid) {
    return IsUuidMatch(uuid, Battery_Service, Battery_Service_Short);
}

bool ConnectionManager::IsQimPrimaryServiceUuid(std::string_view uuid) {
    // The eight digits act as the short form, so any id that contains them counts as this service.
    return IsUuidMatch(uuid, Qim_Primary_Service, "6e400001");
}

// Expects an id without dashes. Four characters are returned as they are, and a 32-digit id built
// on the Bluetooth base UUID yields digits 5 to 8: "0000180f00001000800000805f9b34fb" gives
// "180f". Anything else gives an empty string.
std::string ConnectionManager::ExtractBluetoothShortUuid(std::string_view uuid) {
    if (uuid.size() == 4) return std::string(uuid);
    if (uuid.size() == 32 && text::StartsWithIgnoreCase(uuid, "0000") &&
        text::EndsWithIgnoreCase(uuid, "00001000800000805f9b34fb"))
        return std::string(uuid.substr(4, 4));
    return {};
}

// Stricter than IsUuidMatch, as it accepts no partial match. "180f" equals its 128-bit form
// because both shorten to "180f", while two custom UUIDs must be identical once dashes and case
// are removed.
bool ConnectionManager::AreEquivalentBluetoothUuid(std::string_view left, std::string_view right) {
    const std::string a = StripDashes(left);
    const std::string b = StripDashes(right);
    if (text::EqualsIgnoreCase(a, b)) return true;
    const std::string shortA = ExtractBluetoothShortUuid(a);
    const std::string shortB = ExtractBluetoothShortUuid(b);
    // Both short forms must exist. Otherwise two unrelated custom UUIDs would compare as equal
    // empty strings.
    return !shortA.empty() && !shortB.empty() && text::EqualsIgnoreCase(shortA, shortB);
}

// Names the same two characteristics that TryCompleteAndroidNotificationSetup waits for, so the
// two must change together.
bool ConnectionManager::IsRequiredAndroidNotificationUuid(std::string_view uuid) {
    return AreEquivalentBluetoothUuid(uuid, Qim_Sub_Characteristic) ||
           AreEquivalentBluetoothUuid(uuid, Qim_Sub_ReadyStateCharacteristic);
}

bool ConnectionManager::IsRequiredSetupSubscriptionKey(std::string_view key) {
    // A key without a bar is not required. That covers the empty key OnSubscriptionFailed has when
    // nothing was pending. Both halves must match, so the same characteristic under another
    // service does not count.
    const size_t bar = key.find('|');
    return bar != std::string_view::npos && AreEquivalentBluetoothUuid(key.substr(0, bar), Qim_Primary_Service) &&
           IsRequiredAndroidNotificationUuid(key.substr(bar + 1));
}

std::string ConnectionManager::InsertDashesIntoUuid(std::string_view value) {
    // Any other length is returned unchanged, including an id of 36 characters that already has
    // its dashes.
    if (value.size() != 32) return std::string(value);
    std::string out(value.substr(0, 8));
    // Each start is the end of the group before it: 8, 12, 16, 20, and the last group ends at 32.
    // The result has the usual 8-4-4-4-12 layout.
    for (auto [start, length] : {std::pair{8, 4}, {12, 4}, {16, 4}, {20, 12}})
        out += "-" + std::string(value.substr(start, length));
    return out;
}

}  // namespace Kyt
