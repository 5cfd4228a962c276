#include "triggers/donation/DonationRelayText.h"

#include "platform/engine/Text.h"
#include "platform/engine/WallClock.h"

namespace virel::triggers::DonationRelayText {

std::string UtcNowIso() { return engine::WallClock::UtcNow().ToString("o"); }

std::vector<std::string> SplitIds(std::string_view text, std::string_view separators) {
    std::vector<std::string> ids;
    size_t start = 0;
    while (start <= text.size()) {
        const size_t end = text.find_first_of(separators, start);
        const std::string piece = engine::text::Trim(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (!piece.empty()) ids.push_back(piece);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return ids;
}

}  // namespace virel::triggers::DonationRelayText
