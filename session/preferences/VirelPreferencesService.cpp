/*
 * Runs the preferences as one service object whose setters change the values in store_, commit the
 * change and, where needed, drive the auto-reconnect or the external notification subscription.
 * The claimed instance loads before it announces itself, listens to device replies while enabled
 * and gives the hooks and the deferred device sync a turn in every frame. Those replies go on to
 * sync_ or channels_, while settings read back from the device are kept in readback_, apart from
 * the user's choices. The hooks, the shared auto-reconnect and the notification services are
 * looked up at each use and may be absent.
 */
#include "session/preferences/VirelPreferencesService.h"

#include <algorithm>
#include <utility>

#include "link/protocol/KytMessage.h"
#include "link/protocol/MessageQueueManager.h"
#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SingleInstance.h"
#include "session/preferences/VirelNotificationPreferences.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/preferences/VirelPreferencesConnectionHooks.h"
#include "session/bootstrap/VirelDeviceBootstrapCoordinator.h"
#include "session/preferences/reconnect/VirelSharedAutoReconnect.h"
#include "session/status/DeviceStatus.h"

namespace virel::session {

using Single = engine::SingleInstance<VirelPreferencesService>;
using Rules = VirelNotificationPreferences;

// --- Instance and lifecycle ---

VirelPreferencesService* VirelPreferencesService::Instance() { return Single::Instance(); }

// An instance that already exists is returned without a reload, so changes held in memory are not
// overwritten by stored values. Only when there was none does this obtain one and load it before
// the caller gets it.
VirelPreferencesService* VirelPreferencesService::EnsureInstance() {
    if (VirelPreferencesService* current = Single::Instance()) return current;
    VirelPreferencesService* service = Single::EnsureInstance(RootName);
    service->Load();
    return service;
}

void VirelPreferencesService::Awake() {
    // A failed claim means another instance is in charge. Returning here keeps the duplicate from
    // surviving scene changes, loading, or announcing itself.
    if (!Single::Claim(this, engine::DuplicatePolicy::DestroyGameObject)) return;
    engine::DontDestroyOnLoad(&gameObject());
    Load();
    // Raised after Load, so a listener that reads preferences from its handler gets the loaded
    // values and not the defaults.
    InstanceChanged.Raise(this);
}

void VirelPreferencesService::OnEnable() {
    // A duplicate destroys itself in Awake but is still enabled until the end of the frame.
    if (Instance() != this) return;
    SubscribeDeviceSettingsHandlers();
    if (auto* hooks = VirelPreferencesConnectionHooks::Current()) hooks->OnServiceEnabled();
}

void VirelPreferencesService::Update() {
    // The same guard as in OnEnable: a duplicate that still gets a frame must not drive the hooks
    // or the sync a second time.
    if (Instance() != this) return;
    if (auto* hooks = VirelPreferencesConnectionHooks::Current()) hooks->OnServiceFrame();
    // Polled every frame, because a sync that had to be put off has no other trigger in this
    // method.
    sync_.TryFlushDeferredPostConnectDeviceSettingsSync();
}

// Undoes OnEnable and also stops the running LED, sleep, readback and metadata routines. The claim
// on the instance is kept until OnDestroy, so a later enable subscribes again on the same object
// with its values intact.
void VirelPreferencesService::OnDisable() {
    if (Instance() != this) return;
    UnsubscribeDeviceSettingsHandlers();
    StopLedAndSleepRoutines();
    sync_.StopDeviceSettingsReadbackRoutine();
    sync_.StopPostConnectCriticalMetadataRoutine();
    if (auto* hooks = VirelPreferencesConnectionHooks::Current()) hooks->OnServiceDisabled();
}

bool VirelPreferencesService::ApplyPreferencesToConnectedDevice() {
    DeviceStatusLink* link = DeviceStatusLink::Current();
    // The checks short-circuit: with no link, or one that is not connected, the result is false
    // and the sync is never called.
    return link && link->IsConnected() && sync_.ApplyDesiredDeviceSettings(link, true, true);
}

void VirelPreferencesService::OnDestroy() {
    // A duplicate also passes through here when it is destroyed. Without this check it would
    // release the claim of the real instance and tell listeners that the service is gone.
    if (Instance() != this) return;
    // The claim is given up before listeners hear of it, so that a handler does not pick up the
    // dying object again.
    Single::Release(this);
    InstanceChanged.Raise(nullptr);
}

void VirelPreferencesService::StopLedAndSleepRoutines() {
    StopLedBrightnessApplyRoutine();
    StopLedPresetVerificationRoutine();
    StopSleepTimeoutVerificationRoutine();
}

// The settings replies and the channel handlers, each removed before it is added.
void VirelPreferencesService::SubscribeDeviceSettingsHandlers() {
    // Each token is the only means of removing its listener. Subscribing again over a live token
    // would lose it, and the old listener would stay registered and handle every event a second
    // time.
    UnsubscribeDeviceSettingsHandlers();
    responseListener_ = Kyt::MessageQueueManager::OnHandleResponse.Add(
        *this, [this](const Kyt::Frame& packet) { sync_.HandleDeviceSettingsResponse(packet); });
    initCompleteListener_ =
        DeviceStatus::OnInitComplete.Add(*this, [this](bool success) { sync_.HandleDeviceStatusInitComplete(success); });
    phaseEndedListener_ = VirelDeviceBootstrapCoordinator::CriticalMetadataPhaseEnded.Add(
        *this, [this](const std::string& source) { sync_.HandleCriticalMetadataPhaseEnded(source); });
    scentNameListener_ = Kyt::KytMessage::OnScentNameReceived.Add(
        *this, [this](const std::string& name, int channel) { channels_.HandleScentNameReceived(name, channel); });
    requestCompletedListener_ = Kyt::MessageQueueManager::OnRequestCompleted.Add(
        *this, [this](const Kyt::Frame& request, const Kyt::Frame& response) {
            channels_.HandleDeviceSettingsRequestCompleted(request, response);
        });
    requestTimedOutListener_ = Kyt::MessageQueueManager::OnRequestTimedOut.Add(
        *this, [this](const Kyt::Frame& request) { channels_.HandleDeviceSettingsRequestTimedOut(request); });
}

void VirelPreferencesService::UnsubscribeDeviceSettingsHandlers() {
    // The exchange leaves 0 in each token as it hands the old one to Remove. A repeated call
    // therefore passes 0 instead of an outdated token that might be removed twice.
    Kyt::MessageQueueManager::OnHandleResponse.Remove(std::exchange(responseListener_, 0));
    DeviceStatus::OnInitComplete.Remove(std::exchange(initCompleteListener_, 0));
    VirelDeviceBootstrapCoordinator::CriticalMetadataPhaseEnded.Remove(std::exchange(phaseEndedListener_, 0));
    Kyt::KytMessage::OnScentNameReceived.Remove(std::exchange(scentNameListener_, 0));
    Kyt::MessageQueueManager::OnRequestCompleted.Remove(std::exchange(requestCompletedListener_, 0));
    Kyt::MessageQueueManager::OnRequestTimedOut.Remove(std::exchange(requestTimedOutListener_, 0));
}

// The services pointer may be null; the store then loads without looking at the stored permission
// answer.
void VirelPreferencesService::Load() { store_.Load(VirelNotificationServices::Current()); }

bool VirelPreferencesService::IsExternalNotificationPlatform() {
    using engine::RuntimePlatform;
    // On these platforms SetNotificationsEnabled asks the OS before it switches notifications on.
    // Everywhere else it changes the flags directly.
    switch (engine::Application::Platform()) {
        case RuntimePlatform::Android:
        case RuntimePlatform::IPhonePlayer:
        case RuntimePlatform::OSXPlayer:
        case RuntimePlatform::OSXEditor: return true;
        default: return false;
    }
}

// --- The change pattern ---

void VirelPreferencesService::SaveAndNotify() {
    // Saved before the event, so a listener that reads the key-value store instead of this object
    // also finds the new value.
    Save();
    PreferencesChanged.Raise();
}

void VirelPreferencesService::SetBoolPreference(bool VirelPreferenceValues::*field, bool enabled, std::string_view key,
                                                std::string_view category) {
    // The old value has to be copied before the write, since CommitChange takes both. The pointer
    // to member lets one body serve every plain flag; setters with side effects or normalization
    // do not use it.
    const bool old = store_.values.*field;
    store_.values.*field = enabled;
    CommitChange(key, category, old, enabled);
}

// --- App preferences ---

void VirelPreferencesService::SetAutomaticAppUpdatesEnabled(bool enabled) {
    SetBoolPreference(&VirelPreferenceValues::automaticAppUpdatesEnabled, enabled,
                      ShortNameOf(AutomaticAppUpdatesEnabledKey), "app");
}

void VirelPreferencesService::SetAnalyticsEnabled(bool enabled) {
    SetBoolPreference(&VirelPreferenceValues::analyticsEnabled, enabled, ShortNameOf(AnalyticsEnabledKey), "privacy");
}

void VirelPreferencesService::SetCrashReportsEnabled(bool enabled) {
    SetBoolPreference(&VirelPreferenceValues::crashReportsEnabled, enabled, ShortNameOf(CrashReportsEnabledKey),
                      "privacy");
}

void VirelPreferencesService::SetCameraPermissionEnabled(bool enabled) {
    SetBoolPreference(&VirelPreferenceValues::cameraPermissionEnabled, enabled,
                      ShortNameOf(CameraPermissionEnabledKey), "privacy");
}

void VirelPreferencesService::SetNearbyPermissionEnabled(bool enabled) {
    const bool old = store_.values.nearbyPermissionEnabled;
    // Written before the hooks are called, so that reconnect code which consults the preference
    // during the call finds the new setting.
    store_.values.nearbyPermissionEnabled = enabled;
    if (auto* hooks = VirelPreferencesConnectionHooks::Current()) {
        if (enabled)
            hooks->RearmAutoReconnect();
        else
            hooks->StopAutoReconnect();
    }
    CommitChange(ShortNameOf(NearbyPermissionEnabledKey), "connection", old, enabled);
}

void VirelPreferencesService::SetAppColorScheme(VirelAppColorScheme scheme) {
    const VirelAppColorScheme old = store_.values.appColorScheme;
    // A value outside the enum is stored as MatchSystem. The commit below passes the stored
    // scheme, not the requested one, so listeners and storage agree.
    store_.values.appColorScheme =
        VirelPreferenceStore::NormalizeAppColorScheme(scheme, VirelAppColorScheme::MatchSystem);
    CommitChange(ShortNameOf(AppColorSchemeKey), "appearance", old, store_.values.appColorScheme);
}

void VirelPreferencesService::MarkOnboardingComplete() {
    // Completion goes one way here. The early return makes repeated calls free of saves and
    // events, and it is also why the commit can pass a fixed false as the old value.
    if (store_.values.onboardingComplete) return;
    store_.values.onboardingComplete = true;
    CommitChange(ShortNameOf(OnboardingCompleteKey), "onboarding", false, true, "onboarding");
}

std::string VirelPreferencesService::BuildAppColorSchemeSummary() const {
    switch (store_.values.appColorScheme) {
        case VirelAppColorScheme::Light: return "Light";
        case VirelAppColorScheme::Dark: return "Dark";
        // MatchSystem shares the default branch, so the summary is never empty.
        default: return "Match system";
    }
}

// --- Saved device and shared auto-reconnect ---

void VirelPreferencesService::SetAutoReconnectEnabled(bool enabled) {
    const bool old = store_.values.autoReconnectEnabled;
    store_.values.autoReconnectEnabled = enabled;
    // The hooks are called even when the value stays the same, so setting true again rearms the
    // auto-reconnect. As with the nearby permission, the field is already updated at this point.
    if (auto* hooks = VirelPreferencesConnectionHooks::Current()) {
        if (enabled)
            hooks->RearmAutoReconnect();
        else
            hooks->StopAutoReconnect();
    }
    CommitChange(ShortNameOf(AutoReconnectKey), "connection", old, enabled);
}

void VirelPreferencesService::SetPreferredTransport(VirelPreferredTransport transport) {
    const VirelPreferredTransport old = store_.values.preferredTransport;
    // Serial and values outside the enum become LastUsed, and that result is what gets committed.
    store_.values.preferredTransport =
        VirelPreferenceStore::NormalizePreferredTransport(transport, VirelPreferredTransport::LastUsed);
    // Choosing BLE would contradict a Bluetooth switch that is off, so the switch is turned on
    // with it. The other transports leave the switch alone: Manual chosen while Bluetooth is on
    // keeps it on.
    if (store_.values.preferredTransport == VirelPreferredTransport::BLE) store_.values.bluetoothEnabled = true;
    if (auto* hooks = VirelPreferencesConnectionHooks::Current()) hooks->RearmAutoReconnect();
    CommitChange(ShortNameOf(PreferredTransportKey), "connection", old, store_.values.preferredTransport);
}

void VirelPreferencesService::SetBluetoothEnabled(bool enabled) {
    const bool old = store_.values.bluetoothEnabled;
    store_.values.bluetoothEnabled = enabled;
    // The switch overwrites the transport in both directions. Starting from LastUsed, turning
    // Bluetooth off gives Manual, and turning it on again gives BLE, not LastUsed.
    store_.values.preferredTransport = enabled ? VirelPreferredTransport::BLE : VirelPreferredTransport::Manual;
    // The two directions take different routes: on rearms through the hooks, while off goes
    // straight to the shared auto-reconnect, which has a separate stop for Bluetooth being off.
    if (enabled) {
        if (auto* hooks = VirelPreferencesConnectionHooks::Current()) hooks->RearmAutoReconnect();
    } else if (auto* reconnect = VirelSharedAutoReconnect::Current()) {
        reconnect->StopForBluetoothOff();
    }
    CommitChange(ShortNameOf(BluetoothEnabledKey), "connection", old, enabled);
}

// This method and those down to LastConnectionActionFailureReason forward to the shared
// auto-reconnect. When there is none, the TryBegin calls return false and the others do nothing,
// so callers may use them at any time.
bool VirelPreferencesService::TryBeginPreferredConnection() {
    auto* reconnect = VirelSharedAutoReconnect::Current();
    return reconnect && reconnect->TryBeginPreferredConnection();
}

bool VirelPreferencesService::TryBeginNewDevicePairing() {
    auto* reconnect = VirelSharedAutoReconnect::Current();
    return reconnect && reconnect->TryBeginNewDevicePairing();
}

bool VirelPreferencesService::TryBeginSerialAutoConnection(Kyt::ConnectionManager* link) {
    auto* reconnect = VirelSharedAutoReconnect::Current();
    return reconnect && reconnect->TryBeginSerialAutoConnection(link);
}

void VirelPreferencesService::SuppressAutoReconnectForCurrentSession() {
    if (auto* reconnect = VirelSharedAutoReconnect::Current()) reconnect->SuppressAutoReconnectForCurrentSession();
}

void VirelPreferencesService::ResumeAutoReconnectForCurrentSession() {
    if (auto* reconnect = VirelSharedAutoReconnect::Current()) reconnect->ResumeAutoReconnectForCurrentSession();
}

void VirelPreferencesService::QueueAutoReconnectIfPossible(float delaySeconds) {
    if (auto* reconnect = VirelSharedAutoReconnect::Current()) reconnect->QueueAutoReconnectIfPossible(delaySeconds);
}

std::string VirelPreferencesService::LastConnectionActionFailureReason() const {
    auto* reconnect = VirelSharedAutoReconnect::Current();
    // Empty when no auto-reconnect exists. A false from a TryBegin call can thus come with no
    // reason to show, and callers need to cope with that.
    return reconnect ? reconnect->LastConnectionActionFailureReason() : std::string();
}

// --- Notification preferences ---

void VirelPreferencesService::SyncExternalNotificationSubscription() {
    // Callers run this after the flags are changed and committed, because the services work from
    // the preferences. Without services the change stays local.
    if (auto* services = VirelNotificationServices::Current())
        services->SyncExternalNotificationSubscriptionFromPreferences();
}

bool VirelPreferencesService::ProductDeviceUpdatesNotificationsEnabled() const {
    return Rules::ProductDeviceUpdatesEnabled(store_.values);
}

// Turning off takes effect at once on every platform. Turning on first goes through the OS on
// external platforms and may end without any change to the flags, without a save and without an
// event, so callers must not assume that the switch is on afterwards.
void VirelPreferencesService::SetNotificationsEnabled(bool enabled) {
    if (enabled && IsExternalNotificationPlatform()) {
        VirelNotificationServices* services = VirelNotificationServices::Current();
        // Read before the request below, so the decision rests on the answer stored up to now and
        // not on anything the request itself may change. Missing services count as no grant.
        const bool granted = services && services->GetStoredNotificationsGranted();
        // The request is made even if a grant is already stored. A failed request only logs: with
        // a stored grant the method still goes on to switch the categories.
        if (!services || !services->TryRequestNotificationsFromPreferences())
            engine::Debug::LogWarning(
                "[VirelPreferencesService] Cannot enable external notifications because NotificationsManager is "
                "unavailable.");
        // Without a grant the switch waits for the OS answer (SyncNotificationPermissionPreference).
        if (!granted) return;
    }
    const bool old = store_.values.notificationsEnabled;
    // Every category takes the same value, so individual choices are overwritten. Someone who had
    // only low battery on and switches the master on ends up with all five on.
    Rules::SetAllNotificationCategories(store_.values, enabled);
    CommitChange(ShortNameOf(NotificationsEnabledKey), "notification", old, store_.values.notificationsEnabled);
    SyncExternalNotificationSubscription();
}

// Shared body of the five category setters. It changes one flag, brings the master into line,
// commits under the category's own key and then updates the external subscription.
void VirelPreferencesService::SetNotificationCategory(VirelNotificationCategory category, bool enabled,
                                                      std::string_view key) {
    // A reference to the live field, so the copy in old must be taken before the assignment.
    bool& flag = store_.values.*Rules::CategoryFlag(category);
    const bool old = flag;
    flag = enabled;
    // The master depends on all categories and must follow each single change. If low battery is
    // the last one on, turning it off also turns the master off; turning any one on brings the
    // master back.
    Rules::UpdateNotificationsAggregate(store_.values);
    CommitChange(key, "notification", old, enabled);
    SyncExternalNotificationSubscription();
}

void VirelPreferencesService::SetLowBatteryNotificationsEnabled(bool enabled) {
    SetNotificationCategory(VirelNotificationCategory::LowBattery, enabled,
                            ShortNameOf(LowBatteryNotificationsEnabledKey));
}

void VirelPreferencesService::SetScentEmptyOrExpiredNotificationsEnabled(bool enabled) {
    SetNotificationCategory(VirelNotificationCategory::ScentEmptyOrExpired, enabled,
                            ShortNameOf(ScentEmptyOrExpiredNotificationsEnabledKey));
}

void VirelPreferencesService::SetUpdateAvailableNotificationsEnabled(bool enabled) {
    SetNotificationCategory(VirelNotificationCategory::UpdateAvailable, enabled,
                            ShortNameOf(UpdateAvailableNotificationsEnabledKey));
}

void VirelPreferencesService::SetProductNewsNotificationsEnabled(bool enabled) {
    SetNotificationCategory(VirelNotificationCategory::ProductNews, enabled,
                            ShortNameOf(ProductNewsNotificationsEnabledKey));
}

void VirelPreferencesService::SetContentExperiencesNotificationsEnabled(bool enabled) {
    SetNotificationCategory(VirelNotificationCategory::ContentExperiences, enabled,
                            ShortNameOf(ContentExperiencesNotificationsEnabledKey));
}

void VirelPreferencesService::SetNewsPromotionsNotificationsEnabled(bool enabled) {
    // There is no separate flag for this name: it sets the product news flag and commits under
    // that key.
    SetProductNewsNotificationsEnabled(enabled);
}

void VirelPreferencesService::SetProductDeviceUpdatesNotificationsEnabled(bool enabled) {
    VirelPreferenceValues& v = store_.values;
    // Compares the three flags, not the group's combined state, because a mixed state must still
    // be evened out. With true, false, true and a request for true, the middle flag is set; only
    // when all three already match are the save, the event and the subscription sync skipped.
    if (v.lowBatteryNotificationsEnabled == enabled && v.scentEmptyOrExpiredNotificationsEnabled == enabled &&
        v.updateAvailableNotificationsEnabled == enabled)
        return;
    // Taken before the three writes, since the group state is derived from the flags and cannot be
    // recovered afterwards.
    const bool old = Rules::ProductDeviceUpdatesEnabled(v);
    v.lowBatteryNotificationsEnabled = enabled;
    v.scentEmptyOrExpiredNotificationsEnabled = enabled;
    v.updateAvailableNotificationsEnabled = enabled;
    Rules::UpdateNotificationsAggregate(v);
    // The name is a literal because the group has no field of its own in the values. The three
    // flags are what is kept, and both the old and the new state are computed from them.
    CommitChange("product_device_updates_notifications_enabled", "notification", old,
                 Rules::ProductDeviceUpdatesEnabled(v));
    SyncExternalNotificationSubscription();
}

void VirelPreferencesService::SetNotificationPreferenceGroupEnabled(VirelNotificationPreferenceGroup group,
                                                                    bool enabled) {
    // There is no default branch, so a value outside the enum changes nothing.
    switch (group) {
        case VirelNotificationPreferenceGroup::ProductDeviceUpdates:
            SetProductDeviceUpdatesNotificationsEnabled(enabled);
            break;
        case VirelNotificationPreferenceGroup::ContentExperiences:
            SetContentExperiencesNotificationsEnabled(enabled);
            break;
        case VirelNotificationPreferenceGroup::NewsPromotions: SetProductNewsNotificationsEnabled(enabled); break;
    }
}

bool VirelPreferencesService::IsNotificationCategoryEnabled(VirelNotificationCategory category) const {
    return Rules::IsCategoryEnabled(store_.values, category);
}

bool VirelPreferencesService::IsNotificationPreferenceGroupEnabled(VirelNotificationPreferenceGroup group) const {
    return Rules::IsGroupEnabled(store_.values, group);
}

// Brings the flags into line with the OS answer. A refusal switches all categories off. A grant
// switches them all on, unless category choices are already stored and the caller did not ask to
// enable them; then only the master is recomputed. This is also how a switch left waiting by
// SetNotificationsEnabled gets completed.
void VirelPreferencesService::SyncNotificationPermissionPreference(bool granted,
                                                                   bool enableAppNotificationsWhenGranted) {
    VirelPreferenceValues& v = store_.values;
    bool changed = false;
    if (granted && !enableAppNotificationsWhenGranted && Rules::HasStoredNotificationCategoryPreference()) {
        // The user chose categories before: keep them.
        const bool old = v.notificationsEnabled;
        Rules::UpdateNotificationsAggregate(v);
        changed = v.notificationsEnabled != old;
    } else {
        // The grant itself serves as the new value: true turns all categories on, false turns all
        // off.
        changed = Rules::SetAllNotificationCategories(v, granted);
    }
    // An answer that alters no flag causes no save and no event. The external subscription is
    // still synced, because the permission may be new even when the preferences are not.
    if (changed) SaveAndNotify();
    SyncExternalNotificationSubscription();
}

// --- Device settings as last read back ---

void VirelPreferencesService::StoreDeviceLedMode(bool darkMode) {
    // The has flag separates a device that reported false from one that has not reported yet. Only
    // readback_ is touched: the user's choice in store_ stays as it is, and nothing is saved or
    // raised.
    readback_.hasLedMode = true;
    readback_.ledDarkMode = darkMode;
}

void VirelPreferencesService::StoreDeviceLedBrightnessPercent(int percent) {
    readback_.hasLedBrightnessPercent = true;
    // The same range as the stored brightness preference, so the two can be compared directly: a
    // reported 0 is kept as 1.
    readback_.ledBrightnessPercent = std::clamp(percent, 1, 100);
}

void VirelPreferencesService::StoreDeviceSleepTimeoutMinutes(int minutes) {
    readback_.hasSleepTimeoutMinutes = true;
    // Zero is kept here, unlike in NormalizeSleepTimeoutMinutes, which turns it into 30. A device
    // reporting 0 is remembered as 0, while -5 becomes 0 and 90 becomes 60.
    readback_.sleepTimeoutMinutes = std::clamp(minutes, 0, 60);
}

void VirelPreferencesService::StoreDeviceLegacyMasterVolumePercent(int percent) {
    readback_.hasLegacyMasterVolumePercent = true;
    // Unlike brightness, the range starts at 0, so a reported volume of 0 is kept.
    readback_.legacyMasterVolumePercent = std::clamp(percent, 0, 100);
}

// --- Stored readers ---

bool VirelPreferencesService::GetStoredNotificationsEnabledOrDefault(bool fallback) {
    return Rules::GetStoredNotificationsEnabledOrDefault(fallback);
}

bool VirelPreferencesService::GetStoredAnalyticsEnabledOrDefault(bool fallback) {
    // Asks the key-value store directly and not store_.values, so the answer does not depend on
    // the service having loaded. A change made in memory shows up here only once it has been
    // written.
    return VirelPreferenceStore::ReadBool(AnalyticsEnabledKey, fallback);
}

bool VirelPreferencesService::GetStoredNotificationCategoryEnabledOrDefault(VirelNotificationCategory category,
                                                                            bool fallback) {
    return Rules::GetStoredNotificationCategoryEnabledOrDefault(category, fallback);
}

bool VirelPreferencesService::GetStoredNotificationPreferenceGroupEnabledOrDefault(
    VirelNotificationPreferenceGroup group, bool fallback) {
    return Rules::GetStoredNotificationPreferenceGroupEnabledOrDefault(group, fallback);
}

}  // namespace virel::session
