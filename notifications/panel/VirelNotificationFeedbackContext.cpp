/*
 * Holds at most one feedback prefill in a static slot between the notification that fills it and
 * the form that takes it. Preparing checks the item's route and error code before it touches the
 * slot, consuming empties it, and a static reset clears it too.
 */
#include "notifications/panel/VirelNotificationFeedbackContext.h"

#include "notifications/flows/VirelNotificationFlowHosts.h"
#include "platform/engine/StaticReset.h"
#include "platform/engine/Text.h"
#include "session/errors/VirelDeviceErrorCatalog.h"

namespace virel::notifications {
namespace {

std::optional<VirelNotificationFeedbackPrefill> g_pending;

[[maybe_unused]] const bool kResetRegistered = engine::StaticReset::Register([] { g_pending.reset(); });

}  // namespace

bool VirelNotificationFeedbackContext::PrepareFromNotification(const VirelNotificationInboxItem* item) {
    using session::VirelDeviceErrorCatalog;
    // The form the route opens: the same normal form the route is followed in.
    if (!item || VirelNotificationFlowHosts::NormalizeRoute(item->DeepLink) != VirelDeviceErrorCatalog::FeedbackRoute)
        return false;
    int code = 0;
    // The item's id carries the error code; an id that does not parse leaves the slot untouched.
    if (!VirelDeviceErrorCatalog::TryParseNotificationErrorCode(item->Id, code)) return false;
    std::string title = engine::text::Trim(VirelDeviceErrorCatalog::GetOrCreateUnknown(code)->CustomerTitle());
    if (title.empty()) title = std::string(FallbackErrorTitle);
    VirelNotificationFeedbackPrefill prefill;
    prefill.ErrorCode = code;
    prefill.Prompt = "Virel reported Error " + std::to_string(code) + ": " + title +
                     ".\n\nDescribe what you were doing when this message appeared:";
    // Moved only now, since the prompt above still reads the title.
    prefill.ErrorTitle = std::move(title);
    g_pending = std::move(prefill);
    return true;
}

bool VirelNotificationFeedbackContext::TryConsume(std::optional<VirelNotificationFeedbackPrefill>& prefill) {
    prefill = std::move(g_pending);
    // A moved-from optional still counts as holding a value, so without this reset a second call
    // would hand out an emptied prefill.
    g_pending.reset();
    return prefill.has_value();
}

void VirelNotificationFeedbackContext::Clear() { g_pending.reset(); }

}  // namespace virel::notifications
