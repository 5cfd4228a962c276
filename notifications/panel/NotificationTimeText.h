#pragma once
// How long ago a notification was created, as the panel and the toast write it: en-US words,
// invariant digits, counts rounded half to even.
#include <optional>
#include <string>

#include "platform/engine/WallClock.h"

namespace virel::notifications {

// "Just now" under a minute (and for a creation time in the future), then "n min ago", "1 hour
// ago" / "n hours ago", "1 day ago" / "n days ago". With withinWeek, nothing from 7 days on (the
// caller writes a date instead).
std::optional<std::string> FormatElapsedSince(engine::DateTime createdUtc, engine::DateTime nowUtc, bool withinWeek);

}  // namespace virel::notifications
