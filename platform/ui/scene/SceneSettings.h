#pragma once
// A scene's "settings" block (see SceneDescription.h) and NAME=VALUE settings from the command
// line, read onto the tuning fields of the scene's controller by name. Every scene reads the same
// format; the value is written as the left form, and the right form, which older scene files and
// command lines use, is read too:
//   booleans  true, false              "true", "false", "1", "0", 1, 0
//   numbers   0.5                      "0.5"; whole-number fields take whole numbers only
//   texts     "any text"
//   colours   "#RRGGBBAA"              [r, g, b] or [r, g, b, a] (0 .. 1)
//   vectors   [x, y]                   "x,y"
// A command-line value arrives as the JSON string of its text, so every field with a text form
// takes it.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/engine/Values.h"

namespace virel::ui {

// Each reads one value in the format above; false (out unchanged) when it does not fit.
bool ReadSettingValue(const nlohmann::json& value, bool& out);
bool ReadSettingValue(const nlohmann::json& value, int& out);
bool ReadSettingValue(const nlohmann::json& value, float& out);
bool ReadSettingValue(const nlohmann::json& value, std::string& out);
bool ReadSettingValue(const nlohmann::json& value, engine::Color& out);
bool ReadSettingValue(const nlohmann::json& value, engine::Vector2& out);

// The settable fields of one kind of controller. A value is checked when parsed and handed back as
// a setter, so a command line can be checked before the controller exists.
template <class Owner>
class SceneSettings {
public:
    using Apply = std::function<void(Owner&)>;
    enum class Refusal { UnknownName, BadValue, NotSettableHere };
    using Parsed = std::variant<Apply, Refusal>;
    // The setter for a value, or none when the value does not fit the field.
    using Reader = std::function<std::optional<Apply>(const nlohmann::json& value)>;

    // A field of one of the types above.
    template <class T>
    SceneSettings& Field(std::string name, T Owner::*member) {
        return Custom(std::move(name), [member](const nlohmann::json& value) -> std::optional<Apply> {
            T parsed{};
            if (!ReadSettingValue(value, parsed)) return std::nullopt;
            return Apply([member, parsed = std::move(parsed)](Owner& owner) { owner.*member = parsed; });
        });
    }
    // A field with its own format.
    SceneSettings& Custom(std::string name, Reader reader) {
        entries_[std::move(name)] = {std::move(reader), true};
        return *this;
    }
    // A field only the scene's block may set (records, assets), never a command line.
    SceneSettings& BlockOnly(std::string name, Reader reader) {
        entries_[std::move(name)] = {std::move(reader), false};
        return *this;
    }
    // A known field that is set neither way (fonts).
    SceneSettings& Unsettable(std::string name) {
        entries_[std::move(name)] = {nullptr, false};
        return *this;
    }

    // From the scene's settings block.
    Parsed Parse(std::string_view name, const nlohmann::json& value) const { return Parse(name, value, false); }
    // From the command line.
    Parsed ParseText(std::string_view name, std::string_view text) const {
        return Parse(name, nlohmann::json(std::string(text)), true);
    }

private:
    struct Entry {
        Reader reader;
        bool fromText = true;
    };

    Parsed Parse(std::string_view name, const nlohmann::json& value, bool fromText) const {
        const auto it = entries_.find(name);
        if (it == entries_.end()) return Refusal::UnknownName;
        const Entry& entry = it->second;
        if (!entry.reader || (fromText && !entry.fromText)) return Refusal::NotSettableHere;
        std::optional<Apply> apply = entry.reader(value);
        if (!apply) return Refusal::BadValue;
        return *std::move(apply);
    }

    std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace virel::ui
