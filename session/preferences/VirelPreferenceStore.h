#pragma once
// Reading the preferences from the persistent key-value store and writing them back, with the
// defaults, clamping and migration of stored values. The keys, and how each is stored, are the
// table of VirelStoredPreference.
#include <cstdint>
#include <string>
#include <string_view>

#include "session/preferences/VirelPreferenceEnums.h"
#include "session/preferences/VirelPreferenceValues.h"

namespace virel::session {

class VirelNotificationServices;

class VirelPreferenceStore {
public:
    // Reads every value. A stored OS permission result that is not a grant switches every
    // notification flag off; then the store is saved at once so that it agrees. Raises nothing.
    void Load(const VirelNotificationServices* notificationServices);
    // Writes every key (the LED and sleep keys only once stored) and flushes the store.
    void Save();

    VirelPreferenceValues values;
    VirelStoredDeviceChoiceFlags stored;
    bool loaded = false;

    // Present: equals 1; absent: fallback.
    static bool ReadBool(std::string_view key, bool fallback);
    // Decimal text of a 64-bit count; absent or unparsable: fallback.
    static std::int64_t ReadLong(std::string_view key, std::int64_t fallback);
    // Absent, no member, or Serial: fallback.
    static VirelPreferredTransport ReadTransport(std::string_view key, VirelPreferredTransport fallback);
    // No member, or Serial: fallback.
    static VirelPreferredTransport NormalizePreferredTransport(VirelPreferredTransport transport,
                                                               VirelPreferredTransport fallback);
    static VirelAppColorScheme ReadAppColorScheme(std::string_view key, VirelAppColorScheme fallback);
    static VirelAppColorScheme NormalizeAppColorScheme(VirelAppColorScheme scheme, VirelAppColorScheme fallback);
    // Blank becomes empty, else trimmed.
    static std::string CleanSavedString(std::string_view text);

    static int ClampBrightnessPercent(int percent);
    static int NormalizeSleepTimeoutMinutes(int minutes);
    static int ClampCalibrationIntensityLevel(int level);
};

}  // namespace virel::session
