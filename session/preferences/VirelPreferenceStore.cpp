/*
 * Moves the preferences between the in-memory values and the persistent key-value store. The
 * stored-preference table handles each key, while the static helpers turn missing, unparsable or
 * out-of-range input into a usable value. Load fills the values, applies a stored permission
 * refusal, recomputes the notification master from its categories and only then marks the store
 * loaded. Save walks the same table and ends with one flush.
 */
#include "session/preferences/VirelPreferenceStore.h"

#include <algorithm>

#include "platform/engine/Text.h"
#include "platform/storage/KeyValueStore.h"
#include "session/preferences/VirelNotificationPreferences.h"
#include "session/preferences/VirelNotificationServices.h"
#include "session/preferences/VirelStoredPreference.h"

namespace virel::session {

using storage::Prefs;

bool VirelPreferenceStore::ReadBool(std::string_view key, bool fallback) {
    // A key that exists never yields the fallback: a stored 2 or -1 reads as false, even when the
    // fallback is true.
    return Prefs::HasKey(key) ? Prefs::GetInt(key) == 1 : fallback;
}

std::int64_t VirelPreferenceStore::ReadLong(std::string_view key, std::int64_t fallback) {
    if (!Prefs::HasKey(key)) return fallback;
    std::int64_t value = 0;
    return engine::text::TryParseInt(Prefs::GetString(key), value) ? value : fallback;
}

VirelPreferredTransport VirelPreferenceStore::ReadTransport(std::string_view key, VirelPreferredTransport fallback) {
    if (!Prefs::HasKey(key)) return fallback;
    // The cast can give a number outside the enum, so it must pass through the normalizer before a
    // caller sees it.
    return NormalizePreferredTransport(
        static_cast<VirelPreferredTransport>(Prefs::GetInt(key, static_cast<int>(fallback))), fallback);
}

VirelPreferredTransport VirelPreferenceStore::NormalizePreferredTransport(VirelPreferredTransport transport,
                                                                          VirelPreferredTransport fallback) {
    // Serial connections exist only on desktop builds; a choice of it falls back.
    if (!IsPreferredTransportMember(static_cast<int>(transport)) || transport == VirelPreferredTransport::Serial)
        return fallback;
    return transport;
}

VirelAppColorScheme VirelPreferenceStore::ReadAppColorScheme(std::string_view key, VirelAppColorScheme fallback) {
    if (!Prefs::HasKey(key)) return fallback;
    return NormalizeAppColorScheme(static_cast<VirelAppColorScheme>(Prefs::GetInt(key, static_cast<int>(fallback))),
                                   fallback);
}

VirelAppColorScheme VirelPreferenceStore::NormalizeAppColorScheme(VirelAppColorScheme scheme,
                                                                  VirelAppColorScheme fallback) {
    return IsAppColorSchemeMember(static_cast<int>(scheme)) ? scheme : fallback;
}

std::string VirelPreferenceStore::CleanSavedString(std::string_view text) { return engine::text::Trim(text); }

int VirelPreferenceStore::ClampBrightnessPercent(int percent) { return std::clamp(percent, 1, 100); }

int VirelPreferenceStore::NormalizeSleepTimeoutMinutes(int minutes) {
    // Zero and negative input becomes the default of 30, not the lowest allowed value: 0 gives 30,
    // 1 stays 1 and 90 gives 60.
    if (minutes <= 0) return 30;
    return std::min(minutes, 60);
}

int VirelPreferenceStore::ClampCalibrationIntensityLevel(int level) { return std::clamp(level, 1, 4); }

void VirelPreferenceStore::Load(const VirelNotificationServices* notificationServices) {
    for (const VirelStoredPreference& preference : VirelStoredPreference::All()) preference.Load(values, stored);

    bool permissionTurnedOff = false;
    // Without services, or without a stored answer, the categories stay as loaded.
    if (notificationServices && notificationServices->HasStoredNotificationPreference() &&
        !notificationServices->GetStoredNotificationsGranted())
        permissionTurnedOff = VirelNotificationPreferences::SetAllNotificationCategories(values, false);

    // The stored master only served as the default of absent category keys.
    VirelNotificationPreferences::UpdateNotificationsAggregate(values);
    loaded = true;
    // Must follow the aggregate step, so that the master and the categories written here agree.
    if (permissionTurnedOff) Save();
}

void VirelPreferenceStore::Save() {
    for (const VirelStoredPreference& preference : VirelStoredPreference::All()) preference.Save(values, stored);
    Prefs::Save();
}

}  // namespace virel::session
