/*
 * Turns the gap between two UTC times into a phrase, trying minutes, hours and days in turn; the
 * unrounded gap picks the unit and only then is the count rounded.
 */
#include "notifications/panel/NotificationTimeText.h"

#include <algorithm>
#include <cmath>

namespace virel::notifications {
namespace {

// Rounded to the nearest integer, ties to even; at least 1.
long long Count(double value) { return std::max(1LL, static_cast<long long>(std::nearbyint(value))); }

}  // namespace

std::optional<std::string> FormatElapsedSince(engine::DateTime createdUtc, engine::DateTime nowUtc, bool withinWeek) {
    const engine::TimeSpan elapsed = nowUtc - createdUtc;
    if (elapsed.TotalSeconds() < 60) return std::string("Just now");
    if (elapsed.TotalMinutes() < 60) return std::to_string(Count(elapsed.TotalMinutes())) + " min ago";
    if (elapsed.TotalHours() < 24) {
        const long long hours = Count(elapsed.TotalHours());
        // 1.4 hours rounds to 1 and stays singular; 1.5 ties to the even 2 and gives "2 hours
        // ago".
        return hours < 2 ? std::string("1 hour ago") : std::to_string(hours) + " hours ago";
    }
    // Tested before rounding: 6.8 days still gives "7 days ago", 7.0 gives nothing.
    if (withinWeek && elapsed.TotalDays() >= 7) return std::nullopt;
    const long long days = Count(elapsed.TotalDays());
    return days < 2 ? std::string("1 day ago") : std::to_string(days) + " days ago";
}

}  // namespace virel::notifications
