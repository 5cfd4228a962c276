#pragma once
// The driver's operations as script commands: {"op": "<operation in snake_case>", ...arguments by
// the operations' argument names}, answered by the operation's record (the result, or the snapshot
// for the two snapshot commands). Missing arguments take the operation's defaults; targets are
// target records by field name. "operation_status" polls, "cleanup_all_frame_captures" sweeps.
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "qa/PlexoQaRecords.h"

namespace virel::qa {

// The answer of one command, or none when op names no driver operation. Arguments of the wrong
// type answer "Invalid QA command: <reason>."; an error the operation raises is a failed result.
std::optional<Json> RunPlexoQaScriptCommand(const std::string& op, const nlohmann::json& command);

// A target record by field name; null fields are absent. Throws std::invalid_argument naming the
// field of a wrong type.
PlexoQaTargetSpec TargetSpecFromJson(const nlohmann::json& json, const std::string& argumentName);

}  // namespace virel::qa
