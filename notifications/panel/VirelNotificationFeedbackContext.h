#pragma once
// The feedback form's prefill left by a device-error notification that points to the feedback
// form: prepared by the inbox panel, taken once by whichever feedback form opens first. Memory
// only; main thread only.
#include <optional>
#include <string>

#include "notifications/inbox/VirelNotificationInboxService.h"

namespace virel::notifications {

struct VirelNotificationFeedbackPrefill {
    int ErrorCode = 0;
    std::string ErrorTitle;  // the code's customer title, or "Virel device issue"
    std::string Prompt;      // the first content of the what-happened field
};

class VirelNotificationFeedbackContext {
public:
    VirelNotificationFeedbackContext() = delete;

    static constexpr std::string_view FallbackErrorTitle = "Virel device issue";

    // A new pending prefill (replacing one) for a device-error item whose deep link is the feedback
    // route; false otherwise, the pending one left as it was.
    static bool PrepareFromNotification(const VirelNotificationInboxItem* item);
    // Hands out the pending prefill and forgets it; false and none when nothing is pending.
    static bool TryConsume(std::optional<VirelNotificationFeedbackPrefill>& prefill);
    static void Clear();
};

}  // namespace virel::notifications
