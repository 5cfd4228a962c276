#pragma once
// Small text pieces the donation relay files share.
#include <string>
#include <string_view>
#include <vector>

namespace virel::triggers::DonationRelayText {

// Now in UTC, ISO 8601 with seven fractional digits and "Z".
std::string UtcNowIso();
// The text cut at any of the separator characters; pieces trimmed, blank ones dropped.
std::vector<std::string> SplitIds(std::string_view text, std::string_view separators);

}  // namespace virel::triggers::DonationRelayText
