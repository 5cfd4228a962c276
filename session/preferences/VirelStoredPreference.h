#pragma once
// The key table of the preference store: one row per stored key, saying how the key is stored and
// which value it loads into. Load and Save walk it, so a stored preference is added in one place.
// The value a row loads when its key is absent is the member's initialiser in VirelPreferenceValues.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <variant>

#include "session/preferences/VirelPreferenceEnums.h"
#include "session/preferences/VirelPreferenceValues.h"

namespace virel::session {

struct VirelStoredPreference {
    using Values = VirelPreferenceValues;

    // Stored as 1 or 0; only 1 reads as true. An absent key reads as the default, or, with
    // defaultFrom, as that member's value loaded by an earlier row.
    struct Flag {
        bool Values::*member;
        bool Values::*defaultFrom = nullptr;
    };
    // An integer brought into range by normalize, on load and on save alike.
    struct Number {
        int Values::*member;
        int (*normalize)(int);
    };
    // Decimal text of a 64-bit tick count; text that does not parse reads as the default.
    struct Ticks {
        std::int64_t Values::*member;
    };
    // Cleaned when loaded, and in the value itself before it is saved.
    struct Text {
        std::string Values::*member;
    };
    // An enumeration stored as its integer; read turns what it does not accept into the default.
    template <class Enum>
    struct Choice {
        Enum Values::*member;
        Enum (*read)(std::string_view key, Enum fallback);
    };
    using Kind = std::variant<Flag, Number, Ticks, Text, Choice<VirelPreferredTransport>, Choice<VirelAppColorScheme>>;

    std::string_view key;
    Kind kind;
    // Set on the keys that are saved only once the user chose a value (VirelStoredDeviceChoiceFlags);
    // loading records whether the key exists.
    bool VirelStoredDeviceChoiceFlags::*choiceFlag = nullptr;

    void Load(Values& values, VirelStoredDeviceChoiceFlags& stored) const;
    // Writes the key unless it waits for a choice; does not flush the store.
    void Save(Values& values, const VirelStoredDeviceChoiceFlags& stored) const;

    // Every stored preference, in the order Load reads and Save writes them.
    static std::span<const VirelStoredPreference> All();
};

}  // namespace virel::session
