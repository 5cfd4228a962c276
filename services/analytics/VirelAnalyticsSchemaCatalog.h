#pragma once
// The local analytics schema: the closed list of event names the app may send, the parameters each
// may carry besides the fifteen common ones, every parameter's value type, and the names the cloud
// services fill in themselves. Built once on first use; names compare ordinally.
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>

#include "services/analytics/VirelAnalyticsValue.h"

namespace virel::services {

enum class VirelAnalyticsParameterType : std::int32_t { String = 0, Integer = 1, Float = 2, Boolean = 3 };

class VirelAnalyticsSchemaCatalog {
public:
    using NameSet = std::set<std::string, std::less<>>;

    static const NameSet& PlexoManagedParameterNames();
    static const NameSet& CommonParameterNames();
    static const std::map<std::string, VirelAnalyticsParameterType, std::less<>>& ParameterTypes();
    // Each event with its own parameters (the common ones come on top).
    static const std::map<std::string, NameSet, std::less<>>& EventParameterNames();

    static int EventCount();
    static bool IsPlexoManagedParameter(std::string_view name);
    // False with "unknown_event", "unknown_parameter:<key>" or "parameter_type_mismatch:<key>" for the
    // first failure in the map's order; true with an empty reason. No map (null) passes.
    static bool TryValidateEvent(std::string_view eventName, const VirelAnalyticsParameters* parameters,
                                 std::string& failureReason);
    static bool ValueMatchesType(const VirelAnalyticsValue& value, VirelAnalyticsParameterType expectedType);
};

}  // namespace virel::services
