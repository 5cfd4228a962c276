/*
 * Answers questions about device status codes from one table that is built on first use and only
 * read afterwards. Definitions() gathers the shipped rows into a map for lookup by code and a
 * vector that keeps their order, both sharing the same immutable objects. Lookups go through
 * TryGet, and a code it does not find is still served: it gets a generic definition, and counts as
 * reportable when positive. The range tests and the notification id parser work without the table.
 */
#include "session/errors/VirelDeviceErrorCatalog.h"

#include <climits>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <utility>

#include "platform/engine/Text.h"
#include "session/errors/VirelDeviceErrorTable.h"

namespace virel::session {
namespace {

using engine::text::StartsWithIgnoreCase;
using engine::text::Trim;

struct Table {
    std::map<int, VirelDeviceErrorDefinitionPtr> byCode;
    std::vector<VirelDeviceErrorDefinitionPtr> all;

    void Register(VirelDeviceErrorDefinition definition) {
        const int code = definition.Code();
        auto shared = std::make_shared<const VirelDeviceErrorDefinition>(std::move(definition));
        // emplace leaves an existing entry alone and returns false, so a repeated code stops the
        // build instead of silently losing the second row.
        if (!byCode.emplace(code, shared).second)
            throw std::logic_error("Duplicate Virel device error code " + std::to_string(code) + ".");
        all.push_back(std::move(shared));
    }
};

// Built on first use; a function-local static, so a race of first users is safe.
const Table& Definitions() {
    static const Table table = [] {
        Table built;
        detail::ForEachShippedDeviceError(
            [&built](VirelDeviceErrorDefinition definition) { built.Register(std::move(definition)); });
        return built;
    }();
    return table;
}

// Gives 0 to 15 for a digit in either case, or -1 for other characters, including a sign or an
// inner space.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

const std::vector<VirelDeviceErrorDefinitionPtr>& VirelDeviceErrorCatalog::All() { return Definitions().all; }

// On a miss the output is reset to null, so a pointer left from an earlier call does not survive.
bool VirelDeviceErrorCatalog::TryGet(int code, VirelDeviceErrorDefinitionPtr& definition) {
    const auto& byCode = Definitions().byCode;
    const auto found = byCode.find(code);
    definition = found != byCode.end() ? found->second : nullptr;
    return definition != nullptr;
}

// Codes of 0 and below become 0, so -5 is shown as 0 while 300 keeps its number. Each miss makes a
// new object that is not registered, so TryGet still fails for it. The empty LED state leaves the
// indicator line out of the notification body.
VirelDeviceErrorDefinitionPtr VirelDeviceErrorCatalog::GetOrCreateUnknown(int code) {
    VirelDeviceErrorDefinitionPtr definition;
    if (TryGet(code, definition)) return definition;
    return std::make_shared<const VirelDeviceErrorDefinition>(
        code > 0 ? code : 0, 0, "", "Unknown firmware status code", "Virel reported an unfamiliar issue",
        "Virel reported a device condition that this version of the app does not recognize.",
        "Restart Virel and reconnect it. If the message returns, contact support and provide the error "
        "code shown here.",
        "Scent playback may be unavailable while this issue is active.", "error", std::string(FeedbackRoute),
        "Contact Support", true, true);
}

// A positive code missing from the table, such as 150, still surfaces, while 2 is registered as
// not reportable.
bool VirelDeviceErrorCatalog::IsReportable(int code) {
    if (code <= 0) return false;
    VirelDeviceErrorDefinitionPtr definition;
    return !TryGet(code, definition) || definition->IsReportable();
}

// Both ends count; 217, the battery row, lies just outside.
bool VirelDeviceErrorCatalog::IsDepletedChannelCode(int code) {
    return code >= FirstDepletedChannelCode && code <= LastDepletedChannelCode;
}

bool VirelDeviceErrorCatalog::IsBluetoothCode(int code) {
    return code >= FirstBluetoothCode && code <= LastBluetoothCode;
}

// "local_device_error_65" gives 6 * 16 + 5 = 101. A tail of "0" succeeds with code 0, so callers
// must test the return value, not the code.
bool VirelDeviceErrorCatalog::TryParseNotificationErrorCode(std::string_view notificationId, int& code) {
    code = 0;
    if (Trim(notificationId).empty() || !StartsWithIgnoreCase(notificationId, NotificationEventIdPrefix))
        return false;
    const std::string digits = Trim(notificationId.substr(NotificationEventIdPrefix.size()));
    if (digits.empty()) return false;
    // Codes are never negative, so a tail past INT_MAX is not a code.
    std::int64_t value = 0;
    for (const char c : digits) {
        const int digit = HexDigit(c);
        if (digit < 0) return false;
        // value is at most INT_MAX before this step, so the 64-bit sum cannot overflow: 7fffffff
        // passes and 80000000 is refused.
        value = value * 16 + digit;
        if (value > INT_MAX) return false;
    }
    code = static_cast<int>(value);
    return true;
}

bool VirelDeviceErrorCatalog::Validate(std::string& errorMessage) {
    errorMessage.clear();
    // The list comes to 2 + 33 + 17 = 52 codes. A row outside it is not noticed, so a new code
    // must be added here to be checked.
    std::vector<int> expected{NoCartridgeCode, LightSleepCode};
    for (int code = 101; code <= 133; ++code) expected.push_back(code);
    for (int code = FirstDepletedChannelCode; code <= 217; ++code) expected.push_back(code);

    for (const int code : expected) {
        VirelDeviceErrorDefinitionPtr definition;
        if (!TryGet(code, definition)) {
            errorMessage = "Missing error definition for code " + std::to_string(code) + ".";
            return false;
        }
        if (Trim(definition->CustomerTitle()).empty() || Trim(definition->Explanation()).empty() ||
            Trim(definition->EngineeringDescription()).empty()) {
            errorMessage = "Incomplete error definition for code " + std::to_string(code) + ".";
            return false;
        }
    }
    // The flag checks come after the loop because IsReportable also returns true for an absent
    // code; by now both codes are known to be registered.
    if (IsReportable(LightSleepCode)) {
        errorMessage = "Light sleep code 2 must not produce an error notification.";
        return false;
    }
    if (!IsReportable(NoCartridgeCode)) {
        errorMessage = "No-cartridge code 1 must remain reportable through its dedicated notification.";
        return false;
    }
    return true;
}

}  // namespace virel::session
