#pragma once
// Small helpers shared by the files of the connection manager.
#include <string>
#include <string_view>

#include "link/log/KytLog.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Text.h"

namespace Kyt::detail {

// The app counts as playing while the engine runs.
inline bool IsAppPlaying() { return virel::engine::Engine::IsBooted(); }

inline std::string Bool(bool value) { return virel::engine::text::BoolText(value); }

using virel::engine::text::IsBlank;

inline std::string_view KytLogLevelName(API::KytLogLevel level) {
    switch (level) {
        case API::KytLogLevel::Off: return "Off";
        case API::KytLogLevel::Error: return "Error";
        case API::KytLogLevel::Warning: return "Warning";
        case API::KytLogLevel::Info: return "Info";
        case API::KytLogLevel::Verbose: return "Verbose";
    }
    return "Unknown";
}

}  // namespace Kyt::detail
