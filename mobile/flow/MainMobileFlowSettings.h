#pragma once
// The controller's tuning fields by name, for the scene's shipped settings block and the host's
// --mobile-setting NAME=VALUE, in the scenes' one settings format (platform/ui/scene/SceneSettings.h).
// Font fields are settable neither way.
#include <functional>
#include <string>
#include <string_view>
#include <variant>

#include <nlohmann/json.hpp>

namespace virel::mobile {

class MainMobileFlowController;

using MobileFlowSettingApply = std::function<void(MainMobileFlowController&)>;

// The setter for that field and value, or the message saying why it is refused.
std::variant<MobileFlowSettingApply, std::string> ParseMobileFlowSetting(std::string_view name, std::string_view value);
// The same from a JSON value of a settings block (numbers and booleans as JSON, the rest as text).
std::variant<MobileFlowSettingApply, std::string> ParseMobileFlowSetting(std::string_view name, const nlohmann::json& value);

}  // namespace virel::mobile
