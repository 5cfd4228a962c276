#pragma once
// The older screens' facade over the device error catalogue. The table is built in, so the file
// name they pass is not read; loading only validates the table.
#include <string>
#include <string_view>

namespace virel::session {

class ErrorLookup {
public:
    ErrorLookup() = delete;

    static void LoadErrorCSV(std::string_view fileName);
    static void EnsureLoaded();
    // The engineering description, or "Unknown error code.".
    static std::string GetErrorDescription(int errorCode);
    // The LED state, or "Unknown error code.".
    static std::string GetLedState(int errorCode);
};

}  // namespace virel::session
