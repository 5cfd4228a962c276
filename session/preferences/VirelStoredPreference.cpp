/*
 * Ties every persisted preference to its store key, its field in the values struct and the rule
 * for reading and writing it, all in one constant table. Callers walk the rows from All() and call
 * Load or Save on each; std::visit then picks the LoadKind or SaveKind overload for the kind the
 * row holds. Loading must follow table order, because some rows take their fallback from a field
 * that an earlier row filled. The device-choice flags link the two directions: Load records
 * whether a key existed, and Save leaves out the rows whose flag is false.
 */
#include "session/preferences/VirelStoredPreference.h"

#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelPreferenceKeys.h"
#include "session/preferences/VirelPreferenceStore.h"

namespace virel::session {

using storage::Prefs;
using Keys = VirelPreferenceKeys;
using Store = VirelPreferenceStore;
using Row = VirelStoredPreference;
using V = VirelPreferenceValues;
using Chosen = VirelStoredDeviceChoiceFlags;

namespace {

// Built once on first use; its member initializers are the fallbacks for missing keys.
const V& Defaults() {
    static const V defaults;
    return defaults;
}

// A category switch missing from the store follows the stored master switch, read just before.
constexpr Row::Flag CategoryFlag(bool V::*member) { return {member, &V::notificationsEnabled}; }

// NotificationsEnabledKey must stay above the CategoryFlag rows. If it moved below them, a missing
// category key would copy the master switch as it stood before this load. Rows with a third entry
// are the device choices that Save may skip.
constexpr Row kTable[] = {
    {Keys::AutoReconnectKey, Row::Flag{&V::autoReconnectEnabled}},
    {Keys::PreferredTransportKey, Row::Choice<VirelPreferredTransport>{&V::preferredTransport, &Store::ReadTransport}},
    {Keys::LastTransportKey, Row::Choice<VirelPreferredTransport>{&V::lastTransport, &Store::ReadTransport}},
    {Keys::LastBleDeviceIdKey, Row::Text{&V::lastBleDeviceId}},
    {Keys::LastBleDeviceNameKey, Row::Text{&V::lastBleDeviceName}},
    {Keys::LastSerialPortKey, Row::Text{&V::lastSerialPort}},
    {Keys::LastConnectedUtcTicksKey, Row::Ticks{&V::lastConnectedUtcTicks}},
    {Keys::OnboardingCompleteKey, Row::Flag{&V::onboardingComplete}},
    {Keys::BluetoothEnabledKey, Row::Flag{&V::bluetoothEnabled}},
    {Keys::LedDarkModeKey, Row::Flag{&V::ledDarkMode}, &Chosen::hasStoredLedDarkModePreference},
    {Keys::LedBrightnessPercentKey, Row::Number{&V::ledBrightnessPercent, &Store::ClampBrightnessPercent},
     &Chosen::hasStoredLedBrightnessPreference},
    {Keys::SleepTimerEnabledKey, Row::Flag{&V::sleepTimerEnabled}, &Chosen::hasStoredSleepTimerPreference},
    {Keys::SleepTimeoutMinutesKey, Row::Number{&V::sleepTimeoutMinutes, &Store::NormalizeSleepTimeoutMinutes},
     &Chosen::hasStoredSleepTimeoutPreference},
    {Keys::CalibrationIntensityLevelKey,
     Row::Number{&V::calibrationIntensityLevel, &Store::ClampCalibrationIntensityLevel}},
    {Keys::LastCalibrationUtcTicksKey, Row::Ticks{&V::lastCalibrationUtcTicks}},
    {Keys::AutomaticAppUpdatesEnabledKey, Row::Flag{&V::automaticAppUpdatesEnabled}},
    {Keys::AnalyticsEnabledKey, Row::Flag{&V::analyticsEnabled}},
    {Keys::CrashReportsEnabledKey, Row::Flag{&V::crashReportsEnabled}},
    {Keys::NotificationsEnabledKey, Row::Flag{&V::notificationsEnabled}},
    {Keys::LowBatteryNotificationsEnabledKey, CategoryFlag(&V::lowBatteryNotificationsEnabled)},
    {Keys::ScentEmptyOrExpiredNotificationsEnabledKey, CategoryFlag(&V::scentEmptyOrExpiredNotificationsEnabled)},
    {Keys::UpdateAvailableNotificationsEnabledKey, CategoryFlag(&V::updateAvailableNotificationsEnabled)},
    {Keys::ProductNewsNotificationsEnabledKey, CategoryFlag(&V::productNewsNotificationsEnabled)},
    {Keys::ContentExperiencesNotificationsEnabledKey, CategoryFlag(&V::contentExperiencesNotificationsEnabled)},
    {Keys::NearbyPermissionEnabledKey, Row::Flag{&V::nearbyPermissionEnabled}},
    {Keys::CameraPermissionEnabledKey, Row::Flag{&V::cameraPermissionEnabled}},
    {Keys::AppColorSchemeKey, Row::Choice<VirelAppColorScheme>{&V::appColorScheme, &Store::ReadAppColorScheme}},
};

// With the master switch stored as 0 and no low-battery key, the fallback is false, whatever the
// default of that category says.
void LoadKind(std::string_view key, const Row::Flag& flag, V& values) {
    const bool fallback = flag.defaultFrom ? values.*flag.defaultFrom : Defaults().*flag.member;
    values.*flag.member = Store::ReadBool(key, fallback);
}
// Normalizing happens after the read, so an out-of-range stored number never reaches the field.
void LoadKind(std::string_view key, const Row::Number& number, V& values) {
    values.*number.member = number.normalize(Prefs::GetInt(key, Defaults().*number.member));
}
void LoadKind(std::string_view key, const Row::Ticks& ticks, V& values) {
    values.*ticks.member = Store::ReadLong(key, Defaults().*ticks.member);
}
void LoadKind(std::string_view key, const Row::Text& text, V& values) {
    values.*text.member = Store::CleanSavedString(Prefs::GetString(key, Defaults().*text.member));
}
template <class Enum>
void LoadKind(std::string_view key, const Row::Choice<Enum>& choice, V& values) {
    values.*choice.member = choice.read(key, Defaults().*choice.member);
}

// Written as 1 or 0, the form the service's static readers test for.
void SaveKind(std::string_view key, const Row::Flag& flag, V& values) {
    Prefs::SetInt(key, values.*flag.member ? 1 : 0);
}
// Only the stored number is normalized; the field in memory keeps its value.
void SaveKind(std::string_view key, const Row::Number& number, V& values) {
    Prefs::SetInt(key, number.normalize(values.*number.member));
}
void SaveKind(std::string_view key, const Row::Ticks& ticks, V& values) {
    Prefs::SetString(key, std::to_string(values.*ticks.member));
}
// Cleans the field itself too, so memory and store agree after a save; this is why values is not
// const.
void SaveKind(std::string_view key, const Row::Text& text, V& values) {
    values.*text.member = Store::CleanSavedString(values.*text.member);
    Prefs::SetString(key, values.*text.member);
}
// The enumerator's number is what persists, so renumbering an enum changes the meaning of values
// already saved.
template <class Enum>
void SaveKind(std::string_view key, const Row::Choice<Enum>& choice, V& values) {
    Prefs::SetInt(key, static_cast<int>(values.*choice.member));
}

}  // namespace

void VirelStoredPreference::Load(Values& values, VirelStoredDeviceChoiceFlags& stored) const {
    if (choiceFlag) stored.*choiceFlag = Prefs::HasKey(key);
    std::visit([&](const auto& k) { LoadKind(key, k, values); }, kind);
}

void VirelStoredPreference::Save(Values& values, const VirelStoredDeviceChoiceFlags& stored) const {
    // Writing a default here would create the key, and the next Load would take it for a user's
    // choice. Code that changes such a value must therefore raise its flag before saving, or the
    // change is not written.
    if (choiceFlag && !(stored.*choiceFlag)) return;
    std::visit([&](const auto& k) { SaveKind(key, k, values); }, kind);
}

// The span views a static table, so it stays valid for the whole run.
std::span<const VirelStoredPreference> VirelStoredPreference::All() { return kTable; }

}  // namespace virel::session
