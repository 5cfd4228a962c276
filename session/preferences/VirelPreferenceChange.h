#pragma once
// One preference change as PreferenceChangedDetailed hands it to its listeners. Every field is a
// text and always set (empty when there is nothing to say).
#include <string>
#include <string_view>

namespace virel::session {

struct VirelPreferenceChange {
    VirelPreferenceChange() = default;
    VirelPreferenceChange(std::string_view key, std::string_view category, std::string_view oldValue,
                          std::string_view newValue, std::string_view surface)
        : Key(key), Category(category), OldValue(oldValue), NewValue(newValue), Surface(surface) {}

    std::string Key;       // the preference's short name, e.g. "auto_reconnect"
    std::string Category;  // "connection", "app", "privacy", "notification", "appearance", "onboarding", ...
    std::string OldValue;  // formatted values
    std::string NewValue;
    std::string Surface;  // "preferences" or "onboarding"

    friend bool operator==(const VirelPreferenceChange&, const VirelPreferenceChange&) = default;
};

}  // namespace virel::session
