// The events the recorder raises by itself: its bindings to the preference service, the device link,
// the session supervisor and the status model, and the rules of connections, readiness, battery,
// preference changes and the status model's start-up.
#include <algorithm>

#include "link/connection/ConnectionManager.h"
#include "platform/engine/Text.h"
#include "services/analytics/VirelAnalyticsService.h"
#include "session/preferences/VirelPreferencesService.h"
#include "session/status/DeviceStatus.h"
#include "session/supervisor/VirelAppManager.h"

namespace virel::services {

using engine::text::IsBlank;
namespace {

using session::DeviceStatus;

// The event of a preference change, by its category (exact comparison).
std::string_view PreferenceEventName(std::string_view category) {
    // A category outside this list, an empty one or one in other letter case falls through to the
    // general name at the end: "Led" gives vad_preference_changed, "led" gives
    // vad_led_preference_changed. The returned views point at string literals, so they stay valid
    // after the call.
    if (category == "connection") return "vad_connection_preference_changed";
    if (category == "notification") return "vad_notification_preference_changed";
    if (category == "led") return "vad_led_preference_changed";
    if (category == "sleep") return "vad_sleep_timer_changed";
    if (category == "calibration") return "vad_calibration_intensity_changed";
    if (category == "appearance") return "vad_app_color_scheme_changed";
    return "vad_preference_changed";
}

std::string BatteryBucket(float level) {
    level = std::clamp(level, 0.0f, 1.0f);
    if (level <= 0.1f) return "0_10";
    if (level <= 0.2f) return "11_20";
    if (level <= 0.5f) return "21_50";
    return "51_100";
}

}  // namespace

// Adds the surface that is current when the device event arrives, since the link and the status
// model name none. The handlers below ignore the returned flag and carry on whether or not the
// event was recorded.
bool VirelAnalyticsService::RecordDeviceEvent(std::string_view eventName, const VirelAnalyticsParameters* parameters) {
    return RecordInternal(eventName, parameters, ResolveCurrentSurface());
}

// --- Bindings ---

void VirelAnalyticsService::HookPreferencesService() {
    session::VirelPreferencesService* service = session::VirelPreferencesService::EnsureInstance();
    // Hooking the same service again stops here, so repeated calls do not double the handlers.
    // With no service at hand an earlier binding is left as it is.
    if (!service || preferencesService_ == service) return;
    // Must come before the assignment below: unhooking also resets preferencesService_ and would
    // wipe the new pointer.
    UnhookPreferencesService();
    preferencesService_ = service;
    preferenceSubscriptions_.Add(service->PreferenceChangedDetailed.Subscribe(
        *this, [this](const session::VirelPreferenceChange& change) { HandlePreferenceChanged(change); }));
    preferenceSubscriptions_.Add(
        service->AutoReconnectAttemptStarted.Subscribe(*this, [this] { HandleAutoReconnectAttemptStarted(); }));
    // A subscription only brings later changes, so the consent already stored in the preferences
    // is applied once here.
    ApplyAnalyticsConsentFromPreferences();
}

void VirelAnalyticsService::UnhookPreferencesService() {
    preferenceSubscriptions_.Clear();
    preferencesService_.Reset();
}

// Binds the recorder to the current link object and can be called repeatedly. The same link
// returns early, while a different one first drops the subscriptions to the old link, so events of
// two links are never handled side by side.
void VirelAnalyticsService::HookConnectionManager() {
    Kyt::ConnectionManager* link = Kyt::ConnectionManager::instance();
    if (!link || hookedConnectionManager_ == link) return;
    UnhookConnectionManager();
    hookedConnectionManager_ = link;
    // Each subscription is moved into one shared group, which lets UnhookConnectionManager end
    // them all with a single Clear. A new link event should be added through this helper, or
    // unhooking will miss it.
    auto add = [this](engine::Subscription subscription) { connectionSubscriptions_.Add(std::move(subscription)); };
    add(link->OnConnectionAttemptStarted.Subscribe(
        *this, [this](Kyt::API::DeviceState state, Kyt::API::BLEConnectionStyle style, const std::string& source) {
            HandleConnectionAttemptStarted(state, style, source);
        }));
    add(link->OnBLEConnected.Subscribe(*this, [this] { HandleConnected(); }));
    add(link->OnBLEDisconnected.Subscribe(*this, [this] { HandleDisconnected(); }));
    add(link->OnBLEConnectionAttemptFailed.Subscribe(
        *this, [this](const std::string& reason) { HandleConnectionAttemptFailed(reason); }));
    add(link->OnSerialAutoConnectFailed.Subscribe(
        *this, [this](const std::string& reason) { HandleSerialAutoConnectFailed(reason); }));
    add(link->OnDeviceReadyStateChanged.Subscribe(*this, [this](bool ready) { HandleDeviceReadyStateChanged(ready); }));
    add(link->OnBatteryPercentChanged.Subscribe(*this, [this](int percent) { HandleBatteryPercentChanged(percent); }));
    add(link->OnErrorUpdateResponse.Subscribe(*this, [this](const Kyt::Bytes& data) { HandleErrorUpdateResponse(data); }));
    add(link->ConnectedDeviceModelChanged.Subscribe(
        *this, [this](const std::string& model) { HandleDeviceModelChanged(model); }));
}

void VirelAnalyticsService::UnhookConnectionManager() {
    connectionSubscriptions_.Clear();
    hookedConnectionManager_.Reset();
}

void VirelAnalyticsService::HookAppManager() {
    session::VirelAppManager* manager = session::VirelAppManager::Instance();
    if (!manager || hookedAppManager_ == manager) return;
    UnhookAppManager();
    hookedAppManager_ = manager;
    // One subscription is enough here, so it sits in a single holder that UnhookAppManager resets,
    // not in a group.
    appManagerSubscription_ = manager->CartridgeRefreshEvent.Subscribe(*this, [this] { HandleCartridgeRefresh(); });
}

void VirelAnalyticsService::UnhookAppManager() {
    appManagerSubscription_.Reset();
    hookedAppManager_.Reset();
}

void VirelAnalyticsService::SubscribeDeviceStatusEvents() {
    // The status model's events are static, so there is no instance to compare as in the other
    // hooks. Clearing first is what keeps a second call from handling every event twice.
    UnsubscribeDeviceStatusEvents();
    auto add = [this](engine::Subscription subscription) { deviceStatusSubscriptions_.Add(std::move(subscription)); };
    add(DeviceStatus::OnInitComplete.Subscribe(*this, [this](bool success) { HandleDeviceInitComplete(success); }));
    add(DeviceStatus::OnBatteryLevelChanged.Subscribe(*this, [this](float level) { HandleDeviceBatteryChanged(level); }));
    add(DeviceStatus::OnDeviceSerialObserved.Subscribe(
        *this, [this](const std::string& serial) { HandleDeviceSerialObserved(serial); }));
    add(DeviceStatus::OnCartridgeSerialObserved.Subscribe(
        *this, [this](const std::string& serial) { HandleCartridgeSerialObserved(serial); }));
    add(DeviceStatus::OnCartridgeBurstCountObserved.Subscribe(
        *this, [this](const std::string& serial, int channel, int burstCount) {
            HandleCartridgeBurstCountObserved(serial, channel, burstCount);
        }));
}

void VirelAnalyticsService::UnsubscribeDeviceStatusEvents() { deviceStatusSubscriptions_.Clear(); }

// --- Preferences ---

void VirelAnalyticsService::HandlePreferenceChanged(const session::VirelPreferenceChange& change) {
    using Keys = session::VirelPreferenceKeys;
    // The order of these conditions matters. Consent is applied only when the analytics key itself
    // changed, and before IsAnalyticsEnabled is asked, so the answer reflects the new setting.
    // When analytics has just been turned on, the hardware already present is recorded, because
    // its own events may have come while recording was off.
    if (change.Key == Keys::ShortNameOf(Keys::AnalyticsEnabledKey) && ApplyAnalyticsConsentFromPreferences() &&
        IsAnalyticsEnabled()) {
        RecordCurrentHardwareIdentities();
        RecordCurrentCartridgeChannelSnapshots("analytics_enabled");
    }
    // Turning analytics off records nothing: the change is refused like any event.
    const VirelAnalyticsParameters parameters{{"preference_key", change.Key},
                                              {"preference_category", change.Category},
                                              {"old_value", change.OldValue},
                                              {"new_value", change.NewValue}};
    // Both branches are made string views so that no temporary string is created. The view of
    // change.Surface is valid because the change outlives this call.
    RecordInternal(PreferenceEventName(change.Category), &parameters,
                   IsBlank(change.Surface) ? std::string_view("preferences") : std::string_view(change.Surface));
}

void VirelAnalyticsService::HandleAutoReconnectAttemptStarted() {
    const VirelAnalyticsParameters parameters{{"connection_style", "auto_reconnect"}, {"result", "started"}};
    RecordInternal("vad_auto_reconnect_attempt", &parameters, "background");
}

// --- The link ---

void VirelAnalyticsService::HandleConnectionAttemptStarted(Kyt::API::DeviceState state,
                                                           Kyt::API::BLEConnectionStyle style,
                                                           std::string_view source) {
    // Any state other than SERIAL_STATE counts as "BLE" here. The source is used twice: as it came
    // to work out the connection style, and normalized as the reason.
    const VirelAnalyticsParameters parameters{
        {"transport", state == Kyt::API::DeviceState::SERIAL_STATE ? "Serial" : "BLE"},
        {"connection_style", BuildConnectionStyle(state, style, source)},
        {"result", "started"},
        {"reason", NormalizeCode(source)}};
    RecordDeviceEvent("vad_connection_attempt_started", &parameters);
}

// Shares the event name vad_connection_result with the two failure handlers, and the result
// parameter tells them apart. No transport is given here, so the one that AddCommonParameters
// resolves at sending is used.
void VirelAnalyticsService::HandleConnected() {
    const VirelAnalyticsParameters parameters{{"result", "success"}, {"reason", ""}};
    RecordDeviceEvent("vad_connection_result", &parameters);
}

void VirelAnalyticsService::HandleDisconnected() {
    // The signal carries no reason, so the last one is read from the hooked link. If that link is
    // gone, the event still goes out with an empty reason.
    const Kyt::ConnectionManager* link = hookedConnectionManager_.Get();
    const VirelAnalyticsParameters parameters{
        {"result", "disconnected"}, {"reason", link ? NormalizeCode(link->LastDisconnectReason()) : std::string()}};
    RecordDeviceEvent("vad_device_disconnected", &parameters);
    // The next connection may be another device: what waited for this one's serial goes now.
    ReportHardwareErrorsAwaitingDeviceSerial();
}

// One parameter set feeds two events: the general connection result and the one specific to this
// transport. Its own "transport" replaces the common one, which matters after a failure, when the
// link's state may no longer show what was tried.
void VirelAnalyticsService::HandleConnectionAttemptFailed(std::string_view reason) {
    const VirelAnalyticsParameters parameters{
        {"transport", "BLE"}, {"result", "failed"}, {"reason", NormalizeCode(reason)}};
    RecordDeviceEvent("vad_connection_result", &parameters);
    RecordDeviceEvent("vad_ble_pairing_failed", &parameters);
}

void VirelAnalyticsService::HandleSerialAutoConnectFailed(std::string_view reason) {
    const VirelAnalyticsParameters parameters{
        {"transport", "Serial"}, {"result", "failed"}, {"reason", NormalizeCode(reason)}};
    RecordDeviceEvent("vad_connection_result", &parameters);
    RecordDeviceEvent("vad_serial_auto_connect_failed", &parameters);
}

void VirelAnalyticsService::HandleDeviceReadyStateChanged(bool ready) {
    // Drops repeats of the same state: false, false, true gives two events. The separate
    // hasReadyState_ flag lets the first report through even when it equals the initial value of
    // lastReadyState_.
    if (hasReadyState_ && lastReadyState_ == ready) return;
    // Remembered whatever the recording gives.
    hasReadyState_ = true;
    lastReadyState_ = ready;
    const VirelAnalyticsParameters parameters{{"ready", ready}, {"result", ready ? "ready" : "not_ready"}};
    RecordDeviceEvent("vad_device_ready_state_changed", &parameters);
}

// The model in the event is not used; the change only prompts a fresh record of the current
// hardware identities.
void VirelAnalyticsService::HandleDeviceModelChanged(std::string_view) { RecordCurrentHardwareIdentities(); }

// --- Battery ---

void VirelAnalyticsService::HandleBatteryPercentChanged(int percent) {
    // Brings the link's percent to the fraction that RecordBatteryLevel expects: 15 becomes 0.15,
    // and 130 is held at 1.0.
    RecordBatteryLevel(std::clamp(static_cast<float>(percent) / 100.0f, 0.0f, 1.0f));
}

void VirelAnalyticsService::HandleDeviceBatteryChanged(float level) { RecordBatteryLevel(level); }

// Both battery sources, the link and the status model, end here and share one flag, so whichever
// first reports a low level makes the event and the other adds none. A level equal to the
// threshold already counts as low.
void VirelAnalyticsService::RecordBatteryLevel(float level) {
    if (level > LowBatteryThreshold || lowBatteryRecordedThisSession_) return;
    // Once per run, whatever the recording gives.
    lowBatteryRecordedThisSession_ = true;
    const VirelAnalyticsParameters parameters{{"battery_bucket", BatteryBucket(level)}, {"result", "low"}};
    RecordDeviceEvent("vad_battery_low", &parameters);
}

// --- The session supervisor and the status model's start-up ---

void VirelAnalyticsService::HandleCartridgeRefresh() {
    const session::VirelAppManager* manager = hookedAppManager_.Get();
    if (!manager) return;
    // The identities are recorded before the insert or remove event. The refresh signal does not
    // say which of the two happened, so the supervisor is asked at this moment.
    RecordCurrentHardwareIdentities();
    RecordDeviceEvent(manager->HasCartridgeInserted() ? "vad_cartridge_inserted" : "vad_cartridge_removed", nullptr);
}

void VirelAnalyticsService::HandleDeviceInitComplete(bool success) {
    // Done before the result is looked at, so errors waiting for a serial are reported after a
    // failed start-up too. The identities, channel snapshots and cartridge scan below need a
    // successful one.
    ReportHardwareErrorsAwaitingDeviceSerial();
    const VirelAnalyticsParameters parameters{{"result", success ? "success" : "failed"}};
    RecordDeviceEvent("vad_device_status_init_result", &parameters);
    if (!success) return;
    RecordCurrentHardwareIdentities();
    RecordCurrentCartridgeChannelSnapshots("initialization_complete");
    ScanCartridgeStatus();
}

void VirelAnalyticsService::HandleDeviceSerialObserved(std::string_view serial) {
    // The identity goes first with the serial as observed. Waiting errors are released only if the
    // serial is still non-empty after normalizing, so a blank or unusable one leaves them waiting.
    RecordDeviceIdentity(serial);
    // The status model stores the serial before it raises the event.
    if (!NormalizeHardwareSerial(serial, false).empty()) ReportHardwareErrorsAwaitingDeviceSerial();
}

void VirelAnalyticsService::HandleCartridgeSerialObserved(std::string_view serial) { RecordCartridgeIdentity(serial); }

void VirelAnalyticsService::HandleCartridgeBurstCountObserved(std::string_view cartridgeSerial, int channel,
                                                              int burstCount) {
    // The last argument names what prompted the snapshot, as "analytics_enabled" and
    // "initialization_complete" do for the other snapshots in this file.
    RecordCartridgeChannelSnapshot(cartridgeSerial, channel, burstCount, "eeprom_response");
}

}  // namespace virel::services
