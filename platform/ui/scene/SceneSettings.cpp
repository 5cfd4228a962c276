/*
 * Turns one JSON value into a bool, int, float, string, colour or vector for a settings field. An
 * overload accepts the native JSON form or a text form, so values from a scene's block and from a
 * command line take the same path. The numeric overloads and the vector's text form go through
 * Number. Each overload assigns its output only once the whole value has been accepted, so a
 * refused value leaves the caller's variable as it was.
 */
#include "platform/ui/scene/SceneSettings.h"

#include <cmath>
#include <limits>

#include "platform/engine/Text.h"
#include "platform/ui/text/RichText.h"

namespace virel::ui {

using nlohmann::json;

namespace {

// Text is trimmed before parsing, and text that parses to infinity or NaN is refused.
std::optional<double> Number(const json& value) {
    if (value.is_number()) return value.get<double>();
    if (!value.is_string()) return std::nullopt;
    double parsed = 0;
    if (!engine::text::TryParseDouble(engine::text::Trim(value.get<std::string>()), parsed) || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

}  // namespace

bool ReadSettingValue(const json& value, bool& out) {
    if (value.is_boolean()) {
        out = value.get<bool>();
        return true;
    }
    // Only integer JSON counts here: 1 is true, but 1.0 is a floating-point value and is refused,
    // as is 2.
    if (value.is_number_integer() && (value.get<std::int64_t>() == 0 || value.get<std::int64_t>() == 1)) {
        out = value.get<std::int64_t>() == 1;
        return true;
    }
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    if (text == "true" || text == "1") out = true;
    else if (text == "false" || text == "0") out = false;
    else return false;
    return true;
}

bool ReadSettingValue(const json& value, int& out) {
    const std::optional<double> number = Number(value);
    // The range is tested before the cast because converting an out-of-range double to int is
    // undefined. 2.0 is taken as 2; 2.5 is refused.
    if (!number || std::trunc(*number) != *number || *number < std::numeric_limits<int>::min() ||
        *number > std::numeric_limits<int>::max())
        return false;
    out = static_cast<int>(*number);
    return true;
}

bool ReadSettingValue(const json& value, float& out) {
    const std::optional<double> number = Number(value);
    if (!number) return false;
    out = static_cast<float>(*number);
    return true;
}

bool ReadSettingValue(const json& value, std::string& out) {
    if (!value.is_string()) return false;
    out = value.get<std::string>();
    return true;
}

bool ReadSettingValue(const json& value, engine::Color& out) {
    if (value.is_array() && (value.size() == 3 || value.size() == 4)) {
        // Alpha starts at 1, so [1, 0, 0] reads as opaque red.
        float channels[4] = {0, 0, 0, 1};
        for (std::size_t i = 0; i < value.size(); ++i) {
            if (!value[i].is_number()) return false;
            channels[i] = value[i].get<float>();
        }
        out = engine::Color(channels[0], channels[1], channels[2], channels[3]);
        return true;
    }
    // Only the full hex form, so a colour written without its alpha is caught.
    if (!value.is_string()) return false;
    const std::string& text = value.get_ref<const std::string&>();
    // Nine characters are the # and eight digits. ParseColor alone would also take shorter forms
    // and colour names.
    if (text.size() != 9 || !text.starts_with('#')) return false;
    const std::optional<engine::Color> parsed = ParseColor(text);
    if (!parsed) return false;
    out = *parsed;
    return true;
}

bool ReadSettingValue(const json& value, engine::Vector2& out) {
    std::optional<double> x, y;
    if (value.is_array() && value.size() == 2 && value[0].is_number() && value[1].is_number()) {
        x = value[0].get<double>();
        y = value[1].get<double>();
    } else if (value.is_string()) {
        const std::vector<std::string> parts = engine::text::Split(value.get_ref<const std::string&>(), ",");
        if (parts.size() != 2) return false;
        // Wrapping each part as a JSON string sends it through Number's text branch, so "3, 4"
        // gives 3 and 4 despite the space.
        x = Number(json(parts[0]));
        y = Number(json(parts[1]));
    }
    if (!x || !y) return false;
    out = {static_cast<float>(*x), static_cast<float>(*y)};
    return true;
}

}  // namespace virel::ui
