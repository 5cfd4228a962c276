#pragma once
// What the inbox service's files share. Internal to notifications/inbox.
#include <exception>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace virel::notifications::detail {

inline constexpr std::string_view kInboxLogPrefix = "[VirelNotificationInboxService] ";

// "<type name>: <message>" of a caught failure, safe to quote in a log line.
std::string DescribeFailure(std::exception_ptr error);

// The value of the first key present in the object (exact first, then ignoring case in document
// order), even when it is null; nullptr when none is present.
const nlohmann::ordered_json* FindField(const nlohmann::ordered_json& object,
                                        std::initializer_list<std::string_view> keys);
// A string's content, else the compact JSON text.
std::string TextOf(const nlohmann::ordered_json& value);

}  // namespace virel::notifications::detail
